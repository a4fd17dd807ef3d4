// The dBase, database, QIF and OFC writers: their bytes against hand-made expected files, and
// each file read back by a reader that shares nothing with the writer (dbfread, the sqlite3
// program, a QIF parser written from the format's description, libofx's ofxdump).

#include "Currency.h"
#include "ExportDatabaseWriter.h"
#include "ExportDbaseWriter.h"
#include "ExportFieldReader.h"
#include "ExportQifWriter.h"
#include "ExportTestSupport.h"
#include "ExportTextWriter.h"
#include "ExportWriter.h"
#include "FileSizeLimit.h"
#include "JetRecordset.h"
#include "KilledChild.h"
#include "MExportQueries.h"
#include "frmExportProgress.h"
#include "modPayDiversFunctionOfc.h"
#include "modRegistryApp.h"
#include "SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace ExportFieldCatalogue;

namespace {

// Order 7: payments of the postal account 1 (A) and the bank account 2 (B) as A, A, B, A.
const char* kMoneyFixture = R"(
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_TotPayments, ORD_State, ORD_Type)
VALUES (7, 1, 'Money', 4, 3, 1), (8, 1, 'Zu wenig', 3, 3, 1);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId) VALUES (71, 7, 1), (72, 7, 2),
  (81, 8, 1);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_SortCriteriaId,
  PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State,
  PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Communication1,
  PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID) VALUES
  (71, 1, 3, 71, 1, 'CH', 'CHF', 'CHF', 3, 103, 6, '2024-03-05 00:00:00', 1234.5, 0, -1,
   'Rechnung 17', '', '', 'UUID-71'),
  (72, 1, 1, 71, NULL, 'CH', 'CHF', 'CHF', 3, 103, 6, NULL, 0.05, 0, -1, '', 'Hans Muster',
   'CH-3000 Bern', 'UUID-72'),
  (73, 2, 4, 72, NULL, 'DE', 'EUR', 'EUR', 7, 207, 6, '2024-03-06 00:00:00', 150, 99.9, 0,
   'Lieferung', '  ', '', 'UUID-73'),
  (74, 1, 2, 71, NULL, 'CH', 'CHF', 'CHF', 3, 103, 6, '2024-03-07 00:00:00', 10, 0, -1, '',
   'Firma X', 'Bahnhofstrasse 1', 'UUID-74'),
  (81, 1, 3, 81, NULL, 'CH', 'CHF', 'CHF', 3, 103, 6, NULL, 5, 0, -1, '', '', '', 'UUID-81');
)";

// Stands in for the progress window: it notes what a writer reports and can cancel the run. The
// value returned by Step is the writer's order to go on, so a limit of 1 stops at the first
// record, a limit of 2 lets one pass and stops at the second, and the default -1 never stops.
class FormatsCountingProgress : public ExportProgress {
public:
    explicit FormatsCountingProgress(long stopAfter = -1) : m_stopAfter(stopAfter) {}
    void Start(long count) override { started = count; }
    bool Step(long done) override {
        // Holds the last position reported, not the number of calls. A writer that went on after
        // being told to stop would therefore show up here with a larger value.
        steps = done;
        return m_stopAfter < 0 || done < m_stopAfter;
    }
    long started = -1;
    long steps = 0;

private:
    long m_stopAfter;
};

// Replaces whatever the file held before. The closing of f at the end of the function flushes the
// bytes, so the caller can let a writer loose on the path at once. The ASSERT leaves only this
// helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Output of an outside program, or empty with the reason in the test log.
// ofxdump ends with 1 after notes on elements it does not know: its exit code says nothing.
QByteArray run(const QString& program, const QStringList& arguments, bool exitCodeCounts = true,
               QByteArray* errorOutput = nullptr) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    // Ends the program's standard input, so that one which also reads commands from there, as
    // sqlite3 can, meets the end of its input and does not wait for more.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // A crash is a failure for every program; the exit code is looked at only where the caller
    // says it means something. Either way the test goes on, and the output read so far is returned
    // for the caller's own checks.
    if (p.exitStatus() != QProcess::NormalExit || (exitCodeCounts && p.exitCode() != 0))
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    if (errorOutput)
        *errorOutput = p.readAllStandardError();
    return p.readAllStandardOutput();
}

// Fills a dBase field on the right with blanks. The length counts bytes in the file's code page,
// so "Caf\x82" takes four of them and gets 251 blanks in a field of 255. The text must not be
// longer than the field.
QByteArray padded(const char* text, int length) {
    QByteArray b(text);
    return b + QByteArray(length - b.size(), ' ');
}

// Builds the 32 bytes that describe one column in a dBase III header: the name from byte 0, the
// type at 11, the length at 16, the decimals at 17, zeros elsewhere. A name may have ten
// characters at most, so that byte 10 stays zero and ends it.
QByteArray descriptor(const char* name, char type, int length, int decimals) {
    QByteArray d(32, '\0');
    for (int i = 0; name[i]; ++i)
        d[i] = name[i];
    d[11] = type;
    // The length is a single unsigned byte in the file, so 255, the longest text column used here,
    // is stored as 0xFF even where char is signed.
    d[16] = char(length);
    d[17] = char(decimals);
    return d;
}

// Each test gets its own object of this class, hence a fresh database with the money payments, an
// empty directory that is deleted afterwards, and an empty error text. Tests can change rows or
// leave files without touching one another.
class ExportFormats : public ::testing::Test {
protected:
    ExportFormats() : fixture(QString::fromUtf8(kMoneyFixture)) {}

