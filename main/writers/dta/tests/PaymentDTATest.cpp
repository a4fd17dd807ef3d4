/*
 * Checks the DTA payment writer by writing complete files into temporary home folders and
 * comparing the bytes read back. A payment goes through Clear, some setters and one
 * WriteTransaction call; the total record, Finish and Confirm then end the file, in that order,
 * before its bytes are read. The layout tests compare whole files with stored golden files, while
 * the field tests build the expected segments or amount texts in parallel with clsRecordBuffer. A
 * file is a run of 128-byte segments whose first two characters are the segment number. Several
 * tests put many payments into one file, so a value left over from one record would show in the
 * next.
 */
#include "DTATestSupport.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "Variant.h"
#include "WriterTexts.h"
#include "clsPaymentDTA.h"
#include "clsRecordBuffer.h"
#include "modResourceString.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QDateTime day(int y, int m, int d) {
    return Variant::makeDate(y, m, d).toDate();
}
// The amount is given as text, so a value such as 49.995 is not first rounded to a binary floating
// literal in the test.
Currency amount(const char* text) {
    return Currency::parse(QString::fromLatin1(text)).value();
}

// A DTA file being written, in a home folder of its own.
struct DtaFile {
    // The order of these members matters: path is initialised from home.path(), so home must be
    // declared first. Destruction runs the other way round, so the writer is gone before its
    // folder is.
    TempHome home;
    QString path;
    clsPaymentDTA dta;
    explicit DtaFile(const QString& name) : path(QDir(home.path()).filePath(name)) {}
    bool create() { return dta.Create(path, u"SEND1"_qs, u"ORD01"_qs, day(2024, 3, 12)); }
    // Writes the total record and puts the file in place; False when either fails.
    bool finish() {
        // The total record has to be written while the file is still open, so it comes before
        // Finish. If it fails, the short circuit skips Finish, and Confirm is not reached either.
        if (!dta.WriteTransaction890() || !dta.Finish())
            return false;
        // Without this call the writer leaves no file behind when it is destroyed, as
        // ReleasedWithoutConfirmLeavesNoFile shows.
        dta.Confirm();
        return true;
    }
    // Meaningful only after finish() has returned true, since the file is in place at path only
    // then.
    QByteArray bytes() const { return readFileBytes(path); }
};

// Gives a test an opened file and short names for its parts. The references point into file, so
// file must stay declared before them. Tests that need Create to fail, or a fresh file for each
// case, use plain TEST instead.
class PaymentDTATest : public ::testing::Test {
protected:
    DtaFile file{u"order.dta"_qs};
    TempHome& home = file.home;
    const QString& path = file.path;
    clsPaymentDTA& dta = file.dta;

    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can rely
    // on an open file.
    void SetUp() override { ASSERT_TRUE(file.create()); }
    void debitor(const QString& clearing, const QString& account) {
        dta.Debitor(clearing, account, QStringLiteral("Muster AG"),
                    QStringLiteral("Bahnhofstrasse 1"), QString(), QStringLiteral("8000 Zürich"));
    }
    QByteArray finish() {
        // EXPECT is needed here because the ASSERT macros return without a value and so do not
        // compile in a function that returns a QByteArray. After a failure the bytes are still
        // read and the caller's comparisons still run.
        EXPECT_TRUE(file.finish());
        return file.bytes();
    }
};

} // namespace

