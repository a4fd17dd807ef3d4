/*
 * Walks from A to Z, looks each letter up in the drive table and keeps those whose type the mask
 * selects.
 */
#include "CSystemFile.h"

QStringList CSystemFile::GetDriveType(qint32 veDriveType) const {
    QStringList letters;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        int type = 1;
        for (const auto& [drive, driveType] : m_drives)
            if (drive == QChar(letter))
                type = driveType;
        if (type == 1)
            continue;
        // Mask 6 takes types 3 and 4 (bits 2 and 4); types below 2 have no bit.
        const bool wanted =
            veDriveType == 0 ? type == 0 : type >= 2 && (veDriveType & (1 << (type - 2))) != 0;
        if (wanted)
            letters.append(QString(QChar(letter)));
    }
    return letters;
}
