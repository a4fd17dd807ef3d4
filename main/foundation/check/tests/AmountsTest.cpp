/*
 * Exercises how amounts are read, rounded to a step and shown as text, mostly as tables of cases
 * walked by a loop. The symbols for grouping and decimals come from the process-wide locale
 * settings, so the tests that depend on them install an override before the first call. The tables
 * pin two different treatments of a negative half: rounding to a step goes toward plus infinity,
 * while formatting to two decimals goes away from zero. The fixture adds an open database with its
 * own currency rows and registers it in modGlobal, because RoundToCurrency without a database
 * argument looks for it there.
 */
#include "modCheck.h"

#include "ScopedLocaleOverride.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace modCheck;

namespace {

// The text must be a number Currency::parse accepts with its default symbols, since the optional
// is dereferenced without a check.
Currency money(const char* text) {
    return *Currency::parse(QString::fromLatin1(text));
}

// Swiss-style symbols: apostrophe grouping, point decimal.
struct SwissSymbols {
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    // Both symbols are set by hand so that the expected texts don't hang on which apostrophe the
    // Swiss locale data supplies.
    SwissSymbols() {
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    }
};

} // namespace

// Empty counts as zero and gives "0.00", but Null gives the empty text. Halves go away from zero,
// so -0.125 becomes -0.13, and -0.004 loses its sign along with its value. Text that can't be read
// as an amount comes back unchanged.
TEST(FormatAmount, UsesTheLocaleSymbols) {
    struct Case {
        const char* group;
        const char* decimal;
        Variant amount;
        const char* shown;
    } cases[] = {
        {"'", ".", Variant(money("1234567.5")), "1'234'567.50"},
        {".", ",", Variant(money("1234567.5")), "1.234.567,50"},
        {" ", ",", Variant(1234567.5), "1 234 567,50"},
        {"'", ".", Variant(money("0.125")), "0.13"},
        {"'", ".", Variant(money("-0.125")), "-0.13"},
        {"'", ".", Variant(money("-0.004")), "0.00"},
        {"'", ".", Variant(money("999.995")), "1'000.00"},
        {"'", ".", Variant(0), "0.00"},
        {"'", ".", Variant(int64_t(1000000000)), "1'000'000'000.00"},
        {"'", ".", Variant(), "0.00"},
        {"'", ".", Variant(Variant::Null), ""},
        {"'", ".", Variant("12.3"), "12.30"},
        {"'", ".", Variant("1'234.5"), "1'234.50"},
        {".", ",", Variant("1.234,5"), "1.234,50"},
        {"'", ".", Variant("abc"), "abc"},
        {"", ".", Variant(money("1234567.5")), "1234567.50"},
    };
    for (const auto& c : cases) {
        // A new override for each case keeps one row's symbols from reaching the next. An empty
        // grouping text makes groupingChar return a null QChar, and the digits then stand
        // ungrouped.
        ScopedLocaleOverride locale(QLocale(QLocale::English, QLocale::UnitedStates));
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QString::fromUtf8(c.group));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QString::fromUtf8(c.decimal));
        EXPECT_EQ(FormatAmount(c.amount), QString::fromUtf8(c.shown))
            << c.amount.toString().toStdString() << " with " << c.group << c.decimal;
    }
}

// -12.375 at step 0.05 is -247.5 steps; the half goes up to -247, which gives -12.35. Texts above
// 922337203685477 are refused by ReadAmountText and again by leadingNumber, so they end as 0,
// whereas a stored Currency beyond that limit is returned unrounded.
TEST(RoundToStep, HalvesTowardPlusInfinityInExactArithmetic) {
    SwissSymbols symbols;
    struct Case {
        Variant amount;
        const char* step;
        const char* result;
    } cases[] = {
        {Variant(money("12.345")), "0.05", "12.35"},
        {Variant(money("1.025")), "0.05", "1.05"},
        {Variant(money("-1.025")), "0.01", "-1.02"},
        {Variant(1.025), "0.05", "1.05"}, // the double's decimal form, not 1.02499...
        {Variant(-1.025), "0.01", "-1.02"},
        {Variant(money("1.024")), "0.05", "1.00"},
        {Variant(money("-12.375")), "0.05", "-12.35"},
        {Variant(money("7.5")), "0", "7.5"}, // no step: the amount itself
        {Variant(money("7.5")), "-1", "7.5"},
        {Variant(money("0")), "0.05", "0"},
        {Variant(Variant::Null), "0.05", "0"},
        {Variant(), "0.05", "0"},
        {Variant("12.345"), "0.05", "12.35"},
        {Variant("12.345 CHF"), "0.05", "12.35"}, // the leading number of a text
        {Variant("1'234.56"), "0.05", "1234.55"}, // a formatted amount read whole
        {Variant("CHF 12"), "0.05", "0"},
        {Variant(int64_t(3)), "0.25", "3"},
        // At the top of the range: a text with no room left to round is no amount.
        {Variant("922337203685477"), "0.05", "922337203685477"},
        {Variant("-922'337'203'685'477"), "0.05", "-922337203685477"},
        {Variant("922337203685477.01"), "0.05", "0"},
        {Variant("922337203685477.5807"), "0.05", "0"},
        {Variant("-922337203685477.58"), "0.05", "0"},
        {Variant("99999999999999999999"), "0.05", "0"},
        {Variant(Currency::max()), "0.05", "922337203685477.5807"}, // stored: as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToStep(c.amount, money(c.step)), money(c.result))
            << c.amount.toString().toStdString() << " step " << c.step;
    }
}

