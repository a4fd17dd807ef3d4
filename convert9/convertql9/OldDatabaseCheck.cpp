/*
 * Decides from a file's content whether it can be converted and which data version it has. Inspect
 * opens the file through OpenOld and hands the descriptor and resolved name to InspectOpened,
 * which checks the lock, reads the first bytes and chooses the SQLite or the Jet reader. Both
 * readers end in checkTables, which turns table names and version into the result. A Result starts
 * as CannotOpen, so a return that fills in just why reports that outcome. ReadDataVersion and
 * VersionText need no file, only the version text.
 */
#include "OldDatabaseCheck.h"

#include "ConvertText.h"
#include "DbResources.h"
#include "DescriptorPath.h"
#include "FileLock.h"
#include "JetReadProcess.h"
#include "MQLFile.h"
#include "OldSqliteCopy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tables every earlier version has and the conversion copies by name.
const QStringList RequiredTables = {QStringLiteral("Banks"),         QStringLiteral("Contracts"),
                                    QStringLiteral("Debitors"),      QStringLiteral("Creditors"),
                                    QStringLiteral("Orders"),        QStringLiteral("Payments"),
                                    QStringLiteral("PmntTemplates"), QStringLiteral("Archive"),
                                    QStringLiteral("Countries"),     QStringLiteral("Telekurs")};

// Names are compared in lower case, so "BANKS" satisfies "Banks"; additional tables do not matter.
// The missing ones are collected rather than stopping at the first, so that the log names them
// together.
OldDatabaseCheck::Result checkTables(const QStringList& tables, const QString& version) {
    OldDatabaseCheck::Result r;
    QSet<QString> present;
    for (const QString& t : tables)
        present.insert(t.toLower());
    QStringList missing;
    for (const QString& t : RequiredTables)
        if (!present.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty()) {
        r.outcome = OldDatabaseCheck::Outcome::NotOldDatabase;
        r.why = QStringLiteral("tables missing: ") + missing.join(QStringLiteral(", "));
        return r;
    }
    r.outcome = OldDatabaseCheck::Outcome::Ok;
    // A blank version becomes "070000", which ReadDataVersion takes as the known version 7.0.
    r.dataVersion = version.trimmed().isEmpty() ? QStringLiteral("070000") : version.trimmed();
    return r;
}

// Whether another program holds the database's lock ("<database>.lock"), as the
// program and the conversion take it. The side file is only looked at, never made.
bool lockHeldElsewhere(const QByteArray& path) {
    // O_NONBLOCK keeps a FIFO under that name from stalling the open, and O_NOFOLLOW refuses a
    // link. A lock file that cannot be opened counts as not held.
    const int fd = ::open(FileLock::lockPathOf(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool held = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int rc;
        do {
            // A shared request is refused while somebody holds the lock exclusively, and LOCK_NB
            // turns the wait into EWOULDBLOCK. Shared holders go unnoticed, and other errors count
            // as not held.
            rc = ::flock(fd, LOCK_SH | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        held = rc != 0 && errno == EWOULDBLOCK;
    }
    ::close(fd); // drops the probe's own lock
    return held;
}

OldDatabaseCheck::Result inspectSqlite(const QString& path) {
    OldDatabaseCheck::Result r;
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite normally hands out a connection even when opening fails: it carries the message
        // and still has to be closed.
        r.why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return r;
    }
    // The old schema's text columns carry the Jet collation.
    registerDatabaseFunctions(db);
    QStringList tables;
    bool readable = true;
    int rc = SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st,
                                 nullptr)) == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // Any end other than SQLITE_DONE means the list is cut short; passing it on would report
        // tables as missing that are merely unread.
        readable = rc == SQLITE_DONE;
    } else {
        readable = false;
    }
    sqlite3_finalize(st);
    QString version;
    if (readable && tables.contains(QStringLiteral("QL_DatabaseProperties"))) {
        // A version that cannot be read is not taken for a missing one.
        st = nullptr;
        rc = sqlite3_prepare_v2(db,
                                "SELECT Value FROM QL_DatabaseProperties WHERE Name = "
                                "'KR_QLVersion'",
                                -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
            version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // SQLITE_DONE means there is no such row: version stays empty and checkTables puts in its
        // default.
        readable = rc == SQLITE_ROW || rc == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    // rc still holds the code of the failed call. Its low byte is the primary code, so
    // SQLITE_BUSY_RECOVERY (261) counts as SQLITE_BUSY (5).
    if (!readable) {
        // Another program writing it holds SQLite's own lock.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            r.outcome = OldDatabaseCheck::Outcome::InUse;
        // The message belongs to the connection, so it is copied before the close.
        r.why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return r;
    }
    sqlite3_close(db);
    return checkTables(tables, version);
}

OldDatabaseCheck::Result inspectJet(const QString& path,
                                    const std::function<void(const QString&)>& progress) {
    OldDatabaseCheck::Result r;
    QStringList tables;
    QMap<QString, QString> properties;
    const auto read = JetReadProcess::ReadCatalog(path, &tables, &properties, progress);
    if (!read.ok) {
        r.outcome = read.damaged ? OldDatabaseCheck::Outcome::Damaged
                                 : OldDatabaseCheck::Outcome::CannotOpen;
        r.why = read.error;
        return r;
    }
    // A property that is absent gives an empty text here, which checkTables treats like a blank
    // version.
    return checkTables(tables, properties.value(QStringLiteral("KR_QLVersion")));
}

} // namespace

