/*
 * Recognises the layout of a payment file from its first bytes and cuts the content into records,
 * from bytes in memory or through a moving window over a device. Detect yields the layout and, for
 * fixed-length layouts, the record length; RecordReader::Next uses that length to choose its
 * cutter, 0 meaning DTA. Both cutters start at m_pos, the first byte not yet given out, and call
 * need before looking at data. Callers repeat Next until it returns False and then ask Ok, because
 * leftover bytes or a read error show only there.
 */
#include "ImportLayout.h"

#include "FileText.h"

#include <QFile>

#include <algorithm>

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
    // The second record's marker gives the length: it stands at character 703 after 700 characters
    // and a two-byte line end, at 701 when records follow directly.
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

// The length can be set although the answer is False, so use it only after True. Characters 10 to
// 15 tell this layout (000001) from SAD (000000).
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
    // The five characters compared from 129 on end at 133, hence the minimum size.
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
    // After a read error readAll still returns what it got, so rbytContents may be partial when
    // this is False.
    return file.error() == QFileDevice::NoError;
}

// Replaces single bytes in place, so the length and all field positions stay the same. In
// Windows-1252 the results are Ä, Ö and Ü.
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

// Drops the line end of a 702-byte record, so it equals a last record of 700 bytes without one.
// The view points into vbytRecord, which must outlive it.
QByteArrayView RecordText(const QByteArray& vbytRecord, int32_t vlngRecordLength) {
    QByteArrayView text(vbytRecord);
    if (vlngRecordLength == 702 && text.size() > 700 && text.sliced(700) == "\r\n")
        return text.first(700);
    return text;
}

QString FromFileText(QByteArrayView vbytText) {
    return FileText::FromWindows1252(vbytText);
}

// m_atEnd starts true, so need never reads. The caller's bytes must outlive the reader and the
// records it gives, which refer to them without a copy.
RecordReader::RecordReader(const QByteArray& vbytContents, int32_t vlngRecordLength)
    : m_data(vbytContents), m_length(vlngRecordLength), m_atEnd(true) {}

RecordReader::RecordReader(QIODevice& vFile, int32_t vlngRecordLength)
    : m_length(vlngRecordLength), m_file(&vFile) {}

// Makes n bytes from m_pos available, or fewer at the end of the data, so callers must check the
// size again. Reading may move the window: keep offsets across a call, not views.
void RecordReader::need(qsizetype n) {
    if (m_atEnd || m_window.size() - m_pos >= n)
        return;
    // A window of some blocks, whatever the file's size.
    constexpr qsizetype Block = 64 * 1024;
    while (!m_atEnd && m_window.size() - m_pos < n) {
        const qsizetype had = m_window.size();
        // With 100 bytes left and 702 wanted, 602 are short, but a whole block is read.
        const qsizetype more = std::max(Block, n - (had - m_pos));
        m_window.resize(had + more);
        const qint64 got = m_file->read(m_window.data() + had, more);
        if (got < 0)
            m_readError = true;
        m_window.resize(had + std::max<qint64>(got, 0));
        if (got <= 0)
            m_atEnd = true;
    }
    m_data = QByteArrayView(m_window);
}

// Window bytes are copied because the window moves later; bytes in memory are only referred to.
QByteArray RecordReader::give(qsizetype start, qsizetype length) const {
    return m_file ? QByteArray(m_data.data() + start, length)
                  : QByteArray::fromRawData(m_data.data() + start, length);
}

bool RecordReader::Next(QByteArray& rbytRecord) {
    // What was given is gone from the window (kept small, moved now and then).
    if (m_file && m_pos >= 64 * 1024) {
        // Done only between records, since the cutters hold offsets into the window while they
        // work.
        m_window.remove(0, m_pos);
        m_pos = 0;
        m_data = QByteArrayView(m_window);
    }
    const bool found = m_length == 0 ? nextDTA(rbytRecord) : nextFixed(rbytRecord);
    if (m_readError)
        m_ok = false;
    return found && !m_readError;
}

