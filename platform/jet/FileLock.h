#pragma once
// An advisory lock (flock) on a side file beside a database: "<database>.lock". It is never
// taken on the database file itself, because closing any other descriptor of that file would
// drop SQLite's own POSIX locks. Another process or another open in this process that holds
// a conflicting lock makes tryLock fail at once.
//
// A database is judged by the file its name leads to: the lock file lies beside that file,
// so two programs that reach one database by a link and by its own name hold one lock. A
// name that is a link also gets the lock file beside the link, the one an earlier version of
// the program takes when it is given that name.
//
// A lock file has the group and permission bits of its database, whatever the maker's umask,
// so that whoever may open the database may take its lock. Its owner gives them again on every
// take; a leftover another user made that this user cannot open is replaced when nobody holds
// it. A refusal names the lock file and its cause.

#include <QByteArray>
#include <QString>

#include <functional>

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file of a database: beside the file the name leads to.
    static QString lockPathFor(const QString& databasePath);
    static QByteArray lockPathOf(const QByteArray& databasePath);

    // False when another holder conflicts; error tells why (empty for a conflict). A link of
    // the lock's name is never followed: it gives an error.
    bool tryLock(const QString& databasePath, Mode mode, QString* error = nullptr);
    // The same for a database named as the system spells it (a name it resolved).
    bool tryLockNative(const QByteArray& databasePath, Mode mode, QString* error = nullptr);
    // The lock of a working file of a fixed name ("<name>.lock", the name not followed), shared
    // by the steps that use that name; the lock file goes again with unlock(). It gets the bits
    // of the database the working file is for. When another holds it and wait is true, waiting
    // is called once and the lock is waited for.
    bool lockWorkingFile(const QByteArray& name, const QByteArray& database, Mode mode, bool wait,
                         const std::function<void()>& waiting, QString* error = nullptr);
    // Takes the database lock other holds, in that mode, without letting go of it in between
    // (a compaction's hold handed to the open that follows it). False when other holds none.
    bool takeOver(FileLock& other, Mode mode);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    int m_nameFd = -1; // the lock file beside a link the database was named by
    QByteArray m_workingLock;
};
