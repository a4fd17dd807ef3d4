#pragma once
// The changes the dispatch window's commands make to orders, each wholly done or not at all:
// deleting an order or one of its sub-orders, taking payments out of an order and archiving
// an order or a sub-order. The ids come from the window's lists of the current client.

#include "Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;
class clsDatabase;

class OrderActions {
public:
    struct Result {
        bool ok = false;
        long errorNumber = 0;
        QString problem;
    };

    explicit OrderActions(clsDatabase& db) : m_db(db) {}

    // Number of sub-orders of an order; -1 when it cannot be read.
    long SubOrderCount(int32_t vlngOrderId);

    // Deletes the whole order or only the sub-order. An own order's payments go back to the
    // user first as erroneous (state 5), out of any order and without their file number; an
    // imported order's payments go with it.
    Result DeleteOrder(int32_t vlngOrderId, int32_t vlngSubOrderId, bool vblnWholeOrder,
                       bool vblnOwnOrder);

    // Takes every payment of the sub-order back to the ready payments (state 3) and deletes the
    // order when it was its only sub-order, else the sub-order.
    Result RemoveAllPayments(int32_t vlngOrderId, int32_t vlngSubOrderId);

    // Takes the payments back to the ready payments (state 3) and lowers the order's count and
    // CHF total by them.
    Result RemovePayments(int32_t vlngOrderId, int32_t vlngSubOrderId,
                          const QList<int32_t>& vlngPaymentIds);

    // Copies the payments of the order (or of the sub-order) into Archive and deletes it.
    Result Archive(int32_t vlngOrderId, int32_t vlngSubOrderId, bool vblnWholeOrder);

    // Copies the payments, in the given order, as new payments of no order: every field kept
    // but a new key and UUID, the given due date and, as state, the user's right on the debit
    // account (1 entered, 2 first signature, 3 released; 1 for any other). All copies or none.
    // The new ids come back in rlngNewIds.
    Result ReusePayments(const QList<int32_t>& vlngPaymentIds, const QDate& vdatDueDate,
                         QList<int32_t>* rlngNewIds = nullptr);

    // Puts the chosen ready payments into the sub-order and sets the order's count and CHF
    // total (vlngCount and vcurTotal before, the chosen ones added) and its type (an order for
    // one bank becomes one for several).
    Result AddPayments(int32_t vlngOrderId, int32_t vlngSubOrderId, long vlngCount,
                       const Currency& vcurTotal, int16_t vintOrderType,
                       const std::shared_ptr<JetRecordset>& rdsPayments,
                       const QList<QByteArray>& vChosen);

    // Marks the order as accepted (state 4) or takes the mark back (state 3, written).
    Result SetAccepted(int32_t vlngOrderId, bool vblnAccepted);

private:
    Result fail(const QString& problem = QString());
    bool exec(const QString& sql);

    clsDatabase& m_db;
};