TEST_F(PaymentDTATest, DomesticRecordsMatchTheLayout) {
    // Three payments of one kind with different optional parts. They share a file so that their
    // sequence numbers, the segments they leave out and the final total are checked together.
    dta.Clear();
    dta.TransactionId(1);
    dta.ProcessingDay(day(2024, 3, 15));
    debitor(u"230"_qs, u"230-12345.01"_qs);
    dta.Money(QDateTime(), u"CHF"_qs, amount("100"), Currency());
    dta.BookingText(u"Strom"_qs);
    dta.Creditor(u"80-012345-6"_qs, u"Elektrizitätswerk"_qs, u"Postfach"_qs, QString(),
                 u"3000 Bern"_qs);
    // A message of a single blank counts as no message: this payment ends with segment 03 and has
    // no 04.
    dta.Message(QString(), u" "_qs, QString(), QString());
    ASSERT_TRUE(dta.WriteTransaction827());

    dta.Clear();
    dta.TransactionId(2);
    dta.ProcessingDay(Variant::zeroDate());
    dta.SalaryAccount(true);
    debitor(u"230"_qs, u"230-12345.01"_qs);
    dta.Money(Variant::zeroDate(), u"CHF"_qs, amount("1234.5678"), Currency());
    dta.BookingText(u"Lohn März <2024>"_qs);
    dta.ClearingNrCreditor(u"070070087"_qs);
    // The account is 27 zeros, exactly the width of the account field, and the name is longer than
    // its 24 columns, so this payment covers a full field and a cut one.
    dta.Creditor(u"000000000000000000000000000"_qs, u"Société Générale de Banque à Genève"_qs,
                 u"Rue du Rhône 8 @ étage ½"_qs, u"Case postale"_qs, u"1204 Genève"_qs);
    dta.Message(u"Rechnung Nr. 4711 vom 1.3.2024 für Heizöl"_qs, u"Straße [Büro]"_qs, QString(),
                QString());
    dta.FinalCreditor(u"CH9300762011623852957"_qs, u"Hänsli Müller-Öztürk"_qs, u"Grüngasse 12"_qs,
                      QString(), u"8004 Zürich"_qs);
    ASSERT_TRUE(dta.WriteTransaction827());

    // Clear has to drop the message of the payment before: that one has a segment 04, and this one
    // is expected without it although Message is not called again.
    dta.Clear();
    dta.TransactionId(3);
    dta.ProcessingDay(day(2024, 12, 31));
    debitor(u"230"_qs, u"230-12345.01"_qs);
    dta.Money(QDateTime(), u"CHF"_qs, amount("0.05"), Currency());
    dta.Creditor(QString(), u"Anna Weber"_qs, u"Dorfstrasse 3"_qs, QString(), u"8143 Stallikon"_qs);
    // With a final creditor but no message the payment runs 01 02 03 05; the segment numbers are
    // not closed up.
    dta.FinalCreditor(u"12345"_qs, u"Fin"_qs, QString(), QString(), QString());
    ASSERT_TRUE(dta.WriteTransaction827());

    // The local name hides the fixture's file member from here on; dta still refers to the writer
    // inside that member.
    const QByteArray file = finish();
    expectWellFormedDta(file);
    // Segments fixed by content: no message leaves a gap before 05.
    EXPECT_EQ(segmentNumbers(file), u"01 02 03 01 02 03 04 05 01 02 03 05 01"_qs);
    EXPECT_EQ(file, goldenFile("domestic.dta"));
    // The number starts at 1 and moves on by one with each record written: three payments bring it
    // to 4 and the total record to 5.
    EXPECT_EQ(dta.EntrySequenceNr(), 5);
}

TEST_F(PaymentDTATest, EsrRecordsMatchTheLayout) {
    dta.Clear();
    dta.TransactionId(1);
    dta.ProcessingDay(day(2024, 3, 15));
    debitor(u"700"_qs, u"CH2300700110012345678"_qs);
    // The builder writes CHF and no value date whatever it is given.
    dta.Money(day(2030, 1, 1), u"EUR"_qs, amount("200.25"), Currency());
    dta.BookingText(u"Miete"_qs);
    dta.Creditor(u"010123456"_qs, u"Elektrizitätswerk Abt. Inkasso"_qs, QString(), QString(),
                 u"3000 Bern"_qs);
    // The reference has 27 digits and fills its field exactly. The second payment's seven digits
    // leave 20 columns to be filled with zeros on the left.
    dta.ReferenceNr(u"210000000003139471430009017"_qs);
    ASSERT_TRUE(dta.WriteTransaction826());

    dta.Clear();
    dta.TransactionId(2);
    dta.ProcessingDay(day(2024, 3, 16));
    debitor(u"700"_qs, u"CH2300700110012345678"_qs);
    dta.Money(QDateTime(), u"CHF"_qs, amount("49.995"), Currency());
    dta.Creditor(u"000012345"_qs, u"Kabel AG"_qs, QString(), QString(), u"8000 Zürich"_qs);
    dta.ReferenceNr(u"1234567"_qs);
    ASSERT_TRUE(dta.WriteTransaction826());

    const QByteArray file = finish();
    expectWellFormedDta(file);
    // Two payments of three segments each, then the single segment of the total.
    EXPECT_EQ(segmentNumbers(file), u"01 02 03 01 02 03 01"_qs);
    EXPECT_EQ(file, goldenFile("esr.dta"));
}

