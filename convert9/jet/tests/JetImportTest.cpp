// The import of real Jet 3 and Jet 4 files is checked against mdbtools' own export of the same
// files: every table, every row, every value.

#include "JetImport.h"
#include "JetFileReader.h"
#include "JetReadProcess.h"
#include "JetSqlFunctions.h"
#include "SmallDisk.h"
#include "TempHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <unistd.h>

namespace {

const QString DataDir = QStringLiteral(QL_JETDATA_DIR);

QString dataFile(const char* name) {
    return DataDir + u'/' + QString::fromUtf8(name);
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// One CSV record of mdb-export with -e (no line ends inside values): quoted texts with doubled
// quotes, Null as an empty unquoted field.
QStringList parseRecord(const QString& line, QList<bool>* nulls) {
    QStringList fields;
    nulls->clear();
    int i = 0;
    const int n = int(line.size());
    while (i <= n) {
        QString value;
        bool quoted = false;
        if (i < n && line[i] == u'"') {
            quoted = true;
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += line[i++];
            }
        } else {
            while (i < n && line[i] != u',')
                value += line[i++];
        }
        QString plain;
        for (int k = 0; k < value.size(); ++k) {
            if (quoted && value[k] == u'\\' && k + 1 < value.size()) {
                const QChar c = value[++k];
                plain += c == u'r'   ? QChar(u'\r')
                         : c == u'n' ? QChar(u'\n')
                         : c == u't' ? QChar(u'\t')
                                     : c;
            } else {
                plain += value[k];
            }
        }
        fields << plain;
        *nulls << (!quoted && value.isEmpty());
        ++i; // the comma
    }
    return fields;
}

const QString OutOfMdbRange = QStringLiteral("<date mdbtools cannot show>");

// A value as this test compares it, from either side.
QString canonicalNumber(double v) {
    return QString::number(v, 'g', 6);
}

struct Export {
    QStringList header;
    QList<QStringList> rows; // canonical
};

Export mdbExport(const QString& file, const QString& table, const QList<QString>& declared) {
    QProcess p;
    p.start(QStringLiteral("mdb-export"),
            {QStringLiteral("-e"), QStringLiteral("-b"), QStringLiteral("hex"),
             QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-T"),
             QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    Export e;
    QList<bool> nulls;
    for (int l = 0; l < lines.size(); ++l) {
        if (lines[l].isEmpty())
            continue;
        QStringList fields = parseRecord(lines[l], &nulls);
        if (l == 0) {
            e.header = fields;
            continue;
        }
        for (int c = 0; c < fields.size() && c < declared.size(); ++c) {
            if (nulls[c]) {
                fields[c] = QStringLiteral("<Null>");
            } else if (declared[c] == u"SINGLE" || declared[c] == u"DOUBLE") {
                fields[c] = canonicalNumber(fields[c].toDouble());
            } else if (declared[c] == u"DATETIME" && fields[c].startsWith(u"1900-01-00")) {
                fields[c] = OutOfMdbRange;
            }
        }
        e.rows << fields;
    }
    return e;
}

struct Imported {
    QStringList header;
    QList<QString> declared;
    QList<QStringList> rows;
};

Imported readImported(sqlite3* db, const QString& table) {
    Imported r;
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table);
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
        r.header << QString::fromUtf8(sqlite3_column_name(st, c));
        QString decl = QString::fromUtf8(sqlite3_column_decltype(st, c));
        r.declared << decl.section(u' ', 0, 0).section(u'(', 0, 0);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < n; ++c) {
            const QString& decl = r.declared[c];
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                row << QStringLiteral("<Null>");
            } else if (decl == u"CURRENCY") {
                const auto units = std::llround(sqlite3_column_double(st, c) * 10000.0);
                row << QStringLiteral("%1%2.%3")
                           .arg(units < 0 ? QStringLiteral("-") : QString())
                           .arg(std::llabs(units) / 10000)
                           .arg(std::llabs(units) % 10000, 4, 10, QChar(u'0'));
            } else if (decl == u"SINGLE" || decl == u"DOUBLE") {
                row << canonicalNumber(sqlite3_column_double(st, c));
            } else if (decl == u"BLOB") {
                row << QString::fromLatin1(
                    QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                               sqlite3_column_bytes(st, c))
                        .toHex()
                        .toUpper());
            } else {
                QString text =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                // mdbtools shows only dates from 30 December 1899 to about the year 4600.
                if (decl == u"DATETIME" && (text < u"1899-12-30" || text > u"4600"))
                    text = OutOfMdbRange;
                row << text;
            }
        }
        r.rows << row;
    }
    sqlite3_finalize(st);
    return r;
}

