#pragma once
// The editing window's delete command on a tab's list, without the window: the confirmation,
// the rows deleted, the debit accounts that are never deleted while in use, and what the user
// learns when a delete fails. The window switches its commands afterwards.

#include <functional>
#include <memory>

class EditPaymentsRows;
class JetRecordset;
class ListGrid;

namespace EditPaymentsDelete {

using Recordset = std::shared_ptr<JetRecordset>;

enum class Outcome {
    Declined, // answered No (or nothing to delete from)
    Kept,     // a debit account still in use; the user was told why
    Deleted,  // the selected rows were deleted (payments in an order stay)
};

// Payments (0), templates (1) or archive (3): asks, then deletes the grid's selected rows.
Outcome DeleteRows(int vintTab, ListGrid* rgrdsGrid, Recordset& rdsRows);

// Debit accounts: asks; an account with payments in the list, with any payment or in a payment
// order is kept; otherwise the selection is deleted and the accounts the user may pay from are
// rebuilt. vOpenPayments opens the payments list when it is closed (it is asked first).
Outcome DeleteDebitors(EditPaymentsRows& rRows, ListGrid* rgrdsGrid,
                       const std::function<void()>& vOpenPayments);

// True (after telling the user) when rdsPayments holds a payment of the debit account.
bool DebitorHasPayments(Recordset& rdsPayments, int32_t vlngDebitorId);

// Runs a delete; a failure puts the pointer back and tells the user, the log names it.
void Run(const std::function<void()>& vBody);

} // namespace EditPaymentsDelete