    std::shared_ptr<JetRecordset> esrRecords() {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(fixture.db.OpenRecordset(
            rs, MExportQueries::EsrExportQuery(1, 1, QDate(), QStringLiteral("ESR_Id")), 2));
        return rs;
    }
    std::shared_ptr<JetRecordset> open(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(fixture.db.OpenRecordset(rs, sql, 2)) << sql.toStdString();
        return rs;
    }
    // The bookmarks of the payments in the order given.
    static QList<QByteArray> bookmarks(JetRecordset& rs, const QList<int>& ids) {
        // The search moves the recordset itself, so after the call it stands on the last payment
        // asked for. The order of the marks, not that of the query, is the order in which the rows
        // are to be exported, and a payment the query does not hold fails the test.
        QList<QByteArray> marks;
        for (int id : ids) {
            rs.FindFirst(QStringLiteral("PAY_Id = ") + QString::number(id));
            EXPECT_FALSE(rs.NoMatch()) << id;
            marks.append(rs.Bookmark());
        }
        return marks;
    }
    // Exports the credits with the given writer. The numbers in fields choose the columns and
    // their order: 27, 18, 15, 23 gives the user field, the amount, the file date and the comment.
    // Any failure text lands in the fixture's error.
    ExportResult writeEsr(ExportWriter& writer, const QList<int>& fields, ExportProgress& progress,
                          const QString& file) {
        // Opened anew on each call, so a run that was cancelled halfway has no effect on where the
        // next one starts. The reader and the rows both work on this one recordset, which has to
        // live until Write returns.
        auto rs = esrRecords();
        // The heading "Kunden-Nr." gives the user field its column name. Punctuation is dropped,
        // which makes ESR_KundenNr in the database file; dBase allows ten characters, so there the
        // prefix and the last six letters remain: ESR_ndenNr.
        ExportFieldReader reader(*rs, ExportTypeEsr, false, fields,
                                 InitEsrExportFields({QStringLiteral("Kunden-Nr."), {}, {}}));
        // With an empty list of bookmarks the rows are those of the whole recordset, here the
        // three credits.
        ExportRows rows(*rs, {});
        return writer.Write(file, rows, reader, ExportOptions(), progress, error);
    }

    exporttest::ExportFixture fixture;
    QTemporaryDir dir;
    QString error;
};

// ---- dBase III ----

TEST(ExportDbaseValues, ByKind) {
    using K = ExportFieldKind;
    const Variant null{Variant::Null};
    // The currency rows fix a format with two decimals and no zero before the point: 0.5 gives .50
    // and -0.5 gives -.50. Zero itself is 0.00, and so is 0.004 once rounded, while -1234.567
    // rounds to -1234.57. Null has a text of its own in each kind: 0, 0.00, F, or eight blanks for
    // a date.
    const struct {
        K kind;
        Variant value;
        const char* text;
    } cases[] = {
        {K::Integer, Variant::integer(42), "42"},
        {K::Integer, Variant::integer(-7), "-7"},
        {K::Integer, Variant::integer(0), "0"},
        {K::Integer, null, "0"},
        {K::Currency, Variant(Currency::fromDouble(1234.5)), "1234.50"},
        {K::Currency, Variant(Currency::fromDouble(0.5)), ".50"},
        {K::Currency, Variant(Currency::fromDouble(-0.5)), "-.50"},
        {K::Currency, Variant(Currency::fromDouble(-1234.567)), "-1234.57"},
        {K::Currency, Variant(Currency::fromDouble(0.004)), "0.00"},
        {K::Currency, Variant(Currency()), "0.00"},
        {K::Currency, null, "0.00"},
        {K::Boolean, Variant(true), "T"},
        {K::Boolean, Variant(false), "F"},
        {K::Boolean, null, "F"},
        {K::Date, Variant::makeDate(2000, 11, 21, 9, 30), "20001121"},
        {K::Date, null, "        "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportDbaseWriter::ValueText(c.kind, c.value, QString()),
                  QString::fromLatin1(c.text))
            << c.text;
    // The decimal separator of the regional settings plays no part.
    exporttest::ExportFixture fixture;
    fixture.locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral(","));
    EXPECT_EQ(
        ExportDbaseWriter::ValueText(K::Currency, Variant(Currency::fromDouble(1234.5)), QString()),
        "1234.50");
}

TEST(ExportDbaseValues, NamesAreUniqueWithoutRegardToCase) {
    // A name already taken gets a number, in place of its last character when it has ten.
    // ESR_NDENNR clashes with the first name and becomes ESR_NDENN1. The next ESR_ndenNr finds
    // number 1 taken in capitals and gets 2; the last name, itself a clash, finds 1 and 2 taken
    // and gets 3. DEB_ZIP is short, so its number is added at the end.
    EXPECT_EQ(ExportDbaseWriter::UniqueNames(
                  {"ESR_ndenNr", "ESR_NDENNR", "ESR_ndenNr", "DEB_ZIP", "DEB_ZIP", "ESR_ndenN1"}),
              QStringList(
                  {"ESR_ndenNr", "ESR_NDENN1", "ESR_ndenN2", "DEB_ZIP", "DEB_ZIP1", "ESR_ndenN3"}));
}

TEST_F(ExportFormats, DbaseBytesAndReadBackByDbfread) {
    // User field, amount, file date, comment; the export date 21 November 2000.
    ExportDbaseWriter writer;
    // The header carries the day of the export. Without a fixed one the bytes would differ from
    // day to day and could not be compared with a constant.
    writer.SetExportDate(QDate(2000, 11, 21));
    const QString file = dir.filePath(QStringLiteral("credits.dbf"));
    FormatsCountingProgress progress;
    ASSERT_EQ(writeEsr(writer, {27, 18, 15, 23}, progress, file), ExportResult::Done)
        << error.toStdString();

    // The header is built by hand; bytes not set below must be zero. It is 32 bytes, then one
    // descriptor of 32 for each of the four columns, then the closing 0x0D, which makes the 161
    // written at byte 8.
    QByteArray expected(32, '\0');
    expected[0] = 0x03;
    expected[1] = char(100); // years since 1900
    expected[2] = 11;
    expected[3] = 21;
    expected[4] = 3;                 // records
    expected[8] = char(161);         // 32 * 4 + 33
    // Lengths are stored with the low byte first. 306 is 0x132, so 0x32 goes to byte 10 and 1 to
    // byte 11. The leading 1 in the sum is the deletion mark each record begins with.
    expected[10] = char(306 & 0xFF); // 1 + 27 + 15 + 8 + 255
    expected[11] = char(306 >> 8);
    expected += descriptor("ESR_ndenNr", 'C', 27, 0);
    expected += descriptor("ESR_Amount", 'N', 15, 2);
    expected += descriptor("ESR_FilDat", 'D', 8, 0);
    expected += descriptor("ESR_Comnt", 'C', 255, 0);
    expected += '\x0D';
    // The blank in front is the deletion mark of a record in use. Numbers stand at the left of
    // their field with the blanks after them, and a date is eight digits without separators.
    expected += ' ' + padded("123", 27) + padded("150.25", 15) + "20240301" +
                padded("Rechnung \"Mai\"; bezahlt", 255);
    // The file is in code page 850, where é is the single byte 0x82.
    expected +=
        ' ' + padded("4711", 27) + padded("75.00", 15) + "20240301" + padded("Caf\x82", 255);
    expected += ' ' + padded("999", 27) + padded("10.00", 15) + "20240302" + padded("", 255);
    // The byte 0x1A closes a dBase file after its last record.
    expected += '\x1A';
    EXPECT_EQ(exporttest::readFile(file), expected);

    // The reader is told to be strict, so a byte that code page 850 cannot decode ends the script
    // with an error, which run reports as a failure. Values are turned into text in Python, which
    // is why the amount 75.00 comes back as 75.0.
    const QByteArray json =
        run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')
print(json.dumps({'date': str(t.date), 'fields': [[f.name, f.type, f.length, f.decimal_count]
    for f in t.fields], 'records': [{k: str(v) for k, v in r.items()} for r in t]}))
)"),
                                                 file});
    const QJsonObject read = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(read[QStringLiteral("date")].toString(), "2000-11-21");
    EXPECT_EQ(
        QJsonDocument(read[QStringLiteral("fields")].toArray()).toJson(QJsonDocument::Compact),
        R"([["ESR_ndenNr","C",27,0],["ESR_Amount","N",15,2],["ESR_FilDat","D",8,0],)"
        R"(["ESR_Comnt","C",255,0]])");
    const QJsonArray records = read[QStringLiteral("records")].toArray();
    // The loop below indexes three records, so another count must end the test here.
    ASSERT_EQ(records.size(), 3);
    const char* amounts[] = {"150.25", "75.0", "10.0"};
    const char* comments[] = {"Rechnung \"Mai\"; bezahlt", "Café", ""};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject r = records[i].toObject();
        EXPECT_EQ(r[QStringLiteral("ESR_Amount")].toString(), QString::fromLatin1(amounts[i]));
        EXPECT_EQ(r[QStringLiteral("ESR_Comnt")].toString(), QString::fromUtf8(comments[i]));
    }
    EXPECT_EQ(records[2].toObject()[QStringLiteral("ESR_FilDat")].toString(), "2024-03-02");
}

