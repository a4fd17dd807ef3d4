// The V11 file as bytes: the file check, the framing under every kind of line end, and the
// fields of the records.

#include "V11File.h"
#include "V11Fixtures.h"

#include <gtest/gtest.h>

using namespace V11Fixtures;

namespace {

// A record with one byte put at a 1-based position.
QByteArray withByte(QByteArray record, int position, char byte) {
    record[position - 1] = byte;
    return record;
}

TEST(V11Record, NotesVectorFields) {
    V11File f;
    ASSERT_TRUE(f.Read(notesVector()));
    ASSERT_EQ(f.Records().size(), 3);
    const V11Record& c = f.Records()[0];
    EXPECT_FALSE(c.total);
    EXPECT_EQ(c.transactionType, QStringLiteral("002"));
    EXPECT_EQ(c.participant, QStringLiteral("01-162-8"));
    EXPECT_EQ(c.referenceNr, QStringLiteral("12345612345678901234567890"));
    EXPECT_EQ(c.amount, Currency::fromRaw(1234500));
    EXPECT_EQ(c.transmitReference, QStringLiteral("0000000001"));
    EXPECT_EQ(c.transmitDate, QDate(2024, 3, 1));
    EXPECT_EQ(c.confirmDate, QDate(2024, 3, 2));
    EXPECT_EQ(c.dueDate, QDate(2024, 3, 4));
    EXPECT_EQ(c.microFilmNr, QStringLiteral("12345"));
    EXPECT_EQ(c.rejectCode, QStringLiteral("0"));
    EXPECT_EQ(c.costAmount, Currency());

    const V11Record& r = f.Records()[1];
    EXPECT_EQ(r.amount, Currency::fromRaw(-100000));
    EXPECT_EQ(r.costAmount, Currency::fromRaw(-12000));
    EXPECT_EQ(r.microFilmNr, QString()); // all zeros

    const V11Record& t = f.Records()[2];
    EXPECT_TRUE(t.total);
    EXPECT_EQ(t.participant, QStringLiteral("01-162-8"));
    EXPECT_EQ(t.totalAmount, Currency::fromRaw(1134500));
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.fileDate, QDate(2024, 3, 4));
    EXPECT_EQ(t.esrPlusCosts, Currency());
}

TEST(V11Record, SignsYearsAndLargeCounts) {
    // A negative total; the ESR+ costs of a negative total stay positive.
    V11Record t;
    ASSERT_TRUE(V11Record::Parse(total("010001628", 5000, 1, "991231", 150, '5'), t));
    EXPECT_EQ(t.totalAmount, Currency::fromRaw(-500000));
    EXPECT_EQ(t.esrPlusCosts, Currency::fromRaw(15000));
    EXPECT_EQ(t.fileDate, QDate(1999, 12, 31));
    // A count of 10,000 is not read as 0 (its last four digits).
    ASSERT_TRUE(V11Record::Parse(total("010001628", 0, 10000, "290101"), t));
    EXPECT_EQ(t.count, 10000);
    EXPECT_EQ(t.fileDate, QDate(2029, 1, 1));
    EXPECT_EQ(V11Record::ParseDate("300101"), QDate(1930, 1, 1));
    EXPECT_FALSE(V11Record::ParseDate("241301").isValid());
    EXPECT_FALSE(V11Record::ParseDate("240230").isValid());
}

