#include "FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::~FileLock() {
    unlock();
}

QString FileLock::lockPathFor(const QString& databasePath) {
    return databasePath + QStringLiteral(".lock");
}

bool FileLock::tryLock(const QString& databasePath, Mode mode, QString* error) {
    return tryLockNative(QFile::encodeName(databasePath), mode, error);
}

bool FileLock::tryLockNative(const QByteArray& databasePath, Mode mode, QString* error) {
    unlock();
    const QByteArray path = databasePath + ".lock";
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
        return false;
    }
    const int op = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (error)
            *error = err == EWOULDBLOCK ? QString() : QString::fromLocal8Bit(std::strerror(err));
        return false;
    }
    m_fd = fd;
    return true;
}

void FileLock::unlock() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}