TEST_F(ExportFormats, DbaseNumberTooLongFailsAndWritesNothing) {
    // A postal code of -12345 needs six places; cut to five it would read -1234.
    fixture.db.Execute(QStringLiteral("UPDATE UserDebitors SET USD_ZIP = -12345;"));
    const QString file = dir.filePath(QStringLiteral("zip.dbf"));
    // The older content makes two outcomes distinguishable: a writer that opened the target before
    // checking the values would leave it empty or cut short even though it reports a failure.
    writeFile(file, "older file");
    ExportDbaseWriter writer;
    FormatsCountingProgress progress;
    EXPECT_EQ(writeEsr(writer, {6}, progress, file), ExportResult::Failed);
    // The message has to show the value that did not fit, so that the user can find the record.
    EXPECT_TRUE(error.contains(QStringLiteral("-12345"))) << error.toStdString();
    EXPECT_EQ(exporttest::readFile(file), "older file");
    // The failed run may leave no half-written file beside the target either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"zip.dbf"}));
}

TEST_F(ExportFormats, CancelLeavesNoFileOfTheRun) {
    ExportDbaseWriter dbase;
    ExportDatabaseWriter database;
    ExportQifWriter qif;
    ExportOfcWriter ofc;
    const struct {
        ExportWriter* writer;
        const char* name;
    } cases[] = {{&dbase, "a.dbf"}, {&database, "a.sqlite"}, {&qif, "a.qif"}, {&ofc, "a.ofc"}};
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // Stops at the first record, when the writer has begun its work but cannot have finished,
        // since each case has more than one row.
        FormatsCountingProgress stop(1);
        // The QIF and OFC writers export payments and pick their own items from each row, so they
        // get a reader with no columns. The dBase and database writers export the columns chosen
        // by the caller and are run on the credits.
        if (c.writer == &qif || c.writer == &ofc) {
            auto rs = open(MExportQueries::CurrentPaymentsQuery(MExportQueries::DebitAll, QString(),
                                                                QStringLiteral("PAY_Id >= 71"), 1,
                                                                modResourceString::LanguageGerman));
            // The third argument is the number of payments expected: 71 to 74 and 81, the five
            // that the condition PAY_Id >= 71 finds.
            ExportRows rows(*rs, {}, 5);
            ExportFieldReader none(*rs, ExportTypePayments, false, {}, NameTables());
            rs->MoveFirst();
            EXPECT_EQ(c.writer->Write(file, rows, none, ExportOptions(), stop, error),
                      ExportResult::Cancelled);
        } else {
            EXPECT_EQ(writeEsr(*c.writer, {27, 18}, stop, file), ExportResult::Cancelled);
        }
        // The writer must not ask for another step after it has been told to stop.
        EXPECT_EQ(stop.steps, 1) << c.name;
        EXPECT_FALSE(QFile::exists(file)) << c.name;
        writeFile(file, "older");
        // The dBase and database writers run again with an earlier file in place and are stopped
        // at the second of three records. By then one record has gone through, yet the earlier
        // file must be unchanged.
        FormatsCountingProgress again(2);
        if (c.writer == &dbase || c.writer == &database)
            writeEsr(*c.writer, {27}, again, file);
        EXPECT_EQ(exporttest::readFile(file), "older") << c.name;
        QFile::remove(file);
    }
    // Since each case removes its own target, anything still listed here would be a temporary file
    // of a cancelled run.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// ---- database file ----

TEST(ExportDatabase, IdentifiersAreQuotedSoNamesStayNames) {
    // Names that would break the statement if put in bare: a quotation mark inside a name, one
    // that closes the column list and starts a statement of its own, and a slash, which occurs in
    // a real column name.
    const QStringList names = {"ESR_KundenNr", "a\"b", "x); DROP TABLE t; --",
                               "BNK_Clearing/PostAccNr"};
    // The lengths run parallel to the names and kinds. Only the text column uses its length, as
    // VARCHAR(6); the others pass 0 and get a type without one.
    const QString sql =
        ExportDatabaseWriter::CreateStatement(names,
                                              {ExportFieldKind::Text, ExportFieldKind::Integer,
                                               ExportFieldKind::Currency, ExportFieldKind::Date},
                                              {6, 0, 0, 0});
    QTemporaryDir dir;
    // One call creates the table and asks for its columns, so what comes back is what SQLite
    // itself understood. The third name appearing whole as a column proves that its DROP TABLE was
    // never run as a statement.
    const QByteArray out =
        run(QStringLiteral("sqlite3"),
            {dir.filePath(QStringLiteral("t.sqlite")),
             sql + QStringLiteral("; SELECT name, type FROM pragma_table_info('Quillora');")});
    EXPECT_EQ(out, "ESR_KundenNr|VARCHAR(6)\na\"b|SMALLINT\nx); DROP TABLE t; --|REAL\n"
                   "BNK_Clearing/PostAccNr|DATETIME\n");
}