// The limit is the whole part of the largest Currency, 922337203685477, and is itself accepted on
// both sides of zero; one ten-thousandth more is already refused.
TEST(ReadAmountText, RefusesAmountsWithNoRoomLeftToRound) {
    SwissSymbols symbols;
    struct Case {
        const char* text;
        const char* value; // nullptr: no amount
    } cases[] = {
        {"922'337'203'685'477.00", "922337203685477"},
        {"-922337203685477", "-922337203685477"},
        {"922337203685477.0001", nullptr},
        {"922337203685477.58", nullptr},
        {"922'337'203'685'477.5807", nullptr},
        {"-922337203685477.5808", nullptr},
        {"99999999999999999999", nullptr},
    };
    for (const auto& c : cases) {
        // The optional type is spelled out because a Currency and nullopt have no common type for
        // the conditional operator.
        const std::optional<Currency> expected =
            c.value ? std::optional<Currency>(money(c.value)) : std::nullopt;
        EXPECT_EQ(ReadAmountText(QString::fromUtf8(c.text)), expected) << c.text;
        // Rounding a refused text stays in the range too (it reads its leading number).
        EXPECT_NO_THROW(RoundToStep(Variant(QString::fromUtf8(c.text)), money("0.05"))) << c.text;
        // With no currency code the step is zero, so RoundToStep hands the amount back and only
        // FormatAmount shapes the text.
        if (c.value) {
            EXPECT_EQ(RoundToCurrency(Variant(QString::fromUtf8(c.text))),
                      FormatAmount(Variant(money(c.value))))
                << c.text;
        }
    }
}

class RoundToCurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        // Registered only once the database is open: a failed assertion above leaves SetUp early
        // and the test body is not run.
        modGlobal::SetDatabase(&db);
    }
    // The registered pointer refers to a member of the fixture, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { modGlobal::SetDatabase(nullptr); }

    SwissSymbols symbols;
    // Declared before db, so it is destroyed after the connection that uses its path. The doubled
    // quote in the last row stores the code Z'Q, which a query finds only if QuoteSql doubles the
    // quote as well.
    TestDatabase testDb{QStringLiteral(
        "INSERT INTO Currencies (CRY_Code, CRY_GiroRoundCode) VALUES ('ZZA', 0.05);\n"
        "INSERT INTO Currencies (CRY_Code, CRY_GiroRoundCode) VALUES ('ZZB', NULL);\n"
        "INSERT INTO Currencies (CRY_Code, CRY_GiroRoundCode) VALUES ('ZZC', 0);\n"
        "INSERT INTO Currencies (CRY_Code, CRY_GiroRoundCode) VALUES ('ZZD', 1);\n"
        "INSERT INTO Currencies (CRY_Code, CRY_GiroRoundCode) VALUES ('Z''Q', 0.5);\n")};
    clsDatabase db;
};

// -0.125 with an unknown code is first rounded to the 0.01 step, -12.5 to -12 steps, and shows
// -0.12, where FormatAmount alone would show -0.13. A Null amount shows "0.00" here, because
// RoundToStep turns it into a zero Currency before it is formatted.
TEST_F(RoundToCurrencyTest, StepFromTheCurrencyRow) {
    struct Case {
        Variant amount;
        Variant code;
        const char* shown;
    } cases[] = {
        {Variant(Variant::Null), Variant(), "0.00"},
        {Variant(money("0.125")), Variant(), "0.13"},
        {Variant(money("1234567.5")), Variant(), "1'234'567.50"},
        {Variant(money("12.345")), Variant("ZZA"), "12.35"},
        {Variant(money("12.32")), Variant("ZZA"), "12.30"},
        {Variant(money("1.025")), Variant("ZZA"), "1.05"},
        {Variant(money("0.125")), Variant("ZZB"), "0.13"}, // Null step: 0.01
        {Variant(money("0.125")), Variant("ZZC"), "0.13"}, // 0 step: 0.01
        {Variant(money("0.125")), Variant("NOP"), "0.13"}, // no row: 0.01
        {Variant(money("-0.125")), Variant("NOP"), "-0.12"},
        {Variant(money("2.5")), Variant("ZZD"), "3.00"},
        {Variant(money("0.74")), Variant("Z'Q"), "0.50"}, // quoted into the statement
        {Variant(money("0.75")), Variant("Z'Q"), "1.00"},
        {Variant(money("1.02")), Variant("CHF"), "1.00"}, // reference data: five centimes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToCurrency(c.amount, c.code), QString::fromUtf8(c.shown))
            << c.amount.toString().toStdString() << " " << c.code.toString().toStdString();
        // The overload taking the database must agree with the one that finds it through
        // modGlobal.
        EXPECT_EQ(RoundToCurrency(db, c.amount, c.code), QString::fromUtf8(c.shown));
    }
}

TEST_F(RoundToCurrencyTest, QueryThatCannotBeOpenedGivesTheEmptyText) {
    // The closed database stays registered, so the empty text below comes from the failing query
    // and not from a null pointer.
    ASSERT_TRUE(db.CloseDataBase());
    EXPECT_EQ(RoundToCurrency(Variant(money("1.5")), Variant("CHF")), QString());
    // Without a code the database is not asked.
    EXPECT_EQ(RoundToCurrency(Variant(money("1.5"))), QStringLiteral("1.50"));
    Currency step;
    EXPECT_FALSE(GiroRoundStep(db, QStringLiteral("CHF"), step));
}

TEST(RoundToCurrencyWithoutDatabase, GivesTheEmptyTextOnlyWhenACodeIsGiven) {
    SwissSymbols symbols;
    // Cleared explicitly so the result doesn't depend on which tests ran earlier in the process.
    modGlobal::SetDatabase(nullptr);
    EXPECT_EQ(RoundToCurrency(Variant(money("0.125")), Variant("CHF")), QString());
    EXPECT_EQ(RoundToCurrency(Variant(money("0.125"))), QStringLiteral("0.13"));
}
