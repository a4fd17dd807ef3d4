// The sums below the credits list straight from the database: per account and client, over
// every file date or one, the "AC" fee rows apart, and kept only while nothing changed.

#include "ESRCreditSums.h"
#include "ESRCreditColumns.h"
#include "MLocale.h"
#include "ScopedLocaleOverride.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "modResourceString.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

class ESRCreditSumsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = testDb.openConnection();
        ASSERT_TRUE(db);
        // Account 1 of client 1: two files; account 2 of client 1: one file and a fee row of
        // a date without credits.
        for (const char* sql :
             {"INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, "
              "USD_BankId, USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, "
              "DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, 3 "
              "FROM Debitors WHERE DEB_Id IN (1, 2);",
              "INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, "
              "ESR_TransactionType, ESR_Amount, ESR_CostAmount) VALUES "
              "(1, 1, '2024-03-04 00:00:00', '002', 123.45, 0),"
              "(2, 1, '2024-03-04 00:00:00', '005', -10, -1.2),"
              "(3, 1, '2024-03-04 00:00:00', 'AC', NULL, 2.5),"
              "(4, 1, '2024-02-01 00:00:00', '102', 0.1, 0.9),"
              "(5, 1, '2024-02-01 00:00:00', '102', 0.2, 0.9),"
              "(6, 1, '2024-02-01 00:00:00', 'AC', NULL, 0.35),"
              "(7, 2, '2024-03-04 00:00:00', '002', 999, 0),"
              "(8, 2, '2024-03-04 00:00:00', 'AC', NULL, 7),"
              "(9, 2, '2023-12-31 00:00:00', 'AC', NULL, 1);"})
            execSql(db, QString::fromLatin1(sql));
    }
    void TearDown() override { sqlite3_close(db); }

    TestDatabase testDb{TestDatabase::basicFixture()};
    sqlite3* db = nullptr;
    ESRCreditSums sums;
};

TEST_F(ESRCreditSumsTest, SumsPerAccountAndFileDate) {
    using Sums = ESRCreditSums::Sums;
    struct Case {
        long client;
        long debitor;
        QDate date;
        Sums expected; // ten-thousandths: amount, costs, credits with costs, "AC" costs
    };
    const QList<Case> cases = {
        {1, 1, QDate(), {1137500, 6000, 2, 28500}},
        {1, 1, QDate(2024, 3, 4), {1134500, -12000, 0, 25000}},
        {1, 1, QDate(2024, 2, 1), {3000, 18000, 2, 3500}},
        {1, 1, QDate(2024, 1, 1), {0, 0, 0, 0}},
        {1, 2, QDate(), {9990000, 0, 0, 80000}},
        // The account of another client's user entry shows nothing.
        {2, 1, QDate(), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("client %1 account %2 %3")
                         .arg(c.client)
                         .arg(c.debitor)
                         .arg(c.date.toString(Qt::ISODate))
                         .toStdString());
        const Sums s = sums.Of(db, c.client, c.debitor, c.date);
        EXPECT_EQ(s.amount, c.expected.amount);
        EXPECT_EQ(s.costs, c.expected.costs);
        EXPECT_EQ(s.withCosts, c.expected.withCosts);
        EXPECT_EQ(s.esrPlus, c.expected.esrPlus);
    }
    // The dates holding credits, newest first; a date with fee rows alone is none.
    EXPECT_EQ(sums.FileDates(db, 1, 1),
              QStringList({"2024-03-04 00:00:00", "2024-02-01 00:00:00"}));
    EXPECT_EQ(sums.FileDates(db, 1, 2), QStringList({"2024-03-04 00:00:00"}));
}

TEST_F(ESRCreditSumsTest, KeptUntilTheDatabaseChangesThroughEitherConnection) {
    EXPECT_EQ(sums.Of(db, 1, 1, QDate()).amount, 1137500);
    execSql(db, QStringLiteral("INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, "
                               "ESR_TransactionType, ESR_Amount, ESR_CostAmount) VALUES "
                               "(20, 1, '2024-04-01 00:00:00', '002', 50, 0);"));
    EXPECT_EQ(sums.Of(db, 1, 1, QDate()).amount, 1637500);
    EXPECT_EQ(sums.FileDates(db, 1, 1).first(), QStringLiteral("2024-04-01 00:00:00"));

    // A change written by another connection is seen too.
    sqlite3* other = testDb.openConnection();
    ASSERT_TRUE(other);
    execSql(other, QStringLiteral("DELETE FROM ESRPayments WHERE ESR_Id = 20;"));
    sqlite3_close(other);
    EXPECT_EQ(sums.Of(db, 1, 1, QDate()).amount, 1137500);
    EXPECT_EQ(sums.FileDates(db, 1, 1).first(), QStringLiteral("2024-03-04 00:00:00"));
}

// The lines below the list, from the sums of one of the cases above, in French with Swiss
// figures: exact amounts, counts with the leading blank they always had.
TEST(ESRCreditSumsLines, CountsTextsAndExactAmounts) {
    ScopedLocaleOverride locale{QLocale(QLocale::French, QLocale::Switzerland)};
    locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
    locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    const QList<QStringList> lines =
        ESRCreditSums::Lines(3, ESRCreditSums::Sums{11375000005, -12000, 2, 28500});
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
              QStringList({" 3", QStringLiteral("Paiements reçus"), "Total CHF", "1'137'500.00"}));
    EXPECT_EQ(lines[1], QStringList({" 2", "Avec taxes", "Total taxes CHF", "-1.20"}));
    EXPECT_EQ(lines[2],
              QStringList({"", QStringLiteral("Traitement ultérieur BVR+"), "Total CHF", "2.85"}));
}

// Where a sub-field column comes back when its field is defined again, from the display
// positions of the first two sub-field columns (-1: hidden).
TEST(ESRCreditColumns, SubFieldColumnsComeBackAfterTheLeadingOnes) {
    struct Case {
        int n, pos1, pos2, expected;
    };
    const Case cases[] = {{0, 3, 4, 0}, {1, -1, -1, 0}, {1, 0, -1, 1},  {1, 2, -1, 0}, {2, 0, 1, 2},
                          {2, 0, 3, 1}, {2, 1, 0, 1},   {2, -1, -1, 0}, {2, 2, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ESRCreditColumns::SubFieldPosition(c.n, c.pos1, c.pos2), c.expected)
            << c.n << " " << c.pos1 << " " << c.pos2;
}