TEST_F(ExportFormats, DatabaseFileOfCreditsReadBySqlite3) {
    ExportDatabaseWriter writer;
    const QString file = dir.filePath(QStringLiteral("credits.sqlite"));
    writeFile(file, "older file");
    FormatsCountingProgress progress;
    ASSERT_EQ(writeEsr(writer, {27, 18, 15, 23}, progress, file), ExportResult::Done)
        << error.toStdString();
    // Column names are kept in full here, unlike in dBase: ESR_KundenNr and ESR_FileDate, not
    // ESR_ndenNr and ESR_FilDat.
    EXPECT_EQ(run(QStringLiteral("sqlite3"),
                  {file, QStringLiteral("SELECT name, type FROM pragma_table_info('Quillora');")}),
              "ESR_KundenNr|VARCHAR(27)\nESR_Amount|REAL\nESR_FileDate|DATETIME\n"
              "ESR_Comment|VARCHAR(255)\n");
    // typeof shows that customer number 123 stayed a text and was not turned into a number, which
    // would lose leading zeros. quote makes an empty comment visible as '' and so tells it apart
    // from NULL.
    EXPECT_EQ(run(QStringLiteral("sqlite3"),
                  {file, QStringLiteral("SELECT ESR_KundenNr, typeof(ESR_KundenNr), ESR_Amount, "
                                        "ESR_FileDate, quote(ESR_Comment) FROM Quillora;")}),
              "123|text|150.25|2024-03-01 00:00:00|'Rechnung \"Mai\"; bezahlt'\n"
              "4711|text|75.0|2024-03-01 00:00:00|'Café'\n"
              "999|text|10.0|2024-03-02 00:00:00|''\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"credits.sqlite"}));
}

// The child's progress: after the first record it tells the parent on the descriptor
// QL_EXPORT_READY that the export is under way, and waits there to be killed.
class KilledMidwayProgress : public ExportProgress {
public:
    void Start(long) override {}
    bool Step(long done) override {
        // The export is held after its first record, so that it is killed with the file begun and
        // two of three records outstanding. The direct write reaches the parent at once, with no
        // buffer to flush. The sleep is limited: a child that nobody kills goes on, finishes the
        // export and reports a failure.
        if (done == 1) {
            const char byte = 'R';
            [[maybe_unused]] const auto n =
                ::write(qEnvironmentVariableIntValue("QL_EXPORT_READY"), &byte, 1);
            ::sleep(60);
        }
        return true;
    }
};

// The child of the kill trial: an SQLite export to QL_EXPORT_TARGET, killed in the middle.
TEST_F(ExportFormats, DISABLED_DatabaseExportChild) {
    // The prefix DISABLED_ keeps this out of an ordinary run, where it would wait for a kill that
    // never comes. The test below starts it by name, with the option that admits disabled tests,
    // and hands it the target in the environment.
    ExportDatabaseWriter writer;
    KilledMidwayProgress progress;
    writeEsr(writer, {27, 18, 15, 23}, progress, qEnvironmentVariable("QL_EXPORT_TARGET"));
    ADD_FAILURE() << "not killed";
}

// An SQLite export killed in the middle leaves the earlier file as it was; what it left beside
// it is gone once the next export to it has run. A file of the user's whose name only looks
// like a temporary (as an earlier version named its own) stays.
TEST_F(ExportFormats, AKilledDatabaseExportIsClearedUpByTheNextOne) {
    const QString target = dir.filePath(QStringLiteral("credits.sqlite"));
    const QString users = target + QStringLiteral(".Ab12Cd.tmp");
    writeFile(users, "the user's own");
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        // Put back in every trial, because the export at the end of the trial before has replaced
        // it with a real database.
        writeFile(target, "older file");
        killed_child::Child c;
        c.args = {"--gtest_filter=ExportFormats.DISABLED_DatabaseExportChild",
                  "--gtest_also_run_disabled_tests"};
        c.dropPrefix = "QL_EXPORT_";
        c.env = {"QL_EXPORT_TARGET=" + target.toStdString()};
        c.readyVariable = "QL_EXPORT_READY";
        c.startLimitMs = 60000;
        const killed_child::End end = killed_child::Run(c, killed_child::Instant::atOnce());
        // A child that ended by itself would make the checks below meaningless, so the trial stops
        // here.
        ASSERT_TRUE(end.killed) << end.exitCode;
        QFile now(target);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll(), QByteArray("older file"));
        now.close();
        EXPECT_GT(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "the killed export left nothing";
        // The next export, not killed, clears up.
        FormatsCountingProgress progress;
        ExportDatabaseWriter writer;
        ASSERT_EQ(writeEsr(writer, {27, 18, 15, 23}, progress, target), ExportResult::Done)
            << error.toStdString();
        // Hidden files are listed too, so no leftover can go unseen. Exactly two files may remain,
        // the new database and the user's own, whose name must not be enough to get it deleted.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("credits.sqlite"),
                               QStringLiteral("credits.sqlite.Ab12Cd.tmp")}));
        // All three credits are there: the second export wrote a complete file and did not carry
        // on with the remains of the killed one.
        EXPECT_EQ(run(QStringLiteral("sqlite3"),
                      {target, QStringLiteral("SELECT count(*) FROM Quillora;")}),
                  "3\n");
    }
}

// An export that reaches what the process may write to a file (ulimit -f) or a full disk is
// told naming the file and the cause, not as SQLite's "disk I/O error"; the earlier file stays.
TEST_F(ExportFormats, ADatabaseExportBeyondAFileSizeLimitIsToldNamingTheFile) {
    const QString target = dir.filePath(QStringLiteral("credits.sqlite"));
    writeFile(target, "older file");
    ExportDatabaseWriter writer;
    FormatsCountingProgress progress;
    ExportResult result = ExportResult::Done;
    {
        // An SQLite file with one table takes at least two pages, 8192 bytes at the usual page
        // size of 4096, so this limit is sure to be hit. The block ends the limit before the
        // checks, which leaves the rest of the test free to write.
        FileSizeLimit limit(4096);
        result = writeEsr(writer, {27, 18, 15, 23}, progress, target);
    }
    EXPECT_NE(result, ExportResult::Done);
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    EXPECT_TRUE(error.contains(systemErrorText(EFBIG))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("disk I/O error"))) << error.toStdString();
    QFile now(target);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), QByteArray("older file"));
    // A failed run clears up after itself at once, hidden files included; it does not leave that
    // to the next export.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("credits.sqlite")});
}

