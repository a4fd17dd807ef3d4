/*
 * Decodes a page's raw bytes into text and shortens that text for display. Text settles on one
 * reading: a byte order mark decides first, then error-free UTF-8, then the ANSI code page. All
 * puts that reading first and adds the wide encodings for a caller that searches, where a wrong
 * guess only adds a useless string. Excerpt works on text already decoded.
 */
#include "PageReadings.h"

#include "AnsiText.h"

#include <QStringDecoder>

namespace PageReadings {

namespace {

// The views carry explicit lengths because two of the marks contain zero bytes, at which a length
// taken from a C string would stop.
struct Mark {
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
};

// UTF-32LE's mark begins with UTF-16LE's: the longer marks are asked first.
const Mark kMarks[] = {
    {QByteArrayView("\xff\xfe\0\0", 4), QStringConverter::Utf32LE},
    {QByteArrayView("\0\0\xfe\xff", 4), QStringConverter::Utf32BE},
    {QByteArrayView("\xef\xbb\xbf", 3), QStringConverter::Utf8},
    {QByteArrayView("\xff\xfe", 2), QStringConverter::Utf16LE},
    {QByteArrayView("\xfe\xff", 2), QStringConverter::Utf16BE},
};

QString decoded(QByteArrayView bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString Text(const QByteArray& bytes) {
    for (const Mark& mark : kMarks)
        if (QByteArrayView(bytes).startsWith(mark.bytes))
            return decoded(QByteArrayView(bytes).sliced(mark.bytes.size()), mark.encoding);
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy and runs when the result becomes a QString, so the conversion has to stand
    // before hasError is asked.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? AnsiText::decode(bytes) : text;
}

QStringList All(const QByteArray& bytes) {
    QStringList readings{Text(bytes)};
    // Without a zero byte no ASCII character stands in a wider unit.
    if (!bytes.contains('\0'))
        return readings;
    for (const QStringConverter::Encoding encoding :
         {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE,
          QStringConverter::Utf32BE})
        readings << decoded(bytes, encoding);
    return readings;
}

QString Excerpt(const QString& page, const QString& cutNote) {
    constexpr qsizetype kMaxCharacters = 2000;
    constexpr int kMaxLines = 30;
    qsizetype end = 0;
    int lines = 1;
    bool atLineEnd = false;
    while (end < page.size() && end < kMaxCharacters) {
        // The count starts at 1, so the 30th line break raises it to 31 and stops the loop there:
        // thirty lines are kept, without that last break.
        if (page.at(end) == u'\n' && ++lines > kMaxLines) {
            atLineEnd = true;
            break;
        }
        ++end;
    }
    if (end >= page.size())
        return page;
    // Cut after a whole line or word where one ends near the limit, never inside a surrogate
    // pair.
    if (!atLineEnd) {
        // Here end is 2000: a line break counts from index 1701 on, and failing that a blank from
        // 1901 on, so tidying the cut costs at most about 300 characters.
        const qsizetype lineEnd = page.lastIndexOf(u'\n', end - 1);
        const qsizetype blank = page.lastIndexOf(u' ', end - 1);
        if (lineEnd > 0 && lineEnd > end - 300)
            end = lineEnd;
        else if (blank > 0 && blank > end - 100)
            end = blank;
        else if (page.at(end - 1).isHighSurrogate())
            --end;
    }
    return QStringView(page).first(end).trimmed().toString() + QStringLiteral(" [\u2026]\r\n\r\n") +
           cutNote;
}

} // namespace PageReadings
