// Every statement of the corpus is translated and run on a fresh copy of a database made from
// the schema and fixture.sql; entries with expected rows are compared row by row.

#include "JetCorpus.h"
#include "DbResources.h"
#include "JetError.h"
#include "JetSqlFunctions.h"
#include "JetSqlTranslator.h"
#include "TempHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kCorpusDir = QStringLiteral(QL_JETCORPUS_DIR);

// The login's rebuild of the session table for user 2 and client 1.
const char* const kSessionRebuild =
    "INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, DEB_ClientId as USD_ClientId, "
    "DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, DEB_AccountNr As USD_AccountNr, "
    "DEB_Description1 As USD_Description1, DEB_Name As USD_Name, DEB_Address1 As USD_Address1, "
    "DEB_Address2 As USD_Address2, DEB_ZIP As USD_ZIP, DEB_City As USD_City, DEB_Saldo As "
    "USD_Saldo, DEB_SaldoDateTime As USD_SaldoDateTime, DEB_CurrencyCode As USD_CurrencyCode, "
    "AUT_Right As USD_Right FROM (Debitors INNER JOIN Authorisations ON Debitors.DEB_Id = "
    "Authorisations.AUT_DebitorId) WHERE AUT_UserId = 2 AND DEB_ClientId=1;";

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

Db openDb(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    registerJetFunctions(db);
    return Db(db);
}

// Runs a script; returns the error text, empty on success.
QString execScript(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    QString error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return error;
}

QString cellText(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(stmt, column), 'g', 15);
    case SQLITE_BLOB:
        return QString::fromLatin1(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                       sqlite3_column_bytes(stmt, column))
                .toHex());
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    }
}

// Runs one statement and returns its rows as tab-separated lines (only the named columns when
// cols is given). An error is returned through error.
QStringList runQuery(sqlite3* db, const QString& sql, const QStringList& cols, QString* error) {
    QStringList rows;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return rows;
    }
    QList<int> indexes;
    const int count = sqlite3_column_count(stmt);
    if (cols.isEmpty()) {
        for (int i = 0; i < count; ++i)
            indexes.append(i);
    }
    for (const QString& name : cols) {
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i) {
            if (name.compare(QString::fromUtf8(sqlite3_column_name(stmt, i)),
                             Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            *error = QStringLiteral("no result column %1").arg(name);
            sqlite3_finalize(stmt);
            return rows;
        }
        indexes.append(found);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList cells;
        for (int i : indexes)
            cells.append(cellText(stmt, i));
        rows.append(cells.join(u'\t'));
    }
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rows;
}

// The database with schema, reference data and fixture, built once; each test copies it.
class CorpusDatabase {
public:
    static const CorpusDatabase& instance() {
        static CorpusDatabase database;
        return database;
    }
    QString path;
    QString error;

private:
    CorpusDatabase() {
        path = m_dir.filePath(QStringLiteral("corpus.db"));
        if (!createDatabaseFile(path, DatabaseKind::Test, &error))
            return;
        Db db = openDb(path);
        if (!db) {
            error = QStringLiteral("cannot open the new database");
            return;
        }
        const QString fixtureError = execScript(db.get(), readText(kCorpusDir + "/fixture.sql"));
        if (!fixtureError.isEmpty())
            error = QStringLiteral("fixture: ") + fixtureError;
    }
    QTemporaryDir m_dir;
};

QList<CorpusEntry> corpusEntries() {
    return parseCorpus(readText(kCorpusDir + "/corpus.sql"));
}

class JetCorpusTest : public ::testing::TestWithParam<CorpusEntry> {};

TEST(JetCorpusFile, HasEntriesWithExpectedRowsThatExist) {
    const QList<CorpusEntry> entries = corpusEntries();
    ASSERT_GT(entries.size(), 100);
    for (const CorpusEntry& entry : entries) {
        EXPECT_FALSE(entry.sql.trimmed().isEmpty()) << "entry at line " << entry.line;
        EXPECT_EQ(int(entry.has("select")) + int(entry.has("exec")) + int(entry.has("criteria")), 1)
            << "entry at line " << entry.line << " needs exactly one of select/exec/criteria";
        if (!entry.value("rows").isEmpty()) {
            EXPECT_TRUE(QFile::exists(kCorpusDir + "/expected/" + entry.value("rows") + ".txt"))
                << entry.value("rows").toStdString();
            if (entry.has("exec")) {
                EXPECT_FALSE(entry.checkSql.isEmpty()) << "entry at line " << entry.line;
            }
        }
    }
}

