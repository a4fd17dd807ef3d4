#include "DbResources.h"

#include "SqliteFileCreation.h"

#include "JetSqlFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace {

QString readResource(const QString& name) {
    QFile file(QStringLiteral(":/db/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        // The scripts are compiled in; a missing one is a build fault, not a user error.
        qFatal("database resource %s missing", qPrintable(name));
    }
    return QString::fromUtf8(file.readAll());
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

namespace DbResources {

QString schemaSql() {
    return readResource(QStringLiteral("schema.sql"));
}
QString tempTablesSql() {
    return readResource(QStringLiteral("temp_tables.sql"));
}
QString referenceDataSql() {
    return readResource(QStringLiteral("basedata.sql")) + QLatin1Char('\n') +
           readResource(QStringLiteral("referencedata.sql"));
}
QString swissDataSql() {
    return readResource(QStringLiteral("swissdata.sql"));
}
bool isMasterClearingNr(const QString& clearing) {
    static const QSet<QString> numbers = [] {
        const QStringList lines =
            readResource(QStringLiteral("swissclearing.txt")).split(u'\n', Qt::SkipEmptyParts);
        return QSet<QString>(lines.begin(), lines.end());
    }();
    return numbers.contains(clearing);
}
QString demoDataSql() {
    return swissDataSql() + QLatin1Char('\n') + readResource(QStringLiteral("demodata.sql"));
}

QString upgradeSql(int fromRevision) {
    QString sql;
    if (fromRevision < 2)
        // Repeated imports are found by the file's digest; the beneficiary searches of an
        // import look creditors up by bank account and banks by postal account.
        sql += QStringLiteral(
            "ALTER TABLE Orders ADD COLUMN ORD_FileDigest TEXT(64) COLLATE JETTEXT;\n"
            "CREATE INDEX IF NOT EXISTS ORD_FileDigest ON Orders (ORD_FileDigest);\n"
            "CREATE INDEX IF NOT EXISTS CRE_BankAccountNr ON Creditors (CRE_BankAccountNr);\n"
            "CREATE INDEX IF NOT EXISTS BNK_PostAccountNr ON Banks (BNK_PostAccountNr);\n");
    if (fromRevision < 3)
        // IBANs stored with blanks or in small letters get their plain form. The database
        // object does it in the same transaction, since the IBAN rule is code, not SQL.
        sql += QStringLiteral("-- IBANs in their plain form\n");
    if (sql.isEmpty())
        return sql;
    return sql + QStringLiteral("PRAGMA user_version = %1;\n").arg(kSchemaRevision);
}

} // namespace DbResources

void registerDatabaseFunctions(sqlite3* db) {
    registerJetFunctions(db);
}

bool runSqlScript(sqlite3* db, const QString& sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        setError(error, message ? QString::fromUtf8(message) : sqliteMessage(db));
        sqlite3_free(message);
        return false;
    }
    return true;
}

namespace {

bool fillDatabase(sqlite3* db, const QString& dataSql, QString* error) {
    registerDatabaseFunctions(db);
    QString script = QStringLiteral("PRAGMA foreign_keys = ON;\nBEGIN;\n");
    script += DbResources::schemaSql();
    script += DbResources::referenceDataSql();
    script += QLatin1Char('\n') + dataSql + QLatin1Char('\n');
    // DAO property type 10 is text. KR_QLContractPOST exists empty: the conversion only
    // changes existing properties.
    script += QStringLiteral("\nINSERT INTO QL_DatabaseProperties (Name, Type, Value) VALUES "
                             "('KR_QLVersion', 10, '%1'), ('KR_QLContractPOST', 10, '');\n")
                  .arg(QLatin1String(DbResources::kDataVersion));
    script +=
        QStringLiteral("PRAGMA user_version = %1;\nCOMMIT;\n").arg(DbResources::kSchemaRevision);
    if (!runSqlScript(db, script, error)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // Foreign keys are checked per statement; a violation in the scripts would show here.
    sqlite3_stmt* check = nullptr;
    bool clean = false;
    if (sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &check, nullptr) == SQLITE_OK)
        clean = sqlite3_step(check) == SQLITE_DONE;
    sqlite3_finalize(check);
    if (!clean) {
        setError(error, QStringLiteral("The database scripts violate a foreign key."));
        return false;
    }
    return true;
}

} // namespace

bool createDatabaseFile(const QString& path, DatabaseKind kind, QString* error) {
    QString dataSql;
    if (kind == DatabaseKind::Empty)
        dataSql = DbResources::swissDataSql();
    else if (kind == DatabaseKind::Demo)
        dataSql = DbResources::demoDataSql();
    return createDatabaseFile(path, dataSql, error);
}

bool createDatabaseFile(const QString& path, const QString& dataSql, QString* error) {
    const QFileInfo target(path);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("No database file name given."));
        return false;
    }
    if (target.exists() || target.isSymLink()) {
        setError(error, QStringLiteral("The file %1 exists already.").arg(path));
        return false;
    }
    const QDir folder = target.absoluteDir();
    if (!folder.exists()) {
        setError(error, QStringLiteral("The folder %1 does not exist.").arg(folder.path()));
        return false;
    }

    return createSqliteFileAtomically(
        path, [&](sqlite3* db, QString* why) { return fillDatabase(db, dataSql, why); }, error);
}
