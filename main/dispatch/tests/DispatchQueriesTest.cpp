// The statements of the dispatch lists: the exact texts, and what they list on the fixture.

#include "DispatchQueries.h"
#include "DispatchTestSupport.h"
#include "JetRecordset.h"
#include "modGlobalPayments.h"

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Checks the SQL that DispatchQueries builds in two ways: as text, character by character, and by
// running it on the fixture and comparing the ids that come back. The text tests need no database;
// the others create a fixture first and sort by id, so that the joined ids have a fixed order. The
// order statement is pieced together from the two constants here, with the conditions for kind,
// accepted orders and sorting added case by case.
const QString kSelect =
    "SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, "
    "ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ";
// Kept apart from the first part because imported lists put ORD_OriginalFileName between the two.
// The sum takes the CHF amount or the foreign one for each payment, so mixed currencies are added
// as plain numbers. The client id 1 is part of the text, and the cases have to pass the same.
const QString kSubOrder =
    "SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, USD_AccountNr, SOD_TaxAccountNr, "
    "(SELECT COUNT(PAY_Id) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotPayments, "
    "(SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) FROM Payments WHERE "
    "PAY_SubOrderId=SOD_Id) AS SOD_TotAmount FROM Orders INNER JOIN (SubOrders LEFT JOIN "
    "UserDebitors ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ON Orders.ORD_Id = "
    "SubOrders.SOD_OrderId WHERE (ORD_ClientId=1)";

// A statement that cannot be opened is reported here and gives an empty list. Without that report,
// the case that expects no rows would pass on a broken statement.
QStringList idsOf(clsDatabase& db, const QString& sql, const char* field) {
    std::shared_ptr<JetRecordset> rs;
    EXPECT_TRUE(db.OpenRecordset(rs, sql, 2)) << db.LastErrorDescription().toStdString();
    QStringList ids;
    while (rs && !rs->IsEOF()) {
        ids << rs->Value(QString::fromLatin1(field)).toString();
        rs->MoveNext();
    }
    return ids;
}

} // namespace