class ImportedFile {
public:
    explicit ImportedFile(const QString& jetFile) : m_jet(jetFile) {
        m_path = m_home.file(QStringLiteral("old.sqlite"));
        QString error;
        m_ok = JetImport::ImportDatabase(jetFile, m_path, &error);
        EXPECT_TRUE(m_ok) << error.toStdString();
        EXPECT_EQ(
            sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        registerJetFunctions(m_db);
    }
    ~ImportedFile() { sqlite3_close(m_db); }
    sqlite3* db() const { return m_db; }
    QString path() const { return m_path; }

    QStringList tables() const {
        QStringList names;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            m_db,
            "SELECT name FROM sqlite_master WHERE type='table' AND substr(name, 1, 7) <> "
            "'sqlite_' AND name <> 'QL_DatabaseProperties' ORDER BY name",
            -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return names;
    }

    QString scalar(const QString& sql) const {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db);
        QString v;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return v;
    }

private:
    TempHome m_home;
    QString m_jet;
    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_ok = false;
};

QStringList mdbTables(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file});
    p.waitForFinished(60000);
    QStringList names =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    std::sort(names.begin(), names.end());
    return names;
}

class JetImportAgainstMdbTools : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
            GTEST_FAIL() << "mdb-export is missing: run scripts/install-deps";
    }
};

TEST_P(JetImportAgainstMdbTools, EveryTableRowAndValueAsMdbExportGivesThem) {
    const QString file = dataFile(GetParam());
    const QByteArray before = fileHash(file);
    ImportedFile imported(file);
    EXPECT_EQ(imported.tables(), mdbTables(file));
    for (const QString& table : imported.tables()) {
        SCOPED_TRACE(table.toStdString());
        Imported ours = readImported(imported.db(), table);
        Export theirs = mdbExport(file, table, ours.declared);
        EXPECT_EQ(ours.header, theirs.header);
        ASSERT_EQ(ours.rows.size(), theirs.rows.size());
        std::sort(ours.rows.begin(), ours.rows.end());
        std::sort(theirs.rows.begin(), theirs.rows.end());
        for (int r = 0; r < ours.rows.size(); ++r)
            ASSERT_EQ(ours.rows[r], theirs.rows[r]) << "row " << r;
    }
    // The old file is only read.
    EXPECT_EQ(fileHash(file), before);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, JetImportAgainstMdbTools,
                         testing::Values("nwind.mdb", "DateTestDatabase.mdb"));

TEST(JetImport, Jet3SampleValuesKeepTheirTypes) {
    ImportedFile f(dataFile("nwind.mdb"));
    JetFileReader reader;
    ASSERT_TRUE(reader.Open(dataFile("nwind.mdb")));
    EXPECT_EQ(reader.JetVersion(), 3);
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM \"Order Details\"", "2155"},
        {"SELECT COUNT(*) FROM Orders", "830"},
        {"SELECT COUNT(*) FROM \"Umsätze\"", "830"},
        // Currency exact to the ten-thousandth, dates in the layer's form
        {"SELECT printf('%.4f', Freight) FROM Orders WHERE OrderID = 10331", "10.1900"},
        {"SELECT OrderDate FROM Orders WHERE OrderID = 10330", "1994-11-16 00:00:00"},
        // Windows-1252 text as UTF-8
        {"SELECT ShipAddress FROM Orders WHERE OrderID = 10330",
         "Carrera 52 con Ave. Bolívar #65-98 Llano Largo"},
        {"SELECT ShipName FROM Orders WHERE OrderID = 10331", "Bon app'"},
        // Yes/No as 0/1
        {"SELECT COUNT(*) FROM Products WHERE Discontinued NOT IN (0, 1)", "0"},
        {"SELECT COUNT(*) FROM Products WHERE Discontinued = 1", "8"},
        // The AutoNumber key is the table's key
        {"SELECT pk FROM pragma_table_info('Orders') WHERE name = 'OrderID'", "1"},
        {"SELECT type FROM pragma_table_info('Products') WHERE name = 'UnitPrice'", "CURRENCY"},
        // The texts compare as the program's do
        {"SELECT COUNT(*) FROM Customers WHERE Country = 'GERMANY'", "11"},
        {"SELECT Value FROM QL_DatabaseProperties WHERE Name = 'NWVersion'", "8.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.scalar(QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
}

