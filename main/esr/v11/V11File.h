#pragma once
// A V11 credit file as the reader sees it: the file check and the records, framed one
// character at a time. A record ends at CR or LF (not part of it), at 128 characters or at the
// end of the file; after each record one more character is read, kept when it is a digit
// (the first of the next record) and dropped otherwise, so CR LF, LF-only and CR-only files
// read alike. Fragments made only of blanks, end-of-file bytes (0x1A), CR or LF are no
// records. Any other record that does not take apart refuses the whole file.

#include "V11Record.h"

#include <QByteArray>
#include <QList>
#include <QString>

class V11File {
public:
    // The file check on the file's first 128 characters: the first two characters (after
    // trimming blanks) are a receipt type, the characters before the first CR or LF are
    // exactly 100 and the 100th is "0" or "5".
    static bool IsESRFile(const QByteArray& bytes);
    // The framed records of the whole file, fragments included.
    static QList<QByteArray> FrameRecords(const QByteArray& bytes);

    // Checks and takes apart the whole file; false when it is no V11 file or a record does
    // not take apart (BadRecord() names it, 1-based among the records).
    bool Read(const QByteArray& bytes);
    const QList<V11Record>& Records() const { return m_records; }
    bool Checked() const { return m_checked; }
    int BadRecord() const { return m_badRecord; }
    QString BadReason() const { return m_badReason; }

private:
    QList<V11Record> m_records;
    bool m_checked = false;
    int m_badRecord = 0;
    QString m_badReason;
};
