// The reminder's due query and its decisions on a fixed day: the filter texts and the rows
// they find, day numbers, when the reminder opens again and which tab it opens on.

#include "PaymentReminder.h"
#include "JetRecordset.h"
#include "ReminderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = PaymentReminder::DebitKind;

// Walks the whole recordset and leaves its cursor at the end, so a caller that reads a row
// afterwards has to position it again. The ids come back sorted, which makes comparisons
// independent of the query's order. A null recordset gives the same empty list as one without
// rows; the callers assert on the recordset first to tell the two apart.
QList<long> idsOf(PaymentReminder::Recordset& rs) {
    QList<long> ids;
    if (!rs)
        return ids;
    // BOF and EOF together mean that there are no rows, and then MoveFirst must not run.
    if (!(rs->IsBOF() && rs->IsEOF()))
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            ids << long(rs->Value(QStringLiteral("PAY_Id")).toLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(PaymentReminderFilter, ExampleOfTheReleasedTabWithPostChosen) {
    // The limit is the given day plus the reminder days: 13 March and 2 days give 15 March,
    // written month first as Jet date literals need. A post account is one whose USD_BankId is
    // null.
    EXPECT_EQ(PaymentReminder::DueFilter(3, Kind::Post, QDate(2001, 3, 13), 2),
              QStringLiteral(
                  "(ISNULL(USD_BankId) AND PAY_State=3 AND PAY_DueDate <=#3/15/2001 0:0:0 AM#)"));
    EXPECT_EQ(PaymentReminder::DueFilter(2, Kind::Bank, QDate(2001, 3, 13), 2),
              QStringLiteral("(NOT ISNULL(USD_BankId) AND PAY_State=2 AND PAY_DueDate "
                             "<=#3/15/2001 0:0:0 AM#)"));
    // Kind::All drops the bank condition altogether. One day after 31 December rolls over into the
    // next year, and month and day carry no leading zeros.
    EXPECT_EQ(PaymentReminder::DueFilter(1, Kind::All, QDate(2001, 12, 31), 1),
              QStringLiteral("(PAY_State=1 AND PAY_DueDate <=#1/1/2002 0:0:0 AM#)"));
    // The due recordset: all three states, whatever the option.
    EXPECT_EQ(PaymentReminder::DueFilter(0, Kind::Post, QDate(2001, 3, 13), 0),
              QStringLiteral("((PAY_State=1 OR PAY_State=2 OR PAY_State=3) AND PAY_DueDate "
                             "<=#3/13/2001 0:0:0 AM#)"));
}

TEST(PaymentReminderFilter, FindsTheDuePaymentsOfEachTabAndKind) {
    remindertest::Fixture f;
    // State 0 asks for states 1 to 3 together. The fixture's clock stands at 13 March, so 3 days
    // move the limit to the 16th and bring in 106, while 105 (state 4) and 107 (no due date)
    // appear in no row.
    const struct {
        int state;
        Kind kind;
        long days;
        QList<long> ids;
    } cases[] = {
        {0, Kind::All, 2, {101, 102, 103, 104}},
        {0, Kind::All, 0, {102, 104}}, // only what is due today or earlier
        {0, Kind::All, 3, {101, 102, 103, 104, 106}},
        {3, Kind::Post, 2, {101}},
        {3, Kind::Bank, 2, {102}},
        {3, Kind::All, 2, {101, 102}},
        {1, Kind::All, 2, {103}},
        {1, Kind::Bank, 2, {}},
        {2, Kind::All, 2, {104}}, // signed once, due yesterday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << ' ' << int(c.kind) << ' ' << c.days);
        // OpenDuePayments takes no day count, so the setting has to be in place before the call.
        modGlobal::SetRemindPaymentDays(c.days);
        PaymentReminder::Recordset rs;
        PaymentReminder::OpenDuePayments(rs, QStringLiteral("PAY_DueDate DESC"), c.state, c.kind);
        ASSERT_TRUE(rs);
        EXPECT_EQ(idsOf(rs), c.ids);
    }
    // The due recordset starts with the newest due date.
    modGlobal::SetRemindPaymentDays(2);
    PaymentReminder::Recordset rs;
    PaymentReminder::OpenDuePayments(rs, QStringLiteral("PAY_DueDate DESC"), 0, Kind::All);
    // idsOf sorts its result and can't show the query's order, so the first row is read directly:
    // 101 is due on the 15th, ahead of 103 on the 14th.
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), 101);
}

