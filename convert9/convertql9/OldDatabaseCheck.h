#pragma once
// Looks at a file before it is converted: whether it can be read, whether it holds the tables
// of a database of the earlier versions, and its data version (KR_QLVersion; missing or empty
// means "070000"). Jet files of the Windows versions and SQLite files in an old schema are
// both read; nothing is written.

#include <QString>

namespace OldDatabaseCheck {

enum class Outcome {
    Ok,
    CannotOpen,     // missing, unreadable, damaged or no database file at all
    NotOldDatabase, // a readable database, but not one of the earlier versions
};

struct Result {
    Outcome outcome = Outcome::CannotOpen;
    QString dataVersion; // six digits, as stored
    QString why;         // for the log
};

Result Inspect(const QString& path);

// "070500" -> "7.5", "080100" -> "8.1"; empty for a text that is not six digits.
QString VersionText(const QString& dataVersion);

} // namespace OldDatabaseCheck