TEST(JetImport, Jet4DatesBeyondWhatMdbToolsShows) {
    ImportedFile f(dataFile("DateTestDatabase.mdb"));
    JetFileReader reader;
    ASSERT_TRUE(reader.Open(dataFile("DateTestDatabase.mdb")));
    EXPECT_EQ(reader.JetVersion(), 4);
    struct Case {
        int id;
        const char* column;
        const char* expected;
    } cases[] = {
        {1, "DateTimeCol", "2021-12-02 00:00:00"},
        {2, "DateTimeCol", "9999-01-01 00:00:00"},
        {3, "DateTimeCol", "1898-01-01 00:00:00"},
        {4, "DateTimeCol", "0632-01-01 00:00:00"},
        {5, "LongTextCol", "Escaped new line \\r\\n in field"},
        {6, "LongTextCol", "New line\r\nin field"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT %1 FROM DateTest WHERE IDCol = %2")
                               .arg(QString::fromUtf8(c.column))
                               .arg(c.id))
                      .toStdString(),
                  c.expected)
            << c.id << " " << c.column;
}

TEST(JetDate, JetDayNumbersToText) {
    struct Case {
        double days;
        const char* text;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {1.5, "1899-12-31 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"}, // the time counts forward on negative days
        {-0.5, "1899-12-30 12:00:00"},
        {36526.999999999, "2000-01-02 00:00:00"}, // rounds up into the next day
        {2958465.0, "9999-12-31 00:00:00"},
        {-657434.0, "0100-01-01 00:00:00"},
        {2958466.0, ""},
        {-657435.0, ""},
        {std::nan(""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JetFileReader::DateText(c.days), QString::fromUtf8(c.text)) << c.days;
}

TEST(JetImport, RefusesWhatIsNoJetFileAndNeverReplacesATarget) {
    TempHome home;
    const QString notJet = home.file(QStringLiteral("text.mdb"));
    QFile t(notJet);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(QByteArray(8192, 'x'));
    t.close();
    QString error;
    const QString target = home.file(QStringLiteral("out.sqlite"));
    EXPECT_FALSE(JetImport::ImportDatabase(notJet, target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(
        JetImport::ImportDatabase(home.file(QStringLiteral("missing.mdb")), target, &error));

    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    EXPECT_FALSE(JetImport::ImportDatabase(dataFile("DateTestDatabase.mdb"), target, &error));
    QFile again(target);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("keep"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

// Copies of the real files as a broken copy, transfer or disk leaves them: cut short (at a
// page or inside one), padded, pages lost or overwritten. Each is refused through the reading
// child within its limits, with an error that names the copy, and no target is left; a
// refusal is never a partial import.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Damage {
    const char* name;
    const char* file;
    std::function<QByteArray(const QByteArray&)> change;
    const char* told = ""; // what the refusal names beside the copy
};

QByteArray cut(const QByteArray& b, qsizetype size) {
    return b.left(size);
}

QByteArray padded(const QByteArray& b, qsizetype size, qsizetype page) {
    QByteArray c = b.left(size);
    c.append(QByteArray((page - size % page) % page, '\0'));
    return c;
}

QByteArray overwritten(const QByteArray& b, qsizetype page, qsizetype pageSize, char fill) {
    QByteArray c = b;
    c.replace(page * pageSize, pageSize, QByteArray(pageSize, fill));
    return c;
}

const Damage Damages[] = {
    {"Jet 3 cut inside a page at 1.6 MB", "nwind.mdb",
     [](const QByteArray& b) { return cut(b, 1600000); }},
    {"Jet 3 cut inside a page at 1.5 MB", "nwind.mdb",
     [](const QByteArray& b) { return cut(b, 1500000); }},
    {"Jet 3 one byte short", "nwind.mdb", [](const QByteArray& b) { return cut(b, b.size() - 1); }},
    {"Jet 3 one byte more", "nwind.mdb",
     [](const QByteArray& b) { return b + QByteArray(1, 'x'); }},
    {"Jet 3 cut at 1.5 MB and padded to whole pages (libmdb loops)", "nwind.mdb",
     [](const QByteArray& b) { return padded(b, 1500000, 2048); }},
    {"Jet 3 cut after page 100", "nwind.mdb",
     [](const QByteArray& b) { return cut(b, 100 * 2048); }},
    {"Jet 3 cut after page 500", "nwind.mdb",
     [](const QByteArray& b) { return cut(b, 500 * 2048); }},
    {"Jet 3 cut after page 600", "nwind.mdb",
     [](const QByteArray& b) { return cut(b, 600 * 2048); }},
    {"Jet 3 cut after page 700", "nwind.mdb",
     [](const QByteArray& b) { return cut(b, 700 * 2048); }},
    {"Jet 3 cut after page 740", "nwind.mdb",
     [](const QByteArray& b) { return cut(b, 740 * 2048); }},
    {"Jet 3 header page only", "nwind.mdb", [](const QByteArray& b) { return cut(b, 2048); }},
    {"Jet 3 catalogue page zeroed", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 2, 2048, '\0'); }},
    {"Jet 3 catalogue page overwritten", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 2, 2048, '\xff'); }},
    {"Jet 4 cut inside a page", "DateTestDatabase.mdb",
     [](const QByteArray& b) { return cut(b, b.size() - 100); }},
    {"Jet 4 cut after page 10", "DateTestDatabase.mdb",
     [](const QByteArray& b) { return cut(b, 10 * 4096); }},
    {"Jet 4 catalogue page zeroed", "DateTestDatabase.mdb",
     [](const QByteArray& b) { return overwritten(b, 2, 4096, '\0'); }},
    {"Jet 4 catalogue page overwritten", "DateTestDatabase.mdb",
     [](const QByteArray& b) { return overwritten(b, 2, 4096, '\xff'); }},
    // Long-value pages of the pictures (a chain of 11 pages for each employee's photo of
    // 21,626 bytes, of 6 pages for each category's picture): libmdb reads a broken chain up
    // to the break and gives that as the value.
    {"Jet 3 first page of a photo zeroed", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 96, 2048, '\0'); }, "\"Photo\""},
    {"Jet 3 middle page of a photo zeroed", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 101, 2048, '\0'); }, "\"Photo\""},
    {"Jet 3 last page of a photo zeroed", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 106, 2048, '\0'); }, "\"Photo\""},
    {"Jet 3 middle page of a photo overwritten", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 112, 2048, '\xff'); }, "\"Photo\""},
    {"Jet 3 page of a photo linked to another photo's chain", "nwind.mdb",
     [](const QByteArray& b) {
         QByteArray c = b;
         c[100 * 2048 + 0x0c + 1] = char(111); // the next page of page 100: 111 instead of 101
         return c;
     },
     "\"Photo\""},
    // A misdirected write: the page of some employees' notes holds another such page.
    {"Jet 3 page of memos replaced by another one", "nwind.mdb",
     [](const QByteArray& b) {
         QByteArray c = b;
         c.replace(175 * 2048, 2048, b.mid(107 * 2048, 2048));
         return c;
     },
     "\"Notes\""},
    // A value pointed at another value's long-value rows of the same length: the length
    // agrees, but a row then has two values and another none.
    {"Jet 3 photo relinked to the next photo's pages of the same length", "nwind.mdb",
     [](const QByteArray& b) {
         QByteArray c = b;
         c[100 * 2048 + 0x0c + 1] = char(114); // employee 1's chain goes on in employee 2's
         return c;
     },
     "\"Photo\""},
    {"Jet 3 memo relinked to another memo of the same length", "nwind.mdb",
     [](const QByteArray& b) {
         QByteArray c = b;
         c[223042] = char(4); // employee 2's notes: row 4 of page 107 instead of row 1
         return c;
     },
     "\"Notes\""},
    // A row that no value uses: one more row counted on the page of the notes, in its free
    // space.
    {"Jet 3 page of memos with a row no value uses", "nwind.mdb",
     [](const QByteArray& b) {
         QByteArray c = b;
         const qsizetype page = 107 * 2048;
         c[page + 8] = char(7);            // the row count: 7 instead of 6
         c[page + 10 + 2 * 6] = char(150); // row 6 from byte 150 to row 5's start
         c[page + 10 + 2 * 6 + 1] = char(0);
         return c;
     },
     "\"Notes\""},
    // The database's own properties (its version among them) are a long value as well.
    {"Jet 3 page of the database's properties zeroed", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 598, 2048, '\0'); }, "properties"},
    {"Jet 3 page of a category picture zeroed", "nwind.mdb",
     [](const QByteArray& b) { return overwritten(b, 27, 2048, '\0'); }, "\"Picture\""},
};