TEST(V11Record, RefusedRecords) {
    QByteArray good = credit("002", "010001628", "4711", 12345);
    const struct {
        int at; // 0-based position to spoil
        char with;
        const char* why;
    } spoilt[] = {
        {5, 'x', "participant"}, {0, 'A', "type"},       {42, ' ', "amount"},
        {63, '9', "date"},       {80, 'O', "microfilm"}, {98, '-', "fee"},
    };
    for (const auto& s : spoilt) {
        SCOPED_TRACE(s.why);
        QByteArray r = good;
        r[s.at] = s.with;
        V11Record out;
        QString why;
        EXPECT_FALSE(V11Record::Parse(r, out, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    V11Record out;
    EXPECT_FALSE(V11Record::Parse(good.left(99), out));
    EXPECT_TRUE(V11Record::Parse(good + "   ", out));
    EXPECT_FALSE(V11Record::Parse(good + "12", out));
    // A total record whose unread tail was trimmed is still a total record.
    EXPECT_TRUE(V11Record::Parse(total("010001628", 1, 1, "240101").left(87), out));
    EXPECT_FALSE(V11Record::Parse(total("010001628", 1, 1, "240101").left(80), out));
}

TEST(V11File, FileCheck) {
    const QByteArray c = credit("002", "010001628", "1", 100);
    const QByteArray t = total("010001628", 100, 1, "240304");
    const struct {
        const char* what;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"credit and total", file({c, t}), true},
        {"ESR+ credit first", file({credit("102", "010001628", "1", 100), t}), true},
        {"fewer than 128 characters", file({c}), false},
        {"total record first", file({t, c, t}), false},
        {"first record 99 characters", file({c.left(99), t}), false},
        {"100th character neither 0 nor 5", file({c.left(99) + "7", t}), false},
        {"no line ends", c + t, false},
        {"unknown receipt type", file({credit("052", "010001628", "1", 100), t}), false},
        // A record of 200 characters (the longer layout) is not this layout.
        {"200-character records", file({c + c, t + t}), false},
        {"leading blanks trimmed", "   " + file({c, t}), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(V11File::IsESRFile(k.bytes), k.accepted);
        V11File f;
        EXPECT_EQ(f.Read(k.bytes) || f.Checked(), k.accepted);
    }
}

TEST(V11File, EveryLineEndReadsAlike) {
    const QList<QByteArray> records = {credit("002", "010001628", "100", 12345),
                                       credit("005", "010001628", "101", 1000, "240305", 120),
                                       total("010001628", 11345, 2, "240304"),
                                       credit("102", "010002002", "7", 99),
                                       total("010002002", 99, 1, "240304")};
    V11File reference;
    ASSERT_TRUE(reference.Read(file(records, "\r\n")));
    ASSERT_EQ(reference.Records().size(), 5);
    const struct {
        const char* what;
        QByteArray bytes;
    } variants[] = {
        {"LF", file(records, "\n")},
        {"CR", file(records, "\r")},
        {"no line end after the last record", file(records, "\r\n").chopped(2)},
        {"end-of-file byte", file(records, "\r\n") + "\x1a"},
        {"end-of-file byte after LF", file(records, "\n") + "\x1a"},
        // The last record without its line end, the end-of-file mark straight after it.
        {"end-of-file byte after the last record", file(records, "\r\n").chopped(2) + "\x1a"},
        {"LF file, end-of-file byte after the last record",
         file(records, "\n").chopped(1) + "\x1a"},
        {"end-of-file byte, then a line end", file(records, "\r\n").chopped(2) + "\x1a\r\n"},
        {"blank lines", file(records, "\r\n\r\n")},
        {"trailing blanks and lines", file(records, "\r\n") + "   \r\n\r\n"},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.what);
        V11File f;
        ASSERT_TRUE(f.Read(v.bytes)) << f.BadRecord() << " " << f.BadReason().toStdString();
        ASSERT_EQ(f.Records().size(), reference.Records().size());
        for (qsizetype i = 0; i < f.Records().size(); ++i)
            EXPECT_EQ(f.Records()[i].raw, reference.Records()[i].raw) << i;
    }
}

// A credit file is read as text: its first end-of-file mark (0x1A) ends it, and nothing after
// the mark is read, neither a further group nor the filler a transfer pads a file with.
TEST(V11File, TheEndOfFileMarkEndsTheFile) {
    const QList<QByteArray> first = {credit("002", "010001628", "100", 12345),
                                     credit("005", "010001628", "101", 1000, "240305", 120),
                                     total("010001628", 11345, 2, "240304")};
    const QByteArray second =
        file({credit("102", "010002002", "7", 99), credit("002", "010002002", "8", 1),
              credit("002", "010002002", "9", 100), total("010002002", 200, 3, "240304")});
    const QByteArray lines = file(first), open = file(first).chopped(2);
    const struct {
        const char* what;
        QByteArray bytes;
        bool more = false; // more than filler follows the mark
    } cases[] = {
        {"a second group after a line of its own with the mark", lines + "\x1a\r\n" + second,
         true},
        {"a second group straight after the mark", open + "\x1a" + second, true},
        {"two downloads joined, each with its mark", open + "\x1a" + second + "\x1a", true},
        {"a damaged group after the mark", lines + "\x1a\r\n" + second.left(150), true},
        {"digits after the mark", open + "\x1a" + "99", true},
        {"NUL filler after the line end", lines + "\x1a" + QByteArray(382, '\0')},
        {"NUL filler after the last record", open + "\x1a" + QByteArray(383, '\0')},
        {"zero filler after the line end", lines + "\x1a" + QByteArray(382, '0')},
        {"zero filler after the last record", open + "\x1a" + QByteArray(383, '0')},
        {"zero filler in lines after the mark", lines + "\x1a\r\n" + QByteArray(100, '0') + "\r\n"},
        {"blanks after the mark", lines + "\x1a" + QByteArray(382, ' ')},
        {"blanks after the last record's mark", open + "\x1a  \r\n"},
        {"further marks after the mark", lines + "\x1a\x1a\r\n\x1a"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_TRUE(V11File::IsESRFile(k.bytes));
        EXPECT_EQ(V11File::FrameRecords(k.bytes).size(), 3);
        V11File f;
        const bool read = f.Read(k.bytes);
        EXPECT_TRUE(read) << "record " << f.BadRecord() << ": " << f.BadReason().toStdString();
        QList<QByteArray> raws;
        for (const V11Record& r : f.Records())
            raws << r.raw;
        EXPECT_TRUE(raws == first) << raws.size() << " records";
        EXPECT_EQ(f.MoreAfterMark(), k.more);
        EXPECT_EQ(V11File::HoldsMoreAfterMark(k.bytes), k.more);
    }
    EXPECT_FALSE(V11File::HoldsMoreAfterMark(lines));
    // A mark inside the file's first record leaves no credit file.
    V11File cut;
    EXPECT_FALSE(cut.Read(withByte(lines, 50, '\x1a')));
    EXPECT_FALSE(cut.Checked());
}

// The part of a file after its end mark, saved as a file of its own as the program advises, is
// read whatever filler it begins with: line ends, blanks, NULs or zeros a transfer or a disk
// padded the first file with, on lines of their own or straight before the first record.
// Anything else before the first record still leaves no credit file.
TEST(V11File, ThePartAfterAnEndMarkSavedOnItsOwnIsRead) {
    const QList<QByteArray> group = {
        credit("102", "010002002", "7", 99), credit("002", "010002002", "8", 1),
        credit("002", "010002002", "9", 100), total("010002002", 200, 3, "240304")};
    const QByteArray second = file(group);
    const struct {
        const char* what;
        QByteArray before;
        bool read;
    } cases[] = {
        {"a line end", "\r\n", true},
        {"blanks", "   ", true},
        {"blanks on a line", "   \t \r\n", true},
        {"NULs", QByteArray(382, '\0'), true},
        {"NULs on a line", QByteArray(100, '\0') + "\r\n", true},
        {"zeros", QByteArray(382, '0'), true},
        {"one zero", "0", true},
        {"zeros on lines", QByteArray(100, '0') + "\n" + QByteArray(28, '0') + "\n", true},
        {"NULs, blanks and zeros", QByteArray(3, '\0') + "  " + QByteArray(5, '0'), true},
        {"a line end and zeros", "\r\n" + QByteArray(50, '0'), true},
        // Not filler: a sign, a letter, another digit.
        {"a sign", "*", false},
        {"a letter on a line", "x\r\n", false},
        {"another digit", "9", false},
        {"zeros and a letter", QByteArray(20, '0') + "x", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QByteArray bytes = k.before + second;
        EXPECT_EQ(V11File::IsESRFile(bytes), k.read);
        V11File f;
        EXPECT_EQ(f.Read(bytes), k.read)
            << "record " << f.BadRecord() << ": " << f.BadReason().toStdString();
        if (!k.read)
            continue;
        QList<QByteArray> raws;
        for (const V11Record& r : f.Records())
            raws << r.raw;
        EXPECT_TRUE(raws == group) << raws.size() << " records";
        EXPECT_FALSE(f.MoreAfterMark());
    }
}

TEST(V11File, DamagedRecordsRefuseTheWholeFile) {
    const QByteArray c = credit("002", "010001628", "1", 100);
    const QByteArray t = total("010001628", 200, 2, "240304");
    const QByteArray good = file({credit("002", "010002002", "7", 700),
                                  total("010002002", 700, 1, "240303")}); // records 1-2
    QByteArray cOtherByte = c;
    cOtherByte[45] = '3'; // 1.00 becomes 31.00: one byte changed inside an amount
    QByteArray cBadReference = c;
    cBadReference[20] = 'O'; // a letter O for a zero
    QByteArray cNulReference = c;
    cNulReference[30] = '\0';
    QByteArray cNulTransmitReference = c;
    cNulTransmitReference[52] = '\0';
    QByteArray cNulRejectCode = c;
    cNulRejectCode[86] = '\0';
    // Reference 656818 with one of its digits (positions 34-39) become a blank.
    const QByteArray r656818 = credit("002", "010001628", "656818", 100);
    const auto blankAt = [&r656818](int position) {
        QByteArray r = r656818;
        r[position - 1] = ' ';
        return r;
    };
    const QByteArray t656818 = total("010001628", 200, 2, "240304");
    const struct {
        const char* what;
        QByteArray bytes;
        V11Fault::Kind kind;
        int badRecord;
    } cases[] = {
        {"last record cut short", file({c, c, t.left(60)}), V11Fault::BadRecord, 3},
        {"credit cut short", file({c, c.left(70), t}), V11Fault::BadRecord, 2},
        {"letters in an amount", file({c, c.left(41) + "AB" + c.mid(43), t}), V11Fault::BadRecord,
         2},
        {"stray text at the end", file({c, c, t}) + "END", V11Fault::BadRecord, 4},
        // The end-of-file mark ends the file: a group it cuts off has lost its total record.
        {"the total record after the end-of-file mark",
         file({c, c}).chopped(2) + "\x1a\r\n" + file({t}), V11Fault::NoTotal, 1},
        {"end-of-file mark inside a credit", file({c, withByte(c, 55, '\x1a'), t}),
         V11Fault::BadRecord, 2},
        {"last record cut short before the end-of-file mark", file({c, c}) + t.left(60) + "\x1a",
         V11Fault::BadRecord, 3},
        {"credit's last digit lost to the end-of-file mark", file({c, c}) + c.left(99) + "\x1a",
         V11Fault::BadRecord, 3},
        {"letter in a reference", good + file({c, cBadReference, t}), V11Fault::BadRecord, 4},
        {"control byte in a reference", good + file({cNulReference, c, t}), V11Fault::BadRecord, 3},
        {"NUL in a transmission reference", good + file({c, cNulTransmitReference, t}),
         V11Fault::BadRecord, 4},
        {"NUL in a reject code", good + file({cNulRejectCode, c, t}), V11Fault::BadRecord, 3},
        {"0x81 in a transmission reference", good + file({c, withByte(c, 53, '\x81'), t}),
         V11Fault::BadRecord, 4},
        {"0x9D in a reject code", good + file({withByte(c, 87, '\x9d'), c, t}), V11Fault::BadRecord,
         3},
        {"blank among a reference's digits", good + file({c, blankAt(35), t656818}),
         V11Fault::BadRecord, 4},
        {"blank for a reference's first digit", good + file({blankAt(34), c, t656818}),
         V11Fault::BadRecord, 3},
        {"blank for a reference's last digit", good + file({c, blankAt(39), t656818}),
         V11Fault::BadRecord, 4},
        {"cut at a record boundary", good + file({c, c}), V11Fault::NoTotal, 3},
        {"cut after a total record", file({c, c, t, c, c}), V11Fault::NoTotal, 4},
        {"no total record at all", file({c, c, c}), V11Fault::NoTotal, 1},
        {"wrong total", good + file({c, c, total("010001628", 201, 2, "240304")}), V11Fault::Amount,
         5},
        {"one byte changed inside an amount", good + file({c, cOtherByte, t}), V11Fault::Amount, 5},
        {"wrong count", good + file({c, c, total("010001628", 200, 3, "240304")}), V11Fault::Count,
         5},
        {"count beyond its last four digits",
         good + file({c, c, total("010001628", 200, 10002, "240304")}), V11Fault::Count, 5},
        {"credit of another participant", good + file({c, credit("002", "010002002", "1", 100), t}),
         V11Fault::Participant, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        V11File f;
        EXPECT_FALSE(f.Read(k.bytes));
        EXPECT_TRUE(f.Checked());
        EXPECT_EQ(f.Fault().kind, k.kind);
        EXPECT_EQ(f.BadRecord(), k.badRecord);
        EXPECT_FALSE(f.BadReason().isEmpty());
        EXPECT_TRUE(f.Records().isEmpty());
    }
    // Blanks before a reference's digits pad it, as zeros do; a blank reference is none.
    QByteArray padded = r656818, blank = r656818;
    padded.replace(12, 21, QByteArray(21, ' '));
    blank.replace(12, 27, QByteArray(27, ' '));
    V11File blanks;
    ASSERT_TRUE(blanks.Read(file({padded, blank, t656818})));
    EXPECT_EQ(blanks.Records()[0].referenceNr, QStringLiteral("656818"));
    EXPECT_EQ(blanks.Records()[1].referenceNr, QString());
}

// A control byte in any field a record is read for refuses the file, naming the record and
// the field; the positions no field is read from are left as they are.
TEST(V11File, ControlBytesInAnyFieldRefuseTheFile) {
    const QByteArray c = credit("002", "010001628", "1", 100);
    const QByteArray t = total("010001628", 200, 2, "240304");
    const struct {
        const char* field;
        bool inTotal; // else in the second credit
        int first;    // 1-based positions of the layout
        int last;
        const char* reason; // a word of the reason given, when the field says it itself
    } fields[] = {
        {"transaction type", false, 1, 3, "type"},
        {"participant", false, 4, 12, "participant"},
        {"reference number", false, 13, 39, "reference number"},
        {"amount", false, 40, 49, "amount"},
        {"transmission reference", false, 50, 59, "transmission reference"},
        {"dates", false, 60, 77, "date"},
        {"microfilm number", false, 78, 86, "microfilm"},
        {"reject code", false, 87, 87, "reject code"},
        {"reserve", false, 88, 96, "reserve"},
        {"fee", false, 97, 100, "costs"},
        {"total sign", true, 3, 3, "sign"},
        {"total participant", true, 4, 12, "participant"},
        {"total amount", true, 40, 51, "total amount"},
        {"count", true, 52, 63, "count"},
        {"file date", true, 64, 69, "file date"},
        {"ESR+ costs", true, 79, 87, "costs"},
    };
    for (const auto& f : fields) {
        for (int at = f.first; at <= f.last; ++at) {
            for (const char byte : {'\0', '\x01', '\t', '\x1b', '\x1f', '\x7f', '\x81', '\x8d',
                                    '\x8f', '\x90', '\x9d'}) {
                SCOPED_TRACE(QStringLiteral("%1 position %2 byte %3")
                                 .arg(QString::fromLatin1(f.field))
                                 .arg(at)
                                 .arg(int(byte))
                                 .toStdString());
                QByteArray credit2 = c;
                QByteArray totalRecord = t;
                (f.inTotal ? totalRecord : credit2)[at - 1] = byte;
                V11File read;
                EXPECT_FALSE(read.Read(file({c, credit2, totalRecord})));
                EXPECT_EQ(read.Fault().kind, V11Fault::BadRecord);
                EXPECT_EQ(read.BadRecord(), f.inTotal ? 3 : 2);
                EXPECT_TRUE(read.BadReason().contains(QLatin1String(f.reason)))
                    << read.BadReason().toStdString();
                EXPECT_TRUE(read.Records().isEmpty());
            }
        }
    }
    // Bytes past the blank in the text fields are read as Windows-1252 reads them.
    QByteArray latin = c;
    latin[51] = char(0xE9);
    latin[52] = char(0x80);
    latin[86] = char(0x9C);
    V11File read;
    ASSERT_TRUE(read.Read(file({c, latin, t})));
    EXPECT_EQ(read.Records()[1].transmitReference.mid(2, 2), QStringLiteral("\u00E9\u20AC"));
    EXPECT_EQ(read.Records()[1].rejectCode, QStringLiteral("\u0153"));
}

} // namespace