int OldDatabaseCheck::OpenOld(const QString& vstrPath, QByteArray* rResolved,
                              MQLFile::PathKind* rKind) {
    if (rResolved)
        rResolved->clear();
    if (vstrPath.isEmpty()) {
        if (rKind)
            *rKind = MQLFile::PathKind::Missing;
        // No system call has failed at this point, so errno is set by hand for callers that report
        // it.
        errno = ENOENT;
        return -1;
    }
    char* real = ::realpath(QFile::encodeName(vstrPath).constData(), nullptr);
    if (!real) {
        // Saved at once and put back before returning, because the code in between may change
        // errno.
        const int error = errno;
        // A name that is not there, or that runs through a file as if it were a folder, is
        // Missing; a loop of links is NotRegular; anything else, such as a folder without access,
        // is Unknown.
        if (rKind)
            *rKind = error == ENOENT || error == ENOTDIR ? MQLFile::PathKind::Missing
                     : error == ELOOP                    ? MQLFile::PathKind::NotRegular
                                                         : MQLFile::PathKind::Unknown;
        errno = error;
        return -1;
    }
    // Kept as the bytes the system gave: turned into text and back, a name in other bytes
    // than UTF-8 would no longer be found.
    const QByteArray resolved(real);
    ::free(real);
    const int fd = MQLFile::OpenRegularFile(resolved, rKind);
    // Filled on success alone; after a failure the caller finds it empty.
    if (fd >= 0 && rResolved)
        *rResolved = resolved;
    return fd;
}

