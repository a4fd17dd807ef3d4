// Archiving: copy and deletion together, or nothing at all.

#include "ArchiveRun.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Order 1 (state 3, payments 1 and 2) comes from the basic fixture; order 2 is accepted
// (state 4) with three payments, order 3 is still open, order 4 belongs to the other client.
const char* kOrders = R"(
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TransmitDate,
  ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName) VALUES
  (2, 1, '24040101', '2024-04-01 10:00:00', '2024-04-01 10:05:00', 3, 60, 4, 1, 'a.txt', ''),
  (3, 1, '24040201', '2024-04-02 10:00:00', NULL, 1, 5, 2, 1, 'b.txt', ''),
  (4, 2, '24040301', '2024-04-03 10:00:00', '2024-04-03 10:05:00', 1, 7, 3, 1, 'c.txt', '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode,
  SOD_TaxAccountNr, SOD_TotAmount, SOD_ReferenceId) VALUES
  (3, 2, 2, '2024-04-05 00:00:00', 'CHF', '', 60, 1),
  (4, 3, 2, '2024-04-06 00:00:00', 'CHF', '', 5, 1),
  (5, 4, 4, '2024-04-06 00:00:00', 'CHF', '', 7, 1);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CurrencyCode,
  PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
  PAY_UUID) VALUES
  (30, 2, 2, 3, 'CHF', 7, 207, 6, '2024-04-05 00:00:00', 10, 0, -1, 'U30'),
  (31, 2, 2, 3, 'CHF', 7, 207, 6, '2024-04-05 00:00:00', 20, 0, -1, 'U31'),
  (32, 2, 3, 3, 'CHF', 7, 207, 6, '2024-04-05 00:00:00', 30, 0, -1, 'U32'),
  (33, 2, 2, 4, 'CHF', 7, 207, 4, '2024-04-06 00:00:00', 5, 0, -1, 'U33'),
  (34, 4, 5, 5, 'CHF', 3, 103, 6, '2024-04-06 00:00:00', 7, 0, -1, 'U34');
)";

// Runs ArchiveRun against a throwaway database and compares the tables before and after. SetUp
// opens the database and makes client 1 current, because a run takes its client from modGlobal and
// not from its arguments. The tests then call PaymentCount or Archive with order ids and read the
// result back through column() and state(), which use the same connection as the run. That shared
// connection also lets temporary triggers make a chosen step fail.
class Archive : public ::testing::Test {
protected:
    // Declared before db, so the file exists before db opens it and db is destroyed first. The
    // line break keeps the last line of the basic fixture apart from the first INSERT below it.
    TestDatabase testDb{TestDatabase::basicFixture() + QLatin1Char('\n') +
                        QString::fromLatin1(kOrders)};
    clsDatabase db;

    void SetUp() override {
        // A failed ASSERT here makes gtest skip the test body, so no test runs on a database that
        // did not open.
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), "admin", QString(), false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true));
        // modGlobal keeps a plain pointer to a member of this fixture. TearDown has to clear it,
        // or it would dangle once the test object is gone.
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, "Muster AG");
        modGlobal::SetCurrentClientDescription("Hauptmandant");
    }
    void TearDown() override { modGlobal::SetDatabase(nullptr); }

    // Returns the first column of the rows, joined by commas. A NULL, such as group_concat over an
    // empty table gives, reads as empty text, just like a query without rows.
    QString column(const QString& sql) {
        SqliteStatement st(db.Database()->handle(), sql);
        QStringList values;
        while (st.step())
            values.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))));
        return values.join(',');
    }
    // Everything an archive run may touch, as one text.
    QString state() {
        // The parts are orders, sub-orders, payments and archived UUIDs, separated by bars. The
        // inner ORDER BY keeps the ids in a steady order, so two states can be compared as plain
        // text.
        return column("SELECT group_concat(ORD_Id) FROM (SELECT ORD_Id FROM Orders ORDER BY 1)") +
               "|" +
               column(
                   "SELECT group_concat(SOD_Id) FROM (SELECT SOD_Id FROM SubOrders ORDER BY 1)") +
               "|" +
               column("SELECT group_concat(PAY_Id) FROM (SELECT PAY_Id FROM Payments ORDER BY 1)") +
               "|" +
               column(
                   "SELECT group_concat(PAY_UUID) FROM (SELECT PAY_UUID FROM Archive ORDER BY 1)");
    }
};

TEST_F(Archive, FinishedOrdersAreCopiedOnePaymentPerRowAndRemovedWithSubOrdersAndPayments) {
    ArchiveRun run(db);
    // Two payments of order 1 plus 30, 31 and 32 of order 2 make 5.
    EXPECT_EQ(run.PaymentCount({1, 2}), 5);
    EXPECT_EQ(run.PaymentCount({4}), 0) << "another client's order";
    const ArchiveRun::Result r = run.Archive({1, 2});
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_EQ(r.archived, 5);
    // Order 3 is open and order 4 is the other client's, so both stay with sub-orders 4 and 5 and
    // payments 33 and 34. Payments 3 to 7 are the basic fixture's and belong to neither archived
    // order. The two long UUIDs come from payments 1 and 2.
    EXPECT_EQ(state(), "3,4|4,5|3,4,5,6,7,33,34|0A1B2C3D-0001-0002-0003-00000000000A,"
                       "0A1B2C3D-0001-0002-0003-00000000000B,U30,U31,U32");
    EXPECT_EQ(column("SELECT group_concat(DISTINCT CLI_Name) FROM Archive"), "Muster AG");
    // Order 1 contributes 350.25 and order 2 contributes 10 + 20 + 30 = 60.
    EXPECT_EQ(column("SELECT sum(PAY_AmountCHF) FROM Archive"), "410.25");
}

