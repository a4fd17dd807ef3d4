// The preparation window as the program offers it: only with user administration, reached by
// the main window's click picture and the navigation controls, left for the other windows and
// found again, re-captioned by a language change chosen in its own options while the main
// window is hidden and again while itself is hidden, and its close ending the program with its
// placement saved.

#include "AppTestSupport.h"
#include "FRemindPayments.h"
#include "PaymentReminder.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "clsMousePointer.h"
#include "clsRegistry.h"
#include "ctlToolBar.h"
#include "frmLogin.h"
#include "frmPreparePayments.h"
#include "frmSelectClient.h"
#include "frmToolsOptions.h"
#include "modGlobalHelpers.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWindow>

namespace {

// Starts the program on the fixture with users and logs in as ADMIN; a reminder that opens
// is answered with its button that leads to the preparation window.
bool startLoggedIn() {
    // The login and reminder windows open from inside AppHome::start(), so the answers have to be
    // in place before it is called. The object lives until this function returns, so windows that
    // a test opens later are not answered here.
    ShownWindows answer([](QWidget* modal) {
        if (auto* reminder = qobject_cast<FRemindPayments*>(modal)) {
            // A test that turns the reminder on relies on this click: it is what brings up the
            // preparation window, with no further call from the test.
            reminder->cmdPreparePayments()->click();
        } else if (auto* login = qobject_cast<frmLogin*>(modal)) {
            login->txtUSR_ShortName()->setText(QStringLiteral("ADMIN"));
            login->cmdConfirm_Click();
        } else if (auto* choice = qobject_cast<frmSelectClient*>(modal)) {
            choice->cmdCancel_Click(); // not expected: shows as a failed start
        }
    });
    return AppHome::start();
}

// Tools > Options of a window, answered with one of its four language buttons.
bool chooseLanguageInOptions(QWidget* window, int languageButton) {
    // Turns true when the options dialog has been seen, and keeps the handler from answering it a
    // second time. If no dialog opens, the caller gets false and its assertion fails.
    bool answered = false;
    ShownWindows shown([&](QWidget* w) {
        if (auto* dialog = qobject_cast<frmToolsOptions*>(w); dialog && !answered) {
            answered = true;
            // Page 1 holds the language buttons. The tests below use button 1 for French and
            // button 3 for English.
            dialog->tabsOptions()->setCurrentIndex(1);
            dialog->optLanguage(languageButton)->click();
            // cmdTake applies the language while the dialog is still open; cmdOK then closes it,
            // so that the trigger below can return.
            dialog->cmdTake()->click();
            dialog->cmdOK()->click();
        }
    });
    // The action is looked up by name, so the same helper serves the main window and the
    // preparation window. It must exist in the window passed in, as the result is used without a
    // check. The answer is read straight after the trigger, so the dialog has to run within it.
    window->findChild<QAction*>(QStringLiteral("mnuToolsOptions"))->trigger();
    return answered;
}

// A QLabel has no click() of its own, so the click is sent as a press and a release at the same
// point, 5 pixels in from the label's top left corner.
void clickPicture(QLabel* picture) {
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

// Clears up what outlives a single test: the running program, the hourglass and the language.
// TearDown also runs after a failed ASSERT has left the test early, and by then the test's local
// AppHome is already gone. Tests that call Shutdown themselves get a second call from here, so
// Shutdown has to bear being repeated.
class PreparePaymentsRoad : public ::testing::Test {
protected:
    void TearDown() override {
        modMain::Shutdown();
        // The pointer object is shared by the whole process. A test that stops between Hourglass()
        // and Reset() would otherwise leave the next one with a window that refuses to close.
        clsMousePointer::Instance().Reset();
        // The language test ends in English, while other tests here compare captions with German
        // words, such as "Zahlungen visieren".
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
};

// Checks each way in: the picture and the navigation control are hidden, and a direct call to
// ShowWorkWindow is refused. The refusal must have no side effects, so no window is made and the
// main window stays the current one.
TEST_F(PreparePaymentsRoad, WithoutUserAdministrationItIsNeitherShownNorMade) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->findChild<QLabel*>(QStringLiteral("imgPreparePayments"))->isVisible());
    auto* navigation = main->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
    ASSERT_NE(navigation, nullptr);
    EXPECT_FALSE(navigation->chkU()->isVisible());
    EXPECT_FALSE(modGlobal::ShowWorkWindow(modGlobal::PreparePaymentsIndex));
    EXPECT_EQ(modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex), nullptr);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::MainWindowIndex);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(PreparePaymentsRoad, PictureAndNavigationLeadThereAndBackToTheSameWindow) {
    AppHome home(TestDatabase::basicFixture(), true);
    // With client 1 remembered and the client selection turned off, the start should pass without
    // the choice of client. If that window opens all the same, startLoggedIn cancels it.
    AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
    AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
    ASSERT_TRUE(startLoggedIn());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    auto* picture = main->findChild<QLabel*>(QStringLiteral("imgPreparePayments"));
    ASSERT_TRUE(picture->isVisible());
    // Gives pending layout and paint events time to run before the picture is taken.
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    EXPECT_TRUE(main->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/main-with-users-D.png")));
    ASSERT_TRUE(picture->isEnabled());
    clickPicture(picture);
    // A QPointer becomes null when its window is deleted, so the comparison further down fails if
    // the window was destroyed and made anew on the way.
    QPointer<frmPreparePayments> prepare = qobject_cast<frmPreparePayments*>(
        modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex));
    ASSERT_TRUE(prepare);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::PreparePaymentsIndex);
    EXPECT_TRUE(prepare->isVisible());
    // Work windows take each other's place: showing one hides the one before it, which stays
    // loaded.
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(prepare->windowTitle(), QStringLiteral("QUILLORA - Zahlungen visieren"));
    ctlToolBar* navigation = prepare->navigation();
    // Each work window has a navigation bar of its own. In this one chkU stands checked, as it is
    // the control for the window now shown, and cmdMain offers the way back.
    EXPECT_TRUE(navigation->chkU()->isChecked());
    EXPECT_TRUE(navigation->cmdMain()->isVisible());
    EXPECT_EQ(prepare->findChild<QLabel*>(QStringLiteral("ShortName"))->text(),
              QStringLiteral("ADMIN"));
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    EXPECT_TRUE(prepare->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/prepare-shown-D.png")));
    // The refresh after a change of client or a restore reaches it without an error.
    prepare->findChild<QLabel*>(QStringLiteral("ShortName"))->clear();
    // The label was emptied just before, so "ADMIN" can only be there afterwards if the refresh
    // wrote it again.
    modGlobal::RefreshMainUI();
    EXPECT_EQ(prepare->findChild<QLabel*>(QStringLiteral("ShortName"))->text(),
              QStringLiteral("ADMIN"));
    // An error within the refresh is looked for in the log, as the call itself hands back nothing
    // that is checked here.
    for (const QString& line : home.logLines())
        EXPECT_FALSE(line.startsWith(QLatin1String("Error in RefreshMainUI")))
            << line.toStdString();

    // To the payment editing window and back by its navigation control: the same window, and
    // the editing window takes the placement it left.
    prepare->move(50, 40);
    prepare->resize(620, 460);
    QApplication::processEvents();
    navigation->chkZ()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::EditPaymentsIndex);
    EXPECT_FALSE(prepare->isVisible()) << "left, kept loaded and hidden";
    QWidget* edit = modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex);
    ASSERT_NE(edit, nullptr);
    // pos() and size() are the counterparts of the move and resize made on the window left behind,
    // so the editing window must report the same 50, 40, 620 and 460.
    EXPECT_EQ(QRect(edit->pos(), edit->size()), QRect(50, 40, 620, 460));
    auto* editNavigation = edit->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
    ASSERT_TRUE(editNavigation->chkU()->isVisible());
    editNavigation->chkU()->click();
    // The same address as before shows that the window was only hidden in between and not built a
    // second time.
    EXPECT_EQ(modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex), prepare.data());
    EXPECT_TRUE(prepare->isVisible());

    // Its Close button (and Escape) back to the main window, but not while work holds the
    // hourglass.
    clsMousePointer::Instance().Hourglass();
    prepare->cmdClose()->click();
    // The refused click is answered with one beep and the window stays current. Once the hourglass
    // is reset, Escape gets through.
    EXPECT_EQ(prepare->BeepCount(), 1);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::PreparePaymentsIndex);
    clsMousePointer::Instance().Reset();
    QTest::keyClick(prepare.data(), Qt::Key_Escape);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::MainWindowIndex);
    EXPECT_TRUE(main->isVisible());
    // The main window's navigation control leads there too.
    auto* mainNavigation = main->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
    ASSERT_TRUE(mainNavigation->chkU()->isVisible());
    ASSERT_TRUE(mainNavigation->chkU()->isEnabled());
    mainNavigation->chkU()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::PreparePaymentsIndex);
    EXPECT_TRUE(prepare->isVisible());
    // The third way back after the Close button and Escape: the navigation bar's own control for
    // the main window.
    prepare->navigation()->cmdMain()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::MainWindowIndex);
}

