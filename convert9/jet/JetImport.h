#pragma once
// Imports a database file of an earlier Windows version (Jet 3 or Jet 4) into a new SQLite
// file in the same (old) schema: every user table under its own name, its columns in their
// order, every row, and the user-defined database properties (KR_QLVersion among them).
//
// Values take the forms of the database layer: Yes/No as 0/1, Currency as REAL (exact to the
// ten-thousandth when read back), Date/Time as "YYYY-MM-DD HH:MM:SS", text as UTF-8 (Jet 3
// files are Windows-1252), an AutoNumber column as the table's INTEGER PRIMARY KEY. The old
// file is only read; the new one appears complete or not at all.

#include <QString>

#include <functional>

class JetImport {
public:
    // Told the name of each table as its reading begins.
    using TableStarted = std::function<void(const QString& table)>;

    // False with the reason in *error; an existing target is never replaced. libmdb can loop
    // or crash on a damaged file: outside a child process (JetReadProcess) use it only on
    // files known to be whole.
    static bool ImportDatabase(const QString& jetPath, const QString& sqlitePath, QString* error,
                               const TableStarted& onTable = {});
};
