/*
 * Checks how a payment file's bytes are recognised and cut into records. The detectors run on
 * small hand-built files. Then the same data goes through CutDTARecords or CutFixedRecords, which
 * take the whole content at once, and through a RecordReader, which hands out one record per call
 * from memory or from an open file; both ways must agree. A record length of 0 stands for DTA,
 * whose records are put together from 128-character segments, and another length means fixed
 * records of that size, line end included. Text conversion and reading a whole file are tested
 * alongside.
 */
#include "ImportLayout.h"
#include "ImportTestSupport.h"
#include "TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ImportLayout;

namespace {

// Builds two records with CR LF after the first when `lineEnds` is set, so for a length of 700 the
// second starts at offset 702 or 700. Positions given to put count from 1: `at10` lands at byte
// offset 9.
QByteArray fixedFile(int recordLength, const QByteArray& at10, const QByteArray& secondStart,
                     bool lineEnds) {
    RecordBytes first(recordLength);
    first.put(10, at10);
    QByteArray data = first.bytes();
    if (lineEnds)
        data += "\r\n";
    RecordBytes second(recordLength);
    second.put(1, secondStart);
    data += second.bytes();
    return data;
}

} // namespace

// The start of the second record gives the length: 036 at offset 702 means 702, at offset 700 it
// means 700. Position 10 of the first record then tells EZAG (000001) from SAD (000000). Where
// nothing matches, the result is LayoutNone with length 0.
TEST(ImportLayoutTest, DetectorsTakeTheFirstLayoutThatMatches) {
    QByteArray dta = dtaRecord("827");
    // Offset 20 is position 21 counted from 1. The second row of the table uses the same record
    // without these zeros and must get LayoutNone.
    dta.replace(20, 5, "00000");
    // Position 129 is the first character of the second 128-character segment. The next line
    // changes one digit at 12, which is enough to lose the match.
    QByteArray sad128 = RecordBytes(256).put({{12, "000000"}, {129, "01032"}});
    QByteArray sad128Wrong = RecordBytes(256).put({{12, "000001"}, {129, "01032"}});
    struct Case {
        const char* what;
        QByteArray data;
        Layout layout;
        int32_t length;
    } cases[] = {
        {"DTA whatever follows", dta, LayoutDTA, 0},
        {"DTA needs 00000 at 21", dtaRecord("827"), LayoutNone, 0},
        {"EZAG with line ends", fixedFile(700, "000001", "036", true), LayoutEZAG, 702},
        {"EZAG without line ends", fixedFile(700, "000001", "036", false), LayoutEZAG, 700},
        {"SAD 700 with line ends", fixedFile(700, "000000", "036", true), LayoutSAD, 702},
        {"SAD 700 without line ends", fixedFile(700, "000000", "036", false), LayoutSAD, 700},
        {"second record not 036", fixedFile(700, "000001", "037", true), LayoutNone, 0},
        {"neither EZAG nor SAD at 10", fixedFile(700, "123456", "036", true), LayoutNone, 0},
        {"SAD 128", sad128, LayoutSAD128, 128},
        {"SAD 128 needs 000000 at 12", sad128Wrong, LayoutNone, 0},
        {"empty", QByteArray(), LayoutNone, 0},
        {"fewer than 25 characters", QByteArray("01000000000000000000000"), LayoutNone, 0},
        // The 700 window is too short, but a SAD 128 file is read from its own start.
        {"short SAD 128 after the longer windows", sad128, LayoutSAD128, 128},
    };
    for (const Case& c : cases) {
        const Detection d = Detect(c.data);
        EXPECT_EQ(d.layout, c.layout) << c.what;
        EXPECT_EQ(d.recordLength, c.length) << c.what;
    }
    // The record length is kept even when the layout test then fails.
    int32_t length = 0;
    // 036 at offset 702 has already fixed the length when 999999 at position 10 fails the test, so
    // a caller must go by the return value and not by the length.
    EXPECT_FALSE(DetectEZAG(fixedFile(700, "999999", "036", true), length));
    EXPECT_EQ(length, 702);
}

