// The main window inside the window table: the first window of the start, the click pictures,
// the navigation control, the layout with and without user administration, the end of the
// program from a work window, and the status-bar panels.

#include "AppTestSupport.h"
#include "KeyboardLocks.h"
#include "ProbeWindows.h"
#include "TestDatabase.h"
#include "clsMousePointer.h"
#include "clsRegistry.h"
#include "ctlToolBar.h"
#include "modGlobalWindows.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWhatsThis>

namespace {

// A payment editing window stands in for the one this build does not have.
QPointer<ProbeWindow>& editWindow() {
    // Kept in a function-local static so that the factory lambda and the test bodies share one
    // slot. QPointer does not own the window and turns null once the window is deleted, so a test
    // can still look at it after the program has ended.
    static QPointer<ProbeWindow> window;
    return window;
}

// Registering only stores the factory; the window is made later, when slot 1 is first shown. The
// tests therefore call this before AppHome::start(), because a start with StartFormPayment at 1
// already opens that slot.
void registerEditWindow() {
    modGlobal::RegisterWorkWindow(modGlobal::EditPaymentsIndex, [] {
        auto* window = new ProbeWindow(QStringLiteral("frmEditPayments"), 1);
        // Remembers the probe before handing it over, so that a test reaches its own fields such
        // as closeCount. A second run of the factory replaces the remembered window.
        editWindow() = window;
        return window;
    });
}

// Searches the main window's children recursively by object name; the result is null when there is
// no label of that name.
QLabel* picture(frmMain* main, const char* name) {
    return main->findChild<QLabel*>(QLatin1String(name));
}

// The window table, the mouse pointer and What's-This mode belong to the whole process, so the
// fixture puts them back after each test, also when a failed ASSERT leaves the test body early.
class MainWindowSwitch : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs after the test's local AppHome is already gone, and a second time for tests that
        // shut down by themselves, so Shutdown has to cope with a program that has ended.
        modMain::Shutdown();
        clsMousePointer::Instance().Reset();
        // What's-This mode is application-wide in Qt; left on, it would keep the pictures in a
        // following test from reacting.
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
    }
};

} // namespace

TEST_F(MainWindowSwitch, TheFirstWindowFollowsStartFormPaymentWhenTheProgramHasThePaymentWindow) {
    // The third row separates wish from outcome: the setting asks for the payment window and the
    // log says so, but the factory yields null, so the main window is shown and stays the current
    // one.
    const struct {
        const char* name;
        bool editWindowBuilt;
        qint32 startFormPayment;
        bool paymentWindowFirst;
        const char* logLine;
    } cases[] = {
        {"main window first", true, 0, false, "Show main window"},
        {"payment window first", true, 1, true, "Show payment window"},
        {"payment window asked, not built", false, 1, false, "Show payment window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home;
        // The option has to be stored between creating the home and starting, since the start
        // decides by it which window comes first.
        AppHome::setUser(QStringLiteral("StartFormPayment"), c.startFormPayment);
        if (c.editWindowBuilt)
            registerEditWindow();
        else // a payment window that cannot be made
            modGlobal::RegisterWorkWindow(modGlobal::EditPaymentsIndex, [] { return nullptr; });
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->isVisible(), !c.paymentWindowFirst);
        // A factory that returns null leaves slot 1 empty, so the lookup gives null here just as
        // it does when the payment window was not asked for.
        EXPECT_EQ(modGlobal::GetWorkWindow(1) != nullptr, c.paymentWindowFirst);
        EXPECT_EQ(modGlobal::CurrentWindowIndex(), c.paymentWindowFirst ? 1 : 0);
        EXPECT_EQ(modGlobal::GetWorkWindow(0), main) << "the main window is slot 0";
        if (c.paymentWindowFirst) {
            EXPECT_TRUE(editWindow()->isVisible());
        }
        // The list is searched for a whole entry, not for part of a line.
        EXPECT_TRUE(home.logLines().contains(QString::fromLatin1(c.logLine)));
        // Each case needs its own start, so the program ends here, while this round's home still
        // exists; the next round then begins without a main window or work windows.
        modMain::Shutdown();
    }
}