TEST(PaymentReminderDays, DayNumbersCountFrom30December1899) {
    // The time of day counts as a fraction that is rounded, not cut off. Noon on 15 March is
    // 36965.5 and goes up to 36966, noon on the 16th is 36966.5 and goes down to the same number,
    // and 18:00 is 36966.75 and becomes 36967.
    const struct {
        QDateTime date;
        qint32 day;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2},
        {QDateTime(QDate(1899, 12, 29), QTime(0, 0)), -1},
        {QDateTime(QDate(2001, 3, 15), QTime(0, 0)), 36965},
        {QDateTime(QDate(2001, 3, 15), QTime(11, 59)), 36965},
        {QDateTime(QDate(2001, 3, 15), QTime(12, 0)), 36966}, // a half goes to the even day
        {QDateTime(QDate(2001, 3, 16), QTime(12, 0)), 36966},
        {QDateTime(QDate(2001, 3, 16), QTime(18, 0)), 36967},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(PaymentReminder::DayNumber(c.date), c.day);
    }
    EXPECT_EQ(PaymentReminder::DateOfDayNumber(36965), QDate(2001, 3, 15));
}

TEST(PaymentReminderDecision, OnlyALaterDueDateReopensAfterTheDayStored) {
    const qint32 march15 = PaymentReminder::DayNumber(QDateTime(QDate(2001, 3, 15), QTime(0, 0)));
    // The due date is compared with its time, not as a rounded day number: 8:00 on 15 March has
    // the day number 36965 like midnight, yet it is later than the stored 36965 and reminds. An
    // equal date does not.
    const struct {
        QDateTime newest;
        qint32 last;
        bool remind;
    } cases[] = {
        {QDateTime(QDate(2001, 3, 15), QTime(0, 0)), 0, true}, // nothing stored
        {QDateTime(QDate(2001, 3, 15), QTime(0, 0)), march15, false},
        {QDateTime(QDate(2001, 3, 14), QTime(0, 0)), march15, false},
        {QDateTime(QDate(2001, 3, 16), QTime(0, 0)), march15, true},
        {QDateTime(QDate(2001, 3, 15), QTime(8, 0)), march15, true}, // later than midnight
        {QDateTime(QDate(1999, 1, 1), QTime(0, 0)), -5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newest.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(PaymentReminder::ShouldRemind(c.newest, c.last), c.remind);
    }
    const QDateTime newest(QDate(2001, 3, 15), QTime(0, 0));
    // The first argument is the ShowAlways setting. Missing or non-zero stores 0, which lets
    // ShouldRemind say yes at the next start; only an explicit 0 stores the newest due day.
    EXPECT_EQ(PaymentReminder::LastDateToStore(std::nullopt, newest), 0) << "missing: always";
    EXPECT_EQ(PaymentReminder::LastDateToStore(1, newest), 0);
    EXPECT_EQ(PaymentReminder::LastDateToStore(-1, newest), 0);
    EXPECT_EQ(PaymentReminder::LastDateToStore(0, newest), march15);
}

TEST(PaymentReminderDecision, FirstTabIsTheFirstWithRows) {
    // The first argument is no tab: false gives tab 2 whatever the others say. With true, the
    // second and third tell whether tabs 0 and 1 have rows, and tab 2 is the fallback when neither
    // has.
    EXPECT_EQ(PaymentReminder::FirstTab(false, true, true), 2);
    EXPECT_EQ(PaymentReminder::FirstTab(true, true, true), 0);
    EXPECT_EQ(PaymentReminder::FirstTab(true, false, true), 1);
    EXPECT_EQ(PaymentReminder::FirstTab(true, false, false), 2);
}

TEST(PaymentReminderClock, AnEmptyClockIsTheSystemDate) {
    // The clock is shared by the whole process, so the previous one is kept and put back at the
    // end for the tests that follow.
    const PaymentReminder::Clock before = PaymentReminder::SetClock({});
    EXPECT_EQ(PaymentReminder::Today(), QDate::currentDate());
    PaymentReminder::SetClock([] { return QDate(2001, 3, 13); });
    EXPECT_EQ(PaymentReminder::Today(), QDate(2001, 3, 13));
    PaymentReminder::SetClock(before);
}

} // namespace
