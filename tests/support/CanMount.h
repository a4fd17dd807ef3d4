#pragma once
// Whether this machine lets a test mount a disk: root alone is not enough where the system takes
// the right to mount away (a container without CAP_SYS_ADMIN, a seccomp rule). Found once per
// process by mounting a tiny file system of its own and taking it away again; every test that
// mounts (SmallDisk, CaseBlindDisk, a bind mount) asks here and skips with the reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace can_mount {

// Empty where a disk can be mounted; else why not, in words for the skip.
inline const QString& whyNot() {
    static const QString why = []() -> QString {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a disk needs root");
        std::string place =
            (QDir::tempPath() + QStringLiteral("/ql-mount-probe-XXXXXX")).toStdString();
        if (!::mkdtemp(place.data()))
            return QStringLiteral("no folder to try a mount on: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        QString refusal;
        if (::mount("tmpfs", place.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    "size=64k,mode=0700") == 0)
            ::umount2(place.c_str(), MNT_DETACH);
        else
            refusal = QStringLiteral("this machine lets no disk be mounted (mount: ") +
                      QString::fromLocal8Bit(std::strerror(errno)) +
                      QStringLiteral("; a container without CAP_SYS_ADMIN?)");
        ::rmdir(place.c_str());
        return refusal;
    }();
    return why;
}

// The same for a stick, which is served through FUSE: its device must be there to be opened.
inline QString whyNoStick() {
    if (const QString& why = whyNot(); !why.isEmpty())
        return why;
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("a stick is served through FUSE, and /dev/fuse cannot be opened: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}

} // namespace can_mount

// Skip the test, with the reason, where the machine cannot mount (a stick: or serve one).
#define QL_SKIP_WITHOUT_MOUNTS()                                                                   \
    do {                                                                                           \
        if (const QString why_ = can_mount::whyNot(); !why_.isEmpty())                             \
            GTEST_SKIP() << why_.toStdString();                                                    \
    } while (false)
#define QL_SKIP_WITHOUT_STICKS()                                                                   \
    do {                                                                                           \
        if (const QString why_ = can_mount::whyNoStick(); !why_.isEmpty())                         \
            GTEST_SKIP() << why_.toStdString();                                                    \
    } while (false)
