#pragma once
// An advisory lock (flock) on a side file beside a database: "<database>.lock". It is never
// taken on the database file itself, because closing any other descriptor of that file would
// drop SQLite's own POSIX locks. Another process or another open in this process that holds
// a conflicting lock makes tryLock fail at once.

#include <QString>

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    static QString lockPathFor(const QString& databasePath);

    // False when another holder conflicts; error tells why (empty for a conflict). A link of
    // the lock's name is never followed: it gives an error.
    bool tryLock(const QString& databasePath, Mode mode, QString* error = nullptr);
    // The same for a database named as the system spells it (a name it resolved).
    bool tryLockNative(const QByteArray& databasePath, Mode mode, QString* error = nullptr);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
