#include "DbResources.h"

#include "JetSqlFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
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
QString demoDataSql() {
    return swissDataSql() + QLatin1Char('\n') + readResource(QStringLiteral("demodata.sql"));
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

    QTemporaryFile temp(folder.filePath(target.fileName() + QStringLiteral(".XXXXXX.tmp")));
    if (!temp.open()) {
        setError(error, QStringLiteral("Cannot create a file in %1: %2")
                            .arg(folder.path(), temp.errorString()));
        return false;
    }
    temp.close();
    const QString tempPath = temp.fileName();

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(tempPath).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok)
        setError(error, db ? sqliteMessage(db) : QStringLiteral("out of memory"));
    else
        ok = fillDatabase(db, dataSql, error);
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        setError(error, QStringLiteral("Cannot close the new database."));
        ok = false;
    }
    // The journal of a failed run goes with the temporary file.
    QFile::remove(tempPath + QStringLiteral("-journal"));
    if (!ok)
        return false; // the temporary file removes itself

    if (!syncFile(tempPath)) {
        setError(error, QStringLiteral("Cannot write the new database to disk."));
        return false;
    }
    // link() refuses an existing target, so a file created meanwhile is never replaced.
    if (::link(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("Cannot create %1: %2")
                            .arg(path, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    syncFile(folder.path());
    return true; // the temporary name is removed with the QTemporaryFile object
}
