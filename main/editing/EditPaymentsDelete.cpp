/*
 * Asks for confirmation, deletes the grid's selected rows through modGridView and reports an
 * Outcome. Debit accounts take a longer path: the current account is checked against the payments
 * list, then the selection against the database, and a single hit keeps the whole selection. A
 * failed look-up leaves as an exception, which Run turns into a message when the call is made
 * inside it.
 */
#include "EditPaymentsDelete.h"

#include "EditPaymentsCommands.h"
#include "EditPaymentsRows.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalSession.h"
#include "modGridView.h"
#include "modResourceString.h"

#include <exception>

using modResourceString::GetResText;

namespace EditPaymentsDelete {

namespace {

// The hourglass of the one mouse pointer, for the length of a scope.
struct Hourglass {
    // Tying the pointer to a scope brings it back on every way out, also when a delete throws.
    Hourglass() { clsMousePointer::Instance().Hourglass(); }
    ~Hourglass() { clsMousePointer::Instance().Default(); }
};

bool confirmed(int vintTab, long vlngSelected) {
    return MQLGlobal::ShowMessage(GetResText(1113),
                                  EditPaymentsCommands::DeleteQuestionText(vintTab, vlngSelected),
                                  MQLGlobal::vbQuestion, MQLGlobal::vbYesNo) == MQLGlobal::vbYes;
}

} // namespace

Outcome DeleteRows(int vintTab, ListGrid* rgrdsGrid, Recordset& rdsRows) {
    if (!confirmed(vintTab, long(rgrdsGrid->SelBookmarks().size())))
        return Outcome::Declined;
    // Set only after the question, so the pointer is not an hourglass while the user decides.
    Hourglass busy;
    // Payments in an order stay; the order check names them.
    modGridView::DeleteSelectedRows(rgrdsGrid, rdsRows, vintTab == 0);
    return Outcome::Deleted;
}

Outcome DeleteDebitors(EditPaymentsRows& rRows, ListGrid* rgrdsGrid,
                       const std::function<void()>& vOpenPayments) {
    // The recordset is moved to the grid's current row, because DEB_Id is read further down from
    // the record it stands on.
    const QByteArray current = rgrdsGrid->Bookmark();
    if (rRows.Debitors() && !current.isEmpty())
        rRows.Debitors()->SetBookmark(current);
    if (!confirmed(2, long(rgrdsGrid->SelBookmarks().size())) || !rRows.Debitors() ||
        current.isEmpty())
        return Outcome::Declined;
    // DebitorHasPayments searches the payments list, so a closed list has to be opened before that
    // check.
    if (!rRows.Payments() || !rRows.Payments()->IsOpen())
        vOpenPayments();
    const long id = long(rRows.Debitors()->Value(QStringLiteral("DEB_Id")).toLong());
    // Tests the current account only and shows its own message, so Kept is returned without
    // another one.
    if (DebitorHasPayments(rRows.Payments(), int32_t(id)))
        return Outcome::Kept;
    // Every selected account, against every payment and order of the database: an account
    // still in use is never deleted.
    const auto used = EditPaymentsCommands::FirstDebitorInUse(
        rRows.SelectedDebitorIds(current, rgrdsGrid->SelBookmarks()));
    if (used.use != EditPaymentsCommands::DebitorUse::None) {
        MQLGlobal::ShowMessage(
            GetResText(1522), GetResText(int16_t(EditPaymentsCommands::DebitorInUseText(used.use))),
            MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        return Outcome::Kept;
    }
    Hourglass busy;
    modGridView::DeleteSelectedRows(rgrdsGrid, rRows.Debitors(), false);
    // Has to follow the delete, so that the rebuild no longer meets the deleted accounts.
    modGlobal::RebuildUserDebitors(modGlobal::CurrentUserId());
    return Outcome::Deleted;
}

bool DebitorHasPayments(Recordset& rdsPayments, int32_t vlngDebitorId) {
    if (!EditPaymentsRows::HasPaymentOf(rdsPayments, vlngDebitorId))
        return false;
    MQLGlobal::ShowMessage(GetResText(1522), GetResText(1600), MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
    return true;
}

void Run(const std::function<void()>& vBody) {
    try {
        vBody();
    } catch (const JetError& e) {
        // Unwinding has already run the destructor of Hourglass; this also resets a pointer that
        // the body made busy by other means.
        clsMousePointer::Instance().Default();
        modGlobal::ShowError(int32_t(e.Number), GetResText(1788), MQLGlobal::vbOKOnly);
    } catch (const std::exception& e) {
        clsMousePointer::Instance().Default();
        MLog::WriteLog(QStringLiteral("Error in cmdDelete_Click: ") + QString::fromUtf8(e.what()));
        modGlobal::ShowError(0, GetResText(1788), MQLGlobal::vbOKOnly);
    }
}

} // namespace EditPaymentsDelete
