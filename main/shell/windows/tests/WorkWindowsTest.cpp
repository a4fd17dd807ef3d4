/*
 * Tests the window table of modGlobal: switching between the main window and three work windows,
 * the placement they share, what is stored when the program ends, and the language change. The
 * fixture registers factories for probe windows, which log the calls they receive in probeCalls
 * and count their closings. A typical test loads the placement, shows the main window, switches
 * with ShowWorkWindow, and then compares geometry, the call log and the stored values. The table,
 * pointer, language and call log are process-wide, so SetUp resets them, and the placement has to
 * be loaded before the main window is created.
 */
#include "ProbeWindows.h"
#include "TempHome.h"
#include "clsMousePointer.h"
#include "clsRegistry.h"
#include "ctlToolBar.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Windows are placed by their client area, without the frame the window system adds.
QRect geometryOf(const QWidget* w) {
    return w->geometry();
}

// The user moves a window: its client area goes to x, y.
void moveClient(QWidget* w, int x, int y) {
    // The size is passed on unchanged, so a test can tell a moved window from a resized one.
    w->setGeometry(QRect(QPoint(x, y), w->size()));
}

// This is the full screen, not the part left free by task bars, and the centring expected below is
// worked out from it.
QSize screenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

// The shared placement in whole pixels.
QRect placementPixels() {
    // The placement is kept in twips and the tests think in pixels. With 15 twips to the pixel, a
    // Width of 8970 becomes 8970 / 15 = 598. Rounding, where a plain cast would truncate, keeps a
    // quotient just below a whole number from losing a pixel.
    const modGlobal::WindowPlacement p = modGlobal::SharedPlacement();
    const double x = modSystemMetrics::twipsPerPixelX();
    const double y = modSystemMetrics::twipsPerPixelY();
    return QRect(int(modSystemMetrics::roundHalfEven(p.Left / x)),
                 int(modSystemMetrics::roundHalfEven(p.Top / y)),
                 int(modSystemMetrics::roundHalfEven(p.Width / x)),
                 int(modSystemMetrics::roundHalfEven(p.Height / y)));
}

// The factories write the windows they build into an array of QPointer, so an entry is null before
// its window is loaded and turns null again once the window is deleted.
class WorkWindowsTest : public ::testing::Test {
protected:
    // This is also called by hand from the test that closes windows in a loop, so it has to work
    // on a table that has already been used.
    void SetUp() override {
        modGlobal::ResetWindowTable();
        clsMousePointer::Instance().Reset();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        probeCalls().clear();
        const char* names[] = {"frmMain", "frmEditPayments", "frmPreparePayments", "frmSendOrders"};
        for (long index = 0; index < 4; ++index) {
            modGlobal::RegisterWorkWindow(index, [this, index, name = names[index]] {
                auto* w = new ProbeWindow(QLatin1String(name), index);
                windows[index] = w;
                return w;
            });
        }
    }
    void TearDown() override {
        modGlobal::ResetWindowTable();
        clsMousePointer::Instance().Reset();
    }
    void storeLong(const char* name, qint32 value) {
        ASSERT_TRUE(
            modRegistryApp::SetRegLong(QStringLiteral("Options"), QLatin1String(name), value));
    }
    // An absent value comes back as nullopt, which keeps "was not saved" apart from a stored 0. A
    // key that cannot be opened counts as absent too.
    std::optional<qint32> storedLong(const char* name) {
        clsRegistry registry;
        qint32 value = 0;
        if (!registry.RegOpen(HKEY_CURRENT_USER,
                              modRegistryApp::GetRegistryRoot() + QStringLiteral("Options")) ||
            !registry.GetLong(QLatin1String(name), value)) {
            return std::nullopt;
        }
        return value;
    }
    // The placement is loaded first, so that it is there when GetMainWindow creates the window.
    // The size 592 x 404 differs from the default 598 x 448 of the work windows, so a mix-up of
    // the two sizes would show.
    QWidget* startMain() {
        modGlobal::LoadWindowPlacement();
        QWidget* main = modGlobal::GetMainWindow();
        main->resize(592, 404);
        main->show();
        return main;
    }

