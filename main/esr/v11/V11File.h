#pragma once
// A V11 credit file as the reader sees it: the file check and the records, framed one
// character at a time. A record ends at CR or LF (not part of it), at 128 characters or at the
// end of the file; after each record one more character is read, kept when it is a digit
// (the first of the next record) and dropped otherwise, so CR LF, LF-only and CR-only files
// read alike. The file is read as text: its first end-of-file mark (0x1A) ends it, after a
// line end or right after a last record without one, and nothing after the mark is read (a
// mark inside a record cuts that record short). Fragments made only of blanks, CR or LF are no
// records. Any other record that does not take apart refuses the whole file.

#include "V11Record.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Why a file was refused. A file is taken whole or not at all: every credit belongs to the
// group closed by the next total record, carries that record's participant number, and every
// total record's count and amount are those of its credits.
struct V11Fault {
    enum Kind {
        None,
        NotV11,      // fails the file check
        BadRecord,   // a record that does not take apart (reason says why)
        NoTotal,     // credits after the last total record: the file was cut short
        Participant, // a credit of another participant number than its total record
        Count,       // the total record's count is not the number of its credits
        Amount,      // the total record's amount is not the sum of its credits
    };
    Kind kind = None;
    int record = 0;      // the record named: the bad one, the first credit without a total,
                         // the credit of another participant or the total record that disagrees
    int totalRecord = 0; // Participant: the group's total record
    QString participant; // the total record's participant number (display form)
    QString otherParticipant; // Participant: the credit's participant number
    int64_t expectedCount = 0, foundCount = 0;
    Currency expectedAmount, foundAmount;
    QString reason; // for the log
};

class V11File {
public:
    // The file check on the file's first 128 characters (before an end-of-file mark): the first two
    // characters (after trimming blanks) are a receipt type, the characters before the first CR or
    // LF are exactly 100 and the 100th is "0" or "5".
    static bool IsESRFile(const QByteArray& bytes);
    // Whether the file holds more after its first end-of-file mark than filler: blanks, tabs,
    // line ends, NUL or "0" characters and further marks (another group joined to the file).
    static bool HoldsMoreAfterMark(const QByteArray& bytes);
    // The framed records of the whole file, fragments included.
    static QList<QByteArray> FrameRecords(const QByteArray& bytes);

    // Checks and takes apart the whole file; false when it is no V11 file, a record does not
    // take apart or the groups do not agree with their total records (BadRecord() names the
    // record, 1-based among the records; Fault() tells the rest).
    bool Read(const QByteArray& bytes);
    // The groups of taken-apart records against their total records; false with the first
    // fault found.
    static bool CheckGroups(const QList<V11Record>& records, V11Fault& rFault);
    const QList<V11Record>& Records() const { return m_records; }
    bool Checked() const { return m_checked; }
    int BadRecord() const { return m_fault.record; }
    QString BadReason() const { return m_fault.reason; }
    const V11Fault& Fault() const { return m_fault; }
    // The file read last holds more after its end mark, which was not read.
    bool MoreAfterMark() const { return m_moreAfterMark; }

private:
    QList<V11Record> m_records;
    bool m_checked = false;
    bool m_moreAfterMark = false;
    V11Fault m_fault;
};
