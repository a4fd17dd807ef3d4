/*
 * Drives ctlToolBar on real host windows and checks which button is down, which buttons show and
 * what a click does. The fixture fills the window table with factories that build a probe window
 * plus its bar, so a host exists once the table has loaded its window. Clicks go through QTest,
 * and the outcome is read back from modGlobal::CurrentWindowIndex and the bar's BeepCount. The
 * window table, session, mouse pointer and language are shared by the whole process, so the
 * fixture puts them into a known state before a test runs.
 */
#include "ProbeWindows.h"
#include "TempHome.h"
#include "clsMousePointer.h"
#include "ctlToolBar.h"
#include "modGlobal.h"
#include "modGlobalWindows.h"
#include "modResourceString.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A host window carrying its navigation control and one other control to take the focus.
struct Host {
    ProbeWindow* window;
    ctlToolBar* bar;
    QLineEdit* other;
};

// The bar and the edit are children of the window and go with it, so Host holds plain pointers and
// frees nothing. The edit is moved down 40 pixels to keep it off the top left corner, where a
// child widget starts out.
Host makeHost(const char* name, long index) {
    auto* window = new ProbeWindow(QLatin1String(name), index);
    auto* bar = new ctlToolBar(window);
    auto* other = new QLineEdit(window);
    other->move(0, 40);
    return {window, bar, other};
}

class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        modGlobal::ResetWindowTable();
        modGlobal::ResetSession();
        clsMousePointer::Instance().Reset();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        const char* names[] = {"frmMain", "frmEditPayments", "frmPreparePayments", "frmSendOrders"};
        for (long index = 0; index < 4; ++index) {
            // The factory runs when the table first needs the window. Until then hosts[index]
            // holds three null pointers, so a test must show window 1, 2 or 3 before it uses that
            // entry.
            modGlobal::RegisterWorkWindow(index, [this, index, name = names[index]] {
                hosts[index] = makeHost(name, index);
                return hosts[index].window;
            });
        }
        modGlobal::LoadWindowPlacement();
        // The main window has to be on screen, because isVisible on a child is false while its
        // window is hidden.
        modGlobal::GetMainWindow()->show();
    }
    void TearDown() override {
        modGlobal::ResetWindowTable();
        modGlobal::ResetSession();
        clsMousePointer::Instance().Reset();
    }

    TempHome home;
    Host hosts[4] = {};
};

TEST_F(ToolBarTest, ButtonsFollowTheHost) {
    struct Case {
        long index;
        bool z, u, a, mainVisible;
    };
    const Case cases[] = {{0, false, false, false, false},
                          {1, true, false, false, true},
                          {2, false, true, false, true},
                          {3, false, false, true, true}};
    modGlobal::SetCurrentUserId(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Window 0 is already current after SetUp, and a switch to the current window is refused,
        // so asking for it would fail the assertion.
        if (c.index != 0) {
            ASSERT_TRUE(modGlobal::ShowWorkWindow(c.index));
        }
        const ctlToolBar* bar = hosts[c.index].bar;
        EXPECT_EQ(bar->chkZ()->isChecked(), c.z);
        EXPECT_EQ(bar->chkU()->isChecked(), c.u);
        EXPECT_EQ(bar->chkA()->isChecked(), c.a);
        EXPECT_EQ(bar->cmdMain()->isVisible(), c.mainVisible);
        EXPECT_FALSE(bar->chkZ()->icon().isNull());
        EXPECT_EQ(bar->chkU()->toolTip(), QStringLiteral("Unterschrift"));
    }
}

TEST_F(ToolBarTest, ClickWhileTheHourglassIsHeldBeepsAndDoesNotSwitch) {
    Host& main = hosts[0];
    main.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.window));
    clsMousePointer::Instance().Hourglass();
    // The button needs the focus first: it comes up again on losing it, which the step with the
    // other control triggers.
    main.bar->chkZ()->setFocus();
    QTest::mouseClick(main.bar->chkZ(), Qt::LeftButton);
    EXPECT_EQ(main.bar->BeepCount(), 1);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 0);
    EXPECT_EQ(modGlobal::GetWorkWindow(1), nullptr);
    EXPECT_TRUE(main.bar->chkZ()->isChecked()) << "stays down until the focus leaves";
    main.other->setFocus();
    EXPECT_FALSE(main.bar->chkZ()->isChecked());

    // the hourglass released, the same click switches
    clsMousePointer::Instance().Default();
    // The beep count stays at 1 afterwards, so the successful click adds no second beep.
    QTest::mouseClick(main.bar->chkZ(), Qt::LeftButton);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 1);
    EXPECT_EQ(main.bar->BeepCount(), 1);
}

TEST_F(ToolBarTest, BackButtonSwitchesToTheMainWindowUnlessTheHourglassIsHeld) {
    ASSERT_TRUE(modGlobal::ShowWorkWindow(3));
    ctlToolBar* bar = hosts[3].bar;
    clsMousePointer::Instance().Hourglass();
    QTest::mouseClick(bar->cmdMain(), Qt::LeftButton);
    EXPECT_EQ(bar->BeepCount(), 1);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 3);
    clsMousePointer::Instance().Reset();
    QTest::mouseClick(bar->cmdMain(), Qt::LeftButton);
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 0);
}

// The mirror image of the refused click: in window 1 the Z button rests in the down position, so a
// click lifts it without a switch or a beep, and losing the focus puts it down again.
TEST_F(ToolBarTest, ClickingThePressedButtonOnlyPushesItUp) {
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    Host& edit = hosts[1];
    edit.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit.window));
    edit.bar->chkZ()->setFocus();
    QTest::mouseClick(edit.bar->chkZ(), Qt::LeftButton);
    EXPECT_FALSE(edit.bar->chkZ()->isChecked());
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 1);
    EXPECT_EQ(edit.bar->BeepCount(), 0);
    edit.other->setFocus();
    EXPECT_TRUE(edit.bar->chkZ()->isChecked());
}

TEST_F(ToolBarTest, SignatureButtonOnlyWithUserAdministration) {
    ctlToolBar* bar = hosts[0].bar;
    modGlobal::SetCurrentUserId(0);
    bar->CheckShowPreparePayments();
    EXPECT_FALSE(bar->chkU()->isVisible());
    // With user id 0 the A button moves into the place of the hidden U button. With id 3 it stands
    // one pixel to the right of U's edge.
    EXPECT_EQ(bar->chkA()->x(), bar->chkU()->x());
    modGlobal::SetCurrentUserId(3);
    bar->CheckShowPreparePayments();
    EXPECT_TRUE(bar->chkU()->isVisible());
    EXPECT_EQ(bar->chkA()->x(), bar->chkU()->x() + bar->chkU()->width() + 1);
}

} // namespace