// The long-value pages the cases above change are what they say they are.
TEST(JetReadProcess, TheLongValuePagesOfTheDamagedCopiesHoldPicturesAndNotes) {
    const QByteArray b = fileBytes(dataFile("nwind.mdb"));
    for (int page : {27, 96, 100, 101, 106, 107, 111, 112, 175, 598}) {
        const QByteArray head = b.mid(page * 2048, 8);
        EXPECT_EQ(head[0], '\x01') << page;
        EXPECT_EQ(head.mid(4), QByteArray("LVAL")) << page;
    }
    // Page 100's only row begins with its chain's next page, 101, row 0.
    EXPECT_EQ(b.mid(100 * 2048 + 0x0c, 4), QByteArray("\x00\x65\x00\x00", 4));
    // Employee 1's photo is pages 96 to 106, employee 2's 109 to 119, one row each: pages 96
    // to 100 and 114 to 119 are as long a chain as employee 1's.
    EXPECT_EQ(b.mid(113 * 2048 + 0x0c, 4), QByteArray("\x00\x72\x00\x00", 4));
    for (int page : {106, 119}) {
        EXPECT_EQ(b.mid(page * 2048 + 8, 4), QByteArray("\x01\x00\xe2\x02", 4)) << page;
        EXPECT_EQ(b.mid(page * 2048 + 738, 4), QByteArray(4, '\0')) << page; // the chain's end
    }
    // Employee 2's notes are row 1 of page 107 (a memo of one page, 448 bytes); employee 5's,
    // row 4, are as long. The page has 6 rows, the last from byte 196, and free space
    // before it.
    EXPECT_EQ(b.mid(223042 - 4, 8), QByteArray("\xc0\x01\x00\x40\x01\x6b\x00\x00", 8));
    const auto rowStart = [&](int row) {
        return int(uchar(b[107 * 2048 + 10 + 2 * row])) | int(uchar(b[107 * 2048 + 11 + 2 * row]))
                                                              << 8;
    };
    EXPECT_EQ(b.mid(107 * 2048 + 8, 2), QByteArray("\x06\x00", 2));
    EXPECT_EQ(rowStart(0) - rowStart(1), 448);
    EXPECT_EQ(rowStart(3) - rowStart(4), 448);
    EXPECT_EQ(rowStart(5), 196);
}

