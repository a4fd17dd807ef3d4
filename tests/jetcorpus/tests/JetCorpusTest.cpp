// Every statement of the corpus runs through the program's database gateway (clsDatabase over
// the engine) on a fresh database made from the schema and fixture.sql; entries with expected
// rows are compared row by row, the values as the recordset hands them out (Currency, Date,
// Boolean...).

#include "JetCorpus.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetField.h"
#include "JetRecordset.h"
#include "JetSqlFunctions.h"
#include "JetWorkspace.h"
#include "TestDatabase.h"
#include "clsDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <memory>
#include <ostream>

// Shown by GoogleTest for a failing parameterised test instead of a byte dump.
void PrintTo(const CorpusEntry& entry, std::ostream* os) {
    *os << "line " << entry.line << " [" << entry.flags.join(u' ').toStdString() << "] "
        << entry.comment.toStdString();
}

namespace {

// The folder comes from a macro set at build time, so the tests read corpus.sql, the fixtures and
// the expected files from there whatever the working directory is.
const QString kCorpusDir = QStringLiteral(QL_JETCORPUS_DIR);

// Recordset types of the gateway.
constexpr long kDynaset = 2;

// The login's rebuild of the session table for user 2 and client 1.
const char* const kSessionRebuild =
    "INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, DEB_ClientId as USD_ClientId, "
    "DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, DEB_AccountNr As USD_AccountNr, "
    "DEB_Description1 As USD_Description1, DEB_Name As USD_Name, DEB_Address1 As USD_Address1, "
    "DEB_Address2 As USD_Address2, DEB_ZIP As USD_ZIP, DEB_City As USD_City, DEB_Saldo As "
    "USD_Saldo, DEB_SaldoDateTime As USD_SaldoDateTime, DEB_CurrencyCode As USD_CurrencyCode, "
    "AUT_Right As USD_Right FROM (Debitors INNER JOIN Authorisations ON Debitors.DEB_Id = "
    "Authorisations.AUT_DebitorId) WHERE AUT_UserId = 2 AND DEB_ClientId=1;";

// An unreadable file gives an empty string, the same as an empty file, so callers cannot tell the
// two apart. A missing expected file would therefore read as "no rows";
// HasEntriesWithExpectedRowsThatExist checks that those files exist.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QList<CorpusEntry> corpusEntries() {
    return parseCorpus(readText(kCorpusDir + "/corpus.sql"));
}

// A value as the expected files write it: the text form of its type, Null as NULL, Booleans as
// True/False (so a Boolean read back as a number shows).
QString cellText(const Variant& value) {
    // Empty and Null get different words, so a value that was never set does not pass for a
    // database Null in the comparison. Binary values become lower-case hex, for example the bytes
    // 0A FF become 0aff.
    switch (value.type()) {
    case VarType::Empty:
        return QStringLiteral("EMPTY");
    case VarType::Null:
        return QStringLiteral("NULL");
    case VarType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Binary:
        return QString::fromLatin1(value.toBytes().toHex());
    default:
        return value.toString();
    }
}

// The rows of a recordset from its first row, as tab-separated lines of the named columns
// (every column when cols is empty).
QStringList recordsetRows(JetRecordset& rs, const QStringList& cols) {
    // The names are turned into indexes before a row is read, so a misspelt column in cols= raises
    // an error even when the recordset is empty. The order of cols is also the order of the cells.
    QList<int> indexes;
    if (cols.isEmpty()) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            indexes.append(i);
    }
    for (const QString& name : cols) {
        const int index = rs.FieldIndex(name);
        // 3265 is DAO's number for an item not found in a collection. RunsThroughTheEngine catches
        // the JetError and reports it as a failure of the entry.
        if (index < 0)
            throw JetError(3265, QStringLiteral("no result column %1").arg(name));
        indexes.append(index);
    }
    QStringList rows;
    // This returns before MoveFirst, because in DAO moving to the first record of an empty
    // recordset is an error.
    if (rs.IsEOF())
        return rows;
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        QStringList cells;
        for (int i : indexes)
            cells.append(cellText(rs.Value(i)));
        rows.append(cells.join(u'\t'));
        rs.MoveNext();
    }
    return rows;
}

