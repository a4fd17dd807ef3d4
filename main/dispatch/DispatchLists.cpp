/*
 * Owns the recordsets behind the dispatch window's lists, together with the current keys and the
 * order picked on each order tab. Opening a list first closes and empties its slot, then fills it
 * from a query built for the tab, kind and filter. SelectOrder has to run before
 * OpenSubOrderPayments, which takes both the sub-order and the order id from what it stored. Row
 * reads move the shared recordset to the given bookmark, and those that fail with a JetError are
 * reported as 0 or false instead of being passed on.
 */
#include "DispatchLists.h"

#include "DispatchQueries.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "OrderActions.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"

bool DispatchLists::IsOpen(int vintList) const {
    return m_rs[vintList] && m_rs[vintList]->IsOpen();
}

// Closes the recordset even if a grid still shares it, so bookmarks and rows from it must be used
// up beforehand. The reference returned is the slot itself, now null, ready to be filled.
std::shared_ptr<JetRecordset>& DispatchLists::reset(int list) {
    std::shared_ptr<JetRecordset>& rs = m_rs[list];
    if (rs)
        rs->Close();
    rs.reset();
    return rs;
}

std::shared_ptr<JetRecordset> DispatchLists::OpenReady(int vintKind, const QString& vstrSort,
                                                       const QString& vstrFilter) {
    std::shared_ptr<JetRecordset>& rs = reset(0);
    if (!modGlobal::Database())
        return nullptr;
    modGlobal::OpenPaymentsRecordset(
        rs, vstrSort, DispatchQueries::ReadyPaymentsCondition(vintKind, vstrFilter), 2);
    return rs;
}

std::shared_ptr<JetRecordset> DispatchLists::OpenOrders(int vintTab, int vintKind,
                                                        bool vblnShowAccepted,
                                                        const QString& vstrSort) {
    // Both order lists share these summaries, so opening either one drops the figures held for the
    // other as well.
    m_summaries.Clear();
    std::shared_ptr<JetRecordset>& rs = reset(OrderList(vintTab));
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return nullptr;
    // Opened into a local pointer first: if the call throws, the slot stays null and does not hold
    // a half-opened recordset.
    std::shared_ptr<JetRecordset> opened;
    db->OpenRecordset(opened,
                      DispatchQueries::OrdersQuery(vintTab == 2, vintKind, vblnShowAccepted,
                                                   modGlobal::CurrentClientId(), vstrSort),
                      2);
    rs = opened;
    return rs;
}

std::shared_ptr<JetRecordset> DispatchLists::OpenSubOrderPayments(int vintTab,
                                                                  const QString& vstrSort,
                                                                  const QString& vstrFilter) {
    std::shared_ptr<JetRecordset>& rs = reset(PaymentList(vintTab));
    // With sub-order 57 current and no extra filter this is PAY_SubOrderId=57; without a current
    // sub-order it asks for id 0.
    QString filter =
        QStringLiteral("PAY_SubOrderId=") + QString::number(CurrentSubOrderId(vintTab));
    if (!vstrFilter.isEmpty())
        filter += QStringLiteral(" AND ") + vstrFilter;
    std::shared_ptr<JetRecordset> opened;
    modGlobal::OpenOrderPaymentsRecordset(opened, vstrSort, filter, Selected(vintTab).OrdId, 2);
    rs = opened;
    return rs;
}

void DispatchLists::CloseAll() {
    for (int list = 0; list < 5; ++list)
        reset(list);
}

int32_t DispatchLists::FirstSubOrder(int32_t vlngOrderId) {
    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> first;
    // No database, a failed opening and an order without sub-orders all give 0, so the caller
    // cannot tell them apart.
    if (!db || !db->OpenRecordset(first, DispatchQueries::FirstSubOrderQuery(vlngOrderId), 4))
        return 0;
    const int32_t id = first->IsEOF() ? 0 : int32_t(first->Value(0).toLong());
    first->Close();
    return id;
}