TEST(JetReadProcess, DamagedCopiesOfRealFilesAreRefusedWithinTheirLimits) {
    TempHome home;
    // Short limits: a whole file of this size is read in a fraction of this work.
    JetReadProcess::Limits limits;
    limits.cpuMilliseconds = 1500;
    limits.milliseconds = 300000;
    limits.memoryBytes = 256 * 1024 * 1024;
    // A copy refused for a value it holds is read up to that value, however slowly a busy
    // machine reads: its limits are not reached.
    JetReadProcess::Limits generous;
    generous.milliseconds = 300000;
    generous.memoryBytes = 1024 * 1024 * 1024;
    int n = 0;
    int stoppedAtALimit = 0;
    for (const Damage& d : Damages) {
        SCOPED_TRACE(d.name);
        const QString copy = home.file(QStringLiteral("copy%1.mdb").arg(++n));
        {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(d.change(fileBytes(dataFile(d.file))));
        }
        const QString target = home.file(QStringLiteral("out%1.sqlite").arg(n));
        int waits = 0; // calls while the child was still reading
        QElapsedTimer clock;
        clock.start();
        const auto r = JetReadProcess::ImportDatabase(
            copy, target,
            [&](const QString& table) {
                if (table.isEmpty())
                    ++waits;
            },
            *d.told ? generous : limits);
        const qint64 took = clock.elapsed();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.damaged);
        EXPECT_FALSE(r.unexpectedEnd);
        EXPECT_TRUE(r.error.contains(copy)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(d.told))) << r.error.toStdString();
        if (!*d.told) {
            EXPECT_LT(took, limits.milliseconds); // stopped by its work, not at the backstop
        }
        EXPECT_FALSE(QFile::exists(target));
        // The caller was called back while it waited, not only at the end: a read stopped at
        // its limit was found still reading at least once, however busy the machine.
        if (r.error.contains(QStringLiteral("of processor time")) ||
            r.error.contains(QStringLiteral("MB of memory"))) {
            ++stoppedAtALimit;
            EXPECT_GE(waits, 1);
        }
        QStringList tables;
        QMap<QString, QString> properties;
        const auto catalogue = JetReadProcess::ReadCatalog(copy, &tables, &properties, {}, limits);
        if (catalogue.ok) { // a catalogue that reads whole: the rows are refused above
            EXPECT_FALSE(tables.isEmpty());
        } else {
            EXPECT_TRUE(catalogue.error.contains(copy)) << catalogue.error.toStdString();
        }
    }
    EXPECT_GE(stoppedAtALimit, 1); // the copy on which libmdb loops
    // Only the copies are left: no work folder, no half-made target.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(),
              n);
}

