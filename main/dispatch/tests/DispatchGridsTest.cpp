// The dispatch lists on real grids without the window: a refresh keeps the user's row, another
// order row lists its sub-order's payments, select-all takes the sub-order's payments.

#include "DispatchGrids.h"
#include "DispatchColumns.h"
#include "DispatchLists.h"
#include "DispatchTabs.h"
#include "DispatchTestSupport.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "clsGridView.h"
#include "modRegistryApp.h"

#include <QTabWidget>

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

struct GridsFixture : DispatchFixture {
    GridsFixture() {
        for (int tab : {1, 2}) {
            grids.OrderGrid(tab)->setColumns(DispatchColumns::OrderColumns(
                tab == 2, [this](int32_t sod) -> const auto& { return lists.Summary(sod); }));
            grids.OrderGrid(tab)->setKeyField("ORD_Id");
            grids.PaymentsGrid(tab)->setColumns(
                DispatchColumns::PaymentColumns(tab == 1, [] { return int16_t(1); }));
            grids.PaymentsGrid(tab)->setKeyField("PAY_Id");
        }
        grids.Grid(0)->setColumns(DispatchColumns::ReadyColumns());
        grids.Grid(0)->setKeyField("PAY_Id");
        for (int list = 0; list < 5; ++list) {
            auto* v = new clsGridView(&tabs);
            v->Initialize(HKEY_CURRENT_USER,
                          modRegistryApp::GetRegistryRoot() + "GridView\\DispatchGridsTest." +
                              grids.Grid(list)->objectName(),
                          grids.Grid(list), list == 1 || list == 3 ? 0 : 2);
            v->SetCols();
            grids.Grid(list)->setGridView(v);
            grids.SetView(list, v);
        }
    }
    // The keys of a grid's rows, and of its selected rows.
    std::string keys(ListGrid* g, const char* field, bool selected = false) {
        std::shared_ptr<JetRecordset> rs = g->Recordset();
        QStringList shown;
        const QList<QByteArray> rows = selected ? g->SelBookmarks() : [g] {
            QList<QByteArray> all;
            for (int row = 0; row < g->Rows(); ++row)
                all << g->listModel()->bookmark(row);
            return all;
        }();
        for (const QByteArray& b : rows) {
            rs->SetBookmark(b);
            shown << rs->Value(field).toString();
        }
        shown.sort();
        return shown.join(',').toStdString();
    }
    void current(ListGrid* g, const char* field, int key) {
        std::shared_ptr<JetRecordset> rs = g->Recordset();
        rs->FindFirst(QStringLiteral("%1=%2").arg(field).arg(key));
        ASSERT_FALSE(rs->NoMatch());
        g->SetCurrentBookmark(rs->Bookmark());
    }

    QTabWidget tabs;
    DispatchTabs pages{&tabs};
    DispatchLists lists;
    DispatchGrids grids{pages, lists};
};

} // namespace

TEST(DispatchGrids, ARefreshKeepsTheRowAndPicksItsOrder) {
    GridsFixture f;
    ListGrid* orders = f.grids.OrderGrid(1);
    // A list opened for the first time looks for no row: its first row is current.
    const int32_t first = f.grids.RefreshList(1, 15);
    EXPECT_NE(first, 15);
    EXPECT_EQ(f.keys(orders, "SOD_Id", true), std::to_string(first));
    EXPECT_EQ(f.grids.RefreshList(1, 15), 15);
    EXPECT_EQ(f.lists.Selected(1).OrdId, 14);
    EXPECT_EQ(f.lists.Selected(1).SubOrderCount, 3);
    EXPECT_EQ(f.keys(orders, "SOD_Id", true), "15");
    // Without a key the selected row stays, even when others go.
    f.db.Execute("DELETE * FROM Orders WHERE ORD_Id=10;");
    EXPECT_EQ(f.grids.RefreshList(1), 15);
    EXPECT_EQ(f.keys(orders, "SOD_Id"), "1,11,13,14,15,16,2");
    // A row that is gone leaves the grid on a row it shows, picked.
    f.db.Execute("DELETE * FROM SubOrders WHERE SOD_Id=15;");
    const int32_t now = f.grids.RefreshList(1);
    EXPECT_NE(now, 15);
    EXPECT_EQ(f.lists.CurrentSubOrderId(1), now);
    EXPECT_FALSE(f.grids.Refreshing());
}

TEST(DispatchGrids, AnotherOrderRowListsItsPayments) {
    GridsFixture f;
    f.grids.RefreshList(1);
    f.grids.RefreshList(1, 14);
    f.grids.ReloadOrderPayments(1, 0);
    EXPECT_EQ(f.keys(f.grids.PaymentsGrid(1), "PAY_Id"), "141");
    f.current(f.grids.OrderGrid(1), "SOD_Id", 10);
    EXPECT_TRUE(f.grids.OrderRowChanged(1));
    EXPECT_EQ(f.lists.Selected(1).OrdId, 10);
    EXPECT_EQ(f.keys(f.grids.PaymentsGrid(1), "PAY_Id"), "101,102,103,104,105");
    // The same row again changes nothing.
    EXPECT_FALSE(f.grids.OrderRowChanged(1));
    // Reloading keeps the payment asked for.
    f.grids.ReloadOrderPayments(1, 104);
    ListGrid* payments = f.grids.PaymentsGrid(1);
    std::shared_ptr<JetRecordset> rs = payments->Recordset();
    rs->SetBookmark(payments->Bookmark());
    EXPECT_EQ(rs->Value("PAY_Id").toLong(), 104);
}

TEST(DispatchGrids, SelectAllTakesTheSubOrdersPaymentsFromTheOrderRow) {
    GridsFixture f;
    f.grids.RefreshList(1);
    f.grids.RefreshList(1, 10);
    f.grids.ReloadOrderPayments(1, 0);
    EXPECT_EQ(f.keys(f.grids.OrderGrid(1), "SOD_Id", true), "10");
    // Due payments exist only on the ready list: nothing happens here.
    f.grids.SelectAll(1, true);
    EXPECT_EQ(f.keys(f.grids.OrderGrid(1), "SOD_Id", true), "10");
    f.grids.SelectAll(1, false);
    EXPECT_EQ(f.keys(f.grids.OrderGrid(1), "SOD_Id", true), "");
    EXPECT_EQ(f.keys(f.grids.PaymentsGrid(1), "PAY_Id", true), "101,102,103,104,105");
    f.grids.RefreshList(0);
    f.grids.SelectAll(0, false);
    EXPECT_EQ(f.keys(f.grids.Grid(0), "PAY_Id", true), "1001,1002,1003,3,4,6");
    QString total, detail;
    f.grids.ReadyTexts(total, detail);
    EXPECT_TRUE(total.contains("6")) << total.toStdString();
    EXPECT_NE(f.lists.CurrentPaymentId(), 0);
}
