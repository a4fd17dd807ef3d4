#pragma once
// The drive letters of the machine whose drive type is among those asked for. Linux has no
// drive letters: the stand-in knows one fixed drive, "C", the root of the file system, unless
// a caller hands it another table.
//   mask bits: 1 removable, 2 fixed, 4 remote, 8 CD-ROM, 16 RAM disk (the bit of drive type t
//   is 2^(t-2)); a mask of 0 asks for drives of unknown type (type 0).

#include <QList>
#include <QPair>
#include <QStringList>

class CSystemFile {
public:
    // Drive types as the system reports them: 0 unknown, 1 no root, 2 removable, 3 fixed,
    // 4 remote, 5 CD-ROM, 6 RAM disk.
    using DriveTable = QList<QPair<QChar, int>>;

    CSystemFile() : m_drives{{QChar(u'C'), 3}} {}
    explicit CSystemFile(DriveTable drives) : m_drives(std::move(drives)) {}

    // The letters in alphabetical order.
    QStringList GetDriveType(qint32 veDriveType) const;

private:
    DriveTable m_drives;
};
