#pragma once
// Reads a Jet file in a child process with a processor time and a memory limit. libmdb loops, grows
// without bound or crashes on some damaged files; in a child that ends the child only, the
// caller gets a refusal within seconds and keeps its windows painting while it waits.
//
// The child is forked, not started from a program file, so it needs nothing installed beside
// the caller. It uses only the reader and a new SQLite file of its own and leaves with
// _exit(), so nothing the caller holds (open databases, their locks) is touched. What libmdb
// writes on the child's standard output and error goes nowhere.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class JetReadProcess {
public:
    struct Limits {
        // The work a read may do, in processor time: what stops a file on which libmdb loops.
        int cpuMilliseconds = 0;
        // Only against a child that does not go on at all (stopped, a disk that does not
        // answer): far beyond any read, and no reason to call the file damaged.
        int milliseconds = 0;
        qint64 memoryBytes = 0; // beyond what the caller's process already uses
    };
    // A base plus an allowance for the file's size.
    static Limits LimitsFor(const QString& jetPath);

    // Called in the caller's process about every 20 ms while the child reads: with the table
    // the child has begun, or empty. The caller lets its windows paint here. A call with an
    // empty table comes only while the child is found still reading, and at least once
    // before the child is stopped at a limit.
    using Progress = std::function<void(const QString& table)>;

    struct Result {
        bool ok = false;
        // The file cannot be read: no Jet file, incomplete, damaged, or the child was stopped
        // at a limit. False for a failure on this side (no child, target not writable).
        bool damaged = false;
        QString error; // names the file
        // How the child ended (a waitpid status), and whether it ended in a way the reader
        // never ends by itself (neither done, refused nor stopped here): a fuzz target takes
        // that for a fault of our own code.
        int childStatus = 0;
        bool unexpectedEnd = false;
        // Not the file's fault either: the folder the copy is written into (noRoomIn) is full,
        // or the child did not go on at all (stalled).
        QString noRoomIn;
        bool stalled = false;
    };

    // The whole file into a new SQLite file (JetImport); an existing target is never replaced
    // and nothing is left behind on failure.
    static Result ImportDatabase(const QString& jetPath, const QString& sqlitePath,
                                 const Progress& progress = {},
                                 std::optional<Limits> limits = std::nullopt);
    // The user tables and the database's user-defined properties.
    static Result ReadCatalog(const QString& jetPath, QStringList* tables,
                              QMap<QString, QString>* properties, const Progress& progress = {},
                              std::optional<Limits> limits = std::nullopt);
};
