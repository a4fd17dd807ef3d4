#pragma once
// Which disk a folder lies on, told so that the same disk mounted again at the same place
// gives the same answer: the folder its file system is mounted on and the file system's type.
// A mount folder that stays when its disk is taken away (a mount point of the system's table,
// a share's folder, a bind mount) then lies on the disk beneath it and gives another answer.
// A device number does not do: a stick served through FUSE gets a new one at every mount.

#include <QString>

class FolderIdentity {
public:
    QString type;       // "ext4", "fuseblk", "cifs", ...
    QString mountPoint; // where that file system is mounted, "/" for the root

    // The disk of a folder that is there; empty when it cannot be told, with *rerror (when
    // given) set to the system's error number.
    static FolderIdentity of(const QString& folder, int* rerror = nullptr);

    bool isEmpty() const { return mountPoint.isEmpty(); }
    bool operator==(const FolderIdentity&) const = default;

    // One line as a record keeps it ("fuseblk /media/stick"), and back; an empty or
    // unreadable record gives an empty identity.
    QString toRecord() const;
    static FolderIdentity fromRecord(const QString& record);
};