TEST_F(ExportFormats, DatabaseFileOfPaymentsKeepsEmptyValuesEmpty) {
    auto rs = open(MExportQueries::CurrentPaymentsQuery(MExportQueries::DebitAll, QString(),
                                                        QStringLiteral("PAY_Id IN (3, 5)"), 1,
                                                        modResourceString::LanguageGerman));
    // Payment 3 has a bank and a booking text, 5 neither.
    ExportFieldReader reader(*rs, ExportTypePayments, false, {17, 26, 29},
                             InitPaymentExportFields(false));
    // The bookmarks fix the order of the rows, payment 3 before payment 5, which the comparison
    // line by line below relies on.
    ExportRows rows(*rs, bookmarks(*rs, {3, 5}));
    ExportDatabaseWriter writer;
    const QString file = dir.filePath(QStringLiteral("payments.sqlite"));
    FormatsCountingProgress progress;
    ASSERT_EQ(writer.Write(file, rows, reader, ExportOptions(), progress, error),
              ExportResult::Done)
        << error.toStdString();
    EXPECT_EQ(run(QStringLiteral("sqlite3"),
                  {file, QStringLiteral("SELECT name FROM pragma_table_info('Quillora');")}),
              "BNK_Clearing/PostAccNr\nBOK_Text\nPAY_AmountCHF\n");
    // The column name with the slash has to stand in double quotes, or SQLite would read it as a
    // division. quote prints a missing value as a bare NULL and a text in apostrophes, so the two
    // cannot be confused.
    const QByteArray rowsText =
        run(QStringLiteral("sqlite3"),
            {file, QStringLiteral("SELECT quote(\"BNK_Clearing/PostAccNr\"), quote(BOK_Text), "
                                  "PAY_AmountCHF FROM Quillora;")});
    const QList<QByteArray> lines = rowsText.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "'700'|'Miete'|1234.55");
    EXPECT_EQ(lines[1], "NULL|NULL|45.5"); // payment 5: no bank, no booking text
}

// ---- QIF ----

struct QifRecord {
    // Maps an item letter to its values in file order. It is a list because a letter may repeat
    // within a record, as A does for each line of an address. An item that is absent reads as an
    // empty list.
    QMap<QChar, QStringList> items;
};

// Reads a QIF file as its format describes it: a "!Type:" header line, then records of lines
// whose first character names the item, each record ended by "^".
QList<QifRecord> parseQif(const QByteArray& bytes, QString* type) {
    QList<QifRecord> records;
    QifRecord current;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray l = lines[i];
        // The last line also ends in a line feed, so the split yields one empty piece after it.
        // That piece is no line and is not held to the CR LF rule.
        if (i + 1 == lines.size() && l.isEmpty())
            break;
        EXPECT_TRUE(l.endsWith('\r')) << "line " << i << " without CR LF";
        l.chop(1);
        const QString text = QString::fromLatin1(l);
        if (text.startsWith(u'!')) {
            *type = text.mid(1);
        } else if (text == u"^") {
            // The record counts only once its end mark is read. Items left over after the last
            // mark belong to a record that was never closed, which the check after the loop
            // reports.
            records.append(current);
            current = QifRecord();
        } else if (!text.isEmpty()) {
            current.items[text.front()].append(text.mid(1));
        }
    }
    EXPECT_TRUE(current.items.isEmpty()) << "a record without its end";
    return records;
}

TEST_F(ExportFormats, QifFileBytesAndRecords) {
    auto rs = open(MExportQueries::CurrentPaymentsQuery(MExportQueries::DebitAll, QString(),
                                                        QStringLiteral("PAY_Id >= 71"), 1,
                                                        modResourceString::LanguageGerman));
    // The query also finds payment 81. It is not among the bookmarks and so must not appear in the
    // file.
    ExportRows rows(*rs, bookmarks(*rs, {71, 72, 73, 74}));
    ExportFieldReader none(*rs, ExportTypePayments, false, {}, NameTables());
    ExportOptions options;
    options.dateSeparator = u'.';
    const QString file = dir.filePath(QStringLiteral("money.qif"));
    FormatsCountingProgress progress;
    ExportQifWriter writer;
    ASSERT_EQ(writer.Write(file, rows, none, options, progress, error), ExportResult::Done)
        << error.toStdString();
    const QByteArray bytes = exporttest::readFile(file);
    // Amounts are negated payments. Payment 73 is not held in francs, so its foreign amount 99.90
    // is written and not the 150. A beneficiary of blanks counts as none and the creditor is named
    // instead; payment 72 names its own. Only 71 has a sort criterion, hence the one L line. The
    // literal is split after \xDF because the following e would be read as part of the hex number.
    EXPECT_EQ(bytes, "!Type:Bank\r\n"
                     "D5/3/24\r\nT-1234.50\r\nPAnna Weber\r\nAAnna Weber\r\nADorfstrasse 3\r\n"
                     "A8143 Stallikon\r\nMRechnung 17\r\nLB\xFCro\r\nNVRT\r\n^\r\n"
                     "T-0.05\r\nPHans Muster\r\nAHans Muster\r\nACH-3000 Bern\r\nNVRT\r\n^\r\n"
                     "D6/3/24\r\nT-99.90\r\nPLieferant GmbH\r\nALieferant GmbH\r\n"
                     "AHauptstra\xDF"
                     "e 1\r\nA0 M\xFCnchen\r\nMLieferung\r\nNDTA\r\n^\r\n"
                     "D7/3/24\r\nT-10.00\r\nPFirma X\r\nAFirma X\r\nABahnhofstrasse 1\r\n"
                     "NVRT\r\n^\r\n");

    QString type;
    const QList<QifRecord> records = parseQif(bytes, &type);
    EXPECT_EQ(type, "Type:Bank");
    ASSERT_EQ(records.size(), 4);
    Currency total;
    // Goes by the parsed records, so it holds whatever order the items have: one amount and one
    // payee in each, and 1234.50 + 0.05 + 99.90 + 10.00 = 1344.45, negated, as the total.
    for (const QifRecord& r : records) {
        ASSERT_EQ(r.items.value(u'T').size(), 1);
        total += *Currency::parse(r.items.value(u'T').front());
        EXPECT_EQ(r.items.value(u'P').size(), 1);
    }
    EXPECT_EQ(total, *Currency::parse(u"-1344.45"));
    EXPECT_EQ(records[1].items.value(u'D'), QStringList()) << "no due date, no D line";
}

