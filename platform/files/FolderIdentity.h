#pragma once
// Which disk a folder lies on, told so that the same disk mounted again at the same place
// gives the same answer and another disk does not: the folder its file system is mounted on,
// the file system's type, and the identity the file system carries itself (its UUID or volume
// serial), read from the device or image file it was mounted from. Two sticks of one label that
// a desktop mounts at the same folder differ in that identity. A mount folder that stays when
// its disk is taken away (a mount point of the system's table, a share's folder, a bind mount)
// then lies on the disk beneath it and gives another answer. A device number does not do: a
// stick served through FUSE gets a new one at every mount.

#include <QString>

class FolderIdentity {
public:
    QString type;       // "ext4", "fuseblk", "cifs", ...
    QString mountPoint; // where that file system is mounted, "/" for the root
    // The file system's own identity ("7BA4-B865", "48B07C5E3A4C721F"); empty where it carries
    // none (tmpfs, a share) or it cannot be read.
    QString volume;
    // Whether the volume was looked for: false for a record an earlier version made.
    bool volumeLookedFor = false;
    // Whether the disk's identity could not be read (by a user who may not read its device or
    // image): such a disk is never taken for another, nor another for it.
    bool volumeUnreadable = false;

    // The disk of a folder that is there; empty when it cannot be told, with *rerror (when
    // given) set to the system's error number.
    static FolderIdentity of(const QString& folder, int* rerror = nullptr);

    bool isEmpty() const { return mountPoint.isEmpty(); }
    // Whether now (of() the folder today) is the disk this identity recorded: the same type and
    // mount folder, and the same volume identity where the record has one. A disk whose identity
    // cannot be read, now or in the record, is not the recorded one; where the record shows that
    // the disk had none (or an earlier version made it), the type and the mount folder decide.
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
