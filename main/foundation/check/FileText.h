#pragma once
// The text of files other programs wrote, as every reader takes it: one Windows-1252
// character per byte, and the one rule for bytes that are no character. A control character
// (C0, DEL, or a code Windows-1252 leaves undefined, which would be read as a C1 control)
// never belongs to a field's text: a copy, a transfer or a disk damaged the file, and a reader
// refuses it rather than store the character.

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace FileText {

// C0 controls, DEL, and 0x81, 0x8D, 0x8F, 0x90, 0x9D.
constexpr bool IsControlByte(uint8_t vbytCode) {
    return vbytCode < 0x20 || vbytCode == 0x7F || vbytCode == 0x81 || vbytCode == 0x8D ||
           vbytCode == 0x8F || vbytCode == 0x90 || vbytCode == 0x9D;
}

// The position (from 0) of the first control byte, -1 when there is none.
qsizetype FindControlByte(QByteArrayView vbytText);

// One character per byte, as Windows-1252 reads it; the undefined codes are read as the C1
// controls of the same number (FindControlByte finds them first).
QString FromWindows1252(QByteArrayView vbytText);

} // namespace FileText