// The database's own properties (the version of a database of the earlier versions among
// them) are a block of chunks in a long value; a block changed inside, its long value whole,
// is refused as damaged, never read as a database without those properties.
TEST(JetReadProcess, APropertyBlockThatCannotBeReadWholeIsRefused) {
    const QByteArray sound = fileBytes(dataFile("nwind.mdb"));
    // The properties of "UserDefined": row 3 of page 598, 44 bytes.
    const qsizetype at = 598 * 2048 + 0x719;
    ASSERT_EQ(sound.mid(at, 44), QByteArray("KKD\0"
                                            "\x11\0\0\0\x80\0"         // the names, 17 bytes
                                            "\x09\0NWVersion"          // one name
                                            "\x17\0\0\0\0\0"           // a block, 23 bytes
                                            "\x06\0\0\0\0\0"           // without a name
                                            "\x0b\0\x01\x0a\0\0\x03\0" // text, name 0, 3 bytes
                                            "8.0",
                                            44));
    struct Case {
        const char* name;
        int offset; // in the block
        char value;
    } cases[] = {
        {"not a block of properties", 2, 'X'},
        {"the names' chunk one byte shorter", 4, '\x10'},
        {"the names' chunk of an unknown type", 8, '\x81'},
        {"a name one byte shorter", 10, '\x08'},
        {"a name longer than its chunk", 10, '\x0a'},
        {"the block one byte shorter", 21, '\x16'},
        {"the block of an unknown type", 25, '\x03'},
        {"the block's head one byte longer", 27, '\x07'},
        {"the block's name longer than the block", 31, '\x11'},
        {"an entry one byte shorter", 33, '\x0a'},
        {"an entry of an unknown type", 36, '\x20'},
        {"an entry naming no property", 37, '\x01'},
        {"a value one byte shorter", 39, '\x02'},
    };
    TempHome home;
    JetReadProcess::Limits generous;
    generous.milliseconds = 120000;
    generous.memoryBytes = 1024 * 1024 * 1024;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = sound;
        ASSERT_NE(bytes[at + c.offset], c.value);
        bytes[at + c.offset] = c.value;
        // Named so that only the refusal can say "properties".
        const QString copy = home.file(QStringLiteral("copy%1.mdb").arg(++n));
        {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QStringList tables;
        QMap<QString, QString> properties;
        const auto r = JetReadProcess::ReadCatalog(copy, &tables, &properties, {}, generous);
        EXPECT_FALSE(r.ok) << properties.keys().join(u',').toStdString();
        EXPECT_TRUE(r.damaged);
        EXPECT_TRUE(r.error.contains(copy)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("properties"))) << r.error.toStdString();
        EXPECT_TRUE(properties.isEmpty());
    }
}

// Everything written to this process's standard output and error while body runs (a child
// forked meanwhile writes to the same).
QByteArray outputOf(const std::function<void()>& body) {
    QTemporaryFile capture;
    if (!capture.open())
        return "no capture file";
    std::fflush(nullptr);
    const int out = ::dup(1), err = ::dup(2);
    ::dup2(capture.handle(), 1);
    ::dup2(capture.handle(), 2);
    body();
    std::fflush(nullptr);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::close(out);
    ::close(err);
    capture.seek(0);
    return capture.readAll();
}

