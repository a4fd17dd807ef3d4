// What the dispatch lists show in their cells, read from the fixture's orders and payments
// without a window: the order rows of bank and postal orders, the summary a bank order's row
// takes from its payments, the payments' bank numbers by the state of their order, and the
// debit accounts of these and the payment editing window's lists.

#include "DispatchColumns.h"
#include "DispatchQueries.h"
#include "DispatchTestSupport.h"
#include "EditPaymentsColumns.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "SubOrderSummaries.h"
#include "modGlobalPayments.h"

#include <cmath>

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// The cells of the named columns of the row whose key field has the value, joined by "|".
std::string cells(const QList<ListColumn>& columns, JetRecordset& rs, const QString& keyField,
                  int32_t key, const QStringList& names) {
    rs.FindFirst(keyField + u'=' + QString::number(key));
    EXPECT_FALSE(rs.NoMatch()) << key;
    QStringList shown;
    for (const QString& name : names)
        for (const ListColumn& c : columns)
            if (c.name == name)
                shown << c.format(rs);
    return shown.join(u'|').toStdString();
}

std::shared_ptr<JetRecordset> orders(clsDatabase& db, bool imported) {
    std::shared_ptr<JetRecordset> rs;
    EXPECT_TRUE(db.OpenRecordset(
        rs, DispatchQueries::OrdersQuery(imported, DispatchQueries::KindAll, true, 1, QString()),
        2));
    return rs;
}

} // namespace

