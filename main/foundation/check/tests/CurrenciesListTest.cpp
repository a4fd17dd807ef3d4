/*
 * Checks a list that keeps one running total per currency code, and the single-currency total it
 * is built from. Amounts enter as decimal text, are added under a code, and are read back by
 * position or by code through Item. Item also sets LastError, so a test reads that value straight
 * after the lookup it belongs to.
 */
#include "clsCurrenciesList.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount.
Currency listMoney(const char* text) {
    return *Currency::parse(QString::fromLatin1(text));
}

// Item takes a position only as a 16-bit integer, hence the cast. The result is dereferenced
// directly, which relies on every index below Count having an entry.
QStringList codes(clsCurrenciesList& list) {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Item(Variant::integer(int16_t(i)))->CurrencyCode();
    return out;
}

} // namespace

TEST(CurrenciesList, SortedWithChfFirstAndTotalsPerCurrency) {
    clsCurrenciesList list;
    list.Add(QStringLiteral("USD"), listMoney("10"));
    list.Add(QStringLiteral("CHF"), listMoney("5"));
    list.Add(QStringLiteral("EUR"), listMoney("2"));
    list.Add(QStringLiteral("USD"), listMoney("1"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(codes(list), QStringList({"CHF", "EUR", "USD"}));
    // USD is added twice, so its total is 10 + 1 = 11 with a reference count of 2, while the list
    // still holds three entries.
    const struct {
        const char* code;
        const char* total;
        int64_t reference;
    } expected[] = {{"CHF", "5", 1}, {"EUR", "2", 1}, {"USD", "11", 2}};
    for (int i = 0; i < 3; ++i) {
        auto byPosition = list.Item(Variant::integer(int16_t(i)));
        auto byCode = list.Item(Variant(expected[i].code));
        ASSERT_TRUE(byPosition && byCode);
        // Both lookups must yield the same entry, not two entries with equal contents.
        EXPECT_EQ(byPosition, byCode);
        EXPECT_EQ(byCode->Total(), listMoney(expected[i].total));
        EXPECT_EQ(byCode->Reference(), expected[i].reference);
        EXPECT_EQ(list.LastError(), 0);
    }
}

TEST(CurrenciesList, CodeOrderIsByCharacterCodesExceptChf) {
    EXPECT_EQ(clsCurrenciesList::CompareCurrencyCodes("CHF", "CHF"), 0);
    EXPECT_EQ(clsCurrenciesList::CompareCurrencyCodes("CHF", "AUD"), -1);
    EXPECT_EQ(clsCurrenciesList::CompareCurrencyCodes("AUD", "CHF"), 1);
    EXPECT_EQ(clsCurrenciesList::CompareCurrencyCodes("EUR", "USD"), -1);
    // Only upper-case CHF is moved to the front. Lower-case "chf" sorts by character code, and 'c'
    // (99) comes after 'Z' (90).
    EXPECT_EQ(clsCurrenciesList::CompareCurrencyCodes("chf", "ZAR"), 1);

    clsCurrenciesList list;
    for (const char* code : {"chf", "ZAR", "CHF", "AUD", "eur", "CHF", "chf"})
        list.Add(QString::fromLatin1(code), listMoney("1"));
    EXPECT_EQ(codes(list), QStringList({"CHF", "AUD", "ZAR", "chf", "eur"}));
    EXPECT_EQ(list.Item(Variant("chf"))->Reference(), 2);
    EXPECT_EQ(list.Item(Variant("CHF"))->Reference(), 2);
}

TEST(CurrenciesList, GrowsWhenTheSixthCurrencyArrives) {
    clsCurrenciesList list;
    EXPECT_EQ(list.Capacity(), 5);
    const char* all[] = {"JPY", "EUR", "AUD", "USD", "GBP", "CHF", "SEK", "NOK",
                         "DKK", "CAD", "CZK", "HUF", "PLN", "ZAR", "NZD", "SGD"};
    for (int i = 0; i < 16; ++i) {
        list.Add(QString::fromLatin1(all[i]), listMoney("0.05"));
        if (i == 4) {
            EXPECT_EQ(list.Capacity(), 5) << "five currencies fit the first slots";
        }
        if (i == 5) {
            EXPECT_EQ(list.Capacity(), 15);
        }
    }
    // Capacity grows in steps of ten: the sixth currency takes it from 5 to 15, and the sixteenth
    // no longer fits in 15, giving 25.
    EXPECT_EQ(list.Capacity(), 25);
    const QStringList sorted = codes(list);
    ASSERT_EQ(sorted.size(), 16);
    EXPECT_EQ(sorted.first(), QStringLiteral("CHF"));
    // Starts at 2 because CHF at index 0 breaks plain character order: "CHF" is not less than
    // "AUD" at index 1.
    for (int i = 2; i < sorted.size(); ++i)
        EXPECT_LT(sorted[i - 1], sorted[i]);
    for (const char* code : all)
        EXPECT_EQ(list.Item(Variant(code))->Total(), listMoney("0.05")) << code;
}

TEST(CurrenciesList, ItemErrorsAndRemoveAll) {
    clsCurrenciesList list;
    EXPECT_EQ(list.Item(Variant::integer(0)), nullptr);
    EXPECT_EQ(list.LastError(), 9);
    EXPECT_EQ(list.Item(Variant("XYZ")), nullptr);
    EXPECT_EQ(list.LastError(), 9);
    list.Add(QStringLiteral("CHF"), listMoney("1"));
    EXPECT_EQ(list.Item(Variant(0)), nullptr); // a 32-bit integer is no position
    EXPECT_EQ(list.LastError(), 13);
    // The list now has an entry, so 13 comes from the argument's type, while 9 means no such
    // position or code.
    EXPECT_EQ(list.Item(Variant(1.0)), nullptr);
    EXPECT_EQ(list.LastError(), 13);
    EXPECT_EQ(list.Item(Variant::integer(-1)), nullptr);
    EXPECT_EQ(list.LastError(), 9);
    EXPECT_EQ(list.Item(Variant::integer(1)), nullptr);
    EXPECT_EQ(list.LastError(), 9);
    // A successful lookup clears the 9 left by the previous one.
    EXPECT_NE(list.Item(Variant::integer(0)), nullptr);
    EXPECT_EQ(list.LastError(), 0);

    list.Add(QStringLiteral("EUR"), listMoney("1"));
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 5);
    EXPECT_EQ(list.Item(Variant("CHF")), nullptr);
}

TEST(CurrenciesList, ExactTotalsWithoutACountLimit) {
    clsCurrenciesList list;
    // Adding 0.1 repeatedly in binary floating point would drift, so the exact 4000 needs
    // decimal-exact sums.
    for (int i = 0; i < 40000; ++i)
        list.Add(QStringLiteral("CHF"), listMoney("0.1"));
    auto chf = list.Item(Variant("CHF"));
    EXPECT_EQ(chf->Reference(), 40000); // beyond a 16-bit count
    EXPECT_EQ(chf->Total(), listMoney("4000"));
}

TEST(CurrencyTotal, SettingTheCodeStartsAgain) {
    clsCurrencyTotal total;
    EXPECT_EQ(total.CurrencyCode(), QString());
    total.SetCurrencyCode(QStringLiteral("EUR"));
    total.Add(listMoney("1.10"));
    total.Add(listMoney("2.20"));
    EXPECT_EQ(total.Total(), listMoney("3.30"));
    EXPECT_EQ(total.Reference(), 2);
    // Setting a code discards the 3.30 and the count of 2 gathered under EUR.
    total.SetCurrencyCode(QStringLiteral("USD"));
    EXPECT_EQ(total.CurrencyCode(), QStringLiteral("USD"));
    EXPECT_EQ(total.Total(), Currency());
    EXPECT_EQ(total.Reference(), 0);
}
