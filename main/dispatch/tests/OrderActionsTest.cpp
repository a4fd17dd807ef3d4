// The order changes of the dispatch commands on the fixture database: each wholly done or,
// on failure, not at all.

#include "OrderActions.h"
#include "DispatchQueries.h"
#include "DispatchTestSupport.h"
#include "JetRecordset.h"
#include "modGlobalPayments.h"

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Everything the commands may touch, as one text.
QString everything(DispatchFixture& f) {
    // Snapshots are compared as text, so the rows are read through sorted subqueries. The ifnull
    // calls are needed because joining a NULL with || gives NULL, and group_concat skips NULLs: a
    // payment of no order would drop out of the text unseen. Payment 101 of the fixture reads
    // 101:4:10:-. Sub-orders appear by id only and the archive by its row count, so a change to
    // another column, such as a due date, does not show here.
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

// Order 13 has one sub-order with payments 131 to 136, all in state 6 with file numbers 1 to 6, so
// both the state and the number have to change. The third argument asks for the whole order; the
// fourth, true here, keeps the payments instead of deleting them with it.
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

// With the third argument false only sub-order 15 goes. Its one payment, 142, becomes erroneous,
// while 141 and 143 stay in state 4 in their own sub-orders.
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
    // Looks by payment id and by sub-order, so a payment 121 merely taken out of the order is
    // found as well as one still pointing at the deleted sub-order.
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
    // RAISE(ABORT) undoes only the statement that fired the trigger, so whatever the command
    // changed in earlier statements has to be taken back by its own rollback. Payment 143 sits in
    // the last of the order's three sub-orders, which leaves 141 and 142 open to a half-done
    // change.
    EXPECT_FALSE(actions.DeleteOrder(14, 14, true, true).ok);
    EXPECT_EQ(everything(f), before);
}

TEST(OrderActions, TakingTwoOfFivePaymentsOutLowersTheTotals) {
    DispatchFixture f;
    OrderActions actions(f.db);
    // 20 CHF and the foreign 50 EUR, which is not in the CHF total.
    ASSERT_TRUE(actions.RemovePayments(10, 10, {102, 105}).ok);
    // 5 - 2 = 3 payments and 100 - 20 = 80 CHF; payment 105 has a PAY_AmountCHF of 0 and lowers
    // only the count. printf fixes two decimals, so the text is the same whether the total is
    // stored as an integer or a real.
    EXPECT_EQ(f.column("SELECT ORD_TotPayments || ':' || printf('%.2f', ORD_TotAmountCHF) FROM "
                       "Orders WHERE ORD_Id=10"),
              "3:80.00");
    // Payments taken out go to state 3, not to the erroneous 5 that deleting their order gives
    // them.
    EXPECT_EQ(
        f.column("SELECT group_concat(PAY_Id || ':' || PAY_State || ':' || "
                 "ifnull(PAY_SubOrderId,'-')) FROM Payments WHERE PAY_Id BETWEEN 101 AND 105"),
        "101:4:10,102:3:-,103:4:10,104:4:10,105:3:-");
    // A payment that is not in the sub-order any more refuses the whole change.
    const QString before = everything(f);
    // 102 left the sub-order in the first call but 101 is still in it, so taking out just 101
    // would show as a difference in the snapshot.
    EXPECT_FALSE(actions.RemovePayments(10, 10, {101, 102}).ok);
    EXPECT_EQ(everything(f), before);
}

TEST(OrderActions, TakingEveryPaymentOutDeletesTheOrderOrOnlyTheSubOrder) {
    DispatchFixture f;
    OrderActions actions(f.db);
    // Sub-order 10 is the only one of order 10, so emptying it takes the order along. Sub-order 16
    // below has the siblings 14 and 15, so there the order keeps those two.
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
    // The archive gets one row per payment: 131 to 136 make six.
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "6");
    EXPECT_EQ(f.column("SELECT count(*) FROM Orders WHERE ORD_Id=13"), "0");
    EXPECT_EQ(f.column("SELECT count(*) FROM Payments WHERE PAY_Id BETWEEN 131 AND 136"), "0");
    // One sub-order of a postal order, then its last ones: the empty order goes too.
    ASSERT_TRUE(actions.Archive(14, 15, false).ok);
    // The six rows of order 13 plus payment 142, the only one in sub-order 15.
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "7");
    EXPECT_EQ(f.column("SELECT group_concat(SOD_Id) FROM SubOrders WHERE SOD_OrderId=14"), "14,16");
    ASSERT_TRUE(actions.Archive(14, 14, false).ok);
    // The flag is still false here: the order goes because its last sub-order does, not because
    // the whole order was asked for.
    ASSERT_TRUE(actions.Archive(14, 16, false).ok);
    EXPECT_EQ(f.column("SELECT count(*) FROM Orders WHERE ORD_Id=14"), "0");
}

