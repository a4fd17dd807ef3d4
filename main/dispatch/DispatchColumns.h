#pragma once
// The column sets of the dispatch window's lists in design order: the ready payments, the own
// and imported order lists (one row per sub-order) and the payments of the current sub-order;
// their heading numbers, how their rows are drawn and the grid views' filter modes.

#include "ListColumn.h"
#include "ListGridModel.h"
#include "SubOrderSummaries.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>

namespace DispatchColumns {

QList<ListColumn> ReadyColumns();
// Due payments in bold while the payment reminder is on.
ListGridModel::RowStyleFunction ReadyRowStyle();

// vSummary gives what the payments of a sub-order have in common, for the rows whose
// sub-order does not carry its due date, currency or account (a bank order's).
using SummaryFunction = std::function<const SubOrderSummaries::Summary&(int32_t vlngSubOrderId)>;
QList<ListColumn> OrderColumns(bool vblnImported, SummaryFunction vSummary);
// The count and the total a row of the order lists shows, own or imported alike: a postal
// sub-order (one currency) its own, in its currency; a bank order the order's count and the
// sums of its payments per currency (the summary of its one sub-order): one currency its sum,
// several each code with its sum, never amounts of several currencies added.
long OrderRowCount(JetRecordset& r);
QString OrderRowTotal(JetRecordset& r, const SummaryFunction& vSummary);

// vOrderState gives the state of the order whose payments are listed: the bank's number of a
// payment shows once the order is written.
QList<ListColumn> PaymentColumns(bool vblnOwn, std::function<int16_t()> vOrderState);
// Payments the bank deleted are drawn in red.
ListGridModel::RowStyleFunction PaymentRowStyle();

// Heading numbers: ready payments and orders by position, payments by key.
const QList<int16_t>& ReadyCaptions();
const QList<int16_t>& OrderCaptions();
const QList<QPair<QString, int16_t>>& PaymentCaptions();

constexpr int ReadyFilterMode = 2;
constexpr int OrderFilterMode = 0;
constexpr int PaymentFilterMode = 2;

} // namespace DispatchColumns
