/*
 * Prepares the data and labels of the printed reports. OrderFilter produces the condition that
 * completes the statement of OrderPrintSQL, which copies the chosen payments into the print
 * database. SetOrderReportVars then supplies the report's texts, taking the amount lines from
 * OrderAmountText. CopyRecordExtended passes rows on to clsPrintGlobal according to the table they
 * belong to.
 */
#include "DispatchPrint.h"

#include "DispatchQueries.h"
#include "PrintReport.h"
#include "PrintTableRows.h"
#include "modResourceString.h"

using modResourceString::GetResText;
using modResourceString::GetResTextArgs;

namespace DispatchPrint {

// A kind other than post or bank falls through to All.
PrintAccountKind AccountKind(int vintKind) {
    return vintKind == DispatchQueries::KindPost   ? PrintAccountKind::Post
           : vintKind == DispatchQueries::KindBank ? PrintAccountKind::Bank
                                                   : PrintAccountKind::All;
}

// Only the id chosen by vblnWholeOrder is used; the other is ignored. Order 12 as a whole, not
// imported, gives ORD_ID=12 AND ORD_Type<8, apart from extra spaces.
QString OrderFilter(int32_t vlngOrderId, int32_t vlngSubOrderId, bool vblnWholeOrder,
                    bool vblnImported) {
    QString filter = vblnWholeOrder
                         ? QStringLiteral("ORD_ID=") + QString::number(vlngOrderId) + u' '
                         : QStringLiteral("SOD_Id=") + QString::number(vlngSubOrderId) + u' ';
    return filter +
           (vblnImported ? QStringLiteral(" AND ORD_Type>=") : QStringLiteral(" AND ORD_Type<")) +
           QStringLiteral("8 ");
}

QString OrderPrintSQL(const QString& vstrPrintDatabase, const QString& vstrFilter) {
    QString path = vstrPrintDatabase;
    // The path stands between single quotes in the statement, so a quote within it is doubled:
    // O'Neil becomes O''Neil and doesn't end the literal early.
    path.replace(QLatin1Char('\''), QLatin1String("''"));
    // The joins decide which payments get printed. Countries and Currencies are outer-joined, so a
    // payment with an unknown country or currency code stays. Creditors and UserDebitors are
    // inner-joined, so a payment without a matching row there is left out. The filter follows
    // WHERE directly and must not be empty.
    return QStringLiteral("INSERT INTO OrdAll IN '") + path + QStringLiteral("' ") +
           QStringLiteral(
               "SELECT ORD_Id, ORD_Description, ORD_BuildDate, ORD_TransmitDate, "
               "ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_FileName, "
               "SOD_Id, SOD_ReferenceId, PAY_DebitorId, PAY_CountryCode, PAY_Type, "
               "PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
               "PAY_Beneficiary1, PAY_Beneficiary2, PAY_HostId, PAY_CurrencyCode, "
               "USD_BankId, USD_AccountNr, USD_Name, CTY_CurrencyCode, CRE_Name, CRE_ZIP, "
               "CRE_City FROM Creditors INNER JOIN (UserDebitors INNER JOIN (Currencies "
               "RIGHT JOIN (Countries RIGHT JOIN ((Orders INNER JOIN SubOrders ON "
               "Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON "
               "SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Countries.CTY_Code = "
               "Payments.PAY_CountryCode) ON Currencies.CRY_Code = "
               "Payments.PAY_CurrencyCode) ON UserDebitors.USD_DebitorId = "
               "Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId "
               "WHERE ") +
           vstrFilter;
}

QString OrderAmountText(const QList<modGlobal::CurrencyTotalsEntry>& vTotals) {
    const ReportOptions figures = PrintReport::Options();
    QList<modGlobal::CurrencyTotalsEntry> totals = vTotals;
    // Without payments one CHF entry stands in, so that the report still shows an amount line.
    if (totals.isEmpty())
        totals.append({QStringLiteral("CHF"), Currency(), QString()});
    QStringList lines;
    // The list's order is kept and nothing is sorted here, so francs head the text only if vTotals
    // begins with them.
    for (const modGlobal::CurrencyTotalsEntry& entry : totals)
        lines << GetResTextArgs(22192, {{QStringLiteral("%1"), Variant(entry.CurrencyCode)}}) +
                     u' ' + entry.Total.format(2, figures.decimal, figures.group);
    return lines.join(u'\n');
}

void SetOrderReportVars(ReportFormulas& f, int16_t vintOrderType, int16_t vintOrderState,
                        const QList<modGlobal::CurrencyTotalsEntry>& vTotals) {
    // Clears the bit that marks imported orders, so they get the labels of own ones: 8 becomes 0,
    // 9 becomes 1 and 10 becomes 2.
    const int type = vintOrderType & ~8;
    if (type == 0 || type == 1 || type == 2) {
        // Only type 1 is EZAG; types 0 and 2 both count as DTA.
        const bool dta = type != 1;
        f.Set(0, QStringLiteral("OrderType"), dta ? QStringLiteral("DTA") : QStringLiteral("EZAG"));
        const int state = vintOrderState;
        // For another state, only OrderType has been set by now; for another type, nothing is set
        // at all.
        if (state == 1 || state == 3 || state == 4) {
            f.Set(1, QStringLiteral("OrderState"),
                  state == 1
                      ? QStringLiteral("BUILD")
                      : (state == 3 ? QStringLiteral("EXECUTED") : QStringLiteral("ACCEPTED")));
            f.Set(2, QStringLiteral("AccountType"), GetResText(dta ? 1392 : 1393));
            f.Set(3, QStringLiteral("OrderDate"), GetResText(state == 1 ? 1252 : 1270));
            // DTA orders get an empty label here, as only the EZAG report names a reference.
            f.Set(4, QStringLiteral("ReferenceId"), dta ? QString() : GetResText(1267));
            f.Set(5, QStringLiteral("Title"), GetResText(1268));
            f.Set(6, QStringLiteral("Field1"), GetResText(1260));
            f.Set(7, QStringLiteral("Field2"), GetResText(1271));
            f.Set(8, QStringLiteral("Field3"), GetResText(1258));
            f.Set(9, QStringLiteral("AccountType"),
                  GetResText(type == 0 ? 1392 : (type == 1 ? 1393 : 1391)));
            f.Set(10, QStringLiteral("Total"), GetResText(1269));
            f.Set(11, QStringLiteral("Payments"), GetResText(1266));
            f.Set(12, QStringLiteral("Order"), GetResText(1263));
            f.Set(13, QStringLiteral("FileName"), GetResText(1262));
            f.Set(14, QStringLiteral("OrderPayments"), GetResText(1265));
            f.Set(15, QStringLiteral("OrderAmount"), OrderAmountText(vTotals));
            f.Set(16, QStringLiteral("DebitAccount"), GetResText(1261));
        }
    }
}

void CopyRecordExtended(PrintTableRows& rdsDest, sqlite3* db) {
    clsPrintGlobal global;
    // The table name's prefix decides, in upper or lower case alike. Every other table is treated
    // as one of orders, and db is used for payment tables only.
    if (rdsDest.Table().startsWith(QLatin1String("PyEd"), Qt::CaseInsensitive))
        global.PAY_CopyRecordExtended(rdsDest, db);
    else
        global.ORD_CopyRecordExtended(rdsDest);
}

} // namespace DispatchPrint
