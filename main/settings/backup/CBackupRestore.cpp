#include "CBackupRestore.h"

#include "AppError.h"
#include "BackupVolumes.h"
#include "ComRuntime.h"
#include "CommonDialog.h"
#include "DbResources.h"
#include "DiskNames.h"
#include "FileLock.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "RegistryHive.h"
#include "RestoreNote.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"
#include "clsDatabase.h"
#include "frmProgress.h"
#include "frmSelectClient.h"
#include "modGlobal.h"
#include "modGlobalDatabase.h"
#include "modGlobalHelpers.h"
#include "modGlobalSession.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace BackupVolumes;

namespace {

// The folder of the last backup written, in the user's options.
const QString kLastBackupFolder = QStringLiteral("Last Backup Folder");

void rememberBackupFolder(const QString& folder) {
    try {
        modRegistryApp::SetRegString(QStringLiteral("Options"), kLastBackupFolder, folder);
    } catch (const AppError&) {
        // Only a convenience for the next restore.
    }
}

QString lastBackupFolder() {
    QString folder;
    try {
        modRegistryApp::GetRegString(QStringLiteral("Options"), kLastBackupFolder, folder);
    } catch (const AppError&) {
        folder.clear();
    }
    return folder;
}

std::function<void(CBackupRestore::Point)>& pointHook() {
    static std::function<void(CBackupRestore::Point)> value;
    return value;
}

void reached(CBackupRestore::Point point) {
    if (pointHook())
        pointHook()(point);
}

CBackupRestore::DatabaseHolders& holders() {
    static CBackupRestore::DatabaseHolders value;
    return value;
}

QString res(int number) {
    return modResourceString::GetResText(int16_t(number));
}

// A message with %1, %2, ... filled in one pass (a path holding "%2" stays as it is).
QString resArgs(int number, const QStringList& args) {
    const QString text = res(number);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (text[i] == QLatin1Char('%') && n >= 1 && n <= args.size()) {
            out += args[n - 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The message that refuses anything but a regular file by name, before it is opened ("" for
// a regular file or a name that is not there).
QString irregularRefusal(const QString& path) {
    return MQLFile::KindOfPath(path) == MQLFile::PathKind::NotRegular
               ? MQLFile::NotRegularText(path)
               : QString();
}

// Jet 3 and Jet 4 files name their engine at byte 4.
// The same for a file held open.
bool isJetFile(int fd) {
    QByteArray magic(32, '\0');
    const ssize_t n = ::pread(fd, magic.data(), size_t(magic.size()), 0);
    magic.resize(n > 0 ? qsizetype(n) : 0);
    return magic.mid(4, 15) == "Standard Jet DB" || magic.mid(4, 15) == "Standard ACE DB";
}

bool isJetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray magic = file.read(32);
    return magic.mid(4, 15) == "Standard Jet DB" || magic.mid(4, 15) == "Standard ACE DB";
}

QString databasePath() {
    if (clsDatabase* db = modGlobal::Database(); db && !db->DatabaseName().isEmpty())
        return db->DatabaseName();
    return modRegistryApp::GetDatabaseName();
}

void releaseDatabase() {
    if (holders().release) {
        holders().release();
        return;
    }
    if (clsDatabase* db = modGlobal::Database()) {
        modGlobal::CloseAllRecordsets();
        db->CloseDataBase();
    }
}

bool reopenDatabase() {
    if (holders().reopen)
        return holders().reopen();
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return false;
    if (!db->OpenDatabase(true, false, true)) {
        modGlobal::ShowError(int32_t(db->LastError()), db->LastErrorDescription(), 0);
        return false;
    }
    return true;
}

// Starts writing a file's pages to the disk without waiting for them.
void startWriteBack(int fd) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// The restored database's bytes go to the one way's temporary beside the database. Where they
// fit in memory they are kept there as well: they are checked and cleaned up there, never read
// back from the disk (a set on a stick costs its reading once).
class RestoredPayload : public PayloadSink {
public:
    RestoredPayload(UserFileWriter& file, qint64 expected) : m_file(file) {
        if (expected > 0 && expected <= kLargestHeldInMemory) {
            m_image = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(expected)));
            m_capacity = m_image ? expected : 0;
            // Large pages where the system gives them: filling a fresh 100 MB image page by
            // page costs more than reading the set.
            const auto begin =
                (reinterpret_cast<quintptr>(m_image) + kHugePage - 1) & ~quintptr(kHugePage - 1);
            const auto end = (reinterpret_cast<quintptr>(m_image) + quintptr(m_capacity)) &
                             ~quintptr(kHugePage - 1);
            if (m_image && end > begin)
                (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        }
    }
    ~RestoredPayload() override { sqlite3_free(m_image); }
    RestoredPayload(const RestoredPayload&) = delete;
    RestoredPayload& operator=(const RestoredPayload&) = delete;
    int write(const char* data, qint64 length) override {
        if (!m_file.write(data, length))
            return errorNumberOf(m_file.error());
        if (m_image && m_length + length <= m_capacity) {
            std::memcpy(m_image + m_length, data, size_t(length));
        } else {
            sqlite3_free(m_image);
            m_image = nullptr;
        }
        m_length += length;
        m_writeBack.wrote(m_file.handle(), m_file.position());
        return 0;
    }
    // The bytes written, whole, handed over (sqlite3_malloc64's, freed by sqlite3_free); null
    // where they were not all kept.
    unsigned char* takeImage(qint64* rlength) {
        if (!m_image || m_length != m_capacity) {
            sqlite3_free(m_image);
            m_image = nullptr;
            return nullptr;
        }
        *rlength = m_length;
        return std::exchange(m_image, nullptr);
    }

private:
    static constexpr qint64 kLargestHeldInMemory = qint64(512) << 20;
    static constexpr quintptr kHugePage = quintptr(2) << 20;

    UserFileWriter& m_file;
    WriteBack m_writeBack;
    unsigned char* m_image = nullptr;
    qint64 m_capacity = 0;
    qint64 m_length = 0;
};

// The database length a set's first volume states; -1 where it cannot be read.
qint64 statedLengthOf(const QString& setPath) {
    const int fd = MQLFile::OpenRegularFile(setPath);
    if (fd < 0)
        return -1;
    char bytes[kHeaderLength];
    Header head;
    const bool read = ::pread(fd, bytes, kHeaderLength, 0) == kHeaderLength &&
                      parseHeader(QByteArray(bytes, kHeaderLength), head) && head.length >= 0;
    ::close(fd);
    return read ? qint64(head.length) : -1;
}

// Whether the database's disk no longer answers, asked of the disk itself (a folder's attributes
// may come from the system's cache); a pulled stick leaves its folder empty, so the database's
// name is asked too where the caller wants it.
bool databaseDiskGone(const QByteArray& real, bool nameToo) {
    struct statvfs disk {};
    return ::statvfs(DiskNames::folderOf(real).constData(), &disk) != 0 ||
           (nameToo && ::access(real.constData(), F_OK) != 0);
}

// Whether the disk of the database has room for what a restore makes beside it: the restored
// file and a safety copy of the given sizes, each in the disk's allocation units, and a few
// units for the note, its lines and the lock. *rneeded and *rfree in bytes.
bool roomForRestore(const QByteArray& real, qint64 restored, qint64 safetyCopy, qint64* rneeded,
                    qint64* rfree) {
    struct statvfs disk {};
    if (::statvfs(DiskNames::folderOf(real).constData(), &disk) != 0)
        return true; // told by the step that meets it
    const qint64 unit = qMax<qint64>(qint64(disk.f_frsize), 512);
    const auto units = [unit](qint64 bytes) { return (qMax<qint64>(bytes, 0) + unit - 1) / unit; };
    const qint64 needed = units(restored) + units(safetyCopy) + 8;
    *rneeded = needed * unit;
    *rfree = qint64(disk.f_bavail) * unit;
    return qint64(disk.f_bavail) >= needed;
}

// Two hashes of each page of a database image, to find the pages a step changed.
QList<std::pair<size_t, size_t>> pageHashes(const unsigned char* image, qint64 length,
                                            qint64 pageSize) {
    QList<std::pair<size_t, size_t>> hashes;
    for (qint64 at = 0; at < length; at += pageSize) {
        const size_t bytes = size_t(qMin(pageSize, length - at));
        hashes.append({qHashBits(image + at, bytes, 0x5157), qHashBits(image + at, bytes, 0x9e37)});
    }
    return hashes;
}

// The payload of a set file, read as a database by the engine through pread() from a
// descriptor the caller holds: never mapped, so that a set whose disk goes away, or that another
// program cuts short meanwhile, fails a read in words where a mapped page would end the program
// (SIGBUS). Read-only; the file name's URI parameters "fd", "offset" and "length" name it.
namespace set_payload {

struct File {
    sqlite3_file base;
    int fd;
    qint64 offset;
    qint64 length;
};

int close(sqlite3_file* file) {
    ::close(reinterpret_cast<File*>(file)->fd);
    return SQLITE_OK;
}

int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 at) {
    const File& payload = *reinterpret_cast<File*>(file);
    auto* out = static_cast<char*>(buffer);
    qint64 got = 0;
    const qint64 wanted = qMax<qint64>(0, qMin<qint64>(amount, payload.length - at));
    while (got < wanted) {
        const ssize_t n = ::pread(payload.fd, out + got, size_t(wanted - got),
                                  off_t(payload.offset + at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SQLITE_IOERR_READ;
        if (n == 0)
            break;
        got += n;
    }
    if (got < amount) {
        std::memset(out + got, 0, size_t(amount - got));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int refuseWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int refuseTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int sync(sqlite3_file*, int) {
    return SQLITE_OK;
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    *size = reinterpret_cast<File*>(file)->length;
    return SQLITE_OK;
}
int lock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int checkReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int fileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int sectorSize(sqlite3_file*) {
    return 4096;
}
int deviceCharacteristics(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE;
}

sqlite3_io_methods methods() {
    sqlite3_io_methods m{};
    m.iVersion = 1;
    m.xClose = close;
    m.xRead = read;
    m.xWrite = refuseWrite;
    m.xTruncate = refuseTruncate;
    m.xSync = sync;
    m.xFileSize = fileSize;
    m.xLock = lock;
    m.xUnlock = lock;
    m.xCheckReservedLock = checkReservedLock;
    m.xFileControl = fileControl;
    m.xSectorSize = sectorSize;
    m.xDeviceCharacteristics = deviceCharacteristics;
    return m;
}
const sqlite3_io_methods kMethods = methods();

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    out->pMethods = nullptr;
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB))
        return SQLITE_CANTOPEN;
    const int fd = int(sqlite3_uri_int64(name, "fd", -1));
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0)
        return SQLITE_CANTOPEN;
    auto* file = reinterpret_cast<File*>(out);
    file->fd = own;
    file->offset = sqlite3_uri_int64(name, "offset", 0);
    file->length = sqlite3_uri_int64(name, "length", 0);
    file->base.pMethods = &kMethods;
    if (outFlags)
        *outFlags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

// Nothing but the payload is served: no journal, no other file.
int access(sqlite3_vfs*, const char*, int, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}
int refuseDelete(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}

const char* const kName = "ql-set-payload";

// Registered once, beside the default.
void registerOnce() {
    static const bool registered = [] {
        static sqlite3_vfs vfs{};
        const sqlite3_vfs* fallback = sqlite3_vfs_find(nullptr);
        vfs = *fallback;
        vfs.iVersion = qMin(fallback->iVersion, 2);
        vfs.szOsFile = int(sizeof(File));
        vfs.pNext = nullptr;
        vfs.zName = kName;
        vfs.xOpen = open;
        vfs.xDelete = refuseDelete;
        vfs.xAccess = access;
        vfs.xFullPathname = fullPathname;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    (void)registered;
}

} // namespace set_payload

// A set that lies on a disk the kernel serves (the local disk, a USB disk formatted ext4),
// checked on a second thread while it is copied: its payload read in place by the engine from
// the kernel's cache of the file, nothing filled anew.
class AsideSetCheck {
public:
    explicit AsideSetCheck(const QString& setPath) : m_path(QFile::encodeName(setPath)) {
        m_fd = MQLFile::OpenRegularFile(setPath);
        if (m_fd < 0 || ::fstat(m_fd, &m_before) != 0)
            return;
        char bytes[kHeaderLength];
        Header head;
        if (::pread(m_fd, bytes, kHeaderLength, 0) != kHeaderLength ||
            !parseHeader(QByteArray(bytes, kHeaderLength), head) || head.volume != 1 ||
            head.length <= 0 || m_before.st_size != head.Length() + qint64(head.length))
            return;
        char magic[16];
        if (::pread(m_fd, magic, sizeof magic, head.Length()) != qint64(sizeof magic) ||
            std::memcmp(magic, "SQLite format 3", 16) != 0)
            return;
        set_payload::registerOnce();
        const QByteArray uri = QStringLiteral("file:set?fd=%1&offset=%2&length=%3&immutable=1")
                                   .arg(m_fd)
                                   .arg(head.Length())
                                   .arg(head.length)
                                   .toUtf8();
        m_thread = std::thread([this, uri] { m_failure = check(uri); });
    }
    ~AsideSetCheck() {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    AsideSetCheck(const AsideSetCheck&) = delete;
    AsideSetCheck& operator=(const AsideSetCheck&) = delete;
    bool running() const { return m_thread.joinable(); }
    // After the copy: the check's words (empty when sound), or nothing when the copy has to be
    // checked itself (the set changed meanwhile, or was not checked).
    std::optional<QString> result() {
        if (!m_thread.joinable())
            return std::nullopt;
        m_thread.join();
        // The copy read the set by its name: it must have read this very file, unchanged.
        struct stat after {};
        struct stat named {};
        if (::fstat(m_fd, &after) != 0 || ::stat(m_path.constData(), &named) != 0 ||
            named.st_dev != m_before.st_dev || named.st_ino != m_before.st_ino ||
            after.st_size != m_before.st_size || after.st_mtim.tv_sec != m_before.st_mtim.tv_sec ||
            after.st_mtim.tv_nsec != m_before.st_mtim.tv_nsec)
            return std::nullopt;
        return m_failure;
    }

private:
    static QString check(const QByteArray& uri) {
        sqlite3* db = nullptr;
        QString failure;
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            set_payload::kName) != SQLITE_OK) {
            failure = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        } else {
            registerDatabaseFunctions(db);
            // The engine's small default cache: a page the check needs again comes from the
            // kernel's cache of the file, cheaper than a large cache filled anew.
            sqlite3_stmt* st = nullptr;
            QString value;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                value =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            else
                value = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            if (value != QStringLiteral("ok"))
                failure = QStringLiteral("integrity check: ") + value;
        }
        sqlite3_close(db);
        return failure;
    }

    QByteArray m_path;
    int m_fd = -1;
    struct stat m_before {};
    std::thread m_thread;
    QString m_failure;
};

// The old database's last name goes on a second thread after a restore: freeing a large
// file's blocks takes a noticeable moment and nothing waits for it. The next restore, the
// clean-up at start and the end of the program wait for it first; a file left by a kill is
// removed by the clean-up at the next start.
class BackgroundRemoval {
public:
    ~BackgroundRemoval() { wait(); }
    // The names go in their order (the note that names a working file last), each removal on
    // the disk before the next: a disk that writes its folder later could keep a note whose
    // record of the end went while the safety copy it names stayed.
    void start(const QList<QByteArray>& paths) {
        wait();
        m_thread = std::thread([names = paths] {
            for (const QByteArray& name : names)
                if (::unlink(name.constData()) == 0)
                    DiskNames::syncFolderOf(name);
        });
    }
    void wait() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

BackgroundRemoval& backgroundRemoval() {
    static BackgroundRemoval value;
    return value;
}

// The name SQLite is given for a working file of ours: its folder as the links on the way lead
// (SQLite refuses a link anywhere in a name it may not follow), the file's own name as it is,
// so that a link put under that name is still refused.
QByteArray sqliteNameOf(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : file.left(slash);
    char real[PATH_MAX];
    if (!::realpath(folder.constData(), real))
        return file;
    const QByteArray resolved(real);
    return (resolved.endsWith('/') ? resolved : resolved + '/') + file.mid(slash + 1);
}

// Whether a working name beside the database is the database itself, or the link the program
// reaches it through ("Firma.OLD" is its own older set's file, and on a disk that compares
// names without regard to case so is "Firma.old"): such a name is never a working file.
bool isTheDatabase(const QByteArray& side, const QString& database) {
    return DiskNames::sameEntry(side, QFile::encodeName(database)) ||
           DiskNames::sameEntry(side, DiskNames::resolve(database));
}

// The file the database's name leads to, from the root and spelled as its folder lists it: the
// name its working files and its note are known by, however the settings spell the database
// ("FIRMA.MDB" for the listed "Firma.mdb" on a stick, a name relative to the working folder).
QByteArray realOf(const QString& database) {
    QByteArray real = DiskNames::resolve(database);
    if (!real.isEmpty() && !real.startsWith('/')) {
        char folder[PATH_MAX];
        if (::getcwd(folder, sizeof folder))
            real = QByteArray(folder) + '/' + (real.startsWith("./") ? real.mid(2) : real);
    }
    return DiskNames::spelledAsListed(real);
}

using Fingerprint = RestoreNote::Fingerprint;
using Note = RestoreNote::Content;
using NoteKind = RestoreNote::Kind;

// "Cannot create a file in <the file's folder>: <why>", in the user's language.
QString cannotCreateIn(const QByteArray& file, const QString& why) {
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : file.left(slash);
    return modResourceString::GetResTextArgs(
        20003, {{QStringLiteral("%1"), Variant(QFile::decodeName(folder))},
                {QStringLiteral("%2"), Variant(why)}});
}

void removeCompanions(const QByteArray& database) {
    for (const char* side : {"-journal", "-wal", "-shm"})
        ::unlink((database + side).constData());
}

// Why a database put in place does not read back whole through the engine's full check;
// empty when it does. A disk whose driver loses bytes of a file written out of order (FAT
// through FUSE) leaves a damaged file behind writes that all reported success.
QString wholenessFailure(const QByteArray& file) {
    sqlite3* db = nullptr;
    QString failure;
    if (sqlite3_open_v2(sqliteNameOf(file).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        registerDatabaseFunctions(db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_ROW)
            failure = QString::fromUtf8(sqlite3_errmsg(db));
        else if (const QString value =
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                 value != QStringLiteral("ok"))
            failure = QStringLiteral("integrity check: ") + value;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return failure;
}

// The safety copy's bytes when the file system has no hard links, copied under its name (made
// new, never followed), the database's fingerprint taken from the bytes copied: 0 or errno (a
// failed copy is removed where the disk lets it). It counts as the earlier database only once
// the note records that fingerprint: a copy cut short before is a copy of a restore that never
// began, which the next run removes.
int copyDatabase(const QByteArray& database, const QByteArray& safety, Fingerprint& rprint) {
    rprint = Fingerprint();
    const int from = ::open(database.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (from < 0)
        return errno;
    const int to = ::open(safety.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    int error = to < 0 ? errno : 0;
    // The earlier database, readable by whoever may put it back.
    if (error == 0)
        RestoreNote::shareLikeTheDatabase(to, database);
    DiskNames::Sha256 sha;
    qint64 size = 0;
    if (error == 0)
        error = DiskNames::readWhole(from, [&](const char* data, ssize_t n) {
            sha.add(data, n);
            size += n;
            return DiskNames::writeAll(to, data, n);
        });
    if (error == 0 && ::fsync(to) != 0)
        error = errno;
    if (to >= 0 && ::close(to) != 0 && error == 0)
        error = errno;
    ::close(from);
    if (error == 0 && !DiskNames::syncFolderOf(safety))
        error = errno ? errno : EIO;
    if (error != 0) {
        if (to >= 0)
            ::unlink(safety.constData());
        return error;
    }
    rprint.size = size;
    rprint.sha256 = sha.result();
    return 0;
}

// Puts the safety copy of an interrupted restore in place over the database; the safety copy
// is gone after it. False (logged) leaves everything for the next run.
bool placeSafetyCopy(const QString& database, const QByteArray& real, const QByteArray& safety,
                     int* rerror = nullptr) {
    // The journal of the file that goes must not be played into the earlier one.
    removeCompanions(real);
    // Where a rename is two steps a whole copy goes in place first, the safety copy after it;
    // over a name such a disk refuses to rename over, once what it holds now has gone.
    int left = 0;
    DiskNames::Fingerprint now;
    const bool known = DiskNames::fingerprintOf(real, &now);
    int error =
        DiskNames::placeWhole(safety, real, database, nullptr, &left, known ? &now : nullptr);
    if (error == 0)
        error = left;
    if (error != 0) {
        MLog::WriteLog(QStringLiteral("The earlier database could not be put back from the "
                                      "safety copy of an interrupted restore: ") +
                       systemErrorText(error));
        if (rerror)
            *rerror = error;
        return false;
    }
    DiskNames::syncFolderOf(real);
    MLog::WriteLog(
        QStringLiteral("The database was put back from the safety copy of an interrupted "
                       "restore: ") +
        QFile::decodeName(real));
    return true;
}

// After a restore of an earlier version's note, which recorded no fingerprints (cut or killed
// while or after it put the restored file in place): the database is the earlier one again,
// from the safety copy, and the safety copy is gone. True when the database is the earlier one
// (or nothing is known to put back); false leaves everything for the next run.
bool putBackEarlier(const QString& database, const QByteArray& real, const QByteArray& safety) {
    struct stat saved {};
    if (::lstat(safety.constData(), &saved) != 0)
        return errno == ENOENT;
    if (!S_ISREG(saved.st_mode))
        return true;
    // A restored file a cut replace kept whole under its kept name goes in place first, so
    // that no later run puts it back over the earlier database.
    if (UserFileWriter::finishInterrupted(database) != 0)
        return false;
    struct stat now {};
    const bool there = ::lstat(real.constData(), &now) == 0;
    if (!there && errno != ENOENT)
        return false;
    if (there && S_ISREG(now.st_mode) &&
        ((now.st_dev == saved.st_dev && now.st_ino == saved.st_ino) ||
         DiskNames::sameBytes(real, safety)))
        return ::unlink(safety.constData()) == 0 || errno == ENOENT;
    return placeSafetyCopy(database, real, safety);
}

// What a step's note names, as files on the disk: its set and its working files, and what a
// restore recorded.
struct NotedFiles {
    QByteArray set;
    QList<std::pair<QByteArray, QByteArray>> made; // kind, path
    bool restore = false;                          // a restore's (a safety copy, an older set)
    bool recorded = false;                         // fingerprints recorded (not an earlier note)
    Fingerprint earlier;
    Fingerprint restored;
    bool done = false;
};

// Whether another file of the folder shares the database's name but for its last three
// characters ("Firma.alt" beside "Firma.mdb"): an earlier version's working names were its too.
bool stemShared(const QByteArray& real) {
    const QByteArray name = DiskNames::nameOf(real);
    if (name.size() < 4)
        return false;
    const QByteArray stem = name.left(name.size() - 3);
    DIR* dir = ::opendir(DiskNames::folderOf(real).constData());
    if (!dir)
        return true;
    bool shared = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray other(entry->d_name);
        if (other.size() != name.size() || !other.startsWith(stem) ||
            DiskNames::sameEntry(DiskNames::folderOf(real) + '/' + other, real))
            continue;
        const QByteArray tail = other.right(3).toUpper();
        if (tail != "TMP" && tail != "OLD" && tail != "SNP" && tail != "OPS" && tail != "NEW")
            shared = true;
    }
    ::closedir(dir);
    return shared;
}

// The files a note names, each a name a step of ours gives a file of that kind beside the
// database; nothing when a name is none of them (the note is not trusted).
std::optional<NotedFiles> filesOfNote(const QByteArray& noteName, const Note& note,
                                      const QString& database, const QByteArray& real) {
    const QByteArray named = QFile::encodeName(database);
    const QByteArray folder = DiskNames::folderOf(noteName);
    const auto inFolder = [](const QByteArray& place, const QByteArray& name) {
        return place == "/" ? place + name : place + '/' + name;
    };
    const bool earlierNote = note.version < 3;
    const auto working = [&](const QByteArray& kind, const QByteArray& path) {
        if (!earlierNote)
            return RestoreNote::workingNamesOf(real, kind.constData()).contains(path) ||
                   RestoreNote::workingNamesOf(named, kind.constData()).contains(path);
        return RestoreNote::earlierWorkingNamesOf(real, kind.constData()).contains(path) ||
               RestoreNote::earlierWorkingNamesOf(named, kind.constData()).contains(path);
    };
    // An earlier version's note under a name two databases share may be the other's: it is
    // kept and told rather than taken for this database's.
    if (earlierNote &&
        (noteName == RestoreNote::sideOf(real, "OPS") ||
         noteName == RestoreNote::sideOf(named, "OPS")) &&
        stemShared(real))
        return std::nullopt;
    NotedFiles files;
    files.recorded = !earlierNote;
    files.earlier = note.earlier;
    files.restored = note.restored;
    files.done = note.done;
    for (const auto& [kind, name] : note.made) {
        if (kind != "SNP" && kind != "TMP" && kind != "OLD")
            return std::nullopt;
        QByteArray path;
        if (note.version != 1) {
            if (name.isEmpty() || name.contains('/'))
                return std::nullopt;
            path = inFolder(folder, name);
        } else if (working(kind, name)) {
            path = name;
        } else {
            // An earlier version named the files by the path of its day: they lie beside the
            // database, whatever path leads there now.
            const QByteArray base = name.mid(name.lastIndexOf('/') + 1);
            path = inFolder(DiskNames::folderOf(real), base);
            if (!working(kind, path))
                path = inFolder(DiskNames::folderOf(named), base);
        }
        if (!working(kind, path) || isTheDatabase(path, database))
            return std::nullopt;
        files.made.append({kind, path});
        files.restore = files.restore || kind != "SNP";
    }
    if (!note.set.isEmpty()) {
        if (note.set.startsWith('/'))
            files.set = note.set;
        else if (note.version != 1 && !note.set.contains('/'))
            files.set = inFolder(folder, note.set);
        else
            return std::nullopt;
    }
    return files;
}

// What a restore's note asks of the next run, judged by what the disk shows now against what
// it recorded. True when nothing of the restore is left to do; told (when given) receives the
// words for the user. *rkept receives a safety copy that stays under its name.
bool settleRestore(const NotedFiles& files, const QString& database, const QByteArray& real,
                   QStringList* told, QByteArray* rkept) {
    QByteArray safety;
    for (const auto& [kind, name] : files.made)
        if (kind == "TMP")
            safety = name;
    const QString shown = QFile::decodeName(real);
    const auto tell = [&](int number, const QStringList& args) {
        if (told)
            *told << resArgs(number, args);
    };
    const bool copyThere = !safety.isEmpty() && DiskNames::isPlainFile(safety);
    if (files.earlier.none()) {
        // The database it replaces is recorded before anything else of it is done: the restore
        // never began, and a safety copy made meanwhile (cut short, maybe) goes.
        if (copyThere && ::unlink(safety.constData()) != 0 && errno != ENOENT)
            return false;
        tell(21401, {shown});
        return true;
    }
    if (!copyThere) {
        // No safety copy (let go once the restore was told done, or once it was put back):
        // nothing to put back. A restored file a cut kept whole goes where its own record says.
        if (UserFileWriter::finishInterrupted(database) != 0)
            return false;
        // Where the database is the earlier one, the restore did not happen.
        Fingerprint now;
        if (!files.done && RestoreNote::fingerprintOf(real, now, files.earlier) == 0 &&
            now == files.earlier)
            tell(21401, {shown});
        return true;
    }
    // A restored file a cut replace kept whole under its kept name goes in place first, so
    // that no later run puts it in place over the earlier database.
    if (UserFileWriter::finishInterrupted(database) != 0)
        return false;
    if (files.done) {
        // Told done: the restored database stays, its safety copy goes.
        if (::unlink(safety.constData()) != 0 && errno != ENOENT)
            return false;
        MLog::WriteLog(QStringLiteral("Restore finished, its safety copy removed: ") + shown);
        tell(21405, {shown});
        return true;
    }
    Fingerprint now;
    if (const int error = RestoreNote::fingerprintOf(real, now); error != 0) {
        MLog::WriteLog(QStringLiteral("The database of an interrupted restore cannot be read: ") +
                       systemErrorText(error));
        return false;
    }
    Fingerprint nowLikeEarlier = now;
    if (files.earlier.sampled() && !now.none())
        RestoreNote::fingerprintOf(real, nowLikeEarlier, files.earlier);
    if (nowLikeEarlier == files.earlier) {
        // The restore never replaced it.
        if (::unlink(safety.constData()) != 0 && errno != ENOENT)
            return false;
        tell(21401, {shown});
        return true;
    }
    Fingerprint copy;
    const int copyError = RestoreNote::fingerprintOf(safety, copy, files.earlier);
    if (copyError != 0)
        return false;
    Fingerprint nowLikeRestored = now;
    if (files.restored.sampled() && !now.none())
        RestoreNote::fingerprintOf(real, nowLikeRestored, files.restored);
    if ((now.none() || (!files.restored.none() && nowLikeRestored == files.restored)) &&
        copy == files.earlier) {
        // The restored file (or no file) where the restore was not told done: the earlier
        // database goes back.
        int error = 0;
        if (placeSafetyCopy(database, real, safety, &error)) {
            tell(21401, {shown});
            return true;
        }
        // Where a rename is two steps the earlier database goes back as a second copy; a disk
        // without the room for it keeps what a cut rename left.
        struct stat copySt {};
        const bool noRoom =
            error == ENOSPC || error == EDQUOT ||
            (::stat(safety.constData(), &copySt) == 0 &&
             !DiskNames::roomFor(real, qint64(copySt.st_size)));
        if (!noRoom)
            return false;
        if (!now.none()) {
            // The restored database is whole under the name: it stays, and the restore is done.
            if (::unlink(safety.constData()) != 0 && errno != ENOENT)
                return false;
            MLog::WriteLog(QStringLiteral("Interrupted restore: no room to put the earlier "
                                          "database back, the restored one kept: ") +
                           shown);
            tell(21405, {shown});
            return true;
        }
        // No file under the name, and the only whole copy must not be renamed on such a disk:
        // the words say where the database is, at every start until the disk has the room.
        MLog::WriteLog(QStringLiteral("Interrupted restore: no room to put the earlier database "
                                      "back, it stays as ") +
                       QFile::decodeName(safety));
        tell(21419, {shown, QFile::decodeName(safety)});
        return false;
    }
    // Written since, or the copy is not what was recorded: nothing is touched, the copy stays
    // under its name and the user is told of both.
    MLog::WriteLog(QStringLiteral("Interrupted restore: the database was changed since, left as "
                                  "it is; the earlier one kept as ") +
                   QFile::decodeName(safety));
    tell(21409, {shown, QFile::decodeName(safety)});
    if (rkept)
        *rkept = safety;
    return true;
}

// Finishes what a step left and removes its working files; true when nothing of it is left.
bool settle(const NotedFiles& files, const QString& database, const QByteArray& real,
            QStringList* told = nullptr) {
    bool settled = true;
    if (!files.set.isEmpty()) {
        // A set in another folder is finished only where its path leads to a folder (a stick
        // not put back yet keeps the note for a later run): a new set a cut replace kept whole
        // goes in place, and the temporaries a dead writer left beside it go.
        const QString set = QFile::decodeName(files.set);
        struct stat folder {};
        UserFileWriter::Finished finished;
        if (::stat(DiskNames::folderOf(files.set).constData(), &folder) != 0 ||
            !S_ISDIR(folder.st_mode) || (finished = UserFileWriter::finish(set)).error != 0) {
            settled = false;
        } else {
            // A kept set left standing (a newer set written since) is told, naming both.
            if (const QString standing = finished.words(); !standing.isEmpty()) {
                MLog::WriteLog(QStringLiteral("A kept set was left standing: ") + standing);
                MQLGlobal::ShowMessage(QString(), standing, MQLGlobal::vbExclamation,
                                       MQLGlobal::vbOKOnly);
            }
            UserFileWriter::removeLeftovers(set);
            const UserFileWriter::Leftovers left = UserFileWriter::leftovers(set);
            settled = left.temporaries.isEmpty() && !left.unseen();
        }
        if (!settled)
            MLog::WriteLog(QStringLiteral("What a backup left beside its set is kept for a later "
                                          "run: ") +
                           set);
    }
    QByteArray kept;
    if (files.recorded && files.restore) {
        if (!settleRestore(files, database, real, told, &kept))
            return false;
    } else {
        for (const auto& [kind, name] : files.made)
            if (kind == "TMP" && !putBackEarlier(database, real, name))
                return false;
    }
    for (const auto& [kind, name] : files.made) {
        struct stat st {};
        if (name == kept || ::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        removeCompanions(name);
        // The lock the conversion takes on the older set's file goes with it.
        if (struct stat lockSt{};
            ::lstat((name + ".lock").constData(), &lockSt) == 0 && S_ISREG(lockSt.st_mode))
            ::unlink((name + ".lock").constData());
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            settled = false;
    }
    return settled;
}

// What the notes beside a database came to, for the user.
struct NotesOutcome {
    QStringList untrusted; // kept with all they name
    QStringList told;      // words of what was done or left
    int gone = 0;          // the database's disk went away meanwhile (errno), told once
    QString goneWords;     // those words, the last of told
};

// Whether an error says the disk itself is gone (a stick pulled while its server or its mount
// still stands), not that a file on it cannot be read.
bool diskGone(int error) {
    return error == ENOTCONN || error == ENODEV || error == ENXIO || error == ESHUTDOWN ||
           error == ENOMEDIUM;
}

// Finishes the steps whose notes lie beside the database and that no living step holds (with
// backupsOnly, only backups': a restore's goes to the start or the next restore, which hold
// the database alone). Only notes of this database count: another database's in the same
// folder is passed over. A note is removed once nothing it names is left.
NotesOutcome finishNotes(const QString& database, bool backupsOnly) {
    const QByteArray named = QFile::encodeName(database);
    const QByteArray real = realOf(database);
    const QByteArray listed = RestoreNote::listedNameOf(real);
    RestoreNote::removeLinesLeftAlone(real);
    // Beside the file the name leads to; an earlier version wrote it beside the name, and
    // named it by the database's name without its last three characters.
    QList<QByteArray> names = RestoreNote::earlierWorkingNamesOf(real, "OPS");
    for (const QByteArray& name : RestoreNote::earlierWorkingNamesOf(named, "OPS"))
        if (!names.contains(name))
            names.append(name);
    NotesOutcome outcome;
    // A name the disk lists and cannot read (a cut on ntfs-3g) is neither held nor finished:
    // everything of its step stays, and the user learns which file and what to do. A disk
    // that is gone answers every name so: it is told once, as gone, and nothing more is looked
    // at.
    const auto unreadable = [&](const QByteArray& file, int error) {
        if (diskGone(error)) {
            if (outcome.gone == 0) {
                outcome.gone = error;
                MLog::WriteLog(QStringLiteral("The disk of the database no longer answers: ") +
                               database + QStringLiteral(": ") + systemErrorText(error));
                outcome.goneWords = resArgs(21484, {database, systemErrorText(error)});
                outcome.told << outcome.goneWords;
            }
            return;
        }
        MLog::WriteLog(QStringLiteral("A file of an interrupted step cannot be read, kept: ") +
                       QFile::decodeName(file) + QStringLiteral(": ") + systemErrorText(error));
        outcome.told << resArgs(21475, {QFile::decodeName(file), systemErrorText(error),
                                        QFile::decodeName(real),
                                        QFile::decodeName(DiskNames::folderOf(real))});
    };
    // One note under two spellings (the database named by another, or by a relative path, on a
    // disk blind to case) is read once.
    QList<QByteArray> seen;
    for (const QByteArray& noteName : names) {
        if (outcome.gone != 0)
            break;
        struct stat st {};
        if (::lstat(noteName.constData(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                unreadable(noteName, errno);
            continue;
        }
        if (!S_ISREG(st.st_mode) || isTheDatabase(noteName, database))
            continue;
        if (std::any_of(seen.cbegin(), seen.cend(), [&](const QByteArray& other) {
                return DiskNames::sameEntry(noteName, other);
            }))
            continue;
        seen << noteName;
        const int fd = ::open(noteName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // A note this user may not read (an earlier version's, private to a colleague):
            // nothing it names is touched, and the user is told.
            if (errno == EACCES)
                outcome.told << resArgs(21413,
                                        {QFile::decodeName(noteName), systemErrorText(EACCES),
                                         QFile::decodeName(DiskNames::folderOf(real))});
            else if (errno != ENOENT)
                unreadable(noteName, errno);
            continue;
        }
        Note note;
        NoteKind kind = NoteKind::NotANote;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            kind = RestoreNote::read(fd, noteName, note);
        // Another database's note in the same folder is none of this one's business.
        if ((kind == NoteKind::Whole ||
             (kind == NoteKind::Unreadable && !note.database.isEmpty())) &&
            note.version >= 3 && note.database != listed &&
            !DiskNames::sameEntry(DiskNames::folderOf(noteName) + '/' + note.database, real)) {
            ::close(fd);
            continue;
        }
        std::optional<NotedFiles> files;
        if (kind == NoteKind::Whole)
            files = filesOfNote(noteName, note, database, real);
        if (kind == NoteKind::Unreadable) {
            unreadable(note.unreadable, note.unreadableError);
        } else if (kind == NoteKind::Untrusted || (kind == NoteKind::Whole && !files)) {
            outcome.untrusted << QFile::decodeName(noteName);
        } else if (files && !(backupsOnly && files->restore) &&
                   settle(*files, database, real, &outcome.told)) {
            RestoreNote::removeAt(noteName);
            MLog::WriteLog(QStringLiteral("Files of an interrupted backup or restore removed"));
        }
        ::close(fd);
    }
    return outcome;
}

// Copies the database through SQLite's backup interface into snapshot (replaced when it
// exists). Returns an empty text or the reason of the failure.
QString takeSnapshot(const QString& database, const QString& snapshot) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    QString failure;
    // The snapshot's file is made new (an empty file is an empty database) under a name nothing
    // holds, and opened without following a link of its name.
    const int made = MQLFile::CreateNewFile(snapshot, 0600);
    if (made < 0)
        return systemErrorText(errno) + QStringLiteral(": ") + snapshot;
    ::close(made);
    int rc = sqlite3_open_v2(QFile::encodeName(database).constData(), &source, SQLITE_OPEN_READONLY,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(sqliteNameOf(QFile::encodeName(snapshot)).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(source, 5000);
        // The snapshot is written once and read once: no journal, no syncs.
        sqlite3_exec(target, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                     nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            failure = QString::fromUtf8(sqlite3_errmsg(target));
        } else {
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errstr(rc));
        }
    } else {
        failure = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (target && sqlite3_close(target) != SQLITE_OK && failure.isEmpty())
        failure = QStringLiteral("snapshot not closed");
    if (source)
        sqlite3_close(source);
    if (!failure.isEmpty())
        QFile::remove(snapshot);
    return failure;
}

// The first file the program keeps that lies on the disk in folder (links are not followed:
// clearing removes a link, never what it points to); "" when there is none.
QString keptFileIn(const QString& folder, MQLFile::KeptFile& kind) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (const QString kept = keptFileIn(entry.absoluteFilePath(), kind); !kept.isEmpty())
                return kept;
        } else if (kind = MQLFile::KeptFileOf(entry.absoluteFilePath());
                   kind != MQLFile::KeptFile::None) {
            return entry.absoluteFilePath();
        }
    }
    return QString();
}

// Empties a removable disk's folder before a backup. Only the mapped folder's contents go:
// links are removed, never followed, and the home folder or the root never qualify. The set
// being written (its target and temporary file) and the folders on its way stay.
void clearDisk(const QString& folder, const QStringList& spared) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || canonical == QStringLiteral("/") ||
        canonical == QFileInfo(QDir::homePath()).canonicalFilePath())
        return;
    const QFileInfoList entries = QDir(canonical).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        bool onTheWay = false;
        for (const QString& keep : spared)
            onTheWay = onTheWay || keep.startsWith(path + QLatin1Char('/'));
        if (spared.contains(path))
            continue;
        if (entry.isDir() && !entry.isSymLink() && onTheWay)
            clearDisk(path, spared);
        else if (entry.isDir() && !entry.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

// The database's bytes read through SQLite's own handle of the file while a read transaction
// holds its shared lock: no writer can change the file meanwhile, so the bytes are one
// consistent state (the pages the backup interface would copy). A database in WAL mode or with
// a journal to roll back is not read this way (open() fails) and goes through a snapshot.
class LockedDatabaseReader : public PayloadSource {
public:
    ~LockedDatabaseReader() override { close(); }
    bool open(const QString& database) {
        if (sqlite3_open_v2(QFile::encodeName(database).constData(), &m_db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(m_db, 5000);
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
                  sqlite3_step(st) == SQLITE_ROW &&
                  qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") != 0;
        sqlite3_finalize(st);
        // The first read of the schema takes the shared lock and keeps it until the end.
        ok = ok && sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                                nullptr) == SQLITE_OK;
        ok = ok &&
             sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) == SQLITE_OK &&
             m_file && m_file->pMethods;
        sqlite3_int64 size = 0;
        ok = ok && m_file->pMethods->xFileSize(m_file, &size) == SQLITE_OK;
        m_size = size;
        if (!ok)
            close();
        return ok;
    }
    qint64 size() const { return m_size; }
    int read(char* data, qint64 length) override {
        if (!m_file)
            return 57;
        const int rc = m_file->pMethods->xRead(m_file, data, int(length), m_offset);
        if (rc != SQLITE_OK)
            return 57;
        m_offset += length;
        return 0;
    }
    int rewind() override {
        m_offset = 0;
        return m_file ? 0 : 57;
    }
    void close() {
        m_file = nullptr;
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_file* m_file = nullptr;
    qint64 m_size = 0;
    qint64 m_offset = 0;
};

// The hourglass while a file operation runs.
class WaitCursor {
public:
    WaitCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~WaitCursor() {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_set = false;
};

class Progress {
public:
    Progress(QWidget* parent, const QString& caption) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        m_window = new frmProgress(parent);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->SetMin(0);
        m_window->SetMax(100);
        m_window->Execute(caption, false);
    }
    ~Progress() {
        if (m_window)
            m_window->close();
    }
    void set(int percent) {
        if (m_window && percent != m_last) {
            m_last = percent;
            m_window->SetValue(percent);
            // Painting only: no window may open on the database while it is saved or replaced.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

private:
    QPointer<frmProgress> m_window;
    int m_last = -1;
};

} // namespace

void CBackupRestore::SetPointHookForTesting(std::function<void(Point)> hook) {
    pointHook() = std::move(hook);
}

void CBackupRestore::SetDatabaseHolders(DatabaseHolders value) {
    holders() = std::move(value);
}

QString CBackupRestore::SideFile(const QString& vstrDatabase, const QString& vstrSuffix) {
    return vstrDatabase + QLatin1Char('.') + vstrSuffix;
}

QString CBackupRestore::DriveFolder(QChar vchrDrive) {
    return MQLFile::DriveFolder(vchrDrive);
}

QString CBackupRestore::MapDrivePath(const QString& vstrPath) {
    return MQLFile::MapDrivePath(vstrPath);
}

QString CBackupRestore::findDiskette() {
    for (const QChar drive : {QLatin1Char('A'), QLatin1Char('B')}) {
        const QString folder = DriveFolder(drive);
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && QFileInfo(folder).isReadable())
            return QString(drive);
    }
    return QString();
}

QChar CBackupRestore::driveOf(const QString& path) {
    return MQLFile::DriveOf(path);
}

QString CBackupRestore::TargetRefusal(const QString& vstrPath) {
    return MQLFile::TargetRefusal(vstrPath, 22172);
}

bool CBackupRestore::refused(const QString& why, const QString& path) {
    if (why.isEmpty())
        return false;
    MLog::WriteLog(m_title + QStringLiteral(" refused: ") + path);
    inform(m_title, why, MQLGlobal::vbExclamation);
    return true;
}

void CBackupRestore::inform(const QString& title, const QString& text, int style) {
    if (!m_keepWhy) {
        MQLGlobal::ShowMessage(title, text, style, MQLGlobal::vbOKOnly);
        return;
    }
    if (m_why.isEmpty())
        m_whyTitle = title;
    else
        m_why += QStringLiteral("\n\n");
    m_why += text;
}

int CBackupRestore::message(int number, int style, const QString& arg1, const QString& arg2) {
    QString text = res(number);
    if (!arg1.isNull())
        text.replace(QStringLiteral("%1"), arg1);
    if (!arg2.isNull())
        text.replace(QStringLiteral("%2"), arg2);
    // A question is asked at once; a message that only informs may say why a restore fails.
    if ((style & 0xF) == MQLGlobal::vbOKOnly) {
        inform(m_title, text, style);
        return MQLGlobal::vbOK;
    }
    return MQLGlobal::ShowMessage(m_title, text, style, 0);
}

void CBackupRestore::failureBox(int error, int number, const QString& words) {
    inform(modGlobal::ErrorTitle(error), res(number) + QLatin1Char('\n') + words,
           MQLGlobal::vbExclamation);
}

void CBackupRestore::errorBox(int error, int number, const QString& arg1) {
    QString text = res(number);
    if (!arg1.isNull())
        text.replace(QStringLiteral("%1"), arg1);
    inform(modGlobal::ErrorTitle(error), text, MQLGlobal::vbExclamation);
}

bool CBackupRestore::askDiskToWrite(int volume) {
    for (;;) {
        if (message(1569, MQLGlobal::vbOKCancel | MQLGlobal::vbInformation,
                    QString::number(volume)) != MQLGlobal::vbOK)
            return false;
        const QString probe = QDir(DriveFolder(m_drive)).filePath(QStringLiteral("~$$$Test.Tmp"));
        const int fd = MQLFile::CreateNewFile(probe, 0600);
        if (fd >= 0) {
            ::close(fd);
            QFile::remove(probe);
            return true;
        }
        const int error = errorNumberOf(errno);
        if (error == kPermissionDenied) {
            if (message(1564, MQLGlobal::vbOKCancel | MQLGlobal::vbInformation) != MQLGlobal::vbOK)
                return false;
        } else if (error != kDeviceUnavailable && error != kPathNotFound) {
            MLog::WriteLog(QStringLiteral("Insert disk error: ") + systemErrorText(errno));
        }
    }
}

bool CBackupRestore::askDiskToRead(int volume) {
    for (;;) {
        if (message(1569, MQLGlobal::vbOKCancel | MQLGlobal::vbInformation,
                    QString::number(volume)) != MQLGlobal::vbOK)
            return false;
        if (QFileInfo(DriveFolder(m_drive)).isDir())
            return true;
    }
}

void CBackupRestore::Backup(CommonDialog& rdlgCommon, bool vblnAutobackup) {
    m_succeeded = false;
    m_title = res(240);
    rdlgCommon.DialogTitle = m_title;
    bool interactive = true;
    bool insertDisk = false;
    if (rdlgCommon.FileName.isEmpty() || !vblnAutobackup) {
        rdlgCommon.CancelError = true;
        rdlgCommon.DefaultExt = QStringLiteral("ql9");
        rdlgCommon.Filter = res(1112).replace(QStringLiteral("%1"), QStringLiteral("ql9"));
        rdlgCommon.FilterIndex = 1;
        rdlgCommon.Flags = 0x804;
        rdlgCommon.FileName = QStringLiteral("Quillora.ql9");
        const QString drive = findDiskette();
        rdlgCommon.InitDir =
            drive.isEmpty() ? modRegistryApp::GetDatabaseDirectory() : DriveFolder(drive[0]);
        if (!rdlgCommon.ShowSave(m_parent))
            return;
    } else if (!driveOf(rdlgCommon.FileName).isNull()) {
        insertDisk = findDiskette().isEmpty();
    } else {
        interactive = false;
    }
    // Only a target on a diskette spans disks and clears one: a configured drive says
    // nothing about a target on the hard disk.
    m_drive = driveOf(rdlgCommon.FileName);
    m_diskette = !m_drive.isNull();
    const QString target = MapDrivePath(rdlgCommon.FileName);
    if (refused(TargetRefusal(target), target))
        return;
    const QString database = databasePath();
    // Whether a file lies under the set's name: the words never speak of an earlier file where
    // there was none.
    struct stat earlierSet {};
    const bool hadEarlier = ::stat(QFile::encodeName(target).constData(), &earlierSet) == 0;
    const auto setFailureText = [&](const UserFileWriter& file) {
        const QString text = MQLFile::WriteFailureText(file);
        if (hadEarlier || !file.keptAs().isEmpty() ||
            text != MQLFile::WriteFailureText(file.target(), file.error()) ||
            file.error() == ENAMETOOLONG)
            return text;
        return resArgs(21421, {file.target(), systemErrorText(file.error())});
    };
    // A full disk, told of an earlier set only where one stands under the name.
    const auto fullText = [&] {
        struct stat now {};
        if (::stat(QFile::encodeName(target).constData(), &now) == 0)
            return MQLFile::WriteFailureText(target, ENOSPC);
        return resArgs(21456, {target});
    };

    // A set that does not fit on its disk at all: what it needs (the whole set, written once)
    // and what the disk has without it, once the set's unfinished file is gone.
    qint64 setLength = -1;
    const auto roomText = [&] {
        const qint64 set =
            header(kSetHeader, 1, 0, QByteArray(kDigestLength, '\0')).size() + setLength;
        return UserFileWriter::roomWords(target, setLength < 0 ? -1 : set,
                                         DiskNames::freeBytes(DiskNames::resolve(target)));
    };

    WaitCursor wait;
    releaseDatabase();
    // Keeps a restore in another program away while the set is written.
    FileLock lock;
    // What an earlier backup left to a later run (a set on a stick that was pulled) is
    // finished first, whatever the set's name.
    if (lock.tryLock(database, FileLock::Mode::Shared))
        finishNotes(database, true);
    // The snapshot, where one is needed, takes a name nothing holds beside the file the
    // database's name leads to; the note lies there too.
    const QByteArray real = realOf(database);
    const QByteArray snapshotName = RestoreNote::freeWorkingName(real, "SNP");
    QByteArray setEntry = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    if (const QByteArray set = DiskNames::resolve(target);
        DiskNames::folderOf(set) == DiskNames::folderOf(real))
        setEntry = set.mid(set.lastIndexOf('/') + 1);
    Note planned;
    planned.database = RestoreNote::listedNameOf(real);
    planned.set = setEntry;
    if (!snapshotName.isEmpty())
        planned.made.append(
            {QByteArrayLiteral("SNP"), snapshotName.mid(snapshotName.lastIndexOf('/') + 1)});
    RestoreNote note = RestoreNote::write(real, planned);
    // Whether something of the backup may be left that the next run must finish.
    bool leftBehind = false;
    const QString snapshot = QFile::decodeName(snapshotName);
    bool snapshotMade = false;
    bool ok = false;
    LockedDatabaseReader locked;
    std::unique_ptr<FilePayload> snapshotPayload;
    PayloadSource* payload = nullptr;
    qint64 length = 0;
    QString failure;
    if (locked.open(database)) {
        payload = &locked;
        length = locked.size();
    } else {
        failure =
            snapshotName.isEmpty() ? systemErrorText(EEXIST) : takeSnapshot(database, snapshot);
        snapshotMade = failure.isEmpty();
        if (snapshotMade) {
            snapshotPayload = std::make_unique<FilePayload>(snapshot, false);
            payload = snapshotPayload.get();
            length = snapshotPayload->size();
        }
    }
    if (!payload) {
        MLog::WriteLog(QStringLiteral("Backup snapshot error: ") + failure);
        // The snapshot beside the database is made by the engine under its working name.
        const QString tooLong = clsDatabase::PathTooLongText(
            database, std::max<qsizetype>(0, snapshot.toUtf8().size() - database.toUtf8().size()));
        if (tooLong.isEmpty())
            errorBox(57, 1566);
        else
            failureBox(errorNumberOf(ENAMETOOLONG), 1566, tooLong);
    } else {
        Progress progress(m_parent, m_title);
        SetWriter writer;
        writer.OneVolume(!m_diskette);
        // Over a set on a disk whose rename is not one step, the replace records the new set's
        // fingerprint, taken while it is written in order.
        writer.DigestFirst(DiskNames::isPlainFile(DiskNames::resolve(target)) &&
                           !DiskNames::renamesInOneStep(DiskNames::resolve(target)));
        // The set of a hard disk is one file, put in place once the whole set is written: a
        // volume that filled the disk never takes the set's name. A diskette's volume goes in
        // place when it is full.
        std::shared_ptr<UserFileWriter> setFile;
        std::shared_ptr<UserFileWriter> volumeFile; // the one written last
        auto openVolume = [&](int volume) -> std::unique_ptr<VolumeSink> {
            if (volume > 1 && !m_diskette) {
                // The set of a hard disk is one file: a full disk ends the backup.
                failureBox(kDiskFull, 1651, fullText());
                return nullptr;
            }
            if (volume > 1)
                insertDisk = true;
            for (;;) {
                if (m_diskette && insertDisk && !askDiskToWrite(volume))
                    return nullptr;
                insertDisk = false;
                if (interactive && QFileInfo::exists(target)) {
                    QByteArray head(kSetHeaderLength, '\0');
                    if (const int fd = MQLFile::OpenRegularFile(target); fd >= 0) {
                        const ssize_t n = ::read(fd, head.data(), size_t(head.size()));
                        head.resize(n > 0 ? qsizetype(n) : 0);
                        ::close(fd);
                    } else {
                        head.clear();
                    }
                    const int answer = message(head == kSetHeader ? 1573 : 1574,
                                               MQLGlobal::vbYesNoCancel | MQLGlobal::vbQuestion);
                    if (answer == MQLGlobal::vbNo && m_diskette) {
                        insertDisk = true;
                        continue;
                    }
                    if (answer != MQLGlobal::vbYes)
                        return nullptr;
                }
                const QString folder = m_diskette ? DriveFolder(m_drive) : QString();
                bool clear = false;
                if (m_diskette) {
                    QDir disk(folder);
                    const QFileInfoList entries = disk.entryInfoList(
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                    bool foreign = false;
                    for (const QFileInfo& entry : entries)
                        if (entry.absoluteFilePath() != QFileInfo(target).absoluteFilePath())
                            foreign = true;
                    if (foreign) {
                        const int answer =
                            message(1572, MQLGlobal::vbYesNoCancel | MQLGlobal::vbQuestion);
                        if (answer == MQLGlobal::vbCancel)
                            return nullptr;
                        clear = answer == MQLGlobal::vbYes;
                    }
                }
                // Whatever can fail comes before anything is removed: a file the program keeps
                // on the disk refuses the clearing, and the volume's file is made first.
                if (clear) {
                    MQLFile::KeptFile kind = MQLFile::KeptFile::None;
                    if (const QString kept = keptFileIn(folder, kind); !kept.isEmpty()) {
                        refused(resArgs(22061, {kept, MQLFile::KeptFileText(kind)}), kept);
                        return nullptr;
                    }
                }
                volumeFile = std::make_shared<UserFileWriter>();
                if (!volumeFile->open(target, UserFileWriter::Access::OwnerOnly)) {
                    failureBox(errorNumberOf(volumeFile->error()), 1568,
                               setFailureText(*volumeFile));
                    return nullptr;
                }
                if (!m_diskette)
                    setFile = volumeFile;
                auto sink = std::make_unique<FileVolumeSink>(volumeFile, m_diskette);
                if (clear) {
                    // The set's place as the clearing sees it: its folder spelled canonically,
                    // and its temporary where the disk needs one with a name.
                    const QFileInfo set(target);
                    const QString place = QFileInfo(set.absolutePath()).canonicalFilePath() +
                                          QLatin1Char('/') + set.fileName();
                    QStringList spared{place};
                    if (const QByteArray temp = volumeFile->temporaryName(); !temp.isEmpty())
                        spared << place + QFile::decodeName(
                                              temp.mid(volumeFile->resolvedTarget().size()));
                    clearDisk(folder, spared);
                }
                return sink;
            }
        };
        setLength = length;
        const int result =
            writer.Write(*payload, length, openVolume, [&](int percent) { progress.set(percent); });
        ok = result == 0;
        if (!m_diskette && ok && setFile && !setFile->commit()) {
            failureBox(errorNumberOf(setFile->error()), 1568, setFailureText(*setFile));
            ok = false;
        }
        // The message names the set's file.
        const QString words =
            volumeFile && volumeFile->error() != 0 ? setFailureText(*volumeFile) : target;
        // What was not put in place goes with its writer; an earlier set stays as it was. A
        // writer that could not remove its file (its disk taken away), or that kept the new set
        // whole under a name of its own, leaves it to the next run, which the note tells.
        for (const std::shared_ptr<UserFileWriter>& file : {setFile, volumeFile})
            if (file && (!file->keptAs().isEmpty() || !file->cancel()))
                leftBehind = true;
        setFile.reset();
        volumeFile.reset();
        if (result == 1566)
            errorBox(writer.LastError(), 1566);
        else if (result == 1568 && writer.LastError() == kDiskFull && !m_diskette)
            failureBox(kDiskFull, 1651, roomText());
        else if (result == 1568 && writer.LastError() == kDiskFull)
            failureBox(kDiskFull, 1651, fullText());
        else if (result == 1568)
            failureBox(writer.LastError() ? writer.LastError() : 57, 1568, words);
    }
    locked.close();
    snapshotPayload.reset();
    if (snapshotMade && !QFile::remove(snapshot))
        leftBehind = true;
    if (leftBehind)
        note.release();
    else
        note.remove();
    lock.unlock();
    const bool reopened = reopenDatabase();
    m_succeeded = ok && reopened;
    if (ok)
        rememberBackupFolder(QFileInfo(target).absolutePath());
    MLog::WriteLog(m_succeeded ? QStringLiteral("Backup written: ") + target
                               : QStringLiteral("Backup not complete: ") + target);
    if (interactive)
        message(m_succeeded ? 1563 : 1562,
                m_succeeded ? MQLGlobal::vbInformation : MQLGlobal::vbExclamation);
}

bool CBackupRestore::readSet(const QString& setPath, UserFileWriter& newFile,
                             PayloadSink& receiving, QString& setHeader) {
    Progress progress(m_parent, m_title);
    bool insertDisk = false;
    bool notInserted = false; // the user had no further disk to give
    SetReader reader;
    auto openVolume = [&](int volume) -> std::unique_ptr<VolumeSource> {
        if (volume > 1)
            insertDisk = true;
        if (m_diskette && insertDisk && !askDiskToRead(volume)) {
            notInserted = true;
            return nullptr;
        }
        insertDisk = false;
        if (refused(irregularRefusal(setPath), setPath))
            return nullptr;
        auto source = std::make_unique<FileVolumeSource>(setPath);
        if (source->openError() != 0) {
            errorBox(errorNumberOf(source->openError()), 1565);
            return nullptr;
        }
        return source;
    };
    SetReader::WrongVolume wrongVolume;
    if (m_diskette)
        wrongVolume = [&](int found, int expected) {
            if (message(1658, MQLGlobal::vbOKCancel | MQLGlobal::vbExclamation,
                        QString::number(found), QString::number(expected)) != MQLGlobal::vbOK) {
                notInserted = true;
                return false;
            }
            insertDisk = true;
            return true;
        };
    const int result = reader.Read(openVolume, receiving, wrongVolume,
                                   [&](int percent) { progress.set(percent); });
    setHeader = QString::fromLatin1(reader.SetHeader());
    switch (result) {
    case 0:
        break;
    case 1649:
        message(1649, MQLGlobal::vbExclamation);
        return false;
    case 1658:
        message(22161, MQLGlobal::vbExclamation, QString::number(reader.FoundVolume()));
        return false;
    case kOtherSet:
        MLog::WriteLog(
            QStringLiteral("Backup set volume %1 belongs to another set: ").arg(reader.Volume()) +
            setPath);
        message(kOtherSet, MQLGlobal::vbExclamation, QString::number(reader.Volume()));
        return false;
    case kDamaged:
        MLog::WriteLog(reader.BytesPastEnd() > 0
                           ? QStringLiteral("Backup set has %1 bytes after its end: ")
                                     .arg(reader.BytesPastEnd()) +
                                 setPath
                           : QStringLiteral("Backup set does not match its digest: ") + setPath);
        message(kDamaged, MQLGlobal::vbExclamation);
        return false;
    case 1565:
        if (reader.LastError() == 0 && reader.Restored() < reader.Length()) {
            // The file ends before the set does, with no read failing: it is cut off.
            MLog::WriteLog(QStringLiteral("Backup set ends after %1 of %2 bytes: ")
                               .arg(reader.Restored())
                               .arg(reader.Length()) +
                           setPath);
            inform(m_title,
                   resArgs(22174, {setPath, QString::number(reader.Restored()),
                                   QString::number(reader.Length())}),
                   MQLGlobal::vbExclamation);
            return false;
        }
        [[fallthrough]];
    case 1651:
    case 1567:
        if (newFile.error() != 0)
            failureBox(reader.LastError() ? reader.LastError() : 57, result,
                       MQLFile::WriteFailureText(newFile));
        else
            errorBox(reader.LastError() ? reader.LastError() : 57, result);
        return false;
    default:
        if (notInserted && reader.Volume() > 1 && reader.Restored() < reader.Length()) {
            // The disks given end before the set does: the next one is missing, or one of
            // them is cut off.
            MLog::WriteLog(QStringLiteral("Backup set: disks 1 to %1 hold %2 of %3 bytes: ")
                               .arg(reader.Volume() - 1)
                               .arg(reader.Restored())
                               .arg(reader.Length()) +
                           setPath);
            inform(
                m_title,
                resArgs(22179,
                        {QString::number(reader.Volume() - 1), QString::number(reader.Restored()),
                         QString::number(reader.Length()), QString::number(reader.Volume())}),
                MQLGlobal::vbExclamation);
        }
        return false;
    }
    // The file goes to the disk once, after its check and clean-up.
    return true;
}

bool CBackupRestore::checkRestored(const QByteArray& newFile, unsigned char* image, qint64 length,
                                   UserFileWriter& writer, Fingerprint& rrestored,
                                   const std::optional<QString>& checkedAside) {
    rrestored = Fingerprint();
    QByteArray magic(32, '\0');
    if (image) {
        magic = QByteArray(reinterpret_cast<const char*>(image), qMin<qint64>(length, 32));
    } else if (const int fd = ::open(newFile.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
               fd >= 0) {
        const ssize_t n = ::pread(fd, magic.data(), size_t(magic.size()), 0);
        magic.resize(n > 0 ? qsizetype(n) : 0);
        ::close(fd);
    } else {
        magic.clear();
    }
    const auto refuse = [&](int number) {
        sqlite3_free(image);
        message(number, MQLGlobal::vbExclamation);
        return false;
    };
    if (magic.mid(4, 15) == "Standard Jet DB" || magic.mid(4, 15) == "Standard ACE DB") {
        // A set of the earlier Windows program: its database needs the conversion.
        return refuse(22160);
    }
    if (!magic.startsWith(QByteArray("SQLite format 3\0", 16)))
        return refuse(1649);
    sqlite3* db = nullptr;
    QString failure;
    const bool inMemory = image != nullptr;
    // The bytes kept in memory are the file's: checked and cleaned up there, and the pages the
    // clean-up changes written into the file.
    const bool opened =
        image ? sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_deserialize(db, "main", std::exchange(image, nullptr), length, length,
                                        SQLITE_DESERIALIZE_FREEONCLOSE |
                                            SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK
              : sqlite3_open_v2(sqliteNameOf(newFile).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK;
    // Not taken by a failed open.
    sqlite3_free(image);
    if (!opened) {
        failure = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        registerDatabaseFunctions(db);
        auto one = [&](const char* sql, QString& out) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                return false;
            const bool row = sqlite3_step(st) == SQLITE_ROW;
            if (row)
                out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            return row;
        };
        QString value;
        // Checked aside where it lay: only the check's words count.
        const bool checkHere = inMemory || !checkedAside;
        if (checkedAside && !checkedAside->isEmpty())
            failure = *checkedAside;
        if (!inMemory && checkHere) {
            // The full check reads every page and looks every index entry up again: a larger
            // page cache spares the file most of the re-reading. Not mapped: a stick pulled
            // meanwhile fails a read, where a mapped page would end the program (SIGBUS).
            struct stat st {};
            const qint64 bytes = ::stat(newFile.constData(), &st) == 0 ? qint64(st.st_size) : 0;
            const qint64 cacheKiB = qBound(qint64(2048), bytes / 1024 + 1024, qint64(256 * 1024));
            sqlite3_exec(db,
                         QStringLiteral("PRAGMA mmap_size = 0; PRAGMA cache_size = -%1;")
                             .arg(cacheKiB)
                             .toUtf8()
                             .constData(),
                         nullptr, nullptr, nullptr);
        }
        if (checkHere && (!one("PRAGMA integrity_check", value) || value != QStringLiteral("ok")))
            failure = QStringLiteral("integrity check: ") + value;
        if (!failure.isEmpty()) {
            // the file is refused below
        } else if (!one("PRAGMA user_version", value) || value.toInt() < 1 ||
                   value.toInt() > DbResources::kSchemaRevision) {
            failure = QStringLiteral("schema version ") + value;
        } else if (!one("SELECT Value FROM QL_DatabaseProperties WHERE Name = 'KR_QLVersion'",
                        value) ||
                   value.isEmpty()) {
            failure = QStringLiteral("no data version");
        } else {
            QList<std::pair<size_t, size_t>> before;
            qint64 pageSize = 0;
            sqlite3_int64 size = 0;
            if (inMemory && one("PRAGMA page_size", value)) {
                pageSize = value.toLongLong();
                const auto* bytes = sqlite3_serialize(db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
                if (bytes && pageSize > 0)
                    before = pageHashes(bytes, size, pageSize);
            }
            // What belongs to this installation only goes before the file is put in place.
            // The file is not the database yet: a failure discards it, so it needs no journal,
            // and it is synced once before it is put in place.
            const char* cleanUp = "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                  "PRAGMA foreign_keys = ON;"
                                  "BEGIN IMMEDIATE;"
                                  "DELETE FROM Signatures;"
                                  "DELETE FROM Users;"
                                  "UPDATE Payments SET PAY_State=1 WHERE PAY_State = 2;"
                                  "DELETE FROM Orders WHERE ORD_Type >= 8;"
                                  "COMMIT;";
            char* error = nullptr;
            if (sqlite3_exec(db, cleanUp, nullptr, nullptr, &error) != SQLITE_OK) {
                failure = QStringLiteral("clean-up: ") + QString::fromUtf8(error ? error : "");
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            sqlite3_free(error);
            if (failure.isEmpty() && inMemory) {
                // The pages the clean-up changed go into the file, which then holds the image.
                sqlite3_int64 after = 0;
                const auto* bytes = sqlite3_serialize(db, "main", &after, SQLITE_SERIALIZE_NOCOPY);
                bool written = bytes && !before.isEmpty();
                const QList<std::pair<size_t, size_t>> now =
                    written ? pageHashes(bytes, after, pageSize) : before;
                for (qsizetype page = 0; written && page < now.size(); ++page)
                    if (page >= before.size() || now[page] != before[page])
                        written = writer.writeAt(
                            page * pageSize, reinterpret_cast<const char*>(bytes) + page * pageSize,
                            qMin<qint64>(pageSize, after - page * pageSize));
                if (written && after < size)
                    written = writer.truncate(after);
                if (!written)
                    failure = QStringLiteral("clean-up: ") +
                              systemErrorText(writer.error() ? writer.error() : EIO);
            }
        }
    }
    if (db && sqlite3_close(db) != SQLITE_OK && failure.isEmpty())
        failure = QStringLiteral("not closed");
    if (!failure.isEmpty()) {
        MLog::WriteLog(QStringLiteral("Restored database refused: ") + failure);
        message(22162, MQLGlobal::vbExclamation, failure);
        return false;
    }
    // Told by its sample once its clean-up is on it: the rename that puts it in place keeps
    // what the sample reads, and the set's digest has vouched for its bytes.
    int error = 0;
    if (!DiskNames::sampleOf(writer.handle(), &rrestored, &error)) {
        failureBox(errorNumberOf(error), 1567, MQLFile::WriteFailureText(writer));
        return false;
    }
    return true;
}

bool CBackupRestore::Restore(CommonDialog& rdlgCommon) {
    m_succeeded = false;
    m_title = res(646);
    rdlgCommon.CancelError = true;
    rdlgCommon.DialogTitle = m_title;
    rdlgCommon.DefaultExt = QStringLiteral("ql9");
    rdlgCommon.Filter = res(1297).replace(QStringLiteral("%1"), QStringLiteral("ql9"));
    rdlgCommon.FilterIndex = 1;
    rdlgCommon.Flags = 0x1804;
    rdlgCommon.FileName = QStringLiteral("*.ql9");
    const QString drive = findDiskette();
    // A restore usually takes back the last backup: the dialog opens where it was written.
    const QString lastFolder = lastBackupFolder();
    rdlgCommon.InitDir = !drive.isEmpty()                ? DriveFolder(drive[0])
                         : QFileInfo(lastFolder).isDir() ? lastFolder
                                                         : modRegistryApp::GetDatabaseDirectory();
    if (!rdlgCommon.ShowOpen(m_parent))
        return false;
    const QString setPath = MapDrivePath(rdlgCommon.FileName);
    if (refused(irregularRefusal(setPath), setPath))
        return false;
    {
        const QString named = databasePath();
        const QByteArray file = DiskNames::resolve(named);
        // The restored file is checked by the engine under its working name beside the
        // database, a few bytes longer than the database's: where that name passes the
        // engine's limit it is named, before anything is touched.
        if (refused(clsDatabase::PathTooLongText(
                        QFile::decodeName(DiskNames::temporaryNameBeside(file))),
                    named))
            return false;
    }
    if (message(1657, MQLGlobal::vbOKCancel | MQLGlobal::vbExclamation) != MQLGlobal::vbOK)
        return false;
    // From here on a failure is told once, in the message that ends the restore.
    m_keepWhy = true;
    m_why.clear();
    m_drive = driveOf(rdlgCommon.FileName);
    m_diskette = !m_drive.isNull();

    WaitCursor wait;
    backgroundRemoval().wait();
    // A backup cut while it replaced the set may have left the whole new set under a kept name
    // beside a half-written one, with the record of its step: on any computer the record's
    // step is finished first, so that the name holds the whole set the record names.
    if (const UserFileWriter::Finished finished = UserFileWriter::finish(setPath);
        !finished.words().isEmpty()) {
        MLog::WriteLog(QStringLiteral("Beside the set to restore: ") + finished.words());
        inform(m_title, finished.words(), MQLGlobal::vbExclamation);
    }
    const QString database = databasePath();
    // The file the database's name leads to is replaced, in its own folder: a name the user
    // made a link stays one. Its working files lie beside it.
    const QByteArray real = realOf(database);
    // Named under the lock, each a name nothing holds beside the file.
    QByteArray safety;
    QString oldFile;
    bool oldMade = false;
    RestoreNote note;
    // What the note names and records, for a clean-up here.
    NotedFiles made;
    made.restore = true;
    made.recorded = true;
    // The database may no longer be the earlier one; after a failure, nothing of the restore
    // is left.
    bool touched = false;
    bool settled = false;
    UserFileWriter newFile;
    QString convertVersion;
    releaseDatabase();
    FileLock lock;
    bool ok = false;
    bool replaced = false;
    // Whether the database holds the restored or the earlier file is known only at the next start.
    bool uncertain = false;
    QString lockError;
    if (!lock.tryLock(database, FileLock::Mode::Exclusive, &lockError)) {
        // A lock file that cannot be made tells a folder that cannot be written, not another
        // program.
        if (lockError.isEmpty())
            message(22163, MQLGlobal::vbExclamation);
        else
            failureBox(errorNumberOf(errno), 1567,
                       cannotCreateIn(QFile::encodeName(database), lockError));
    } else {
        reached(Point::DatabaseLocked);
        // What an earlier backup or restore of this database left (a restore failed on a
        // stick that was pulled) is settled first: its note speaks of the database as it was
        // then, and left behind it would act on the database this restore puts there.
        const NotesOutcome notes = finishNotes(database, false);
        for (const QString& words : notes.told)
            if (words != notes.goneWords)
                MQLGlobal::ShowMessage(m_title, words, MQLGlobal::vbInformation,
                                       MQLGlobal::vbOKOnly);
        // A disk gone is told once, in the words that end the restore; nothing is begun.
        if (notes.gone != 0)
            inform(modGlobal::ErrorTitle(errorNumberOf(notes.gone)), notes.goneWords,
                   MQLGlobal::vbExclamation);
        safety = RestoreNote::freeWorkingName(real, "TMP");
        const QByteArray oldName = RestoreNote::freeWorkingName(real, "OLD");
        oldFile = QFile::decodeName(oldName);
        made.made = {{QByteArrayLiteral("TMP"), safety}, {QByteArrayLiteral("OLD"), oldName}};
        // The room the restore takes beside the database: the restored file, and the safety
        // copy where the disk cannot give the database a second name. Where it lacks, nothing
        // is made and the words say how much is needed and how much the disk has.
        const bool links = !safety.isEmpty() && DiskNames::keepsHardLinks(real, real);
        struct stat earlierSt {};
        const qint64 earlierSize =
            ::stat(real.constData(), &earlierSt) == 0 ? qint64(earlierSt.st_size) : 0;
        const qint64 setLength = statedLengthOf(setPath);
        qint64 needed = 0;
        qint64 free = 0;
        const bool room = setLength < 0 ||
                          roomForRestore(real, setLength, links ? 0 : earlierSize, &needed, &free);
        int error = notes.gone != 0                         ? notes.gone
                    : safety.isEmpty() || oldName.isEmpty() ? EEXIST
                                                            : 0;
        if (error == 0 && !room) {
            MLog::WriteLog(QStringLiteral("Restore refused for room: %1 bytes needed, %2 free: ")
                               .arg(needed)
                               .arg(free) +
                           database);
            inform(m_title,
                   resArgs(21470, {UserFileWriter::sizeWords(needed),
                                   UserFileWriter::sizeWords(free), database}),
                   MQLGlobal::vbExclamation);
            safety.clear();
            made.made.clear();
        } else {
            // The note names the files before they are made; the database it replaces is
            // recorded once the safety copy is whole (a note without that record is of a
            // restore that never began).
            if (error == 0) {
                Note planned;
                planned.database = RestoreNote::listedNameOf(real);
                planned.made = {{QByteArrayLiteral("TMP"), DiskNames::nameOf(safety)},
                                {QByteArrayLiteral("OLD"), DiskNames::nameOf(oldName)}};
                errno = 0;
                note = RestoreNote::write(real, planned);
                if (note.isEmpty())
                    error = errno ? errno : EIO;
                else
                    reached(Point::NoteWritten);
            }
            // The safety copy: the database's own bytes under a second name. The database file
            // is not written here (the restored file is renamed over it), so a link is enough
            // where the file system has them. link() makes the new name and never follows one;
            // the database, not read then, is told by its sample. Else a copy, whose bytes give
            // the fingerprint: the database is read once. The note records the fingerprint once
            // the copy is whole.
            bool named = false;
            if (error == 0 && links) {
                error = ::link(real.constData(), safety.constData()) == 0 ? 0 : errno;
                named = error == 0;
                if (error == 0)
                    error = RestoreNote::fingerprintOf(real, made.earlier, DiskNames::kSampled);
            } else if (error == 0) {
                error = copyDatabase(real, safety, made.earlier);
                named = error == 0;
            }
            if (error == 0 && made.earlier.none())
                error = ENOENT;
            if (error == 0)
                error = note.add("EARLIER", "EARLIER " + DiskNames::textOf(made.earlier));
            if (error != 0 && named)
                ::unlink(safety.constData());
            if (error != 0) {
                // Nothing of ours under the name: it stays as it is. Without its note the
                // restore does not begin.
                const bool noted = !note.isEmpty();
                safety.clear();
                made.made.clear();
                // Free bytes help only where the disk is full; otherwise the folder cannot be
                // written.
                if (error == notes.gone) {
                    // Told.
                } else if (!noted && (error == ENOSPC || error == EDQUOT))
                    failureBox(errorNumberOf(error), 1567,
                               MQLFile::WriteFailureText(database, error));
                else if (error == ENOSPC || error == EDQUOT)
                    errorBox(errorNumberOf(error), 1654,
                             QString::number(QFileInfo(database).size()));
                else
                    failureBox(errorNumberOf(error), 1567,
                               cannotCreateIn(real, systemErrorText(error)));
            }
        }
        if (safety.isEmpty()) {
            // Told above.
        } else if (reached(Point::SafetyCopyMade); !newFile.openNamed(database)) {
            failureBox(errorNumberOf(newFile.error()), 1567, MQLFile::WriteFailureText(newFile));
        } else if (const QString tooLong = clsDatabase::PathTooLongText(
                       database, newFile.temporaryName().size() - real.size());
                   !tooLong.isEmpty()) {
            // The restored file is checked by the engine under its working name.
            failureBox(errorNumberOf(ENAMETOOLONG), 1567, tooLong);
        } else {
            QString setHeader;
            // A set on the local disk beside a database there is checked where it lies while it
            // is copied; elsewhere the copy's bytes are held in memory and checked there.
            std::optional<AsideSetCheck> aside;
            if (DiskNames::renamesInOneStep(DiskNames::resolve(setPath)) &&
                DiskNames::renamesInOneStep(real))
                aside.emplace(setPath);
            const bool checkedAside = aside && aside->running();
            RestoredPayload receiving(newFile, checkedAside ? -1 : setLength);
            ok = readSet(setPath, newFile, receiving, setHeader);
            const std::optional<QString> checked =
                checkedAside ? aside->result() : std::optional<QString>();
            aside.reset();
            qint64 imageLength = 0;
            unsigned char* image = ok ? receiving.takeImage(&imageLength) : nullptr;
            // The disk writes the file while it is being checked; it is synced when it is put
            // in place.
            if (ok)
                startWriteBack(newFile.handle());
            const QByteArray restored = newFile.temporaryName();
            if (ok && (setHeader != QLatin1String(kSetHeader) || isJetFile(newFile.handle()))) {
                // A set of an earlier version, or of the Windows program: its database goes
                // through the conversion, which fills the current database from it.
                ok = false;
                sqlite3_free(std::exchange(image, nullptr));
                int error = ::fsync(newFile.handle()) == 0 ? 0 : errno;
                if (error == 0)
                    error = DiskNames::renameWithoutReplacing(restored, QFile::encodeName(oldFile));
                oldMade = error == 0;
                if (oldMade)
                    convertVersion = setHeader.right(3);
                else
                    errorBox(errorNumberOf(error), 1567);
            }
            if (!ok)
                sqlite3_free(std::exchange(image, nullptr));
            ok = ok && checkRestored(restored, std::exchange(image, nullptr), imageLength, newFile,
                                     made.restored, checked);
            if (ok) {
                removeCompanions(real);
                removeCompanions(restored);
                // What goes in place is recorded before it goes there.
                if (const int error = note.add("NEW", "NEW " + DiskNames::textOf(made.restored));
                    error != 0) {
                    failureBox(errorNumberOf(error), 1567,
                               cannotCreateIn(real, systemErrorText(error)));
                    ok = false;
                } else {
                    // In place with the database's mode, ACL and owner, by one rename on any
                    // disk: the safety copy and the note stand for the earlier database, so a
                    // cut in a rename that is several disk writes is undone by the next start.
                    touched = true;
                    replaced = newFile.commitOverKeptEarlier();
                    if (!replaced)
                        failureBox(errorNumberOf(newFile.error()), 1567,
                                   MQLFile::WriteFailureText(newFile));
                    ok = replaced;
                    if (replaced)
                        reached(Point::RestoredInPlace);
                }
            }
        }
        newFile.cancel();
        if (oldMade && convertVersion.isEmpty())
            QFile::remove(oldFile);
        // A replace that failed part way may have put the restored file in place, or kept it
        // whole under a name of its own: the earlier database goes back now where the disk
        // answers, else at the next start, as the note tells.
        if (touched && !replaced) {
            settled = settle(made, database, real);
            // Not settled, its disk gone: the rename may have put the restored file in place.
            // What the disk holds is told by the next start; the writer's words of an earlier
            // file left unchanged are not known to be true.
            if (!settled && databaseDiskGone(real, false)) {
                uncertain = true;
                m_why.clear();
            }
        }
    }
    lock.unlock();
    if (!convertVersion.isEmpty()) {
        // The conversion takes the database exclusively itself and puts the converted one
        // in place only when it completed; any other ending leaves the database as it was.
        ok = convertOldSet(oldFile, convertVersion);
        // What the conversion put in place is recorded at once: unrecorded, it would count as
        // a database written since.
        if (ok && (RestoreNote::fingerprintOf(real, made.restored) != 0 ||
                   note.add("NEW", "NEW " + DiskNames::textOf(made.restored)) != 0))
            made.restored = Fingerprint();
        QFile::remove(oldFile);
        QFile::remove(FileLock::lockPathFor(oldFile)); // left by the conversion's open
        // What the conversion put in place is restored only when it reads back whole.
        replaced = ok;
        touched = touched || replaced;
        if (ok && made.restored.none())
            ok = false;
        if (ok) {
            if (const QString failure = wholenessFailure(real); !failure.isEmpty()) {
                MLog::WriteLog(QStringLiteral("Converted database damaged: ") + failure);
                message(22162, MQLGlobal::vbExclamation, failure);
                ok = false;
            }
        }
    }
    // The words that end a restore that did not happen, with what failed before them.
    bool toldAborted = false;
    const auto tellAborted = [&] {
        toldAborted = true;
        m_keepWhy = false;
        MLog::WriteLog(QStringLiteral("Restore aborted: ") + setPath);
        const QString aborted = uncertain ? resArgs(21417, {database, QFile::decodeName(safety)})
                                          : res(1652) + QStringLiteral("\n") + res(22164);
        MQLGlobal::ShowMessage(m_why.isEmpty() ? m_title : m_whyTitle,
                               m_why.isEmpty() ? aborted : m_why + QStringLiteral("\n\n") + aborted,
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        m_why.clear();
    };
    // Told before the database is opened again: where that fails too (its stick pulled), the
    // user learns first that the restore did not happen, and why.
    if (!ok && !replaced)
        tellAborted();
    bool reopened = (ok || !replaced) && reopenDatabase();
    // The restore is told done only once its note records it: a note without that line tells
    // the next start that the restore did not end as told, and the start puts the earlier
    // database back where the disk still shows the restored one. The safety copy stays until
    // the line is on the disk.
    if (ok && reopened) {
        bool certain = true;
        if (const int error = note.add("DONE", "DONE", &certain); error != 0) {
            MLog::WriteLog(QStringLiteral("The restore could not record that it is done: ") +
                           systemErrorText(error));
            releaseDatabase();
            reopened = false;
            // The line may have reached the disk after all: the next start tells which
            // database it found, and nothing is put back now.
            uncertain = !certain;
            ok = false;
        }
    }
    if (!reopened && replaced && !uncertain) {
        // The restored file is damaged or does not open: the database goes back as it was.
        ok = false;
        FileLock again;
        if (again.tryLock(database, FileLock::Mode::Exclusive))
            settled = settle(made, database, real);
        again.unlock();
        reopened = reopenDatabase();
        // The restored file is in place and its disk went away before it could be put back:
        // the database is not the earlier one, whatever the words of an abort would say.
        if (!settled && databaseDiskGone(real, true)) {
            uncertain = true;
            m_why.clear();
        }
    }
    if (reopened)
        modGlobal::CheckDataVersion();
    // The note goes last, once nothing it names is left.
    if (ok) {
        QList<QByteArray> names;
        if (!safety.isEmpty())
            names << safety;
        if (!note.isEmpty())
            names << note.files();
        note.release();
        backgroundRemoval().start(names);
    } else if (touched) {
        if (settled)
            note.remove();
    } else if (safety.isEmpty() || ::unlink(safety.constData()) == 0 || errno == ENOENT) {
        note.remove();
    }
    m_keepWhy = false;
    if (!ok) {
        if (!toldAborted)
            tellAborted();
        return false;
    }
    MLog::WriteLog(QStringLiteral("Database restored from ") + setPath);
    message(1653, MQLGlobal::vbInformation);
    if (reopened)
        cleanUpClients();
    m_succeeded = reopened;
    return m_succeeded;
}

bool CBackupRestore::convertOldSet(const QString& oldFile, const QString& setVersion) {
    // A Windows set of this version holds a Jet file of the current layout; it is read as the
    // newest of the earlier versions, whose tables have the current names.
    QString version = setVersion;
    if (isJetFile(oldFile) && version == QStringLiteral("9.0"))
        version = QStringLiteral("8.1");
    if (QWidget* active = QApplication::activeWindow())
        active->update();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        std::unique_ptr<QObject> conversion(
            ComRuntime::CreateObject(QStringLiteral("ConvertQL9.CMain"), m_parent));
        const QString versionText =
            modRegistryApp::GetInstallDirectory() + QStringLiteral("CONVERT.EXE RESTORE") + version;
        const int result =
            int(int16_t(ComRuntime::CallByName(conversion.get(), QStringLiteral("Execute"),
                                               ComRuntime::CallType::Method, {versionText, oldFile})
                            .toInt()));
        MLog::WriteLog(QStringLiteral("Restore through the conversion of %1: result %2")
                           .arg(version)
                           .arg(result));
        return result == 1;
    } catch (const AppError& e) {
        MLog::WriteLog(QStringLiteral("Restore: the conversion failed: ") + e.Description);
        message(21950, MQLGlobal::vbExclamation, e.Description);
        return false;
    }
}

void CBackupRestore::cleanUpClients() {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    std::shared_ptr<JetRecordset> clients;
    long count = 0;
    if (db->OpenRecordset(clients, QStringLiteral("SELECT COUNT(*) AS N FROM Clients"), 4)) {
        count = clients->Fields(QStringLiteral("N")).Value().toLong();
        clients->Close();
    }
    if (count > 1) {
        try {
            frmSelectClient::Execute(0, true, m_parent);
        } catch (const AppError& e) {
            MLog::WriteLog(QStringLiteral("Client choice after restore: ") + e.Description);
        }
        const QString c = QString::number(modGlobal::CurrentClientId());
        // Everything of the other clients goes together or not at all.
        const QStringList statements = {
            QStringLiteral("DELETE FROM Payments WHERE PAY_DebitorId IN (SELECT DEB_Id FROM "
                           "Debitors WHERE DEB_ClientId<>%1)")
                .arg(c),
            QStringLiteral("DELETE FROM Debitors WHERE DEB_ClientId<>%1").arg(c),
            QStringLiteral("DELETE FROM PmntTemplates WHERE PTM_ClientId<>%1").arg(c),
            QStringLiteral("DELETE FROM Clients WHERE CLI_Id<>%1").arg(c),
        };
        bool ok = db->BeginTrans();
        for (const QString& sql : statements)
            ok = ok && db->Execute(sql, Variant(128));
        if (ok)
            ok = db->CommitTrans();
        if (!ok) {
            const long error = db->LastError();
            const QString description = db->LastErrorDescription();
            db->Rollback();
            modGlobal::ShowError(int32_t(error), description, MQLGlobal::vbOKOnly);
        }
    }
    modGlobal::SetCurrentUserId(0);
    modGlobal::RebuildUserDebitors(0);
}

void CBackupRestore::WaitForBackgroundWork() {
    backgroundRemoval().wait();
}

bool CBackupRestore::RunAutobackupAtProgramEnd(CommonDialog& rdlgCommon, QWidget* parent,
                                               const std::function<void()>& beforeBackup) {
    const bool autobackup = modRegistryApp::GetAutobackup();
    const qint32 interval = modRegistryApp::GetAutobackupInterval();
    const QString path = modRegistryApp::GetAutobackupPath();
    qint32 calls = modRegistryApp::GetProgramCalls().value_or(0) + 1;
    bool ran = false;
    if (autobackup && calls >= interval) {
        rdlgCommon.FileName = path;
        if (beforeBackup)
            beforeBackup();
        CBackupRestore backup(parent);
        backup.Backup(rdlgCommon, true);
        calls = 0;
        ran = true;
    }
    modRegistryApp::SetProgramCalls(calls);
    return ran;
}

void CBackupRestore::CleanUpInterrupted(const QString& vstrDatabase) {
    backgroundRemoval().wait();
    if (vstrDatabase.size() < 4)
        return;
    FileLock lock;
    if (!lock.tryLock(vstrDatabase, FileLock::Mode::Exclusive))
        return;
    reached(Point::DatabaseLocked);
    // What a killed or cut step made is known by its note: a file of the user's that lies
    // under a working name, or under the note's, is not the program's and stays.
    const NotesOutcome notes = finishNotes(vstrDatabase, false);
    const QStringList& untrusted = notes.untrusted;
    for (const QString& words : notes.told)
        MQLGlobal::ShowMessage(QString(), words, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    if (notes.gone != 0)
        return;
    bool any = false;
    const UserFileWriter::Leftovers left = UserFileWriter::leftovers(vstrDatabase);
    for (const QByteArray& temporary : left.temporaries) {
        removeCompanions(temporary);
        any = ::unlink(temporary.constData()) == 0 || any;
    }
    if (any)
        MLog::WriteLog(QStringLiteral("Temporaries of an interrupted step removed"));
    if (!untrusted.isEmpty()) {
        // Nothing a note names is removed unless the note is whole and as the step wrote it:
        // the user decides.
        const QString folder = QFile::decodeName(DiskNames::folderOf(realOf(vstrDatabase)));
        MLog::WriteLog(QStringLiteral("Note of an interrupted step not trusted, kept: ") +
                       untrusted.join(QStringLiteral(", ")));
        MQLGlobal::ShowMessage(QString(),
                               resArgs(22086, {untrusted.join(QLatin1Char('\n')), folder}),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    }
}