    TempHome home;
    QPointer<ProbeWindow> windows[4];
};

// Follows one placement through four switches. The work windows hand on position and size to each
// other, while the main window takes over and passes on the position alone.
TEST_F(WorkWindowsTest, SwitchingZeroOneThreeZeroKeepsOnePlacement) {
    QWidget* main = startMain();
    const QSize screen = screenSize();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    QWidget* edit = modGlobal::GetWorkWindow(1);
    ASSERT_NE(edit, nullptr);
    // nothing stored: 598 x 448, centred, normal
    const int left = (screen.width() - 598) / 2;
    const int top = (screen.height() - 448) / 2;
    EXPECT_EQ(geometryOf(edit), QRect(left, top, 598, 448));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(main->isVisible());

    // The move and the new size are made on the window itself. The shared placement learns of them
    // when the next switch leaves this window.
    moveClient(edit, 50, 60);
    edit->resize(500, 400);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(3));
    QWidget* orders = modGlobal::GetWorkWindow(3);
    EXPECT_EQ(geometryOf(orders), QRect(50, 60, 500, 400));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(probeCalls().contains(QStringLiteral("frmEditPayments.UnloadRecordset")));

    moveClient(orders, 70, 80);
    orders->resize(520, 410);
    // The log is cleared before the return to the main window, so what it holds later comes from
    // this switch and the one after it.
    probeCalls().clear();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(0));
    EXPECT_EQ(geometryOf(main), QRect(70, 80, 592, 404)) << "the main window keeps its size";
    EXPECT_TRUE(probeCalls().contains(QStringLiteral("frmMain.LoadButtonImages")));
    EXPECT_TRUE(probeCalls().contains(QStringLiteral("frmSendOrders.UnloadRecordset")));
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 0);

    // leaving the main window moves the placement, the size stays the last work window's
    moveClient(main, 30, 40);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    EXPECT_EQ(geometryOf(edit), QRect(30, 40, 520, 410));
    // UnloadRecordset is expected of a work window that is left, but not of the main window, which
    // was left by the switch just made.
    EXPECT_FALSE(probeCalls().contains(QStringLiteral("frmMain.UnloadRecordset")));
    EXPECT_EQ(placementPixels(), QRect(30, 40, 520, 410));
}

TEST_F(WorkWindowsTest, RefusedSwitchesChangeNothing) {
    startMain();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    const QRect before = placementPixels();
    // 4 and -1 lie outside the table's indices 0 to 3, and 1 is the window already shown. In each
    // case the call returns false, and both the current index and the placement stay as they were.
    for (long index : {4L, -1L, 1L}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(modGlobal::ShowWorkWindow(index));
        EXPECT_EQ(modGlobal::CurrentWindowIndex(), 1);
        EXPECT_EQ(placementPixels(), before);
    }
    // the current window, even hidden
    modGlobal::GetWorkWindow(1)->hide();
    EXPECT_FALSE(modGlobal::ShowWorkWindow(1));
    EXPECT_FALSE(modGlobal::GetWorkWindow(1)->isVisible());
    EXPECT_EQ(modGlobal::GetWorkWindow(4), nullptr);
    EXPECT_EQ(modGlobal::GetWorkWindow(-1), nullptr);
}

