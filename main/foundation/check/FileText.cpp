#include "FileText.h"

namespace FileText {

qsizetype FindControlByte(QByteArrayView vbytText) {
    // Records almost never hold one: blocks are tested whole for any byte below the blank, DEL
    // or 0x80-0x9F (a loop the compiler vectorises), and the byte is looked for only in a block
    // that has such a byte.
    const auto* data = reinterpret_cast<const uint8_t*>(vbytText.data());
    const qsizetype size = vbytText.size();
    constexpr qsizetype Block = 32;
    qsizetype from = 0;
    for (; from + Block <= size; from += Block) {
        unsigned suspect = 0;
        for (qsizetype k = 0; k < Block; ++k) {
            const uint8_t c = data[from + k];
            suspect |= unsigned(c < 0x20) | unsigned(c == 0x7F) | unsigned((c & 0xE0) == 0x80);
        }
        if (suspect)
            for (qsizetype k = from; k < from + Block; ++k)
                if (IsControlByte(data[k]))
                    return k;
    }
    for (; from < size; ++from)
        if (IsControlByte(data[from]))
            return from;
    return -1;
}

QString FromWindows1252(QByteArrayView vbytText) {
    // 0x80 to 0x9F of Windows-1252; the five codes it leaves free stay as they are.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(vbytText.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : vbytText) {
        const uint8_t code = uint8_t(c);
        *to++ = (code >= 0x80 && code < 0xA0) ? QChar(high[code - 0x80]) : QChar(code);
    }
    return out;
}

} // namespace FileText
