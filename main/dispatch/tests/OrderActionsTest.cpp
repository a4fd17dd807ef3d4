// The order changes of the dispatch commands on the fixture database: each wholly done or,
// on failure, not at all.

#include "OrderActions.h"
#include "DispatchTestSupport.h"

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Everything the commands may touch, as one text.
QString everything(DispatchFixture& f) {
    return f.column("SELECT group_concat(ORD_Id || ':' || ORD_State || ':' || ORD_Type || ':' || "
                    "ORD_TotPayments || ':' || ORD_TotAmountCHF) FROM (SELECT * FROM Orders "
                    "ORDER BY ORD_Id)") +
           "|" +
           f.column("SELECT group_concat(SOD_Id) FROM (SELECT SOD_Id FROM SubOrders ORDER BY 1)") +
           "|" +
           f.column("SELECT group_concat(PAY_Id || ':' || PAY_State || ':' || "
                    "ifnull(PAY_SubOrderId, '-') || ':' || ifnull(PAY_HostId, '-')) FROM (SELECT * "
                    "FROM Payments ORDER BY PAY_Id)") +
           "|" + f.column("SELECT count(*) FROM Archive");
}

} // namespace

TEST(OrderActions, DeletingAnOwnOrderReturnsItsPaymentsAsErroneous) {
    DispatchFixture f;
    OrderActions actions(f.db);
    ASSERT_TRUE(actions.DeleteOrder(13, 13, true, true).ok);
    EXPECT_EQ(f.column("SELECT count(*) FROM Orders WHERE ORD_Id=13"), "0");
    EXPECT_EQ(f.column("SELECT count(*) FROM SubOrders WHERE SOD_OrderId=13"), "0");
    // Every payment stays, erroneous, out of any order and without its file number.
    EXPECT_EQ(f.column("SELECT group_concat(PAY_Id || ':' || PAY_State || ':' || "
                       "ifnull(PAY_SubOrderId,'-') || ':' || ifnull(PAY_HostId,'-')) FROM Payments "
                       "WHERE PAY_Id BETWEEN 131 AND 136"),
              "131:5:-:-,132:5:-:-,133:5:-:-,134:5:-:-,135:5:-:-,136:5:-:-");
}

TEST(OrderActions, DeletingOneSubOrderKeepsTheOthers) {
    DispatchFixture f;
    OrderActions actions(f.db);
    EXPECT_EQ(actions.SubOrderCount(14), 3);
    ASSERT_TRUE(actions.DeleteOrder(14, 15, false, true).ok);
    EXPECT_EQ(f.column("SELECT group_concat(SOD_Id) FROM SubOrders WHERE SOD_OrderId=14"), "14,16");
    EXPECT_EQ(
        f.column("SELECT group_concat(PAY_Id || ':' || PAY_State || ':' || "
                 "ifnull(PAY_SubOrderId,'-')) FROM Payments WHERE PAY_Id BETWEEN 141 AND 143"),
        "141:4:14,142:5:-,143:4:16");
}

TEST(OrderActions, DeletingAnImportedOrderTakesItsStagedPaymentsWithIt) {
    DispatchFixture f;
    OrderActions actions(f.db);
    ASSERT_TRUE(actions.DeleteOrder(12, 12, true, false).ok);
    EXPECT_EQ(f.column("SELECT count(*) FROM Payments WHERE PAY_Id=121 OR PAY_SubOrderId=12"), "0");
}

