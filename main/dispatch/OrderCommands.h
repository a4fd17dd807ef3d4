#pragma once
// The order commands of the dispatch window as the user meets them: what each asks through the
// message helper, the change it then makes through OrderActions and how a failure is
// reported. The window reads the rows, calls a command and refreshes its lists by the outcome.

#include "DispatchLists.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class JetRecordset;
class clsDatabase;

class OrderCommands {
public:
    // Cancelled: nothing asked was agreed to (or nothing to do), nothing changed. Failed: the
    // change was refused and reported, nothing changed.
    enum class Outcome { Cancelled, Done, Failed };

    // vBusy(true) while a change runs that must not be interrupted, vBusy(false) after it.
    explicit OrderCommands(clsDatabase& rdbDatabase, std::function<void(bool)> vBusy = {})
        : m_db(rdbDatabase), m_busy(std::move(vBusy)) {}

    // Deletes the order of the row; of an order with several sub-orders the user chooses the
    // whole order (Yes) or the row's sub-order (No).
    Outcome DeleteOrder(const DispatchLists::OrderRow& vRow, int32_t vlngSubOrderCount,
                        bool vblnOwnOrder);
    // Archives the order of the row (asking with its vlngPayments payments) or, of an order
    // with several sub-orders, the whole order or the sub-order.
    Outcome ArchiveOrder(const DispatchLists::OrderRow& vRow, int32_t vlngSubOrderCount,
                         long vlngPayments);
    // Takes the payments out of the row's sub-order; rblnAll tells whether they were all its
    // payments (the sub-order, or the order with it, is then gone).
    Outcome RemovePayments(const DispatchLists::OrderRow& vRow,
                           const QList<int32_t>& vlngPaymentIds, bool& rblnAll);
    // Copies the payments as new ones (the whole sub-order or the chosen ones) and says so.
    Outcome ReusePayments(const QList<int32_t>& vlngPaymentIds, bool vblnWholeSubOrder);
    // Accepted orders lose the mark, any other gets it.
    Outcome ToggleAccepted(int32_t vlngOrderId, int16_t vintOrderState);
    // Of an order with several sub-orders the user prints the whole order (Yes) or the row's
    // sub-order (No); false when cancelled.
    static bool AskPrintWholeOrder(const QString& vstrDescription, int32_t vlngSubOrderCount,
                                   bool& rblnWhole);

    // Puts the chosen ready payments (rows of rdsChosen) into the current sub-order of the
    // row's order. An order for one bank asks before it takes payments of another clearing
    // number and becomes one for several banks (rOrder's type follows); a postal order takes
    // payments of its own contract only. rdsOrderPayments: the order's listed payments
    // (vlngOrderPayments rows), of which vCurrentOrderPayment is current (empty: none).
    Outcome AddPayments(const DispatchLists::OrderRow& vRow, int32_t vlngSubOrderId,
                        DispatchLists::SelectedOrder& rOrder, bool vblnImported,
                        const std::shared_ptr<JetRecordset>& rdsChosen,
                        const QList<QByteArray>& vChosen,
                        const std::shared_ptr<JetRecordset>& rdsOrderPayments,
                        long vlngOrderPayments, const QByteArray& vCurrentOrderPayment);

    // Exports an order of vlngPayments payments to the money program's file after asking:
    // vExport writes vstrFile (1 done), vOpen hands it to the desktop. Failed when nothing was
    // written or the file could not be handed on, each reported.
    Outcome ExportToMoney(long vlngPayments, const QString& vstrFile,
                          const std::function<int16_t()>& vExport,
                          const std::function<bool()>& vOpen);

    // The message of a change that was refused.
    static void ShowFailure(const QString& vstrProblem);

private:
    // Whole order (true), sub-order (false) or cancelled.
    static bool askWhole(int16_t vintQuestion, const QString& vstrDescription, bool& rblnWhole);
    bool checkAddedPayments(const DispatchLists::SelectedOrder& vOrder,
                            const std::shared_ptr<JetRecordset>& rdsChosen,
                            const QList<QByteArray>& vChosen,
                            const std::shared_ptr<JetRecordset>& rdsOrderPayments,
                            long vlngOrderPayments, const QByteArray& vCurrentOrderPayment,
                            bool& rblnSeveralBanks);

    clsDatabase& m_db;
    std::function<void(bool)> m_busy;
};
