#pragma once
// Looks at a file before it is converted: whether it can be read, whether it holds the tables
// of a database of the earlier versions, and its data version (KR_QLVersion; missing or empty
// means "070000"). Jet files of the Windows versions and SQLite files in an old schema are
// both read; nothing is written.

#include <QString>

#include <functional>

namespace OldDatabaseCheck {

enum class Outcome {
    Ok,
    CannotOpen,     // missing, unreadable, no regular file or no database file at all
    NotOldDatabase, // a readable database, but not one of the earlier versions
    Damaged,        // a Jet file that is incomplete or damaged
};

struct Result {
    Outcome outcome = Outcome::CannotOpen;
    QString dataVersion; // six digits, as stored
    QString why;         // for the log
};

// A Jet file is read in a child process (JetReadProcess); progress is called while it is
// read (with the table begun, or empty) so that the caller's windows keep painting.
Result Inspect(const QString& path, const std::function<void(const QString&)>& progress = {});

// "070500" -> "7.5", "080100" -> "8.1"; empty for a text that is not six digits.
QString VersionText(const QString& dataVersion);

} // namespace OldDatabaseCheck
