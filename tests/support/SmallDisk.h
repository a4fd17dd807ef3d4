#pragma once
// A small file system of its own (tmpfs) mounted on a new folder while the object lives, so
// that a write meets a real full disk (ENOSPC). Where the machine cannot mount (no root, a
// container without the right) available() is false and why() says so for the test's skip.
// The mount goes with the object, even when busy, and with the test's process where that is
// killed (MountWatch.h).

#include "CanMount.h"
#include "MountWatch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk {
public:
    // files > 0: no more files than that fit on it (a new file meets ENOSPC past them).
    SmallDisk(const QString& folder, qint64 bytes, int files = 0) : m_folder(folder) {
        QDir().mkpath(folder);
        std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (files > 0)
            options += ",nr_inodes=" + std::to_string(files);
        m_why = can_mount::whyNot();
        if (!m_why.isEmpty())
            return;
        mount_watch::mounted(folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return m_mounted; }
    const QString& why() const { return m_why; }
    const QString& folder() const { return m_folder; }
    // Mounts the disk again read-only, as a write-protected medium, which root cannot write
    // either.
    bool makeReadOnly() const {
        return m_mounted && ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                                    MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    // Fills the disk up to the last few bytes with a file of that name.
    bool fill(const QString& name) const {
        QFile file(QDir(m_folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size())
            ;
        // What is left is smaller than a block.
        while (file.write(block.left(1)) == 1)
            ;
        file.close();
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};
