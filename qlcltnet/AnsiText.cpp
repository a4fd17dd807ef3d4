#include "AnsiText.h"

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

QString decode(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(character(uchar(b)));
    return text;
}

QString decodeLatin9(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        switch (uchar(b)) {
        case 0xA4:
            text.append(QChar(0x20AC));
            break;
        case 0xA6:
            text.append(QChar(0x0160));
            break;
        case 0xA8:
            text.append(QChar(0x0161));
            break;
        case 0xB4:
            text.append(QChar(0x017D));
            break;
        case 0xB8:
            text.append(QChar(0x017E));
            break;
        case 0xBC:
            text.append(QChar(0x0152));
            break;
        case 0xBD:
            text.append(QChar(0x0153));
            break;
        case 0xBE:
            text.append(QChar(0x0178));
            break;
        default:
            text.append(QChar(uchar(b)));
        }
    }
    return text;
}

QByteArray encode(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int n = code(c);
        bytes.append(n < 0 ? '?' : char(n));
    }
    return bytes;
}

} // namespace AnsiText
