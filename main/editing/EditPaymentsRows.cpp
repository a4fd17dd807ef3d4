/*
 * Holds the recordsets of the payment editing window and decides when they are opened, closed or
 * read again. A null pointer means that a list still has to be opened: PrepareToShow reports this,
 * and OpenTab then fills the member through EditPaymentsQueries. Totals are cached per list, so
 * that a change of selection or language needs no new count. The remaining methods read the
 * current row or move through the rows, so the recordset's position matters to them.
 */
#include "EditPaymentsRows.h"

#include "JetRecordset.h"
#include "Variant.h"
#include "modGlobal.h"
#include "modPayDiversFunction.h"
#include "modRegistryApp.h"

EditPaymentsRows::~EditPaymentsRows() {
    for (Recordset* rs : {&m_payments, &m_ptm, &m_debitors, &m_archive, &m_userDebitors})
        if (*rs)
            (*rs)->Close();
}

// A tab number other than 0, 1 or 2 gives the archive. The reference is to the member itself, so
// resetting it empties the tab.
EditPaymentsRows::Recordset& EditPaymentsRows::recordset(int vintTab) {
    switch (vintTab) {
    case 0:
        return m_payments;
    case 1:
        return m_ptm;
    case 2:
        return m_debitors;
    default:
        return m_archive;
    }
}

long EditPaymentsRows::RowCount(int vintTab) {
    Recordset& rs = recordset(vintTab);
    return rs && rs->IsOpen() ? rs->FullRecordCount() : 0;
}

// The rows pointer refers to the member and so follows a later reopening. The templates are a
// shared copy, null while that list has not been opened.
EditPaymentsRows::EntryRows EditPaymentsRows::EntryRowsFor(int vintTab, int16_t vintMode) {
    switch (vintTab) {
    case 0:
        // A modified payment may be copied into the templates.
        return {&m_payments, vintMode == 1 ? m_ptm : Recordset(), false};
    case 1:
        // A template is added and modified through the payments' rows, viewed on its own.
        return {vintMode <= 1 ? &m_payments : &m_ptm, m_ptm, true};
    default:
        return {&m_archive, Recordset(), false};
    }
}

// Drops the references without calling Close and leaves m_userDebitors in place.
void EditPaymentsRows::ForgetTabs() {
    m_payments.reset();
    m_ptm.reset();
    m_debitors.reset();
    m_archive.reset();
}

void EditPaymentsRows::CloseAll() {
    for (Recordset* rs : {&m_payments, &m_userDebitors, &m_ptm, &m_debitors, &m_archive}) {
        if (*rs) {
            (*rs)->Close();
            rs->reset();
        }
    }
}

void EditPaymentsRows::CloseTab(int vintTab) {
    Recordset& rs = recordset(vintTab);
    if (rs)
        rs->Close();
    rs.reset();
}

EditPaymentsRows::Recordset& EditPaymentsRows::OpenTab(int vintTab, AccountKind vKind,
                                                       const QString& vstrSort,
                                                       const QString& vstrFilter) {
    CloseTab(vintTab);
    switch (vintTab) {
    case 0:
        EditPaymentsQueries::CreateDSPayments(m_payments, vKind, vstrSort, vstrFilter);
        break;
    case 1:
        EditPaymentsQueries::CreateDSPayTmpl(m_ptm, vstrSort, vstrFilter, vKind);
        break;
    case 2:
        EditPaymentsQueries::CreateDSDebitors(m_debitors, vKind, vstrSort, QString());
        break;
    default:
        EditPaymentsQueries::CreateDSArchive(m_archive, vKind, vstrSort, vstrFilter, 2);
        break;
    }
    return recordset(vintTab);
}

bool EditPaymentsRows::PrepareToShow(int vintTab) {
    if ((vintTab == 0 || vintTab == 2) && !m_userDebitors)
        OpenUserDebitors();
    // Tests the pointer and not IsOpen, so code that closes a tab's rows must reset them too, or
    // they would not be opened again.
    if (recordset(vintTab))
        return false;
    if (vintTab == 0)
        CountDebitors();
    return true;
}

void EditPaymentsRows::CountDebitors() {
    m_debitorCount = EditPaymentsQueries::CountDebitors();
}

void EditPaymentsRows::OpenUserDebitors() {
    modPayDiversFunction::CreateDSUserDebitors(m_userDebitors, QString());
}