// libmdb tells of what it cannot parse on the standard output and error, with dumps of whole
// pages, gigabytes for a file on which it loops; the reading child's go nowhere, whoever calls.
TEST(JetReadProcess, TheReadingChildWritesNothingToTheCallersOutput) {
    TempHome home;
    // Another object's block of properties than the database's own is no block: libmdb says
    // so and dumps it while it reads the catalogue.
    QByteArray bytes = fileBytes(dataFile("nwind.mdb"));
    const qsizetype block = 598 * 2048 + 0x274;
    ASSERT_EQ(bytes.mid(block, 4), QByteArray("KKD\0", 4));
    bytes[block + 2] = 'X';
    const QString copy = home.file(QStringLiteral("copy.mdb"));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    JetReadProcess::Limits generous;
    generous.milliseconds = 120000;
    generous.memoryBytes = 1024 * 1024 * 1024;
    const struct {
        const char* name;
        std::function<void()> read;
    } callers[] = {
        {"ImportDatabase",
         [&] {
             JetReadProcess::ImportDatabase(copy, home.file(QStringLiteral("out.sqlite")), {},
                                            generous);
         }},
        {"ReadCatalog",
         [&] {
             QStringList tables;
             QMap<QString, QString> properties;
             JetReadProcess::ReadCatalog(copy, &tables, &properties, {}, generous);
         }},
    };
    for (const auto& c : callers) {
        SCOPED_TRACE(c.name);
        const QByteArray output = outputOf(c.read);
        EXPECT_TRUE(output.isEmpty())
            << output.size() << " bytes: " << output.left(200).constData();
    }
}

TEST(JetReadProcess, WholeFilesImportAsInProcessAndNameTheirTables) {
    TempHome home;
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb"}) {
        SCOPED_TRACE(name);
        const QString target = home.file(QString::fromUtf8(name) + QStringLiteral(".sqlite"));
        QStringList begun;
        JetReadProcess::Limits generous;
        generous.milliseconds = 120000;
        generous.memoryBytes = 1024 * 1024 * 1024;
        const auto r = JetReadProcess::ImportDatabase(
            dataFile(name), target,
            [&](const QString& table) {
                if (!table.isEmpty())
                    begun << table;
            },
            generous);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ImportedFile inProcess(dataFile(name));
        QStringList tables = inProcess.tables();
        std::sort(begun.begin(), begun.end());
        EXPECT_EQ(begun, tables);
        EXPECT_EQ(fileHash(target).size(), 32);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        registerJetFunctions(db);
        for (const QString& table : tables) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table);
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            EXPECT_EQ(QString::number(sqlite3_column_int64(st, 0)), inProcess.scalar(sql))
                << table.toStdString();
            sqlite3_finalize(st);
        }
        sqlite3_close(db);

        QStringList catalogue;
        QMap<QString, QString> properties;
        ASSERT_TRUE(
            JetReadProcess::ReadCatalog(dataFile(name), &catalogue, &properties, {}, generous).ok);
        std::sort(catalogue.begin(), catalogue.end());
        EXPECT_EQ(catalogue, tables);
    }
    // An existing target is never replaced.
    const auto again = JetReadProcess::ImportDatabase(
        dataFile("DateTestDatabase.mdb"), home.file(QStringLiteral("DateTestDatabase.mdb.sqlite")));
    EXPECT_FALSE(again.ok);
    EXPECT_FALSE(again.damaged);
}

// The reading child, as the caller's thread forked it.
pid_t readingChild() {
    QFile children(QStringLiteral("/proc/thread-self/children"));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(children.readAll().trimmed().split(' ').value(0).toLong());
}

// Whether a process is stopped (by a signal, not waiting on a disk).
bool isStopped(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "T";
}

std::atomic<bool> g_childStopsAtItsStart{false};

void stopTheNewChild() {
    if (g_childStopsAtItsStart.load())
        ::raise(SIGSTOP);
}

// While it lives, the reading child stops itself as soon as it is forked, before it reads
// anything: however late this side is given the processor, the child cannot have read the
// file before it stops. It goes on only when the test sends it SIGCONT.
class ChildStopsAtItsStart {
public:
    ChildStopsAtItsStart() {
        static const int registered = ::pthread_atfork(nullptr, nullptr, &stopTheNewChild);
        EXPECT_EQ(registered, 0);
        g_childStopsAtItsStart = true;
    }
    ~ChildStopsAtItsStart() { g_childStopsAtItsStart = false; }
    ChildStopsAtItsStart(const ChildStopsAtItsStart&) = delete;
    ChildStopsAtItsStart& operator=(const ChildStopsAtItsStart&) = delete;
};

