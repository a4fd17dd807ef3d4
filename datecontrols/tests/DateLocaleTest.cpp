/*
 * Pins down how dates and times turn into text and back under the default QLocale. Parsing runs
 * through tables of inputs, where a row whose expected QDate or QTime is invalid means that the
 * parser must return an empty optional, so one loop checks both outcomes. The Swiss cases rely on
 * day-first order and dots without setting a locale in their bodies, while one case switches the
 * default to US English to turn the order round.
 */
#include "DateLocale.h"
#include "DateControlsTestSupport.h"

namespace {

using DateLocaleTest = ControlTest;

TEST_F(DateLocaleTest, SwissFormatsHaveFourDigitYearsAndNoZone) {
    EXPECT_EQ(DateLocale::shortDatePattern(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(DateLocale::dateSeparator(), QStringLiteral("."));
    EXPECT_EQ(DateLocale::timeSeparator(), QStringLiteral(":"));
    EXPECT_EQ(DateLocale::formatLongTime(QTime(7, 5)), QStringLiteral("07:05:00"));
    EXPECT_EQ(DateLocale::formatShortTime(QTime(7, 5)), QStringLiteral("07:05"));
    // A time of midnight is left out of the default text, so this QDateTime gives the date alone.
    EXPECT_EQ(DateLocale::defaultText(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)),
              QStringLiteral("01.01.2000"));
}

TEST_F(DateLocaleTest, TextToDateRules) {
    // A fixed reference day keeps the row without a year stable: "3/4" takes 2009 from here and
    // not from the clock.
    const QDate today(2009, 6, 15);
    const struct {
        const char* text;
        QDate expected; // invalid: no date
    } cases[] = {
        {"25/12/2000", QDate(2000, 12, 25)},
        {"25.12.2000", QDate(2000, 12, 25)},
        {"1/2/03", QDate(2003, 2, 1)}, // two-digit year in the window
        {"1/2/29", QDate(2029, 2, 1)},
        {"1/2/30", QDate(1930, 2, 1)},
        {"1/2/99", QDate(1999, 2, 1)},
        {"3/4", QDate(2009, 4, 3)},          // missing year: the current one
        {"2000/12/25", QDate(2000, 12, 25)}, // year first when it has four digits
        {"29/2/2001", QDate()},              // no roll-over into March
        {"32/1/2000", QDate()},
        {"1/13/2000", QDate()},
        {"15", QDate()},
        {"1/2/3/4", QDate()},
        {"1/Jan/2000", QDate()},
        {"", QDate()},
        {"12345/1/2000", QDate()},
    };
    for (const auto& c : cases) {
        const auto result = DateLocale::textToDate(QString::fromLatin1(c.text), today);
        if (c.expected.isValid()) {
            // ASSERT ends the test here because the next line dereferences the optional; the
            // streamed text names the failing row.
            ASSERT_TRUE(result.has_value()) << c.text;
            EXPECT_EQ(result->date(), c.expected) << c.text;
        } else {
            EXPECT_FALSE(result.has_value()) << c.text;
        }
    }
    const auto withTime = DateLocale::textToDate(QStringLiteral("25.12.2000 10:30:15"), today);
    ASSERT_TRUE(withTime.has_value());
    EXPECT_EQ(withTime->time(), QTime(10, 30, 15));
}

TEST_F(DateLocaleTest, MonthDayOrderFollowsTheLocale) {
    // Read day first, this text would have month 25 and be refused like "1/13/2000" above, so a
    // result shows that the order comes from the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto date = DateLocale::textToDate(QStringLiteral("12/25/2000"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->date(), QDate(2000, 12, 25));
    EXPECT_EQ(DateLocale::formatShortDate(QDate(2000, 12, 25)), QStringLiteral("12/25/2000"));
}

// An hour alone needs an AM/PM marker: "7" is refused, while "7 PM" gives 19:00. With a marker the
// hour 12 counts as zero before noon, so "12:30 am" is 00:30, and 13 is out of range.
TEST_F(DateLocaleTest, TextToTimeRules) {
    const struct {
        const char* text;
        QTime expected;
    } cases[] = {
        {"7:5", QTime(7, 5)},
        {"07:05:09", QTime(7, 5, 9)},
        {"23:59", QTime(23, 59)},
        {"7 PM", QTime(19, 0)},
        {"12:30 am", QTime(0, 30)},
        {"12:30 P", QTime(12, 30)},
        {"24:00", QTime()},
        {"10:60", QTime()},
        {"13 PM", QTime()},
        {"7", QTime()},
        {"25:12:2000 10:00", QTime()},
        {"x:10", QTime()},
    };
    for (const auto& c : cases) {
        const auto result = DateLocale::textToTime(QString::fromLatin1(c.text));
        if (c.expected.isValid()) {
            ASSERT_TRUE(result.has_value()) << c.text;
            EXPECT_EQ(*result, c.expected) << c.text;
        } else {
            EXPECT_FALSE(result.has_value()) << c.text;
        }
    }
}

} // namespace
