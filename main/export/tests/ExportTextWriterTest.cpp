// The text writer: values by kind in both layouts, delimiters, code pages, line ends, the
// selected rows in their order, and that a cancelled or failed run leaves no file under the
// target name while an older file there survives.

#include "ExportTextWriter.h"
#include "Currency.h"
#include "ExportFieldReader.h"
#include "ExportTestSupport.h"
#include "JetRecordset.h"
#include "MExportQueries.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ExportFieldCatalogue;
using K = ExportFieldKind;

namespace {

class CountingProgress : public ExportProgress {
public:
    explicit CountingProgress(long stopAfter = -1) : m_stopAfter(stopAfter) {}
    void Start(long count) override { started = count; }
    bool Step(long done) override {
        steps = done;
        return m_stopAfter < 0 || done < m_stopAfter;
    }
    long started = -1;
    long steps = 0;

private:
    long m_stopAfter;
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

TEST(ExportTextValues, ByKindInBothLayouts) {
    ExportOptions fixed;
    fixed.fixedLength = true;
    fixed.decimalSeparator = u',';
    fixed.dateSeparator = u'.';
    ExportOptions freeLayout = fixed;
    freeLayout.fixedLength = false;
    const Variant null{Variant::Null};
    const struct {
        K kind;
        Variant value;
        const char* text;
        int width;
        const char* fixedResult;
        const char* freeResult;
    } cases[] = {
        {K::Text, {}, "Anna", 6, "Anna  ", "Anna"},
        // In the fixed layout a longer text loses its end; a character outside the basic
        // plane takes one place, as it is written as one byte.
        {K::Text, {}, "Zu lang", 3, "Zu ", "Zu lang"},
        {K::Text, {}, "A😀B", 5, "A😀B  ", "A😀B"},
        {K::Text, {}, "😀🎂x", 2, "😀🎂", "😀🎂x"},
        {K::Integer, Variant::integer(42), "", 0, "   42", "42"},
        {K::Integer, Variant::integer(-7), "", 0, "   -7", "-7"},
        {K::Integer, null, "", 0, "     ", ""},
        {K::Currency, Variant(Currency::fromDouble(1234.5)), "", 0, "000001234,50", "1234,50"},
        {K::Currency, Variant(Currency::fromDouble(-1234.5)), "", 0, "-00001234,50", "-1234,50"},
        {K::Currency, Variant(Currency::fromDouble(0.5)), "", 0, "000000000,50", "0,50"},
        {K::Currency, Variant(Currency::fromDouble(12345678.125)), "", 0, "012345678,13",
         "12345678,13"},
        {K::Currency, Variant(Currency::fromDouble(-0.004)), "", 0, "000000000,00", "0,00"},
        {K::Currency, Variant(Currency::fromDouble(0.01)), "", 0, "000000000,01", "0,01"},
        {K::Currency, Variant(Currency::fromDouble(99999999.99)), "", 0, "099999999,99",
         "99999999,99"},
        {K::Currency, Variant(Currency::fromDouble(-99999999.99)), "", 0, "-99999999,99",
         "-99999999,99"},
        {K::Currency, Variant(Currency::fromDouble(-0.01)), "", 0, "-00000000,01", "-0,01"},
        {K::Currency, null, "", 0, "            ", ""},
        {K::Boolean, Variant(true), "", 0, "1", "1"},
        {K::Boolean, Variant(false), "", 0, "0", "0"},
        {K::Boolean, null, "", 0, "0", "0"},
        {K::Date, Variant::makeDate(2024, 3, 5, 14, 7), "", 0, "05.03.2024", "05.03.2024"},
        {K::Date, null, "", 0, "          ", ""},
        {K::Other, Variant(int64_t(5)), "", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixedResult);
        EXPECT_EQ(ExportTextWriter::FormatValue(c.kind, c.value, QString::fromUtf8(c.text), c.width,
                                                fixed),
                  QString::fromUtf8(c.fixedResult));
        EXPECT_EQ(ExportTextWriter::FormatValue(c.kind, c.value, QString::fromUtf8(c.text), c.width,
                                                freeLayout),
                  QString::fromUtf8(c.freeResult));
    }
}

// A text delimiter inside a fixed-length text is doubled within the field's width: the field
// keeps its width, and a delimiter whose double no longer fits goes with the rest of the text.
TEST(ExportTextValues, FixedTextsDoubleTheDelimiterWithinTheirWidth) {
    const struct {
        const char* text;
        int width;
        char quote;
        const char* result;
    } cases[] = {
        {"ab\"c", 6, '"', "ab\"\"c "},
        {"ab\"c", 5, '"', "ab\"\"c"},
        {"ab\"c", 4, '"', "ab\"\""},
        {"ab\"c", 3, '"', "ab "},
        {"\"\"\"", 5, '"', "\"\"\"\" "},
        {"it's", 4, '\'', "it''"},
        {"it's", 4, '"', "it's"},
        {"😀\"", 3, '"', "😀\"\""},
        {"😀\"", 2, '"', "😀 "},
        {"", 3, '"', "   "},
        {"abc", 0, '"', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(ExportTextWriter::FixedText(QString::fromUtf8(c.text), c.width, QChar(c.quote)),
                  QString::fromUtf8(c.result));
    }
}

TEST(ExportTextValues, CodePages) {
    const struct {
        const char* text;
        QByteArray ansi;
        QByteArray pc8;
    } cases[] = {
        {"é", "\xE9", "\x82"}, {"Ä", "\xC4", "\x8E"},
        {"ß", "\xDF", "\xE1"}, {"À", "\xC0", "\xB7"},
        {"È", "\xC8", "\xD4"}, {"»", "\xBB", "\xAF"},
        {"€", "\x80", "?"},    {"Ā", "?", "?"},
        {"😀", "?", "?"},       {"Zürich 8000", "Z\xFCrich 8000", "Z\x81rich 8000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportTextWriter::Encode(QString::fromUtf8(c.text), false), c.ansi) << c.text;
        EXPECT_EQ(ExportTextWriter::Encode(QString::fromUtf8(c.text), true), c.pc8) << c.text;
    }
}

class ExportTextFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.db.OpenRecordset(
            rs, MExportQueries::EsrExportQuery(1, 1, QDate(), QStringLiteral("ESR_Id")), 2));
        target = dir.filePath(QStringLiteral("credits.txt"));
    }
    ExportResult write(const QList<int>& fields, const ExportOptions& options,
                       ExportProgress& progress, QList<QByteArray> bookmarks = {}) {
        ExportFieldReader reader(*rs, ExportTypeEsr, false, fields,
                                 InitEsrExportFields({QStringLiteral("Kunden-Nr."), {}, {}}));
        ExportRows rows(*rs, bookmarks);
        ExportTextWriter writer;
        return writer.Write(target, rows, reader, options, progress, error);
    }
    exporttest::ExportFixture fixture;
    std::shared_ptr<JetRecordset> rs;
    QTemporaryDir dir;
    QString target;
    QString error;
};

TEST_F(ExportTextFile, LinesOfEveryLayout) {
    // Credits 601, 602 and 604 (the fee row is not exported): user field, amount, comment.
    const QList<int> fields = {27, 18, 23};
    const struct {
        int textDelimiter;
        int fieldDelimiter;
        bool fixed;
        bool pc8;
        QByteArray expected;
    } cases[] = {
        {0, 4, false, false,
         "123;150.25;Rechnung \"Mai\"; bezahlt\r\n4711;75.00;Caf\xE9\r\n999;10.00;\r\n"},
        // a text delimiter inside a value is doubled
        {1, 3, false, false,
         "\"123\",\"150.25\",\"Rechnung \"\"Mai\"\"; "
         "bezahlt\"\r\n\"4711\",\"75.00\",\"Caf\xE9\"\r\n"
         "\"999\",\"10.00\",\"\"\r\n"},
        {2, 2, false, true,
         "'123'\t'150.25'\t'Rechnung \"Mai\"; bezahlt'\r\n'4711'\t'75.00'\t'Caf\x82'\r\n"
         "'999'\t'10.00'\t''\r\n"},
        // fixed layout without delimiters: a plain fixed-width record
        {0, 0, true, false,
         "123                        000000150.25Rechnung \"Mai\"; bezahlt" +
             QByteArray(255 - 23, ' ') + "\r\n4711                       000000075.00Caf\xE9" +
             QByteArray(251, ' ') + "\r\n999                        000000010.00" +
             QByteArray(255, ' ') + "\r\n"},
    };
    for (const auto& c : cases) {
        ExportOptions o;
        o.fileType = c.pc8 ? ExportFileType::TextPc8 : ExportFileType::TextAnsi;
        o.textDelimiter = c.textDelimiter;
        o.fieldDelimiter = c.fieldDelimiter;
        o.fixedLength = c.fixed;
        CountingProgress progress;
        ASSERT_EQ(write(fields, o, progress), ExportResult::Done) << error.toStdString();
        EXPECT_EQ(readFile(target), c.expected) << c.textDelimiter << c.fieldDelimiter;
        EXPECT_EQ(progress.started, 3);
        EXPECT_EQ(progress.steps, 3);
    }
}

// The fixed-length layout is one width for every amount: the smallest, the largest a payment
// or credit can carry, and negative ones (reversals), each line as long as the others.
TEST_F(ExportTextFile, FixedLayoutLinesHaveOneLengthWhateverTheAmount) {
    const struct {
        int id;
        const char* amount;
        const char* field;
    } amounts[] = {{601, "0.01", "000000000.01"},
                   {602, "99999999.99", "099999999.99"},
                   {604, "-99999999.99", "-99999999.99"}};
    for (const auto& a : amounts)
        ASSERT_TRUE(fixture.db.Execute(QStringLiteral("UPDATE ESRPayments SET ESR_Amount = %1 "
                                                      "WHERE ESR_Id = %2")
                                           .arg(QString::fromLatin1(a.amount))
                                           .arg(a.id)));
    rs.reset();
    ASSERT_TRUE(fixture.db.OpenRecordset(
        rs, MExportQueries::EsrExportQuery(1, 1, QDate(), QStringLiteral("ESR_Id")), 2));
    for (const auto& [textDelimiter, fieldDelimiter] : {std::pair{0, 0}, std::pair{1, 4}}) {
        SCOPED_TRACE(fieldDelimiter);
        ExportOptions o;
        o.textDelimiter = textDelimiter;
        o.fieldDelimiter = fieldDelimiter;
        o.fixedLength = true;
        CountingProgress progress;
        ASSERT_EQ(write({27, 18, 23}, o, progress), ExportResult::Done) << error.toStdString();
        QList<QByteArray> lines = readFile(target).split('\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines.takeLast().isEmpty());
        // The amount field stands at the same place in every line: after the user field.
        const int at = textDelimiter ? 27 + 3 + 1 : 27;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i].size(), lines[0].size()) << lines[i].constData();
            EXPECT_EQ(lines[i].mid(at, 12), QByteArray(amounts[i].field)) << lines[i].constData();
        }
    }
}

