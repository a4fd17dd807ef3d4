// The dispatch window as one of the program's work windows: the shell's refresh of every open
// window after a change of client reaches it too, and so does a language chosen in the
// window's Tools > Options (screenshots of the window after each change in the build folder).

#include "AppTestSupport.h"
#include "ClientListModel.h"
#include "ShownWindows.h"
#include "clsDatabase.h"
#include "frmSelectClient.h"
#include "frmSendOrders.h"
#include "frmToolsOptions.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>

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

    {
        ShownWindows answer([&](QWidget* window) {
            if (auto* dialog = qobject_cast<frmSelectClient*>(window)) {
                dialog->grdsClients()->selectRow(dialog->clients()->rowOfClient(2));
                dialog->cmdOK_Click();
            }
        });
        main->action(QStringLiteral("mnuFileClient"))->trigger();
    }
    ASSERT_EQ(modGlobal::CurrentClientId(), 2);
    EXPECT_EQ(client->text(), QStringLiteral("Zweit GmbH"));
    EXPECT_TRUE(window->action("mnuToolsDataBanks")->isEnabled());
    for (const QString& line : home.logLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Error in RefreshMainUI")))
            << line.toStdString();
    modMain::Shutdown();
}

TEST(SendOrdersShell, ALanguageChosenInTheOptionsReachesTheTotalAndDetailOfTheOpenWindow) {
    // The demo home as a new user has it: no payment is ready, the total says so in words.
    AppHome home;
    AppHome::setUser(QStringLiteral("Language"), modResourceString::LanguageGerman);
    ASSERT_TRUE(AppHome::start());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::SendOrdersIndex));
    auto* window =
        qobject_cast<frmSendOrders*>(modGlobal::GetWorkWindow(modGlobal::SendOrdersIndex));
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(window->ReadyTotalText().contains(QStringLiteral("Zahlungen")))
        << window->ReadyTotalText().toStdString();

    // One after the other, the last two as the switch was seen: Italian, then English.
    const struct {
        int option; // the radio button on the Language tab
        const char* letter;
        const char* payments;
        const char* selected;
        const char* detailLabel;
    } cases[] = {
        {1, "F", "paiements", "sélectionnés", "Mode de paiement :"},
        {2, "I", "pagamenti", "selezionati", "Tipo di pagamento:"},
        {3, "E", "payments", "selected", "Payment method:"},
        {0, "D", "Zahlungen", "selektiert", "Zahlungsart:"},
    };
    const QString dir = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        bool answered = false;
        ShownWindows shown([&](QWidget* window) {
            auto* dialog = qobject_cast<frmToolsOptions*>(window);
            if (!dialog || answered)
                return;
            answered = true;
            dialog->tabsOptions()->setCurrentIndex(1); // the Language tab
            dialog->optLanguage(c.option)->click();
            dialog->cmdOK()->click();
        });
        window->action(QStringLiteral("mnuToolsOptions"))->trigger();
        ASSERT_TRUE(answered);
        QApplication::processEvents();
        const QString total = window->ReadyTotalText();
        const QString detail = window->ReadyDetailText();
        EXPECT_TRUE(total.contains(QString::fromUtf8(c.payments))) << total.toStdString();
        EXPECT_TRUE(total.contains(QString::fromUtf8(c.selected))) << total.toStdString();
        EXPECT_TRUE(detail.contains(QString::fromUtf8(c.detailLabel))) << detail.toStdString();
        window->grab().save(dir + QStringLiteral("/frmSendOrders-language-switched-") +
                            QLatin1String(c.letter) + QStringLiteral(".png"));
        // Exactly what a refresh of the list would show.
        window->RefreshList(0);
        EXPECT_EQ(window->ReadyTotalText().toStdString(), total.toStdString());
        EXPECT_EQ(window->ReadyDetailText().toStdString(), detail.toStdString());
    }
    modMain::Shutdown();
}