TEST_F(MainWindowSwitch, TheProgramsOwnPaymentWindowOpensFirstAndItsCloseEndsTheProgram) {
    AppHome home;
    AppHome::setUser(QStringLiteral("StartFormPayment"), 1);
    ASSERT_TRUE(AppHome::start());
    ASSERT_NE(modMain::MainWindow(), nullptr);
    // Held in a QPointer because closing this window ends the program, which may delete it.
    QPointer<QWidget> edit = modGlobal::GetWorkWindow(1);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->objectName(), QStringLiteral("frmEditPayments"));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(modMain::MainWindow()->isVisible());
    EXPECT_TRUE(picture(modMain::MainWindow(), "imgEditPayments")->isEnabled());
    auto* navigation = edit->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->chkZ()->isChecked()) << "its own button shows pressed";

    // Back to the main window and again to the payment window: the same window, shown.
    navigation->cmdMain()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 0);
    EXPECT_FALSE(edit->isVisible());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    // Going to the main window only hid the payment window, so showing slot 1 again has to give
    // the same object and not a newly made one.
    EXPECT_EQ(modGlobal::GetWorkWindow(1), edit.data());

    // Closing differs from the navigation button used above: it unloads the main window as well,
    // so pointers to the main window must not be used past this point.
    edit->close();
    EXPECT_EQ(modMain::MainWindow(), nullptr) << "the main window unloaded: program end";
    EXPECT_EQ(modMain::ExitCode(), 0);
}

TEST_F(MainWindowSwitch, ClosingThePaymentWindowSavesItsPlacementAndEndsTheProgramOnce) {
    AppHome home;
    AppHome::setUser(QStringLiteral("StartFormPayment"), 1);
    // Stored before the start because the window takes its placement while it opens; the geometry
    // check below expects exactly these four numbers.
    AppHome::setUser(QStringLiteral("Window Left"), 40);
    AppHome::setUser(QStringLiteral("Window Top"), 30);
    AppHome::setUser(QStringLiteral("Window Width"), 500);
    AppHome::setUser(QStringLiteral("Window Height"), 350);
    registerEditWindow();
    ASSERT_TRUE(AppHome::start());
    ASSERT_NE(modMain::MainWindow(), nullptr);
    QPointer<ProbeWindow> edit = editWindow();
    ASSERT_TRUE(edit);
    // Placed by its client area, without the frame the window system adds.
    EXPECT_EQ(edit->geometry(), QRect(40, 30, 500, 350));

    // All four values differ from the stored ones (40 to 60, 30 to 70, 500 to 520, 350 to 380), so
    // an option that was not written on closing shows up as its old number.
    edit->setGeometry(60, 70, 520, 380);
    edit->close();
    EXPECT_EQ(edit->closeCount, 1);
    EXPECT_EQ(modMain::MainWindow(), nullptr) << "the main window unloaded: program end";
    EXPECT_EQ(modMain::ExitCode(), 0);
    // A missing option becomes -1, which matches none of the expected values, so the check fails
    // cleanly where reading an empty optional would not.
    EXPECT_EQ(storedOption("Window Left").value_or(-1), 60);
    EXPECT_EQ(storedOption("Window Top").value_or(-1), 70);
    EXPECT_EQ(storedOption("Window Width").value_or(-1), 520);
    EXPECT_EQ(storedOption("Window Height").value_or(-1), 380);
    EXPECT_EQ(modRegistryApp::GetProgramCalls().value_or(-1), 1);
    const QStringList lines = home.logLines();
    // Closing the payment window unloads the main window, and that ending must not run through the
    // unload again; exactly one log entry proves it.
    EXPECT_EQ(lines.count(QStringLiteral("Unload Main Window")), 1);
}

