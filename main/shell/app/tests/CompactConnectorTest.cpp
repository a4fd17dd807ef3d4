// File > Compact while a bank connector is alive: the connector lets go of the database before
// it closes and is made again on the reopened one, where it works.

#include "AppTestSupport.h"
#include "COrvexa.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "TestPlugin.h"
#include "clsDatabase.h"

#include <memory>

TEST(CompactConnector, TheLiveConnectorIsMadeAgainOnTheCompactedDatabase) {
    AppHome home;
    TestPlugin plugin;
    plugin.install(home.path());
    frmMain::setTodaySource([] { return QDate(2025, 7, 1); });
    // As a real connector: its own database object attached to the workspace it is given,
    // released when the connector goes (and whether the program's database was still open).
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
    COrvexa* host = modGlobal::Orvexa();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->Configure(QStringLiteral("QLTEST")), 1);
    ASSERT_TRUE(clone);
    const int created = plugin.control->created;

    ScopedMessageAnswers answers;
    modMain::MainWindow()->CompactDatabase();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1633));
    EXPECT_EQ(openWhenReleased, QList<bool>{true});
    EXPECT_EQ(plugin.control->created, created + 1);
    ASSERT_TRUE(clone);
    // A query through the connector's database object, and the connector's next call.
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(clone->OpenRecordset(rs, QStringLiteral("SELECT COUNT(*) AS N FROM Clients;"), 4))
        << clone->LastErrorDescription().toStdString();
    EXPECT_GE(rs->Fields(QStringLiteral("N")).Value().toLong(), 1);
    rs->Close();
    EXPECT_EQ(host->Configure(QStringLiteral("QLTEST")), 1);
    EXPECT_EQ(plugin.control->created, created + 1);
    plugin.control->duringDestroy = [&] { clone.reset(); };
    modMain::Shutdown();
}
