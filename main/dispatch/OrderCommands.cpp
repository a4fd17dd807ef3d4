/*
 * Puts the window's order commands into dialogue form: each asks the user where needed, runs the
 * change through OrderActions and reports a failure. The result tells the window whether the
 * change was done, cancelled or failed. Where an order has several sub-orders, askWhole settles
 * whether the command means all of it or just the current sub-order. Adding payments first passes
 * checkAddedPayments, which may refuse them or turn the order into one for several banks. The rows
 * passed in are the window's copies, so decisions rest on their counts and states.
 */
#include "OrderCommands.h"

#include "CountTexts.h"
#include "DispatchHourglass.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MCreateOrder.h"
#include "MQLGlobal.h"
#include "OrderActions.h"
#include "clsMousePointer.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QDir>
#include <QFileInfo>

using modResourceString::GetResText;
using modResourceString::GetResTextArgs;

namespace {

// The text must contain %1, which is where the value goes.
QString withArg(int16_t text, const QString& value) {
    return GetResTextArgs(text, {{QStringLiteral("%1"), Variant(value)}});
}

} // namespace

void OrderCommands::ShowFailure(const QString& vstrProblem) {
    MQLGlobal::ShowMessage(QString(), withArg(21400, vstrProblem), MQLGlobal::vbExclamation,
                           MQLGlobal::vbOKOnly);
}

// Yes means the whole order, No only the sub-order. The second button, No, is the default, so a
// hasty Enter picks the smaller change. On Cancel the method returns false and leaves rblnWhole as
// it was.
bool OrderCommands::askWhole(int16_t vintQuestion, const QString& vstrDescription,
                             bool& rblnWhole) {
    const int answer = MQLGlobal::ShowMessage(
        QString(), withArg(vintQuestion, vstrDescription), MQLGlobal::vbQuestion,
        MQLGlobal::vbYesNoCancel | MQLGlobal::vbDefaultButton2);
    if (answer == MQLGlobal::vbCancel)
        return false;
    rblnWhole = answer == MQLGlobal::vbYes;
    return true;
}

