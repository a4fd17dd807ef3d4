#pragma once
// Records of imported files laid out field by field, for the tests.

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <utility>

// Lets GoogleTest print QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A record of blanks with texts put at 1-based positions.
class RecordBytes {
public:
    explicit RecordBytes(int length) : m_bytes(length, ' ') {}
    RecordBytes& put(int position, const QByteArray& text) {
        m_bytes.replace(position - 1, text.size(), text);
        return *this;
    }
    RecordBytes& put(std::initializer_list<std::pair<int, QByteArray>> fields) {
        for (const auto& [position, text] : fields)
            put(position, text);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A DTA record of the given transaction type with segments 01 to segments, each opened by its
// number, and fields put in the joined segments.
inline RecordBytes dtaRecord(const QByteArray& type, int segments = 6) {
    RecordBytes r(128 * segments);
    for (int s = 1; s <= segments; ++s)
        r.put(128 * (s - 1) + 1, QByteArray::number(s).rightJustified(2, '0'));
    r.put(49, type);
    return r;
}

// An EZAG record (700 characters) of the given transaction type.
inline RecordBytes ezagRecord(const QByteArray& type) {
    RecordBytes r(700);
    r.put(36, type);
    return r;
}