TEST(DispatchColumns, OrderRowsShowTheOrdersOrTheSubOrdersFigures) {
    DispatchFixture f;
    // Order 13 for several banks as the program writes it: its one sub-order carries neither
    // due date nor currency nor account, and its row shows what its payments have.
    f.db.Execute("UPDATE SubOrders SET SOD_DueDate=NULL, SOD_CurrencyCode=NULL, "
                 "SOD_DebitorId=NULL WHERE SOD_Id=13;");
    f.db.Execute("UPDATE UserDebitors SET USD_AccountNr='CH-B3' WHERE USD_DebitorId=3;");
    SubOrderSummaries summaries;
    int asked = 0;
    const QList<ListColumn> columns = DispatchColumns::OrderColumns(
        false, [&](int32_t sod) -> const auto& {
            ++asked;
            return summaries.Of(&f.db, sod);
        });
    std::shared_ptr<JetRecordset> rs = orders(f.db, false);
    ASSERT_TRUE(rs);
    const QStringList names = {"SOD_DueDate", "SOD_CurrencyCode", "TotPayments",    "TotAmount",
                               "ORD_Type",    "ORD_FileName",     "SOD_ReferenceId"};
    struct Case {
        int32_t subOrder;
        std::string shown;
    };
    const Case cases[] = {
        // An order for one bank: its own count and the sums of its francs and euros.
        {10, "20.04.2024|CHF|5|CHF 100.00; EUR 50.00|Bank||"},
        {11, "20.03.2024|CHF|1|99.00|Bank|dta0311.dta|"},
        // Several due dates: the first, marked; every currency once, each with its sum.
        {13, "18.04.2024 …|CHF, EUR, USD|6|CHF 340.00; EUR 70.00; USD 50.00|Banken|dta0412.dta|"},
        // A postal sub-order: its own count and sum, and its reference.
        {15, "24.04.2024|CHF|1|20.00|Post||2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subOrder);
        EXPECT_EQ(cells(columns, *rs, "SOD_Id", c.subOrder, names), c.shown);
    }
    // Only the bank order's row needed its payments.
    EXPECT_GT(asked, 0);
    EXPECT_EQ(cells(columns, *rs, "SOD_Id", 13, {"USD_AccountNr"}),
              "CH-B3, CH23 0070 0110 0123 4567 8");
    // A postal sub-order whose account the user may not use stays without one.
    f.db.Execute("UPDATE SubOrders SET SOD_DebitorId=99 WHERE SOD_Id=16;");
    rs = orders(f.db, false);
    EXPECT_EQ(cells(columns, *rs, "SOD_Id", 16, {"USD_AccountNr"}), "");
}

// A bank order's row shows the sums of its payments per currency, whether the program made it or
// another program's file brought it: never the amounts of several currencies added. A postal
// sub-order, of one currency, shows its own sum, own or imported.
TEST(DispatchColumns, AnOrdersTotalIsTheSameWhereverItCameFrom) {
    const struct {
        int32_t order;
        int32_t subOrder;
        int type;
        const char* total;
    } rows[] = {
        // Order 13: CHF 340.00, USD 50.00 and EUR 70.00.
        {13, 13, 0, "CHF 340.00; EUR 70.00; USD 50.00"},  // the program's order for one bank
        {13, 13, 2, "CHF 340.00; EUR 70.00; USD 50.00"},  // for several banks
        {13, 13, 8, "CHF 340.00; EUR 70.00; USD 50.00"},  // imported DTA file for one bank
        {13, 13, 10, "CHF 340.00; EUR 70.00; USD 50.00"}, // imported for several banks
        // Order 14's sub-order 15: CHF 20.00 of a postal order.
        {14, 15, 1, "20.00"},
        {14, 15, 9, "20.00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        DispatchFixture f;
        f.db.Execute(QStringLiteral("UPDATE Orders SET ORD_Type=%1 WHERE ORD_Id=%2;")
                         .arg(r.type)
                         .arg(r.order));
        const bool imported = r.type >= 8;
        SubOrderSummaries summaries;
        const QList<ListColumn> columns = DispatchColumns::OrderColumns(
            imported, [&](int32_t sod) -> const auto& { return summaries.Of(&f.db, sod); });
        std::shared_ptr<JetRecordset> rs = orders(f.db, imported);
        ASSERT_TRUE(rs);
        EXPECT_EQ(cells(columns, *rs, "SOD_Id", r.subOrder, {"TotAmount"}), r.total);
    }
}

TEST(DispatchColumns, ImportedOrdersShowTheFileTheyCameFrom) {
    DispatchFixture f;
    const QList<ListColumn> own = DispatchColumns::OrderColumns(false, {});
    const QList<ListColumn> imported = DispatchColumns::OrderColumns(true, {});
    EXPECT_EQ(imported.size(), own.size() + 1);
    EXPECT_EQ(imported.size(), DispatchColumns::OrderCaptions().size());
    EXPECT_EQ(DispatchColumns::ReadyColumns().size(), DispatchColumns::ReadyCaptions().size());
    std::shared_ptr<JetRecordset> rs = orders(f.db, true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(cells(imported, *rs, "SOD_Id", 12, {"ORD_OriginalFileName", "ORD_Description"}),
              "lohn.dta|Import Lohn");
}

TEST(DispatchColumns, PaymentsShowTheBankNumberOnceTheOrderIsWritten) {
    DispatchFixture f;
    f.db.Execute("UPDATE Payments SET PAY_State=7 WHERE PAY_Id=132;");
    int16_t orderState = 1;
    const QList<ListColumn> columns =
        DispatchColumns::PaymentColumns(true, [&orderState] { return orderState; });
    std::shared_ptr<JetRecordset> rs;
    modGlobal::OpenOrderPaymentsRecordset(rs, QString(), QStringLiteral("PAY_SubOrderId=13"), 13,
                                          2);
    ASSERT_TRUE(rs);
    struct Case {
        int16_t state;
        std::string shown;
    };
    // Created or sent: no number yet; executed (3) and accepted (4) show the bank's.
    const Case cases[] = {{1, "|200.00"}, {2, "|200.00"}, {3, "2|200.00"}, {4, "2|200.00"}};
    for (const Case& c : cases) {
        orderState = c.state;
        EXPECT_EQ(cells(columns, *rs, "PAY_Id", 132, {"HOSTID", "AMOUNT"}), c.shown) << c.state;
    }
    const auto style = DispatchColumns::PaymentRowStyle();
    rs->FindFirst("PAY_Id=132");
    EXPECT_EQ(style(*rs), ListGridModel::RowStyle::Deleted);
    rs->FindFirst("PAY_Id=131");
    EXPECT_EQ(style(*rs), ListGridModel::RowStyle::Normal);
    // The imported order's payments have no booking text or sort criterion.
    EXPECT_EQ(DispatchColumns::PaymentColumns(false, {}).size(), columns.size() - 2);
}

TEST(DispatchColumns, DuePaymentsAreBoldOnlyWhileTheReminderIsOn) {
    DispatchFixture f;
    f.db.Execute("UPDATE Payments SET PAY_DueDate=#2001-01-01# WHERE PAY_Id=101;");
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(
        f.db.OpenRecordset(rs, "SELECT PAY_Id, PAY_DueDate FROM Payments ORDER BY PAY_Id;", 2));
    const auto style = DispatchColumns::ReadyRowStyle();
    struct Case {
        bool remind;
        int32_t payment;
        ListGridModel::RowStyle expected;
    };
    const Case cases[] = {{true, 101, ListGridModel::RowStyle::Bold},
                          {false, 101, ListGridModel::RowStyle::Normal}};
    for (const Case& c : cases) {
        modGlobal::SetRemindPaymentsEnabled(c.remind);
        rs->FindFirst("PAY_Id=" + QString::number(c.payment));
        EXPECT_EQ(style(*rs), c.expected) << c.remind;
    }
}

TEST(SubOrderSummaries, ReadOncePerSubOrderUntilCleared) {
    DispatchFixture f;
    SubOrderSummaries summaries;
    EXPECT_EQ(summaries.Of(&f.db, 10).dueDate.toStdString(), "20.04.2024");
    EXPECT_EQ(summaries.Of(&f.db, 10).currency.toStdString(), "CHF, EUR");
    EXPECT_EQ(summaries.Of(&f.db, 13).dueDate.toStdString(), "18.04.2024 …");
    // Nothing to read: empty, and no database is no failure.
    EXPECT_TRUE(summaries.Of(&f.db, 0).currency.isEmpty());
    EXPECT_TRUE(summaries.Of(nullptr, 14).dueDate.isEmpty());
    // The list reopens with fresh summaries, never before.
    f.db.Execute("DELETE * FROM Payments WHERE PAY_Id=105;");
    EXPECT_EQ(summaries.Of(&f.db, 10).currency.toStdString(), "CHF, EUR");
    summaries.Clear();
    EXPECT_EQ(summaries.Of(&f.db, 10).currency.toStdString(), "CHF");
    EXPECT_EQ(summaries.Of(&f.db, 14).dueDate.toStdString(), "23.04.2024");
}

TEST(DispatchColumns, DebitAccountsShowAnIbanInGroupsOfFourWhereverListed) {
    DispatchFixture f;
    const QString oneOf2 = f.column("SELECT MIN(PAY_Id) FROM Payments WHERE PAY_DebitorId=2");
    const QString oneOf1 = f.column("SELECT MIN(PAY_Id) FROM Payments WHERE PAY_DebitorId=1");
    ASSERT_FALSE(oneOf2.isEmpty());
    ASSERT_FALSE(oneOf1.isEmpty());
    const QString payments = QStringLiteral(
        "SELECT * FROM Payments INNER JOIN UserDebitors ON PAY_DebitorId = USD_DebitorId");
    struct Case {
        const char* list;
        QList<ListColumn> columns;
        const char* column;
        QString sql;
        const char* key;
        QString id;
        const char* shown;
    };
    const Case cases[] = {
        {"dispatch, ready", DispatchColumns::ReadyColumns(), "USD_AccountNr", payments, "PAY_Id",
         oneOf2, "CH23 0070 0110 0123 4567 8"},
        {"dispatch, ready, postal", DispatchColumns::ReadyColumns(), "USD_AccountNr", payments,
         "PAY_Id", oneOf1, "80-12345-6"},
        {"dispatch, order's payments", DispatchColumns::PaymentColumns(true, [] { return 0; }),
         "USDACCOUNTNR", payments, "PAY_Id", oneOf2, "CH23 0070 0110 0123 4567 8"},
        {"dispatch, imported order's payments",
         DispatchColumns::PaymentColumns(false, [] { return 0; }), "USDACCOUNTNR", payments,
         "PAY_Id", oneOf2, "CH23 0070 0110 0123 4567 8"},
        {"editing, payments", EditPaymentsColumns::PaymentsColumns(), "11", payments, "PAY_Id",
         oneOf2, "CH23 0070 0110 0123 4567 8"},
        {"editing, archive", EditPaymentsColumns::ArchiveColumns(false), "USDACCOUNTNR", payments,
         "PAY_Id", oneOf2, "CH23 0070 0110 0123 4567 8"},
        {"editing, accounts", EditPaymentsColumns::DebitorsColumns(), "ACCOUNTNR",
         QStringLiteral("SELECT * FROM Debitors"), "DEB_Id", QStringLiteral("2"),
         "CH23 0070 0110 0123 4567 8"},
        {"editing, accounts, postal", EditPaymentsColumns::DebitorsColumns(), "ACCOUNTNR",
         QStringLiteral("SELECT * FROM Debitors"), "DEB_Id", QStringLiteral("1"), "80-12345-6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(f.db.OpenRecordset(rs, c.sql, 2));
        EXPECT_EQ(cells(c.columns, *rs, QString::fromLatin1(c.key), c.id.toInt(),
                        {QString::fromLatin1(c.column)}),
                  c.shown);
    }
    // The stored number stays as it was: the lists only show it grouped.
    EXPECT_EQ(f.column("SELECT USD_AccountNr FROM UserDebitors WHERE USD_DebitorId=2"),
              "CH2300700110012345678");
}

// Every list's account columns show a Swiss IBAN in groups of four whole at their default
// width, in the font of the lists (the dispatch window's lists and the payment editing
// window's).
TEST(DispatchColumns, AccountColumnsShowAGroupedIBANWholeAtTheirDefaultWidth) {
    ListGrid grid;
    const QString iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    // The text of a cell keeps a few pixels from both edges.
    const int needed = grid.fontMetrics().horizontalAdvance(iban) + 10;
    const struct {
        const char* list;
        QList<ListColumn> columns;
    } lists[] = {
        {"ready payments", DispatchColumns::ReadyColumns()},
        {"own order's payments", DispatchColumns::PaymentColumns(true, [] { return int16_t(0); })},
        {"imported order's payments",
         DispatchColumns::PaymentColumns(false, [] { return int16_t(0); })},
        {"payments", EditPaymentsColumns::PaymentsColumns()},
        {"templates", EditPaymentsColumns::TemplatesColumns()},
        {"archive", EditPaymentsColumns::ArchiveColumns(false)},
        {"archive of every client", EditPaymentsColumns::ArchiveColumns(true)},
    };
    for (const auto& l : lists) {
        int accountColumns = 0;
        for (const ListColumn& c : l.columns) {
            if (!c.tagSort().contains(QLatin1String("AccountNr")))
                continue;
            ++accountColumns;
            const int pixels = int(std::lround(c.widthTwips * grid.logicalDpiX() / 1440.0));
            EXPECT_GE(pixels, needed) << l.list << " " << c.name.toStdString();
        }
        EXPECT_GT(accountColumns, 0) << l.list;
    }
}