// The factory for window 2 asks for window 3 while the switch to 2 is still under way, which is
// the moment when a second switch could upset the first.
TEST_F(WorkWindowsTest, SwitchStartedDuringASwitchIsRefusedAndTheFlagIsClearedAfterwards) {
    startMain();
    std::optional<bool> nested;
    // Registering index 2 again replaces the fixture's factory. That has to happen before window 2
    // is first shown, since a factory runs when its window is loaded.
    modGlobal::RegisterWorkWindow(2, [&nested] {
        nested = modGlobal::ShowWorkWindow(3); // a window's load processing events
        return new ProbeWindow(QStringLiteral("frmPreparePayments"), 2);
    });
    EXPECT_TRUE(modGlobal::ShowWorkWindow(2));
    // An empty value here would mean that the factory did not run and the nested switch was not
    // tried at all.
    ASSERT_TRUE(nested.has_value());
    EXPECT_FALSE(*nested);
    // The refusal comes before any loading, so window 3 has not been created as a side effect.
    EXPECT_EQ(modGlobal::GetWorkWindow(3), nullptr);
    EXPECT_TRUE(modGlobal::ShowWorkWindow(3)) << "the busy flag must be clear again";

    // a window that fails to load leaves the switch usable
    modGlobal::RegisterWorkWindow(1, [] { return static_cast<QWidget*>(nullptr); });
    // The factory returned null, so the switch reports false. The next line shows that this
    // failure, too, releases the busy flag.
    EXPECT_FALSE(modGlobal::ShowWorkWindow(1));
    EXPECT_TRUE(modGlobal::ShowWorkWindow(0));
}

TEST_F(WorkWindowsTest, HourglassCounterIsZeroAfterASwitch) {
    startMain();
    // Two calls raise the counter to 2. A switch that took back a single one would leave 1, so the
    // expected 0 proves a full reset.
    clsMousePointer::Instance().Hourglass();
    clsMousePointer::Instance().Hourglass();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    EXPECT_EQ(clsMousePointer::Instance().Counter(), 0);
    EXPECT_EQ(clsMousePointer::Instance().Cursor(), clsMousePointer::vbDefault);
}

// Each value is checked on its own. A width or height of 0 or less gives way to 598 or 448, a
// position outside the screen becomes 0, and a state other than 0, 1 or 2 becomes 0. A missing
// position centres the window.
TEST_F(WorkWindowsTest, StoredValuesAreReadWithTheirDefaultsAndLimits) {
    const QSize screen = screenSize();
    struct Case {
        const char* name;
        std::optional<qint32> state, left, top, width, height;
        QRect expected;
        long expectedState;
    };
    const int cx = (screen.width() - 598) / 2;
    const int cy = (screen.height() - 448) / 2;
    // The limits are tested from both sides: a left equal to the screen width is out and becomes
    // 0, while the width minus 1 is kept. In the last case the centring uses the stored 400 x 300,
    // not the default size.
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, {}, {}, QRect(cx, cy, 598, 448), 0},
        {"width 0, height -3", 0, 10, 20, 0, -3, QRect(10, 20, 598, 448), 0},
        {"left -10", 1, -10, 5, 300, 200, QRect(0, 5, 300, 200), 1},
        {"left at the right edge", 2, screen.width(), screen.height() - 1, 300, 200,
         QRect(0, screen.height() - 1, 300, 200), 2},
        {"top beyond the bottom", 0, screen.width() - 1, screen.height() + 5, 300, 200,
         QRect(screen.width() - 1, 0, 300, 200), 0},
        {"state 5", 5, 1, 2, 3, 4, QRect(1, 2, 3, 4), 0},
        {"state -1, centred custom size",
         -1,
         {},
         {},
         400,
         300,
         QRect((screen.width() - 400) / 2, (screen.height() - 300) / 2, 400, 300),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home per case keeps the values of the case before from filling the gaps. The
        // last case relies on it, as it stores neither left nor top.
        TempHome caseHome;
        const std::pair<const char*, std::optional<qint32>> values[] = {
            {"Window State", c.state},
            {"Window Left", c.left},
            {"Window Top", c.top},
            {"Window Width", c.width},
            {"Window Height", c.height}};
        for (const auto& [name, value] : values) {
            // Empty values are skipped rather than written as 0, since a stored 0 for left means
            // the screen edge and a missing left means centred.
            if (value.has_value()) {
                storeLong(name, *value);
            }
        }
        modGlobal::LoadWindowPlacement();
        EXPECT_EQ(placementPixels(), c.expected);
        EXPECT_EQ(modGlobal::SharedPlacement().WindowState, c.expectedState);
    }
}

