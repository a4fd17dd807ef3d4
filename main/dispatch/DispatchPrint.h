#pragma once
// Printing from the dispatch window: the ready payments' list for the kind option, and one
// order (or one of its sub-orders) with its payments: the rows printed, the statement that
// fills the print table "OrdAll" and the report's labels by the order's kind and state.

#include "ReportFormulas.h"
#include "clsPrintGlobal.h"
#include "modGlobalPayments.h"

#include <QList>

#include <QString>

#include <cstdint>

struct sqlite3;
class PrintTableRows;

namespace DispatchPrint {

// The accounts the ready payments' list names for a kind option (DispatchQueries::Kind).
PrintAccountKind AccountKind(int vintKind);

// The rows of an order print: the whole order or only the sub-order, of the own orders
// (types below 8) or the imported ones.
QString OrderFilter(int32_t vlngOrderId, int32_t vlngSubOrderId, bool vblnWholeOrder,
                    bool vblnImported);
// Fills the table "OrdAll" of the print database at vstrPrintDatabase with the payments of the
// rows the filter picks.
QString OrderPrintSQL(const QString& vstrPrintDatabase, const QString& vstrFilter);
// The labels of the order report: kind (DTA or EZAG), state and the texts of an order for
// one bank, postal or for several banks that is created, written or accepted. The order's
// amount (OrderAmount) is told per currency of its payments, vTotals
// (modGlobal::OrderCurrencyTotals).
void SetOrderReportVars(ReportFormulas& rFormulas, int16_t vintOrderType, int16_t vintOrderState,
                        const QList<modGlobal::CurrencyTotalsEntry>& vTotals = {});
// The order's amount as its report heads it: one line per currency, "Amount USD: 50.00", in
// the report's figures; francs first. An order without payments: "Amount CHF: 0.00".
QString OrderAmountText(const QList<modGlobal::CurrencyTotalsEntry>& vTotals);

// Payment lists get their state, kind, bank and signer columns, orders their kind texts. db:
// the program's connection with the print database attached.
void CopyRecordExtended(PrintTableRows& rdsDest, sqlite3* db);

} // namespace DispatchPrint
