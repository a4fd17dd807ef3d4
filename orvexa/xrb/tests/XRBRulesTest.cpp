// How the XRB connector matches the bank's accounts with the client's and reads its balances.
#include "CXRB.h"
#include "Currency.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(XRBRulesTest, SpecialCharactersAreRemoved) {
    const QString removed = QString::fromUtf8(" $£¬|()=%&ç¢+¦-!§°¨[]'?*.,;:^`´{}/\\<>#@~\"");
    EXPECT_EQ(
        CXRB::RemoveSpecialCharsFromString(QStringLiteral("A") + removed + QStringLiteral("bÇé9")),
        QStringLiteral("AbÇé9")); // case-sensitive: a capital C cedilla stays
}

TEST(XRBRulesTest, AccountsMatch) {
    const struct {
        const char* bank;
        const char* prefix;
        const char* own;
        bool same;
    } cases[] = {
        {"12-345678-9", "", "12-345678-9", true},
        {"12 345.678-9", "", "12-345678-9", true},
        {"ch93 0076", "", "CH93-0076", true},
        {"LUKB 12-345678-9", "LUKB", "12-345678-9", true},
        {"LUKB 12-345678-9", "", "12-345678-9", false},
        {"12-345678-8", "", "12-345678-9", false},
        {"X12-345678-9", "XX", "12-345678-9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CXRB::IsSameAccount(QString::fromLatin1(c.bank), QString::fromLatin1(c.prefix),
                                      QString::fromLatin1(c.own)),
                  c.same)
            << c.bank << " / " << c.prefix;
}

TEST(XRBRulesTest, BalancesAndDates) {
    const struct {
        const char* text;
        const char16_t* amount; // nullptr: not a balance
    } balances[] = {{"1'234.56-", u"-1234.56"},
                    {"-1'234.56", u"-1234.56"},
                    {"500", u"500"},
                    {"CHF 12.50", u"12.5"},
                    {"", nullptr},
                    {"abc", nullptr}};
    for (const auto& b : balances) {
        Currency amount;
        ASSERT_EQ(CXRB::BalanceFromText(QString::fromLatin1(b.text), amount), b.amount != nullptr)
            << b.text;
        if (b.amount)
            EXPECT_EQ(amount, *Currency::parse(b.amount)) << b.text;
    }
    // Monday gives the Thursday before, Tuesday the Friday before, Wednesday the Monday before,
    // a Sunday or Saturday two days back is a weekday.
    EXPECT_EQ(CXRB::BalanceDate(QDate(2024, 3, 4)), QDate(2024, 2, 29));
    EXPECT_EQ(CXRB::BalanceDate(QDate(2024, 3, 5)), QDate(2024, 3, 1));
    EXPECT_EQ(CXRB::BalanceDate(QDate(2024, 3, 6)), QDate(2024, 3, 4));
    EXPECT_EQ(CXRB::BalanceDate(QDate(2024, 3, 3)), QDate(2024, 3, 1)); // Sunday
    EXPECT_EQ(CXRB::BalanceDate(QDate(2024, 3, 9)), QDate(2024, 3, 7)); // Saturday
}