// The rows of a recordset that a criterion finds, by FindFirst and FindNext as the program
// walks them.
QStringList foundRows(JetRecordset& rs, const QString& criteria, const QStringList& cols) {
    QStringList rows;
    // A match makes its record the current one, so the cells are read straight from the recordset.
    // FindNext goes on from that record with the same criterion, and NoMatch ends the loop, also
    // right after FindFirst when nothing fits.
    rs.FindFirst(criteria);
    while (!rs.NoMatch()) {
        QStringList cells;
        for (const QString& name : cols) {
            const int index = rs.FieldIndex(name);
            if (index < 0)
                throw JetError(3265, QStringLiteral("no result column %1").arg(name));
            cells.append(cellText(rs.Value(index)));
        }
        if (cols.isEmpty()) {
            for (int i = 0; i < rs.FieldCount(); ++i)
                cells.append(cellText(rs.Value(i)));
        }
        rows.append(cells.join(u'\t'));
        rs.FindNext(criteria);
    }
    return rows;
}

std::string describe(const clsDatabase& db) {
    return QStringLiteral("error %1: %2")
        .arg(db.LastError())
        .arg(db.LastErrorDescription())
        .toStdString();
}

// The corpus database of one test, opened through the gateway, and the print database that
// some statements write into.
class CorpusFixture {
public:
    CorpusFixture() : m_db(readText(kCorpusDir + "/fixture.sql")) {}

    TestDatabase& database() { return m_db; }

    // The print database file, made from printdb.sql on first use.
    QString printDbPath() {
        // An empty m_printPath means that the file has not been asked for yet; later calls return
        // the stored path and do not run the script again. The file is an SQLite database in spite
        // of its .mdb name.
        if (m_printPath.isEmpty()) {
            m_printPath = m_db.home().file(QStringLiteral("print.mdb"));
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(m_printPath).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
                // SQLite can hand back a handle even when opening fails, and that handle must be
                // closed too.
                sqlite3_close(db);
                throw std::runtime_error("cannot create the print database");
            }
            // The registration belongs to this connection and has to come before the script, so
            // that printdb.sql can use what it adds.
            registerJetFunctions(db);
            char* message = nullptr;
            const QByteArray script = readText(kCorpusDir + "/printdb.sql").toUtf8();
            const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
            // The message is copied before sqlite3_free releases it, and the connection is closed
            // before the result is tested, so the throw below leaks neither. SQLite leaves the
            // pointer null on success.
            const std::string error = message ? message : "";
            sqlite3_free(message);
            sqlite3_close(db);
            if (rc != SQLITE_OK)
                throw std::runtime_error("print database: " + error);
        }
        return m_printPath;
    }

private:
    TestDatabase m_db;
    QString m_printPath;
};

// The suite has no members: each entry builds its own CorpusFixture in the test body, so what one
// statement changes cannot reach another entry.
class JetCorpusTest : public ::testing::TestWithParam<CorpusEntry> {};

TEST(JetCorpusFile, HasEntriesWithExpectedRowsThatExist) {
    const QList<CorpusEntry> entries = corpusEntries();
    // An unreadable corpus would otherwise show only as a suite without tests. The lower bound
    // turns that into a failure.
    ASSERT_GT(entries.size(), 100);
    for (const CorpusEntry& entry : entries) {
        EXPECT_FALSE(entry.sql.trimmed().isEmpty()) << "entry at line " << entry.line;
        // The three flags are added as 0 or 1, so the sum must be 1. RunsThroughTheEngine depends
        // on this: it asks for criteria first, then select, and treats whatever is left as a
        // statement to execute.
        EXPECT_EQ(int(entry.has("select")) + int(entry.has("exec")) + int(entry.has("criteria")), 1)
            << "entry at line " << entry.line << " needs exactly one of select/exec/criteria";
        if (!entry.value("rows").isEmpty()) {
            EXPECT_TRUE(QFile::exists(kCorpusDir + "/expected/" + entry.value("rows") + ".txt"))
                << entry.value("rows").toStdString();
            if (entry.has("exec")) {
                EXPECT_FALSE(entry.checkSql.isEmpty()) << "entry at line " << entry.line;
            }
        }
        // The reverse of the check above: a check query is run only for an exec entry with
        // expected rows, so on another entry it would be ignored.
        if (!entry.checkSql.isEmpty()) {
            EXPECT_TRUE(entry.has("exec") && !entry.value("rows").isEmpty())
                << "entry at line " << entry.line << ": a check needs an exec with rows=";
        }
    }
}

