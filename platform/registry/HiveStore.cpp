/*
 * Keeps settings hives in memory and in step with their files, with forFile handing out one shared
 * store per absolute path. A read holds the store's mutex while refreshLocked compares file
 * signatures and calls loadLocked when the file may have changed. A write holds that mutex and a
 * FileLock, loads again, lets the caller's change edit a copy of the data and passes the copy to
 * saveLocked. Methods ending in Locked rely on their caller to hold m_mutex. A load error stays
 * with the data and blocks writes until a later load clears it.
 */
#include "HiveStore.h"

#include "AtomicFileWrite.h"
#include "HomeFolder.h"

#include <QFileInfo>
#include <QHash>
#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace RegistryHives {

// A handle outside the three cases gives a null string, which filePath passes on and forHive turns
// into a null store.
QString fileName(RegistryHive hive) {
    switch (hive) {
    case HKEY_CURRENT_USER:
        return QStringLiteral("user.reg");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("machine.reg");
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("classes.reg");
    }
    return QString();
}

QString filePath(RegistryHive hive) {
    const QString name = fileName(hive);
    return name.isEmpty() ? QString() : HomeFolder::file(name);
}

// Letter case is ignored, so HKLM and hklm pick the same hive. For an unknown name, hive keeps the
// value the caller gave it.
bool fromName(const QString& name, RegistryHive& hive) {
    const QString n = name.toLower();
    if (n == QLatin1String("user") || n == QLatin1String("hkcu") ||
        n == QLatin1String("hkey_current_user"))
        hive = HKEY_CURRENT_USER;
    else if (n == QLatin1String("machine") || n == QLatin1String("hklm") ||
             n == QLatin1String("hkey_local_machine"))
        hive = HKEY_LOCAL_MACHINE;
    else if (n == QLatin1String("classes") || n == QLatin1String("hkcr") ||
             n == QLatin1String("hkey_classes_root"))
        hive = HKEY_CLASSES_ROOT;
    else
        return false;
    return true;
}

} // namespace RegistryHives

namespace {

// Never destroyed: objects with static lifetime (the payment identifier generator) still
// write through their store while the program ends.
std::mutex& registryMutex() {
    static auto* m = new std::mutex;
    return *m;
}

qint64 nanoseconds(const timespec& t) {
    // The cast comes before the multiplication so that it is done in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 wallClockNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// File time stamps advance in kernel ticks; changes closer together than this may share one.
constexpr qint64 racyWindowNs = 100 * 1000 * 1000;

qint32 errorFromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return RegistryError::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return RegistryError::DiskFull;
    default:
        return RegistryError::RegistryIoFailed;
    }
}

