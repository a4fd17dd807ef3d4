/*
 * Creates the separate SQLite database that holds the report tables and attaches it to an open
 * connection under the schema name print. Attaching first makes sure the file exists, building it
 * from the embedded schema script if needed, then attaches it and reads from it once to prove that
 * it is a database. The functions report failure by their result and put the reason into an
 * optional error text.
 */
#include "PrintDatabase.h"

#include "SqliteFileCreation.h"

#include "HomeFolder.h"
#include "JetDatabase.h"
#include "JetSqlFunctions.h"
#include "clsDatabase.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Callers that do not want the reason may pass null.
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The print database cannot be used: told in the user's language, the engine's words after.
void setUnusable(QString* error, const QString& file, const QString& detail) {
    // Both texts go in with one arg() call, so a percent sign followed by a digit in the file name
    // is not mistaken for the second marker.
    setError(error, modResourceString::GetResText(22063).arg(file, detail));
}

} // namespace

namespace PrintDatabase {

QString path() {
    return HomeFolder::file(QString::fromLatin1(kFileName));
}

QString schemaSql() {
    QFile file(QStringLiteral(":/print/print90.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("print database schema missing from the resources");
    // An empty script would create a database without tables, so a missing resource ends the
    // process above instead.
    return QString::fromUtf8(file.readAll());
}

const QStringList& reportTables() {
    static const QStringList tables{
        QStringLiteral("PyEdPAYs"), QStringLiteral("PyEdPAYd"), QStringLiteral("PyEdPTMs"),
        QStringLiteral("PyEdPTMd"), QStringLiteral("PyEdDEB"),  QStringLiteral("PyEdARCs"),
        QStringLiteral("PyEdARCd"), QStringLiteral("OrdAll"),   QStringLiteral("ESRAvis"),
        QStringLiteral("TolDCred"), QStringLiteral("TolOpt"),   QStringLiteral("DTAHdr"),
        QStringLiteral("DTADtl")};
    return tables;
}

// Ignores case and outer blanks but returns the list's own spelling: " ordall " gives "OrdAll". A
// name not in the list gives an empty string.
QString tableOf(const QString& report) {
    const QString name = report.trimmed();
    for (const QString& t : reportTables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

// Anything already at the path counts as existing; its content is not checked until attach reads
// it. Go by the result and not by the error text, which may be filled even when another process
// supplied the file.
bool ensureExists(const QString& target, QString* error) {
    const QFileInfo info(target);
    if (info.exists())
        return true;
    const QDir folder = info.absoluteDir();
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        setError(error, QStringLiteral("Cannot create the folder %1").arg(folder.path()));
        return false;
    }
    const bool made = createSqliteFileAtomically(
        target,
        [](sqlite3* db, QString* why) {
            // The functions have to be known to the connection before the script runs, so that the
            // schema can use them.
            registerJetFunctions(db);
            // The script runs as one transaction and therefore must not contain a BEGIN of its
            // own, which SQLite would reject.
            const QByteArray script =
                (QStringLiteral("BEGIN;\n") + schemaSql() + QStringLiteral("\nCOMMIT;\n")).toUtf8();
            char* message = nullptr;
            const bool ok =
                sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) == SQLITE_OK;
            if (!ok)
                setError(why, QStringLiteral("print database schema: %1")
                                  .arg(QString::fromUtf8(message ? message : "")));
            // SQLite allocated the message, so SQLite must free it; null after a success is fine.
            sqlite3_free(message);
            return ok;
        },
        error);
    // Another process may have made it meanwhile: that one serves as well.
    return made || QFileInfo::exists(target);
}

// Column 1 of the list is the schema name and column 2 its file. An empty result means not
// attached, which is what isAttached relies on.
QString attachedPath(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    QString found;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), kSchema) == 0)
                found =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        }
    }
    sqlite3_finalize(st);
    return found;
}

bool isAttached(sqlite3* db) {
    return !attachedPath(db).isEmpty();
}

bool attach(sqlite3* db, const QString& file, QString* error) {
    // A print database that is already attached is kept, even if it came from another file than
    // the one asked for.
    if (isAttached(db))
        return true;
    if (!ensureExists(file, error))
        return false;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS print", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray utf8 = QFile::encodeName(file);
        sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    // Copied now because later calls on the connection may replace the message.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        setUnusable(error, file, message);
        return false;
    }
    // A file that is not a database shows only on first use.
    if (sqlite3_exec(db, "SELECT count(*) FROM print.sqlite_schema", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        setUnusable(error, file, QString::fromUtf8(sqlite3_errmsg(db)));
        // Without this the unusable file would stay attached, and the next attach would find it
        // and report success. The message is read first, since detaching overwrites it.
        detach(db);
        return false;
    }
    return true;
}

bool attach(clsDatabase& db, QString* error) {
    if (!db.Database() || !db.Database()->IsOpen()) {
        setError(error, QStringLiteral("The database is not open."));
        return false;
    }
    return attach(db.Database()->handle(), path(), error);
}

bool detach(sqlite3* db) {
    return sqlite3_exec(db, "DETACH DATABASE print", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace PrintDatabase