TEST_F(PaymentDTATest, ForeignAndChequeRecordsMatchTheLayout) {
    dta.Clear();
    dta.TransactionId(1);
    debitor(u"230"_qs, u"CH4700230000123456789"_qs);
    // The value 999.9995 has one decimal more than the three written for EUR, so rounding can
    // carry through all the nines.
    dta.Money(day(2024, 4, 5), u"EUR"_qs, amount("999.9995"), Currency());
    dta.BookingText(u"Invoice"_qs);
    dta.Creditor(QString(), u"DEUTDEFF"_qs, QString(), QString(), QString());
    dta.FinalCreditor(u"AT611904300234573201"_qs, u"Lieferant GmbH"_qs, u"Hauptstraße 1"_qs,
                      QString(), u"München"_qs);
    dta.Message(u"Invoice 4711"_qs, QString(), QString(), QString());
    ASSERT_TRUE(dta.WriteTransaction830());

    dta.Clear();
    dta.TransactionId(2);
    debitor(u"230"_qs, u"CH4700230000123456789"_qs);
    // Twelve digits before the decimal sign and two after it make 15 characters, the full width of
    // the amount in an 830 record. The same amount would be refused in an 827 record, which has
    // only 12.
    dta.Money(Variant::zeroDate(), u"CHF"_qs, amount("123456789012.34"), Currency());
    dta.AccountType(u"D"_qs);
    dta.Creditor(u"30-1234-5"_qs, u"Deutsche Bank AG"_qs, u"Taunusanlage 12"_qs, QString(),
                 u"60325 Frankfurt am Main"_qs);
    dta.FinalCreditor(u"AT611904300234573201"_qs, u"Lieferant GmbH"_qs, QString(), QString(),
                      QString());
    dta.Instruction(u"Charges: OUR"_qs, QString(), QString(), u"Urgent"_qs);
    ASSERT_TRUE(dta.WriteTransaction830());

    dta.Clear();
    dta.TransactionId(3);
    debitor(u"230"_qs, u"CH4700230000123456789"_qs);
    dta.Money(day(2025, 1, 2), u"USD"_qs, amount("100"), Currency());
    dta.BookingText(u"Cheque"_qs);
    dta.Creditor(u"US-123"_qs, u"John Smith"_qs, u"1 Main St"_qs, QString(), u"10001 New York"_qs);
    dta.Message(u"For the rent"_qs, QString(), QString(), QString());
    dta.Instruction(u"Send by courier"_qs, QString(), QString(), QString());
    ASSERT_TRUE(dta.WriteTransaction832());

    dta.Clear();
    dta.TransactionId(4);
    debitor(u"230"_qs, u"CH4700230000123456789"_qs);
    dta.Money(day(2025, 1, 3), u"CHF"_qs, amount("0.004"), Currency());
    dta.Creditor(QString(), u"Jane Doe"_qs, QString(), QString(), QString());
    ASSERT_TRUE(dta.WriteTransaction832());

    const QByteArray file = finish();
    expectWellFormedDta(file);
    // In the 830 records the message of the first payment gives segment 05, and the instruction of
    // the second gives 06 with no 05 before it. In the 832 records message and instruction give 04
    // and 05, and the last payment, which has neither, stops at 03.
    EXPECT_EQ(segmentNumbers(file), u"01 02 03 04 05 01 02 03 04 06 01 02 03 04 05 01 02 03 01"_qs);
    EXPECT_EQ(file, goldenFile("foreign.dta"));
}

TEST_F(PaymentDTATest, FileWithoutPaymentsHoldsOnlyTheTotal) {
    EXPECT_EQ(finish(), goldenFile("empty.dta"));
}

TEST_F(PaymentDTATest, IpiIsRefusedAndNotCounted) {
    dta.Clear();
    dta.TransactionId(1);
    debitor(u"230"_qs, u"CH4700230000123456789"_qs);
    dta.Money(QDateTime(), u"EUR"_qs, amount("10"), Currency());
    // The refusal must leave nothing behind: the sequence number is still 1, the total still zero,
    // and the finished file equals that of a run without payments.
    EXPECT_FALSE(dta.WriteTransaction836());
    EXPECT_FALSE(dta.LastErrorDescription().isEmpty());
    EXPECT_EQ(dta.EntrySequenceNr(), 1);
    EXPECT_TRUE(dta.Total().isZero());
    EXPECT_EQ(finish(), goldenFile("empty.dta"));
}

// Records are numbered with five digits and the total takes the number after the last
// payment's: the payment that would wrap them to 00000 is refused in words, the file stays whole.
TEST_F(PaymentDTATest, AFileHoldsNoMorePaymentsThanItsRecordNumbersCount) {
    // The loop uses up the numbers 1 to 99998. Only the amount is set, so a payment takes the
    // minimum of three segments and the file stays at about 38 MB.
    for (int i = 1; i <= clsPaymentDTA::MaxPayments; ++i) {
        dta.Clear();
        dta.Money(QDateTime(), u"CHF"_qs, amount("0.01"), Currency());
        ASSERT_TRUE(dta.WriteTransaction827()) << i;
    }
    dta.Clear();
    dta.Money(QDateTime(), u"CHF"_qs, amount("0.01"), Currency());
    EXPECT_FALSE(dta.WriteTransaction827());
    EXPECT_EQ(dta.LastErrorDescription(), clsPaymentDTA::MaxPaymentsText(99999));
    EXPECT_TRUE(dta.LastErrorDescription().contains(u"99998"_qs));
    // The refused payment takes no number, so 99999 is still free for the total record.
    EXPECT_EQ(dta.EntrySequenceNr(), 99999);
    const QByteArray file = finish();
    // 99998 payments of three segments and one total segment make 299995 segments, or 38399360
    // bytes.
    ASSERT_EQ(file.size(), (qsizetype(clsPaymentDTA::MaxPayments) * 3 + 1) * 128);
    const QByteArray total = file.right(128);
    // Columns 43 to 47 hold the sequence number and 48 to 50 the record type, here 99999 and 890.
    EXPECT_EQ(total.mid(43, 8), "99999890");
    // 99998 payments of 0.01 add up to 999.98, written with a decimal comma and three decimals,
    // left-aligned in its columns.
    EXPECT_EQ(total.mid(53, 20), "999,980             ");
    // Payment n starts at segment (n - 1) * 3, so the last one, number 99998, starts at segment
    // 99997 * 3.
    EXPECT_EQ(file.mid(qsizetype(99997 * 3) * 128 + 43, 8), "99998827");
}