TEST(JetCorpusFile, ReadsTagsCommentCheckAndStatement) {
    const QList<CorpusEntry> entries =
        parseCorpus(QStringLiteral("-- header\n"
                                   "-- @@ exec session rows=r cols=A,B\n"
                                   "-- first comment\n"
                                   "-- second comment\n"
                                   "-- check: SELECT A FROM T\n"
                                   "UPDATE T\n"
                                   "SET A=1\n"
                                   "-- ==== banner\n"
                                   "-- @@ criteria on=T\n"
                                   "A = 1\n"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].line, 2);
    EXPECT_EQ(entries[0].flags, QStringList({"exec", "session"}));
    EXPECT_EQ(entries[0].value("rows"), QStringLiteral("r"));
    EXPECT_EQ(entries[0].value("cols"), QStringLiteral("A,B"));
    EXPECT_EQ(entries[0].comment, QStringLiteral("first comment"));
    EXPECT_EQ(entries[0].checkSql, QStringLiteral("SELECT A FROM T"));
    EXPECT_EQ(entries[0].sql, QStringLiteral("UPDATE T\nSET A=1"));
    EXPECT_EQ(entries[1].value("on"), QStringLiteral("T"));
    EXPECT_EQ(entries[1].sql, QStringLiteral("A = 1"));
}

TEST_P(JetCorpusTest, RunsThroughTheEngine) {
    const CorpusEntry& entry = GetParam();
    SCOPED_TRACE(QStringLiteral("line %1: %2").arg(entry.line).arg(entry.comment).toStdString());

    // The pointer lets the constructor's exceptions be caught here while the fixture stays alive
    // for the rest of the test. It is declared before db and printDb, so both of these are
    // destroyed before the database files' owner.
    std::unique_ptr<CorpusFixture> fixture;
    try {
        fixture = std::make_unique<CorpusFixture>();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    clsDatabase db;
    ASSERT_TRUE(db.Initialize(fixture->database().path(), QString(), QStringLiteral("admin"),
                              QString(), false, false))
        << describe(db);
    ASSERT_TRUE(db.OpenDatabase(false, false, true)) << describe(db);

    if (entry.has("session")) {
        ASSERT_TRUE(db.Execute(QString::fromLatin1(kSessionRebuild))) << describe(db);
    }

    QString jetSql = entry.sql;
    std::shared_ptr<JetDatabase> printDb;
    // Both flags open the print database but use it differently: with printdb the statement itself
    // runs there, with extdb it runs through the gateway and the check query reads the print
    // database. The placeholder %EXTERNAL_DB% is replaced only for these entries.
    if (entry.has("extdb") || entry.has("printdb")) {
        QString path;
        try {
            path = fixture->printDbPath();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        jetSql.replace(QStringLiteral("%EXTERNAL_DB%"), path);
        try {
            printDb = db.Session()->OpenDatabase(path);
        } catch (const JetError& e) {
            FAIL() << "print database: " << e.Number << " " << e.Description.toStdString();
        }
    }

    const QStringList cols =
        entry.value("cols").isEmpty() ? QStringList() : entry.value("cols").split(u',');
    QStringList rows;
    try {
        if (entry.has("criteria")) {
            std::shared_ptr<JetRecordset> rs;
            ASSERT_TRUE(db.OpenRecordset(rs, entry.value("on"), kDynaset)) << describe(db);
            rows = foundRows(*rs, jetSql, cols);
        } else if (entry.has("select")) {
            std::shared_ptr<JetRecordset> rs;
            ASSERT_TRUE(db.OpenRecordset(rs, jetSql, kDynaset))
                << describe(db) << "\n  Jet: " << jetSql.toStdString();
            rows = recordsetRows(*rs, cols);
        } else if (entry.has("printdb")) {
            printDb->Execute(jetSql);
        } else {
            ASSERT_TRUE(db.Execute(jetSql)) << describe(db) << "\n  Jet: " << jetSql.toStdString();
        }
        // An entry without rows= passes once its statement has run without an error.
        if (entry.value("rows").isEmpty())
            return;
        // An exec returns no rows, so the comparison uses its check query instead, with every
        // column of that query; cols= plays no part here.
        if (entry.has("exec")) {
            std::shared_ptr<JetRecordset> check =
                entry.has("extdb") ? printDb->OpenRecordset(entry.checkSql, kDynaset)
                                   : db.Database()->OpenRecordset(entry.checkSql, kDynaset);
            rows = recordsetRows(*check, {});
        }
    } catch (const JetError& e) {
        FAIL() << e.Number << " " << e.Description.toStdString()
               << "\n  Jet: " << jetSql.toStdString()
               << "\n  check: " << entry.checkSql.toStdString();
    }

    // Skipping empty parts drops the piece after the file's last line break. It also means that a
    // blank line in an expected file does not count as a row.
    const QStringList expected = readText(kCorpusDir + "/expected/" + entry.value("rows") + ".txt")
                                     .split(u'\n', Qt::SkipEmptyParts);
    // The rows are compared as one text, so their order matters and a failure shows the differing
    // lines together.
    EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// The program reads the fields by their DAO types: amounts exact as Currency, dates as Date,
// Yes/No fields as Boolean, also through joins and for computed columns.
TEST(JetCorpusValues, FieldsReadBackAsTheirDaoTypes) {
    CorpusFixture fixture;
    clsDatabase db;
    ASSERT_TRUE(db.Initialize(fixture.database().path(), QString(), QStringLiteral("admin"),
                              QString(), false, false))
        << describe(db);
    ASSERT_TRUE(db.OpenDatabase(false, false, true)) << describe(db);
    ASSERT_TRUE(db.Execute(QString::fromLatin1(kSessionRebuild))) << describe(db);
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(db.OpenRecordset(
        rs,
        QStringLiteral("SELECT DISTINCTROW PAY_Id, PAY_AmountCHF, PAY_AmountFC, PAY_DueDate, "
                       "PAY_AmountInCHF, USD_Saldo, CRE_Foreign, IIF(TRIM(PAY_Beneficiary1) = '', "
                       "CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName FROM Creditors INNER "
                       "JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = "
                       "Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId "
                       "WHERE PAY_Id IN (1002, 1004) ORDER BY PAY_Id"),
        kDynaset))
        << describe(db);
    ASSERT_FALSE(rs->IsEOF());

    struct Expected {
        const char* field;
        VarType type;
        Variant value;
    };
    // Raw Currency values count ten-thousandths: 1505000 is 150.50. USD_Saldo is expected as text
    // with its thousands apostrophe, not as an amount.
    const Expected first[] = {
        {"PAY_Id", VarType::Long, Variant(1002)},
        {"PAY_AmountCHF", VarType::Currency, Variant(Currency::fromRaw(0))},
        {"PAY_AmountFC", VarType::Currency, Variant(Currency::fromRaw(1505000))},
        {"PAY_DueDate", VarType::Date, Variant::makeDate(2024, 12, 14)},
        {"PAY_AmountInCHF", VarType::Boolean, Variant(false)},
        {"USD_Saldo", VarType::String, Variant("1'000.00")},
        {"CRE_Foreign", VarType::Boolean, Variant(true)},
        {"PAY_BeneficiaryName", VarType::String, Variant("Hans Müller")},
    };
    for (const Expected& e : first) {
        // Type and value are tested separately, so a failure shows which of the two is wrong.
        const Variant value = rs->Value(QString::fromLatin1(e.field));
        EXPECT_EQ(value.type(), e.type) << e.field;
        EXPECT_EQ(value, e.value) << e.field << ": " << value.toString().toStdString();
    }
    rs->MoveNext();
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")), Variant(1004));
    // 99.95 stored as a binary fraction comes back as exactly 99.9500.
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_AmountCHF")), Variant(Currency::fromRaw(999500)));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_AmountInCHF")), Variant(true));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryName")), Variant("Müller Peter"));
}

