#pragma once
// A USB disk formatted ext4, served by the kernel's own driver, that can be pulled while in
// use: an ext4 image on a loop device, the image itself lying on an exFAT stick (CaseBlindDisk)
// whose FUSE server is killed by pull(). From then on every read the page cache cannot answer
// fails as a pulled disk's does (EIO), and a page a program mapped and had not yet read cannot
// be read either. dropCached() sends a file's pages out of the system's caches, so that a
// program reads them from the disk. available() false with why() where the machine cannot mount
// or the tools (mkfs.ext4, losetup and the stick's) are missing.

#include "CaseBlindDisk.h"
#include "MountWatch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class PullableExt4Disk {
public:
    explicit PullableExt4Disk(const QString& folder, qint64 bytes = 48 << 20)
        : m_backing(folder + QStringLiteral("/backing"), CaseBlindDisk::Kind::Exfat, QString(),
                    bytes + (16 << 20)),
          m_mount(folder + QStringLiteral("/ext4")) {
        QDir().mkpath(folder + QStringLiteral("/backing"));
        if (!m_backing.available()) {
            m_why = m_backing.why();
            return;
        }
        m_image = m_backing.folder() + QStringLiteral("/ext4.img");
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(bytes)) {
            m_why = QStringLiteral("no image file: ") + image.errorString();
            return;
        }
        image.close();
        QString device;
        if (!tool("mkfs.ext4", {QStringLiteral("-q"), QStringLiteral("-F"), m_image}) ||
            !tool("losetup", {QStringLiteral("-f"), QStringLiteral("--show"), m_image}, &device))
            return;
        m_loop = device.trimmed();
        mount_watch::looped(m_loop, m_image);
        QDir().mkpath(m_mount);
        mount_watch::mounted(m_mount);
        if (::mount(QFile::encodeName(m_loop).constData(), QFile::encodeName(m_mount).constData(),
                    "ext4", MS_NOSUID | MS_NODEV, nullptr) != 0) {
            m_why = QStringLiteral("ext4 did not mount: ") +
                    QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~PullableExt4Disk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        if (!m_loop.isEmpty())
            tool("losetup", {QStringLiteral("-d"), m_loop});
    }
    PullableExt4Disk(const PullableExt4Disk&) = delete;
    PullableExt4Disk& operator=(const PullableExt4Disk&) = delete;

    bool available() const { return m_mounted; }
    const QString& why() const { return m_why; }
    const QString& folder() const { return m_mount; }

    // The file's pages written to the disk and sent out of the caches of both file systems.
    bool dropCached(const QString& file) const {
        return drop(file) && drop(m_image);
    }
    // The disk pulled while in use: what is not cached can no longer be read, and the mount
    // goes as a desktop takes it away.
    bool pull() {
        if (!m_mounted || !m_backing.cutOff())
            return false;
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        m_mounted = false;
        return true;
    }

private:
    static bool drop(const QString& file) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool dropped =
            ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        return dropped;
    }
    bool tool(const char* name, const QStringList& args, QString* output = nullptr) {
        return stick_support::runTool(name, args, &m_why, output);
    }

    CaseBlindDisk m_backing;
    QString m_mount;
    QString m_image;
    QString m_loop;
    QString m_why;
    bool m_mounted = false;
};