TEST_F(PreparePaymentsRoad, ALanguageChosenInItsOptionsReachesItAndTheHiddenWindowsAndBack) {
    AppHome home(TestDatabase::basicFixture(), false);
    AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
    AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
    // 7 is German, so the captions checked after the change to French cannot have been right from
    // the start.
    AppHome::setUser(QStringLiteral("Language"), 7);
    ASSERT_TRUE(startLoggedIn());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::PreparePaymentsIndex));
    auto* prepare = qobject_cast<frmPreparePayments*>(
        modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex));
    ASSERT_NE(prepare, nullptr);

    // French from its own options while the main window is hidden.
    ASSERT_TRUE(chooseLanguageInOptions(prepare, 1));
    EXPECT_EQ(modResourceString::GetLanguage(), modResourceString::LanguageFrench);
    EXPECT_EQ(prepare->windowTitle(), QStringLiteral("QUILLORA - Signer les paiements"));
    EXPECT_EQ(prepare->action(QStringLiteral("mnuFile"))->text(), QStringLiteral("&Fichier"));
    EXPECT_EQ(prepare->tabPrepare()->tabText(0), QStringLiteral("Prêts pour le visa"));
    EXPECT_EQ(prepare->cmdClose()->text(), QStringLiteral("Fe&rmer"));
    EXPECT_EQ(prepare->navigation()->chkU()->toolTip(), QStringLiteral("Signature"));
    EXPECT_EQ(main->action(QStringLiteral("mnuFileExit"))->text(), QStringLiteral("&Quitter"))
        << "the hidden main window too";

    // English from the main window's options while the preparation window is hidden.
    prepare->cmdClose()->click();
    ASSERT_TRUE(main->isVisible());
    ASSERT_TRUE(chooseLanguageInOptions(main, 3));
    EXPECT_EQ(modResourceString::GetLanguage(), modResourceString::LanguageEnglish);
    // Changing the captions of a hidden window must not bring it up, yet its title, menu and tabs
    // have to be in English already.
    EXPECT_FALSE(prepare->isVisible());
    EXPECT_EQ(prepare->windowTitle(), QStringLiteral("QUILLORA - Sign payments"));
    EXPECT_EQ(prepare->action(QStringLiteral("mnuToolsOptions"))->text(),
              QStringLiteral("&Options..."));
    EXPECT_EQ(prepare->tabPrepare()->tabText(1), QStringLiteral("Ready to be counter-signed"));
    EXPECT_EQ(prepare->navigation()->cmdMain()->toolTip(), QStringLiteral("Back to main screen"));
    // The choice is also stored as a setting, apart from the language in use now.
    EXPECT_EQ(modRegistryApp::GetLanguageSetting(), modResourceString::LanguageEnglish);
}

