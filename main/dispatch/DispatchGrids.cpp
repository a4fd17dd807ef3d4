/*
 * Keeps the dispatch window's grids in step with the recordsets and current keys held by
 * DispatchLists. A reload notes the key of the row in use, opens a new recordset into the grid,
 * finds that key again and selects the row, all under m_refreshing so that OrderRowChanged ignores
 * the signals this causes. On the order tabs the order is picked first and its payments are opened
 * afterwards, because their filter reads the current sub-order. The views supply sort and filter
 * texts, so SetView must have been called for a list before it is opened.
 */
#include "DispatchGrids.h"

#include "DispatchHourglass.h"
#include "DispatchLists.h"
#include "DispatchTabs.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "PaymentDetail.h"
#include "clsGridView.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modPayDiversFunction.h"

#include <QCheckBox>

DispatchGrids::DispatchGrids(DispatchTabs& rPages, DispatchLists& rLists)
    : m_pages(rPages), m_lists(rLists) {
    for (int list = 0; list < 5; ++list)
        m_grids[list] = rPages.grid(list);
}

std::shared_ptr<JetRecordset> DispatchGrids::OpenList(int list) {
    // Expects list 0, 1 or 3, the upper grids; the payment lists 2 and 4 go through
    // OpenSubOrderPayments. For list 0 the tab worked out here is not used.
    const int tab = list == 3 ? 2 : 1;
    std::shared_ptr<JetRecordset> opened =
        list == 0
            ? m_lists.OpenReady(m_pages.KindOf(0), m_views[0]->GetSortString(),
                                m_views[0]->GetFilterString())
            : m_lists.OpenOrders(tab, m_pages.KindOf(tab), m_pages.acceptedBox(tab)->isChecked(),
                                 m_views[list]->GetSortString());
    if (!modGlobal::Database())
        return nullptr;
    m_views[list]->setSngStartKeyPressedTime(-1);
    return opened;
}

std::shared_ptr<JetRecordset> DispatchGrids::OpenSubOrderPayments(int tab) {
    const int list = DispatchLists::PaymentList(tab);
    std::shared_ptr<JetRecordset> opened = m_lists.OpenSubOrderPayments(
        tab, m_views[list]->GetSortString(), m_views[list]->GetFilterString());
    m_views[list]->setSngStartKeyPressedTime(-1);
    return opened;
}

int32_t DispatchGrids::RefreshList(int vintList, int32_t vlngKey) {
    // Takes a tab number as well as a list number: both 2 and 3 end at list 3 on tab 2, so list 2
    // cannot be refreshed through here.
    const int list = vintList == 0 ? 0 : (vintList == 1 ? 1 : 3);
    const int tab = vintList == 0 ? 0 : (vintList == 1 ? 1 : 2);
    ListGrid* g = m_grids[list];
    m_refreshing = true;
    const bool paymentsSelected = tab != 0 && !PaymentsGrid(tab)->SelBookmarks().isEmpty();
    int32_t key = 0;
    // The key has to be read before OpenList, which closes the old recordset and with it the rows
    // the bookmarks belong to.
    if (m_lists.Recordset(list) && m_lists.Recordset(list)->IsOpen()) {
        if (vlngKey != 0)
            key = vlngKey;
        else if (!g->SelBookmarks().isEmpty())
            key = m_lists.KeyOfRow(list, g->SelBookmarks().first());
        else
            key = tab == 0 ? m_lists.CurrentPaymentId() : m_lists.CurrentSubOrderId(tab);
    }
    g->SetRedraw(false);
    g->SetRecordset(OpenList(list));
    g->SelBookmarksRemoveAll();
    std::shared_ptr<JetRecordset>& rs = m_lists.Recordset(list);
    if (rs && g->Rows() > 0 && key != 0) {
        try {
            rs->FindFirst((tab == 0 ? QStringLiteral("PAY_Id=") : QStringLiteral("SOD_Id=")) +
                          QString::number(key));
            if (!rs->NoMatch())
                g->SetCurrentBookmark(rs->Bookmark());
        } catch (const JetError&) {
            // The row is gone: the grid stays on the row it shows.
        }
    }
    // On the own orders' tab a selection in the payments grid is left as the only one, so the
    // order row becomes current without being selected.
    if (g->CurrentRow() >= 0 && !(tab == 1 && paymentsSelected))
        g->SelBookmarksAdd(g->Bookmark());
    // Read from the row the grid ended on, which differs from the wanted key when that row has
    // gone; an empty grid gives 0.
    const int32_t newKey = g->CurrentRow() >= 0 ? m_lists.KeyOfRow(list, g->Bookmark()) : 0;
    g->SetRedraw(true);
    m_refreshing = false;
    if (tab == 0) {
        CountReady();
        m_lists.SetCurrentPaymentId(newKey);
    } else if (newKey != 0) {
        int32_t ordId = 0;
        try {
            // No null check is needed on rs: KeyOfRow returns 0 without a recordset, and then this
            // branch is not entered.
            rs->SetBookmark(g->Bookmark());
            ordId = int32_t(rs->Value(QStringLiteral("ORD_Id")).toLong());
        } catch (const JetError&) {
        }
        // This makes the sub-order current but does not list its payments. A later OrderRowChanged
        // on the same row sees an equal key and returns false, so the caller has to use
        // ReloadOrderPayments itself.
        m_lists.SelectOrder(tab, ordId, newKey);
    } else {
        m_lists.SelectOrder(tab, 0, 0);
    }
    return newKey;
}