// The copy names each order in its condition: a run of 500 orders is one statement as well.
TEST_F(Archive, FiveHundredOrdersInOneRun) {
    // Ids 1000 to 1499; the state is 3 for even ids and 4 for odd ones, so both archivable states
    // occur in the same run.
    execSql(db.Database()->handle(),
            "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1499) "
            "INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, "
            "ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, "
            "ORD_FileName, ORD_OriginalFileName) SELECT i, 1, 'A' || i, '2024-05-01 10:00:00', "
            "'2024-05-01 10:05:00', 2, 3, 3 + i % 2, 1, 'f' || i || '.txt', '' FROM n");
    execSql(db.Database()->handle(),
            "INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, "
            "SOD_CurrencyCode, SOD_TaxAccountNr, SOD_TotAmount, SOD_ReferenceId) SELECT ORD_Id, "
            "ORD_Id, 2, '2024-05-03 00:00:00', 'CHF', '', 3, 1 FROM Orders WHERE ORD_Id >= 1000");
    // Each sub-order, which has the id of its order, gets two payments: sub-order 1000 gets 2000
    // and 2001, sub-order 1499 gets 2998 and 2999. The amounts 1 and 2 add up to the order total
    // of 3.
    execSql(db.Database()->handle(),
            "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, "
            "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
            "PAY_AmountFC, PAY_AmountInCHF, PAY_UUID) SELECT SOD_Id * 2 + k, 2, 2, SOD_Id, 'CHF', "
            "7, 207, 6, '2024-05-03 00:00:00', 1 + k, 0, -1, 'V' || (SOD_Id * 2 + k) FROM "
            "SubOrders, (SELECT 0 AS k UNION ALL SELECT 1) WHERE SOD_Id >= 1000");
    QList<int32_t> ids;
    for (int32_t id = 1000; id < 1500; ++id)
        ids.append(id);
    ArchiveRun run(db);
    EXPECT_EQ(run.PaymentCount(ids), 1000);
    const ArchiveRun::Result r = run.Archive(ids);
    ASSERT_TRUE(r.ok) << r.errorNumber << " " << r.problem.toStdString();
    EXPECT_EQ(r.archived, 1000);
    // The count needs * to work as a wildcard on this connection; in SQLite's built-in LIKE it is
    // an ordinary character and % is the wildcard.
    EXPECT_EQ(column("SELECT count(*) FROM Archive WHERE PAY_UUID LIKE 'V*'"), "1000");
    EXPECT_EQ(column("SELECT count(DISTINCT ORD_Description) FROM Archive"), "500");
    // 500 orders at 1 + 2 = 3 each.
    EXPECT_EQ(column("SELECT sum(PAY_AmountCHF) FROM Archive"), "1500");
    EXPECT_EQ(column("SELECT count(*) FROM Orders WHERE ORD_Id >= 1000"), "0");
    EXPECT_EQ(column("SELECT count(*) FROM Payments WHERE PAY_Id >= 2000"), "0");
    // The orders of the fixture are untouched.
    EXPECT_EQ(column("SELECT group_concat(ORD_Id) FROM (SELECT ORD_Id FROM Orders ORDER BY 1)"),
              "1,2,3,4");
}

// RAISE(ABORT) undoes only the statement that failed, so earlier changes of the run disappear only
// if the run itself rolls them back. The last two cases need no trigger: order 3 has state 2 and
// order 4 belongs to client 2. Both are paired with the archivable order 1, so a run that did half
// the work would show in state().
TEST_F(Archive, AnyFailureLeavesEverythingAsItWas) {
    const QString before = state();
    struct Case {
        const char* what;
        const char* trigger; // made failing by a temporary trigger
        QList<int32_t> orders;
        // Tells an order that could not be removed from other failures; a failing copy must leave
        // it false.
        bool notDeletable;
    };
    const Case cases[] = {
        {"the second order cannot be deleted",
         "CREATE TEMP TRIGGER t BEFORE DELETE ON Orders WHEN old.ORD_Id = 2 BEGIN "
         "SELECT RAISE(ABORT, 'referenced'); END",
         {1, 2},
         true},
        {"the copy fails",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON Archive WHEN new.PAY_UUID = 'U31' BEGIN "
         "SELECT RAISE(ABORT, 'disk full'); END",
         {1, 2},
         false},
        {"an order still open", nullptr, {1, 3}, true},
        {"an order of another client", nullptr, {4, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.trigger)
            execSql(db.Database()->handle(), c.trigger);
        const ArchiveRun::Result r = ArchiveRun(db).Archive(c.orders);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.notDeletable, c.notDeletable);
        EXPECT_FALSE(r.problem.isEmpty());
        EXPECT_EQ(state(), before);
        // A temporary trigger lives as long as the connection and would spoil the next case. IF
        // EXISTS covers the cases that created none.
        execSql(db.Database()->handle(), "DROP TRIGGER IF EXISTS temp.t");
    }
    // After all that, the run works.
    EXPECT_TRUE(ArchiveRun(db).Archive({2}).ok);
}

} // namespace
