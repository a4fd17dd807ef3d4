#pragma once
// The statements that open the export records: current payments of the current client's debit
// accounts, archived payments, and the ESR credits of one debit account. Outside values enter
// only as numbers or through the quoting helpers; sort and filter texts come from the list's
// grid-view controller, which builds them from its own column table.

#include <QDate>
#include <QString>

namespace MExportQueries {

// Kinds of debit account the payment selection offers.
constexpr int DebitAll = 0;
constexpr int DebitBank = 1;
constexpr int DebitPost = 2;

// The current payments (every state) of the client's debit accounts that the user may use.
// vintLanguage picks the country name column.
QString CurrentPaymentsQuery(int vintDebitKind, const QString& vstrSort, const QString& vstrFilter,
                             long vlngClientId, int vintLanguage);
// The archived payments of the client.
QString ArchivedPaymentsQuery(int vintDebitKind, const QString& vstrSort, const QString& vstrFilter,
                              long vlngClientId);
// The stored credits of one debit account of the client (fee rows "AC" left out) with the
// account's ESR settings, its bank and the client; only one file's credits when a file date is
// given.
QString EsrExportQuery(long vlngDebitorId, long vlngClientId, const QDate& vdatFileDate,
                       const QString& vstrSort);

} // namespace MExportQueries
