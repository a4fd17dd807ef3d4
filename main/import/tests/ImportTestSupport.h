#pragma once
// Records of imported files laid out field by field, for the tests.

#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>

// Lets GoogleTest print QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Opens the database file as the import's tests work on it: the session of client 1
// ("Muster AG"), English texts, the payment query built.
inline ::testing::AssertionResult openImportSession(clsDatabase& db, const QString& path) {
    if (!db.Initialize(path, QString(), QStringLiteral("admin"), QString(), false, false))
        return ::testing::AssertionFailure() << "the database cannot be initialised";
    if (!db.OpenDatabase(false, false, true))
        return ::testing::AssertionFailure() << db.LastErrorDescription().toStdString();
    modGlobal::ResetSession();
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    modRegistryApp::SetLanguageSetting(9);
    modResourceString::SetLanguage(9);
    modGlobal::BuildPaymentQuery();
    return ::testing::AssertionSuccess();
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

// Cents of an amount text "units,decimals" (decimals beyond the second ignored).
inline long long dtaCents(const QByteArray& amount) {
    const QByteArray t = amount.trimmed();
    const qsizetype comma = t.indexOf(',');
    if (comma < 0)
        return 0;
    return t.left(comma).toLongLong() * 100 +
           t.mid(comma + 1).leftJustified(2, '0').left(2).toLongLong();
}

// The DTA total record (TA 890) that closes the records: the next sequence number and the sum
// of their amounts, read back from the records themselves.
inline QByteArray dtaTotalFor(const QByteArray& records) {
    long long cents = 0;
    int last = 0;
    for (qsizetype at = 0; at + 128 <= records.size(); at += 128) {
        if (records.mid(at, 2) != "01")
            continue;
        last = records.mid(at + 43, 5).trimmed().toInt();
        const int type = records.mid(at + 48, 3).toInt();
        cents += dtaCents(records.mid(at + 102, type == 830 || type == 832 ? 15 : 12));
    }
    const QByteArray total = QByteArray::number(cents / 100) + ',' +
                             QByteArray::number(cents % 100).rightJustified(2, '0') + '0';
    return dtaRecord("890", 1).put(
        {{21, "00000"}, {44, QByteArray::number(last + 1).rightJustified(5, '0')}, {54, total}});
}

// The EZAG total record (type 97) of a group: its sequence number, count and sum of amounts.
inline QByteArray ezagTotalFor(const QByteArray& group) {
    long long cents = 0, count = 0, last = 0;
    for (qsizetype at = 0; at + 700 <= group.size(); at += 700) {
        last = group.mid(at + 37, 6).toLongLong();
        if (group.mid(at + 35, 2) == "00")
            continue;
        ++count;
        cents += group.mid(at + 53, 11).toLongLong() * 100 + group.mid(at + 64, 2).toLongLong();
    }
    return RecordBytes(700).put({{1, "036"},
                                 {10, "000001"},
                                 {36, "97"},
                                 {38, QByteArray::number(last + 1).rightJustified(6, '0')},
                                 {51, "CHF"},
                                 {54, QByteArray::number(count).rightJustified(6, '0')},
                                 {60, QByteArray::number(cents).rightJustified(13, '0')}});
}
