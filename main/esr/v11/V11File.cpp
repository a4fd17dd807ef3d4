#include "V11File.h"

namespace {

constexpr int kMaxRecord = 128;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Blanks, end-of-file bytes and line ends only: what editors and transfers leave behind.
bool isFragment(const QByteArray& record) {
    for (char c : record)
        if (c != ' ' && c != '\x1a' && c != '\t' && !isLineEnd(c))
            return false;
    return true;
}

} // namespace

bool V11File::IsESRFile(const QByteArray& bytes) {
    if (bytes.size() < kMaxRecord)
        return false;
    const QByteArray head = bytes.left(kMaxRecord).trimmed();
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
    return first.size() == 100 && (first.at(99) == '0' || first.at(99) == '5');
}

QList<QByteArray> V11File::FrameRecords(const QByteArray& bytes) {
    QList<QByteArray> records;
    records.reserve(bytes.size() / 102 + 1);
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype start = pos;
        while (pos < n && pos - start < kMaxRecord && !isLineEnd(data[pos]))
            ++pos;
        records.append(bytes.mid(start, pos - start));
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
    m_badRecord = 0;
    m_badReason.clear();
    m_checked = IsESRFile(bytes);
    if (!m_checked)
        return false;
    const QList<QByteArray> framed = FrameRecords(bytes);
    m_records.reserve(framed.size());
    for (qsizetype i = 0; i < framed.size(); ++i) {
        if (isFragment(framed[i]))
            continue;
        V11Record record;
        QString why;
        if (!V11Record::Parse(framed[i], record, &why)) {
            m_records.clear();
            m_badRecord = int(i + 1);
            m_badReason = why;
            return false;
        }
        m_records.append(std::move(record));
    }
    return true;
}