// The stored state 2 applies to the work windows. The main window takes the position 40, 30 from
// the same placement but opens in its normal size.
TEST_F(WorkWindowsTest, StoredMaximisedOpensWorkWindowsMaximisedAndTheMainWindowNormal) {
    storeLong("Window State", 2);
    storeLong("Window Left", 40);
    storeLong("Window Top", 30);
    QWidget* main = startMain();
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(main->geometry().topLeft(), QPoint(40, 30));
    ASSERT_TRUE(modGlobal::ShowWorkWindow(3));
    EXPECT_TRUE(modGlobal::GetWorkWindow(3)->windowState() & Qt::WindowMaximized);
}

// A maximised window has no useful rectangle to hand on, so leaving it updates the state to 2 and
// keeps the rectangle 11, 12, 400 x 300 taken when window 1 was left in its normal state.
TEST_F(WorkWindowsTest, LeavingAMaximisedWindowKeepsTheLastNormalPlacement) {
    startMain();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    QWidget* edit = modGlobal::GetWorkWindow(1);
    moveClient(edit, 11, 12);
    edit->resize(400, 300);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(3));
    QWidget* orders = modGlobal::GetWorkWindow(3);
    orders->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    // Window 1 was normal when it was left. It comes back maximised because the state is shared
    // just like the position.
    EXPECT_TRUE(edit->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(modGlobal::SharedPlacement().WindowState, 2);
    EXPECT_EQ(placementPixels(), QRect(11, 12, 400, 300));

    // closing it saves the state with the last normal placement and ends the program once
    QPointer<QWidget> main = modGlobal::GetMainWindow();
    // The probe is fetched before the close, because the table gives up its windows at shut-down.
    // Its close count is read afterwards through this pointer.
    ProbeWindow* mainProbe = windows[0];
    edit->close();
    EXPECT_EQ(storedLong("Window State"), 2);
    EXPECT_EQ(storedLong("Window Left"), 11);
    EXPECT_EQ(storedLong("Window Width"), 400);
    EXPECT_EQ(storedLong("Window Height"), 300);
    EXPECT_EQ(mainProbe->closeCount, 1);
}

