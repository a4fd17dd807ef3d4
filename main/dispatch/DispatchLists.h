#pragma once
// The five lists of the dispatch window and what is current in them: 0 the ready payments,
// 1 the own orders and 2 the payments of the current own sub-order, 3 the imported orders and
// 4 the payments of the current imported sub-order. Opens them on the program's database,
// reads their rows and keeps the order picked in each order list.

#include "Currency.h"
#include "SubOrderSummaries.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;

class DispatchLists {
public:
    // The order picked in an order list.
    struct SelectedOrder {
        int32_t OrdId = 0;
        int32_t SubOrderCount = 0;
        bool Found = false;
        int16_t OrdState = 0;
        int16_t OrdType = 0;
    };
    // One row of an order list (one sub-order).
    struct OrderRow {
        int32_t OrdId = 0;
        int32_t SodId = 0;
        QString Description;
        int16_t OrdType = 0;
        // The order's count and CHF total, and the number of the sub-order's own payments.
        long TotPayments = 0;
        Currency TotAmountCHF;
        long SubOrderPayments = 0;
    };

    static int OrderList(int vintTab) { return vintTab == 2 ? 3 : 1; }
    static int PaymentList(int vintTab) { return vintTab == 2 ? 4 : 2; }

    std::shared_ptr<JetRecordset>& Recordset(int vintList) { return m_rs[vintList]; }
    // Open and not closed.
    bool IsOpen(int vintList) const;

    // Each opening closes what the list had open; null without a database.
    std::shared_ptr<JetRecordset> OpenReady(int vintKind, const QString& vstrSort,
                                            const QString& vstrFilter);
    // The order list of the current client, own (tab 1) or imported (tab 2); the sub-order
    // summaries are read again.
    std::shared_ptr<JetRecordset> OpenOrders(int vintTab, int vintKind, bool vblnShowAccepted,
                                             const QString& vstrSort);
    // The payments of the tab's current sub-order, narrowed by vstrFilter when it is not empty.
    std::shared_ptr<JetRecordset> OpenSubOrderPayments(int vintTab, const QString& vstrSort,
                                                       const QString& vstrFilter);
    void CloseAll();

    // The first sub-order of an order, 0 when it has none or cannot be read.
    static int32_t FirstSubOrder(int32_t vlngOrderId);

    // The key of a row: PAY_Id in the payment lists, SOD_Id in the order lists; 0 when the
    // row cannot be read.
    int32_t KeyOfRow(int vintList, const QByteArray& vBookmark);
    // The keys of the rows, those that can be read.
    QList<int32_t> KeysOfRows(int vintList, const QList<QByteArray>& vBookmarks);
    // The row of the tab's order list; false when it cannot be read.
    bool ReadOrderRow(int vintTab, const QByteArray& vBookmark, OrderRow& rRow);

    // Picks the order in the tab's order list (its state, type and number of sub-orders) and
    // makes the sub-order current; not found when the list does not show it.
    void SelectOrder(int vintTab, int32_t vlngOrderId, int32_t vlngSubOrderId);
    SelectedOrder& Selected(int vintTab) { return m_sel[vintTab == 2 ? 1 : 0]; }
    const SelectedOrder& Selected(int vintTab) const { return m_sel[vintTab == 2 ? 1 : 0]; }
    int32_t CurrentSubOrderId(int vintTab) const { return m_curSodId[vintTab == 2 ? 1 : 0]; }
    int32_t CurrentPaymentId() const { return m_curPayId; }
    void SetCurrentPaymentId(int32_t vlngPaymentId) { m_curPayId = vlngPaymentId; }

    // What the payments of a sub-order have in common, read once per opening of the lists.
    const SubOrderSummaries::Summary& Summary(int32_t vlngSubOrderId);

private:
    std::shared_ptr<JetRecordset>& reset(int list);

    std::shared_ptr<JetRecordset> m_rs[5];
    SelectedOrder m_sel[2];
    int32_t m_curPayId = 0;
    int32_t m_curSodId[2] = {0, 0};
    SubOrderSummaries m_summaries;
};
