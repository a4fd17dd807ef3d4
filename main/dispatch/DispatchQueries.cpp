/*
 * Composes the SQL for the order list, the ready payments and the details of an order, sub-order
 * or payment; running it is left to the caller. Ids are inserted as numbers, while sort and filter
 * texts go in unchanged and have to be valid SQL. The functions return whole statements ending in
 * a semicolon, except ReadyPaymentsCondition, which returns a condition to be built into another
 * statement.
 */
#include "DispatchQueries.h"

namespace DispatchQueries {

// Gives a row per sub-order, with the order's columns repeated in each. An order without
// sub-orders doesn't appear, because of the inner join.
QString OrdersQuery(bool vblnImported, int vintKind, bool vblnShowAccepted, long vlngClientId,
                    const QString& vstrSort) {
    QString sql = QStringLiteral("SELECT DISTINCTROW ") +
                  QStringLiteral("ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, "
                                 "ORD_TransmitDate, ");
    // Imported orders have one column more, which shifts those after it: SOD_Id is the eleventh
    // column for own orders and the twelfth for imported ones.
    if (vblnImported)
        sql += QStringLiteral("ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, "
                              "ORD_FileName, ORD_OriginalFileName, ");
    else
        sql += QStringLiteral(
            "ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ");
    sql += QStringLiteral("SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, "
                          "USD_AccountNr, SOD_TaxAccountNr, ");
    sql += QStringLiteral("(SELECT COUNT(PAY_Id) ") + QStringLiteral("FROM Payments ") +
           QStringLiteral("WHERE PAY_SubOrderId=SOD_Id)") + QStringLiteral(" AS SOD_TotPayments, ");
    // Takes the franc or the foreign amount of each payment, depending on PAY_AmountInCHF. For a
    // sub-order without payments the sum is null, whereas the count above is 0.
    sql += QStringLiteral("(SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) ") +
           QStringLiteral("FROM Payments ") + QStringLiteral("WHERE PAY_SubOrderId=SOD_Id)") +
           QStringLiteral(" AS SOD_TotAmount ");
    // The left join keeps sub-orders without a matching debitor; their USD_AccountNr is null.
    sql += QStringLiteral("FROM ") + QStringLiteral("Orders INNER JOIN ") +
           QStringLiteral("(SubOrders LEFT JOIN UserDebitors ") +
           QStringLiteral("ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ") +
           QStringLiteral("ON Orders.ORD_Id = SubOrders.SOD_OrderId ");
    sql += QStringLiteral("WHERE (ORD_ClientId=") + QString::number(vlngClientId) + u')';
    // Own orders have types below 8, imported ones the same plus 8: post is 1 or 9. The OR for own
    // bank orders needs its own brackets, since AND binds more tightly.
    if (vintKind == KindBank)
        sql += vblnImported ? QStringLiteral(" AND (ORD_Type=8) ")
                            : QStringLiteral(" AND ((ORD_Type=0 OR ORD_Type=2))");
    else if (vintKind == KindPost)
        sql += vblnImported ? QStringLiteral(" AND (ORD_Type=9) ")
                            : QStringLiteral(" AND (ORD_Type=1)");
    else
        sql += vblnImported ? QStringLiteral(" AND (ORD_Type>=8) ")
                            : QStringLiteral(" AND (ORD_Type <8) ");
    // State 4 is the accepted one.
    if (!vblnShowAccepted)
        sql += QStringLiteral(" AND ORD_State<>") + QStringLiteral("4");
    if (vstrSort.isEmpty())
        sql += u';';
    else
        sql += QStringLiteral(" ORDER BY ") + vstrSort + u';';
    return sql;
}

// USD_BankId tells the kinds apart: null means a postal account. The statement using this
// condition therefore has to include UserDebitors when a kind is given.
QString ReadyPaymentsCondition(int vintKind, const QString& vstrFilter) {
    QString condition;
    if (vintKind == KindPost)
        condition = QStringLiteral("(ISNULL(USD_BankId) AND PAY_State =");
    else if (vintKind == KindBank)
        condition = QStringLiteral("(NOT ISNULL(USD_BankId) AND PAY_State =");
    else
        condition = QStringLiteral("(PAY_State =");
    // Closes the bracket opened in each branch above. The filter is added outside it, so one
    // containing OR must bring its own brackets.
    condition += QStringLiteral("3") + u')';
    if (!vstrFilter.isEmpty())
        condition += QStringLiteral(" AND ") + vstrFilter;
    return condition;
}

// Yields a single row in any case, with 0 for an order that is missing or has no sub-orders.
QString SubOrderCountQuery(int32_t vlngOrderId) {
    return QStringLiteral("SELECT COUNT(SOD_Id) AS CountSubOrders ") +
           QStringLiteral("FROM Orders INNER JOIN SubOrders ON Orders.ORD_Id = "
                          "SubOrders.SOD_OrderId ") +
           QStringLiteral("WHERE ORD_Id=") + QString::number(vlngOrderId) + u';';
}

// DISTINCT lists a debitor once, however many payments of the order use it.
QString OrderDebitorsQuery(int32_t vlngOrderId) {
    return QStringLiteral("SELECT DISTINCT PAY_DebitorId ") +
           QStringLiteral("FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = "
                          "SubOrders.SOD_OrderId) INNER JOIN ") +
           QStringLiteral("Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId ") +
           QStringLiteral("WHERE ORD_Id=") + QString::number(vlngOrderId) + u';';
}

// A single row means that all payments of the sub-order agree in due date, currency and account;
// several rows mean they differ in at least one of these.
QString SubOrderPaymentsSummaryQuery(int32_t vlngSubOrderId) {
    return QStringLiteral("SELECT DISTINCT PAY_DueDate, PAY_CurrencyCode, USD_AccountNr ") +
           QStringLiteral("FROM Payments LEFT JOIN UserDebitors ON Payments.PAY_DebitorId = "
                          "UserDebitors.USD_DebitorId ") +
           QStringLiteral("WHERE PAY_SubOrderId=") + QString::number(vlngSubOrderId) + u';';
}

// Deliberately without DISTINCT: two payments of the same amount must both come back for a total
// to be right.
QString SubOrderAmountsQuery(int32_t vlngSubOrderId) {
    return QStringLiteral("SELECT PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_CurrencyCode "
                          "FROM Payments WHERE PAY_SubOrderId=") +
           QString::number(vlngSubOrderId) + u';';
}

// Returns all sub-orders of the order by rising id; the first row is the one wanted, and there is
// none if the order has no sub-orders.
QString FirstSubOrderQuery(int32_t vlngOrderId) {
    return QStringLiteral("SELECT SOD_Id FROM SubOrders WHERE SOD_OrderId=") +
           QString::number(vlngOrderId) + QStringLiteral(" ORDER BY SOD_Id;");
}

// Oldest signature first. The inner join drops a signature whose user no longer has a row in
// Users.
QString SignaturesQuery(int32_t vlngPaymentId) {
    return QStringLiteral("SELECT DISTINCTROW ") +
           QStringLiteral("USR_Name, USR_FirstName, SIG_AuthorisationRight, SIG_TimeStamp ") +
           QStringLiteral("FROM Users INNER JOIN Signatures ON Users.USR_Id = "
                          "Signatures.SIG_UserId ") +
           QStringLiteral("WHERE SIG_PaymentId = ") + QString::number(vlngPaymentId) +
           QStringLiteral(" ") + QStringLiteral("ORDER BY SIG_TimeStamp;");
}

} // namespace DispatchQueries