// Segments lying side by side are given as one slice. At the first gap, say a segment ending at
// 128 and the next starting at 130, those so far go to m_buffer and later ones are appended, so
// the record has no line ends in it.
bool RecordReader::nextDTA(QByteArray& record) {
    qsizetype start = 0, end = 0;
    int segments = 0;
    bool joined = false;
    for (;;) {
        // Line ends between segments (a file written with them) are not part of any segment.
        qsizetype at = m_pos;
        for (;; ++at) {
            need(at - m_pos + 1);
            if (at >= m_data.size() || (m_data[at] != '\r' && m_data[at] != '\n'))
                break;
        }
        if (at >= m_data.size()) {
            m_pos = at;
            break;
        }
        need(at - m_pos + 128);
        if (m_data.size() - at < 128) {
            // A cut segment clears m_ok, yet the complete segments before it are still given as a
            // record.
            if (!onlyFiller(m_data.sliced(at)))
                m_ok = false;
            m_pos = m_data.size();
            break;
        }
        const QByteArrayView segment = m_data.sliced(at, 128);
        // Segment "01" begins the next record.
        if (segments > 0 && segment.startsWith("01"))
            break;
        if (segments == 0) {
            start = at;
        } else if (at != end && !joined) {
            m_buffer.resize(0);
            m_buffer.append(m_data.sliced(start, end - start));
            joined = true;
        }
        if (joined)
            m_buffer.append(segment);
        end = at + 128;
        ++segments;
        m_pos = end;
    }
    if (segments == 0)
        return false;
    record = joined ? m_buffer : give(start, end - start);
    return true;
}

bool RecordReader::nextFixed(QByteArray& record) {
    if (m_length < 0) {
        need(1);
        m_ok = m_data.size() == m_pos;
        return false;
    }
    need(m_length);
    const qsizetype left = m_data.size() - m_pos;
    qsizetype length = m_length;
    // The last record of a file with line ends may lack its own, and be followed by an
    // end-of-file byte alone (as old DOS editors end a file).
    const bool lastWithoutLineEnd =
        m_length == 702 && (left == 700 || (left == 701 && m_data[m_pos + 700] == '\x1a'));
    // For 701 bytes ending in 0x1A, 700 are given; the next call finds that one byte left, accepts
    // it as filler and ends.
    if (left < m_length && !lastWithoutLineEnd) {
        if (left > 0 && !onlyFiller(m_data.sliced(m_pos)))
            m_ok = false;
        // The last record ended in a line feed without a carriage return: 701 bytes remain, one
        // short of 702.
        m_lastLineFeed = m_length == 702 && left == 701 && m_data[m_pos + 700] == '\n' &&
                         m_data[m_pos + 699] != '\r';
        m_pos = m_data.size();
        return false;
    }
    if (left < m_length)
        length = 700;
    record = give(m_pos, length);
    m_pos += length;
    return true;
}

namespace {

Records readAll(RecordReader reader) {
    Records result;
    QByteArray record;
    while (reader.Next(record))
        // Records of their own: the caller's bytes may go.
        result.records.emplace_back(record.constData(), record.size());
    result.ok = reader.Ok();
    return result;
}

} // namespace

Records CutDTARecords(const QByteArray& vbytContents) {
    return readAll(RecordReader(vbytContents, 0));
}

Records CutFixedRecords(const QByteArray& vbytContents, int32_t vlngRecordLength) {
    // A length of 0 would make the reader cut DTA segments, so it is caught here; only empty
    // contents are then in order.
    if (vlngRecordLength <= 0) {
        Records result;
        result.ok = vbytContents.isEmpty();
        return result;
    }
    return readAll(RecordReader(vbytContents, vlngRecordLength));
}

} // namespace ImportLayout
