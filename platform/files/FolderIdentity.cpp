#include "FolderIdentity.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <blkid/blkid.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// How a disk built into the machine is named where its identity cannot be read: by its number.
const QString kBuiltInDisk = QStringLiteral("dev ");

// The system's table spells a space, tab, newline and backslash in a path as \ooo.
QByteArray unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code > 0 && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

struct Mount {
    QByteArray id;
    dev_t device = 0;
    QByteArray point;
    QByteArray type;
    QByteArray source; // the device, image file or name the file system was mounted from
};

QList<Mount> mounts(int* rerror) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) {
        *rerror = ENOENT;
        return {};
    }
    QList<Mount> out;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 5 || dash + 1 >= fields.size())
            continue;
        const QList<QByteArray> device = fields[2].split(':');
        if (device.size() != 2)
            continue;
        out.append({fields[0], makedev(device[0].toUInt(), device[1].toUInt()), unescape(fields[4]),
                    fields[dash + 1], unescape(fields.value(dash + 2))});
    }
    return out;
}

bool contains(const QByteArray& point, const QByteArray& path) {
    if (point == "/")
        return path.startsWith('/');
    return path == point || (path.startsWith(point) && path.at(point.size()) == '/');
}

// What a disk tells of itself: the identity it carries, that it carries none, or that this
// user cannot read it (a device or image file only root may read).
struct Volume {
    QString identity;
    bool readable = true;
};

// The identity the file system carries in its superblock (an ext4 or btrfs UUID, an NTFS, FAT
// or exFAT volume serial), read from the device or image file it was mounted from.
Volume superblockIdentity(const QByteArray& source) {
    blkid_probe probe = blkid_new_probe_from_filename(source.constData());
    if (!probe)
        return {QString(), false};
    Volume volume;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID);
    const char* value = nullptr;
    const int found = blkid_do_safeprobe(probe);
    if (found == 0 && blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value)
        volume.identity = QString::fromUtf8(value);
    else if (found < 0)
        volume.readable = false;
    blkid_free_probe(probe);
    return volume;
}

// A device the user may not read is named by its identity in the system's own list.
QString identityByLink(dev_t device) {
    const QString links = QStringLiteral("/dev/disk/by-uuid");
    for (const QString& name : QDir(links).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (::stat(QFile::encodeName(links + u'/' + name).constData(), &st) == 0 &&
            S_ISBLK(st.st_mode) && st.st_rdev == device)
            return name;
    }
    return {};
}

