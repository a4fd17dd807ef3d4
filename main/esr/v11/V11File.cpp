#include "V11File.h"

#include <algorithm>

namespace {

constexpr int kMaxRecord = 128;
// The length of a record, the first one's too (the file check).
constexpr int kRecord = 100;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Blanks and line ends: what editors and transfers leave behind.
bool isFiller(char c) {
    return c == ' ' || c == '\t' || isLineEnd(c);
}

bool isFragment(const QByteArray& record) {
    return std::all_of(record.begin(), record.end(), isFiller);
}

// Blanks, NULs and zeros: what a transfer or a disk pads a file with.
bool isPadding(char c) {
    return c == ' ' || c == '\t' || c == '\0' || c == '0';
}

// The file without the filler before its first record: lines of padding, and padding straight
// before a first line longer than a record (the part after another file's end mark, saved as a
// file of its own, begins with what padded that file).
QByteArray withoutLeadingFiller(const QByteArray& text) {
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < text.size() && !isLineEnd(text.at(end)))
            ++end;
        const bool padding = std::all_of(text.begin() + start, text.begin() + end, isPadding);
        if (padding && end < text.size()) {
            start = end + 1; // a line of filler, or a line end before the first record
            continue;
        }
        // The first line: a record of 100 characters after what padded it.
        qsizetype first = start;
        while (end - first > kRecord && isPadding(text.at(first)))
            ++first;
        if (end - first == kRecord)
            start = first;
        return start == 0 ? text : text.mid(start);
    }
}

// A credit file is read as text, which its first end-of-file mark (0x1A) ends: whatever a
// transfer or a program put after it (filler, another group) is no part of the file, and
// neither is the filler before its first record.
QByteArray textOf(const QByteArray& bytes) {
    const qsizetype mark = bytes.indexOf('\x1a');
    return withoutLeadingFiller(mark < 0 ? bytes : bytes.left(mark));
}

} // namespace

bool V11File::HoldsMoreAfterMark(const QByteArray& bytes) {
    const qsizetype mark = bytes.indexOf('\x1a');
    if (mark < 0)
        return false;
    // Blanks, line ends, NUL or zero filler and further marks are what a transfer or a disk
    // leaves behind; anything else is data the file holds past its end.
    for (qsizetype i = mark + 1; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (!isFiller(c) && c != '\0' && c != '0' && c != '\x1a')
            return true;
    }
    return false;
}

bool V11File::IsESRFile(const QByteArray& bytes) {
    const QByteArray text = textOf(bytes);
    if (text.size() < kMaxRecord)
        return false;
    const QByteArray head = text.left(kMaxRecord).trimmed();
    static const char* const kinds[] = {"00", "01", "02", "03", "10", "11", "13"};
    bool known = false;
    for (const char* kind : kinds)
        known = known || head.startsWith(kind);
    if (!known)
        return false;
    qsizetype end = 0;
    while (end < head.size() && !isLineEnd(head.at(end)))
        ++end;
    const QByteArray first = head.left(end).trimmed();
    return first.size() == kRecord && (first.at(99) == '0' || first.at(99) == '5');
}

QList<QByteArray> V11File::FrameRecords(const QByteArray& bytes) {
    QList<QByteArray> records;
    const QByteArray text = textOf(bytes);
    records.reserve(text.size() / 102 + 1);
    const char* data = text.constData();
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype start = pos;
        while (pos < n && pos - start < kMaxRecord && !isLineEnd(data[pos]))
            ++pos;
        records.append(text.mid(start, pos - start));
        if (pos < n && pos - start < kMaxRecord)
            ++pos; // the CR or LF that ended the record
        // One more character: a digit begins the next record, anything else is dropped.
        if (pos < n && (data[pos] < '0' || data[pos] > '9'))
            ++pos;
    }
    return records;
}

bool V11File::Read(const QByteArray& bytes) {
    m_records.clear();
    m_fault = V11Fault();
    m_moreAfterMark = HoldsMoreAfterMark(bytes);
    m_checked = IsESRFile(bytes);
    if (!m_checked) {
        m_fault.kind = V11Fault::NotV11;
        return false;
    }
    const QList<QByteArray> framed = FrameRecords(bytes);
    m_records.reserve(framed.size());
    for (qsizetype i = 0; i < framed.size(); ++i) {
        if (isFragment(framed[i]))
            continue;
        V11Record record;
        QString why;
        if (!V11Record::Parse(framed[i], record, &why)) {
            m_records.clear();
            m_fault.kind = V11Fault::BadRecord;
            m_fault.record = int(i + 1);
            m_fault.reason = why;
            return false;
        }
        record.number = int(i + 1);
        m_records.append(std::move(record));
    }
    if (!CheckGroups(m_records, m_fault)) {
        m_records.clear();
        return false;
    }
    return true;
}

bool V11File::CheckGroups(const QList<V11Record>& records, V11Fault& rFault) {
    rFault = V11Fault();
    qsizetype first = 0; // the group's first record
    for (qsizetype i = 0; i < records.size(); ++i) {
        const V11Record& total = records[i];
        if (!total.total)
            continue;
        rFault.participant = total.participant;
        Currency sum;
        for (qsizetype k = first; k < i; ++k) {
            if (records[k].participant != total.participant) {
                rFault.kind = V11Fault::Participant;
                rFault.record = records[k].number;
                rFault.totalRecord = total.number;
                rFault.otherParticipant = records[k].participant;
                rFault.reason = QStringLiteral("participant number %1 in a group of %2")
                                    .arg(records[k].participant, total.participant);
                return false;
            }
            sum += records[k].amount;
        }
        if (i - first != total.count) {
            rFault.kind = V11Fault::Count;
            rFault.record = total.number;
            rFault.expectedCount = total.count;
            rFault.foundCount = i - first;
            rFault.reason = QStringLiteral("count %1, %2 credits").arg(total.count).arg(i - first);
            return false;
        }
        if (sum != total.totalAmount) {
            rFault.kind = V11Fault::Amount;
            rFault.record = total.number;
            rFault.expectedAmount = total.totalAmount;
            rFault.foundAmount = sum;
            rFault.reason = QStringLiteral("total amount does not match its credits");
            return false;
        }
        first = i + 1;
    }
    if (first < records.size()) {
        rFault.kind = V11Fault::NoTotal;
        rFault.record = records[first].number;
        rFault.participant = records[first].participant;
        rFault.foundCount = records.size() - first;
        rFault.reason =
            QStringLiteral("%1 credits after the last total record").arg(records.size() - first);
        return false;
    }
    rFault.participant.clear();
    return true;
}