void EditPaymentsRows::ReopenUserDebitors() {
    if (m_userDebitors)
        m_userDebitors->Close();
    m_userDebitors.reset();
    OpenUserDebitors();
}

// The tab must be 0 or 1, as the cached arrays have two entries. m_totalText keeps the line
// without its selection part, which goes only into the returned text; otherwise each call would
// append another one.
std::optional<EditPaymentsRows::Totals>
EditPaymentsRows::TotalsOf(int vintTab, const QByteArray& vCurrentRow,
                           const QList<QByteArray>& vSelBookmarks, bool vblnRecount,
                           AccountKind vKind, const QString& vstrFilter) {
    Recordset& rs = recordset(vintTab);
    if (!rs || !rs->IsOpen())
        return std::nullopt; // a list not opened yet keeps its boxes as they are
    Totals totals;
    totals.overview = vintTab == 0 ? EditPaymentsTotals::PayOverviewText(rs.get(), vCurrentRow)
                                   : EditPaymentsTotals::PTMOverviewText(rs.get(), vCurrentRow);
    QString& total = m_totalText[vintTab];
    if (vblnRecount) {
        // The rows of the list without its order: one aggregate in place of a walk.
        const std::optional<EditPaymentsTotals::CountAndTotal> counted =
            EditPaymentsTotals::ReadCountAndTotal(
                vintTab == 0
                    ? EditPaymentsQueries::PaymentsStatement(vKind, QString(), vstrFilter)
                    : EditPaymentsQueries::TemplatesStatement(QString(), vstrFilter, vKind,
                                                              modRegistryApp::GetLanguageSetting(7),
                                                              modGlobal::CurrentClientId()));
        // A failed count empties this entry and the line is made from the open rows instead. Later
        // calls without a recount then leave that text unchanged.
        m_counted[vintTab] = counted;
        total = counted ? EditPaymentsTotals::TotalText(counted->count, counted->totals)
                        : EditPaymentsTotals::TotalText(rs);
    } else if (m_counted[vintTab]) {
        // The language may have changed: the same figures in its words.
        total =
            EditPaymentsTotals::TotalText(m_counted[vintTab]->count, m_counted[vintTab]->totals);
    }
    totals.total = total + EditPaymentsTotals::SelectionText(vSelBookmarks, rs);
    return totals;
}

// Needs m_payments open and on a row. A payment with a sub-order id returns before the rights are
// looked at; for that and for user id 0 the check keeps its default value.
EditPaymentsRows::PaymentModify EditPaymentsRows::CheckPaymentModify(long vlngUserId) {
    PaymentModify result;
    if (!m_payments->Value(QStringLiteral("PAY_SubOrderId")).isNull()) {
        result.inOrder = true;
        return result;
    }
    if (vlngUserId != 0)
        result.check = EditPaymentsCommands::CheckModify(
            vlngUserId, long(m_payments->Value(QStringLiteral("USD_Right")).toLong()),
            long(m_payments->Value(QStringLiteral("PAY_State")).toLong()));
    return result;
}

QList<long> EditPaymentsRows::SelectedDebitorIds(const QByteArray& vCurrentRow,
                                                 const QList<QByteArray>& vSelBookmarks) {
    // Read before any move, so the recordset must already stand on the current row. If that row is
    // also selected its id comes twice: current 12 with 12 and 15 selected gives 12, 12, 15.
    QList<long> ids{long(m_debitors->Value(QStringLiteral("DEB_Id")).toLong())};
    for (const QByteArray& bookmark : vSelBookmarks) {
        m_debitors->SetBookmark(bookmark);
        ids << long(m_debitors->Value(QStringLiteral("DEB_Id")).toLong());
    }
    m_debitors->SetBookmark(vCurrentRow);
    return ids;
}

// Null or closed rows answer false. FindFirst works on the caller's recordset and its position is
// not put back here, so a caller that needs its row must restore it.
bool EditPaymentsRows::HasPaymentOf(Recordset& rdsPayments, int32_t vlngDebitorId) {
    if (!rdsPayments || !rdsPayments->IsOpen())
        return false;
    rdsPayments->FindFirst(QStringLiteral("PAY_DebitorId = ") + QString::number(vlngDebitorId));
    return !rdsPayments->NoMatch();
}
