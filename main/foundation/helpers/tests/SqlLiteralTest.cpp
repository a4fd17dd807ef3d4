// Jet literals of dates and amounts, the same in every locale.

#include "MSQL.h"
#include "ScopedLocaleOverride.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

class SqlLiteralTest : public ::testing::Test {
protected:
    TempHome home;
};

// The list mixes decimal points with decimal commas and different date orders, so a literal that
// picked up a setting of the locale would differ in at least one pass.
const char* const Locales[] = {"de_CH", "en_US", "fr_FR", "fr_CH", "sv_SE", "C"};

TEST_F(SqlLiteralTest, SqlDateOfDateValues) {
    struct Case {
        Variant value;
        const char* literal;
    };
    // Hours run from 0 to 11 with AM or PM: 14 becomes 2 PM, midnight 0 AM and noon 0 PM, and
    // nothing is padded with zeros. Values that are not dates, even the number 5, give the zero
    // date 12/30/1899, while an invalid date value gives an empty text.
    const Case cases[] = {
        {Variant::makeDate(2004, 3, 5, 14, 7, 9), "#3/5/2004 2:7:9 PM#"},
        {Variant::makeDate(2000, 1, 1), "#1/1/2000 0:0:0 AM#"},
        {Variant::makeDate(2000, 1, 1, 12), "#1/1/2000 0:0:0 PM#"},
        {Variant::makeDate(2003, 12, 31, 23, 59, 59), "#12/31/2003 11:59:59 PM#"},
        {Variant::makeDate(2003, 12, 31, 11, 59, 59), "#12/31/2003 11:59:59 AM#"},
        {Variant::makeDate(150, 6, 7, 1, 2, 3), "#6/7/150 1:2:3 AM#"},
        {Variant(), "#12/30/1899 0:0:0 AM#"},
        {Variant::Null, "#12/30/1899 0:0:0 AM#"},
        {Variant(5), "#12/30/1899 0:0:0 AM#"},
        {Variant(Currency::fromUnits(3)), "#12/30/1899 0:0:0 AM#"},
        {Variant(QDateTime()), ""},
    };
    for (const char* name : Locales) {
        // The braces matter: with parentheses the compiler would read this line as the declaration
        // of a function, and no override would be installed.
        ScopedLocaleOverride loc{QLocale(name)};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.literal);
            EXPECT_EQ(MSQL::SqlDate(c.value), QString::fromLatin1(c.literal));
        }
    }
}

TEST_F(SqlLiteralTest, SqlDateOfTextsReadsThemInTheUsersLocale) {
    struct Case {
        const char* locale;
        const char* text;
        const char* literal;
    };
    // The same moment must give the same literal from Swiss, American and ISO notation. Impossible
    // dates are neither rolled over nor reordered: 31.4.2004 and, under en_US, 31/12/2003 give an
    // empty text.
    const Case cases[] = {
        {"de_CH", "5.3.2004 14:07:09", "#3/5/2004 2:7:9 PM#"},
        {"de_CH", "5.3.2004", "#3/5/2004 0:0:0 AM#"},
        {"de_CH", "31.12.2003 23:59:59", "#12/31/2003 11:59:59 PM#"},
        {"en_US", "3/5/2004 2:07:09 PM", "#3/5/2004 2:7:9 PM#"},
        {"en_US", "12/31/2003 11:59:59 PM", "#12/31/2003 11:59:59 PM#"},
        {"de_CH", "2004-03-05 14:07:09", "#3/5/2004 2:7:9 PM#"},
        {"de_CH", "abc", ""},
        {"de_CH", "", ""},
        {"de_CH", "31.4.2004", ""},
        {"en_US", "31/12/2003", ""},
        // Text that could change the statement never gets through.
        {"de_CH", "5.3.2004# OR 1=1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        ScopedLocaleOverride loc{QLocale(c.locale)};
        EXPECT_EQ(MSQL::SqlDate(Variant(c.text)), QString::fromLatin1(c.literal));
    }
}

TEST_F(SqlLiteralTest, SqlAmountIsIndependentOfTheLocale) {
    struct Case {
        int64_t raw;
        const char* format;
        const char* literal;
    };
    // Raw amounts count ten-thousandths, so 12345000 is 1234.5, which format "0" rounds to 1235.
    // Likewise -123455 is -12.3455 and becomes -12.346, while -1 rounds to zero and loses its
    // minus sign. Only "0", or "0." followed by zeros, is accepted as a format; others give an
    // empty text.
    const Case cases[] = {
        {12345000, "0.000", "1234.500"},
        {0, "0.000", "0.000"},
        {-123456, "0.000", "-12.346"},
        {-123455, "0.000", "-12.346"}, // halves away from zero
        {123454, "0.000", "12.345"},
        {-1, "0.000", "0.000"},
        {10000000000000, "0.000", "1000000000.000"},
        {12345000, "0", "1235"},
        {12345000, "0.0", "1234.5"},
        {12345678, "0.00", "1234.57"},
        {12345678, "0.0000", "1234.5678"},
        {12345678, "0.000000", "1234.567800"},
        {12345678, "#,##0.00", ""},
        {12345678, "", ""},
        {12345678, "0.", ""},
        {12345678, "00.000", ""},
    };
    for (const char* name : Locales) {
        ScopedLocaleOverride loc{QLocale(name)};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.format + " " + c.literal);
            EXPECT_EQ(MSQL::SqlAmount(Currency::fromRaw(c.raw), QString::fromLatin1(c.format)),
                      QString::fromLatin1(c.literal));
        }
    }
}

// The largest amount ends in .5807, which three decimals would round up to .581, more than the
// type can hold. With four decimals nothing is rounded, so the same amount is written in full.
TEST_F(SqlLiteralTest, SqlAmountAtTheEdgeOfTheRangeGivesEmptyRatherThanAWrongNumber) {
    // Rounding the largest amount up to three decimals leaves the range of the type.
    EXPECT_EQ(MSQL::SqlAmount(Currency::max(), "0.000"), QString());
    EXPECT_EQ(MSQL::SqlAmount(Currency::max(), "0.0000"), QStringLiteral("922337203685477.5807"));
}

} // namespace