TEST_F(PreparePaymentsRoad, ClosingItSavesItsPlacementAndEndsTheProgramOnce) {
    const struct {
        const char* name;
        bool byMenu;
    } cases[] = {{"close box", false}, {"File > Exit", true}};
    // Both ways of ending run through the same checks, each on a program started afresh with a
    // home of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home(TestDatabase::basicFixture(), false);
        AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
        AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
        ASSERT_TRUE(startLoggedIn());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::PreparePaymentsIndex));
        QPointer<frmPreparePayments> prepare = qobject_cast<frmPreparePayments*>(
            modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex));
        ASSERT_TRUE(prepare);
        prepare->move(70, 50);
        prepare->resize(640, 470);
        QApplication::processEvents();
        // Read after the events have run, so the move and resize have settled. move() places the
        // window's frame while geometry() gives the area inside it: with a frame 4 pixels wide on
        // the left, move(70, 50) would give an x of 74. The stored values are therefore compared
        // with this rectangle and not with 70 and 50.
        const QRect placed = prepare->geometry(); // a window keeps its client area's place

        // File > Exit waits while work holds the hourglass.
        clsMousePointer::Instance().Hourglass();
        // This first attempt must change nothing but the beep count: the main window is still
        // there, and the same action works once the hourglass is reset.
        prepare->action(QStringLiteral("mnuFileExit"))->trigger();
        EXPECT_EQ(prepare->BeepCount(), 1);
        EXPECT_NE(modMain::MainWindow(), nullptr);
        clsMousePointer::Instance().Reset();

        if (c.byMenu)
            prepare->action(QStringLiteral("mnuFileExit"))->trigger();
        else
            prepare->close();
        // Checked before Shutdown is called, so it is the closing of this window alone that has
        // ended the program.
        EXPECT_EQ(modMain::MainWindow(), nullptr) << "the main window unloaded: program end";
        EXPECT_EQ(modMain::ExitCode(), 0);
        EXPECT_EQ(modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex), nullptr);
        EXPECT_EQ(storedOption("Window State"), 0);
        // The placement is read back from the stored options, so it must have been saved by the
        // time the window closed.
        EXPECT_EQ(storedOption("Window Left"), placed.x());
        EXPECT_EQ(storedOption("Window Top"), placed.y());
        EXPECT_EQ(storedOption("Window Width"), placed.width());
        EXPECT_EQ(storedOption("Window Height"), placed.height());
        // TearDown runs only once, after the last pass, so each pass ends its program itself
        // before the next one starts.
        modMain::Shutdown();
    }
}

