// Every place that writes a file the user names, against every kind of target that must be
// refused: a file the program keeps (the database by its name or a link, its journal, the print
// database, the settings, the log), something that is no regular file (a FIFO, a socket, a
// folder) and a name in a folder that is not there. Each run ends with the database opening as
// it was, the target as it was, no success reported and the refusal shown.
//
// The places (the writers of a user's target):
//   the export wizard, one row per file type (SQLite, dBase, text, PC8, OFC, QIF);
//   the DTA and the EZAG order file writers (what the create-order dialog and every transmit
//   of an order end in);
//   the report printed to a PDF file;
//   the backup;
//   the create-order dialog, which asks the rule before its overwrite question.
// The ESR download's window and its save are the rows of the connector's own table
// (ESRTargetsTest), over the same targets; the automatic backup and the options ask the
// backup's.

#include "CBackupRestore.h"
#include "CExport.h"
#include "CommonDialog.h"
#include "ExportWriter.h"
#include "FIoExportStep0.h"
#include "FIoExportStep1.h"
#include "FIoExportStep2.h"
#include "FIoExportStep3.h"
#include "FIoExportStep4.h"
#include "FIoExportStep5.h"
#include "JetDatabase.h"
#include "MLog.h"
#include "MQLFile.h"
#include "OrdersFixture.h"
#include "PrintDatabase.h"
#include "PrintReport.h"
#include "RegistryHive.h"
#include "ReportFormulas.h"
#include "TargetKinds.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

enum class Place { Export, Dta, Ezag, Pdf, Backup, CreateOrderDialog };
struct Row {
    Place place;
    int exportType; // for Place::Export
    Target target;
};

const char* placeName(const Row& r) {
    switch (r.place) {
    case Place::Export:
        switch (r.exportType) {
        case ExportFileType::Access20:
            return "ExportSqlite";
        case ExportFileType::Dbase:
            return "ExportDbase";
        case ExportFileType::TextAnsi:
            return "ExportText";
        case ExportFileType::TextPc8:
            return "ExportPc8";
        case ExportFileType::MoneyOfc:
            return "ExportOfc";
        default:
            return "ExportQif";
        }
    case Place::Dta:
        return "DtaOrderFile";
    case Place::Ezag:
        return "EzagOrderFile";
    case Place::Pdf:
        return "PdfReport";
    case Place::Backup:
        return "Backup";
    case Place::CreateOrderDialog:
        return "CreateOrderDialog";
    }
    return "";
}

// The backup's file dialog answered with the target.
class AnsweredDialog : public CommonDialog {
public:
    QString answer;

protected:
    bool choose(QWidget*, bool) override {
        FileName = answer;
        return true;
    }
};

