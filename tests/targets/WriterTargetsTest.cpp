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
//   printing to a file ("Print to File (PDF)" of the printer dialog): from the report preview's
//   own Print button, from the DTA slips' preview, and from every list print's printer dialog;
//   the backup;
//   the create-order dialog, which asks the rule before its overwrite question.
// The ESR download's window and its save are the rows of the connector's own table
// (ESRTargetsTest), over the same targets; the automatic backup and the options ask the
// backup's.
//
// The same places, with the report file of the report layer, the workgroup file, a
// connector's remembered logins and a settings file, in every condition a user's folder puts
// them in (WriteConditions.h): a full disk, a new file under umask 077, a file with an access
// ACL, a link, a second name. The restore, the conversion and the downloads run the same rows
// in their own programs.

#include "BackupVolumes.h"
#include "CBackupRestore.h"
#include "CExport.h"
#include "CUserData.h"
#include "CreditData.h"
#include "CommonDialog.h"
#include "DTASlip.h"
#include "ExportWriter.h"
#include "FIoExportStep0.h"
#include "FIoExportStep1.h"
#include "FIoExportStep2.h"
#include "FIoExportStep3.h"
#include "FIoExportStep4.h"
#include "FIoExportStep5.h"
#include "FifoWatchdog.h"
#include "IniFile.h"
#include "JetDatabase.h"
#include "ListGrid.h"
#include "MLog.h"
#include "MQLFile.h"
#include "OrdersFixture.h"
#include "PrintDatabase.h"
#include "PrintReport.h"
#include "RegistryHive.h"
#include "ReportData.h"
#include "ReportDefinition.h"
#include "ReportFormulas.h"
#include "ReportOutput.h"
#include "ReportRenderer.h"
#include "ShownWindows.h"
#include "SystemErrorText.h"
#include "TargetKinds.h"
#include "V11Fixtures.h"
#include "WorkgroupFile.h"
#include "WriteConditions.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"
#include "frmIoPrint.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Place {
    Export,
    Dta,
    Ezag,
    Pdf,
    PreviewPrint,
    DtaSlipPrint,
    ListPrint,
    Backup,
    CreateOrderDialog,
    ReportFile,
    Workgroup,
    UserData,
    SettingsFile,
    CreditSave
};
struct Row {
    Place place;
    int exportType; // for Place::Export
    Target target;
    bool existing = false; // for a good target: a file of that name is there already
    mode_t mode = 0;       // the permissions of that earlier file (0: as a new file gets)
    write_conditions::Condition condition = write_conditions::Condition::NewUnderUmask077;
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
    case Place::PreviewPrint:
        return "PreviewPrintToFile";
    case Place::DtaSlipPrint:
        return "DtaSlipPrintToFile";
    case Place::ListPrint:
        return "ListPrintToFile";
    case Place::Backup:
        return "Backup";
    case Place::CreateOrderDialog:
        return "CreateOrderDialog";
    case Place::ReportFile:
        return "ReportFile";
    case Place::Workgroup:
        return "WorkgroupFile";
    case Place::UserData:
        return "ConnectorLogins";
    case Place::SettingsFile:
        return "SettingsFile";
    case Place::CreditSave:
        return "CreditSave";
    }
    return "";
}

// The printing windows answered, as each shows, as a user who prints to a file: the preview's
// Print button is clicked once, the printer dialog's "Print to File (PDF)" is chosen with the file
// typed and Print clicked, a printer dialog without a file entry (the DTA slips' printer) is
// answered with Print, and the program's windows' own questions ("already exists, overwrite?")
// with Yes. A dialog still open once its step and what it queued have run refused the file: the
// user cancels it, then closes the preview. Every step runs from the window's own loop, as a
// user's click would.
class PrintToFileUser {
public:
    explicit PrintToFileUser(const QString& file)
        : m_file(file), m_shown([this](QWidget* w) { answer(w); }) {}
    // Whether a preview closed as printed.
    bool previewPrinted() const { return m_previewResult == QDialog::Accepted; }
    bool printClicked() const { return m_printClicked; }
    // The questions and warnings the printing windows showed themselves, past the program's
    // message helper.
    const QStringList& ownMessages() const { return m_ownMessages; }

private:
    static void close(QDialog* dialog) {
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }

