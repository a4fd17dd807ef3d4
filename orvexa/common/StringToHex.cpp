/*
 * Writes text as pairs of hex digits and reads such pairs back; characters outside the code page
 * don't survive the round trip.
 */
#include "StringToHex.h"

#include "clsEncryption.h"

QString StringToHex(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        int code = clsEncryption::ansiCode(c);
        // The trip back exposes a character the code page lacks: U+0141 becomes "41", which reads
        // back as "A".
        if (clsEncryption::ansiChar(code) != c)
            code = c.unicode() & 0xFF;
        out += QString::number(code, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

bool HexToString(const QString& hex, QString& text) {
    if (hex.size() % 2 != 0)
        return false;
    QString out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        bool ok = false;
        const int code = hex.mid(i, 2).toInt(&ok, 16);
        // toInt accepts a sign, so "+5" would otherwise pass as 5.
        if (!ok || hex.at(i) == u'+' || hex.at(i) == u'-')
            return false;
        out += clsEncryption::ansiChar(code);
    }
    // Assigned only after the last pair, so a refused input leaves the caller's text untouched.
    text = out;
    return true;
}