TEST_F(PaymentDTATest, ReleasedWithoutConfirmLeavesNoFile) {
    {
        // The inner block ends the writer's life before the checks below. Finish and Confirm are
        // left out, so the destructor has to clear away what was written.
        clsPaymentDTA other;
        ASSERT_TRUE(other.Create(path + u"2"_qs, u"S"_qs, u"O"_qs, day(2024, 1, 1)));
        other.Clear();
        ASSERT_TRUE(other.WriteTransaction827());
        ASSERT_TRUE(other.WriteTransaction890());
    }
    EXPECT_FALSE(QFile::exists(path + u"2"_qs));
    // The filter matches any file name containing order.dta2, so a working file with an added
    // prefix or suffix would be found too, while the fixture's own order.dta is not counted.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).filter(u"order.dta2"_qs).size(), 0);
}

TEST(PaymentDTACreate, MissingFolderShowsInvalidPath) {
    TempHome home;
    // Collects the message box requests while it lives, so the prompt can be examined without a
    // user.
    ScopedMessageAnswers answers;
    clsPaymentDTA dta;
    EXPECT_FALSE(dta.Create(QDir(home.path()).filePath(u"nowhere/order.dta"_qs), u"S"_qs, u"O"_qs,
                            QDateTime()));
    ASSERT_EQ(answers.requests().size(), 1);
    const QString prompt = answers.requests().front().prompt;
    EXPECT_TRUE(prompt.startsWith(modResourceString::GetResText(1710) + u'\n'))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QDir(home.path()).filePath(u"nowhere"_qs))) << prompt.toStdString();
    // Pins the resource text itself. If GetResText returned an empty string, the startsWith check
    // above would only require a line break at the start.
    EXPECT_EQ(modResourceString::GetResText(1710), u"Ungültiger Dateipfad!"_qs);
    // After a failed Create the writer refuses payments by returning False.
    EXPECT_FALSE(dta.WriteTransaction827());
}

namespace {

// What the record buffer with the DTA character set makes of one segment, field by field.
struct ReferenceSegment {
    clsRecordBuffer buffer;
    explicit ReferenceSegment(int16_t number) {
        buffer.Create(128, 1);
        buffer.WriteInteger(number, 2);
    }
    // Appends a left-aligned field filled with blanks and returns the object itself, so that calls
    // can be chained in the order of the columns.
    ReferenceSegment& text(const QString& value, int16_t width) {
        buffer.WriteString(value, width, u" "_qs, 1);
        return *this;
    }
    QByteArray done() {
        // Fills the segment up to its 128 characters. Segment 02 of an 827 record, for example,
        // has 2 + 4 * 24 + 16 = 114 columns of content, so 14 are left to fill.
        buffer.Fill();
        return buffer.Buffer().toLatin1();
    }
};

} // namespace

namespace {

// Ends the file and compares its 128-byte segments that keep selects with expected.
template <typename Keep>
void expectFinishedSegments(DtaFile& dtaFile, const QList<QByteArray>& expected, Keep keep) {
    ASSERT_TRUE(dtaFile.finish());
    const QByteArray file = dtaFile.bytes();
    expectWellFormedDta(file);
    QList<QByteArray> written;
    for (qsizetype at = 0; at < file.size(); at += 128) {
        if (keep(file.mid(at, 128)))
            written << file.mid(at, 128);
    }
    // Must be fatal: the loop below indexes both lists with the same counter and would run past
    // the end of a shorter expected list.
    ASSERT_EQ(written.size(), expected.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i], expected[i]) << "segment " << i;
}

} // namespace

