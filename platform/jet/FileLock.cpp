#include "FileLock.h"

#include "AccessAcl.h"
#include "DiskNames.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The permission bits and group a lock file gets: those of the database it lies beside, so
// that whoever may open the database may take its lock (as SQLite gives its journal the
// database's). Unknown: made as the system makes new files there.
struct Model {
    mode_t mode = 0660;
    gid_t gid = gid_t(-1);
    bool known = false;
    QByteArray path; // whose ACL the lock file gets
};

Model modelOf(const QByteArray& database) {
    struct stat st {};
    if (::stat(database.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {mode_t(st.st_mode & 0666), st.st_gid, true, database};
}

// Why a lock file could not be taken, naming it with its folder.
QString failureText(const QByteArray& path, int error) {
    return QFile::decodeName(path) + QStringLiteral(": ") + systemErrorText(error);
}

// A lock file gets the database's group and bits on every take where its owner (or root)
// takes it: a leftover made under a narrow umask opens up again. A group that cannot be given
// gets no rights beyond everyone's: its members could keep the database's users out.
void giveModel(int fd, const Model& model) {
    struct stat st {};
    if (!model.known || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (st.st_gid != model.gid && ::fchown(fd, uid_t(-1), model.gid) == 0)
        st.st_gid = model.gid;
    // Under an ACL the group class is its mask, which the colleagues the database names need:
    // there the owning group's own entry is bounded instead.
    QByteArray acl;
    const bool withAcl = AccessAcl::read(model.path, &acl) && !acl.isEmpty();
    mode_t mode = model.mode;
    if (st.st_gid != model.gid && !withAcl)
        mode &= ~(mode & 0070 & ~((mode & 0007) << 3));
    if ((st.st_mode & 07777) != mode)
        (void)!::fchmod(fd, mode);
    struct stat earlier {};
    if (withAcl && ::stat(model.path.constData(), &earlier) == 0)
        (void)AccessAcl::give(fd, acl, earlier);
    else if (withAcl)
        (void)AccessAcl::give(fd, acl, st.st_gid == model.gid);
}

// The folder's own advisory lock, held while a lock file of the folder is opened, given its
// bits and taken, and while one is replaced: a replacement never meets a take half done. It is
// held for a few system calls only; a folder that cannot be read (or a lock some other
// program keeps on it) goes without it, and then nothing is replaced.
class FolderGuard {
public:
    explicit FolderGuard(const QByteArray& path) {
        m_fd = ::open(DiskNames::folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int attempt = 0; m_fd >= 0 && attempt < 5000; ++attempt) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            ::usleep(1000);
        }
    }
    ~FolderGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// Whether a lock there can only be held on this machine, so that the system's list of locks
// shows every holder: a local file system (a network one has holders elsewhere).
bool locksOnlyHere(const QByteArray& folder) {
    struct statfs fs {};
    if (::statfs(folder.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2/3/4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
    case 0x858458F6UL: // ramfs
    case 0x4D44UL:     // vfat
    case 0x2011BAB0UL: // exfat
    case 0xF2F52010UL: // f2fs
    case 0x794C7630UL: // overlay
    case 0x2FC12FC1UL: // zfs
    case 0x65735546UL: // fuse: flock stays in this kernel
    case 0x5346544EUL: // ntfs
    case 0x7366746EUL: // ntfs3
    case 0xCA451A4EUL: // bcachefs
        return true;
    default:
        return false;
    }
}

// Whether any process holds or waits for a lock on a file of that inode number, as the
// system's list of locks tells (device numbers there need not match stat's, so any device
// counts). True when the list cannot be read.
bool lockedAnywhere(ino_t inode) {
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    QByteArray all;
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            all.append(buffer, n);
    ::close(fd);
    if (n < 0)
        return true;
    const QByteArray wanted = ':' + QByteArray::number(qulonglong(inode));
    for (const QByteArray& line : all.split('\n'))
        for (const QByteArray& field : line.simplified().split(' '))
            if (field.count(':') == 2 && field.endsWith(wanted))
                return true;
    return false;
}

// A lock file left by another user under a narrow umask, which this user cannot open: when
// nobody holds it and this user may replace it, a new one with the database's bits takes its
// name (the folder's guard held). Its descriptor, or -1.
int replaceLeftover(const QByteArray& path, const Model& model) {
    struct stat st {};
    if (!model.known || ::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !locksOnlyHere(DiskNames::folderOf(path)) || lockedAnywhere(st.st_ino))
        return -1;
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    giveModel(fd, model);
    // The same file is still under the name: nothing took its place meanwhile.
    struct stat again {};
    if (::lstat(path.constData(), &again) != 0 || again.st_ino != st.st_ino ||
        again.st_dev != st.st_dev || ::rename(temporary.constData(), path.constData()) != 0) {
        ::unlink(temporary.constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens the lock file of that name, made when missing, with the database's bits; -1 with
// errno and error naming the file.
int openLockFile(const QByteArray& path, const Model& model, bool guarded, QString* error) {
    // Never through a link: one that leads nowhere would have its target made, wherever it
    // points. Never waiting for a FIFO of that name either.
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, model.mode);
    const int createError = errno;
    if (fd < 0 && errno != ELOOP)
        fd = ::open(path.constData(), O_RDONLY | flags);
    if (fd < 0 && errno == EACCES && guarded) {
        fd = replaceLeftover(path, model);
        if (fd < 0)
            errno = EACCES;
    }
    if (fd < 0) {
        // No lock file there to read: why it could not be made tells (a read-only folder).
        const int why = errno == ENOENT ? createError : errno;
        if (error)
            *error = failureText(path, why);
        errno = why;
        return -1;
    }
    giveModel(fd, model);
    return fd;
}

// 0, or errno (EWOULDBLOCK for another holder).
int lockFile(int fd, FileLock::Mode mode, bool wait) {
    const int op = (mode == FileLock::Mode::Exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Whether the lock file's name still leads to the file that descriptor holds.
bool stillNamed(int fd, const QByteArray& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Opens the lock file and tries it once, under the folder's guard: its descriptor, or -1 with
// errno (EWOULDBLOCK for another holder, whose descriptor then stays in *busy when busy is
// given) and error (empty for another holder).
int attemptLock(const QByteArray& path, const Model& model, FileLock::Mode mode, int* busy,
                QString* error) {
    const FolderGuard guard(path);
    const int fd = openLockFile(path, model, guard.held(), error);
    if (fd < 0)
        return -1;
    if (const int err = lockFile(fd, mode, false); err != 0) {
        if (error)
            *error = err == EWOULDBLOCK ? QString() : failureText(path, err);
        if (err == EWOULDBLOCK && busy)
            *busy = fd;
        else
            ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// Takes the lock file of that name without waiting: its descriptor, or -1 (error empty for
// another holder). A lock file replaced meanwhile is taken anew under its name.
int takeLock(const QByteArray& path, const Model& model, FileLock::Mode mode, QString* error) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = attemptLock(path, model, mode, nullptr, error);
        if (fd < 0 || stillNamed(fd, path))
            return fd;
        ::close(fd);
    }
    if (error)
        *error = failureText(path, EAGAIN);
    errno = EAGAIN;
    return -1;
}

// The file a database's name leads to; the name itself where it leads nowhere.
// The file a database's name leads to, spelled as its folder lists it: every spelling of one
// file on a disk blind to case takes the one lock file.
QByteArray databaseFileOf(const QByteArray& databasePath) {
    int error = 0;
    const QByteArray named = DiskNames::spelledAsListed(databasePath);
    const QByteArray real = DiskNames::resolve(named, &error);
    return error == 0 ? DiskNames::spelledAsListed(real) : named;
}

} // namespace

FileLock::~FileLock() {
    unlock();
}

QString FileLock::lockPathFor(const QString& databasePath) {
    return QFile::decodeName(lockPathOf(QFile::encodeName(databasePath)));
}

QByteArray FileLock::lockPathOf(const QByteArray& databasePath) {
    return databaseFileOf(databasePath) + ".lock";
}

bool FileLock::tryLock(const QString& databasePath, Mode mode, QString* error) {
    return tryLockNative(QFile::encodeName(databasePath), mode, error);
}

bool FileLock::tryLockNative(const QByteArray& databasePath, Mode mode, QString* error) {
    unlock();
    const QByteArray named = DiskNames::spelledAsListed(databasePath);
    const QByteArray real = databaseFileOf(named);
    const Model model = modelOf(real);
    const int fd = takeLock(real + ".lock", model, mode, error);
    if (fd < 0)
        return false;
    int nameFd = -1;
    if (real != named) {
        // Where the name is a link, an earlier version given that name looks beside it; a
        // name only another path to the same lock file (a linked folder) is not taken twice.
        QString nameError;
        nameFd = takeLock(named + ".lock", model, mode, &nameError);
        if (nameFd < 0 && nameError.isEmpty()) {
            ::close(fd);
            if (error)
                error->clear();
            return false;
        }
        // A lock file that cannot be made beside the link is left out: the one beside the
        // file is the rule.
    }
    m_fd = fd;
    m_nameFd = nameFd;
    return true;
}

bool FileLock::lockWorkingFile(const QByteArray& name, const QByteArray& database, Mode mode,
                               bool wait, const std::function<void()>& waiting, QString* error) {
    unlock();
    const QByteArray path = name + ".lock";
    const Model model = modelOf(database);
    bool told = false;
    for (;;) {
        int busy = -1;
        int fd = attemptLock(path, model, mode, wait ? &busy : nullptr, error);
        if (fd < 0 && busy < 0)
            return false;
        if (fd < 0) {
            // Waited for outside the folder's guard: the holder lets go by removing its name.
            if (waiting && !told)
                waiting();
            told = true;
            if (const int err = lockFile(busy, mode, true); err != 0) {
                ::close(busy);
                if (error)
                    *error = failureText(path, err);
                return false;
            }
            fd = busy;
        }
        // The holder before removed the lock file it let go: the lock is on the file the name
        // leads to now, never on one that has no name any more.
        if (stillNamed(fd, path)) {
            m_fd = fd;
            m_workingLock = path;
            return true;
        }
        ::close(fd);
    }
}

bool FileLock::takeOver(FileLock& other, Mode mode) {
    unlock();
    if (!other.isLocked() || !other.m_workingLock.isEmpty())
        return false;
    std::swap(m_fd, other.m_fd);
    std::swap(m_nameFd, other.m_nameFd);
    // Changed on the same open file: nobody else can take it meanwhile.
    for (const int fd : {m_fd, m_nameFd})
        if (fd >= 0 && lockFile(fd, mode, false) != 0) {
            unlock();
            return false;
        }
    return true;
}

void FileLock::unlock() {
    // A working file's lock file goes while it is still held: a waiter then finds its file
    // without a name and takes the lock anew.
    if (m_fd >= 0 && !m_workingLock.isEmpty())
        ::unlink(m_workingLock.constData());
    m_workingLock.clear();
    for (int* fd : {&m_nameFd, &m_fd}) {
        if (*fd >= 0) {
            ::flock(*fd, LOCK_UN);
            ::close(*fd);
            *fd = -1;
        }
    }
}