TEST(OrderActions, AFailedDeleteChangesNothing) {
    DispatchFixture f;
    OrderActions actions(f.db);
    const QString before = everything(f);
    // The order is gone by the time the command runs: nothing is returned, nothing deleted.
    EXPECT_FALSE(actions.DeleteOrder(99, 99, true, true).ok);
    // A payment update that the database refuses rolls the whole command back.
    execSql(f.db.Database()->handle(),
            "CREATE TRIGGER refuse BEFORE UPDATE OF PAY_State ON Payments WHEN NEW.PAY_Id = 143 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(actions.DeleteOrder(14, 14, true, true).ok);
    EXPECT_EQ(everything(f), before);
}

TEST(OrderActions, TakingTwoOfFivePaymentsOutLowersTheTotals) {
    DispatchFixture f;
    OrderActions actions(f.db);
    // 20 CHF and the foreign 50 EUR, which is not in the CHF total.
    ASSERT_TRUE(actions.RemovePayments(10, 10, {102, 105}).ok);
    EXPECT_EQ(f.column("SELECT ORD_TotPayments || ':' || printf('%.2f', ORD_TotAmountCHF) FROM "
                       "Orders WHERE ORD_Id=10"),
              "3:80.00");
    EXPECT_EQ(
        f.column("SELECT group_concat(PAY_Id || ':' || PAY_State || ':' || "
                 "ifnull(PAY_SubOrderId,'-')) FROM Payments WHERE PAY_Id BETWEEN 101 AND 105"),
        "101:4:10,102:3:-,103:4:10,104:4:10,105:3:-");
    // A payment that is not in the sub-order any more refuses the whole change.
    const QString before = everything(f);
    EXPECT_FALSE(actions.RemovePayments(10, 10, {101, 102}).ok);
    EXPECT_EQ(everything(f), before);
}

TEST(OrderActions, TakingEveryPaymentOutDeletesTheOrderOrOnlyTheSubOrder) {
    DispatchFixture f;
    OrderActions actions(f.db);
    ASSERT_TRUE(actions.RemoveAllPayments(10, 10).ok);
    EXPECT_EQ(f.column("SELECT count(*) FROM Orders WHERE ORD_Id=10"), "0");
    EXPECT_EQ(f.column("SELECT group_concat(PAY_State) FROM Payments WHERE PAY_Id BETWEEN 101 AND "
                       "105"),
              "3,3,3,3,3");
    ASSERT_TRUE(actions.RemoveAllPayments(14, 16).ok);
    EXPECT_EQ(f.column("SELECT group_concat(SOD_Id) FROM SubOrders WHERE SOD_OrderId=14"), "14,15");
    EXPECT_EQ(f.column("SELECT PAY_State || ':' || ifnull(PAY_SubOrderId,'-') FROM Payments WHERE "
                       "PAY_Id=143"),
              "3:-");
}

TEST(OrderActions, ArchivingCopiesAndDeletesInOneGo) {
    DispatchFixture f;
    OrderActions actions(f.db);
    ASSERT_TRUE(actions.Archive(13, 13, true).ok);
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "6");
    EXPECT_EQ(f.column("SELECT count(*) FROM Orders WHERE ORD_Id=13"), "0");
    EXPECT_EQ(f.column("SELECT count(*) FROM Payments WHERE PAY_Id BETWEEN 131 AND 136"), "0");
    // One sub-order of a postal order, then its last ones: the empty order goes too.
    ASSERT_TRUE(actions.Archive(14, 15, false).ok);
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "7");
    EXPECT_EQ(f.column("SELECT group_concat(SOD_Id) FROM SubOrders WHERE SOD_OrderId=14"), "14,16");
    ASSERT_TRUE(actions.Archive(14, 14, false).ok);
    ASSERT_TRUE(actions.Archive(14, 16, false).ok);
    EXPECT_EQ(f.column("SELECT count(*) FROM Orders WHERE ORD_Id=14"), "0");
}

TEST(OrderActions, AnArchiveThatCannotDeleteLeavesNoCopy) {
    DispatchFixture f;
    OrderActions actions(f.db);
    const QString before = everything(f);
    execSql(f.db.Database()->handle(),
            "CREATE TRIGGER keep BEFORE DELETE ON Orders BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_FALSE(actions.Archive(11, 11, true).ok);
    EXPECT_EQ(everything(f), before);
}
