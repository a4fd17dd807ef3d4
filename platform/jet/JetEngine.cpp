#include "JetEngine.h"
#include "AccessAcl.h"
#include "DiskNames.h"
#include "PlatformText.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"

#include "FileLock.h"
#include "JetError.h"
#include "JetFailure.h"
#include "JetSqlFunctions.h"
#include "JetSqlTranslator.h"
#include "JetWorkspace.h"
#include "SqliteStatement.h"

#ifdef QL_HAVE_WORKGROUP
#include "WorkgroupFile.h"
#endif

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

qsizetype JetEngine::PathBytes(const QString& path) {
    QByteArray bytes = QFile::encodeName(path);
    if (!bytes.startsWith('/')) {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here))
            bytes = QByteArray(here) + '/' + bytes;
    }
    // SQLite follows the links on the way; a name not there yet counts as it is spelled.
    char real[PATH_MAX];
    if (::realpath(bytes.constData(), real))
        return qsizetype(std::strlen(real));
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash > 0 && ::realpath(bytes.left(slash).constData(), real))
        return qsizetype(std::strlen(real)) + bytes.size() - slash;
    return bytes.size();
}

qsizetype JetEngine::PathLimit() {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - qsizetype(sizeof "-journal" - 1);
}

void JetEngine::CheckPathLength(const QString& path) {
    const qsizetype bytes = PathBytes(path);
    if (bytes > PathLimit())
        JetFailure::raise(3044, {path},
                          QStringLiteral("the path has %1 bytes, the database engine takes at most "
                                         "%2")
                              .arg(bytes)
                              .arg(PathLimit()));
}

JetEngine& JetEngine::instance() {
    static JetEngine engine;
    return engine;
}

JetEngine::JetEngine() : m_translator(std::make_unique<JetSqlTranslator>()) {}
JetEngine::~JetEngine() = default;