OldDatabaseCheck::Result
OldDatabaseCheck::Inspect(const QString& path,
                          const std::function<void(const QString&)>& progress) {
    Result r;
    // Only a regular file is read: a FIFO would keep the read waiting for ever, and a device
    // or a folder is no database.
    MQLFile::PathKind kind = MQLFile::PathKind::Unknown;
    QByteArray resolved;
    const int fd = OpenOld(path, &resolved, &kind);
    if (fd < 0) {
        r.why = path.isEmpty() ? QStringLiteral("no file named")
                : kind == MQLFile::PathKind::NotRegular
                    ? QStringLiteral("not a regular file")
                    : QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    // No copy is passed, so the working copy of an SQLite file is gone again when this returns.
    r = InspectOpened(fd, resolved, progress);
    ::close(fd);
    return r;
}

OldDatabaseCheck::Result
OldDatabaseCheck::InspectOpened(int fd, const QByteArray& path,
                                const std::function<void(const QString&)>& progress,
                                OldSqliteCopy* copy) {
    Result r;
    QByteArray head(32, '\0');
    ssize_t n;
    do {
        // pread leaves the descriptor's file position where it was, for whoever reads through it
        // next.
        n = ::pread(fd, head.data(), size_t(head.size()), 0);
    } while (n < 0 && errno == EINTR);
    // A failed read leaves head empty and a short file leaves it short; neither matches a
    // signature below, so both end as no database file.
    head.resize(n > 0 ? qsizetype(n) : 0);
    // Asked before the format is looked at, so a locked file is InUse whatever it contains.
    if (lockHeldElsewhere(path)) {
        r.outcome = Outcome::InUse;
        r.why = QStringLiteral("its lock is held by another program");
        return r;
    }
    // Read through the descriptor: the file checked is the file read. An SQLite file is read
    // as SQLite reads it, with its journal or log, from a copy.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16))) {
        // Stands in when the caller wants no copy. Its destructor removes the temporary folder,
        // which happens after inspectSqlite has finished with it.
        OldSqliteCopy own;
        OldSqliteCopy& readable = copy ? *copy : own;
        const auto made = readable.Make(fd, path, &r.why);
        if (made != OldSqliteCopy::Outcome::Ok) {
            r.outcome = made == OldSqliteCopy::Outcome::InUse           ? Outcome::InUse
                        : made == OldSqliteCopy::Outcome::NoWorkingCopy ? Outcome::NoWorkingCopy
                                                                        : Outcome::CannotOpen;
            // Nonzero just for NoWorkingCopy; Make resets it on the other failures.
            r.copyError = readable.WorkingCopyError();
            return r;
        }
        return inspectSqlite(descriptorPath(readable.Descriptor()));
    }
    // The signature is 15 characters long and starts at the fifth byte.
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return inspectJet(descriptorPath(fd), progress);
    r.why = QStringLiteral("neither a Jet nor an SQLite database file");
    return r;
}

QString OldDatabaseCheck::NoWorkingCopyText(const QString& vstrPath, int vintError) {
    // Qt names no folder when the one TMPDIR names is not there: that one is meant.
    QString folder = QDir::tempPath();
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    folder = QDir::toNativeSeparators(folder);
    // A full disk and a used-up quota share one text; other errors get the system's own wording as
    // a third argument.
    if (vintError == ENOSPC || vintError == EDQUOT)
        return ConvertText::GetText(109).arg(vstrPath, folder);
    return ConvertText::GetText(110).arg(vstrPath, folder,
                                         QString::fromLocal8Bit(std::strerror(vintError)));
}

// Works on the first four digits as a number: "080100" gives 801, Known as "8.1"; "070700" gives
// 707, which is Between and converted as "7.6".
OldDatabaseCheck::DataVersionReading OldDatabaseCheck::ReadDataVersion(const QString& dataVersion) {
    // Major and minor version of the earlier versions the conversion knows, oldest first.
    static constexpr int Known[] = {700, 705, 706, 800, 801};
    static constexpr int Current = 900;
    DataVersionReading r;
    const QString text = VersionText(dataVersion);
    // The six-digit test comes first, so that toInt below cannot fail and give 0.
    if (text.isEmpty())
        return r;
    const int value = dataVersion.left(4).toInt();
    if (value == Current) {
        r.kind = DataVersionReading::Kind::Current;
        return r;
    }
    if (value < Known[0] || value > Current)
        return r;
    int below = Known[0];
    // The last entry not above value wins, which requires Known to stay in ascending order. The
    // range check above ensures that at least the first one fits.
    for (int known : Known)
        if (known <= value)
            below = known;
    r.kind = below == value ? DataVersionReading::Kind::Known : DataVersionReading::Kind::Between;
    r.versionText = QStringLiteral("%1.%2").arg(below / 100).arg(below % 100);
    return r;
}

QString OldDatabaseCheck::VersionText(const QString& dataVersion) {
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    if (!sixDigits.match(dataVersion).hasMatch())
        return {};
    // Converting to numbers drops leading zeros, so "071200" gives "7.12"; the last two digits
    // play no part.
    return QStringLiteral("%1.%2")
        .arg(dataVersion.left(2).toInt())
        .arg(dataVersion.mid(2, 2).toInt());
}