TEST(PaymentDTAFields, EveryValueBecomesWhatTheRecordBufferMakesOfIt) {
    DtaFile dtaFile(u"fields.dta"_qs);
    // The same text goes into fields of 24, 16 and 28 columns, so it is cut at different places.
    // With 27 digits and an umlaut, the 28-column message line has room for the first letter of
    // the replacement only; with 23 digits the same happens in a 24-column line.
    const QString values[] = {
        u""_qs,
        u"Muster AG"_qs,
        u"kleine schrift <a> [b] {c} | ~ ` ^ _ \\ @"_qs,
        u"Müller & Söhne AG, Zürcherstrasse 12, Zürich"_qs,
        u"ÄÖÜäöüÄÖÜäöüÄÖÜäöüÄÖÜäöüÄÖÜäöü"_qs,
        // An umlaut on the very edge of the field: its "E" is cut.
        u"123456789012345678901234567Ü"_qs,
        u"12345678901234567890123Ü"_qs,
        u"Łódź €100 — 😀 ok"_qs,
        u"\ttab\x01 and\nline"_qs,
        u"ÿ×÷ßæ ÀÉÎÕÙ ñç"_qs,
        u"   leading and trailing   "_qs,
    };
    clsPaymentDTA& dta = dtaFile.dta;
    ASSERT_TRUE(dtaFile.create());
    QList<QByteArray> expected;
    for (const QString& value : values) {
        dta.Clear();
        // The value stands in the first and last line with an empty line between them, so a line
        // that moved up or was dropped would be noticed.
        dta.Debitor(u"230"_qs, u"230-12345.01"_qs, value, u"Zeile 2"_qs, QString(), value);
        dta.Money(QDateTime(), u"CHF"_qs, amount("1"), Currency());
        dta.BookingText(value);
        dta.Creditor(u"80-012345-6"_qs, value, QString(), value, QString());
        dta.Message(value, QString(), QString(), value);
        ASSERT_TRUE(dta.WriteTransaction827()) << dta.LastErrorDescription().toStdString();
        expected << ReferenceSegment(2)
                        .text(value, 24)
                        .text(u"Zeile 2"_qs, 24)
                        .text(QString(), 24)
                        .text(value, 24)
                        .text(value, 16)
                        .done();
        // The prefix and the account share 30 columns, 3 for /C/ and 27 for the account. With the
        // number and four lines of 24 that makes exactly 128, leaving nothing to fill.
        expected << ReferenceSegment(3)
                        .text(u"/C/80-012345-6"_qs, 30)
                        .text(value, 24)
                        .text(QString(), 24)
                        .text(value, 24)
                        .text(QString(), 24)
                        .done();
        // A message of nothing but blanks writes no segment 04. Of the eleven values only the
        // empty one is affected, so the file should yield 11 * 2 + 10 = 32 segments.
        if (!value.trimmed().isEmpty())
            expected << ReferenceSegment(4)
                            .text(value, 28)
                            .text(QString(), 28)
                            .text(QString(), 28)
                            .text(value, 28)
                            .done();
    }
    // Segments numbered 01 are left out: the heads of the payments and the total record. What
    // remains is 02, 03 and, where there is a message, 04.
    expectFinishedSegments(dtaFile, expected,
                           [](const QByteArray& segment) { return !segment.startsWith("01"); });
}