class WriterTargets : public OrdersFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        OrdersFixture::SetUp();
        const QString folder = QFileInfo(testDb.path()).absolutePath();
        m_targets = std::make_unique<TargetFiles>(testDb.home().path(), testDb.path());
        ASSERT_TRUE(m_targets->made());
        // The print database as the program keeps it: made and attached at the first print.
        QString error;
        ASSERT_TRUE(PrintDatabase::attach(db, &error)) << error.toStdString();
        ASSERT_EQ(QFileInfo(PrintDatabase::path()).absolutePath(), folder);
        MLog::SetLogging(true);
        MLog::WriteLog(QStringLiteral("a line before"));
        ASSERT_TRUE(modRegistryApp::SetRegString(QStringLiteral("Options"), QStringLiteral("Kept"),
                                                 QStringLiteral("still here")));
        ASSERT_TRUE(QFileInfo(RegistryHives::filePath(HKEY_CURRENT_USER)).isFile());
    }

    QString pathOf(Target t) const { return m_targets->pathOf(t); }

    // What the place needs before the user names the file: the order to write.
    void prepare(const Row& row) {
        if (row.place == Place::Dta)
            m_order = makeOrder(QStringLiteral("PAY_Id IN (3, 4)"), 0);
        else if (row.place == Place::Ezag)
            m_order = makeOrder(QStringLiteral("PAY_Id IN (20, 22)"), 1);
    }

    // Runs the place with the target; true when it reported a success.
    bool write(const Row& row, const QString& target, const ScopedMessageAnswers& answers) {
        switch (row.place) {
        case Place::Export:
            return exportTo(row.exportType, target, answers);
        case Place::Dta: {
            const int32_t id = m_order;
            clsDTATransfer writer;
            writer.setShowProgress(false);
            return writer.Transfer(target, QStringLiteral("MUSTR"), QStringLiteral("ORD01"), id,
                                   QDateTime());
        }
        case Place::Ezag: {
            const int32_t id = m_order;
            clsEZAGTransfer writer(db);
            writer.setShowProgress(false);
            return writer.Transfer(target, id, QDateTime(), QStringLiteral("501"),
                                   QStringLiteral("\r\n"), true);
        }
        case Place::Pdf: {
            return PrintReport::Run(db.Database()->handle(), QStringLiteral("toldcred"),
                                    ReportFormulas(), PrintReport::Destination::Pdf, target)
                .ok;
        }
        case Place::Backup: {
            AnsweredDialog dialog;
            dialog.answer = target;
            CBackupRestore backup;
            backup.Backup(dialog, false);
            return backup.Succeeded();
        }
        case Place::CreateOrderDialog: {
            // The user names the order file in the dialog and presses OK; a dialog that stays
            // open is cancelled.
            std::shared_ptr<JetRecordset> rs = released();
            MCreateOrder::Selection selection = select(rs, {3, 4});
            DialogAnswer answering([&](FCreateOrder& dialog) {
                dialog.txtORD_Filename->setText(target);
                dialog.cmdOK->click();
            });
            bool now = false;
            int32_t options = 0;
            const int32_t id = MCreateOrder::CreateOrderFromPayments(rs, &selection, now, false,
                                                                     options, QString(), 0);
            EXPECT_EQ(answering.count(), 1) << "the dialog was not shown";
            // The question comes after the rule: a refused target is never offered to be
            // overwritten.
            const QString question =
                modResourceString::GetResText(1556).replace(QStringLiteral("%1"), target);
            for (const auto& request : answers.requests())
                EXPECT_NE(request.prompt, question) << "the overwrite question was asked";
            return id > 0;
        }
        }
        return false;
    }

    bool exportTo(int type, const QString& target, const ScopedMessageAnswers& answers) {
        QWidget caller;
        caller.show();
        CExport run;
        QObject::connect(&run, &CExport::started, &run, [&] {
            run.frmIoExportStep0()->cmdNext()->click();
            run.frmIoExportStep1()->cmdNext()->click();
            FIoExportStep2* types = run.frmIoExportStep2();
            types->cboFileType()->setCurrentIndex(types->cboFileType()->findData(type));
            types->cmdNext()->click();
            if (run.frmIoExportStep3()->isVisible())
                run.frmIoExportStep3()->cmdNext()->click();
            if (run.frmIoExportStep4()->isVisible())
                run.frmIoExportStep4()->cmdNext()->click();
            FIoExportStep5* last = run.frmIoExportStep5();
            last->txtFileName()->setText(target);
            last->cmdExport()->click();
            // A refused target leaves the last step open: the user closes the wizard.
            if (last->isVisible())
                last->cmdCancel()->click();
        });
        run.Execute(&caller, CExport::intEXPORTTYPE_PAYMENTS, nullptr);
        for (const auto& request : answers.requests())
            if (request.prompt == modResourceString::GetResText(1622))
                return true;
        return false;
    }

private:
    std::unique_ptr<TargetFiles> m_targets;
    int32_t m_order = 0;
};

TEST_P(WriterTargets, NothingTheProgramKeepsOrNoRegularFileIsWritten) {
    const Row& row = GetParam();
    const QString target = pathOf(row.target);
    prepare(row);
    // The backup words the same rule for a backup.
    const QString why = row.place == Place::Backup ? CBackupRestore::TargetRefusal(target)
                                                   : MQLFile::TargetRefusal(target);
    ASSERT_FALSE(why.isEmpty()) << "the rule itself refuses every target of this table";
    const QString database = testDb.path();
    const QByteArray targetBefore = stateOf(target);
    const QString contentBefore = databaseContent(database);
    ASSERT_FALSE(contentBefore.startsWith(QLatin1Char('<'))) << contentBefore.toStdString();

    ScopedMessageAnswers answers; // every question answered Yes: the user wants to go on
    const bool reported = write(row, target, answers);

    EXPECT_FALSE(reported) << "a success was reported";
    // The program itself writes its database, settings and log meanwhile: they must hold what
    // they held (the database's rows below, the settings' values, the log's earlier lines).
    expectTargetKept(row.target, target, targetBefore);
    EXPECT_EQ(databaseContent(database), contentBefore) << "the database changed";
    bool shown = false;
    for (const auto& request : answers.requests())
        shown = shown || request.prompt.contains(why);
    EXPECT_TRUE(shown) << "the refusal was not shown: " << why.toStdString();
    EXPECT_EQ(QFileInfo(testDb.path()).isFile(), true);
}

std::vector<Row> allRows() {
    std::vector<Row> rows;
    for (const Target t : kAllTargets) {
        for (const int type :
             {ExportFileType::Access20, ExportFileType::Dbase, ExportFileType::TextAnsi,
              ExportFileType::TextPc8, ExportFileType::MoneyOfc, ExportFileType::MoneyQif})
            rows.push_back({Place::Export, type, t});
        for (const Place p :
             {Place::Dta, Place::Ezag, Place::Pdf, Place::Backup, Place::CreateOrderDialog})
            rows.push_back({p, 0, t});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(PlaceByTarget, WriterTargets, ::testing::ValuesIn(allRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(placeName(info.param)) + "_" +
                                    targetName(info.param.target);
                         });

} // namespace