TEST_F(ExportFormats, QifDatesFollowTheStoredPattern) {
    // Without a stored pattern the date is 5/3/24 whatever separator is set. In a stored pattern a
    // slash stands for the separator, so dd/mm/yy with a point gives 05.03.24, while a point or a
    // hyphen after a backslash is taken as it is. The decimal separator is passed separately and
    // acts on the amount alone.
    const struct {
        const char* stored; // nullptr: no value
        QChar separator;
        QChar decimal;
        const char* dateLine;
        const char* amountLine;
    } cases[] = {
        {nullptr, u'.', u'.', "D5/3/24", "T-1234.50"},
        {"dd.mm.yyyy", u'/', u',', "D05.03.2024", "T-1234,50"},
        {"dd/mm/yy", u'.', u'.', "D05.03.24", "T-1234.50"},
        {"yyyy\\-mm\\-dd", u'.', u'.', "D2024-03-05", "T-1234.50"},
    };
    for (const auto& c : cases) {
        // The setting stays in place from one turn to the next, so the case without a stored
        // pattern has to come first; each later case overwrites the one before.
        if (c.stored)
            modRegistryApp::SetRegString(QStringLiteral("Export\\QIF"), QStringLiteral("Date"),
                                         QString::fromLatin1(c.stored));
        auto rs = open(MExportQueries::CurrentPaymentsQuery(MExportQueries::DebitAll, QString(),
                                                            QStringLiteral("PAY_Id = 71"), 1,
                                                            modResourceString::LanguageGerman));
        ExportRows rows(*rs, {}, 1);
        ExportFieldReader none(*rs, ExportTypePayments, false, {}, NameTables());
        ExportOptions options;
        options.dateSeparator = c.separator;
        options.decimalSeparator = c.decimal;
        const QString file = dir.filePath(QStringLiteral("d.qif"));
        FormatsCountingProgress progress;
        ExportQifWriter writer;
        ASSERT_EQ(writer.Write(file, rows, none, options, progress, error), ExportResult::Done);
        const QList<QByteArray> lines = exporttest::readFile(file).split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], QByteArray(c.dateLine) + '\r') << (c.stored ? c.stored : "none");
        EXPECT_EQ(lines[2], QByteArray(c.amountLine) + '\r');
    }
}

// ---- OFC ----

TEST(ExportOfc, SplitCountryZipCity) {
    // The expected values follow from position, not meaning. Text before a hyphen is the country,
    // otherwise the first word is the postal code, and CH is assumed only if that code is a Swiss
    // one: 8000 is, 0800 is not. A hyphen inside the city name leaves the whole text as the city.
    // Missing parts become 0 for the code and ? for city and country; outer blanks are dropped.
    const struct {
        const char* text;
        const char* zip;
        const char* city;
        const char* country;
    } cases[] = {
        {"8000 Zürich", "8000", "Zürich", "CH"},
        {"CH-8000 Zürich", "8000", "Zürich", "CH"},
        {"A-1010 Wien", "1010", "Wien", "A"},
        {"Zürich", "0", "Zürich", "?"},
        {"8050 Zürich-Oerlikon", "0", "8050 Zürich-Oerlikon", "?"},
        {"0800 Test", "0800", "Test", "?"},
        {"Bahnhofstrasse 1", "Bahnhofstrasse", "1", "?"},
        {"  3000 Bern  ", "3000", "Bern", "CH"},
        {"", "0", "?", "?"},
    };
    for (const auto& c : cases) {
        QString zip, city, country;
        modPayDiversFunction::SplitCountryZipCity(QString::fromUtf8(c.text), zip, city, country);
        EXPECT_EQ(zip, QString::fromUtf8(c.zip)) << c.text;
        EXPECT_EQ(city, QString::fromUtf8(c.city)) << c.text;
        EXPECT_EQ(country, QString::fromUtf8(c.country)) << c.text;
    }
    // A Swiss code is exactly four digits from 1000 to 9999. The last row has four characters too,
    // but one is a blank.
    const struct {
        const char* text;
        bool swiss;
    } zips[] = {{"1000", true},   {"9999", true},  {"0999", false}, {"999", false},
                {"10000", false}, {"12a4", false}, {"", false},     {" 800", false}};
    for (const auto& z : zips)
        EXPECT_EQ(modPayDiversFunction::IsSwissZipCode(QString::fromLatin1(z.text)), z.swiss)
            << z.text;
}