TEST(PaymentDTAFields, IdentifiersFitAsTheRecordBufferJudgesThem) {
    // The name only labels a failing case. Whether a value without the lost mark is accepted is
    // decided by Fits on the reference buffer, not by the table.
    struct Case {
        const char* name;
        QString value;
        bool esrReference; // else the creditor's account (27, left, blank-filled)
        bool lost = false; // a character would be written as a blank: refused in words
    };
    // Length is judged after conversion and without mere fill: 13 umlauts become 26 letters and
    // fit into 27 columns, 14 become 28 and do not. A 31-digit reference with four leading zeros
    // still fits, while 28 digits starting with 1 are too long.
    const Case cases[] = {
        {"IBAN", u"CH9300762011623852957"_qs, false},
        {"27 characters", u"123456789012345678901234567"_qs, false},
        {"28 characters", u"1234567890123456789012345678"_qs, false},
        {"blanks beyond the field are only fill", u"123456789012345678901234567   "_qs, false},
        {"lower case", u"ch9300762011623852957"_qs, false},
        {"13 umlauts become 26", u"ÄÄÄÄÄÄÄÄÄÄÄÄÄ"_qs, false},
        {"14 umlauts become 28", u"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"_qs, false},
        {"outside Latin-1", u"€€€€€€€€€€€€€€€€€€€€€€€€€€€"_qs, false, true},
        {"full-width digits", u"８０-１５１-４"_qs, false, true},
        {"a sign the set has not", u"CH93_0076_2011_6238_5295_7"_qs, false, true},
        {"reference with a full-width digit", u"２10000000003139471430009017"_qs, true, true},
        {"reference", u"210000000003139471430009017"_qs, true},
        {"short reference", u"4711"_qs, true},
        {"reference with zeros beyond the field", u"0000210000000003139471430009017"_qs, true},
        {"reference too long", u"1210000000003139471430009017"_qs, true},
        {"reference with umlaut", u"21000000000313947143000ü"_qs, true},
        {"reference with two umlauts too long", u"2100000000031394714300üü"_qs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh file for each case keeps the payment under test the first one, so its segment 03
        // is at a known place and a refused case can simply be abandoned.
        DtaFile dtaFile(u"id.dta"_qs);
        clsPaymentDTA& dta = dtaFile.dta;
        ASSERT_TRUE(dtaFile.create());
        dta.Clear();
        dta.Debitor(u"230"_qs, u"230-12345.01"_qs, u"Muster AG"_qs, QString(), QString(),
                    QString());
        dta.Money(QDateTime(), u"CHF"_qs, amount("1"), Currency());
        // This buffer is the expected segment 03, filled alongside the writer. The two layouts
        // differ after the prefix: 826 has a nine-digit account, four lines of 20 and the
        // reference; 827 has a 27-column account and four lines of 24.
        clsRecordBuffer reference;
        reference.Create(128, 1);
        reference.WriteInteger(3, 2);
        reference.WriteString(u"/C/"_qs, 3, u" "_qs, 1);
        bool ok = false;
        QString field;
        int16_t width = 0;
        if (c.esrReference) {
            dta.Creditor(u"010123456"_qs, u"Werk"_qs, QString(), QString(), QString());
            dta.ReferenceNr(c.value);
            ok = dta.WriteTransaction826();
            width = 27;
            field = writerText(20021, "reference number");
            reference.WriteString(u"010123456"_qs, 9, u" "_qs, 1);
            for (const QString& line : {u"Werk"_qs, QString(), QString(), QString()})
                reference.WriteString(line, 20, u" "_qs, 1);
            // An oversized value is not written to the reference buffer. The buffer is then
            // incomplete, but it is not compared, because such a case ends at the check of the
            // error text.
            if (reference.Fits(c.value, width, u"0"_qs, 0))
                reference.WriteString(c.value, width, u"0"_qs, 0);
            reference.WriteString(QString(), 5, u" "_qs, 1);
        } else {
            dta.Creditor(c.value, u"Werk"_qs, QString(), QString(), QString());
            ok = dta.WriteTransaction827();
            width = 27;
            field = writerText(20020, "account number");
            if (reference.Fits(c.value, width, u" "_qs, 1))
                reference.WriteString(c.value, width, u" "_qs, 1);
            for (const QString& line : {u"Werk"_qs, QString(), QString(), QString()})
                reference.WriteString(line, 24, u" "_qs, 1);
        }
        reference.Fill();
        // These values are refused for a character that cannot be written, whatever their length,
        // so they are handled before Fits is asked. Only the value and the field name are required
        // in the message, not its exact wording.
        if (c.lost) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(dta.LastErrorDescription().contains(c.value))
                << dta.LastErrorDescription().toStdString();
            EXPECT_TRUE(dta.LastErrorDescription().contains(field))
                << dta.LastErrorDescription().toStdString();
            continue;
        }
        // Fill and alignment must match the field: zeros on the left for the reference, blanks on
        // the right for the account. With the wrong fill character, surplus zeros or blanks would
        // count as content.
        const bool fits = reference.Fits(c.value, width, c.esrReference ? u"0"_qs : u" "_qs,
                                         c.esrReference ? 0 : 1);
        ASSERT_EQ(ok, fits) << dta.LastErrorDescription().toStdString();
        if (!fits) {
            EXPECT_EQ(dta.LastErrorDescription(), FieldOverflow(field, c.value, width).Description);
            continue;
        }
        ASSERT_TRUE(dtaFile.finish());
        const QByteArray file = dtaFile.bytes();
        // Segment 03 is the third of the payment and starts at byte 256.
        EXPECT_EQ(file.mid(2 * 128, 128), reference.Buffer().toLatin1());
    }
}

TEST(PaymentDTAFields, DatesFollowEachRecordsOwnDay) {
    struct Case {
        const char* name;
        QDateTime date;
        const char* processing; // the header's processing date
        const char* valuta;     // the value date of the money block
    };
    // Half past eleven at night in UTC is already half past midnight on 16 March one hour east. Qt
    // treats the two QDateTime values as equal because they are the same instant, so comparing
    // them cannot tell whether the written day has changed.
    const QDateTime lateUtc(QDate(2024, 3, 15), QTime(23, 30), Qt::UTC);
    // The order of the rows is part of the test, since they go into one file one after another:
    // repeated days, a change of day within one instant, no date after a date, and a return to an
    // earlier day.
    const Case cases[] = {
        {"a day", day(2024, 3, 15), "240315", "240315"},
        {"the same day again", day(2024, 3, 15), "240315", "240315"},
        {"the same day, later", lateUtc, "240315", "240315"},
        // The same instant, written as the next day an hour east.
        {"the same instant on the next day", lateUtc.toOffsetFromUtc(3600), "240316", "240316"},
        {"the zero date", Variant::zeroDate(), "000000", "      "},
        {"no date", QDateTime(), "000000", "      "},
        {"a day after none", day(2024, 3, 15), "240315", "240315"},
        {"the next year", day(2025, 1, 2), "250102", "250102"},
        {"back to the first", day(2024, 3, 15), "240315", "240315"},
    };
    DtaFile dtaFile(u"dates.dta"_qs);
    clsPaymentDTA& dta = dtaFile.dta;
    ASSERT_TRUE(dtaFile.create());
    for (const Case& c : cases) {
        dta.Clear();
        dta.ProcessingDay(c.date);
        dta.Money(c.date, u"CHF"_qs, amount("1"), Currency());
        ASSERT_TRUE(dta.WriteTransaction827()) << c.name;
    }
    ASSERT_TRUE(dtaFile.finish());
    const QByteArray file = dtaFile.bytes();
    expectWellFormedDta(file);
    // No case has a message or a final creditor, so nine payments take 27 segments and the total
    // one more. The offsets in the loop below rely on three segments per payment.
    ASSERT_EQ(file.size(), qsizetype(std::size(cases) * 3 + 1) * 128);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QByteArray first = file.mid(qsizetype(i) * 3 * 128, 128);
        // Without a date the processing day is written as six zeros but the value date as six
        // blanks, so the two columns need separate expectations.
        EXPECT_EQ(first.mid(2, 6), cases[i].processing);
        EXPECT_EQ(first.mid(25, 6), "240312"); // the file's creation day
        EXPECT_EQ(first.mid(93, 6), cases[i].valuta);
    }
}