// A readable test name: kind, line, and the expected rows' name or the comment's first words.
std::string entryName(const ::testing::TestParamInfo<CorpusEntry>& info) {
    // GoogleTest wants names that are unique and made of ASCII letters, digits and underscores.
    // The line number makes them unique; a rows= name is taken over as it is, so it must keep to
    // those characters itself.
    const CorpusEntry& entry = info.param;
    const QString kind = entry.has("criteria") ? QStringLiteral("criteria")
                         : entry.has("exec")   ? QStringLiteral("exec")
                                               : QStringLiteral("select");
    QString name = kind + QStringLiteral("_line") + QString::number(entry.line) + u'_';
    QString words = entry.value("rows");
    if (words.isEmpty()) {
        for (const QChar c : entry.comment.left(48)) {
            if (c.isLetterOrNumber() && c.unicode() < 128)
                words += c;
            else if (!words.endsWith(u'_'))
                words += u'_';
        }
        while (words.endsWith(u'_'))
            words.chop(1);
    }
    return (name + words).toStdString();
}

// GoogleTest evaluates the generator while it registers the tests, so the corpus is read before
// the first test runs.
INSTANTIATE_TEST_SUITE_P(Corpus, JetCorpusTest, ::testing::ValuesIn(corpusEntries()), entryName);

} // namespace