OrderCommands::Outcome OrderCommands::DeleteOrder(const DispatchLists::OrderRow& vRow,
                                                  int32_t vlngSubOrderCount, bool vblnOwnOrder) {
    bool whole = true;
    // With a single sub-order there is nothing to choose: whole stays true, so the order goes too
    // and is not left behind empty.
    if (vlngSubOrderCount < 2) {
        if (MQLGlobal::ShowMessage(QString(), withArg(1672, vRow.Description),
                                   MQLGlobal::vbQuestion, MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
            return Outcome::Cancelled;
    } else if (!askWhole(1671, vRow.Description, whole)) {
        return Outcome::Cancelled;
    }
    OrderActions actions(m_db);
    OrderActions::Result result;
    {
        // The inner block ends the wait before a failure message can appear.
        DispatchHourglass wait;
        result = actions.DeleteOrder(vRow.OrdId, vRow.SodId, whole, vblnOwnOrder);
    }
    if (!result.ok) {
        ShowFailure(result.problem);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

OrderCommands::Outcome OrderCommands::ArchiveOrder(const DispatchLists::OrderRow& vRow,
                                                   int32_t vlngSubOrderCount, long vlngPayments) {
    bool whole = true;
    // Asks with the number of payments, as nothing has to be chosen; with two or more sub-orders
    // the question names the order instead.
    if (vlngSubOrderCount < 2) {
        if (MQLGlobal::ShowMessage(GetResText(1111), withArg(CountTexts::Number(1560, vlngPayments), QString::number(vlngPayments)),
                                   MQLGlobal::vbQuestion, MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
            return Outcome::Cancelled;
    } else if (!askWhole(1661, vRow.Description, whole)) {
        return Outcome::Cancelled;
    }
    DispatchHourglass wait;
    OrderActions actions(m_db);
    const OrderActions::Result result = actions.Archive(vRow.OrdId, vRow.SodId, whole);
    if (!result.ok) {
        MQLGlobal::ShowMessage(GetResText(1111), withArg(20600, result.problem),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

OrderCommands::Outcome OrderCommands::RemovePayments(const DispatchLists::OrderRow& vRow,
                                                     const QList<int32_t>& vlngPaymentIds,
                                                     bool& rblnAll) {
    if (vlngPaymentIds.isEmpty())
        return Outcome::Cancelled;
    // An order for one bank counts its payments itself, any other per sub-order.
    const long inSubOrder = vRow.OrdType != 0 ? vRow.SubOrderPayments : vRow.TotPayments;
    // Set before the question, so the caller gets it even when the user declines, but not when the
    // selection is empty.
    rblnAll = vlngPaymentIds.size() == inSubOrder;
    // Three wordings: all payments, exactly one, or a number of them.
    const QString prompt = rblnAll ? GetResText(1588)
                           : vlngPaymentIds.size() == 1
                               ? GetResText(1589)
                               : withArg(1587, QString::number(vlngPaymentIds.size()));
    if (MQLGlobal::ShowMessage(GetResText(1113), prompt, MQLGlobal::vbQuestion,
                               MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
        return Outcome::Cancelled;
    OrderActions actions(m_db);
    OrderActions::Result result;
    {
        DispatchHourglass wait;
        // Taking all payments needs the other method, which also deletes the emptied sub-order or
        // order; RemovePayments would leave it standing without payments.
        result = rblnAll ? actions.RemoveAllPayments(vRow.OrdId, vRow.SodId)
                         : actions.RemovePayments(vRow.OrdId, vRow.SodId, vlngPaymentIds);
    }
    if (!result.ok) {
        ShowFailure(result.problem);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

OrderCommands::Outcome OrderCommands::ReusePayments(const QList<int32_t>& vlngPaymentIds,
                                                    bool vblnWholeSubOrder) {
    if (vlngPaymentIds.isEmpty())
        return Outcome::Cancelled;
    if (MQLGlobal::ShowMessage(GetResText(1430), GetResText(vblnWholeSubOrder ? 1681 : 1680),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKCancel) != MQLGlobal::vbOK)
        return Outcome::Cancelled;
    OrderActions::Result result;
    {
        // The callback is optional, and calling an empty one would throw. It is told true before
        // the copying and false after it, whether or not the copying succeeded.
        if (m_busy)
            m_busy(true);
        DispatchHourglass wait;
        OrderActions actions(m_db);
        // All copies get the same default due date; their new ids are not asked for here.
        result = actions.ReusePayments(vlngPaymentIds, modPayDiversFunction::GetDefaultDueDate());
        if (m_busy)
            m_busy(false);
    }
    if (!result.ok) {
        ShowFailure(result.problem);
        return Outcome::Failed;
    }
    MQLGlobal::ShowMessage(GetResText(1430), GetResText(1679), MQLGlobal::vbExclamation,
                           MQLGlobal::vbOKOnly);
    return Outcome::Done;
}

OrderCommands::Outcome OrderCommands::ToggleAccepted(int32_t vlngOrderId, int16_t vintOrderState) {
    OrderActions actions(m_db);
    // State 4 is taken back to 3, and any other state becomes 4. The state comes from the caller
    // and is not read again, so an outdated value would set the mark the wrong way.
    const OrderActions::Result result = actions.SetAccepted(vlngOrderId, vintOrderState != 4);
    if (!result.ok) {
        ShowFailure(result.problem);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool OrderCommands::AskPrintWholeOrder(const QString& vstrDescription, int32_t vlngSubOrderCount,
                                       bool& rblnWhole) {
    rblnWhole = true;
    // Fewer than two sub-orders answer the question without asking. False therefore means that the
    // user cancelled.
    return vlngSubOrderCount < 2 || askWhole(1670, vstrDescription, rblnWhole);
}

// Returns whether the payments may go into the order; true with rblnSeveralBanks set means that
// the user agreed to change its type. It moves the current row of both recordsets, so callers must
// not rely on their position afterwards. vChosen must not be empty, since its first entry is read.
bool OrderCommands::checkAddedPayments(
    const DispatchLists::SelectedOrder& vOrder, const std::shared_ptr<JetRecordset>& rdsChosen,
    const QList<QByteArray>& vChosen, const std::shared_ptr<JetRecordset>& rdsOrderPayments,
    long vlngOrderPayments, const QByteArray& vCurrentOrderPayment, bool& rblnSeveralBanks) {
    rblnSeveralBanks = false;
    // Clears the bit that imported orders carry, so both sorts share the rules: 8 becomes 0 and 10
    // becomes 2. Kind 2 meets neither branch below and takes any payment.
    const int16_t kind = int16_t(vOrder.OrdType & ~8);
    if (kind == 0) {
        // Payments of another clearing number make an order for several banks.
        QString orderClearing;
        // An order without payments leaves the clearing number empty, so a chosen payment that has
        // one does not match and the question is asked.
        if (rdsOrderPayments && vlngOrderPayments > 0) {
            rdsOrderPayments->MoveFirst();
            orderClearing = rdsOrderPayments->Value(QStringLiteral("BNK_ClearingNr")).toString();
        }
        rdsChosen->SetBookmark(vChosen.first());
        const QString chosenClearing =
            rdsChosen->Value(QStringLiteral("BNK_ClearingNr")).toString();
        // Two conditions together: the chosen payments must not yield text 1067 as their common
        // bank name, and the first one must have the order's clearing number. Only the first is
        // compared with the order, so the other test has to cover the rest.
        if (MCreateOrder::GetCommonBankName(rdsChosen, &vChosen) != GetResText(1067) &&
            chosenClearing == orderClearing)
            return true;
        const QString prompt =
            vChosen.size() == 1 ? GetResText(1584) : withArg(1583, QString::number(vChosen.size()));
        // No is the default button, as agreeing changes the type of the order.
        if (MQLGlobal::ShowMessage(GetResText(1395), prompt, MQLGlobal::vbQuestion,
                                   MQLGlobal::vbYesNo | MQLGlobal::vbDefaultButton2) !=
            MQLGlobal::vbYes)
            return false;
        rblnSeveralBanks = true;
    } else if (kind != 2) {
        // A postal order takes payments of its own contract only.
        rdsChosen->SetBookmark(vChosen.first());
        const Variant chosenContract = rdsChosen->Value(QStringLiteral("USD_ContractId"));
        Variant orderContract;
        // A bookmark is needed to find the order's payment; without one, orderContract stays as it
        // was created.
        if (rdsOrderPayments && !vCurrentOrderPayment.isEmpty()) {
            rdsOrderPayments->SetBookmark(vCurrentOrderPayment);
            orderContract = rdsOrderPayments->Value(QStringLiteral("USD_ContractId"));
        }
        // Compares the first chosen payment with the order, while HasMixedContracts covers
        // differences among the chosen ones.
        if (chosenContract.toLong() != orderContract.toLong() ||
            MCreateOrder::HasMixedContracts(rdsChosen, &vChosen)) {
            MQLGlobal::ShowMessage(GetResText(1430), GetResText(1580), MQLGlobal::vbExclamation,
                                   MQLGlobal::vbOKOnly);
            return false;
        }
    }
    return true;
}

OrderCommands::Outcome
OrderCommands::AddPayments(const DispatchLists::OrderRow& vRow, int32_t vlngSubOrderId,
                           DispatchLists::SelectedOrder& rOrder, bool vblnImported,
                           const std::shared_ptr<JetRecordset>& rdsChosen,
                           const QList<QByteArray>& vChosen,
                           const std::shared_ptr<JetRecordset>& rdsOrderPayments,
                           long vlngOrderPayments, const QByteArray& vCurrentOrderPayment) {
    // Guards the checks below, which read the first chosen bookmark without testing for one.
    if (vChosen.isEmpty() || !rdsChosen)
        return Outcome::Cancelled;
    bool severalBanks = false;
    try {
        if (!checkAddedPayments(rOrder, rdsChosen, vChosen, rdsOrderPayments, vlngOrderPayments,
                                vCurrentOrderPayment, severalBanks))
            return Outcome::Cancelled;
    } catch (const JetError&) {
        // An error while reading the recordsets ends the command without a message; nothing has
        // been written by then.
        return Outcome::Cancelled;
    }
    // 10 is type 2 with the imported bit 8 added. It is set before the action because the action
    // writes this type to the order.
    if (severalBanks)
        rOrder.OrdType = vblnImported ? 10 : 2;
    OrderActions::Result result;
    {
        DispatchHourglass wait;
        OrderActions actions(m_db);
        result = actions.AddPayments(vRow.OrdId, vlngSubOrderId, vRow.TotPayments,
                                     vRow.TotAmountCHF, rOrder.OrdType, rdsChosen, vChosen);
    }
    if (!result.ok) {
        // The rollback leaves the old type in the database, so the caller's selected order gets it
        // back from the row.
        rOrder.OrdType = vRow.OrdType;
        ShowFailure(result.problem);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

OrderCommands::Outcome OrderCommands::ExportToMoney(long vlngPayments, const QString& vstrFile,
                                                    const std::function<int16_t()>& vExport,
                                                    const std::function<bool()>& vOpen) {
    // Nothing is created on disk before the user agrees.
    if (MQLGlobal::ShowMessage(
            GetResText(1298),
            GetResTextArgs(CountTexts::Number(1666, vlngPayments),
                           {{QStringLiteral("%1"), Variant(int64_t(vlngPayments))}}),
            MQLGlobal::vbQuestion, MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
        return Outcome::Cancelled;
    // Creates missing folders on the way to the file; folders that already exist are no error.
    QDir().mkpath(QFileInfo(vstrFile).absolutePath());
    // Only a return of 1 counts as a successful export, and vOpen is called only after that. The
    // answer to the message is not used: either button ends in Failed.
    if (vExport() != 1) {
        MQLGlobal::ShowMessage(GetResText(1070), GetResText(1667), MQLGlobal::vbQuestion,
                               MQLGlobal::vbOKCancel);
        return Outcome::Failed;
    }
    // At this point the export has succeeded and only opening failed, so the message names the
    // file; the result is still Failed.
    if (!vOpen()) {
        MQLGlobal::ShowMessage(GetResText(1070), withArg(1778, vstrFile), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        return Outcome::Failed;
    }
    return Outcome::Done;
}
