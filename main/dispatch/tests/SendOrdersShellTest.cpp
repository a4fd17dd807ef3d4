// The dispatch window as one of the program's work windows: the shell's refresh of every open
// window after a change of client reaches it too.

#include "AppTestSupport.h"
#include "ClientListModel.h"
#include "clsDatabase.h"
#include "frmSelectClient.h"
#include "frmSendOrders.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

TEST(SendOrdersShell, ClientChangeRefreshesTheRightsOfTheOpenDispatchWindow) {
    AppHome home;
    {
        clsDatabase db;
        ASSERT_TRUE(db.Initialize(home.database(), QString(), QString(), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) "
            "VALUES (2, 'Zweit GmbH', 'Zweiter Mandant', 1);")));
    }
    AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
    AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::SendOrdersIndex));
    auto* window =
        qobject_cast<frmSendOrders*>(modGlobal::GetWorkWindow(modGlobal::SendOrdersIndex));
    ASSERT_NE(window, nullptr);
    auto* client = window->findChild<QStatusBar*>("stbStatusBar")->findChild<QLabel*>("Client");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->text(), QStringLiteral("Muster AG"));
    // A stale state the refresh must put right.
    window->action("mnuToolsDataBanks")->setEnabled(false);

    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<frmSelectClient*>(QApplication::activeModalWidget())) {
            dialog->grdsClients()->selectRow(dialog->clients()->rowOfClient(2));
            dialog->cmdOK_Click();
        }
    });
    answer.start(20);
    main->action(QStringLiteral("mnuFileClient"))->trigger();
    answer.stop();
    ASSERT_EQ(modGlobal::CurrentClientId(), 2);
    EXPECT_EQ(client->text(), QStringLiteral("Zweit GmbH"));
    EXPECT_TRUE(window->action("mnuToolsDataBanks")->isEnabled());
    for (const QString& line : home.logLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Error in RefreshMainUI")))
            << line.toStdString();
    modMain::Shutdown();
}