    // The user's step; a window still open once it and what it queued have run is cancelled.
    void act(QDialog* w, const std::function<void()>& step) {
        step();
        const QPointer<QDialog> guard(w);
        QMetaObject::invokeMethod(
            w,
            [guard] {
                QMetaObject::invokeMethod(
                    guard.data(),
                    [guard] {
                        if (guard && guard->isVisible())
                            guard->reject();
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

    void answer(QWidget* w) {
        if (!w->isModal())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            m_ownMessages << box->text();
            act(box, [box] {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            });
        } else if (auto* print = qobject_cast<QPrintDialog*>(w)) {
            auto* buttons =
                print->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!buttons || !printers || !name) {
                ADD_FAILURE() << "the printer dialog has no file box";
                close(print);
                return;
            }
            // The DTA slips' printer dialog offers no file: its printer is taken as it is.
            const bool toFile = print->testOption(QAbstractPrintDialog::PrintToFile);
            act(print, [=, this] {
                if (toFile) {
                    printers->setCurrentIndex(printers->count() - 1);
                    name->setText(m_file);
                }
                buttons->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w)) {
            if (m_printClicked) {
                close(preview); // a later slip's preview: closed unprinted
                return;
            }
            m_printClicked = true;
            QObject::connect(preview, &QDialog::finished, &m_context,
                             [this](int result) { m_previewResult = result; });
            // The tool bar's Print button, as the preview names it.
            auto* bar = preview->findChild<QToolBar*>();
            QToolButton* button = nullptr;
            for (QAction* action : bar ? bar->actions() : QList<QAction*>())
                if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                    button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (!button) {
                ADD_FAILURE() << "the preview has no Print button";
                close(preview);
                return;
            }
            act(preview, [button] { button->click(); });
        }
        // Anything else (the list print's progress window) is the program's own.
    }

    QString m_file;
    QStringList m_ownMessages;
    bool m_printClicked = false;
    int m_previewResult = -1;
    QObject m_context; // ends the preview's connection with this user
    ShownWindows m_shown;
};

// The printer dialog is the real one, with no printer installed: its only entry is the file.
struct RealPrinterDialog {
    RealPrinterDialog(const QString& home) {
        qputenv("CUPS_SERVER", QFile::encodeName(QDir(home).filePath(QStringLiteral("no-cups"))));
        qputenv("QUILLORA_TEST_PRINT_DIALOG", "1");
    }
    ~RealPrinterDialog() {
        qunsetenv("QUILLORA_TEST_PRINT_DIALOG");
        qunsetenv("CUPS_SERVER");
    }
};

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
        if (row.place == Place::Dta || row.place == Place::DtaSlipPrint)
            m_order = makeOrder(QStringLiteral("PAY_Id IN (3, 4)") + m_bankCopies, 0);
        else if (row.place == Place::Ezag)
            m_order = makeOrder(QStringLiteral("PAY_Id IN (20, 22)") + m_postalCopies, 1);
    }

    // Many payments more (copies of a bank and of a postal payment), so that what the places
    // write is far larger than a write buffer.
    void growPayments(int copies) {
        sqlite3* handle = db.Database()->handle();
        const auto exec = [&](const QString& sql) {
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error),
                      SQLITE_OK)
                << (error ? error : "") << " in " << sql.toStdString();
            sqlite3_free(error);
        };
        // A bank and a postal payment for the orders, an open one for the exports.
        for (const int source : {3, 20, 5}) {
            const long first =
                rows(QStringLiteral("SELECT Max(PAY_Id) FROM Payments")).value(0).toLong() + 1;
            exec(QStringLiteral("DROP TABLE IF EXISTS temp.copied;"
                                "CREATE TEMP TABLE copied AS SELECT * FROM Payments WHERE "
                                "PAY_Id = %1; UPDATE copied SET PAY_Id = NULL;"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < %2) INSERT INTO Payments SELECT copied.* FROM copied, "
                                "n; UPDATE Payments SET PAY_UUID = 'C' || PAY_Id WHERE PAY_Id >= "
                                "%3;")
                     .arg(source)
                     .arg(copies)
                     .arg(first));
            const QString range =
                QStringLiteral(" OR PAY_Id >= %1 AND PAY_Id < %2").arg(first).arg(first + copies);
            if (source == 3)
                m_bankCopies = range;
            else if (source == 20)
                m_postalCopies = range;
        }
        // Rows of the report (as many as its print would stage).
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                            "i < %1) INSERT INTO print.\"%2\" (rowid) SELECT NULL FROM n")
                 .arg(copies * 10)
                 .arg(PrintDatabase::tableOf(QStringLiteral("toldcred"))));
    }
    QString m_bankCopies;
    QString m_postalCopies;
    bool m_exportAll = false;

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
        case Place::PreviewPrint:
        case Place::DtaSlipPrint:
        case Place::ListPrint:
            return printToFile(row.place, target);
        case Place::Backup: {
            AnsweredDialog dialog;
            dialog.answer = target;
            CBackupRestore backup;
            backup.Backup(dialog, false);
            return backup.Succeeded();
        }
        case Place::ReportFile: {
            ReportDefinition layout;
            ReportData data;
            QString error;
            EXPECT_TRUE(PrintReport::LoadLayout(QStringLiteral("toldcred"), layout, &error) &&
                        PrintReport::ReadRows(db.Database()->handle(), QStringLiteral("toldcred"),
                                              data, &error))
                << error.toStdString();
            ReportRenderer renderer(layout, data, {}, PrintReport::Options());
            const ReportResult result =
                ReportOutput::toPdf(renderer, target, QStringLiteral("Liste"));
            m_ownMessages << result.error;
            return result.ok;
        }
        case Place::Workgroup: {
            QString error;
            const bool ok =
                QFileInfo::exists(target)
                    ? WorkgroupFile::addAccount(target, QStringLiteral("Zoë"),
                                                QStringLiteral("CAFFÈ–BAR"), &error)
                    : WorkgroupFile::create(target, &error) &&
                          WorkgroupFile::addAccount(target, QStringLiteral("Zoë"),
                                                    QStringLiteral("CAFFÈ–BAR"), &error);
            m_ownMessages << error;
            return ok;
        }
        case Place::UserData: {
            CUserData logins;
            logins.Initialize(target, {QStringLiteral("Contract")});
            logins.Add({QStringLiteral("ŠKODA-4711")});
            const QString why = logins.Save();
            m_ownMessages << why;
            return why.isEmpty();
        }
        case Place::SettingsFile: {
            IniFile ini(target);
            const bool ok = ini.writeString(QStringLiteral("7URL"), QStringLiteral("LIGHT"),
                                            QStringLiteral("https://bank.example/ŠKODA"));
            m_ownMessages << ini.errorString();
            return ok;
        }
        case Place::CreditSave: {
            const QString why = CreditData::Save(target, V11Fixtures::creditFile(3),
                                                 [](int16_t n) { return QString::number(n); });
            m_ownMessages << why;
            return why.isEmpty();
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

    // The user prints to the file from the place's printer dialog; true when the place said it
    // printed.
    bool printToFile(Place place, const QString& target) {
        const RealPrinterDialog real(testDb.home().path());
        PrintToFileUser user(target);
        bool printed = false;
        if (place == Place::PreviewPrint) {
            printed = PrintReport::Run(db.Database()->handle(), QStringLiteral("toldcred"),
                                       ReportFormulas(), PrintReport::Destination::Preview)
                          .ok &&
                      user.previewPrinted();
            EXPECT_TRUE(user.printClicked()) << "the preview was not shown";
        } else if (place == Place::DtaSlipPrint) {
            // The slips are shown in the preview window.
            EXPECT_TRUE(modRegistryApp::SetRegLong(QStringLiteral("Reports"),
                                                   QStringLiteral("ToWindow"), 1));
            DTASlip slips(db);
            printed = slips.PrintDTA(QDateTime(), m_order) > 0 && user.previewPrinted();
            EXPECT_TRUE(user.printClicked()) << "the preview was not shown";
        } else {
            frmIoPrint window(db.Database());
            EXPECT_TRUE(window.SetPrintTable(QStringLiteral("PyEdPAYs")));
            window.SetSrcRecordset(released());
            window.Execute();
            printed = window.LastOutcome() == frmIoPrint::Outcome::Printed;
        }
        m_ownMessages = user.ownMessages();
        return printed;
    }

    // What the printing windows asked past the program's message helper.
    QStringList m_ownMessages;

    bool exportTo(int type, const QString& target, const ScopedMessageAnswers& answers) {
        QWidget caller;
        caller.show();
        CExport run;
        QObject::connect(&run, &CExport::started, &run, [&] {
            run.frmIoExportStep0()->cmdNext()->click();
            // No row chosen: every payment of the list is written.
            if (m_exportAll)
                run.frmIoExportStep1()->grdsPayments()->SelBookmarksRemoveAll();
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
    // A FIFO that is opened after all gets its other end, late: the test fails, not hangs.
    std::optional<FifoWatchdog> watchdog;
    if (row.target == Target::Fifo)
        watchdog.emplace(target);
    const bool reported = write(row, target, answers);
    if (watchdog) {
        EXPECT_FALSE(watchdog->stop()) << "the program waited on the pipe";
    }

    EXPECT_FALSE(reported) << "a success was reported";
    // The refusal comes from the program, before any question of the windows themselves
    // ("already exists, overwrite?", "not writable").
    EXPECT_TRUE(m_ownMessages.isEmpty()) << m_ownMessages.join(u'|').toStdString();
    // The program itself writes its database, settings and log meanwhile: they must hold what
    // they held (the database's rows below, the settings' values, the log's earlier lines).
    if (row.place == Place::DtaSlipPrint && row.target == Target::PrintDatabase) {
        // The slips fill their own tables in the print database meanwhile: it stays a database.
        EXPECT_TRUE(stateOf(target).startsWith(QByteArray("100000:SQLite format 3\0", 23)))
            << "the print database was replaced";
    } else {
        expectTargetKept(row.target, target, targetBefore);
    }
    EXPECT_EQ(databaseContent(database), contentBefore) << "the database changed";
    bool shown = false;
    for (const auto& request : answers.requests())
        shown = shown || request.prompt.contains(why);
    EXPECT_TRUE(shown) << "the refusal was not shown: " << why.toStdString();
    EXPECT_EQ(QFileInfo(testDb.path()).isFile(), true);
}

// A good target, a new name or a file of the user's that the user agrees to overwrite, is
// written whole as a PDF, nothing is left beside it, and the place says it printed. A printer
// dialog asks the overwrite question itself, in the user's language, and only the program's.
class PrintToGoodFile : public WriterTargets {};

TEST_P(PrintToGoodFile, IsWrittenWholeAndThePlaceSaysItPrinted) {
    const Row& row = GetParam();
    prepare(row);
    const QString folder = testDb.home().file(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("Liste.pdf"));
    if (row.existing) {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older list");
    }
    ScopedMessageAnswers answers;
    EXPECT_TRUE(write(row, target, answers)) << "no print was reported";
    EXPECT_TRUE(m_ownMessages.isEmpty()) << m_ownMessages.join(u'|').toStdString();

    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.left(20).toStdString();
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << "the file is cut";
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_EQ(text.exitCode(), 0) << text.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Liste.pdf")})
        << "a temporary file was left";

    const QString question =
        modResourceString::GetResText(1556).replace(QStringLiteral("%1"), target);
    bool asked = false;
    for (const auto& request : answers.requests())
        asked = asked || request.prompt == question;
    // The PDF report is written to a name its caller's dialog already asked about.
    EXPECT_EQ(asked, row.existing && row.place != Place::Pdf);
}

INSTANTIATE_TEST_SUITE_P(PrintPlace, PrintToGoodFile, ::testing::ValuesIn([] {
                             std::vector<Row> rows;
                             for (const bool existing : {false, true})
                                 for (const Place p : {Place::Pdf, Place::PreviewPrint,
                                                       Place::DtaSlipPrint, Place::ListPrint})
                                     rows.push_back({p, 0, Target::Database, existing});
                             return rows;
                         }()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(placeName(info.param)) +
                                    (info.param.existing ? "_Existing" : "_New");
                         });

// An order file goes in place through "<order>.pending" beside it. Whatever the writer did not
// make under that name (a file of the user's, a folder, a link) stays as it is, the earlier
// order file too, and the refusal names what is in the way, in the user's language.
class OrderFileHandOverName : public WriterTargets {};

TEST_P(OrderFileHandOverName, WhatIsInTheWayIsNamedInTheUsersLanguage) {
    const Row& row = GetParam();
    const QString folder = testDb.home().file(QStringLiteral("Auftr\u00e4ge"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/Auftrag M\u00fcller.dta");
    const QString pending = target + QStringLiteral(".pending");
    const QString elsewhere = testDb.home().file(QStringLiteral("elsewhere.txt"));
    struct InTheWay {
        const char* name;
        std::function<bool()> make;
    };
    const InTheWay kinds[] = {
        {"a file of the user's", [&] { return file_conditions::writeBytes(pending, "mine"); }},
        {"an empty file", [&] { return file_conditions::writeBytes(pending, ""); }},
        {"a folder", [&] { return QDir().mkdir(pending); }},
        {"a link to a file elsewhere",
         [&] {
             return file_conditions::writeBytes(elsewhere, "elsewhere") &&
                    QFile::link(elsewhere, pending);
         }},
    };
    const int16_t before = modResourceString::GetLanguage();
    for (const int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        for (const InTheWay& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + ", language " + std::to_string(language));
            prepare(row);
            ASSERT_TRUE(file_conditions::writeBytes(target, "the earlier order file\r\n"));
            ASSERT_TRUE(kind.make());
            const QByteArray wayBefore = stateOf(pending);
            m_ownMessages.clear();
            ScopedMessageAnswers answers;
            EXPECT_FALSE(write(row, target, answers)) << "a success was reported";
            QStringList shown = m_ownMessages;
            for (const auto& request : answers.requests())
                shown << request.prompt;
            const QString words = shown.join(u'\n');
            // The hand-over refuses before anything is written, naming the order file and
            // what lies under its pending name.
            const QString expected =
                modResourceString::GetResText(21511).replace(QStringLiteral("%1"), pending);
            EXPECT_FALSE(modResourceString::GetResText(21511).isEmpty());
            EXPECT_TRUE(words.contains(expected)) << words.toStdString();
            EXPECT_TRUE(words.contains(target)) << words.toStdString();
            EXPECT_EQ(stateOf(pending), wayBefore) << "what was in the way changed";
            EXPECT_EQ(file_conditions::readBytes(target), "the earlier order file\r\n");
            QFile::remove(pending);
            QDir().rmdir(pending);
            QFile::remove(elsewhere);
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("Auftrag M\u00fcller.dta")});
            QFile::remove(target);
        }
    }
    modResourceString::SetLanguage(before);
}

INSTANTIATE_TEST_SUITE_P(Writer, OrderFileHandOverName,
                         ::testing::Values(Row{Place::Dta, 0, Target::Database},
                                           Row{Place::Ezag, 0, Target::Database}),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(placeName(info.param));
                         });

// A file of the user's that a writer replaces keeps its permissions: a private file stays
// private, one the group may read stays so. A backup set holds the whole database: it is
// private whatever it replaces.
class KeepsPermissionsOf : public WriterTargets {};

TEST_P(KeepsPermissionsOf, TheFileItReplaces) {
    const Row& row = GetParam();
    prepare(row);
    const QString folder = testDb.home().file(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const bool printed = row.place == Place::Pdf || row.place == Place::PreviewPrint ||
                         row.place == Place::DtaSlipPrint || row.place == Place::ListPrint;
    const QString target =
        QDir(folder).filePath(printed                      ? QStringLiteral("Ziel.pdf")
                              : row.place == Place::Backup ? QStringLiteral("Ziel.ql9")
                                                           : QStringLiteral("Ziel.dat"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier file of the user's");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), row.mode), 0);
    ScopedMessageAnswers answers;
    EXPECT_TRUE(write(row, target, answers)) << "no success was reported";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_NE(QFile(target).size(), qint64(29)) << "the file was not replaced";
    const mode_t expected = row.place == Place::Backup ? mode_t(0600) : row.mode;
    EXPECT_EQ(st.st_mode & 0777, expected) << std::oct << (st.st_mode & 0777);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, KeepsPermissionsOf, ::testing::ValuesIn([] {
        std::vector<Row> rows;
        for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
            for (const int type :
                 {ExportFileType::Access20, ExportFileType::Dbase, ExportFileType::TextAnsi,
                  ExportFileType::TextPc8, ExportFileType::MoneyOfc, ExportFileType::MoneyQif})
                rows.push_back({Place::Export, type, Target::Database, true, mode});
            for (const Place p : {Place::Dta, Place::Ezag, Place::Pdf, Place::PreviewPrint,
                                  Place::DtaSlipPrint, Place::ListPrint, Place::Backup})
                rows.push_back({p, 0, Target::Database, true, mode});
        }
        return rows;
    }()),
    [](const ::testing::TestParamInfo<Row>& info) {
        return std::string(placeName(info.param)) +
               (info.param.mode == 0600 ? "_Private" : "_GroupReads");
    });

// A file in an office folder that a colleague keeps to himself (0600) is not the user's to
// replace: each place refuses it in words naming it and the file stays the colleague's, as it
// was; one the office's group may write (0660) is replaced, keeping its mode and its group, and
// so is a read-only file of the user's own (0440), which he may make writable anyway.
// The user is a real one of the office's group: the program runs with his effective ids.
class ColleaguesFile : public WriterTargets {
protected:
    static constexpr gid_t kOffice = 42310;
    static constexpr uid_t kUser = 42311;
    static constexpr uid_t kColleague = 42312;

    // The program's ids are the user's while it lives (the test runs as root to become him).
    class AsUser {
    public:
        AsUser() {
            const gid_t groups[] = {kOffice};
            m_ok = ::setgroups(1, groups) == 0 && ::setegid(kOffice) == 0 && ::seteuid(kUser) == 0;
        }
        ~AsUser() {
            if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(0, nullptr) != 0)
                std::abort();
        }
        bool ok() const { return m_ok; }

    private:
        bool m_ok = false;
    };

    // Everything of the user's home (his database, log, settings) becomes his.
    void giveHomeToUser() {
        const QString home = testDb.home().path();
        QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList paths{home};
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths)
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kUser, kOffice), 0)
                << path.toStdString();
    }
};

