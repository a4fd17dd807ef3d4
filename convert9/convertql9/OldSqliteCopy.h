#pragma once
// An old SQLite file is read as SQLite itself reads it: with the rollback journal that a
// writer stopped mid-transaction left beside it, and with the frames of its write-ahead log.
// The file and those side files are copied through descriptors into a folder of this run,
// where SQLite rolls the journal back or takes the log in; the copy ends as one file in
// rollback-journal mode, and the user's files are only ever read.

#include <QByteArray>
#include <QString>

class OldSqliteCopy {
public:
    enum class Outcome {
        Ok,
        CannotRead,    // the file or a side file cannot be read, or is no database
        InUse,         // another program writes it or has it open in write-ahead-log mode
        NoWorkingCopy, // the temporary folder takes no copy (full, or not to be written)
    };

    OldSqliteCopy() = default;
    ~OldSqliteCopy();
    OldSqliteCopy(const OldSqliteCopy&) = delete;
    OldSqliteCopy& operator=(const OldSqliteCopy&) = delete;

    // fd: the old file, opened by OldDatabaseCheck::OpenOld; path: its resolved name, beside
    // which its side files ("-journal", "-wal", "-shm") are looked for, as SQLite does. why
    // receives the reason of a refusal, naming the file it concerns.
    Outcome Make(int fd, const QByteArray& path, QString* why);
    // The copy, open for reading; -1 until Make succeeded.
    int Descriptor() const { return m_fd; }
    // Closes and removes the copy.
    void Remove();
    // After NoWorkingCopy: the system's error number (ENOSPC when the folder is full).
    int WorkingCopyError() const { return m_copyError; }

private:
    QString m_folder;
    int m_fd = -1;
    int m_copyError = 0;
};
