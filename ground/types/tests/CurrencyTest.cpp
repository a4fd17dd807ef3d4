/*
 * Checks a money type that holds its amount as an int64 count of ten-thousandths. The helper c()
 * turns text into an amount, whose raw count, text form or arithmetic is then compared with the
 * expected result. Two rounding rules are pinned down: parsing and rounded() move halves away from
 * zero, while roundedToStep() moves them toward plus infinity.
 */
#include "Currency.h"
#include "AppError.h"

#include <gtest/gtest.h>

namespace {

// A text that does not parse is reported as a failure, but the test goes on with zero in its
// place.
Currency c(const char* text) {
    auto v = Currency::parse(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Currency());
}

TEST(Currency, ParsesExactlyAndRejectsGarbage) {
    struct Case {
        const char* text;
        int64_t raw;
    } cases[] = {
        {"0.0001", 1},
        {"999999999.9999", 9999999999999},
        {"-12.3456", -123456},
        {" 1234.5 ", 12345000},
        {"+7", 70000},
        {"0.00005", 1}, // fifth decimal rounds away from zero
        {"-0.00005", -1},
        {"0.00004999", 0},
        {"922337203685477.5807", INT64_MAX},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c(k.text).raw(), k.raw) << k.text;

    // The amount 922337203685477.5808 is one ten-thousandth above the largest, whose raw count is
    // INT64_MAX.
    for (const char* bad : {"", "-", "abc", "1.2.3", "1,5", "922337203685477.5808", "12e3"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad)).has_value()) << bad;

    auto grouped = Currency::parse(u"1'234'567.50", u'.', u'\'');
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->raw(), 12345675000);
    auto comma = Currency::parse(u"1.234,5", u',', u'.');
    ASSERT_TRUE(comma);
    EXPECT_EQ(comma->raw(), 12345000);
}

TEST(Currency, FormatsFixedAndGrouped) {
    EXPECT_EQ(c("1234.5").toFixed(3), "1234.500");
    EXPECT_EQ(c("0").toFixed(3), "0.000");
    EXPECT_EQ(c("-12.3456").toFixed(3), "-12.346");
    EXPECT_EQ(c("-0.001").toFixed(2), "0.00"); // no negative zero
    EXPECT_EQ(c("1234567.5").format(2, u'.', u'\''), "1'234'567.50");
    EXPECT_EQ(c("-1234567.5").format(2, u',', u'.'), "-1.234.567,50");
    EXPECT_EQ(c("999.994").format(2, u'.', u'\''), "999.99");
    EXPECT_EQ(c("999.995").format(2, u'.', u'\''), "1'000.00");
    // The smallest amount has no positive counterpart in int64, so formatting cannot simply negate
    // it first. The null QChar asks for no grouping.
    EXPECT_EQ(Currency::min().format(4, u'.', QChar()), "-922337203685477.5808");
    EXPECT_EQ(c("12.50").toString(), "12.5");
    EXPECT_EQ(c("-3").toString(), "-3");
    EXPECT_EQ(c("0.0001").toString(), "0.0001");
}

// 12.345 is 246.9 steps of 0.05 and goes to 247 steps, 12.35. -12.325 is -246.5 steps and goes up
// to -246 steps, -12.3.
TEST(Currency, RoundsToStepHalvesTowardPlusInfinity) {
    struct Case {
        const char* value;
        const char* step;
        const char* expected;
    } cases[] = {
        {"12.345", "0.05", "12.35"}, {"1.025", "0.05", "1.05"},    {"-1.025", "0.01", "-1.02"},
        {"0.125", "0.01", "0.13"},   {"-0.125", "0.01", "-0.12"},  {"12.324", "0.05", "12.3"},
        {"12.325", "0.05", "12.35"}, {"-12.325", "0.05", "-12.3"}, {"7", "0.05", "7"},
        {"1.5", "1", "2"},           {"-1.5", "1", "-1"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c(k.value).roundedToStep(c(k.step)), c(k.expected))
            << k.value << " step " << k.step;
    // a step of zero leaves the amount alone
    EXPECT_EQ(c("1.2345").roundedToStep(Currency()), c("1.2345"));
}

TEST(Currency, RoundsDecimalsHalvesAwayFromZero) {
    EXPECT_EQ(c("2.345").rounded(2), c("2.35"));
    EXPECT_EQ(c("-2.345").rounded(2), c("-2.35"));
    EXPECT_EQ(c("2.3449").rounded(2), c("2.34"));
    EXPECT_EQ(c("2.5").rounded(0), c("3"));
}

TEST(Currency, DoublesAreRoundedToTenThousandths) {
    // In binary the sum lies slightly above 0.3, and the rounding removes that excess.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Currency::fromDouble(999999999.9999).raw(), 9999999999999);
    EXPECT_EQ(Currency::fromDouble(-0.00005).raw(), -1);
    EXPECT_THROW(Currency::fromDouble(1e20), AppError);
}

TEST(Currency, ArithmeticOverflowRaisesError6) {
    try {
        (void)(Currency::max() + Currency::fromRaw(1));
        FAIL() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 6);
    }
    // The result would need a raw count of 2^63, one more than int64 can hold.
    EXPECT_THROW((void)(-Currency::min()), AppError);
    EXPECT_THROW((void)(Currency::max() * 2), AppError);
    EXPECT_EQ(c("100") + c("50") - c("25.5"), c("124.5"));
}

} // namespace
