// File > Backup and File > Restore of the main window while a bank connector is alive: the
// connector lets go of the database before the file is touched and is made again on the
// reopened database; the restore brings back the data of the backup.

#include "AppTestSupport.h"
#include "COrvexa.h"
#include "CommonDialog.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "TestPlugin.h"
#include "clsDatabase.h"

#include <QAction>
#include <QApplication>

#include <memory>

namespace {

// The file dialog answered with a given path.
class GivenFile : public CommonDialog {
public:
    QString path;

protected:
    bool choose(QWidget*, bool) override {
        FileName = path;
        return true;
    }
};

QString clientName() {
    std::shared_ptr<JetRecordset> rs;
    clsDatabase* db = modGlobal::Database();
    if (!db->OpenRecordset(rs, QStringLiteral("SELECT CLI_Name FROM Clients ORDER BY CLI_Id"), 4))
        return QString();
    const QString name = rs->Fields(QStringLiteral("CLI_Name")).Value().toString();
    rs->Close();
    return name;
}

} // namespace

TEST(BackupMenu, BackupAndRestoreReleaseAndRemakeTheLiveConnector) {
    AppHome home;
    TestPlugin plugin;
    plugin.install(home.path());
    frmMain::setTodaySource([] { return QDate(2025, 7, 1); });
    std::unique_ptr<clsDatabase> clone;
    QList<bool> openWhenReleased;
    plugin.control->duringInitialize = [&](const std::shared_ptr<JetWorkspace>& workspace) {
        clone = std::make_unique<clsDatabase>();
        clone->Clone(workspace, 0);
    };
    plugin.control->duringDestroy = [&] {
        clsDatabase* db = modGlobal::Database();
        openWhenReleased << (db && db->Database() && db->Database()->IsOpen());
        clone.reset();
    };
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    COrvexa* host = modGlobal::Orvexa();
    ASSERT_EQ(host->Configure(QStringLiteral("QLTEST")), 1);
    const int created = plugin.control->created;
    const QString before = clientName();
    const QString set = home.path() + QStringLiteral("/menu.ql9");
    auto dialog = std::make_unique<GivenFile>();
    dialog->path = set;
    main->setCommonDialog(std::move(dialog));

    {
        ScopedMessageAnswers answers;
        main->action(QStringLiteral("mnuFileBackup"))->trigger();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1563));
    }
    EXPECT_TRUE(QFileInfo::exists(set));
    ASSERT_TRUE(modGlobal::Database()->Execute(
        QStringLiteral("UPDATE Clients SET CLI_Name = 'Nach der Sicherung'"), Variant(128)));
    {
        ScopedMessageAnswers answers;
        main->action(QStringLiteral("mnuFileRestore"))->trigger();
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.requests()[0].prompt, modResourceString::GetResText(1657));
        EXPECT_EQ(answers.requests()[1].prompt, modResourceString::GetResText(1653));
    }
    EXPECT_EQ(clientName(), before);
    // Released while the database was still open, and made again after each operation.
    EXPECT_EQ(openWhenReleased, (QList<bool>{true, true}));
    EXPECT_EQ(plugin.control->created, created + 2);
    ASSERT_TRUE(clone);
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(clone->OpenRecordset(rs, QStringLiteral("SELECT COUNT(*) AS N FROM Clients;"), 4))
        << clone->LastErrorDescription().toStdString();
    EXPECT_GE(rs->Fields(QStringLiteral("N")).Value().toLong(), 1);
    rs->Close();
    plugin.control->duringDestroy = [&] { clone.reset(); };
    modMain::Shutdown();
}