TEST_F(ExportTextFile, SelectedRowsInTheirOrder) {
    rs->MoveLast();
    const QByteArray last = rs->Bookmark();
    rs->MoveFirst();
    const QByteArray first = rs->Bookmark();
    CountingProgress progress;
    ASSERT_EQ(write({17}, ExportOptions(), progress, {last, first}), ExportResult::Done);
    EXPECT_EQ(readFile(target), "000999000000000000000000035\r\n000123000000000000000000017\r\n");
}

TEST_F(ExportTextFile, CancelLeavesNoFileAndKeepsAnOlderOne) {
    CountingProgress stop(2);
    ASSERT_EQ(write({17}, ExportOptions(), stop), ExportResult::Cancelled);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content\r\n");
    old.close();
    CountingProgress stopAgain(1);
    ASSERT_EQ(write({17}, ExportOptions(), stopAgain), ExportResult::Cancelled);
    EXPECT_EQ(readFile(target), "old content\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"credits.txt"}));
}

TEST_F(ExportTextFile, FailureLeavesNoFile) {
    // A folder that does not exist: nothing can be written, the writer says why.
    target = dir.filePath(QStringLiteral("missing/credits.txt"));
    CountingProgress progress;
    EXPECT_EQ(write({17}, ExportOptions(), progress), ExportResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace

namespace {

// A fixed-length line taken apart by byte positions from the widths alone: each field between
// its delimiters, doubled delimiters made single again. An empty list when the line is not
// laid out that way (a delimiter missing or misplaced, a lone delimiter inside a field, a
// line longer or shorter than the layout).
QList<QByteArray> splitFixedLine(const QByteArray& line, const QList<int>& widths, char quote,
                                 char delimiter) {
    QList<QByteArray> fields;
    qsizetype at = 0;
    for (qsizetype f = 0; f < widths.size(); ++f) {
        if (quote && line.mid(at++, 1) != QByteArray(1, quote))
            return {};
        const QByteArray raw = line.mid(at, widths[f]);
        at += widths[f];
        if (quote && line.mid(at++, 1) != QByteArray(1, quote))
            return {};
        if (f + 1 < widths.size() && delimiter && line.mid(at++, 1) != QByteArray(1, delimiter))
            return {};
        QByteArray value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (quote && raw[i] == quote) {
                if (i + 1 >= raw.size() || raw[i + 1] != quote)
                    return {};
                ++i;
            }
            value += raw[i];
        }
        fields.append(value);
    }
    return at == line.size() ? fields : QList<QByteArray>{};
}

// Booking texts with characters outside the basic plane and with text delimiters, at and past
// the field's width: every line of the fixed-length layout has the layout's length and every
// field its place, read back by byte positions.
TEST(ExportTextFixedLayout, EveryFieldKeepsItsPlaceWhateverTheText) {
    exporttest::ExportFixture fixture;
    // 35 characters, the width of a communication line, two of them quotes.
    const QString twoQuotes = QStringLiteral(R"(Rechnung "Mai" Nr. 4711, Kunde 0815)");
    ASSERT_EQ(twoQuotes.size(), 35);
    const struct {
        int id;
        QString communication;
        QString beneficiary;
        QByteArray communicationRead;        // without the double quote as text delimiter
        QByteArray communicationReadDoubled; // with it (its 35 places hold the doubles)
        QByteArray beneficiaryRead;
    } rows[] = {
        {501, twoQuotes, QString::fromUtf8("Geburtstag 🎂 Anna 😀"),
         R"(Rechnung "Mai" Nr. 4711, Kunde 0815)", R"(Rechnung "Mai" Nr. 4711, Kunde 08)",
         "Geburtstag ? Anna ?                "},
        // A quote in the last place, and a text of 40 characters outside the basic plane.
        {502, QString(34, u'x') + u'"', QString::fromUtf8("😀").repeated(40),
         QByteArray(34, 'x') + '"', QByteArray(34, 'x') + ' ', QByteArray(35, '?')},
    };
    for (const auto& r : rows)
        ASSERT_TRUE(fixture.db.Execute(
            QStringLiteral("UPDATE Archive SET PAY_Communication1 = '%1', PAY_Beneficiary1 = '%2' "
                           "WHERE PAY_Id = %3")
                .arg(QString(r.communication).replace(u'\'', QStringLiteral("''")), r.beneficiary)
                .arg(r.id)));
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(fixture.db.OpenRecordset(
        rs, MExportQueries::ArchivedPaymentsQuery(0, QStringLiteral("PAY_Id"), {}, 1), 2));
    // Communication 1, beneficiary 1, amount in francs, creditor's name.
    const QList<int> fields = {32, 41, 29, 12};
    const QList<int> widths = {35, 35, 12, 50};
    const QByteArray amounts[] = {"000000120.50", "000000080.00"};
    const QByteArray names[] = {"Garage Z\xFCrichsee", "Anna Weber"};
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("payments.txt"));
    const struct {
        int textDelimiter;
        int fieldDelimiter;
        char quote;
        char delimiter;
    } layouts[] = {{1, 4, '"', ';'}, {2, 3, '\'', ','}, {0, 0, 0, 0}, {1, 0, '"', 0}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.textDelimiter * 10 + l.fieldDelimiter);
        ExportOptions o;
        o.textDelimiter = l.textDelimiter;
        o.fieldDelimiter = l.fieldDelimiter;
        o.fixedLength = true;
        ExportFieldReader reader(*rs, ExportTypePayments, true, fields,
                                 InitPaymentExportFields(true));
        rs->MoveFirst();
        ExportRows exportRows(*rs, {});
        ExportTextWriter writer;
        CountingProgress progress;
        QString error;
        ASSERT_EQ(writer.Write(target, exportRows, reader, o, progress, error), ExportResult::Done)
            << error.toStdString();
        QList<QByteArray> lines = readFile(target).split('\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines.takeLast().isEmpty());
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(rows[i].id);
            ASSERT_TRUE(lines[i].endsWith('\r'));
            lines[i].chop(1);
            const QList<QByteArray> read = splitFixedLine(lines[i], widths, l.quote, l.delimiter);
            ASSERT_EQ(read.size(), 4) << lines[i].constData();
            EXPECT_EQ(read[0], l.quote == '"' ? rows[i].communicationReadDoubled
                                              : rows[i].communicationRead);
            EXPECT_EQ(read[1], rows[i].beneficiaryRead);
            EXPECT_EQ(read[2], amounts[i]);
            EXPECT_EQ(read[3], names[i].leftJustified(50, ' '));
        }
    }
}

// The code page 850 bytes turned back into text by iconv, which shares no table with the writer.
QString fromCp850(const QByteArray& bytes) {
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP850"),
                                          QStringLiteral("-t"), QStringLiteral("UTF-8")});
    if (!iconv.waitForStarted(60000))
        return QStringLiteral("<iconv did not start>");
    iconv.write(bytes);
    iconv.closeWriteChannel();
    iconv.waitForFinished(60000);
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

TEST(ExportTextValues, CodePage850ReadBackByIconv) {
    const QString text = QString::fromUtf8(
        "Zürich Genève Ærø À la Cîte Éditions ÈÊËÌÍÎÏ ÒÓÔÕ ÙÚÛ ñÑ ß £ ¥ ½ ¼ « » ¿ ¡ ª º µ "
        "0123456789 ;,'\"\t");
    EXPECT_EQ(fromCp850(ExportTextWriter::Encode(text, true)), text);
}

TEST_F(ExportTextFile, Pc8FileReadBackByIconv) {
    ExportOptions o;
    o.fileType = ExportFileType::TextPc8;
    o.textDelimiter = 1;
    o.fieldDelimiter = 4;
    CountingProgress progress;
    ASSERT_EQ(write({27, 18, 23}, o, progress), ExportResult::Done) << error.toStdString();
    EXPECT_EQ(fromCp850(readFile(target)),
              QString::fromUtf8("\"123\";\"150.25\";\"Rechnung \"\"Mai\"\"; bezahlt\"\r\n"
                                "\"4711\";\"75.00\";\"Café\"\r\n\"999\";\"10.00\";\"\"\r\n"));
}

} // namespace