TEST(ImportLayoutTest, ConvertUmlautsRepairsThreeCodesOnly) {
    // The literal is split before abc because a hex escape swallows the hex digits that follow it.
    // E8, EE and F4 become C4, D6 and DC; E4, F6 and FC are right already and stay.
    const QByteArray in("\xE8\xEE\xF4\xE4\xF6\xFC"
                        "abc",
                        9);
    const QByteArray out = ConvertUmlauts(in);
    EXPECT_EQ(out, QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC"
                              "abc",
                              9));
    EXPECT_EQ(FromFileText(out), QStringLiteral("ÄÖÜäöüabc"));
    // 80 and 9F come out as the euro sign and Ÿ, as in Windows-1252; read as Latin-1 they would be
    // control characters.
    EXPECT_EQ(FromFileText(QByteArray("\x80\x9F\xA0", 3)), QStringLiteral("\u20AC\u0178\u00A0"));
}

TEST(ImportLayoutTest, ReadFileContentsReadsEveryByte) {
    TempHome home;
    // An empty file, one of exactly 32 KiB and one a byte longer: the last shows whether reading
    // goes on after 32768 full bytes.
    for (int size : {0, 32768, 32769}) {
        const QString path = home.file(QStringLiteral("f%1").arg(size));
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        // Starts with content, so the call has to replace it and not append, also for the file of
        // size 0.
        QByteArray read("x");
        ASSERT_TRUE(ReadFileContents(path, read));
        EXPECT_EQ(read, data) << size;
    }
    QByteArray none;
    EXPECT_FALSE(ReadFileContents(home.file(QStringLiteral("missing")), none));
}

namespace {

// The records as the import reads them, one at a time: every record is kept while the next
// are read (a record put together from segments must not change under the one kept).
Records readOneByOne(RecordReader reader) {
    Records read;
    QByteArray record;
    while (reader.Next(record))
        read.records.push_back(record);
    read.ok = reader.Ok();
    // Data ending inside a record makes Ok() false but is no read error; the cut-off rows below
    // pass through here too.
    EXPECT_FALSE(reader.ReadError());
    return read;
}

Records readOneByOne(const QByteArray& data, int32_t length) {
    return readOneByOne(RecordReader(data, length));
}

// The same from a file of those bytes.
Records readFromFile(const QByteArray& data, int32_t length) {
    TempHome home;
    // Declared after `home`, so the file is closed before the TempHome is destroyed.
    QFile file(home.file(QStringLiteral("records")));
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_EQ(file.write(data), data.size());
    // Writing left the position at the end, where a reader would find no records.
    EXPECT_TRUE(file.seek(0));
    return readOneByOne(RecordReader(file, length));
}

void expectSame(const Records& read, const Records& cut, const char* what) {
    EXPECT_EQ(read.records, cut.records) << what;
    EXPECT_EQ(read.ok, cut.ok) << what;
}

} // namespace

TEST(ImportLayoutTest, DTARecordsAreCutAtSegmentOneAlsoWithLineEnds) {
    const QByteArray a = dtaRecord("827", 3), b = dtaRecord("890", 1);
    const QByteArray c2 = dtaRecord("830", 2);
    struct Case {
        const char* what;
        QByteArray data;
        int records;
        bool ok;
    } cases[] = {
        {"plain", a + b, 2, true},
        {"CR LF between segments",
         a.left(128) + "\r\n" + a.mid(128, 128) + "\r\n" + a.mid(256) + "\r\n" + b + "\r\n", 2,
         true},
        {"LF only", a.left(128) + "\n" + a.mid(128) + "\n" + b, 2, true},
        {"line ends inside every record",
         a.left(128) + "\n" + a.mid(128) + "\n" + c2.left(128) + "\n" + c2.mid(128) + "\n" +
             a.left(256) + "\r\n" + a.mid(256),
         3, true},
        {"end-of-file byte", a + b + "\x1a", 2, true},
        {"cut off", a + b.left(60), 1, false},
        {"empty", QByteArray(), 0, true},
    };
    for (const Case& c : cases) {
        const Records r = CutDTARecords(c.data);
        EXPECT_EQ(int(r.records.size()), c.records) << c.what;
        EXPECT_EQ(r.ok, c.ok) << c.what;
        // Comparing the bytes, not just the count, shows that line ends and the end-of-file byte
        // are left out of the records.
        if (c.records == 2) {
            EXPECT_EQ(r.records[0], a) << c.what;
            EXPECT_EQ(r.records[1], b) << c.what;
        }
        if (c.records == 3) {
            EXPECT_EQ(r.records, (std::vector<QByteArray>{a, c2, a})) << c.what;
        }
        expectSame(readOneByOne(c.data, 0), r, c.what);
        expectSame(readFromFile(c.data, 0), r, c.what);
    }
}

