#pragma once
// Helpers shared by the DTA tests: reading files and checking the segment structure.

#include "JetRecordset.h"
#include "clsDatabase.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Every row of sql, its values joined by "|".
inline QStringList tableRows(clsDatabase& db, const QString& sql) {
    std::shared_ptr<JetRecordset> rs;
    EXPECT_TRUE(db.OpenRecordset(rs, sql, 4)) << sql.toStdString();
    QStringList out;
    while (rs && !rs->IsEOF()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << rs->Value(i).toString();
        out << cells.join(u'|');
        rs->MoveNext();
    }
    return out;
}

inline QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline QByteArray goldenFile(const char* name) {
    return readFileBytes(QStringLiteral(QL_DTA_GOLDEN_DIR "/") + QLatin1String(name));
}

// Every segment is 128 printable ASCII characters opened by "01" to "06"; records start with
// "01"; the file ends with exactly one total record (transaction type 890).
inline void expectWellFormedDta(const QByteArray& data) {
    ASSERT_FALSE(data.isEmpty());
    ASSERT_EQ(data.size() % 128, 0);
    int totals = 0;
    for (qsizetype at = 0; at < data.size(); at += 128) {
        const QByteArray segment = data.mid(at, 128);
        for (char c : segment)
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "offset " << at;
        const int number = segment.left(2).toInt();
        EXPECT_TRUE(number >= 1 && number <= 6) << segment.constData();
        if (number == 1 && segment.mid(48, 3) == "890")
            ++totals;
    }
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(data.right(128).mid(48, 3), "890");
}

// Segment numbers of the file in order ("01 02 03 01 02 03 05 01").
inline QString segmentNumbers(const QByteArray& data) {
    QStringList numbers;
    for (qsizetype at = 0; at < data.size(); at += 128)
        numbers << QString::fromLatin1(data.mid(at, 2));
    return numbers.join(u' ');
}