TEST(OrderActions, AnArchiveThatCannotDeleteLeavesNoCopy) {
    DispatchFixture f;
    OrderActions actions(f.db);
    const QString before = everything(f);
    // The trigger refuses any deletion of an order row, so the copying can succeed and the
    // deleting fail. The snapshot counts the archive's rows, so a copy of payment 111 left behind
    // would be noticed.
    execSql(f.db.Database()->handle(),
            "CREATE TRIGGER keep BEFORE DELETE ON Orders BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_FALSE(actions.Archive(11, 11, true).ok);
    EXPECT_EQ(everything(f), before);
}

namespace {

// The fields a re-used copy keeps from its payment, as one text.
const char* kKeptFields =
    "PAY_DebitorId || ':' || PAY_CreditorId || ':' || PAY_Type || ':' || "
    "PAY_SubType || ':' || PAY_AmountCHF || ':' || PAY_CurrencyCode || ':' || "
    "ifnull(PAY_HostId, '-')";

} // namespace

TEST(OrderActions, ReusedPaymentsAreNewPaymentsOfNoOrderInTheStateOfTheUsersRight) {
    DispatchFixture f;
    // Right 2 on account 1; account 2 with a right outside 1-3 gives entered payments.
    f.db.Execute(QStringLiteral("UPDATE UserDebitors SET USD_Right=2 WHERE USD_DebitorId=1;"));
    f.db.Execute(QStringLiteral("UPDATE UserDebitors SET USD_Right=0 WHERE USD_DebitorId=2;"));
    const QString before = everything(f);
    const QString maxId = f.column("SELECT max(PAY_Id) FROM Payments");
    OrderActions actions(f.db);
    QList<int32_t> newIds;
    // 143 is given before 101 to tell the order asked for from the order of the ids. 143 is on
    // account 1 and 101 on account 2, so the copies get states 2 and 1 from the rights set above.
    ASSERT_TRUE(actions.ReusePayments({143, 101}, QDate(2024, 5, 31), &newIds).ok);
    ASSERT_EQ(newIds.size(), 2);
    EXPECT_GT(newIds[0], maxId.toInt());
    // The copies, in the order asked for.
    const QString copies =
        QStringLiteral("SELECT %1 || '|' || ifnull(PAY_SubOrderId,'-') || '|' || "
                       "PAY_State || '|' || PAY_DueDate FROM Payments WHERE "
                       "PAY_Id=%2")
            .arg(QString::fromLatin1(kKeptFields));
    // The arg() here fills %1 and leaves %2 open for the payment id, which a later arg() fills, so
    // one template serves both payments.
    const QString source = QStringLiteral("SELECT %1 FROM Payments WHERE PAY_Id=%2")
                               .arg(QString::fromLatin1(kKeptFields));
    EXPECT_EQ(f.column(copies.arg(newIds[0])),
              f.column(source.arg(143)) + "|-|2|2024-05-31 00:00:00");
    EXPECT_EQ(f.column(copies.arg(newIds[1])),
              f.column(source.arg(101)) + "|-|1|2024-05-31 00:00:00");
    // New, distinct UUIDs; the payments copied are untouched.
    EXPECT_EQ(f.column(QStringLiteral("SELECT count(DISTINCT PAY_UUID) FROM Payments WHERE PAY_Id "
                                      "IN (%1,%2) AND PAY_UUID NOT IN ('U143','U101')")
                           .arg(newIds[0])
                           .arg(newIds[1])),
              "2");
    // With the two copies removed the snapshot must equal the first one, which shows that the
    // reuse changed nothing else recorded in it.
    f.db.Execute(QStringLiteral("DELETE FROM Payments WHERE PAY_Id IN (%1,%2);")
                     .arg(newIds[0])
                     .arg(newIds[1]));
    EXPECT_EQ(everything(f), before);
}

// The missing id comes last, after two payments that exist, so copies of 141 and 142 would be left
// behind if the command were not undone as a whole.
TEST(OrderActions, ReuseWithAVanishedPaymentCopiesNothing) {
    DispatchFixture f;
    const QString before = everything(f);
    OrderActions actions(f.db);
    // Starts with a leftover id, so that the empty list at the end proves the call cleared it.
    QList<int32_t> newIds{7};
    const OrderActions::Result r =
        actions.ReusePayments({141, 142, 99999}, QDate(2024, 5, 31), &newIds);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.problem.isEmpty());
    EXPECT_TRUE(newIds.isEmpty());
    EXPECT_EQ(everything(f), before);
}