// Closing a work window sets off a chain: its close event reports to WorkWindowClosed, that closes
// the main window, and the main window's close event unloads windows 1 to 3. The chain comes back
// to the window that started it, so the counts have to show that nobody is closed twice.
TEST_F(WorkWindowsTest, ClosingAWorkWindowEndsTheProgramExactlyOnce) {
    for (long closing : {1L, 3L}) {
        SCOPED_TRACE(closing);
        TempHome caseHome;
        modGlobal::ResetWindowTable();
        // The first round has closed its windows, so the second needs the factories registered
        // again and an empty call log.
        SetUp();
        startMain();
        // 4 - closing names the partner: 3 when window 1 is closed, 1 when window 3 is closed.
        ASSERT_TRUE(modGlobal::ShowWorkWindow(4 - closing)); // the other one is loaded too
        ASSERT_TRUE(modGlobal::ShowWorkWindow(closing));
        QWidget* window = modGlobal::GetWorkWindow(closing);
        moveClient(window, 21, 22);
        window->resize(501, 402);
        ProbeWindow* main = windows[0];
        ProbeWindow* other = windows[4 - closing];
        probeCalls().clear();
        window->close();
        EXPECT_EQ(main->closeCount, 1);
        EXPECT_EQ(other->closeCount, 1) << "the shut-down unloads the other work window";
        EXPECT_EQ(probeCalls().count(QStringLiteral("frmMain.close")), 1);
        for (long index = 0; index < 4; ++index) {
            EXPECT_EQ(modGlobal::GetWorkWindow(index), nullptr);
        }
        EXPECT_EQ(storedLong("Window State"), 0);
        EXPECT_EQ(storedLong("Window Left"), 21);
        EXPECT_EQ(storedLong("Window Top"), 22);
        EXPECT_EQ(storedLong("Window Width"), 501);
        EXPECT_EQ(storedLong("Window Height"), 402);
        // a late report does nothing more
        modGlobal::WorkWindowClosed(closing);
        EXPECT_EQ(main->closeCount, 1);
        // A deferred deletion waits for its event to be delivered. Delivering it at the end of the
        // round keeps the probes readable for the checks above and clears them out before the next
        // round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What is stored is put together from two windows: the position 33, 44 comes from the main window
// as it closes, the size 450 x 350 from the work window that was left before. The main window's
// own 592 x 404 is not written.
TEST_F(WorkWindowsTest, EndingFromTheMainWindowSavesItsPositionAndClosesItOnce) {
    startMain();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    QWidget* edit = modGlobal::GetWorkWindow(1);
    edit->resize(450, 350);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(0));
    QWidget* main = modGlobal::GetMainWindow();
    moveClient(main, 33, 44);
    ProbeWindow* mainProbe = windows[0];
    main->close();
    EXPECT_EQ(mainProbe->closeCount, 1);
    EXPECT_EQ(storedLong("Window State"), 0);
    EXPECT_EQ(storedLong("Window Left"), 33);
    EXPECT_EQ(storedLong("Window Top"), 44);
    EXPECT_EQ(storedLong("Window Width"), 450);
    EXPECT_EQ(storedLong("Window Height"), 350);
}

// Without a work window there is no size worth storing, so closing the main window writes nothing:
// the old left of 7 survives its move to 99, and no state appears.
TEST_F(WorkWindowsTest, NoWorkWindowLoadedLeavesTheStoredValuesAlone) {
    storeLong("Window Left", 7);
    QWidget* main = startMain();
    moveClient(main, 99, 98);
    main->close();
    EXPECT_EQ(storedLong("Window Left"), 7);
    EXPECT_FALSE(storedLong("Window State").has_value());
}

// The windows are loaded in the order 0, 3, 1 but captioned in the order 0, 1, 3. The exact list
// also shows that the hidden window 3 is included and that window 2, which was not loaded, is
// neither created nor called.
TEST_F(WorkWindowsTest, LanguageChangeRecaptionsEveryLoadedWindowInIndexOrder) {
    startMain();
    // A real navigation control is placed on the main window, because the probe records calls and
    // has no captions of its own to check.
    auto* bar = new ctlToolBar(modGlobal::GetMainWindow());
    ASSERT_TRUE(modGlobal::ShowWorkWindow(3));
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1)); // 3 is hidden now
    probeCalls().clear();
    modGlobal::ChangeLanguage(modResourceString::LanguageEnglish);
    EXPECT_EQ(probeCalls(), QStringList({QStringLiteral("frmMain.LoadCaptions"),
                                         QStringLiteral("frmEditPayments.LoadCaptions"),
                                         QStringLiteral("frmSendOrders.LoadCaptions")}));
    EXPECT_EQ(modResourceString::GetLanguage(), modResourceString::LanguageEnglish);
    // The new language is also written to the settings, not just used for the running program.
    EXPECT_EQ(modRegistryApp::GetLanguageSetting(), modResourceString::LanguageEnglish);
    EXPECT_EQ(bar->chkZ()->toolTip(), QStringLiteral("Payments"));
    EXPECT_EQ(bar->cmdMain()->toolTip(), QStringLiteral("Back to main screen"));
    modGlobal::ChangeLanguage(modResourceString::LanguageGerman);
    EXPECT_EQ(bar->chkA()->toolTip(), QStringLiteral("Aufträge"));
}

} // namespace
