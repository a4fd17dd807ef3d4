#include "TestDatabase.h"

#include "DbResources.h"

#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

// Readable failure messages for texts.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Connection open(const TestDatabase& database) {
    return Connection(database.openConnection(), &sqlite3_close);
}

QStringList column(sqlite3* db, const char* sql) {
    QStringList values;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return values;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        values << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text))
                        : QStringLiteral("<null>"));
    }
    sqlite3_finalize(stmt);
    return values;
}

QString value(sqlite3* db, const char* sql) {
    const QStringList values = column(db, sql);
    return values.isEmpty() ? QStringLiteral("<none>") : values.first();
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

TEST(TestDatabaseTest, FreshDatabaseInItsOwnHome) {
    TestDatabase first;
    TestDatabase second;
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(first.path().startsWith(first.home().path()));
    EXPECT_EQ(qEnvironmentVariable("QUILLORA_HOME"), second.home().path());
    EXPECT_TRUE(QFileInfo::exists(first.path()));
    auto db = open(first);
    EXPECT_EQ(value(db.get(), "SELECT count(*) FROM Clients"), "0");
    EXPECT_EQ(value(db.get(), "SELECT CRY_GiroRoundCode FROM Currencies WHERE CRY_Code = 'CHF'"),
              "0.05");
}

TEST(TestDatabaseTest, BadFixtureIsReportedNotHalfApplied) {
    EXPECT_THROW(TestDatabase("INSERT INTO ZIP (ZIP_ZIP) VALUES ('1000'); INSERT INTO Nowhere "
                              "VALUES (1);"),
                 std::runtime_error);
    // A fixture that runs is applied as a whole.
    TestDatabase database("INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES ('1000', 'Lausanne');");
    auto db = open(database);
    EXPECT_EQ(value(db.get(), "SELECT ZIP_City FROM ZIP"), "Lausanne");
}

class BasicFixtureTest : public ::testing::Test {
protected:
    BasicFixtureTest() : database(TestDatabase::basicFixture()), db(open(database)) {}
    TestDatabase database;
    Connection db;
};

TEST_F(BasicFixtureTest, HoldsTheCasesLaterTestsNeed) {
    sqlite3* c = db.get();
    struct Case {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        // Only one client belongs to the installed Quillora bookkeeping.
        {"SELECT group_concat(CLI_Id) FROM Clients INNER JOIN Bookkeepings ON "
         "CLI_BookkeepingId = BKP_Id WHERE BKP_Name = 'Quillora' AND BKP_Installed <> 0",
         "1"},
        {"SELECT count(*) FROM Users WHERE USR_Password = ''", "2"},
        {"SELECT count(*) FROM Users WHERE USR_Password <> ''", "1"},
        {"SELECT group_concat(DISTINCT AUT_Right) FROM (SELECT AUT_Right FROM Authorisations "
         "ORDER BY AUT_Right)",
         "1,2,3"},
        {"SELECT count(*) FROM Debitors WHERE DEB_BankId IS NULL AND DEB_ClientId = 1", "1"},
        {"SELECT count(*) FROM Debitors WHERE DEB_BankId IS NOT NULL", "2"},
        {"SELECT count(*) FROM Creditors WHERE CRE_BankId IS NULL", "3"},
        // Payments whose booking text, sort criterion or country is missing are still listed
        // through outer joins, with empty texts.
        {"SELECT count(*) FROM Payments LEFT JOIN BookingTexts ON BOK_Id = PAY_BookingTextId "
         "LEFT JOIN SortCriterias ON SCT_Id = PAY_SortCriteriaId LEFT JOIN Countries ON "
         "CTY_Code = PAY_CountryCode WHERE BOK_Text IS NULL AND SCT_Text IS NULL AND "
         "CTY_Name_D IS NULL",
         "2"},
        {"SELECT count(*) FROM SubOrders WHERE SOD_OrderId = 1", "2"},
        {"SELECT count(*) FROM Payments INNER JOIN SubOrders ON SOD_Id = PAY_SubOrderId", "2"},
        {"SELECT count(*) FROM ZIP WHERE ZIP_ZIP = '8143'", "2"},
        {"SELECT count(DISTINCT ZIP_ZIP) FROM ZIP WHERE ZIP_City LIKE 'zür*'", "3"},
        {"SELECT count(*) FROM ZIP WHERE ZIP_City = 'ZÜRICH'", "3"},
        {"SELECT quote(CRY_GiroRoundCode) FROM Currencies WHERE CRY_Code = 'JPY'", "NULL"},
        {"SELECT CRY_GiroRoundCode FROM Currencies WHERE CRY_Code = 'GBP'", "0"},
        {"SELECT CRY_GiroRoundCode FROM Currencies WHERE CRY_Code = 'SEK'", "0.05"},
        {"SELECT count(*) FROM SADArchive", "3"},
        {"PRAGMA foreign_key_check", "<none>"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(value(c, k.sql), QString(k.expected)) << k.sql;
}

TEST_F(BasicFixtureTest, ReferencedBanksAndCreditorsCannotBeDeleted) {
    sqlite3* c = db.get();
    // Referenced by a debit account, by a creditor, by nobody.
    EXPECT_EQ(exec(c, "DELETE FROM Banks WHERE BNK_Id = 1"), SQLITE_CONSTRAINT);
    EXPECT_EQ(sqlite3_extended_errcode(c), SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(exec(c, "DELETE FROM Banks WHERE BNK_Id = 3"), SQLITE_CONSTRAINT);
    EXPECT_EQ(exec(c, "DELETE FROM Banks WHERE BNK_Id = 4"), SQLITE_OK);
    // Creditor 1 has payments and beneficiary lines; after both go it can be deleted.
    EXPECT_EQ(exec(c, "DELETE FROM Creditors WHERE CRE_Id = 1"), SQLITE_CONSTRAINT);
    ASSERT_EQ(exec(c, "DELETE FROM Payments WHERE PAY_CreditorId = 1"), SQLITE_OK);
    EXPECT_EQ(exec(c, "DELETE FROM Creditors WHERE CRE_Id = 1"), SQLITE_CONSTRAINT);
    ASSERT_EQ(exec(c, "DELETE FROM Beneficiaries WHERE BEN_CreditorId = 1"), SQLITE_OK);
    EXPECT_EQ(exec(c, "DELETE FROM Creditors WHERE CRE_Id = 1"), SQLITE_OK);
    // A template's creditor too.
    ASSERT_EQ(exec(c, "INSERT INTO PmntTemplates (PTM_ClientId, PTM_CreditorId) VALUES (1, 3)"),
              SQLITE_OK);
    ASSERT_EQ(exec(c, "DELETE FROM Payments WHERE PAY_CreditorId = 3"), SQLITE_OK);
    EXPECT_EQ(exec(c, "DELETE FROM Creditors WHERE CRE_Id = 3"), SQLITE_CONSTRAINT);
    // A payment for a creditor that does not exist is refused.
    EXPECT_EQ(exec(c, "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId) VALUES (1, 999)"),
              SQLITE_CONSTRAINT);
}

TEST_F(BasicFixtureTest, DeletingAnOrderTakesItsSubOrdersAndTheirPayments) {
    sqlite3* c = db.get();
    // A payment taken out of the order first (sub-order Null) stays.
    ASSERT_EQ(exec(c, "UPDATE Payments SET PAY_SubOrderId = NULL, PAY_State = 5 WHERE PAY_Id = 2"),
              SQLITE_OK);
    ASSERT_EQ(exec(c, "DELETE FROM Orders WHERE ORD_Id = 1"), SQLITE_OK);
    EXPECT_EQ(value(c, "SELECT count(*) FROM SubOrders"), "0");
    EXPECT_EQ(value(c, "SELECT group_concat(PAY_Id) FROM Payments WHERE PAY_Id IN (1, 2)"), "2");
    EXPECT_EQ(value(c, "SELECT count(*) FROM Payments"), "6");
}

TEST_F(BasicFixtureTest, SessionTableIsPerConnection) {
    auto other = open(database);
    const QByteArray temp = DbResources::tempTablesSql().toUtf8();
    ASSERT_EQ(exec(db.get(), temp.constData()), SQLITE_OK);
    ASSERT_EQ(exec(other.get(), temp.constData()), SQLITE_OK);
    ASSERT_EQ(exec(db.get(), "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_Right) "
                             "SELECT DEB_Id, DEB_ClientId, AUT_Right FROM Debitors INNER JOIN "
                             "Authorisations ON AUT_DebitorId = DEB_Id WHERE AUT_UserId = 3"),
              SQLITE_OK);
    ASSERT_EQ(exec(other.get(), "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                                "USD_Right) SELECT DEB_Id, DEB_ClientId, 3 FROM Debitors WHERE "
                                "DEB_ClientId = 2"),
              SQLITE_OK);
    EXPECT_EQ(value(db.get(), "SELECT group_concat(USD_DebitorId) FROM UserDebitors"), "1");
    EXPECT_EQ(value(other.get(), "SELECT group_concat(USD_DebitorId) FROM UserDebitors"), "4");
}