void DispatchGrids::ReloadOrderPayments(int tab, int32_t keepPaymentId) {
    const int list = tab == 2 ? 4 : 2;
    ListGrid* g = PaymentsGrid(tab);
    // An explicit payment id wins; otherwise the current row's key is taken now, since opening the
    // list again closes the recordset it is read from.
    if (m_lists.Recordset(list) && keepPaymentId == 0 && g->CurrentRow() >= 0)
        keepPaymentId = m_lists.KeyOfRow(list, g->Bookmark());
    m_refreshing = true;
    g->SetRedraw(false);
    g->SetRecordset(OpenSubOrderPayments(tab));
    // Events handled here can include row changes; m_refreshing is still set, so OrderRowChanged
    // turns them away.
    modGlobal::DoEventsIfEnabled();
    g->SelBookmarksRemoveAll();
    std::shared_ptr<JetRecordset>& rs = m_lists.Recordset(list);
    if (rs && g->Rows() > 0 && keepPaymentId != 0) {
        try {
            rs->FindFirst(QStringLiteral("PAY_Id = ") + QString::number(keepPaymentId));
            if (!rs->NoMatch())
                g->SetCurrentBookmark(rs->Bookmark());
        } catch (const JetError&) {
        }
    }
    // Only one of the two grids holds the selection: a payment row is selected only if no order
    // row is.
    if (OrderGrid(tab)->SelBookmarks().isEmpty() && g->CurrentRow() >= 0)
        g->SelBookmarksAdd(g->Bookmark());
    g->SetRedraw(true);
    m_refreshing = false;
}

void DispatchGrids::CountReady() {
    std::shared_ptr<JetRecordset>& rs = m_lists.Recordset(0);
    m_readySummary = modPayDiversFunction::GetTotalStatusText(rs);
}

void DispatchGrids::ReadyTexts(QString& rstrTotal, QString& rstrDetail) {
    ListGrid* g = m_grids[0];
    std::shared_ptr<JetRecordset>& rs = m_lists.Recordset(0);
    QList<Variant> selection;
    for (const QByteArray& b : g->SelBookmarks())
        selection.append(Variant(b));
    rstrDetail.clear();
    // The stored count is reused here, so a mere change of selection does not walk the whole list
    // again; only the selection's part is worked out anew.
    rstrTotal = m_readySummary;
    try {
        if (rs && rs->IsOpen() && g->CurrentRow() >= 0) {
            rs->SetBookmark(g->Bookmark());
            m_lists.SetCurrentPaymentId(int32_t(rs->Value(QStringLiteral("PAY_Id")).toLong()));
            rstrDetail = PaymentDetail::GetPaymentDetail(*modGlobal::Database(), rs);
        } else {
            rstrDetail = PaymentDetail::GetPaymentDetail(*modGlobal::Database(), nullptr);
        }
        if (rs && rs->IsOpen())
            rstrTotal += modPayDiversFunction::GetSelectionStatusText(selection, rs);
    } catch (const JetError&) {
    }
}

bool DispatchGrids::OrderRowChanged(int tab) {
    if (m_refreshing)
        return false;
    ListGrid* g = OrderGrid(tab);
    const int list = tab == 2 ? 3 : 1;
    // KeyOfRow also moves the recordset to this row, and the ORD_Id read further down depends on
    // that position.
    const int32_t sod = m_lists.KeyOfRow(list, g->Bookmark());
    // A key of 0 goes on even if the current key is 0 too, so an unreadable row clears the pick
    // and reloads the payments.
    if (sod == m_lists.CurrentSubOrderId(tab) && sod != 0)
        return false;
    DispatchHourglass wait;
    int32_t ordId = 0;
    try {
        if (m_lists.Recordset(list))
            ordId = int32_t(m_lists.Recordset(list)->Value(QStringLiteral("ORD_Id")).toLong());
    } catch (const JetError&) {
    }
    // Must come before the reload, which filters by the sub-order id set here.
    m_lists.SelectOrder(tab, ordId, sod);
    ReloadOrderPayments(tab, 0);
    return true;
}

void DispatchGrids::SelectAll(int vintTab, bool vblnDueOnly) {
    if (vintTab == 0) {
        // Due-only selection exists just for the ready payments; on the order tabs such a request
        // does nothing.
        m_views[0]->SelectAll(m_grids[0], m_lists.Recordset(0), vblnDueOnly);
    } else if (!vblnDueOnly) {
        // The payments of the current sub-order; the order row gives up its selection.
        const int list = vintTab == 2 ? 4 : 2;
        if (m_lists.Recordset(list)) {
            OrderGrid(vintTab)->SelBookmarksRemoveAll();
            m_views[list]->SelectAll(m_grids[list], m_lists.Recordset(list), false);
        }
    }
}

bool DispatchGrids::ToggleFilter(int vintTab) {
    clsGridView* v = m_views[FilteredList(vintTab)];
    return v->SetFilter(v->GetFilterStatus() == 1 ? 0 : 1);
}
