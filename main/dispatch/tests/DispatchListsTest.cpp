// The dispatch window's lists without the window: opening them on the fixture database, the
// rows the commands read, the order picked in each order list and the payments of its
// current sub-order.

#include "DispatchLists.h"
#include "DispatchQueries.h"
#include "DispatchTestSupport.h"
#include "JetRecordset.h"

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Runs DispatchLists on a fixture database made anew in each test and compares its answers with
// known ids and amounts. An order list is opened first, then an order is picked in it, and the
// payments list follows from that pick, so the calls have to keep this order. Rows are named by
// bookmarks, and the two helpers get these by moving the very recordset that the lists object
// holds.
QByteArray bookmarkOf(JetRecordset& rs, const QString& condition) {
    rs.FindFirst(condition);
    EXPECT_FALSE(rs.NoMatch()) << condition.toStdString();
    return rs.Bookmark();
}

// Collects the bookmarks first and asks for their keys in one call, so the string pins the rows'
// order as well as their ids. The list must be open, and the walk leaves its recordset past the
// last row.
std::string keys(DispatchLists& lists, int list) {
    std::shared_ptr<JetRecordset>& rs = lists.Recordset(list);
    QStringList shown;
    QList<QByteArray> bookmarks;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        bookmarks << rs->Bookmark();
    for (int32_t key : lists.KeysOfRows(list, bookmarks))
        shown << QString::number(key);
    return shown.join(u',').toStdString();
}

} // namespace

TEST(DispatchLists, OrderRowsReadAsTheCommandsNeedThem) {
    DispatchFixture f;
    DispatchLists lists;
    ASSERT_TRUE(lists.OpenOrders(1, DispatchQueries::KindAll, true, "SOD_Id Asc"));
    EXPECT_TRUE(lists.IsOpen(1));
    EXPECT_FALSE(lists.IsOpen(3));
    struct Case {
        int32_t subOrder;
        int32_t order;
        int16_t type;
        long orderPayments, subOrderPayments;
        const char* total;
        const char* description;
    };
    // Sub-order 15 tells the two counts apart: its order 14 has three payments, one in each of
    // sub-orders 14, 15 and 16, so the row reads 3 and 1, while the total of 60 is the whole
    // order's.
    const Case cases[] = {{10, 10, 0, 5, 5, "100", "Bank April"},
                          {13, 13, 2, 6, 6, "340", "Mehrere Banken"},
                          // A postal order counts per sub-order.
                          {15, 14, 1, 3, 1, "60", "Post April"}};
    std::shared_ptr<JetRecordset>& rs = lists.Recordset(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subOrder);
        DispatchLists::OrderRow row;
        ASSERT_TRUE(
            lists.ReadOrderRow(1, bookmarkOf(*rs, "SOD_Id=" + QString::number(c.subOrder)), row));
        EXPECT_EQ(row.OrdId, c.order);
        EXPECT_EQ(row.SodId, c.subOrder);
        EXPECT_EQ(row.OrdType, c.type);
        EXPECT_EQ(row.TotPayments, c.orderPayments);
        EXPECT_EQ(row.SubOrderPayments, c.subOrderPayments);
        EXPECT_EQ(row.TotAmountCHF.toString().toStdString(), c.total);
        EXPECT_EQ(row.Description.toStdString(), c.description);
    }
    // The imported list is not open: nothing to read.
    DispatchLists::OrderRow row;
    EXPECT_FALSE(lists.ReadOrderRow(2, rs->Bookmark(), row));
    EXPECT_EQ(keys(lists, 1), "1,2,10,11,13,14,15,16");
    EXPECT_EQ(lists.KeyOfRow(1, QByteArray()), 0);
}

