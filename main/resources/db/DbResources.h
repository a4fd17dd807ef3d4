#pragma once
// The database's schema and data scripts, built into the program, and the creation of a new
// database file from them.

#include <QString>

namespace DbResources {

// The whole schema (tables, indexes, the properties table), one SQLite script.
QString schemaSql();
// CREATE TEMP TABLE UserDebitors (...): run by the database object after every open.
QString tempTablesSql();
// Countries, currencies with their rounding steps, country currencies, the bookkeeping row.
QString referenceDataSql();
// Swiss banks and postal codes of a new installation.
QString swissDataSql();
// True for a clearing number of the built-in Swiss clearing master ("230"; not "23000", not
// " 230"). No two of its numbers differ only in trailing zeros.
bool isMasterClearingNr(const QString& clearing);
// Swiss banks, postal codes, the demo client and its debit accounts.
QString demoDataSql();

// Data version written into new databases (property KR_QLVersion).
inline constexpr const char* kDataVersion = "090000";
// Our own schema revision, kept in PRAGMA user_version.
inline constexpr int kSchemaRevision = 3;
// The statements that bring a database of the given revision to kSchemaRevision, ending with
// the new PRAGMA user_version; empty when there is nothing to do.
QString upgradeSql(int fromRevision);

} // namespace DbResources

struct sqlite3;

enum class DatabaseKind {
    Empty, // schema, reference data, Swiss banks and postal codes; no client
    Demo,  // Empty plus a demo client with a postal and a bank debit account
    Test,  // schema and reference data only: tests add what they need
};

// Creates a database file at path. The file is built under a temporary name in the same folder
// and renamed into place when complete, so a failure leaves no file behind. An existing file is
// never replaced. On failure returns false and, when error is given, the reason.
bool createDatabaseFile(const QString& path, DatabaseKind kind, QString* error);
// The same with the schema, the reference data and the given data script (tests, fixtures).
bool createDatabaseFile(const QString& path, const QString& dataSql, QString* error);

// Registers the Jet collation and functions on a connection that runs our scripts.
void registerDatabaseFunctions(sqlite3* db);

// Runs an SQL script on the connection; false with the SQLite message on failure.
bool runSqlScript(sqlite3* db, const QString& sql, QString* error);