TEST_F(MainWindowSwitch, ClickPicturesSwitchOnlyWhenReleasedInsideAndNotInWhatsThisMode) {
    AppHome home;
    registerEditWindow();
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QLabel* edit = picture(main, "imgEditPayments");
    QLabel* orders = picture(main, "imgSendOrders");
    QLabel* border = picture(main, "ctlMainClickBorder");
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(orders->isEnabled()) << "the order dispatch window is part of the program";
    // The resting position, taken before the first press; the checks below measure the pressed
    // look and the spring back against it.
    const QPoint home0 = edit->pos();

    // Pressed, moved off and released outside: it springs back, nothing opens.
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    // The pressed look moves the picture two pixels right and down, while the border appears where
    // the picture rested.
    EXPECT_EQ(edit->pos(), home0 + QPoint(2, 2));
    EXPECT_TRUE(border->isVisible());
    EXPECT_EQ(border->pos(), home0);
    // The point is in the picture's own coordinates: x is three pixels past its width, so the
    // release counts as outside although y is still within the picture.
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(edit->width() + 3, 5));
    EXPECT_EQ(edit->pos(), home0);
    EXPECT_FALSE(border->isVisible());
    EXPECT_EQ(modGlobal::GetWorkWindow(1), nullptr);

    // A release without a press on the picture does nothing.
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(modGlobal::GetWorkWindow(1), nullptr);

    // What's-This mode: no pressed look, no switch.
    QWhatsThis::enterWhatsThisMode();
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit->pos(), home0);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(modGlobal::GetWorkWindow(1), nullptr);
    QWhatsThis::leaveWhatsThisMode();

    // Pressed and released inside: the payment window opens and the main window hides.
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit->pos(), home0);
    ASSERT_NE(modGlobal::GetWorkWindow(1), nullptr);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 1);
    EXPECT_TRUE(modGlobal::GetWorkWindow(1)->isVisible());
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowSwitch, NavigationControlOnTheMainWindowBeepsWhileTheHourglassIsHeld) {
    AppHome home;
    registerEditWindow();
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    auto* navigation = main->findChild<ctlToolBar*>(QStringLiteral("ctlToolBar"));
    ASSERT_NE(navigation, nullptr);
    EXPECT_FALSE(navigation->cmdMain()->isVisible()) << "no way back from the main window";
    EXPECT_FALSE(navigation->chkZ()->isChecked());
    EXPECT_FALSE(navigation->chkU()->isVisible()) << "no user administration";
    EXPECT_TRUE(navigation->chkZ()->isEnabled());
    EXPECT_TRUE(navigation->chkA()->isEnabled()) << "the order dispatch window is part of the program";

    // While the hourglass is held the control must refuse to switch: the click gives one beep,
    // slot 1 stays empty and the main window stays visible.
    clsMousePointer::Instance().Hourglass();
    navigation->chkZ()->click();
    EXPECT_EQ(navigation->BeepCount(), 1);
    EXPECT_EQ(modGlobal::GetWorkWindow(1), nullptr);
    EXPECT_TRUE(main->isVisible());

    clsMousePointer::Instance().Reset();
    // A click toggles the button, and the refused one may have left it pressed. Clearing it first
    // makes the next click a pressing one again; setChecked emits toggled but not clicked.
    navigation->chkZ()->setChecked(false);
    navigation->chkZ()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 1);
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowSwitch, TheOrdersPictureOpensTheDispatchWindowAndCloseComesBack) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QLabel* orders = picture(main, "imgSendOrders");
    QTest::mousePress(orders, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(orders, Qt::LeftButton, {}, QPoint(5, 5));
    QWidget* dispatch = modGlobal::GetWorkWindow(modGlobal::SendOrdersIndex);
    ASSERT_NE(dispatch, nullptr);
    EXPECT_EQ(dispatch->objectName(), QStringLiteral("frmSendOrders"));
    EXPECT_TRUE(dispatch->isVisible());
    EXPECT_FALSE(main->isVisible());
    // Its Close button switches back and keeps it loaded.
    auto* close = dispatch->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), modGlobal::MainWindowIndex);
    EXPECT_TRUE(main->isVisible());
    // The same pointer as before the close: the dispatch window was hidden and kept in its slot,
    // unlike the payment window, whose close ends the program.
    EXPECT_EQ(modGlobal::GetWorkWindow(modGlobal::SendOrdersIndex), dispatch);
}