namespace {

// The ready payments as the window lists them, and the bookmarks of the chosen ones.
std::shared_ptr<JetRecordset> readyPayments(const QList<int32_t>& chosen,
                                            QList<QByteArray>& bookmarks) {
    std::shared_ptr<JetRecordset> rs;
    modGlobal::OpenPaymentsRecordset(
        rs, QString(), DispatchQueries::ReadyPaymentsCondition(DispatchQueries::KindAll, QString()),
        2);
    // A bookmark marks a row of this one recordset, so the caller has to hand both on together.
    // The search runs only within the listed payments; an id that is not among them fails the
    // check below, which names it.
    for (int32_t id : chosen) {
        rs->FindFirst(QStringLiteral("PAY_Id=") + QString::number(id));
        EXPECT_FALSE(rs->NoMatch()) << id;
        bookmarks << rs->Bookmark();
    }
    return rs;
}

} // namespace

TEST(OrderActions, AddingPaymentsRaisesTheOrdersCountAndTotalWithThem) {
    DispatchFixture f;
    QList<QByteArray> chosen;
    std::shared_ptr<JetRecordset> ready = readyPayments({1001, 1003}, chosen);
    // Computed before the change, since the amounts of 1001 and 1003 come from the generated
    // payments; the 100 is the stored total of order 10. The database does the sum, so both sides
    // of the comparison get their text form from it.
    const QString added = f.column("SELECT sum(PAY_AmountCHF) + 100 FROM Payments WHERE PAY_Id "
                                   "IN (1001, 1003)");
    OrderActions actions(f.db);
    // Payments of another bank make the order one for several banks (type 2).
    const OrderActions::Result r =
        actions.AddPayments(10, 10, 5, Currency::fromUnits(100), 2, ready, chosen);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    // The call was given the order's present count and total, 5 and 100: 5 + 2 = 7 payments, and
    // the type goes from 0 to the 2 passed in.
    EXPECT_EQ(f.column("SELECT ORD_TotPayments || ':' || ORD_Type || ':' || ORD_TotAmountCHF FROM "
                       "Orders WHERE ORD_Id=10"),
              "7:2:" + added);
    EXPECT_EQ(f.column("SELECT group_concat(PAY_Id || ':' || PAY_State || ':' || PAY_SubOrderId) "
                       "FROM Payments WHERE PAY_Id IN (1001, 1003)"),
              "1001:4:10,1003:4:10");
}

TEST(OrderActions, AddingAPaymentThatIsGoneChangesNothing) {
    DispatchFixture f;
    QList<QByteArray> chosen;
    std::shared_ptr<JetRecordset> ready = readyPayments({1001, 1003}, chosen);
    // Another window deleted one of the listed payments meanwhile.
    f.db.Execute("DELETE * FROM Payments WHERE PAY_Id=1003;");
    // Taken after the deletion, so only what AddPayments does can make a difference. The bookmark
    // of 1003 is still in the list though its row is gone, and 1001, which still exists, must not
    // be added alone.
    const QString before = everything(f);
    OrderActions actions(f.db);
    const OrderActions::Result r =
        actions.AddPayments(10, 10, 5, Currency::fromUnits(100), 0, ready, chosen);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(everything(f), before);
}

TEST(OrderActions, MarkingAsAcceptedAndBack) {
    DispatchFixture f;
    OrderActions actions(f.db);
    struct Case {
        int32_t order;
        bool accepted;
        const char* state;
    };
    // The cases share one database and each starts from what the earlier ones left: order 13 goes
    // 3, 4, 3 and order 11 goes 4, 3, 4. Both are back at their fixture states for the last check,
    // which lists orders 10, 11, 12, 13, 14 and 20.
    const Case cases[] = {{13, true, "4"}, {13, false, "3"}, {11, false, "3"}, {11, true, "4"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(actions.SetAccepted(c.order, c.accepted).ok);
        EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=" + QString::number(c.order)),
                  c.state);
    }
    // Only that order.
    EXPECT_EQ(f.column("SELECT group_concat(ORD_State) FROM (SELECT ORD_State FROM Orders "
                       "WHERE ORD_Id >= 10 ORDER BY ORD_Id)"),
              "1,4,1,3,1,1");
}
