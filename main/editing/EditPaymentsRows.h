#pragma once
// The rows behind the payment editing window's four tabs (0 payments, 1 templates, 2 debit
// accounts, 3 archive) and the debit accounts the user may pay from: opening, counting and
// closing them, the totals below the payments and templates lists, and what the commands
// read from a row. No controls: the window hands in the grid's rows and its option rows'
// account kinds.

#include "EditPaymentsCommands.h"
#include "EditPaymentsQueries.h"
#include "EditPaymentsTotals.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class JetRecordset;

class EditPaymentsRows {
public:
    using Recordset = std::shared_ptr<JetRecordset>;
    using AccountKind = EditPaymentsQueries::AccountKind;

    EditPaymentsRows() = default;
    ~EditPaymentsRows();
    EditPaymentsRows(const EditPaymentsRows&) = delete;
    EditPaymentsRows& operator=(const EditPaymentsRows&) = delete;

    Recordset& recordset(int vintTab);
    Recordset& Payments() { return m_payments; }
    Recordset& Templates() { return m_ptm; }
    Recordset& Debitors() { return m_debitors; }
    Recordset& Archive() { return m_archive; }
    Recordset& UserDebitors() { return m_userDebitors; }
    // Row count of a tab's rows (0 when they are closed).
    long RowCount(int vintTab);

    // Forgets the four tabs' rows (their next showing opens them).
    void ForgetTabs();
    // Closes and forgets every recordset.
    void CloseAll();
    // Closes and forgets one tab's rows; a failed open then leaves the tab empty.
    void CloseTab(int vintTab);

    // Opens a tab's rows afresh with the sort and filter, narrowed to the account kind of its
    // option row; closed first, so a failed open leaves the tab empty. The debit accounts take
    // no filter.
    Recordset& OpenTab(int vintTab, AccountKind vKind, const QString& vstrSort,
                       const QString& vstrFilter);
    // Before a tab is shown: payments and debit accounts need the accounts the user may pay
    // from. True when the tab's rows are closed and want opening (for payments the debit
    // accounts are counted again first).
    bool PrepareToShow(int vintTab);

    void CountDebitors();
    long DebitorCount() const { return m_debitorCount; }
    void OpenUserDebitors();
    // After a debit account changed: the accounts the user may pay from, read again.
    void ReopenUserDebitors();

    // The total line and the overview below a payments (0) or templates (1) list.
    struct Totals {
        QString overview;
        QString total;
    };
    // vstrFilter is the list's filter, read only for a recount (a count over the whole list).
    // Without a recount the last count is written again, in the language set now. nullopt
    // while the tab's rows are closed.
    std::optional<Totals> TotalsOf(int vintTab, const QByteArray& vCurrentRow,
                                   const QList<QByteArray>& vSelBookmarks, bool vblnRecount,
                                   AccountKind vKind, const QString& vstrFilter);

    // What a payment's modification needs to know first, for the tab's row at the bookmark.
    struct PaymentModify {
        bool inOrder = false; // changed only through its order
        EditPaymentsCommands::ModifyCheck check;
    };
    PaymentModify CheckPaymentModify(long vlngUserId);

    // What the entry dialog opens on for a tab and mode (0 add, 1 modify, 2 view, 4 view from
    // the archive): the rows it reads or writes, the templates it is handed (none: null) and
    // whether it works as the template dialog.
    struct EntryRows {
        Recordset* rows;
        Recordset templates;
        bool templateMode;
    };
    EntryRows EntryRowsFor(int vintTab, int16_t vintMode);

    // The ids of the debit accounts at the current row and at each selected row, in that
    // order; the accounts tab is back on the current row afterwards.
    QList<long> SelectedDebitorIds(const QByteArray& vCurrentRow,
                                   const QList<QByteArray>& vSelBookmarks);
    // True when the payments hold a payment of the debit account.
    static bool HasPaymentOf(Recordset& rdsPayments, int32_t vlngDebitorId);

private:
    Recordset m_payments;
    Recordset m_userDebitors;
    Recordset m_ptm;
    Recordset m_debitors;
    Recordset m_archive;
    long m_debitorCount = 0;
    QString m_totalText[2];
    std::optional<EditPaymentsTotals::CountAndTotal> m_counted[2];
};