TEST_F(MainWindowSwitch, MiddlePictureOnlyWithUserAdministrationAndTheOthersPlacedOnResize) {
    struct Case {
        const char* name;
        bool users;
    };
    for (const Case c : {Case{"no users", false}, Case{"users", true}}) {
        SCOPED_TRACE(c.name);
        // Held by pointer because the two cases build the home with different constructor
        // arguments. It is declared before the main window and so outlives it.
        std::unique_ptr<AppHome> home =
            c.users ? std::make_unique<AppHome>(TestDatabase::basicFixture(), false)
                    : std::make_unique<AppHome>();
        // Made directly, without AppHome::start(), so the test itself has to call Load before
        // using the window and Unload after.
        frmMain main;
        ASSERT_TRUE(main.Load());
        EXPECT_EQ(main.UsersEnabled(), c.users);
        main.setUserId(c.users ? 1 : 0);
        main.show();
        QLabel* edit = picture(&main, "imgEditPayments");
        QLabel* prepare = picture(&main, "imgPreparePayments");
        QLabel* orders = picture(&main, "imgSendOrders");
        EXPECT_EQ(prepare->isVisible(), c.users);
        // One above the other, none covering another.
        EXPECT_EQ(edit->x(), orders->x());
        EXPECT_LE(edit->geometry().bottom(), orders->y());
        if (c.users) {
            EXPECT_LE(edit->geometry().bottom(), prepare->y());
            EXPECT_LE(prepare->geometry().bottom(), orders->y());
        }
        const QPoint placed = edit->pos();
        edit->move(0, 0);
        // Old and new size are equal, so nothing but the handler can move the picture, and
        // sendEvent runs it before returning. Without users the picture goes from (0, 0) back to
        // its place; with users it stays at (0, 0).
        QResizeEvent resize(main.size(), main.size());
        QCoreApplication::sendEvent(&main, &resize);
        EXPECT_EQ(edit->pos() == placed, !c.users)
            << "placed again on resize only without user administration";
        main.Unload();
        modMain::Shutdown();
    }
}

TEST(KeyboardLocksTest, LightsOfTheKernelTellTheLockState) {
    // One lit light is enough: in the fourth row input3 has caps off, but input9 has it on, so the
    // result is on. A brightness that is no number counts as off.
    const struct {
        const char* name;
        QStringList lights; // "folder=brightness"
        bool caps;
        bool num;
    } cases[] = {
        {"no keyboard lights", {}, false, false},
        {"caps on", {"input3::capslock=1", "input3::numlock=0"}, true, false},
        {"num on", {"input3::capslock=0", "input3::numlock=1"}, false, true},
        {"second keyboard shows caps", {"input3::capslock=0", "input9::capslock=1"}, true, false},
        {"other lights ignored", {"phy0-led=1", "input3::scrolllock=1"}, false, false},
        {"unreadable brightness", {"input3::capslock=x"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const QString& light : c.lights) {
            // Splits at the equals sign: "input3::capslock=1" gives the folder "input3::capslock"
            // and the brightness "1". The double colon is part of the folder name.
            const QString name = light.section(u'=', 0, 0);
            ASSERT_TRUE(QDir(folder.path()).mkpath(name));
            // Follows the layout Linux uses for its lights: one folder per light, holding a text
            // file named brightness. The file closes at the end of each round, so its content is
            // on disk before the locks are read.
            QFile brightness(folder.filePath(name + QStringLiteral("/brightness")));
            ASSERT_TRUE(brightness.open(QIODevice::WriteOnly));
            brightness.write(light.section(u'=', 1).toLatin1() + "\n");
        }
        const KeyboardLocks locks(folder.path());
        EXPECT_EQ(locks.CapsLock(), c.caps);
        EXPECT_EQ(locks.NumLock(), c.num);
    }
}

TEST_F(MainWindowSwitch, StatusBarShowsTheLockPanelsTimeAndDateAfterTheSessionPanels) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QStatusBar* bar = main->statusBar();
    EXPECT_EQ(bar->objectName(), QStringLiteral("stbStatusBar"));
    for (const char* key : {"ShortName", "Name", "Client", "Bookkeeping", "PaymentReminder", "CAPS",
                            "NUM", "Time", "Date"}) {
        QLabel* panel = bar->findChild<QLabel*>(QLatin1String(key));
        ASSERT_NE(panel, nullptr) << key;
    }
    auto* caps = bar->findChild<QLabel*>(QStringLiteral("CAPS"));
    auto* date = bar->findChild<QLabel*>(QStringLiteral("Date"));
    auto* time = bar->findChild<QLabel*>(QStringLiteral("Time"));
    EXPECT_EQ(caps->text(), QStringLiteral("CAPS"));
    // The date in Swiss form, as every list and slip shows it, whatever the machine's locale.
    EXPECT_EQ(date->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Only checked for some text, since the clock moves on between the program's reading and the
    // test's.
    EXPECT_FALSE(time->text().isEmpty());
    // The lock and clock panels sit to the right of the session panels.
    EXPECT_GT(caps->mapTo(main, QPoint()).x(),
              bar->findChild<QLabel*>(QStringLiteral("Bookkeeping"))->mapTo(main, QPoint()).x());
    // A widget's x counts from its own parent, so both origins are mapped into the main window
    // before they are compared.
    EXPECT_GT(date->mapTo(main, QPoint()).x(), time->mapTo(main, QPoint()).x());
}
