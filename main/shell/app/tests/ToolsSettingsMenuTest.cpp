// Tools > Bank and Tools > Post in the main window open the settings windows, and a new bank
// account's question opens the bank settings once the main window is there.

#include "AppTestSupport.h"
#include "MQLGlobal.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "frmDebitor.h"
#include "frmToolsBankConfiguration.h"
#include "frmToolsPostConfiguration.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Runs what opens a modal window of type W, hands the window to check when it shows, closes
// it with its Cancel button; returns whether it was seen.
template <typename W>
bool whileOpen(const std::function<void()>& open, const std::function<void(W&)>& check) {
    // The callback and the return value share this flag: the first window of type W sets it, and
    // later shows are then ignored.
    bool seen = false;
    ShownWindows shown([&](QWidget* w) {
        auto* window = qobject_cast<W*>(w);
        if (!window || seen)
            return;
        // Set before the check and the click, so a show event raised by either of them cannot run
        // the check a second time.
        seen = true;
        check(*window);
        // Ends the modal loop that open() is waiting in; without the click the test would hang
        // there.
        window->cmdCancel()->click();
    });
    // Blocks until the callback has cancelled the window, so the flag is final when it returns.
    // The watcher above must exist before this call.
    open();
    return seen;
}

} // namespace

TEST(ToolsSettingsMenu, BankAndPostOpenTheirWindowsInTheUsersLanguage) {
    AppHome home;
    // Stored before the start so that the program comes up in this language; the French titles
    // checked below depend on it.
    AppHome::setUser(QStringLiteral("Language"), 12);
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    main->show();
    QAction* bank = main->action(QStringLiteral("mnuToolsBank"));
    QAction* post = main->action(QStringLiteral("mnuToolsPost"));
    ASSERT_TRUE(bank->isEnabled());
    ASSERT_TRUE(post->isEnabled());
    EXPECT_TRUE(whileOpen<frmToolsBankConfiguration>(
        [&] { bank->trigger(); },
        [](frmToolsBankConfiguration& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Paramètres bancaires"));
            // Nothing has been edited at this point, so the window must open with this button
            // disabled.
            EXPECT_FALSE(w.cmdTake()->isEnabled());
        }));
    EXPECT_TRUE(whileOpen<frmToolsPostConfiguration>(
        [&] { post->trigger(); },
        [](frmToolsPostConfiguration& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Paramètres postaux"));
            // The path has to be filled in by the window itself, since the test types nothing.
            EXPECT_FALSE(w.txtEZAGPath()->text().isEmpty());
        }));
    modMain::Shutdown();
    // The language is set through a global function, so it is put back to German for tests that
    // run later in the same process.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST(ToolsSettingsMenu, TheNewBankAccountsQuestionOpensTheBankSettings) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    frmDebitor account;
    // The account window is loaded with a null recordset and takes its content from the boxes
    // filled below.
    std::shared_ptr<JetRecordset> none;
    account.Load(none, 0, true, 1);
    account.KindOption(1)->setChecked(true);
    account.Box("txtBNK_ClearingNr")->setText(QStringLiteral("230"));
    account.Box("txtDEB_AccountNr")->setText(QStringLiteral("CH4700230000123456789"));
    account.Box("txtDEB_Name")->setText(QStringLiteral("Muster AG"));
    account.Box("txtDEB_Location")->setText(QStringLiteral("3011 Bern"));
    // Answers the question with Yes; it must be in place before Confirm runs, because Confirm asks
    // it.
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    bool saved = false;
    // The settings window opens inside Confirm, so Confirm returns only after the helper has
    // cancelled that window.
    EXPECT_TRUE(whileOpen<frmToolsBankConfiguration>([&] { saved = account.Confirm(); },
                                                     [](frmToolsBankConfiguration&) {}));
    // Cancelling the bank settings must not turn the account's own save into a failure.
    EXPECT_TRUE(saved);
    bool asked = false;
    // Searches every recorded message, so the test does not depend on how many were shown or in
    // which order.
    for (const auto& request : answers.requests())
        asked = asked || request.prompt == modResourceString::GetResText(1594);
    EXPECT_TRUE(asked);
    modMain::Shutdown();
}
