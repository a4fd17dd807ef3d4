// Which commands each tab and each order state allow.

#include "DispatchCommandState.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace DispatchCommandState;

namespace {

// The enabled commands as letters: C create, T transmit, D diskette, A archive, R remove the
// order, I insert payments, X remove payments, P print, E detail, U re-use, M mark.
std::string letters(const Commands& c) {
    std::string s;
    s += c.createOrder ? 'C' : '-';
    s += c.transmit ? 'T' : '-';
    s += c.diskette ? 'D' : '-';
    s += c.archive ? 'A' : '-';
    s += c.removeOrder ? 'R' : '-';
    s += c.insertPayments ? 'I' : '-';
    s += c.removePayments ? 'X' : '-';
    s += c.print ? 'P' : '-';
    s += c.detail ? 'E' : '-';
    s += c.reusePayments ? 'U' : '-';
    s += c.markEnabled ? 'M' : '-';
    return s;
}

} // namespace

TEST(DispatchCommandState, TabDecisions) {
    struct Case {
        int tab;
        bool sel;
        int16_t state, type;
        bool payments;
        std::string expected;
        int16_t caption;
    };
    const Case cases[] = {
        {0, false, 0, 0, false, "-----------", 0},
        {0, true, 0, 0, false, "C-D----PE--", 0},
        // Own postal order, created, with payments.
        {1, true, 1, 1, true, "-T--RI-P-U-", 992},
        // Own DTA order written: transmit again, diskette, archive, mark accepted.
        {1, true, 3, 0, true, "-TDAR--P-UM", 991},
        // Accepted: no transmit, no insert; mark as not accepted.
        {1, true, 4, 2, true, "--DAR--P-UM", 992},
        // A sub-order without payments cannot be transmitted.
        {1, true, 1, 0, false, "--D-RI-P---", 992},
        // Imported postal order (9): transmit, but no diskette and never insert.
        {2, true, 1, 9, true, "-T--R--P-U-", 992},
        // Imported order for several banks (10) written.
        {2, true, 3, 10, true, "-TDAR--P-UM", 991},
        {1, false, 3, 0, true, "-----------", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TabInputs in;
        in.tab = c.tab;
        in.hasSelection = c.sel;
        in.ordState = c.state;
        in.ordType = c.type;
        in.orderGridPaymentsHaveRows = c.payments;
        const Commands out = ForTab(in);
        EXPECT_EQ(letters(out), c.expected);
        EXPECT_EQ(out.markCaption, c.caption);
        EXPECT_EQ(out.markVisible, c.tab != 0);
        EXPECT_EQ(out.selectAll, c.tab == 0);
    }
}

TEST(DispatchCommandState, DueSelectionOnlyOnTheReadyTabWithReminders) {
    TabInputs in;
    in.remindPaymentsEnabled = true;
    EXPECT_TRUE(ForTab(in).selectDueVisible);
    in.tab = 1;
    EXPECT_FALSE(ForTab(in).selectDueVisible);
    in.tab = 5; // no such tab: everything off, the select entries left alone
    const Commands other = ForTab(in);
    EXPECT_EQ(letters(other), "-----------");
    EXPECT_FALSE(other.changesSelectEntries);
}

TEST(DispatchCommandState, PaymentsGridDecisions) {
    struct Case {
        int tab;
        int16_t state;
        bool rows, selected, print;
        std::string expected;
    };
    const Case cases[] = {
        {1, 1, true, true, true, "----RIXPEU-"},
        {1, 3, true, true, false, "-------OEU-"},
        // On the imported tab neither insert nor remove nor re-use.
        {2, 1, true, true, true, "-------PE--"},
        {1, 1, false, false, true, "----RIXP---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PaymentsInputs in{c.tab, c.state, c.rows, c.selected, c.print};
        Commands out = ForPayments(in);
        // The order commands are all off while the payments are in use.
        EXPECT_FALSE(out.createOrder || out.transmit || out.diskette || out.archive ||
                     out.moneyExport || out.markEnabled);
        EXPECT_TRUE(out.selectAll);
        out.removeOrder = out.removePayments; // the toolbar's Remove serves the payments
        std::string got = letters(out);
        if (!c.print)
            got[7] = 'O';
        EXPECT_EQ(got, c.expected);
    }
}

TEST(DispatchCommandState, EachControlFollowsOneCommand) {
    QStringList names;
    for (const Control& c : Controls()) {
        Commands only;
        only.*c.state = true;
        // Only its own command turns it on.
        int on = 0;
        for (const Control& other : Controls())
            on += only.*other.state ? 1 : 0;
        EXPECT_EQ(on, 1) << c.names.join(' ').toStdString();
        names += c.names;
    }
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

TEST(DispatchCommandState, EachTabShowsItsOwnCommands) {
    struct Case {
        int tab;
        std::string shown;
        const char* defaultButton;
    };
    const Case cases[] = {
        {0, "cmdCreateOrder mnuEditCreateOrder CreateOrder", "cmdCreateOrder"},
        {1, "cmdTransmit cmdArchive mnuEditTransmit Transmit mnuEditArchive Archive "
            "mnuEditReUsePayments",
         "cmdTransmit"},
        {2, "cmdTransmit cmdArchive mnuEditTransmit Transmit mnuEditArchive Archive cmdRead "
            "mnuEditRead",
         "cmdTransmit"},
    };
    for (const Case& c : cases) {
        QStringList shown;
        for (const auto& [names, visible] : ShownOnTab(c.tab))
            if (visible)
                shown += names;
        EXPECT_EQ(shown.join(' ').toStdString(), c.shown) << c.tab;
        EXPECT_EQ(DefaultButton(c.tab).toStdString(), c.defaultButton);
    }
}

TEST(DispatchCommandState, ReuseNeedsListedPaymentsAndAChoiceOnTheOwnTab) {
    struct Case {
        int tab;
        bool listed, order, payments, enabled;
    };
    const Case cases[] = {{1, true, true, false, true},   {1, true, false, true, true},
                          {1, true, false, false, false}, {1, false, true, true, false},
                          {2, true, true, true, false},   {0, true, true, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ReuseEnabled(c.tab, c.listed, c.order, c.payments), c.enabled)
            << c.tab << c.listed << c.order << c.payments;
}