TEST(PaymentDTAFields, RecordHeadFollowsEachRecordsBanks) {
    struct Case {
        const char* debitorClearing;
        const char* creditorClearing;
        int processingDay; // of March 2024, 0 for none
        const char* head;  // processing date .. sender, as written
    };
    // Each row is written straight after the one above it. Row two repeats row one, row three
    // changes only the debitor's bank, row four adds the creditor's bank and row six takes it away
    // again, so a head kept from the previous record would be noticed.
    const Case cases[] = {
        {"230", "", 15, "240315            00000240312230    SEND1"},
        {"230", "", 15, "240315            00000240312230    SEND1"},
        {"700", "", 15, "240315            00000240312700    SEND1"},
        {"700", "070070057", 15, "240315070070057   00000240312700    SEND1"},
        {"700", "070070057", 16, "240316070070057   00000240312700    SEND1"},
        {"700", "", 16, "240316            00000240312700    SEND1"},
        {"230", "", 0, "000000            00000240312230    SEND1"},
        {"230", "", 15, "240315            00000240312230    SEND1"},
    };
    DtaFile dtaFile(u"heads.dta"_qs);
    clsPaymentDTA& dta = dtaFile.dta;
    ASSERT_TRUE(dtaFile.create());
    for (const Case& c : cases) {
        dta.Clear();
        dta.TransactionId(1);
        dta.ProcessingDay(c.processingDay ? day(2024, 3, c.processingDay) : QDateTime());
        dta.Debitor(QString::fromLatin1(c.debitorClearing), u"230-12345.01"_qs, u"Muster AG"_qs,
                    QString(), QString(), QString());
        dta.ClearingNrCreditor(QString::fromLatin1(c.creditorClearing));
        dta.Money(QDateTime(), u"CHF"_qs, amount("1"), Currency());
        ASSERT_TRUE(dta.WriteTransaction827());
    }
    ASSERT_TRUE(dtaFile.finish());
    const QByteArray file = dtaFile.bytes();
    expectWellFormedDta(file);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The 41 columns after the segment number are the processing date (6), the creditor's bank
        // (12), five zeros, the creation date (6), the debitor's bank (7) and the sender (5).
        EXPECT_EQ(file.mid(qsizetype(i) * 3 * 128 + 2, 41), cases[i].head);
    }
    // The total record names no date and no bank.
    EXPECT_EQ(file.right(128).mid(2, 41), "000000            00000240312       SEND1");
}

