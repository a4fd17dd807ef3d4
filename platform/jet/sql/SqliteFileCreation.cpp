#include "SqliteFileCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool syncPathToDisk(const QString& path) {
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
    QTemporaryFile temp(folder.filePath(target.fileName() + QStringLiteral(".XXXXXX.tmp")));
    if (!temp.open()) {
        setError(error, QStringLiteral("Cannot create a file in %1: %2")
                            .arg(folder.path(), temp.errorString()));
        return false;
    }
    temp.close();
    const QString tempPath = temp.fileName();

    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(tempPath).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (!ok)
        setError(error,
                 db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"));
    else
        ok = fill(db, error);
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        setError(error, QStringLiteral("Cannot close the new database."));
        ok = false;
    }
    // The journal of a failed run goes with the temporary file.
    QFile::remove(tempPath + QStringLiteral("-journal"));
    if (!ok)
        return false; // the temporary file removes itself

    if (!syncPathToDisk(tempPath)) {
        setError(error, QStringLiteral("Cannot write %1 to disk.").arg(tempPath));
        return false;
    }
    // link() refuses an existing target, so a file created meanwhile is never replaced.
    if (::link(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("Cannot create %1: %2")
                            .arg(path, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    syncPathToDisk(folder.path());
    return true; // the temporary name is removed with the QTemporaryFile object
}