int32_t DispatchLists::KeyOfRow(int vintList, const QByteArray& vBookmark) {
    std::shared_ptr<JetRecordset>& rs = m_rs[vintList];
    if (!rs || vBookmark.isEmpty())
        return 0;
    try {
        // The recordset stays on this row afterwards; code that was reading another row must set
        // its bookmark again.
        rs->SetBookmark(vBookmark);
        const bool payments = vintList == 0 || vintList == 2 || vintList == 4;
        return int32_t(
            rs->Value(payments ? QStringLiteral("PAY_Id") : QStringLiteral("SOD_Id")).toLong());
    } catch (const JetError&) {
        return 0;
    }
}

QList<int32_t> DispatchLists::KeysOfRows(int vintList, const QList<QByteArray>& vBookmarks) {
    QList<int32_t> ids;
    for (const QByteArray& b : vBookmarks) {
        const int32_t id = KeyOfRow(vintList, b);
        // Unreadable rows are skipped, so the result can be shorter than the input and its
        // positions need not match the bookmarks.
        if (id != 0)
            ids.append(id);
    }
    return ids;
}

bool DispatchLists::ReadOrderRow(int vintTab, const QByteArray& vBookmark, OrderRow& rRow) {
    std::shared_ptr<JetRecordset>& rs = m_rs[OrderList(vintTab)];
    if (!rs)
        return false;
    // The fields are filled one by one, so after a false return rRow may hold a mix of new and
    // earlier values and must not be used.
    try {
        rs->SetBookmark(vBookmark);
        rRow.OrdId = int32_t(rs->Value(QStringLiteral("ORD_Id")).toLong());
        rRow.SodId = int32_t(rs->Value(QStringLiteral("SOD_Id")).toLong());
        rRow.Description = rs->Value(QStringLiteral("ORD_Description")).toString();
        rRow.OrdType = int16_t(rs->Value(QStringLiteral("ORD_Type")).toLong());
        rRow.TotPayments = long(rs->Value(QStringLiteral("ORD_TotPayments")).toLong());
        const Variant chf = rs->Value(QStringLiteral("ORD_TotAmountCHF"));
        // A null total becomes a default Currency, as converting the null itself is avoided.
        rRow.TotAmountCHF = chf.isNull() ? Currency() : chf.toCurrency();
        rRow.SubOrderPayments = long(rs->Value(QStringLiteral("SOD_TotPayments")).toLong());
    } catch (const JetError&) {
        return false;
    }
    return true;
}

void DispatchLists::SelectOrder(int vintTab, int32_t vlngOrderId, int32_t vlngSubOrderId) {
    SelectedOrder& s = Selected(vintTab);
    // Set before the order is looked up, so the sub-order becomes current even when the order
    // turns out not to be in the list.
    m_curSodId[vintTab == 2 ? 1 : 0] = vlngSubOrderId;
    std::shared_ptr<JetRecordset>& rs = m_rs[OrderList(vintTab)];
    // Only Found is changed on this path; the other fields keep the values of the previous pick.
    if (!rs || !rs->IsOpen() || vlngOrderId == 0) {
        s.Found = false;
        return;
    }
    try {
        // Searching a clone leaves the list's own current row where it was. An order with several
        // sub-orders has several rows, and the first will do because state and type belong to the
        // order.
        std::shared_ptr<JetRecordset> probe = rs->Clone();
        probe->FindFirst(QStringLiteral("ORD_Id=") + QString::number(vlngOrderId));
        if (probe->NoMatch()) {
            s.Found = false;
            return;
        }
        s.Found = true;
        s.OrdId = vlngOrderId;
        s.OrdState = int16_t(probe->Value(QStringLiteral("ORD_State")).toLong());
        s.OrdType = int16_t(probe->Value(QStringLiteral("ORD_Type")).toLong());
        OrderActions actions(*modGlobal::Database());
        const long count = actions.SubOrderCount(vlngOrderId);
        if (count >= 0)
            s.SubOrderCount = int32_t(count);
    } catch (const JetError&) {
        // Found was already set to true above, so a failure while reading the state, type or count
        // has to take it back.
        s.Found = false;
    }
}

const SubOrderSummaries::Summary& DispatchLists::Summary(int32_t vlngSubOrderId) {
    // Do not keep the returned reference across OpenOrders, which clears the summaries.
    return m_summaries.Of(modGlobal::Database(), vlngSubOrderId);
}