TEST(PaymentDTAFields, DebitorSegmentFollowsEachRecordsDebitorAndText) {
    struct Case {
        int kind; // 826, 827 or 830
        const char* name;
        const char* place;
        const char* bookingText;
    };
    // The rows change the kind, text, place or name between neighbours and then return to the
    // first debitor. The same debitor in an 826 record after an 827 one must be laid out anew,
    // because the lines are narrower there.
    const Case cases[] = {
        {827, "Muster AG", "8000 Zürich", "Miete"},     {827, "Muster AG", "8000 Zürich", "Miete"},
        {826, "Muster AG", "8000 Zürich", "Miete"},     {830, "Muster AG", "8000 Zürich", "Miete"},
        {827, "Muster AG", "8000 Zürich", "Strom"},     {827, "Muster AG", "8001 Zürich", "Strom"},
        {827, "Beispiel GmbH", "8001 Zürich", "Strom"}, {830, "Beispiel GmbH", "8001 Zürich", ""},
        {827, "Muster AG", "8000 Zürich", "Miete"},     {826, "Muster AG", "8000 Zürich", "Miete"},
    };
    DtaFile dtaFile(u"debitors.dta"_qs);
    clsPaymentDTA& dta = dtaFile.dta;
    ASSERT_TRUE(dtaFile.create());
    QList<QByteArray> expected;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString place = QString::fromUtf8(c.place);
        const QString text = QString::fromUtf8(c.bookingText);
        dta.Clear();
        dta.Debitor(u"230"_qs, u"230-12345.01"_qs, name, u"Bahnhofstrasse 1"_qs, QString(), place);
        dta.BookingText(text);
        dta.Money(QDateTime(), u"CHF"_qs, amount("1"), Currency());
        // Neither creditor shows in the compared segment 02; they are set alike for all three
        // kinds so that one sequence of calls serves them all.
        dta.Creditor(u"010123456"_qs, u"Werk"_qs, QString(), QString(), QString());
        dta.FinalCreditor(u"CH9300762011623852957"_qs, u"Bank"_qs, QString(), QString(), QString());
        const bool ok = c.kind == 826   ? dta.WriteTransaction826()
                        : c.kind == 827 ? dta.WriteTransaction827()
                                        : dta.WriteTransaction830();
        ASSERT_TRUE(ok) << dta.LastErrorDescription().toStdString();
        // The address lines have 20 columns in an 826 record and 24 in the others; an 830 record
        // also has 12 blank columns before the first line.
        const int16_t width = c.kind == 826 ? 20 : 24;
        ReferenceSegment segment(2);
        if (c.kind == 830)
            segment.text(QString(), 12);
        expected << segment.text(name, width)
                        .text(u"Bahnhofstrasse 1"_qs, width)
                        .text(QString(), width)
                        .text(place, width)
                        .text(text, 16)
                        .done();
    }
    expectFinishedSegments(dtaFile, expected,
                           [](const QByteArray& segment) { return segment.startsWith("02"); });
}

TEST(PaymentDTAFields, AmountsAreWrittenAsTheRecordBufferFormatsThem) {
    // The amounts lie around rounding limits, around zero with either sign, and around the width
    // limits. 999999999.99 takes exactly 12 characters with two decimals and fits an 827 record;
    // with the third decimal of EUR it takes 13 and is refused.
    const char* const amounts[] = {
        "0",
        "0.004",
        "-0.004",
        "-0.005",
        "0.005",
        "1234.5678",
        "-1234.5678",
        "49.995",
        "0.0005",
        "-0.0005",
        "999.9995",
        "999999999.99",
        "999999999.995",
        "1000000000",
        "-99999999.99",
        "-999999999.99",
        "99999999999.999",
        "100000000000",
    };
    struct Layout {
        const char* currency;
        int kind; // 827: twelve characters, 830: fifteen
        const char* format;
        int16_t width;
    };
    // CHF is written with two decimals and other currencies, here EUR, with three. The format has
    // more places than the field has columns, so a large amount comes out too long and is refused
    // instead of being cut.
    const Layout layouts[] = {
        {"CHF", 827, "###########0.00", 12},
        {"EUR", 827, "###########0.000", 12},
        {"CHF", 830, "##############0.00", 15},
        {"EUR", 830, "##############0.000", 15},
    };
    // Only AmountText is called on this buffer, so it is not given a record length with Create.
    clsRecordBuffer reference;
    for (const Layout& layout : layouts) {
        for (const char* text : amounts) {
            SCOPED_TRACE(std::string(layout.currency) + " " + std::to_string(layout.kind) + " " +
                         text);
            DtaFile dtaFile(u"amount.dta"_qs);
            clsPaymentDTA& dta = dtaFile.dta;
            ASSERT_TRUE(dtaFile.create());
            dta.Clear();
            dta.Money(QDateTime(), QString::fromLatin1(layout.currency), amount(text), Currency());
            const bool ok =
                layout.kind == 827 ? dta.WriteTransaction827() : dta.WriteTransaction830();
            const QString format = QString::fromLatin1(layout.format);
            const QString shown = reference.AmountText(amount(text), format);
            // The length of the formatted text decides, not the size of the number: the minus
            // sign, the decimal sign and the decimals count as well. For example, -999999999.99
            // needs 13 characters and does not fit into 12.
            if (shown.size() > layout.width) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(
                    dta.LastErrorDescription(),
                    FieldOverflow(writerText(20022, "amount"), shown, layout.width).Description);
                continue;
            }
            ASSERT_TRUE(ok) << dta.LastErrorDescription().toStdString();
            ASSERT_TRUE(dtaFile.finish());
            const QByteArray file = dtaFile.bytes();
            // The amount starts at column 102. The comparison covers the whole length of the
            // format, 15 to 19 columns, so it also checks that the columns after the amount field
            // are blank.
            EXPECT_EQ(file.mid(102, format.size()),
                      shown.leftJustified(format.size(), u' ').toLatin1());
        }
    }
}