TEST_F(PreparePaymentsRoad, TheMainWindowsEndUnloadsItWithTheOtherWorkWindows) {
    AppHome home(TestDatabase::basicFixture(), false);
    AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
    AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
    ASSERT_TRUE(startLoggedIn());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::PreparePaymentsIndex));
    // Watches the object itself, as GetWorkWindow stops returning the window before it is freed.
    // That lets the checks below tell unloading from deletion.
    QPointer<QWidget> prepare = modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex);
    ASSERT_TRUE(modGlobal::ShowMainWindow());
    main->action(QStringLiteral("mnuFileExit"))->trigger();
    EXPECT_EQ(modMain::MainWindow(), nullptr);
    EXPECT_EQ(modMain::ExitCode(), 0);
    EXPECT_EQ(modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex), nullptr);
    // Between the program's end and Shutdown the window is no longer registered and no longer
    // visible, but its object still exists.
    ASSERT_TRUE(prepare);
    EXPECT_FALSE(prepare->isVisible()) << "unloaded with the program";
    // Freed once the program's loops have ended, as after the main loop.
    modMain::Shutdown();
    EXPECT_FALSE(prepare);
}

TEST_F(PreparePaymentsRoad, TheRemindersSignatureButtonLeadsThere) {
    // Payment 5 of the fixture, entered on the postal account, falls due on 4 April 2024.
    PaymentReminder::Clock previous = PaymentReminder::SetClock([] { return QDate(2024, 4, 3); });
    AppHome home(TestDatabase::basicFixture(), false);
    AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
    AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
    // The reminder has to be turned on, and the clock set to 3 April, the day before payment 5
    // falls due, before the start, because the reminder opens during it.
    AppHome::setUser(QStringLiteral("RemindPayments"), 1);
    ASSERT_TRUE(startLoggedIn());
    // The clock is shared beyond this test, so the previous one is put back as soon as the start
    // has used the fixed date.
    PaymentReminder::SetClock(std::move(previous));
    ASSERT_NE(modMain::MainWindow(), nullptr);
    // The test never asks for the window itself, so it can only be current because startLoggedIn
    // clicked the reminder's button.
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::PreparePaymentsIndex);
    QWidget* prepare = modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex);
    ASSERT_NE(prepare, nullptr);
    EXPECT_TRUE(prepare->isVisible());
    EXPECT_FALSE(modMain::MainWindow()->isVisible());
}

TEST_F(PreparePaymentsRoad, TheFirstEscapeAfterASwitchGoesBackToTheMainWindow) {
    // Escape as the user presses it: through the window system to the window that has the
    // keyboard, right after the switch, without a click into the window first.
    const struct {
        const char* name;
        bool fromEditing;
    } cases[] = {{"main window's navigation", false}, {"editing window's navigation", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home(TestDatabase::basicFixture(), false);
        AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
        AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
        ASSERT_TRUE(startLoggedIn());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        // The keyboard focus arrives through the window system some time after a window is shown,
        // so each switch is waited for before the next input is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        auto* navigation = main->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
        if (c.fromEditing) {
            QTest::mouseClick(navigation->chkZ(), Qt::LeftButton);
            QWidget* edit = modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex);
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(edit));
            // From here on the editing window's bar is the one in use, as the main window and its
            // bar are hidden after the switch.
            navigation = edit->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
        }
        ASSERT_TRUE(navigation->chkU()->isVisible());
        QTest::mouseClick(navigation->chkU(), Qt::LeftButton);
        auto* prepare = qobject_cast<frmPreparePayments*>(
            modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex));
        ASSERT_NE(prepare, nullptr);
        ASSERT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::PreparePaymentsIndex);
        ASSERT_TRUE(QTest::qWaitForWindowActive(prepare));
        QWindow* keyboard = QGuiApplication::focusWindow();
        // If another window had the keyboard, the key would go there and the result would say
        // nothing about the preparation window, so the test stops here in that case.
        ASSERT_EQ(keyboard, prepare->windowHandle());
        // The key is sent to the QWindow and not to the widget, so Qt passes it on to whichever
        // widget has the focus. A control that took the focus during the switch and swallowed
        // Escape would make the next check fail, and its name would show in the message.
        QTest::keyClick(keyboard, Qt::Key_Escape);
        EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::MainWindowIndex)
            << "focus on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString() +
                          QApplication::focusWidget()->metaObject()->className()
                    : std::string("nothing"));
        EXPECT_TRUE(main->isVisible());
        modMain::Shutdown();
    }
}
