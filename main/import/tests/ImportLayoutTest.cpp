#include "ImportLayout.h"
#include "ImportTestSupport.h"
#include "TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ImportLayout;

namespace {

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

TEST(ImportLayoutTest, DetectorsTakeTheFirstLayoutThatMatches) {
    QByteArray dta = dtaRecord("827");
    dta.replace(20, 5, "00000");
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
    EXPECT_FALSE(DetectEZAG(fixedFile(700, "999999", "036", true), length));
    EXPECT_EQ(length, 702);
}

TEST(ImportLayoutTest, ConvertUmlautsRepairsThreeCodesOnly) {
    const QByteArray in("\xE8\xEE\xF4\xE4\xF6\xFC"
                        "abc",
                        9);
    const QByteArray out = ConvertUmlauts(in);
    EXPECT_EQ(out, QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC"
                              "abc",
                              9));
    EXPECT_EQ(FromFileText(out), QStringLiteral("ÄÖÜäöüabc"));
    EXPECT_EQ(FromFileText(QByteArray("\x80\x9F\xA0", 3)), QStringLiteral("\u20AC\u0178\u00A0"));
}

TEST(ImportLayoutTest, ReadFileContentsReadsEveryByte) {
    TempHome home;
    for (int size : {0, 32768, 32769}) {
        const QString path = home.file(QStringLiteral("f%1").arg(size));
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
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
Records readOneByOne(const QByteArray& data, int32_t length) {
    RecordReader reader(data, length);
    Records read;
    QByteArray record;
    while (reader.Next(record))
        read.records.push_back(record);
    read.ok = reader.Ok();
    return read;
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
        if (c.records == 2) {
            EXPECT_EQ(r.records[0], a) << c.what;
            EXPECT_EQ(r.records[1], b) << c.what;
        }
        if (c.records == 3) {
            EXPECT_EQ(r.records, (std::vector<QByteArray>{a, c2, a})) << c.what;
        }
        const Records one = readOneByOne(c.data, 0);
        EXPECT_EQ(one.records, r.records) << c.what;
        EXPECT_EQ(one.ok, r.ok) << c.what;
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
        {"end-of-file byte", r1 + r2 + "\x1a", 700, 2, true},
        {"final newline", r1 + r2 + "\r\n", 700, 2, true},
        {"cut-off record", r1 + r2.left(300), 700, 1, false},
    };
    for (const Case& c : cases) {
        const Records r = CutFixedRecords(c.data, c.length);
        EXPECT_EQ(int(r.records.size()), c.records) << c.what;
        EXPECT_EQ(r.ok, c.ok) << c.what;
        const Records one = readOneByOne(c.data, c.length);
        EXPECT_EQ(one.records, r.records) << c.what;
        EXPECT_EQ(one.ok, r.ok) << c.what;
    }
}
