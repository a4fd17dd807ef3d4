#pragma once
// Recognising the layout of a payment-order file written by other software, reading it whole,
// cutting it into records and the character repair of the postal SAD texts. Pure logic over
// the file's bytes (one character per byte, as the file holds them).

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

namespace ImportLayout {

// mintLayout values.
enum Layout : int16_t {
    LayoutNone = -1,
    LayoutDTA = 0,
    LayoutEZAG = 1,
    LayoutSAD = 2,    // records of 700 or 702 characters
    LayoutSAD128 = 3, // 128-character segments
};

// Every detector looks at the start of the bytes given (the file as opened); a file too short
// for its window answers False. The three fixed-length detectors set rlngRecordLength as soon
// as the record-length test holds, even when the layout test then fails.
bool DetectDTA(const QByteArray& vbytStart);
bool DetectEZAG(const QByteArray& vbytStart, int32_t& rlngRecordLength);
bool DetectSAD(const QByteArray& vbytStart, int32_t& rlngRecordLength);
bool DetectSAD128(const QByteArray& vbytStart, int32_t& rlngRecordLength);

// The detectors in their order; the first that answers decides. LayoutNone when none does.
struct Detection {
    Layout layout = LayoutNone;
    int32_t recordLength = 0;
};
Detection Detect(const QByteArray& vbytStart);
// The largest window a detector reads.
constexpr int DetectWindow = 705;

// The whole file; False when it cannot be opened or read.
bool ReadFileContents(const QString& vstrFilename, QByteArray& rbytContents);

// Codes 232, 238 and 244 of the single-byte code page become "Ä", "Ö" and "Ü"; nothing else
// changes.
QByteArray ConvertUmlauts(const QByteArray& vbytText);

// Text of the file as the program holds it: one Windows-1252 character per byte.
QString FromFileText(QByteArrayView vbytText);

// What a record says, as the file check, the readers and the repeat check take it: the record
// without the line end a record of 702 characters carries. Together with the record reader
// (line ends between segments and filler after the last record are no part of a record), the
// one form of a file's text: two files that differ only in their line-end form say the same.
QByteArrayView RecordText(const QByteArray& vbytRecord, int32_t vlngRecordLength);

// The records of a file. DTA: one record per run of 128-character segments that begins with
// segment "01"; a line end (CR, LF) where a segment ends is dropped, so a file written with
// line ends is read by its segments. Fixed-length layouts: one record per recordLength
// characters; in records of 702 the last may lack its CR LF, also when an end-of-file byte
// follows it. Either way a trailing fragment of only line ends, blanks and end-of-file bytes
// (0x1A) is not a record. ok is False when something other is left that does not make a whole
// segment or record: the file is cut off or mixes record lengths.
struct Records {
    std::vector<QByteArray> records;
    bool ok = true;
};
Records CutDTARecords(const QByteArray& vbytContents);
Records CutFixedRecords(const QByteArray& vbytContents, int32_t vlngRecordLength);

// The same records one at a time, for a file of thousands. Read from bytes in memory, a
// record that lies whole in them refers to them instead of being copied, so the bytes must stay
// as they are while the reader and the records it gave are in use. Read from a file, the
// reader keeps only a window of it, and every record holds its own bytes. A record of segments
// with line ends between them is put together in a buffer of the reader's.
class RecordReader {
public:
    // vlngRecordLength 0: DTA segments; else fixed-length records (none when negative).
    RecordReader(const QByteArray& vbytContents, int32_t vlngRecordLength);
    // From the current position of an open file to its end.
    RecordReader(QIODevice& vFile, int32_t vlngRecordLength);
    // The next record; False when there is none left (or the file could not be read).
    bool Next(QByteArray& rbytRecord);
    // Once Next answered False: as Records::ok.
    bool Ok() const { return m_ok; }
    // The file failed to give its bytes: the records read are not all there are.
    bool ReadError() const { return m_readError; }
    // Once Next answered False: the last record of a file of records ending in CR LF ends in a
    // line feed alone.
    bool LastEndsInLineFeed() const { return m_lastLineFeed; }

private:
    bool nextDTA(QByteArray& record);
    bool nextFixed(QByteArray& record);
    // Makes at least n bytes from m_pos readable in m_data, unless the file ends first.
    void need(qsizetype n);
    QByteArray give(qsizetype start, qsizetype length) const;

    QByteArrayView m_data;
    int32_t m_length;
    qsizetype m_pos = 0;
    bool m_ok = true;
    QByteArray m_buffer;
    QIODevice* m_file = nullptr;
    QByteArray m_window; // the part of the file read and not yet given
    bool m_atEnd = false;
    bool m_readError = false;
    bool m_lastLineFeed = false;
};

} // namespace ImportLayout