TEST(ImportLayoutTest, FixedRecordsIgnoreOnlyATrailingFiller) {
    const QByteArray r1(700, 'a'), r2(700, 'b');
    struct Case {
        const char* what;
        QByteArray data;
        int length;
        int records;
        bool ok;
    } cases[] = {
        {"700", r1 + r2, 700, 2, true},
        {"702", r1 + "\r\n" + r2 + "\r\n", 702, 2, true},
        {"702, last line end missing", r1 + "\r\n" + r2, 702, 2, true},
        // As old DOS editors end a file: an end-of-file byte after the last record, with or
        // without its line end.
        {"702, last line end missing, end-of-file byte", r1 + "\r\n" + r2 + "\x1a", 702, 2, true},
        {"702, end-of-file byte after the last line end", r1 + "\r\n" + r2 + "\r\n\x1a", 702, 2,
         true},
        {"702, end-of-file byte between two records", r1 + "\x1a" + r2 + "\r\n", 702, 1, false},
        {"end-of-file byte", r1 + r2 + "\x1a", 700, 2, true},
        {"final newline", r1 + r2 + "\r\n", 700, 2, true},
        {"cut-off record", r1 + r2.left(300), 700, 1, false},
    };
    for (const Case& c : cases) {
        const Records r = CutFixedRecords(c.data, c.length);
        EXPECT_EQ(int(r.records.size()), c.records) << c.what;
        EXPECT_EQ(r.ok, c.ok) << c.what;
        expectSame(readOneByOne(c.data, c.length), r, c.what);
        expectSame(readFromFile(c.data, c.length), r, c.what);
    }
}

TEST(ImportLayoutTest, LargeFilesAreReadFromTheFileAsFromTheirBytes) {
    // Thousands of records of different lengths, with and without line ends: records and line
    // ends lie across every place where the reader takes the next part of the file.
    QByteArray dta, ezag;
    for (int i = 0; i < 3000; ++i) {
        // Lengths and line ends vary together: records of 1 or 4 segments get CR LF, those of 2 or
        // 5 get LF, those of 3 or 6 none.
        const int segments = 1 + i % 6;
        RecordBytes record = dtaRecord("827", segments);
        // The running number makes each record different, so one that is lost, repeated or out of
        // order shows in the comparison.
        record.put(60, QByteArray::number(i).rightJustified(8, '0'));
        const QByteArray bytes = record.bytes();
        for (int k = 0; k < segments; ++k)
            dta += bytes.mid(128 * k, 128) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "");
        RecordBytes fixed = ezagRecord("22");
        fixed.put(100, QByteArray::number(i).rightJustified(8, '0'));
        ezag += fixed.bytes() + "\r\n";
    }
    // The cut-off rows differ on purpose. The 200 characters after the DTA records hold a whole
    // segment 01, which counts as a record, so 3001 are expected; the 300 after the EZAG records
    // are less than one record, so it stays at 3000. Both make `ok` false.
    struct Case {
        const char* what;
        QByteArray data;
        int32_t length;
        int records;
        bool ok;
    } cases[] = {
        {"DTA", dta, 0, 3000, true},
        {"DTA with a final end-of-file byte", dta + "\x1a", 0, 3000, true},
        {"DTA cut off", dta + dtaRecord("827", 2).bytes().left(200), 0, 3001, false},
        {"EZAG 702", ezag, 702, 3000, true},
        {"EZAG 702, last line end missing", ezag.chopped(2), 702, 3000, true},
        {"EZAG 702, last line end missing, end-of-file byte", ezag.chopped(2) + "\x1a", 702, 3000,
         true},
        {"EZAG cut off", ezag + QByteArray(300, 'x'), 702, 3000, false},
    };
    for (const Case& c : cases) {
        const Records cut = c.length ? CutFixedRecords(c.data, c.length) : CutDTARecords(c.data);
        EXPECT_EQ(int(cut.records.size()), c.records) << c.what;
        EXPECT_EQ(cut.ok, c.ok) << c.what;
        expectSame(readFromFile(c.data, c.length), cut, c.what);
    }
}
