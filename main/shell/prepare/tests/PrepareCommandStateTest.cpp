// What the preparation window offers and what its commands do, without a window.

#include "PrepareCommandState.h"

#include <gtest/gtest.h>

using namespace PrepareCommandState;

// The argument is the id of the logged-in user, with 0 for nobody. The ids 1 and 4711 have nothing
// in common, so the answer may depend only on whether there is a user.
TEST(PrepareCommandState, OfferedOnlyWhileAUserIsLoggedIn) {
    EXPECT_FALSE(Offered(0)) << "no user administration";
    EXPECT_TRUE(Offered(1));
    EXPECT_TRUE(Offered(4711));
}

// The contracts flag matters to mnuToolsContract alone, which is why it stands in the table with
// both values. The window's own commands are listed with the flag true, the value that could
// wrongly switch them on.
TEST(PrepareCommandState, OwnCommandsStayOffWhateverTheContractsSharedOnesWork) {
    const struct {
        const char* name;
        bool contracts;
        bool enabled;
    } cases[] = {
        {"cmdSign", true, false},
        {"cmdView", true, false},
        {"mnuEditSign", true, false},
        {"mnuEditSelectAll", true, false},
        {"mnuViewDetail", true, false},
        {"mnuViewGrid", true, false},
        {"mnuToolsContract", false, false},
        {"mnuToolsContract", true, true},
        {"mnuToolsDisconnect", true, false},
        {"Online", true, false},
        {"cmdHelp", false, true},
        {"cmdClose", false, true},
        {"mnuFileArchive", false, true},
        {"mnuFileExit", false, true},
        {"mnuToolsDataBanks", false, true},
        {"mnuToolsOptions", false, true},
        {"mnuHelpAbout", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EnabledAtLoad(QLatin1String(c.name), c.contracts), c.enabled) << c.contracts;
    }
    // OwnCommands is the module's own list, so a command added there is checked even if nobody
    // extends the table above.
    for (const QString& own : OwnCommands())
        EXPECT_FALSE(EnabledAtLoad(own, true)) << own.toStdString();
}

// ForCloseButton looks at the hourglass count alone, ForClose at who closes as well. With a count
// of 2 and no user behind the close, the button still answers Beep but the close ends the program.
TEST(PrepareCommandState, ClosingWaitsOnlyForTheUsersCloseWhileTheHourglassIsHeld) {
    const struct {
        bool byUser;
        int hourglass;
        CloseButton button;
        Close close;
    } cases[] = {
        {true, 0, CloseButton::ShowMainWindow, Close::EndProgram},
        {true, 1, CloseButton::Beep, Close::Refuse},
        {true, 3, CloseButton::Beep, Close::Refuse},
        // The main window's shut-down and File > Exit are not refused.
        {false, 0, CloseButton::ShowMainWindow, Close::EndProgram},
        {false, 2, CloseButton::Beep, Close::EndProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.byUser) + " " + std::to_string(c.hourglass));
        EXPECT_EQ(ForCloseButton(c.hourglass), c.button);
        EXPECT_EQ(ForClose(c.byUser, c.hourglass), c.close);
    }
}
