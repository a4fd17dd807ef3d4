// The command state of the editing window as a decision table: tab, rows, debit accounts,
// administrator flag and the buttons' state at the call.

#include "EditCommandState.h"

#include <gtest/gtest.h>

using namespace EditCommandState;

namespace {

// 1 on, 0 off, '-' unchanged.
char tri(const std::optional<bool>& v) {
    return v ? (*v ? '1' : '0') : '-';
}

char defaultOf(DefaultButton b) {
    return b == DefaultButton::Modify ? 'M' : b == DefaultButton::Add ? 'A' : '.';
}

TEST(EditCommandState, DecisionTable) {
    struct Case {
        int tab;
        long rows;
        long debitors;
        bool admin;
        bool modifyOn;
        bool addOn;
        // add button, add entries, modify, delete, detail, print, default, recount
        const char* expected;
    } cases[] = {
        // Payments: add follows the debit accounts of all clients, row commands the rows.
        {0, 3, 2, true, false, true, "111111M0"},
        {0, 3, 0, true, false, true, "001111M0"},
        {0, 0, 2, true, true, true, "110000M1"},
        {0, 0, 2, true, false, true, "110000A1"},
        {0, 0, 0, false, false, false, "000000A1"},
        // Templates: add switched on when found off, left alone when on.
        {1, 0, 0, true, false, false, "110000A1"},
        {1, 0, 0, true, false, true, "--0000A1"},
        {1, 5, 0, false, true, true, "--1111M0"},
        // Debit accounts: add and the row edits only for administrators.
        {2, 4, 1, true, false, true, "111111M0"},
        {2, 0, 1, true, false, false, "110000A0"},
        {2, 4, 1, false, false, true, "000011M0"},
        {2, 0, 1, false, true, true, "000000M0"},
        // Archive: never add or modify; Add is never its default button.
        {3, 6, 1, true, false, true, "000111M0"},
        {3, 0, 1, true, false, true, "000000.0"},
        {3, 0, 1, true, true, true, "000000M0"},
    };
    for (const Case& c : cases) {
        Input in;
        in.tab = c.tab;
        in.rowCount = c.rows;
        in.debitorCount = c.debitors;
        in.administrator = c.admin;
        in.modifyEnabled = c.modifyOn;
        in.addEnabled = c.addOn;
        const Result r = Decide(in);
        std::string got;
        got += tri(r.addButton);
        got += tri(r.addEntries);
        got += r.modify ? '1' : '0';
        got += r.del ? '1' : '0';
        got += r.detail ? '1' : '0';
        got += r.print ? '1' : '0';
        got += defaultOf(r.defaultButton);
        got += r.recountTotals ? '1' : '0';
        EXPECT_EQ(got, c.expected) << "tab " << c.tab << " rows " << c.rows << " admin " << c.admin;
    }
}

} // namespace
