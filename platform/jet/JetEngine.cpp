#include "JetEngine.h"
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

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// The empty file that VACUUM INTO fills: private while it is written, and owned by the owner
// and group of the database it will replace where the process may set them (the group alone
// where it belongs to that group).
static int createCopyFor(const QByteArray& copy, const struct stat& database) {
    const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    if (::fchown(fd, database.st_uid, database.st_gid) != 0)
        (void)!::fchown(fd, uid_t(-1), database.st_gid);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(copy.constData());
        return error;
    }
    return 0;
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

void JetEngine::CompactDatabaseInPlace(const QString& source, const QString& temp) {
    compact(source, QFile::encodeName(temp), true);
}

void JetEngine::CompactDatabaseInPlace(const QString& source, const QByteArray& temp) {
    compact(source, temp, true);
}

void JetEngine::compact(const QString& source, const QByteArray& dst, bool replaceSource) {
    const QString destination = QFile::decodeName(dst);
    CheckPathLength(source);
    if (!QFileInfo::exists(source))
        JetFailure::raise(3024, {source});
    struct stat existing {};
    if (::lstat(dst.constData(), &existing) == 0)
        JetFailure::raise(3012, {destination});
    // Nobody may have the file open, this process included: the exclusive side lock tells.
    FileLock lock;
    QString lockError;
    if (!lock.tryLock(source, FileLock::Mode::Exclusive, &lockError)) {
        if (lockError.isEmpty())
            throw JetError(3356, QStringLiteral("The database '%1' could not be compacted "
                                                "because it is open in this or another "
                                                "program. Try again when it is closed.")
                                     .arg(source));
        JetFailure::raise(3050, {}, lockError);
    }
    const QByteArray src = QFile::encodeName(source);
    struct stat sourceStat {};
    if (::stat(src.constData(), &sourceStat) != 0)
        JetFailure::raise(3043, {}, QString::fromLocal8Bit(strerror(errno)));
    // What failed while the copy was made, naming the database and the copy.
    const auto copyFailure = [&](int error) {
        return QStringLiteral("The compacted copy of %1 cannot be written to %2: %3")
            .arg(source, destination, QString::fromLocal8Bit(strerror(error)));
    };
    if (const int error = createCopyFor(dst, sourceStat); error != 0) {
        if (error == EEXIST)
            JetFailure::raise(3012, {destination});
        JetFailure::raise(3043, {}, copyFailure(error));
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(src.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    auto closeDb = [&] {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    };
    auto removeCopy = [&] { ::unlink(dst.constData()); };
    try {
        if (rc != SQLITE_OK)
            JetFailure::raiseSqlite(db, rc);
        registerJetFunctions(db);
        execSql(db, QStringLiteral("PRAGMA busy_timeout = 5000"));
        {
            SqliteStatement check(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
            check.step();
        }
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
            throw JetError(e.Number, copyFailure(error));
        }
        closeDb();
        if (replaceSource) {
            // The copy takes the place of the file the database's name leads to through the
            // one way of writing a user's file: synced, with the database's mode, ACL and
            // owner, and a link the user made to the database stays one.
            UserFileWriter copy;
            if (!copy.adopt(source, dst))
                JetFailure::raise(3043, {}, copy.errorString());
            if (m_compactHook)
                m_compactHook(CompactStep::CopyWritten);
            if (m_compactHook)
                m_compactHook(CompactStep::BeforeReplace);
            if (!copy.commit())
                JetFailure::raise(3043, {}, copy.errorString());
        } else {
            if (const int error = finishCopy(dst, sourceStat.st_mode & 07777); error != 0)
                JetFailure::raise(3043, {},
                                  destination + QStringLiteral(": ") +
                                      QString::fromLocal8Bit(strerror(error)));
            if (m_compactHook)
                m_compactHook(CompactStep::CopyWritten);
            UserFileWriter::syncFolderOf(dst);
        }
    } catch (...) {
        closeDb();
        removeCopy();
        throw;
    }
}