TEST_P(ColleaguesFile, IsReplacedOnlyWhereTheUserMayWriteIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a colleague's file needs root to be made and a user to be become";
    const Row& row = GetParam();
    prepare(row);
    giveHomeToUser();
    const QString folder = testDb.home().file(QStringLiteral("office"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray nativeFolder = QFile::encodeName(folder);
    ASSERT_EQ(::chown(nativeFolder.constData(), 0, kOffice), 0);
    ASSERT_EQ(::chmod(nativeFolder.constData(), 02775), 0);
    const QString name = row.place == Place::Backup       ? QStringLiteral("Sicherung.ql9")
                         : row.place == Place::CreditSave ? QStringLiteral("Gutschriften.v11")
                                                          : QStringLiteral("Auftrag.dta");
    const QString target = folder + u'/' + name;
    const QByteArray native = QFile::encodeName(target);
    const QByteArray earlier = "the colleague's file\r\n";
    ASSERT_TRUE(file_conditions::writeBytes(target, earlier));
    const bool own = row.mode == 0440;
    ASSERT_EQ(::chown(native.constData(), own ? kUser : kColleague, kOffice), 0);
    ASSERT_EQ(::chmod(native.constData(), row.mode), 0);
    const bool mayReplace = own || (row.mode & 0020) != 0;
    ScopedMessageAnswers answers; // the user agrees to overwrite
    bool reported = false;
    {
        AsUser user;
        ASSERT_TRUE(user.ok()) << std::strerror(errno);
        reported = write(row, target, answers);
    }
    QStringList shown = m_ownMessages;
    for (const auto& request : answers.requests())
        shown << request.prompt;
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    const mode_t expectedMode = row.place == Place::Backup && mayReplace ? 0600 : row.mode;
    EXPECT_EQ(st.st_mode & 07777, expectedMode) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(st.st_gid, kOffice);
    // Nothing of the writer's is left beside it.
    EXPECT_EQ(file_conditions::namesIn(folder), QStringList{name})
        << file_conditions::namesIn(folder).join(u' ').toStdString();
    if (mayReplace) {
        EXPECT_TRUE(reported) << shown.join(u'\n').toStdString();
        EXPECT_NE(file_conditions::readBytes(target), earlier) << "the file was not replaced";
        EXPECT_EQ(st.st_uid, kUser);
    } else {
        EXPECT_FALSE(reported) << "a success was reported";
        EXPECT_EQ(file_conditions::readBytes(target), earlier) << "the colleague's file changed";
        EXPECT_EQ(st.st_uid, kColleague) << "the colleague's file became the user's";
        const QString why = systemErrorText(EACCES);
        EXPECT_TRUE(shown.join(u'\n').contains(target) && shown.join(u'\n').contains(why))
            << "not refused in words naming the file: " << shown.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, ColleaguesFile, ::testing::ValuesIn([] {
                             std::vector<Row> rows;
                             for (const mode_t mode : {mode_t(0600), mode_t(0660), mode_t(0440)})
                                 for (const Place p :
                                      {Place::Dta, Place::Ezag, Place::Backup, Place::CreditSave})
                                     rows.push_back({p, 0, Target::Database, true, mode});
                             return rows;
                         }()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(placeName(info.param)) +
                                    (info.param.mode == 0600   ? "_ColleaguesPrivateFile"
                                     : info.param.mode == 0660 ? "_GroupWritableFile"
                                                               : "_OwnReadOnlyFile");
                         });

std::vector<Row> allRows() {
    std::vector<Row> rows;
    for (const Target t : kAllTargets) {
        for (const int type :
             {ExportFileType::Access20, ExportFileType::Dbase, ExportFileType::TextAnsi,
              ExportFileType::TextPc8, ExportFileType::MoneyOfc, ExportFileType::MoneyQif})
            rows.push_back({Place::Export, type, t});
        for (const Place p :
             {Place::Dta, Place::Ezag, Place::Pdf, Place::PreviewPrint, Place::DtaSlipPrint,
              Place::ListPrint, Place::Backup, Place::CreateOrderDialog})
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

namespace {

using write_conditions::Condition;

// What the place writes there, as a reader of its own reads it back: complete, not cut.
void expectWhole(const Row& row, const QString& file) {
    const QByteArray bytes = file_conditions::readBytes(file);
    ASSERT_FALSE(bytes.isEmpty());
    const auto expectPdf = [&] {
        EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.left(20).toStdString();
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << "the file is cut";
        EXPECT_FALSE(file_conditions::run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})
                         .startsWith(QLatin1String("<failed")));
    };
    switch (row.place) {
    case Place::Export:
        switch (row.exportType) {
        case ExportFileType::Access20:
            EXPECT_EQ(file_conditions::run(QStringLiteral("sqlite3"),
                                           {file, QStringLiteral("PRAGMA integrity_check; SELECT "
                                                                 "count(*) > 0 FROM Quillora;")}),
                      QStringLiteral("ok\n1\n"));
            break;
        case ExportFileType::Dbase: {
            // Header length and record count and length against the file's size.
            ASSERT_GE(bytes.size(), 32);
            const auto le = [&](int at, int n) {
                quint32 v = 0;
                for (int i = n - 1; i >= 0; --i)
                    v = (v << 8) | quint8(bytes[at + i]);
                return qint64(v);
            };
            EXPECT_EQ(le(8, 2) + le(4, 4) * le(10, 2) + 1, bytes.size());
            EXPECT_EQ(bytes.back(), '\x1A');
            break;
        }
        case ExportFileType::MoneyOfc:
            EXPECT_TRUE(bytes.startsWith("<OFC>\r\n"));
            EXPECT_TRUE(bytes.endsWith("</OFC>\r\n"));
            break;
        case ExportFileType::MoneyQif:
            EXPECT_TRUE(bytes.startsWith("!Type:Bank\r\n"));
            EXPECT_TRUE(bytes.endsWith("^\r\n"));
            break;
        default:
            EXPECT_TRUE(bytes.endsWith("\r\n"));
            break;
        }
        break;
    case Place::Dta: {
        // Segments of 128 characters, the last one the total record (transaction type 890).
        EXPECT_EQ(bytes.size() % 128, 0);
        EXPECT_EQ(bytes.right(128).left(2), "01");
        EXPECT_EQ(bytes.right(128).mid(48, 3), "890");
        break;
    }
    case Place::Ezag: {
        // Records of one length, each ended by its line end, the last one whole.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        const QList<QByteArray> records =
            QByteArray(bytes).replace("\r\n", "\n").chopped(1).split('\n');
        for (const QByteArray& record : records)
            EXPECT_EQ(record.size(), records.first().size());
        break;
    }
    case Place::Pdf:
    case Place::ReportFile:
        expectPdf();
        break;
    case Place::Backup:
        EXPECT_TRUE(bytes.startsWith(BackupVolumes::kSetHeader));
        break;
    case Place::Workgroup:
        EXPECT_TRUE(
            WorkgroupFile::verify(file, QStringLiteral("Zoë"), QStringLiteral("CAFFÈ–BAR")));
        break;
    case Place::UserData: {
        CUserData logins;
        logins.Initialize(file, {QStringLiteral("Contract")});
        EXPECT_NE(logins.Search(QStringLiteral("ŠKODA-4711")), nullptr);
        break;
    }
    case Place::SettingsFile:
        EXPECT_EQ(
            IniFile(file).readString(QStringLiteral("7URL"), QStringLiteral("LIGHT"), QString()),
            QStringLiteral("https://bank.example/ŠKODA"));
        break;
    default:
        break;
    }
}

QString sceneFileName(const Row& row) {
    switch (row.place) {
    case Place::Pdf:
    case Place::ReportFile:
        return QStringLiteral("Liste.pdf");
    case Place::Backup:
        return QStringLiteral("Sicherung.ql9");
    case Place::Dta:
    case Place::Ezag:
        return QStringLiteral("Auftrag.dta");
    case Place::Workgroup:
        return QStringLiteral("system.mdw");
    case Place::UserData:
        return QStringLiteral("Logins");
    case Place::SettingsFile:
        return QStringLiteral("URLPOST.INI");
    default:
        return QStringLiteral("Zahlungen.dat");
    }
}

class WriterOutcomes : public WriterTargets {};

TEST_P(WriterOutcomes, WholeInPlaceOrNotAtAllAndNoMoreOpen) {
    const Row& row = GetParam();
    m_exportAll = true;
    if (row.condition == Condition::FullDiskLarge)
        growPayments(300);
    prepare(row);
    QByteArray earlier = "the earlier file, kept whole\r\n";
    if (row.place == Place::Workgroup) {
        // A workgroup file of one account, as the program wrote it.
        const QString made = testDb.home().file(QStringLiteral("made.mdw"));
        QString error;
        ASSERT_TRUE(
            WorkgroupFile::create(made, &error) &&
            WorkgroupFile::addAccount(made, QStringLiteral("admin"), QStringLiteral("x"), &error))
            << error.toStdString();
        earlier = file_conditions::readBytes(made);
    } else if (row.place == Place::SettingsFile) {
        earlier = "[7URL]\r\nLIGHT=\r\nPROFESSIONAL=\r\n";
    }
    write_conditions::Scene scene(row.condition, testDb.home().file(QStringLiteral("scene")),
                                  sceneFileName(row), earlier);
    if (!scene.prepare())
        GTEST_SKIP() << scene.skip().toStdString();
    ScopedMessageAnswers answers; // the user agrees to overwrite
    scene.fill();
    const bool reported = write(row, scene.target(), answers);
    QStringList shown = m_ownMessages;
    for (const auto& request : answers.requests())
        shown << request.prompt;
    const bool ownerOnly = row.place == Place::Backup || row.place == Place::Workgroup;
    scene.expect(reported, shown.join(u'\n'), ownerOnly,
                 [&](const QString& file) { expectWhole(row, file); });
}

std::vector<Row> outcomeRows() {
    std::vector<Row> rows;
    for (const Condition c : write_conditions::kAllConditions) {
        for (const int type :
             {ExportFileType::Access20, ExportFileType::Dbase, ExportFileType::TextAnsi,
              ExportFileType::TextPc8, ExportFileType::MoneyOfc, ExportFileType::MoneyQif})
            rows.push_back({Place::Export, type, Target::Database, false, 0, c});
        for (const Place p : {Place::Dta, Place::Ezag, Place::Pdf, Place::ReportFile, Place::Backup,
                              Place::Workgroup, Place::UserData, Place::SettingsFile}) {
            // A backup set holds the whole database: never a small file. The workgroup file,
            // the logins and a settings file are never large.
            const bool tiny =
                p == Place::Workgroup || p == Place::UserData || p == Place::SettingsFile;
            if ((p == Place::Backup && c == Condition::FullDiskSmall) ||
                (tiny && c == Condition::FullDiskLarge))
                continue;
            rows.push_back({p, 0, Target::Database, false, 0, c});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(PlaceByCondition, WriterOutcomes, ::testing::ValuesIn(outcomeRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(placeName(info.param)) + "_" +
                                    write_conditions::conditionName(info.param.condition);
                         });

} // namespace
