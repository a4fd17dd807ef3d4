#pragma once
// Looks at a file before it is converted: whether it can be read, whether it holds the tables
// of a database of the earlier versions, and its data version (KR_QLVersion; missing or empty
// means "070000"). Jet files of the Windows versions and SQLite files in an old schema are
// both read; nothing is written.

#include "MQLFile.h"

#include <QString>

#include <functional>

class OldSqliteCopy;

namespace OldDatabaseCheck {

enum class Outcome {
    Ok,
    CannotOpen,     // missing, unreadable, no regular file or no database file at all
    NotOldDatabase, // a readable database, but not one of the earlier versions
    Damaged,        // a Jet file that is incomplete or damaged
    InUse,          // another program holds the file (its lock or a write on it)
    NoWorkingCopy,  // the temporary folder takes no copy of the file (full, not writable)
};

struct Result {
    Outcome outcome = Outcome::CannotOpen;
    QString dataVersion; // six digits, as stored
    QString why;         // for the log
    int copyError = 0;   // NoWorkingCopy: the system's error number (ENOSPC: full)
};

// The message of NoWorkingCopy, in the user's language: the file, the temporary folder and
// why (a full folder in words).
QString NoWorkingCopyText(const QString& vstrPath, int vintError);

// Opens the old file as SQLite finds it: the name resolved once, fully (every link on the way
// followed, relative to the working folder), and that resolved name opened as a regular file.
// SQLite looks for the journal, the log and the shared memory beside the resolved name, and so
// does everything that reads the file after: rResolved receives it, as the system spells it
// (a folder named in other bytes than the program's text stays reachable). Returns the
// descriptor, or -1 with errno and rKind telling why.
int OpenOld(const QString& vstrPath, QByteArray* rResolved, MQLFile::PathKind* rKind = nullptr);

// A Jet file is read in a child process (JetReadProcess); progress is called while it is
// read (with the table begun, or empty) so that the caller's windows keep painting.
Result Inspect(const QString& path, const std::function<void(const QString&)>& progress = {});
// The same for a file already opened by OpenOld (fd); path is its resolved name, beside which
// its lock and its side files are looked for. The file is read through fd alone; an SQLite file
// through its copy made with its journal or log, which copy receives when given (the caller
// reads that copy from then on).
Result InspectOpened(int fd, const QByteArray& path,
                     const std::function<void(const QString&)>& progress = {},
                     OldSqliteCopy* copy = nullptr);

// "070500" -> "7.5", "080100" -> "8.1"; empty for a text that is not six digits.
QString VersionText(const QString& dataVersion);

// What the conversion makes of a data version, by its value (two digits of major version,
// two of minor version, two that are ignored): one of the earlier versions it knows (7.0, 7.5,
// 7.6, 8.0, 8.1), the current format (9.0), one between two known ones, converted as the known
// one below it, or one it does not know (not six digits, below 7.0 or above 9.0).
struct DataVersionReading {
    enum class Kind { Known, Between, Current, Unknown };
    Kind kind = Kind::Unknown;
    QString versionText; // the version it is converted as ("8.1"); empty when it is not
};
DataVersionReading ReadDataVersion(const QString& dataVersion);

} // namespace OldDatabaseCheck
