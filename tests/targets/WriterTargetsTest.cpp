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
//   the backup.
// The create-order dialog and the ESR download ask the same rule before their overwrite
// question (FCreateOrder, FOrvexa), the automatic backup and the options through the backup's.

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
#include "UnixSocketFile.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

enum class Place { Export, Dta, Ezag, Pdf, Backup };
enum class Target {
    Database,
    LinkToDatabase,
    Journal,
    PrintDatabase,
    Settings,
    Log,
    Fifo,
    Socket,
    Folder,
    MissingFolder
};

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
    }
    return "";
}

const char* targetName(Target t) {
    switch (t) {
    case Target::Database:
        return "Database";
    case Target::LinkToDatabase:
        return "LinkToDatabase";
    case Target::Journal:
        return "Journal";
    case Target::PrintDatabase:
        return "PrintDatabase";
    case Target::Settings:
        return "Settings";
    case Target::Log:
        return "Log";
    case Target::Fifo:
        return "Fifo";
    case Target::Socket:
        return "Socket";
    case Target::Folder:
        return "Folder";
    case Target::MissingFolder:
        return "MissingFolder";
    }
    return "";
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// What a name is: its type and, for a regular file, its bytes ("" when there is nothing).
QByteArray stateOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    QByteArray state = QByteArray::number(st.st_mode & S_IFMT, 8);
    if (S_ISREG(st.st_mode))
        state += ':' + bytesOf(path);
    return state;
}

// The database read on its own connection: every order and payment state, or the error.
QString databaseContent(const QString& path) {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return QStringLiteral("<cannot open>");
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT 'P', PAY_Id, PAY_State FROM Payments UNION ALL "
                      "SELECT 'O', ORD_Id, ORD_State FROM Orders ORDER BY 1, 2";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        out = QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out += QStringLiteral("%1%2=%3 ")
                       .arg(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                       .arg(sqlite3_column_int(st, 1))
                       .arg(sqlite3_column_int(st, 2));
        if (rc != SQLITE_DONE)
            out += QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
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
        m_socket = std::make_unique<UnixSocketFile>(testDb.home().file(QStringLiteral("s.out")));
        ASSERT_TRUE(m_socket->bound());
        ASSERT_EQ(
            ::mkfifo(QFile::encodeName(testDb.home().file(QStringLiteral("pipe.out"))).constData(),
                     0600),
            0);
        ASSERT_TRUE(QDir().mkpath(testDb.home().file(QStringLiteral("folder.out"))));
        ASSERT_TRUE(QFile::link(testDb.path(), testDb.home().file(QStringLiteral("link.out"))));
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

    QString pathOf(Target t) {
        const QString folder = QFileInfo(testDb.path()).absolutePath();
        switch (t) {
        case Target::Database:
            return testDb.path();
        case Target::LinkToDatabase:
            return testDb.home().file(QStringLiteral("link.out"));
        case Target::Journal:
            return testDb.path() + QStringLiteral("-journal");
        case Target::PrintDatabase:
            return QDir(folder).filePath(QStringLiteral("print90.db"));
        case Target::Settings:
            return RegistryHives::filePath(HKEY_CURRENT_USER);
        case Target::Log:
            return MLog::logFilePath();
        case Target::Fifo:
            return testDb.home().file(QStringLiteral("pipe.out"));
        case Target::Socket:
            return testDb.home().file(QStringLiteral("s.out"));
        case Target::Folder:
            return testDb.home().file(QStringLiteral("folder.out"));
        case Target::MissingFolder:
            return testDb.home().file(QStringLiteral("none/x.out"));
        }
        return QString();
    }

    int32_t makeOrder(const QString& filter, int32_t type) {
        std::shared_ptr<JetRecordset> rs;
        modGlobal::OpenPaymentsRecordset(rs, QStringLiteral("PAY_Id"), filter, 2);
        EXPECT_TRUE(rs);
        bool now = false;
        int32_t options = 0;
        const int32_t id = MCreateOrder::CreateOrderFromPayments(rs, nullptr, now, false, options,
                                                                 QString(), type);
        EXPECT_GT(id, 0);
        return id;
    }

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
    std::unique_ptr<UnixSocketFile> m_socket;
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
    if (row.target == Target::Settings) {
        QString value;
        EXPECT_TRUE(
            modRegistryApp::GetRegString(QStringLiteral("Options"), QStringLiteral("Kept"), value));
        EXPECT_EQ(value, QStringLiteral("still here"));
    } else if (row.target == Target::Log) {
        EXPECT_TRUE(stateOf(target).startsWith(targetBefore)) << "the log was replaced";
    } else if (row.target != Target::Database && row.target != Target::LinkToDatabase) {
        EXPECT_EQ(stateOf(target), targetBefore) << "the target changed";
    }
    EXPECT_EQ(databaseContent(database), contentBefore) << "the database changed";
    bool shown = false;
    for (const auto& request : answers.requests())
        shown = shown || request.prompt.contains(why);
    EXPECT_TRUE(shown) << "the refusal was not shown: " << why.toStdString();
    EXPECT_EQ(QFileInfo(testDb.path()).isFile(), true);
}

std::vector<Row> allRows() {
    std::vector<Row> rows;
    const Target targets[] = {Target::Database,      Target::LinkToDatabase, Target::Journal,
                              Target::PrintDatabase, Target::Settings,       Target::Log,
                              Target::Fifo,          Target::Socket,         Target::Folder,
                              Target::MissingFolder};
    for (const Target t : targets) {
        for (const int type :
             {ExportFileType::Access20, ExportFileType::Dbase, ExportFileType::TextAnsi,
              ExportFileType::TextPc8, ExportFileType::MoneyOfc, ExportFileType::MoneyQif})
            rows.push_back({Place::Export, type, t});
        for (const Place p : {Place::Dta, Place::Ezag, Place::Pdf, Place::Backup})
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
