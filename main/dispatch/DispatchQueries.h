#pragma once
// The statements behind the dispatch window's lists: the own and imported order lists (one
// row per sub-order, with the live count and sum of its payments), the condition of the
// ready payments, and the small look-ups the commands make. Only numbers and the grid-view
// controller's texts (built from the window's own column tables) reach them.

#include <QString>

#include <cstdint>

namespace DispatchQueries {

// The kind option of a tab: 0 All, 1 Bank, 2 Post.
enum Kind : int { KindAll = 0, KindBank = 1, KindPost = 2 };

// The order list of the current client: own orders (types 0 to 2) or imported ones (8 and
// up), narrowed by kind, without accepted orders (state 4) unless vblnShowAccepted, sorted by
// vstrSort when it is not empty.
QString OrdersQuery(bool vblnImported, int vintKind, bool vblnShowAccepted, long vlngClientId,
                    const QString& vstrSort);

// The condition of the ready payments (released, state 3) handed to the payments query,
// narrowed by kind and by the controller's filter.
QString ReadyPaymentsCondition(int vintKind, const QString& vstrFilter);

// Number of sub-orders of an order (column CountSubOrders).
QString SubOrderCountQuery(int32_t vlngOrderId);

// The debit accounts that have payments in an order.
QString OrderDebitorsQuery(int32_t vlngOrderId);

// What the payments of one sub-order have in common to show on its row: their due dates,
// currencies and debit accounts (an account not in the user's list is empty), each distinct
// combination once.
// The amounts of a sub-order's payments, for its totals per currency.
QString SubOrderAmountsQuery(int32_t vlngSubOrderId);
QString SubOrderPaymentsSummaryQuery(int32_t vlngSubOrderId);

// The first sub-order of an order (column SOD_Id; no row when it has none).
QString FirstSubOrderQuery(int32_t vlngOrderId);

// The signatures of a payment, oldest first.
QString SignaturesQuery(int32_t vlngPaymentId);

} // namespace DispatchQueries
