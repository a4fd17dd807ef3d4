#include "FileLock.h"

#include "UserFileWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the lock file of that name, made when missing; -1 with errno.
int openLockFile(const QByteArray& path, QString* error) {
    // Never through a link: one that leads nowhere would have its target made, wherever it
    // points.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0660);
    const int createError = errno;
    if (fd < 0 && errno != ELOOP)
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // No lock file there to read: why it could not be made tells (a read-only folder).
        const int why = errno == ENOENT ? createError : errno;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(why));
        errno = why;
    }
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

// Takes the lock file of that name without waiting: its descriptor, or -1 (error empty for
// another holder).
int takeLock(const QByteArray& path, FileLock::Mode mode, QString* error) {
    const int fd = openLockFile(path, error);
    if (fd < 0)
        return -1;
    if (const int err = lockFile(fd, mode, false); err != 0) {
        ::close(fd);
        if (error)
            *error = err == EWOULDBLOCK ? QString() : QString::fromLocal8Bit(std::strerror(err));
        errno = err;
        return -1;
    }
    return fd;
}

// The file a database's name leads to; the name itself where it leads nowhere.
QByteArray databaseFileOf(const QByteArray& databasePath) {
    int error = 0;
    const QByteArray real = UserFileWriter::resolve(databasePath, &error);
    return error == 0 ? real : databasePath;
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
    const QByteArray real = databaseFileOf(databasePath);
    const int fd = takeLock(real + ".lock", mode, error);
    if (fd < 0)
        return false;
    int nameFd = -1;
    if (real != databasePath) {
        // Where the name is a link, an earlier version given that name looks beside it; a
        // name only another path to the same lock file (a linked folder) is not taken twice.
        QString nameError;
        nameFd = takeLock(databasePath + ".lock", mode, &nameError);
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

bool FileLock::lockWorkingFile(const QByteArray& name, Mode mode, bool wait,
                               const std::function<void()>& waiting, QString* error) {
    unlock();
    const QByteArray path = name + ".lock";
    bool told = false;
    for (;;) {
        const int fd = openLockFile(path, error);
        if (fd < 0)
            return false;
        int err = lockFile(fd, mode, false);
        if (err == EWOULDBLOCK && wait) {
            if (waiting && !told)
                waiting();
            told = true;
            err = lockFile(fd, mode, true);
        }
        if (err != 0) {
            ::close(fd);
            if (error)
                *error =
                    err == EWOULDBLOCK ? QString() : QString::fromLocal8Bit(std::strerror(err));
            return false;
        }
        // The holder before removed the lock file it let go: the lock is on the file the name
        // leads to now, never on one that has no name any more.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_workingLock = path;
            return true;
        }
        ::close(fd);
    }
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