TEST_P(JetCorpusTest, TranslatesAndRuns) {
    const CorpusEntry& entry = GetParam();
    const CorpusDatabase& base = CorpusDatabase::instance();
    ASSERT_TRUE(base.error.isEmpty()) << base.error.toStdString();

    TempHome home;
    const QString dbPath = home.file(QStringLiteral("entry.db"));
    ASSERT_TRUE(QFile::copy(base.path, dbPath));
    Db db = openDb(dbPath);
    ASSERT_TRUE(db);
    ASSERT_EQ(execScript(db.get(), DbResources::tempTablesSql()), QString());

    JetSqlTranslator translator;
    SCOPED_TRACE(QStringLiteral("line %1: %2").arg(entry.line).arg(entry.comment).toStdString());

    if (entry.has("session")) {
        const TranslatedSql rebuild = translator.translate(QString::fromLatin1(kSessionRebuild));
        ASSERT_EQ(execScript(db.get(), rebuild.sql), QString()) << rebuild.sql.toStdString();
    }

    QString jetSql = entry.sql;
    QString extPath;
    if (entry.has("extdb")) {
        extPath = home.file(QStringLiteral("print.db"));
        Db ext = openDb(extPath);
        ASSERT_TRUE(ext);
        ASSERT_EQ(execScript(ext.get(), readText(kCorpusDir + "/printdb.sql")), QString());
        jetSql.replace(QStringLiteral("%EXTERNAL_DB%"), extPath);
    }

    QString sql;
    try {
        if (entry.has("criteria")) {
            const QString expression = translator.translateCriteria(jetSql);
            sql = QStringLiteral("SELECT * FROM %1 WHERE (%2) ORDER BY rowid")
                      .arg(entry.value("on"), expression);
        } else {
            const TranslatedSql translated = translator.translate(jetSql);
            sql = translated.sql;
            if (entry.has("translate-only"))
                return;
            for (const TranslatedSql::Attachment& attachment : translated.attachments) {
                ASSERT_EQ(
                    execScript(
                        db.get(),
                        QStringLiteral("ATTACH DATABASE '%1' AS %2")
                            .arg(QString(attachment.path).replace(u'\'', QStringLiteral("''")),
                                 attachment.schema)),
                    QString());
            }
        }
    } catch (const JetError& e) {
        FAIL() << "translation failed: " << e.Number << " " << e.Description.toStdString() << "\n  "
               << jetSql.toStdString();
    }

    const QStringList cols =
        entry.value("cols").isEmpty() ? QStringList() : entry.value("cols").split(u',');
    QString error;
    QStringList rows = runQuery(db.get(), sql, entry.has("exec") ? QStringList() : cols, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n  Jet:    " << jetSql.toStdString()
                                 << "\n  SQLite: " << sql.toStdString();

    if (entry.value("rows").isEmpty())
        return;
    if (entry.has("exec")) {
        if (!extPath.isEmpty()) {
            execScript(db.get(), QStringLiteral("ATTACH DATABASE '%1' AS ext").arg(extPath));
        }
        rows = runQuery(db.get(), entry.checkSql, {}, &error);
        ASSERT_TRUE(error.isEmpty())
            << error.toStdString() << "\n  check: " << entry.checkSql.toStdString();
    }
    const QStringList expected = readText(kCorpusDir + "/expected/" + entry.value("rows") + ".txt")
                                     .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString())
        << "  SQLite: " << sql.toStdString();
}

std::string entryName(const ::testing::TestParamInfo<CorpusEntry>& info) {
    QString kind = info.param.has("criteria") ? QStringLiteral("criteria")
                   : info.param.has("exec")   ? QStringLiteral("exec")
                                              : QStringLiteral("select");
    QString name = kind + QStringLiteral("_line") + QString::number(info.param.line);
    if (!info.param.value("rows").isEmpty())
        name += u'_' + info.param.value("rows");
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corpus, JetCorpusTest, ::testing::ValuesIn(corpusEntries()), entryName);

} // namespace