TEST(DispatchLists, PickingAnOrderReadsItsStateAndOpensItsSubOrdersPayments) {
    DispatchFixture f;
    DispatchLists lists;
    lists.OpenOrders(1, DispatchQueries::KindAll, false, QString());
    lists.OpenOrders(2, DispatchQueries::KindAll, true, QString());
    struct Case {
        int tab;
        int32_t order, subOrder;
        bool found;
        int16_t state, type;
        int32_t subOrders;
        std::string payments;
    };
    const Case cases[] = {
        {1, 14, 15, true, 1, 1, 3, "142"},
        {1, 13, 13, true, 3, 2, 1, "131,132,133,134,135,136"},
        // Hidden (accepted, the list without them) or another client's: not found.
        {1, 11, 11, false, 0, 0, 0, ""},
        {1, 20, 20, false, 0, 0, 0, ""},
        {2, 12, 12, true, 1, 8, 1, "121"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order));
        lists.SelectOrder(c.tab, c.order, c.subOrder);
        const DispatchLists::SelectedOrder& s = lists.Selected(c.tab);
        EXPECT_EQ(s.Found, c.found);
        // The sub-order asked for stays current even when its order is not found: after picking 11
        // it reads 11 though Found is false.
        EXPECT_EQ(lists.CurrentSubOrderId(c.tab), c.subOrder);
        if (!c.found)
            continue;
        EXPECT_EQ(s.OrdState, c.state);
        EXPECT_EQ(s.OrdType, c.type);
        EXPECT_EQ(s.SubOrderCount, c.subOrders);
        // No sub-order is passed, it comes from the pick just made, so SelectOrder has to run
        // first. With sub-order 15 only payment 142 is listed, not those of order 14's other two
        // sub-orders.
        ASSERT_TRUE(lists.OpenSubOrderPayments(c.tab, "PAY_Id Asc", QString()));
        EXPECT_EQ(keys(lists, DispatchLists::PaymentList(c.tab)), c.payments);
    }
    // Each order list keeps its own pick.
    EXPECT_EQ(lists.Selected(2).OrdId, 12);
    // The last pick on tab 1 was order 20, not found; picking 12 on tab 2 afterwards leaves that
    // result alone.
    EXPECT_FALSE(lists.Selected(1).Found);
    // The payments list's own filter narrows the sub-order's payments.
    lists.SelectOrder(1, 13, 13);
    lists.OpenSubOrderPayments(1, "PAY_Id Asc", "(PAY_DebitorId = 3)");
    // List 2 is tab 1's payments list, not the order list of tab 2.
    EXPECT_EQ(keys(lists, 2), "134,135,136");
}

TEST(DispatchLists, ReadyPaymentsAndClosingEverything) {
    DispatchFixture f;
    DispatchLists lists;
    ASSERT_TRUE(lists.OpenReady(DispatchQueries::KindPost, "PAY_Id Asc", QString()));
    EXPECT_EQ(keys(lists, 0), "1002");
    lists.OpenOrders(1, DispatchQueries::KindAll, true, QString());
    lists.CloseAll();
    for (int list = 0; list < 5; ++list) {
        EXPECT_FALSE(lists.Recordset(list)) << list;
        EXPECT_FALSE(lists.IsOpen(list)) << list;
    }
}

TEST(DispatchLists, SummariesAreReadAgainWithTheOrderList) {
    DispatchFixture f;
    DispatchLists lists;
    lists.OpenOrders(1, DispatchQueries::KindAll, true, QString());
    EXPECT_EQ(lists.Summary(10).currency.toStdString(), "CHF, EUR");
    // Deleted past the lists object, so the summary it keeps still names EUR.
    f.db.Execute("DELETE * FROM Payments WHERE PAY_Id=105;");
    EXPECT_EQ(lists.Summary(10).currency.toStdString(), "CHF, EUR");
    // Opening the other order list is enough to drop the kept summaries, even that of order 10, a
    // row of list 1.
    lists.OpenOrders(2, DispatchQueries::KindAll, true, QString());
    EXPECT_EQ(lists.Summary(10).currency.toStdString(), "CHF");
}

TEST(DispatchLists, TheFirstSubOrderOfANewOrder) {
    DispatchFixture f;
    // Order 30 gets no sub-order row and 99 has no order row either; both must give 0.
    f.db.Execute("INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_TotPayments, "
                 "ORD_TotAmountCHF, ORD_State, ORD_Type) VALUES (30, 1, 'Leer', 0, 0, 1, 0);");
    struct Case {
        int32_t order, subOrder;
    };
    // A postal order's first sub-order; an order without any (or none at all): 0.
    const Case cases[] = {{14, 14}, {10, 10}, {30, 0}, {99, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DispatchLists::FirstSubOrder(c.order), c.subOrder) << c.order;
}