// Payments of order 7 run A, A, B, A, which gives three statements: the account in use is closed
// when the next payment has another one, and its later payment opens a new statement. Payment 72
// has no due date and so no DTPOSTED line. Its second beneficiary line, CH-3000 Bern, is split
// into city, country and code, while that of 74, a street, stays the address. Unknown parts are
// written as ?.
const char* kOrder7Ofc =
    "<OFC>\r\n<DTD>2\r\n<CPAGE>1252\r\n"
    "<ACCTSTMT>\r\n<ACCTFROM>\r\n<BANKID>POST\r\n<ACCTID>80-12345-6\r\n<ACCTTYPE>0\r\n"
    "</ACCTFROM>\r\n<STMTRS>\r\n<DTSTART>19000101\r\n<DTEND>19000101\r\n<LEDGER>0.00\r\n"
    "<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>20240305\r\n<TRNAMT>-1234.50\r\n<FITID>UUID-71\r\n"
    "<CHKNUM>POST\r\n<PAYEE>\r\n<NAME>Anna Weber\r\n<ADDRESS>Dorfstrasse 3\r\n"
    "<CITY>Stallikon\r\n<STATE>CH\r\n<POSTALID>8143\r\n<PHONE>?\r\n</PAYEE>\r\n"
    "<MEMO>Rechnung 17\r\n</STMTTRN>\r\n"
    "<STMTTRN>\r\n<TRNTYPE>1\r\n<TRNAMT>-0.05\r\n<FITID>UUID-72\r\n<CHKNUM>POST\r\n"
    "<PAYEE>\r\n<NAME>Hans Muster\r\n<ADDRESS>?\r\n<CITY>Bern\r\n<STATE>CH\r\n"
    "<POSTALID>3000\r\n<PHONE>?\r\n</PAYEE>\r\n</STMTTRN>\r\n"
    "</STMTRS>\r\n</ACCTSTMT>\r\n"
    "<ACCTSTMT>\r\n<ACCTFROM>\r\n<BANKID>1\r\n<ACCTID>CH2300700110012345678\r\n"
    "<ACCTTYPE>0\r\n</ACCTFROM>\r\n<STMTRS>\r\n<DTSTART>19000101\r\n<DTEND>19000101\r\n"
    "<LEDGER>0.00\r\n"
    "<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>20240306\r\n<TRNAMT>-99.90\r\n<FITID>UUID-73\r\n"
    "<CHKNUM>DTA\r\n<PAYEE>\r\n<NAME>Lieferant GmbH\r\n<ADDRESS>Hauptstra\xDF"
    "e 1\r\n<CITY>M\xFCnchen\r\n<STATE>?\r\n<POSTALID>0\r\n<PHONE>?\r\n</PAYEE>\r\n"
    "<MEMO>Lieferung\r\n</STMTTRN>\r\n"
    "</STMTRS>\r\n</ACCTSTMT>\r\n"
    "<ACCTSTMT>\r\n<ACCTFROM>\r\n<BANKID>POST\r\n<ACCTID>80-12345-6\r\n<ACCTTYPE>0\r\n"
    "</ACCTFROM>\r\n<STMTRS>\r\n<DTSTART>19000101\r\n<DTEND>19000101\r\n<LEDGER>0.00\r\n"
    "<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>20240307\r\n<TRNAMT>-10.00\r\n<FITID>UUID-74\r\n"
    "<CHKNUM>POST\r\n<PAYEE>\r\n<NAME>Firma X\r\n<ADDRESS>Bahnhofstrasse 1\r\n<CITY>?\r\n"
    "<STATE>?\r\n<POSTALID>?\r\n<PHONE>?\r\n</PAYEE>\r\n</STMTTRN>\r\n"
    "</STMTRS>\r\n</ACCTSTMT>\r\n</OFC>\r\n";

TEST_F(ExportFormats, OfcStatementPerRunOfOneAccount) {
    // The comma is set to show that it has no effect: the expected amounts, such as -1234.50, keep
    // the point.
    fixture.locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral(","));
    auto rs = open(frmExportProgress::OrderPaymentsQuery(QStringLiteral("PAY_Id"),
                                                         QStringLiteral("ORD_Id = 7")));
    ExportRows rows(*rs, {}, 4);
    const QString file = dir.filePath(QStringLiteral("order.ofc"));
    FormatsCountingProgress progress;
    ASSERT_EQ(modPayDiversFunction::WriteOFCFile(file, rows, progress, false, error),
              ExportResult::Done)
        << error.toStdString();
    EXPECT_EQ(exporttest::readFile(file), kOrder7Ofc);
    // One step is reported for each payment, not for each statement.
    EXPECT_EQ(progress.steps, 4);

    // The same payments chosen in another order: runs follow the chosen order.
    auto all = open(frmExportProgress::OrderPaymentsQuery(QString(), QStringLiteral("ORD_Id = 7")));
    QList<QByteArray> chosen;
    // Payments 74 and 71 belong to the same postal account. With 73 left out nothing stands
    // between them, so they share one statement, the later payment first as chosen.
    for (const char* uuid : {"'UUID-74'", "'UUID-71'"}) {
        all->FindFirst(QStringLiteral("PAY_UUID = ") + QString::fromLatin1(uuid));
        chosen.append(all->Bookmark());
    }
    ExportRows selected(*all, chosen);
    ASSERT_EQ(modPayDiversFunction::WriteOFCFile(file, selected, progress, false, error),
              ExportResult::Done);
    const QByteArray two = exporttest::readFile(file);
    EXPECT_EQ(two.count("<ACCTSTMT>"), 1);
    EXPECT_LT(two.indexOf("UUID-74"), two.indexOf("UUID-71"));
}

TEST_F(ExportFormats, OfcWithoutPaymentsIsWellFormed) {
    // No order has the number 0, so the query is empty. The expected count is 0 as well, which
    // makes this a complete export and not a short one.
    auto rs = open(frmExportProgress::OrderPaymentsQuery(QString(), QStringLiteral("ORD_Id = 0")));
    ExportRows rows(*rs, {}, 0);
    const QString file = dir.filePath(QStringLiteral("empty.ofc"));
    FormatsCountingProgress progress;
    ASSERT_EQ(modPayDiversFunction::WriteOFCFile(file, rows, progress, false, error),
              ExportResult::Done);
    // The head and the closing tag are written even so, with no account statement between them.
    EXPECT_EQ(exporttest::readFile(file), "<OFC>\r\n<DTD>2\r\n<CPAGE>1252\r\n</OFC>\r\n");
}

TEST_F(ExportFormats, OfcFewerRowsThanTheCountFails) {
    // Order 8 says 3 payments, the query finds one.
    const QString file = dir.filePath(QStringLiteral("short.ofc"));
    writeFile(file, "older");
    auto rs = open(frmExportProgress::OrderPaymentsQuery(QString(), QStringLiteral("ORD_Id = 8")));
    // The count is the caller's promise of how many rows will come. When the recordset ends after
    // payment 81, one of three, the writer has to fail rather than deliver a file that silently
    // lacks payments.
    ExportRows rows(*rs, {}, 3);
    FormatsCountingProgress progress;
    EXPECT_EQ(modPayDiversFunction::WriteOFCFile(file, rows, progress, false, error),
              ExportResult::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("1"))) << error.toStdString();
    // The shortage is known only at the end of the rows, so the earlier file can survive only if
    // the target is left alone until the export is complete.
    EXPECT_EQ(exporttest::readFile(file), "older");
}

TEST_F(ExportFormats, OfcOfArchivedPayments) {
    auto rs = open(
        MExportQueries::ArchivedPaymentsQuery(MExportQueries::DebitAll, QString(), QString(), 1));
    ExportRows rows(*rs, bookmarks(*rs, {501, 502}));
    const QString file = dir.filePath(QStringLiteral("archive.ofc"));
    FormatsCountingProgress progress;
    // The flag says that the rows come from the archive. The bank is then given as ARCHIVE in
    // every statement, in place of the bank number or POST written for current payments.
    ASSERT_EQ(modPayDiversFunction::WriteOFCFile(file, rows, progress, true, error),
              ExportResult::Done)
        << error.toStdString();
    const QByteArray bytes = exporttest::readFile(file);
    EXPECT_EQ(bytes.count("<BANKID>ARCHIVE\r\n"), 2);
    EXPECT_EQ(bytes.count("<ACCTSTMT>"), 2);
    EXPECT_TRUE(bytes.contains("<ACCTID>CH2300700110012345678\r\n"));
    // This archived payment yields no identifier. The FITID line is still written, with nothing
    // after the tag.
    EXPECT_TRUE(bytes.contains("<TRNAMT>-120.50\r\n<FITID>\r\n<CHKNUM>DTA\r\n"));
}