// A busy machine gives the reading child the processor late: here it gets none for longer
// than the whole read takes on an idle one, while this side goes on calling back. A sound file
// is still read whole, by both reads, with the limits every caller gets.
TEST(JetReadProcess, ASoundFileIsReadWholeWhenTheMachineLeavesTheChildWaiting) {
    TempHome home;
    const QString file = dataFile("DateTestDatabase.mdb");
    // The time a read of this size was once given by the clock, and half a second more.
    const qint64 held = 3000 + QFileInfo(file).size() / 1024 * 1000 / 1024 + 500;
    ChildStopsAtItsStart stops;
    QElapsedTimer stoppedFor;
    bool resumed = false;
    QStringList begun;
    const auto starve = [&](const QString& table) {
        if (!table.isEmpty()) {
            begun << table;
            return;
        }
        const pid_t child = readingChild();
        if (resumed || child <= 0 || !isStopped(child))
            return;
        if (!stoppedFor.isValid())
            stoppedFor.start();
        if (stoppedFor.elapsed() >= held) {
            resumed = true;
            ::kill(child, SIGCONT);
        }
    };
    const QString target = home.file(QStringLiteral("out.sqlite"));
    const auto r = JetReadProcess::ImportDatabase(file, target, starve);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(begun.isEmpty());
}

// A child that does not go on at all (stopped, a disk that does not answer) is ended at the
// clock's backstop, and the words do not blame the file.
TEST(JetReadProcess, AChildThatDoesNotGoOnIsNotTakenForADamagedFile) {
    TempHome home;
    const QString file = dataFile("DateTestDatabase.mdb");
    JetReadProcess::Limits backstop;
    backstop.milliseconds = 300;
    backstop.memoryBytes = 1024 * 1024 * 1024;
    ChildStopsAtItsStart stops;
    int waited = 0;
    QStringList begun;
    const auto watch = [&](const QString& table) {
        if (table.isEmpty())
            ++waited;
        else
            begun << table;
    };
    const QString target = home.file(QStringLiteral("out.sqlite"));
    const auto r = JetReadProcess::ImportDatabase(file, target, watch, backstop);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.damaged);
    EXPECT_TRUE(r.stalled);
    // This side saw the child still there, and never a table begun.
    EXPECT_GE(waited, 1);
    EXPECT_TRUE(begun.isEmpty()) << begun.join(u',').toStdString();
    EXPECT_TRUE(r.error.contains(file)) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("damaged"))) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// The folder the copy is read into (the temporary folder) is full: the file is not damaged,
// and the words name the folder.
TEST(JetReadProcess, AFullFolderForTheCopyIsNotTakenForADamagedFile) {
    TempHome home;
    SmallDisk disk(home.file(QStringLiteral("disk")), 512 * 1024);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString file = dataFile("nwind.mdb");
    const QString target = QDir(disk.folder()).filePath(QStringLiteral("import.db"));
    const auto r = JetReadProcess::ImportDatabase(file, target);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.noRoomIn, disk.folder());
    EXPECT_TRUE(r.error.contains(file)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(disk.folder())) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("damaged"))) << r.error.toStdString();
    EXPECT_TRUE(QDir(disk.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A read that needs more memory than its limit is stopped and refused by name, and leaves
// nothing behind; the caller's own memory is not limited. The reading child inherits the heap
// of its caller, whose freed memory it may reuse, so the check runs in a new process whose heap
// holds no more than a test program's start.
TEST(JetReadProcess, AReadBeyondItsMemoryLimitIsStopped) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a new process, not a fork of this one
    EXPECT_EXIT(
        {
            TempHome home;
            JetReadProcess::Limits tight;
            tight.milliseconds = 120000;
            tight.memoryBytes = 64 * 1024;
            const QString target = home.file(QStringLiteral("out.sqlite"));
            const auto r = JetReadProcess::ImportDatabase(dataFile("nwind.mdb"), target, {}, tight);
            int faults = 0;
            faults += r.ok ? 1 : 0;
            faults += r.damaged ? 0 : 2;
            faults += r.error.contains(dataFile("nwind.mdb")) ? 0 : 4;
            faults += r.error.contains(QStringLiteral("MB of memory")) ? 0 : 64;
            faults += QFile::exists(target) ? 8 : 0;
            faults += QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()
                          ? 0
                          : 16;
            QByteArray plenty(64 * 1024 * 1024, 'x'); // this process goes on as before
            faults += plenty.size() == 64 * 1024 * 1024 ? 0 : 32;
            std::fflush(nullptr);
            std::_Exit(faults);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
