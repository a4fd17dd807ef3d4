#pragma once
// Raising Jet errors from the engine, and the mapping of SQLite failures to Jet numbers.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace JetFailure {

// What the failing statement was doing; decides between numbers SQLite does not tell apart
// (a foreign key refused on delete is 3200, on insert or update 3201).
enum class Context { Read, Insert, Update, Delete, Other };

// Throws JetError(number) with the table's text: args fill its '|' places; detail (the
// underlying cause) follows in parentheses when given.
[[noreturn]] void raise(long number, const QStringList& args = {}, const QString& detail = {});
// Throws the Jet error that matches the connection's last SQLite error.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, Context context = Context::Other);
// The Jet number for an SQLite (extended) result code and message.
long numberForSqlite(int extendedRc, const QString& message, Context context);

} // namespace JetFailure
