#include "OldSqliteCopy.h"

#include "MQLFile.h"
#include "MQLFileData.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's locks on a database file (its unix layer): the pending and reserved bytes, then
// the range of the shared locks; and the byte of its shared memory file that every open
// connection holds.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;
constexpr off_t ShmOpenByte = 128;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A lock of the open file description: it conflicts with SQLite's locks in any process, this
// one included, and no other close in this process drops it. 0, or the errno.
int setLock(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Whether anybody holds a lock that a lock of that type over the range would meet.
bool lockedElsewhere(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A side file as SQLite takes it: a regular file under that very name (a link is not
// followed), or none. fd -1 and why empty: there is none.
struct SideFile {
    int fd = -1;
    QString why;
    ~SideFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

void openSideFile(const QByteArray& native, SideFile* side) {
    const QString name = QFile::decodeName(native); // for the message
    MQLFile::PathKind kind = MQLFile::PathKind::Unknown;
    const int fd = MQLFile::OpenRegularFile(native, &kind);
    if (fd < 0) {
        if (kind != MQLFile::PathKind::Missing)
            side->why =
                name + QStringLiteral(": ") +
                (kind == MQLFile::PathKind::NotRegular ? QStringLiteral("not a regular file")
                                                       : systemError(errno));
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::lstat(native.constData(), &named) != 0 ||
        S_ISLNK(named.st_mode) || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        ::close(fd);
        side->why = name + QStringLiteral(": a link, not a regular file");
        return;
    }
    side->fd = fd;
}

// Why a copy failed: the text for the log, and the error number when it was the copy (in the
// temporary folder) that could not be written.
struct CopyFailure {
    QString why;
    int copyError = 0;
    bool failed() const { return !why.isEmpty(); }
};

// The whole file behind from into a new file of that name.
CopyFailure copyFile(int from, const QString& fromName, const QString& to) {
    CopyFailure failure;
    const auto copySide = [&](int error) {
        failure.why = to + QStringLiteral(": ") + systemError(error);
        failure.copyError = error;
    };
    const int out = ::open(QFile::encodeName(to).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        copySide(errno);
        return failure;
    }
    char buffer[65536];
    off_t offset = 0;
    while (!failure.failed()) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure.why = fromName + QStringLiteral(": ") + systemError(errno);
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                copySide(w < 0 ? errno : ENOSPC);
                break;
            }
            done += w;
        }
        offset += n;
    }
    if (::close(out) != 0 && !failure.failed())
        copySide(errno);
    return failure;
}

// SQLite's file layer for the copy, where it removes only files in the copy's folder: a
// journal of a transaction over several databases names their common journal, which is the
// user's file, and SQLite would remove it once no journal it finds names it any more.
thread_local QByteArray t_copyFolder;
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_copyVfs{};
constexpr char CopyVfsName[] = "quillora-old-copy";

int deleteInCopyFolder(sqlite3_vfs*, const char* name, int syncFolder) {
    const qsizetype n = t_copyFolder.size();
    if (!name || n == 0 || std::strncmp(name, t_copyFolder.constData(), size_t(n)) != 0 ||
        name[n] != '/')
        return SQLITE_OK;
    return g_base->xDelete(g_base, name, syncFolder);
}

const char* copyVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK || !(g_base = sqlite3_vfs_find(nullptr)))
            return;
        g_copyVfs = *g_base;
        g_copyVfs.zName = CopyVfsName;
        g_copyVfs.xDelete = deleteInCopyFolder;
        sqlite3_vfs_register(&g_copyVfs, 0);
    });
    return g_base ? CopyVfsName : nullptr;
}

// Opens the copy once for writing, so that SQLite rolls a hot journal back or takes the
// log's committed frames in, and leaves it as one file. rFull tells a folder that is full.
// Empty, or why not.
QString settle(const QString& folder, const QString& copy, bool* rFull) {
    t_copyFolder = QFile::encodeName(folder);
    sqlite3* db = nullptr;
    QString why;
    *rFull = false;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE,
                        copyVfs()) != SQLITE_OK) {
        why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    } else {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        sqlite3_finalize(st);
        st = nullptr;
        QByteArray mode;
        if (rc == SQLITE_ROW &&
            (rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &st, nullptr)) ==
                SQLITE_OK &&
            (rc = sqlite3_step(st)) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW) {
            why = QString::fromUtf8(sqlite3_errmsg(db));
            *rFull = (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL ||
                     sqlite3_system_errno(db) == ENOSPC || sqlite3_system_errno(db) == EDQUOT;
        } else if (mode != "delete")
            why = QStringLiteral("its journal mode stays ") + QString::fromUtf8(mode);
    }
    if (sqlite3_close(db) != SQLITE_OK && why.isEmpty())
        why = QStringLiteral("the copy cannot be closed");
    t_copyFolder.clear();
    return why;
}

} // namespace

