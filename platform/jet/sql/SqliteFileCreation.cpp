/*
 * Builds a new SQLite database under a temporary name beside the target and gives it the real name
 * only once it is complete. The order of steps matters: the temporary is created and its
 * descriptor held, fill runs on a connection to it, the connection is closed, the file is synced,
 * renamed, and its folder synced. A failure before the rename removes the temporary and hands back
 * the reason.
 */
#include "SqliteFileCreation.h"

#include "DiskNames.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool syncPathToDisk(const QString& path) {
    // Read-only is enough for fsync, and a folder cannot be opened for writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool createSqliteFileAtomically(const QString& path,
                                const std::function<bool(sqlite3*, QString*)>& fill,
                                QString* error) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QByteArray native = QFile::encodeName(target.absoluteFilePath());
    const auto systemError = [](int number) { return systemErrorText(number); };
    // Named as the one writer names its temporaries and marked while held, so that what a
    // kill leaves is swept as theirs are, and nothing else ever is.
    QByteArray temp;
    const int fd = DiskNames::createTemporaryBeside(native, 0600, &temp);
    if (fd < 0) {
        setError(error, QStringLiteral("Cannot create a file in %1: %2")
                            .arg(folder.path(), systemError(errno)));
        return false;
    }
    const auto removeTemporary = [&] {
        ::unlink((temp + "-journal").constData());
        ::unlink(temp.constData());
        ::close(fd);
    };

    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(temp.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    // A failed open usually still yields a handle that holds the message and has to be closed; it
    // is null only when SQLite could not allocate it.
    if (!ok)
        setError(error,
                 db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"));
    else
        ok = fill(db, error);
    // Closed before the sync, so that SQLite has finished with the file; a null handle is
    // accepted. SQLite refuses while a statement is unfinalized, and an earlier reason is not
    // overwritten.
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        setError(error, QStringLiteral("Cannot close the new database."));
        ok = false;
    }
    if (!ok) {
        removeTemporary();
        return false;
    }
    if (::fsync(fd) != 0) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemError(errno)));
        removeTemporary();
        return false;
    }
    // A file made meanwhile under the name is never replaced, on a file system without hard
    // links too.
    if (const int failed = DiskNames::renameWithoutReplacing(temp, native); failed != 0) {
        setError(error, QStringLiteral("Cannot create %1: %2").arg(path, systemError(failed)));
        removeTemporary();
        return false;
    }
    DiskNames::unmarkWorkFile(fd);
    ::close(fd);
    DiskNames::syncFolderOf(native);
    return true;
}