// A disk built into the machine (not removable, not on USB, not a card in a reader's slot, not a
// loop device another image can be attached to) is the same disk while its device number is:
// named by that number where its identity cannot be read, so that a folder on it is not taken
// for one on an unknown disk. A card reader may call its slot fixed.
QString fixedDiskNumber(dev_t device) {
    const QString node =
        QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device));
    const QString real = QFileInfo(node).canonicalFilePath();
    if (real.isEmpty() || real.contains(u"/virtual/") || real.contains(u"/usb") ||
        real.contains(u"/memstick"))
        return {};
    // A partition's disk says whether it is removable.
    for (const QString& disk : {real, QFileInfo(real).path()}) {
        QFile removable(disk + QStringLiteral("/removable"));
        if (!removable.open(QIODevice::ReadOnly))
            continue;
        if (removable.readAll().trimmed() != "0")
            return {};
        // On an MMC host only a soldered chip (eMMC) stays; an SD card comes and goes.
        if (real.contains(u"/mmc_host/")) {
            QFile type(disk + QStringLiteral("/device/type"));
            if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed() != "MMC")
                return {};
        }
        return kBuiltInDisk + QStringLiteral("%1:%2").arg(major(device)).arg(minor(device));
    }
    return {};
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// An image file is told by the file itself (where it lies and which file it is there), and by
// where the disk begins in it.
QString imageIdentity(const QByteArray& image, const QByteArray& offset = "0") {
    struct stat st {};
    if (::stat(image.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("image %1:%2:%3+%4")
        .arg(major(st.st_dev))
        .arg(minor(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(QString::fromLatin1(offset));
}

// What the system tells anyone of a device it maps: a loop device's image file, a logical
// volume's or an encrypted disk's identity in the device mapper.
QString mappedIdentity(dev_t device) {
    const QString node =
        QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device));
    if (QByteArray backing = fileText(node + QStringLiteral("/loop/backing_file"));
        !backing.isEmpty()) {
        // An image removed while attached is not the file now under its name.
        if (backing.endsWith(" (deleted)"))
            return {};
        const QByteArray offset = fileText(node + QStringLiteral("/loop/offset"));
        return imageIdentity(backing, offset.isEmpty() ? QByteArray("0") : offset);
    }
    if (const QByteArray mapped = fileText(node + QStringLiteral("/dm/uuid")); !mapped.isEmpty())
        return QStringLiteral("dm ") + QString::fromUtf8(mapped);
    return {};
}

// A block device whose superblock this user cannot read, or which is not in this system's /dev
// (a container, a sandbox, a table that says /dev/root), is known by what can be read of it.
Volume unreadableBlockDevice(dev_t device) {
    if (QString identity = identityByLink(device); !identity.isEmpty())
        return {identity, true};
    if (QString number = fixedDiskNumber(device); !number.isEmpty())
        return {number, true};
    if (QString mapped = mappedIdentity(device); !mapped.isEmpty())
        return {mapped, true};
    return {QString(), false};
}

// What the mount was made from tells the disk: a block device (a stick, a loop device) or an
// image file (a FUSE server's disk). A source that is neither (tmpfs, overlay, a share, a FUSE
// server that names only itself) carries no identity of its own.
Volume volumeOf(const Mount& mount) {
    struct stat st {};
    if (mount.source.startsWith('/') && ::stat(mount.source.constData(), &st) == 0) {
        if (!S_ISBLK(st.st_mode) && !S_ISREG(st.st_mode))
            return {};
        const Volume read = superblockIdentity(mount.source);
        if (!read.identity.isEmpty() || read.readable)
            return read;
        if (S_ISREG(st.st_mode)) {
            const QString image = imageIdentity(mount.source);
            return {image, !image.isEmpty()};
        }
        return unreadableBlockDevice(st.st_rdev);
    }
    // A source this user may not look at, or that is not there (a device the mount table names
    // that this system's /dev does not hold): a disk told by what can be read of it, never taken
    // for another.
    if (mount.source.startsWith('/'))
        return major(mount.device) != 0 ? unreadableBlockDevice(mount.device)
                                        : Volume{QString(), false};
    // A file system of the kernel's on a block device, whatever its source says.
    if (major(mount.device) != 0)
        return unreadableBlockDevice(mount.device);
    return {};
}

} // namespace

FolderIdentity FolderIdentity::of(const QString& folder, int* rerror) {
    int error = 0;
    int* err = rerror ? rerror : &error;
    *err = 0;
    const QByteArray path = QFile::encodeName(folder);
    struct statx sx {};
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_MNT_ID, &sx) != 0) {
        *err = errno;
        return {};
    }
    const QList<Mount> table = mounts(err);
    const Mount* found = nullptr;
    if (sx.stx_mask & STATX_MNT_ID) {
        const QByteArray id = QByteArray::number(quint64(sx.stx_mnt_id));
        for (const Mount& mount : table)
            if (mount.id == id)
                found = &mount;
    } else {
        // An older system: the mount of the longest folder that holds the path, of the
        // folder's device where one of them is (a later mount over an earlier one wins).
        char resolved[PATH_MAX];
        if (!::realpath(path.constData(), resolved)) {
            *err = errno;
            return {};
        }
        const QByteArray real(resolved);
        const dev_t device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        for (const bool sameDevice : {true, false}) {
            for (const Mount& mount : table)
                if ((!sameDevice || mount.device == device) && contains(mount.point, real) &&
                    (!found || mount.point.size() >= found->point.size()))
                    found = &mount;
            if (found)
                break;
        }
    }
    if (!found) {
        if (*err == 0)
            *err = ENOENT;
        return {};
    }
    FolderIdentity identity;
    identity.type = QString::fromUtf8(found->type);
    identity.mountPoint = QFile::decodeName(found->point);
    const Volume volume = volumeOf(*found);
    identity.volume = volume.identity;
    identity.volumeUnreadable = !volume.readable;
    identity.volumeLookedFor = true;
    return identity;
}

bool FolderIdentity::sameDisk(const FolderIdentity& now) const {
    if (isEmpty() || now.isEmpty() || type != now.type || mountPoint != now.mountPoint)
        return false;
    // An earlier version's record knows the type and the mount folder only.
    if (!volumeLookedFor)
        return true;
    // A disk whose identity cannot be read now is never taken for the recorded one: two sticks
    // of one label would look alike. Where neither carries one (tmpfs, a share), the type and
    // the mount folder are all there is.
    if (now.volumeUnreadable)
        return false;
    // An earlier version could not tell a disk whose device is not in /dev (a container, a
    // sandbox) by anything: where a disk built into the machine is mounted there now, that was it.
    if (volumeUnreadable)
        return now.volume.startsWith(kBuiltInDisk);
    return volume == now.volume;
}

QString FolderIdentity::toRecord() const {
    return isEmpty() ? QString() : type + u' ' + mountPoint;
}

QString FolderIdentity::volumeRecord() const {
    if (isEmpty() || !volumeLookedFor)
        return QString();
    if (volumeUnreadable)
        return QStringLiteral("unreadable");
    return volume.isEmpty() ? QStringLiteral("none") : QStringLiteral("uuid ") + volume;
}

FolderIdentity FolderIdentity::fromRecord(const QString& record, const QString& volumeRecord) {
    const qsizetype space = record.indexOf(u' ');
    if (space <= 0 || space + 1 >= record.size())
        return {};
    FolderIdentity identity;
    identity.type = record.left(space);
    identity.mountPoint = record.mid(space + 1);
    if (volumeRecord == u"none") {
        identity.volumeLookedFor = true;
    } else if (volumeRecord == u"unreadable") {
        identity.volumeLookedFor = true;
        identity.volumeUnreadable = true;
    } else if (volumeRecord.startsWith(u"uuid ") && volumeRecord.size() > 5) {
        identity.volume = volumeRecord.mid(5);
        identity.volumeLookedFor = true;
    }
    return identity;
}
