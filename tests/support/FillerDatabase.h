#pragma once
// The rows of a database of a chosen size for the tests and benchmarks of the steps that copy
// it whole (backup, restore, compaction): one client of the given name, one user, and rows of
// 4,000 random bytes in a table of their own (about 250 to the megabyte), for
// createDatabaseFile() to add to a new database. A caller that wants a compaction to make it
// smaller deletes some of them after.

#include <QString>

inline QString fillerDatabaseSql(const char* client, int rows) {
    return QStringLiteral(
               "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_BookkeepingId) VALUES (1, '%1', 1);"
               "INSERT INTO Users (USR_Id, USR_ShortName, USR_Name) VALUES (1, 'ADM', 'A');"
               "CREATE TABLE Filler (F_Id INTEGER PRIMARY KEY, F_Data BLOB);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
               " INSERT INTO Filler (F_Data) SELECT randomblob(4000) FROM n;")
        .arg(QString::fromLatin1(client))
        .arg(rows);
}
