#pragma once
// The statements of the four lists of the payment editing window: open payments, payment
// templates, debit accounts and the archive of the current client, each narrowed by its
// All/Bank/Post row, the grid view's filter and sorted by its sort text. Plain text builders
// (tested without a window) and the openers that run them through the session's database.
//
// Sort and filter texts come from the grid-view controller, which builds them from the
// window's own column table and quotes every stored filter value; numbers are written here as
// integers. Nothing else from outside reaches these statements.

#include <QString>

#include <memory>
#include <optional>

class JetRecordset;

namespace EditPaymentsQueries {

using Recordset = std::shared_ptr<JetRecordset>;

// The option row of a tab.
enum class AccountKind { All, Bank, Post };

// Condition handed to the payments query (states below 6, the option row, the filter).
QString PaymentsCondition(AccountKind vKind, const QString& vstrFilter);
// The whole payments statement for the current client and language.
QString PaymentsStatement(AccountKind vKind, const QString& vstrSort, const QString& vstrFilter);

// The templates' sort: a sort naming CTY_Name becomes the language's country column.
QString TemplatesSort(const QString& vstrSort, int vintLanguage);
// Templates of a client under the payment column names. No kind: every template of the
// client, whatever row the window shows (the caller's filter does any narrowing).
QString TemplatesStatement(const QString& vstrSort, const QString& vstrFilter,
                           std::optional<AccountKind> vKind, int vintLanguage, long vlngClientId);

// Debit accounts of a client that have ESR information; for a user who is not an
// administrator only those with an authorisation row of that user.
QString DebitorsStatement(const QString& vstrSort, const QString& vstrFilter, AccountKind vKind,
                          long vlngClientId, bool vblnAdministrator, long vlngUserId);

// Archived payments of a client.
QString ArchiveStatement(const QString& vstrSort, const QString& vstrFilter, AccountKind vKind,
                         long vlngClientId);

// The count of debit accounts of all clients; 0 when it cannot be read.
long CountDebitors();

// Openers over the session (client, user, language). On failure the recordset keeps what it
// held and a log line names the list ("Error in OpenRecordset(mdsPTM). Error #<n>"); the
// payments opener writes none, as the payments query reports nothing itself.
void CreateDSPayments(Recordset& rdsPayments, AccountKind vKind, const QString& rstrSort,
                      const QString& rstrFilter);
// Usable without the window: the template picker calls it with no kind.
void CreateDSPayTmpl(Recordset& rdsPTM, const QString& rstrSort, const QString& rstrFilter,
                     std::optional<AccountKind> vKind = std::nullopt);
void CreateDSDebitors(Recordset& rdsDebitors, AccountKind vKind, const QString& rstrSort,
                      const QString& rstrFilter);
void CreateDSArchive(Recordset& rdsArchive, AccountKind vKind, const QString& rstrSort,
                     const QString& rstrFilter, long vlngType = 2);

} // namespace EditPaymentsQueries