// Holds an exclusive flock from construction to destruction. The constructor does not throw on
// failure: the caller must ask locked() and finds the errno in error().
class FileLock {
public:
    explicit FileLock(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // A lock file made by another user of a shared hive: flock needs no write access.
        if (m_fd < 0 && errno == EACCES)
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        // A signal can interrupt the wait with EINTR, which is no failure, so the call is
        // repeated; other errors close the descriptor, so that locked() answers false.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    bool locked() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace

std::shared_ptr<HiveStore> HiveStore::forHive(RegistryHive hive) {
    const QString path = RegistryHives::filePath(hive);
    if (path.isEmpty())
        return nullptr;
    return forFile(path);
}

std::shared_ptr<HiveStore> HiveStore::forFile(const QString& path) {
    static auto* stores = new QHash<QString, std::shared_ptr<HiveStore>>;
    // The absolute path is the key, so a relative and an absolute spelling of one file share a
    // store and its mutex.
    const QString key = QFileInfo(path).absoluteFilePath();
    std::lock_guard guard(registryMutex());
    auto& store = (*stores)[key];
    if (!store)
        store = std::make_shared<HiveStore>(key);
    return store;
}

HiveStore::HiveStore(const QString& path) : m_path(path) {}

// A failed stat gives the default signature with exists false. Two of these compare equal, so a
// hive that stays absent is not loaded again on each read.
HiveStore::Signature HiveStore::signatureOf(const QString& path) {
    struct stat st {};
    Signature s;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = nanoseconds(st.st_mtim);
    s.ctimeNs = nanoseconds(st.st_ctim);
    return s;
}

void HiveStore::refreshLocked() {
    if (m_neverLoaded || m_racy || !(signatureOf(m_path) == m_loaded))
        loadLocked();
}

void HiveStore::loadLocked() {
    // Taken before the file is looked at, and not renewed on a retry: an earlier start can only
    // make the racy test below stricter.
    const qint64 started = wallClockNs();
    m_neverLoaded = false;
    // Retry when the file is replaced while being read (a rename by another writer).
    for (int attempt = 0; attempt < 5; ++attempt) {
        const Signature before = signatureOf(m_path);
        if (!before.exists) {
            // A missing file is an empty hive without an error, so the first write can create it.
            // It need not count as racy, because a file that appears changes exists in the
            // signature.
            m_data = HiveData();
            m_bytes.reset();
            m_loadError.clear();
            m_loadErrorCode = RegistryError::Success;
            m_loaded = before;
            m_racy = false;
            return;
        }
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_data = HiveData();
            // Forgetting the bytes matters: if they stayed, a later load of the same content would
            // skip the parse and leave m_data empty with the old error.
            m_bytes.reset();
            m_loaded = Signature();
            m_loadError = QStringLiteral("%1: %2").arg(m_path, file.errorString());
            m_loadErrorCode = RegistryError::AccessDenied;
            m_racy = true;
            return;
        }
        QByteArray bytes = file.readAll();
        file.close();
        if (!(signatureOf(m_path) == before))
            continue;
        // The same bytes as loaded (a read soon after a write, whose time stamp alone cannot
        // tell): the data and any parse error stand as they are.
        if (!m_bytes || bytes != *m_bytes) {
            QString error;
            m_loadError.clear();
            m_loadErrorCode = RegistryError::Success;
            if (!HiveData::parse(bytes, m_data, &error)) {
                m_loadError = QStringLiteral("%1: %2").arg(m_path, error);
                m_loadErrorCode = RegistryError::RegistryCorrupt;
                qWarning("settings hive %s cannot be read: %s", qPrintable(m_path),
                         qPrintable(error));
            }
            m_bytes = std::move(bytes);
        }
        m_loaded = before;
        // Example: a file changed at 1000 ms and loaded at 1050 ms is racy, as 1000 + 100 >= 1050;
        // loaded at 1200 ms it is not, and its signature alone is trusted from then on.
        m_racy = std::max(before.mtimeNs, before.ctimeNs) + racyWindowNs >= started;
        return;
    }
    // All five attempts saw the file change. The earlier data stays in place, and the flag makes
    // the next read load again.
    m_racy = true;
}

QString HiveStore::loadError() {
    std::lock_guard guard(m_mutex);
    refreshLocked();
    return m_loadError;
}

bool HiveStore::isWritable() const {
    const QByteArray file = QFile::encodeName(m_path);
    struct stat st {};
    if (::stat(file.constData(), &st) == 0) {
        // A hive without any write permission bit is read-only, for the superuser too.
        if ((st.st_mode & 0222) == 0 || ::access(file.constData(), W_OK) != 0)
            return false;
    }
    // The folder counts as well, because saving renames a new file into it.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    return ::access(folder.constData(), W_OK) == 0;
}

// The change function runs while m_mutex is held and the mutex is not recursive, so it must not
// call read, write or loadError of the same store.
qint32 HiveStore::write(const Change& change) {
    std::lock_guard guard(m_mutex);
    if (!isWritable())
        return RegistryError::AccessDenied;
    FileLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.locked())
        return errorFromErrno(lock.error());
    // Loads whatever the signature says: only content read under the file lock is sure to include
    // the last write of another process that takes this lock.
    loadLocked();
    if (m_loadErrorCode != RegistryError::Success)
        return m_loadErrorCode;
    // The change works on a copy, so a refused change or a failed save leaves m_data matching the
    // file.
    HiveData next = m_data;
    bool changed = false;
    const qint32 result = change(next, changed);
    if (result != RegistryError::Success || !changed)
        return result;
    const qint32 saved = saveLocked(next);
    if (saved == RegistryError::Success)
        m_data = std::move(next);
    return saved;
}

qint32 HiveStore::saveLocked(const HiveData& data) {
    QByteArray text = data.toText();
    const int error = writeFileAtomically(m_path, text);
    if (error != 0)
        return errorFromErrno(error);
    m_loaded = signatureOf(m_path);
    m_bytes = std::move(text);
    // Our own write is recent too, so the next read fetches the bytes again; when they equal
    // m_bytes, nothing is parsed.
    m_racy = true;
    return RegistryError::Success;
}