TEST(DispatchQueries, OrderListsHaveTheirExactText) {
    struct Case {
        bool imported;
        int kind;
        bool accepted;
        QString sort;
        QString text;
    };
    // Blanks count too, such as the one before the semicolon when no kind or state condition
    // follows. Leaving out accepted orders adds ORD_State<>4, and an empty sort drops the whole
    // ORDER BY.
    const Case cases[] = {
        {false, DispatchQueries::KindAll, true, "", kSelect + kSubOrder + " AND (ORD_Type <8) ;"},
        {false, DispatchQueries::KindBank, true, "",
         kSelect + kSubOrder + " AND ((ORD_Type=0 OR ORD_Type=2));"},
        {false, DispatchQueries::KindPost, false, "ORD_State Asc",
         kSelect + kSubOrder + " AND (ORD_Type=1) AND ORD_State<>4 ORDER BY ORD_State Asc;"},
        {true, DispatchQueries::KindAll, false, "",
         "SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, "
         "ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, "
         "ORD_FileName, ORD_OriginalFileName, " +
             kSubOrder + " AND (ORD_Type>=8)  AND ORD_State<>4;"},
        {true, DispatchQueries::KindBank, true, "",
         "SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, "
         "ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, "
         "ORD_FileName, ORD_OriginalFileName, " +
             kSubOrder + " AND (ORD_Type=8) ;"},
        {true, DispatchQueries::KindPost, true, "",
         "SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, "
         "ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, "
         "ORD_FileName, ORD_OriginalFileName, " +
             kSubOrder + " AND (ORD_Type=9) ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DispatchQueries::OrdersQuery(c.imported, c.kind, c.accepted, 1, c.sort), c.text);
    }
}

TEST(DispatchQueries, ReadyConditionTestsPostThenBankAndAddsTheFilter) {
    EXPECT_EQ(DispatchQueries::ReadyPaymentsCondition(DispatchQueries::KindAll, ""),
              "(PAY_State =3)");
    EXPECT_EQ(DispatchQueries::ReadyPaymentsCondition(DispatchQueries::KindBank, ""),
              "(NOT ISNULL(USD_BankId) AND PAY_State =3)");
    // An account without a bank is a postal one. The filter is joined on with AND just as it is
    // given, so it brings its own brackets.
    EXPECT_EQ(
        DispatchQueries::ReadyPaymentsCondition(DispatchQueries::KindPost, "(PAY_AmountCHF >= 10)"),
        "(ISNULL(USD_BankId) AND PAY_State =3) AND (PAY_AmountCHF >= 10)");
    // COUNT without grouping returns one row even for an order without sub-orders, with 0 in it.
    EXPECT_EQ(DispatchQueries::SubOrderCountQuery(14),
              "SELECT COUNT(SOD_Id) AS CountSubOrders FROM Orders INNER JOIN SubOrders ON "
              "Orders.ORD_Id = SubOrders.SOD_OrderId WHERE ORD_Id=14;");
}

TEST(DispatchQueries, OrderListsListOneRowPerSubOrderOfTheirKind) {
    DispatchFixture f;
    struct Case {
        bool imported;
        int kind;
        bool accepted;
        QString subOrders;
    };
    // Bank and post together make up the full list: 10, 11, 13 and 1, 2, 14, 15, 16 are its eight
    // rows. Order 14 alone fills three of them, one for each sub-order.
    const Case cases[] = {
        {false, DispatchQueries::KindAll, true, "1,2,10,11,13,14,15,16"},
        {false, DispatchQueries::KindAll, false, "1,2,10,13,14,15,16"}, // accepted 11 hidden
        {false, DispatchQueries::KindBank, true, "10,11,13"},
        {false, DispatchQueries::KindPost, true, "1,2,14,15,16"},
        {true, DispatchQueries::KindAll, true, "12"},
        {true, DispatchQueries::KindPost, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subOrders.toStdString());
        QStringList ids = idsOf(
            f.db, DispatchQueries::OrdersQuery(c.imported, c.kind, c.accepted, 1, "SOD_Id Asc"),
            "SOD_Id");
        EXPECT_EQ(ids.join(','), c.subOrders);
    }
}

// The join to UserDebitors has to stay a left join: with an inner one, sub-orders 1, 2, 14, 15 and
// 16 would vanish from the list once the user's row for account 1 is deleted.
TEST(DispatchQueries, SubOrderRowsCarryTheLiveCountAndSumOfTheirPayments) {
    DispatchFixture f;
    // A sub-order whose debit account the user may not use is listed without its account.
    f.db.Execute("DELETE * FROM UserDebitors WHERE USD_DebitorId=1;");
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(f.db.OpenRecordset(
        rs, DispatchQueries::OrdersQuery(false, DispatchQueries::KindAll, true, 1, "SOD_Id Asc"),
        2));
    QStringList rows;
    while (!rs->IsEOF()) {
        // Each row reads id:count:sum:account. 13:6:460 means six payments whose amounts, each in
        // its own currency, add up to 460, and the text after the last colon is empty where the
        // account is missing.
        rows << rs->Value("SOD_Id").toString() + ":" + rs->Value("SOD_TotPayments").toString() +
                    ":" + rs->Value("SOD_TotAmount").toCurrency().toString() + ":" +
                    rs->Value("USD_AccountNr").toString();
        rs->MoveNext();
    }
    EXPECT_EQ(rows.join(' '),
              "1:1:200.25: 2:1:150: 10:5:150:CH2300700110012345678 11:1:99:CH2300700110012345678 "
              "13:6:460:CH2300700110012345678 14:1:10: 15:1:20: 16:1:30:");
}

TEST(DispatchQueries, ReadyPaymentsAreTheReleasedOnesOfTheKind) {
    DispatchFixture f;
    struct Case {
        int kind;
        QString ids;
    };
    // Generated payments 1001 and 1003 are on the bank account 2, 1002 on the postal account 1.
    const Case cases[] = {{DispatchQueries::KindAll, "3,4,6,1001,1002,1003"},
                          {DispatchQueries::KindBank, "3,4,6,1001,1003"},
                          {DispatchQueries::KindPost, "1002"}};
    for (const Case& c : cases) {
        std::shared_ptr<JetRecordset> rs;
        // Takes only the condition and no database, so it depends on the fixture being alive.
        // Success shows in the recordset, which is checked before the loop uses it.
        modGlobal::OpenPaymentsRecordset(rs, "PAY_Id",
                                         DispatchQueries::ReadyPaymentsCondition(c.kind, ""), 2);
        ASSERT_TRUE(rs);
        QStringList ids;
        while (!rs->IsEOF()) {
            ids << rs->Value("PAY_Id").toString();
            rs->MoveNext();
        }
        EXPECT_EQ(ids.join(','), c.ids);
    }
}
