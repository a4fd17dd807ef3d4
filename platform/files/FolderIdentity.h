#pragma once
// Which disk a folder lies on, told so that the same disk mounted again at the same place
// gives the same answer and another disk does not: the folder its file system is mounted on,
// the file system's type, and the identity the file system carries itself (its UUID or volume
// serial), read from the device or image file it was mounted from. Two sticks of one label that
// a desktop mounts at the same folder differ in that identity. A mount folder that stays when
// its disk is taken away (a mount point of the system's table, a share's folder, a bind mount)
// then lies on the disk beneath it and gives another answer. A device number does not do: a
// stick served through FUSE gets a new one at every mount. Where the device cannot be read (a
// user without root, a container or a sandbox whose /dev lacks it, a table that says
// /dev/root), the disk is known by what can be read of it: the system's list of disks by their
// identity, the number of a disk built into the machine, the image file behind a loop device
// or a stick's image, a logical volume's or an encrypted disk's identity in the device mapper.

#include <QString>

class FolderIdentity {
public:
    QString type;       // "ext4", "fuseblk", "cifs", ...
    QString mountPoint; // where that file system is mounted, "/" for the root
    // The file system's own identity ("7BA4-B865", "48B07C5E3A4C721F"), or what stands for it
    // where that cannot be read ("dev 8:2", "image 254:0:1234+0", "dm LVM-..."); empty where it
    // carries none (tmpfs, a share) or nothing of it can be read.
    QString volume;
    // Whether the volume was looked for: false for a record an earlier version made.
    bool volumeLookedFor = false;
    // Whether nothing of the disk's identity could be read: such a disk is never taken for the
    // recorded one.
    bool volumeUnreadable = false;

    // The disk of a folder that is there; empty when it cannot be told, with *rerror (when
    // given) set to the system's error number.
    static FolderIdentity of(const QString& folder, int* rerror = nullptr);

    bool isEmpty() const { return mountPoint.isEmpty(); }
    // Whether now (of() the folder today) is the disk this identity recorded: the same type and
    // mount folder, and the same volume identity where the record has one. A disk whose identity
    // cannot be read now is not the recorded one; one recorded as unreadable is only where a disk
    // built into the machine is mounted there now; where the record shows that the disk had none
    // (or an earlier version made it), the type and the mount folder decide.
    bool sameDisk(const FolderIdentity& now) const;

    // One line as a record keeps it ("fuseblk /media/stick"), and back; an empty or
    // unreadable record gives an empty identity. The volume is a record of its own ("uuid
    // 7BA4-B865", "none", or "unreadable"), so that an earlier version reads the first as before;
    // without it (empty) the identity is taken as an earlier version's.
    QString toRecord() const;
    QString volumeRecord() const;
    static FolderIdentity fromRecord(const QString& record,
                                     const QString& volumeRecord = QString());
};
