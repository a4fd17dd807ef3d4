#pragma once
// Small databases for the engine's tests and benchmarks, made with plain SQLite DDL.

#include <QString>

#include <memory>

class JetWorkspace;
class JetDatabase;

namespace JetTestSupport {

// Creates path from the script (Jet functions and collation registered). Throws on failure.
void createDatabase(const QString& path, const QString& script);

// The tables of the payments list with the declared types of the real schema, trimmed to the
// columns the list selects.
QString paymentsSchema();
// A little data: two clients' debit accounts, banks, creditors (one in 'Zürich'), payments.
QString paymentsData();
// The payments list of the shell for one client: the 7-level join, as the program builds it.
QString paymentsListSql(int clientId, const QString& filter = QString(),
                        const QString& orderBy = QString());

struct Session {
    std::shared_ptr<JetWorkspace> workspace;
    std::shared_ptr<JetDatabase> db;
};
Session open(const QString& path, bool exclusive = true, bool readOnly = false);

} // namespace JetTestSupport