OldSqliteCopy::~OldSqliteCopy() {
    Remove();
}

void OldSqliteCopy::Remove() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
    m_copyError = 0;
}

OldSqliteCopy::Outcome OldSqliteCopy::Make(int fd, const QByteArray& path, QString* why) {
    Remove();
    QString reason;
    const auto fail = [&](Outcome outcome, const QString& text) {
        if (why)
            *why = text;
        Remove();
        return outcome;
    };
    // A reader's shared lock, as SQLite takes it, for as long as the files are copied: a
    // writer that holds the file (or waits to) is told as one, and none writes it meanwhile.
    int rc = setLock(fd, F_RDLCK, PendingByte, 1);
    if (rc == 0) {
        rc = setLock(fd, F_RDLCK, SharedFirst, SharedSize);
        setLock(fd, F_UNLCK, PendingByte, 1);
    }
    if (rc == EAGAIN || rc == EACCES)
        return fail(Outcome::InUse, QStringLiteral("another program writes it"));
    struct Unlock {
        int fd;
        ~Unlock() { setLock(fd, F_UNLCK, PendingByte, SharedFirst + SharedSize - PendingByte); }
    } unlock{fd};

    // A journal is hot (its transaction unfinished, its writer gone) only while no writer holds
    // the file reserved; one that does has not changed the file yet.
    SideFile journal, wal, shm;
    if (!lockedElsewhere(fd, F_WRLCK, ReservedByte, 1))
        openSideFile(path + "-journal", &journal);
    openSideFile(path + "-wal", &wal);
    openSideFile(path + "-shm", &shm);
    for (const SideFile* side : {&journal, &wal, &shm})
        if (!side->why.isEmpty())
            return fail(Outcome::CannotRead, side->why);
    // Every connection to a database in write-ahead-log mode holds its shared memory.
    if (shm.fd >= 0 && lockedElsewhere(shm.fd, F_WRLCK, ShmOpenByte, 1))
        return fail(Outcome::InUse, QStringLiteral("another program has it open"));

    // The temporary folder failing is told as what it is, not as a file that cannot be read.
    const auto noCopy = [&](int error, const QString& text) {
        const Outcome outcome = fail(Outcome::NoWorkingCopy, text);
        m_copyError = error;
        return outcome;
    };
    m_folder = MQLFile::NewTempFolder();
    if (m_folder.isEmpty())
        return noCopy(errno,
                      QStringLiteral("no temporary folder for its copy: ") + systemError(errno));
    const QString copy = m_folder + QStringLiteral("/old.db");
    const QString shown = QFile::decodeName(path); // for a message
    CopyFailure copied = copyFile(fd, shown, copy);
    if (!copied.failed() && journal.fd >= 0)
        copied = copyFile(journal.fd, shown + QStringLiteral("-journal"),
                          copy + QStringLiteral("-journal"));
    if (!copied.failed() && wal.fd >= 0)
        copied = copyFile(wal.fd, shown + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    if (copied.copyError != 0)
        return noCopy(copied.copyError, copied.why);
    if (copied.failed())
        return fail(Outcome::CannotRead, copied.why);
    // Copied whole: the user's files are let go before SQLite works on the copy.
    setLock(fd, F_UNLCK, PendingByte, SharedFirst + SharedSize - PendingByte);
    bool full = false;
    reason = settle(m_folder, copy, &full);
    if (full)
        return noCopy(ENOSPC, reason);
    if (!reason.isEmpty())
        return fail(Outcome::CannotRead, reason);
    m_fd = MQLFile::OpenRegularFile(copy);
    if (m_fd < 0)
        return fail(Outcome::CannotRead, copy + QStringLiteral(": ") + systemError(errno));
    return Outcome::Ok;
}
