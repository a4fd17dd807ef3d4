/*
 * Converts between QString and single-byte text in Windows-1252 or ISO-8859-15. Each decoder
 * builds a 256-entry table on first use and maps every byte to one UTF-16 unit, so text grows by
 * exactly the byte count. Encoding goes character by character through code(), which inverts
 * character(), so decoding bytes as Windows-1252 and encoding the result gives the same bytes
 * back.
 */
#include "AnsiText.h"

#include <array>

namespace {

// 0x80 to 0x9F; 0 where Windows-1252 leaves the code undefined (kept as the control character).
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

namespace AnsiText {

int code(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // U+20AC matches entry 0 and gives 0x80. U+0081 meets the 0 at entry 1 and gives 0x81, while
    // U+0080 finds no match and gives -1, because entry 0 is taken.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i))
            return 0x80 + i;
    return -1;
}

QChar character(uchar byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] != 0)
        return QChar(kHigh[byte - 0x80]);
    return QChar(byte);
}

namespace {

char16_t latin9(uchar byte) {
    switch (byte) {
    case 0xA4:
        return 0x20AC;
    case 0xA6:
        return 0x0160;
    case 0xA8:
        return 0x0161;
    case 0xB4:
        return 0x017D;
    case 0xB8:
        return 0x017E;
    case 0xBC:
        return 0x0152;
    case 0xBD:
        return 0x0153;
    case 0xBE:
        return 0x0178;
    default:
        return byte;
    }
}

using Table = std::array<char16_t, 256>;

template <typename Map> Table tableOf(Map map) {
    Table table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = map(uchar(byte));
    return table;
}

// One character per byte, looked up in the page's table and written straight into the text's
// own buffer.
void appendMapped(QString& text, QByteArrayView bytes, const Table& table) {
    // The old length marks where the new text starts; data() must be called after resize, which
    // may move the buffer.
    const qsizetype at = text.size();
    text.resize(at + bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data()) + at;
    for (const char b : bytes)
        *out++ = table[uchar(b)];
}

} // namespace

void appendDecoded(QString& text, QByteArrayView bytes) {
    static const Table table =
        tableOf([](uchar byte) { return char16_t(character(byte).unicode()); });
    appendMapped(text, bytes, table);
}

void appendDecodedLatin9(QString& text, QByteArrayView bytes) {
    static const Table table = tableOf(latin9);
    appendMapped(text, bytes, table);
}

QString decode(const QByteArray& bytes) {
    QString text;
    appendDecoded(text, bytes);
    return text;
}

QString decodeLatin9(const QByteArray& bytes) {
    QString text;
    appendDecodedLatin9(text, bytes);
    return text;
}

QByteArray encode(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character, so its second half is skipped and the pair becomes a
        // single "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int n = code(c);
        bytes.append(n < 0 ? '?' : char(n));
    }
    return bytes;
}

} // namespace AnsiText