TEST_F(ExportFormats, OfcReadBackByLibofx) {
    auto rs = open(frmExportProgress::OrderPaymentsQuery(QStringLiteral("PAY_Id"),
                                                         QStringLiteral("ORD_Id = 7")));
    ExportRows rows(*rs, {}, 4);
    const QString file = dir.filePath(QStringLiteral("order.ofc"));
    FormatsCountingProgress progress;
    ASSERT_EQ(modPayDiversFunction::WriteOFCFile(file, rows, progress, false, error),
              ExportResult::Done)
        << error.toStdString();
    // The exit code is not judged here; what counts is what ofxdump found. UUID-7 is the common
    // start of the identifiers UUID-71 to UUID-74, so four hits mean that all payments were read.
    const QByteArray out = run(QStringLiteral("ofxdump"), {file}, false);
    // Every transaction with its amount and id, under the account of its statement.
    EXPECT_EQ(out.count("Financial institution's ID for this transaction: UUID-7"), 4)
        << out.toStdString();
    for (const char* amount : {"-1234.50", "-0.05", "-99.90", "-10.00"})
        EXPECT_TRUE(out.contains(amount)) << amount;
    // Each account statement is announced once by this call, so the three runs must show up as
    // three at least.
    EXPECT_GE(out.count("ofx_proc_statement():"), 3) << out.toStdString();
}

// Markup characters in texts are written as character references, so the reader takes the
// values whole and no text turns into elements of its own.
TEST_F(ExportFormats, OfcTextsWithMarkupCharactersReadBackWhole) {
    // Builds an order of its own whose only payment has &, < and > in each text that reaches the
    // file: name, city, memo and identifier.
    ASSERT_TRUE(fixture.db.Execute(QStringLiteral(
        "INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_TotPayments, ORD_State, "
        "ORD_Type) VALUES (9, 1, 'Zeichen', 1, 3, 1);")));
    ASSERT_TRUE(fixture.db.Execute(
        QStringLiteral("INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId) VALUES (91, 9, "
                       "1);")));
    ASSERT_TRUE(fixture.db.Execute(QStringLiteral(
        "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, "
        "PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, "
        "PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
        "PAY_Communication1, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID) VALUES (91, 1, 1, 91, "
        "'CH', 'CHF', 'CHF', 3, 103, 6, '2024-03-08 00:00:00', 7.5, 0, -1, 'Müller & <Co>', "
        "'Müller & <Co>', 'CH-3000 Bern & <Umgebung>', 'UUID-91 <&>');")));
    auto rs = open(frmExportProgress::OrderPaymentsQuery(QString(), QStringLiteral("ORD_Id = 9")));
    ExportRows rows(*rs, {}, 1);
    const QString file = dir.filePath(QStringLiteral("marks.ofc"));
    FormatsCountingProgress progress;
    ASSERT_EQ(modPayDiversFunction::WriteOFCFile(file, rows, progress, false, error),
              ExportResult::Done)
        << error.toStdString();
    const QByteArray bytes = exporttest::readFile(file);
    // The three characters become &#38;, &#60; and &#62;, while ü stays the single byte 0xFC of
    // code page 1252. The surrounding line ends in each expected text make sure that nothing else
    // stands in the line.
    for (const char* line :
         {"\r\n<NAME>M\xFCller &#38; &#60;Co&#62;\r\n",
          "\r\n<CITY>Bern &#38; &#60;Umgebung&#62;\r\n",
          "\r\n<MEMO>M\xFCller &#38; &#60;Co&#62;\r\n", "\r\n<FITID>UUID-91 &#60;&#38;&#62;\r\n"})
        EXPECT_TRUE(bytes.contains(line)) << line;
    QByteArray notes;
    // What ofxdump writes to its error output is kept apart, because its complaints about elements
    // and entities appear there. The values themselves come in UTF-8 on standard output, with the
    // references turned back into characters.
    const QByteArray out = run(QStringLiteral("ofxdump"), {file}, false, &notes);
    EXPECT_TRUE(out.contains("Extra transaction information (memo): Müller & <Co>\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Financial institution's ID for this transaction: UUID-91 <&>\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("-7.50"));
    // A value taken for markup shows as an undefined element or an unfinished entity.
    for (const char* fault : {"undefined", "not finished", "entity"})
        EXPECT_FALSE(notes.contains(fault)) << notes.toStdString();
}

} // namespace

// For a count of 1 the sentence has no numbers and its verb is in the singular; above that it says
// how many of how many were read, as in "Nur 1 der 2 Zahlungen".
TEST(ExportShortRead, OnePaymentIsSaidInTheSingular) {
    const struct {
        int16_t language;
        long done, count;
        const char* text;
    } cases[] = {
        {modResourceString::LanguageGerman, 0, 1,
         "Die Zahlung konnte nicht gelesen werden. Es wurde keine Datei geschrieben."},
        {modResourceString::LanguageGerman, 1, 2,
         "Nur 1 der 2 Zahlungen konnten gelesen werden. Es wurde keine Datei geschrieben."},
        {modResourceString::LanguageFrench, 0, 1,
         "Le paiement n'a pas pu être lu. Aucun fichier n'a été écrit."},
        {modResourceString::LanguageFrench, 1, 2,
         "Seuls 1 des 2 paiements ont pu être lus. Aucun fichier n'a été écrit."},
    };
    // The language is a setting of the whole program, so the one found is put back for the tests
    // that follow. The comparison in the loop is an EXPECT, which lets the restoring line run even
    // after a mismatch.
    const int16_t before = modResourceString::GetLanguage();
    for (const auto& c : cases) {
        modResourceString::SetLanguage(c.language);
        EXPECT_EQ(ExportWriting::ShortReadText(c.done, c.count), QString::fromUtf8(c.text));
    }
    modResourceString::SetLanguage(before);
}
