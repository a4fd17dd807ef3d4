#pragma once
// The print database: print90.db in the home folder, one staging table per report, made from
// the schema script when missing and attached to the program's connection as "print".

#include <QString>
#include <QStringList>

struct sqlite3;
class clsDatabase;

namespace PrintDatabase {

inline constexpr const char* kFileName = "print90.db";
inline constexpr const char* kSchema = "print"; // the name it is attached under

// HomeFolder::file("print90.db").
QString path();
// The schema script built into the program.
QString schemaSql();
// The staging tables, one per report, in their canonical spelling.
const QStringList& reportTables();
// The canonical name of a report's table ("PYEDPAYD" -> "PyEdPAYd"); empty when the report
// has no table. Table names in SQL come only from this list.
QString tableOf(const QString& report);

// Creates the file from the schema script when it does not exist. The file is built under a
// temporary name and linked into place, so no half-made database is ever left.
bool ensureExists(const QString& path, QString* error);
// Attaches the file under "print" (the path is bound, never pasted into the text). When a
// file is already attached under that name it is kept. Creates the file first when missing.
bool attach(sqlite3* db, const QString& path, QString* error);
bool attach(clsDatabase& db, QString* error); // path()
bool isAttached(sqlite3* db);
// The file attached as "print" on the connection, empty when none.
QString attachedPath(sqlite3* db);
bool detach(sqlite3* db);

} // namespace PrintDatabase
