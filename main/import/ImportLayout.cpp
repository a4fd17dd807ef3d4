#include "ImportLayout.h"

#include <QFile>

namespace ImportLayout {

namespace {

// 1-based characters from..from+length-1 equal text; False when the bytes end before.
bool at(const QByteArray& bytes, int from, const char* text) {
    const qsizetype length = qsizetype(qstrlen(text));
    if (bytes.size() < from - 1 + length)
        return false;
    return QByteArrayView(bytes).sliced(from - 1, length) == QByteArrayView(text, length);
}

// Record length of the 700/702 layouts from the start of the second record.
bool fixedLength(const QByteArray& start, int32_t& length) {
    if (start.size() < DetectWindow)
        return false;
    if (at(start, 703, "036"))
        length = 702;
    else if (at(start, 701, "036"))
        length = 700;
    else
        return false;
    return true;
}

bool isFiller(char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\x1a';
}

bool onlyFiller(QByteArrayView rest) {
    for (char c : rest)
        if (!isFiller(c))
            return false;
    return true;
}

} // namespace

bool DetectDTA(const QByteArray& vbytStart) {
    if (vbytStart.size() < 25)
        return false;
    return at(vbytStart, 1, "01") && at(vbytStart, 21, "00000");
}

bool DetectEZAG(const QByteArray& vbytStart, int32_t& rlngRecordLength) {
    if (!fixedLength(vbytStart, rlngRecordLength))
        return false;
    return at(vbytStart, 10, "000001");
}

bool DetectSAD(const QByteArray& vbytStart, int32_t& rlngRecordLength) {
    if (!fixedLength(vbytStart, rlngRecordLength))
        return false;
    return at(vbytStart, 10, "000000");
}

bool DetectSAD128(const QByteArray& vbytStart, int32_t& rlngRecordLength) {
    if (vbytStart.size() < 133 || !at(vbytStart, 129, "01032"))
        return false;
    rlngRecordLength = 128;
    return at(vbytStart, 12, "000000");
}

Detection Detect(const QByteArray& vbytStart) {
    Detection found;
    int32_t length = 0;
    if (DetectDTA(vbytStart))
        found.layout = LayoutDTA;
    else if (DetectEZAG(vbytStart, length))
        found = {LayoutEZAG, length};
    else if (DetectSAD(vbytStart, length))
        found = {LayoutSAD, length};
    else if (DetectSAD128(vbytStart, length))
        found = {LayoutSAD128, length};
    return found;
}

bool ReadFileContents(const QString& vstrFilename, QByteArray& rbytContents) {
    QFile file(vstrFilename);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    rbytContents = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QByteArray ConvertUmlauts(const QByteArray& vbytText) {
    QByteArray out = vbytText;
    for (char& c : out) {
        switch (uint8_t(c)) {
        case 232:
            c = char(0xC4);
            break;
        case 238:
            c = char(0xD6);
            break;
        case 244:
            c = char(0xDC);
            break;
        default:
            break;
        }
    }
    return out;
}

QString FromFileText(const QByteArray& vbytText) {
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

Records CutDTARecords(const QByteArray& vbytContents) {
    Records result;
    const QByteArrayView data(vbytContents);
    QByteArray record;
    qsizetype pos = 0;
    while (pos < data.size()) {
        // Line ends between segments (a file written with them) are not part of any segment.
        while (pos < data.size() && (data[pos] == '\r' || data[pos] == '\n'))
            ++pos;
        if (pos >= data.size())
            break;
        if (data.size() - pos < 128) {
            if (!onlyFiller(data.sliced(pos)))
                result.ok = false;
            break;
        }
        const QByteArrayView segment = data.sliced(pos, 128);
        if (segment.startsWith("01") && !record.isEmpty()) {
            result.records.push_back(record);
            record.clear();
        }
        record.append(segment);
        pos += 128;
    }
    if (!record.isEmpty())
        result.records.push_back(record);
    return result;
}

Records CutFixedRecords(const QByteArray& vbytContents, int32_t vlngRecordLength) {
    Records result;
    if (vlngRecordLength <= 0) {
        result.ok = vbytContents.isEmpty();
        return result;
    }
    const QByteArrayView data(vbytContents);
    qsizetype pos = 0;
    while (data.size() - pos >= vlngRecordLength) {
        result.records.push_back(data.sliced(pos, vlngRecordLength).toByteArray());
        pos += vlngRecordLength;
    }
    // The last record of a file with line ends may lack its own.
    if (vlngRecordLength == 702 && data.size() - pos == 700) {
        result.records.push_back(data.sliced(pos).toByteArray());
        pos = data.size();
    }
    if (pos < data.size() && !onlyFiller(data.sliced(pos)))
        result.ok = false;
    return result;
}

} // namespace ImportLayout