QString JetEngine::Version() const {
    return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

JetSqlTranslator& JetEngine::translator() {
    return *m_translator;
}

std::shared_ptr<JetWorkspace> JetEngine::CreateWorkspace(const QString& name, const QString& user,
                                                         const QString& password) {
    if (!m_systemDb.isEmpty()) {
        if (!QFileInfo::exists(m_systemDb))
            JetFailure::raise(3044, {m_systemDb});
#ifdef QL_HAVE_WORKGROUP
        if (!WorkgroupFile::verify(m_systemDb, user, password))
            JetFailure::raise(3029);
#else
        Q_UNUSED(password);
#endif
    }
    return std::make_shared<JetWorkspace>(name, user);
}

// The empty file that VACUUM INTO fills: no more open than the database while it is written,
// and owned by the owner and group of the database it will replace where the process may set
// them (the group alone where it belongs to that group). Its descriptor (or -1 with errno) stays
// open: it tells the copy from any other file under its name.
static int createCopyFor(const QByteArray& copy, const QByteArray& source,
                         const struct stat& database) {
    const int fd =
        ::open(copy.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::fchown(fd, database.st_uid, database.st_gid) != 0)
        (void)!::fchown(fd, uid_t(-1), database.st_gid);
    // The database's group may read and write it as it may the database, so that a colleague's
    // next run can tell a copy this run left by its mark and take it away.
    struct stat made {};
    const bool groupKept = ::fstat(fd, &made) == 0 && made.st_gid == database.st_gid;
    if (groupKept)
        (void)!::fchmod(fd, 0600 | (database.st_mode & 0060));
    // So may the colleagues the database's ACL names.
    (void)AccessAcl::giveOf(fd, source, groupKept);
    // Held while it is written and marked as ours under its name: a run killed meanwhile
    // leaves a copy the next one knows and takes away, and nothing else is ever taken for one.
    // A disk that keeps no marks leaves it unmarked.
    (void)!::flock(fd, LOCK_EX | LOCK_NB);
    DiskNames::markWorkFile(fd, copy);
    return fd;
}

static bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString JetEngine::NoNewFileBeside(const QByteArray& file) {
    const QByteArray folder = DiskNames::folderOf(file);
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return QString();
    return platformText(21610, QStringLiteral("no file can be made in the folder %1: %2"))
        .arg(QFile::decodeName(folder), systemErrorText(errno));
}

// A step refused by the user's rights or by a medium that takes no writes.
static bool refusedByRights(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// The room the disk of that folder has left for this user (bytes), and its block; -1 where
// it cannot be told.
static qint64 roomIn(const QByteArray& folder, qint64* block = nullptr) {
    struct statvfs disk {};
    if (folder.isEmpty() || ::statvfs(folder.constData(), &disk) != 0 || disk.f_frsize == 0)
        return -1;
    if (block)
        *block = qint64(disk.f_frsize);
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

// Whether the disk of that folder has less room left than needed (at least a block): some
// file systems of sticks tell a full disk by another error than ENOSPC.
static bool diskFull(const QByteArray& folder, qint64 needed) {
    qint64 block = 0;
    const qint64 room = roomIn(folder, &block);
    return room >= 0 && room < std::max<qint64>(needed, block);
}

// The number a compaction's step that failed with that system error is told with: a disk
// without room for what the step writes in that folder (a full disk, a quota), the user's
// rights, or the step's own.
static long compactionFailure(int error, long otherwise, const QByteArray& folder = {},
                              qint64 needed = 0) {
    if (error == ENOSPC || error == EDQUOT || (error != 0 && diskFull(folder, needed)))
        return JetEngine::kCompactionNoRoom;
    if (refusedByRights(error))
        return JetEngine::kCompactionNotPermitted;
    return otherwise;
}

// Why this user cannot put a copy in place of the database file real ("" when he can), known
// before anything is touched: the copy is made in the file's folder, which must take a new file
// from him; a folder that keeps each user's files to their owner (the sticky bit) lets only the
// owner of the file or of the folder rename over it; and a file he may not write he may not
// replace either.
static QString replaceRefusal(const QByteArray& real) {
    if (const QString why = JetEngine::NoNewFileBeside(real); !why.isEmpty())
        return why;
    const QByteArray folder = DiskNames::folderOf(real);
    const QString folderName = QFile::decodeName(folder);
    struct stat file {};
    struct stat place {};
    if (::stat(real.constData(), &file) != 0 || ::stat(folder.constData(), &place) != 0)
        return QString(); // told by the step that meets it
    const uid_t me = ::geteuid();
    if (me != 0 && (place.st_mode & S_ISVTX) && file.st_uid != me && place.st_uid != me)
        return platformText(
                   21611, QStringLiteral("the folder %1 lets only the owner of %2 replace it: %3"))
            .arg(folderName, QFile::decodeName(real), systemErrorText(EPERM));
    if (file.st_uid != me && ::faccessat(AT_FDCWD, real.constData(), W_OK, AT_EACCESS) != 0)
        return platformText(21612, QStringLiteral("%1 may not be written: %2"))
            .arg(QFile::decodeName(real), systemErrorText(errno));
    return QString();
}

// The finished copy gets the database's permissions and is flushed to disk, so the database
// keeps who may read and write it when the copy takes its place.
static int finishCopy(const QByteArray& copy, mode_t mode) {
    const int fd = ::open(copy.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    return error;
}

void JetEngine::CompactDatabase(const QString& source, const QString& destination) {
    compact(source, QFile::encodeName(destination), false);
}

void JetEngine::CompactDatabaseInPlace(const QString& source, FileLock* hold) {
    compact(source, QByteArray(), true, hold);
}

UserFileWriter::Finished JetEngine::FinishInterruptedReplace(const QString& database) {
    // Only while nobody has it open: a file replaced under an open connection is not the one
    // it goes on using.
    FileLock lock;
    if (!lock.tryLock(database, FileLock::Mode::Exclusive))
        return {};
    return UserFileWriter::finish(database);
}

void JetEngine::compact(const QString& given, const QByteArray& copyName, bool replaceSource,
                        FileLock* hold) {
    // Compacted and put back under the name its folder lists, whatever spelling came.
    const QString source = QFile::decodeName(DiskNames::spelledAsListed(QFile::encodeName(given)));
    CheckPathLength(source);
    const QByteArray real = DiskNames::resolve(source);
    // A compaction in place writes its copy under a writer's temporary name of its own beside
    // the database: no other program's file (a database called TMP.MDB) is waited for, taken
    // or removed, and a copy a cut left is swept as any dead writer's temporary.
    QByteArray dst = replaceSource ? DiskNames::temporaryNameBeside(real) : copyName;
    QString destination = QFile::decodeName(dst);
    if (replaceSource) {
        if (const QString why = replaceRefusal(real); !why.isEmpty())
            JetFailure::raise(kCompactionNotPermitted, {source}, why);
    } else if (!QFileInfo::exists(source)) {
        JetFailure::raise(3024, {source});
    }
    const auto hook = [this](CompactStep step) {
        if (m_compactHook)
            m_compactHook(step);
    };
    // What failed while the copy was made, naming the database and the copy.
    const auto copyFailure = [&](int error) {
        return platformText(21613,
                            QStringLiteral("The compacted copy of %1 cannot be written to %2: %3"))
            .arg(source, destination, systemErrorText(error));
    };
    // Nobody may have the file open, this process included: the exclusive side lock tells.
    // It is taken before anything beside the database is touched, so a program that finds
    // the database in use leaves the copy of the one that holds it alone.
    FileLock lock;
    QString lockError;
    if (!lock.tryLock(source, FileLock::Mode::Exclusive, &lockError)) {
        const int lockErrno = errno;
        if (lockError.isEmpty())
            throw JetError(3356, platformText(21541, QStringLiteral(
                                                         "The database '%1' could not be compacted "
                                                         "because it is open in this or another "
                                                         "program. Try again when it is closed."))
                                     .arg(source));
        JetFailure::raise(
            compactionFailure(lockErrno, 3050,
                              DiskNames::folderOf(FileLock::lockPathOf(QFile::encodeName(source)))),
            {source}, lockError);
    }
    QByteArray journal = dst + "-journal";
    const QByteArray src = QFile::encodeName(source);
    if (replaceSource) {
        // A replace a cut left (a compaction or a restore on a stick) is finished before the
        // database is read: its newer file kept whole goes in place first.
        if (const int error = UserFileWriter::finishInterrupted(source); error != 0)
            JetFailure::raise(compactionFailure(error, 3043, DiskNames::folderOf(real)), {source},
                              platformText(21614, QStringLiteral("An interrupted replace of %1 "
                                                                 "cannot be finished: %2"))
                                  .arg(source, systemErrorText(error)));
        if (!QFileInfo::exists(source))
            JetFailure::raise(3024, {source});
    } else {
        struct stat existing {};
        if (::lstat(dst.constData(), &existing) == 0)
            JetFailure::raise(3012, {destination});
    }
    struct stat sourceStat {};
    if (::stat(src.constData(), &sourceStat) != 0)
        JetFailure::raise(3043, {}, systemErrorText(errno));
    int copyFd = createCopyFor(dst, real, sourceStat);
    if (copyFd < 0) {
        const int error = errno;
        if (error == EEXIST)
            JetFailure::raise(3012, {destination});
        JetFailure::raise(compactionFailure(error, 3043, DiskNames::folderOf(dst)), {source},
                          copyFailure(error));
    }
    struct stat copyStat {};
    ::fstat(copyFd, &copyStat);
    // A journal already there beside a copy elsewhere is not this compaction's.
    struct stat journalBefore {};
    const bool journalThere = ::lstat(journal.constData(), &journalBefore) == 0;
    // Whether the name still leads to the copy this compaction made.
    const auto stillOurs = [&](const QByteArray& name) {
        struct stat st {};
        return ::lstat(name.constData(), &st) == 0 && sameFile(st, copyStat);
    };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(src.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    auto closeDb = [&] {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    };
    // Only what this compaction made goes: its copy while the name still leads to it, and
    // the copy's journal (a leftover one went before the copy was made).
    auto removeCopy = [&] {
        if (stillOurs(dst))
            ::unlink(dst.constData());
        struct stat st {};
        if (::lstat(journal.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            (!journalThere || !sameFile(st, journalBefore)))
            ::unlink(journal.constData());
    };
    try {
        if (rc != SQLITE_OK)
            JetFailure::raiseSqlite(db, rc);
        registerJetFunctions(db);
        execSql(db, QStringLiteral("PRAGMA busy_timeout = 5000"));
        {
            SqliteStatement check(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
            check.step();
        }
        // What the disk has for the copy, for the words of a copy that finds no room.
        const qint64 roomBefore = roomIn(DiskNames::folderOf(dst));
        try {
            SqliteStatement vacuum(db, QStringLiteral("VACUUM INTO ?"));
            // The name as the system spells it.
            sqlite3_bind_text(vacuum.get(), 1, dst.constData(), int(dst.size()), SQLITE_TRANSIENT);
            vacuum.step();
        } catch (const JetError& e) {
            // A full disk or another failed write of the copy: told naming the files.
            const int error =
                sqlite3_errcode(db) == SQLITE_FULL ? ENOSPC : sqlite3_system_errno(db);
            if (error == 0)
                throw;
            // A copy that found no room: the disk has less left than the database takes.
            if (compactionFailure(error, 0, DiskNames::folderOf(dst), qint64(sourceStat.st_size)) ==
                kCompactionNoRoom) {
                // The copy's size is not known before it is written: the database's is the most
                // it can take, and a copy that got further than that needed more still.
                struct stat reached {};
                const qint64 needed =
                    std::max<qint64>(sourceStat.st_size,
                                     ::fstat(copyFd, &reached) == 0 ? reached.st_size : 0);
                // Figures only where they show the lack (a quota or a disk out of file entries
                // has the room and lacks another thing).
                QString words = copyFailure(error);
                if (roomBefore >= 0 && roomBefore < needed)
                    words += QStringLiteral(". ") +
                             UserFileWriter::roomWords(replaceSource ? source : destination,
                                                       needed, roomBefore);
                JetFailure::raise(kCompactionNoRoom, {}, words);
            }
            throw JetError(e.Number, copyFailure(error));
        }
        closeDb();
        // Another program put a file of its own under the copy's name: that is not this
        // database's copy, and it is neither taken nor removed.
        if (!stillOurs(dst))
            JetFailure::raise(3043, {}, copyFailure(EEXIST));
        if (replaceSource) {
            // The copy takes the place of the file the database's name leads to through the
            // one way of writing a user's file: synced, with the database's mode, ACL and
            // owner, and a link the user made to the database stays one.
            UserFileWriter copy;
            const auto refuse = [&] {
                JetFailure::raise(compactionFailure(copy.error(), 3043, DiskNames::folderOf(dst)),
                                  {source}, copy.errorString());
            };
            if (!copy.adopt(source, dst))
                refuse();
            struct stat adopted {};
            if (::fstat(copy.handle(), &adopted) != 0 || !sameFile(adopted, copyStat))
                JetFailure::raise(3043, {}, copyFailure(EEXIST));
            // The writer holds it from here: a file still open when it is removed stays on a
            // FUSE disk under a hidden name.
            ::close(copyFd);
            copyFd = -1;
            ::flock(copy.handle(), LOCK_EX | LOCK_NB);
            hook(CompactStep::CopyWritten);
            hook(CompactStep::BeforeReplace);
            if (!copy.commit())
                refuse();
        } else {
            if (const int error = finishCopy(dst, sourceStat.st_mode & 07777); error != 0)
                JetFailure::raise(3043, {},
                                  destination + QStringLiteral(": ") + systemErrorText(error));
            hook(CompactStep::CopyWritten);
            DiskNames::syncFolderOf(dst);
        }
    } catch (...) {
        closeDb();
        removeCopy();
        if (copyFd >= 0)
            ::close(copyFd);
        throw;
    }
    if (copyFd >= 0)
        ::close(copyFd);
    // Still held for the open that follows: no other program comes in between.
    if (hold)
        hold->takeOver(lock, FileLock::Mode::Exclusive);
}
