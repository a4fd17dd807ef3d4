#include "JetImport.h"

#include "JetFileReader.h"
#include "JetSqlFunctions.h"
#include "SqliteFileCreation.h"

#include <QStringList>

#include <sqlite3.h>

namespace {

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString declaredType(const JetFileReader::Column& c, int jetVersion, bool keyColumn) {
    using T = JetFileReader::FieldType;
    switch (T(c.type)) {
    case T::Boolean:
        return QStringLiteral("BIT DEFAULT 0");
    case T::Byte:
        return QStringLiteral("BYTE");
    case T::Integer:
        return QStringLiteral("SHORT");
    case T::Long:
        return keyColumn ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                         : QStringLiteral("LONG");
    case T::Currency:
        return QStringLiteral("CURRENCY");
    case T::Single:
        return QStringLiteral("SINGLE");
    case T::Double:
    case T::Numeric:
        return QStringLiteral("DOUBLE");
    case T::DateTime:
        return QStringLiteral("DATETIME");
    case T::Text: {
        // Jet 4 counts the size of a text column in bytes of UCS-2.
        const int chars = jetVersion >= 4 ? c.size / 2 : c.size;
        return QStringLiteral("TEXT(%1) COLLATE JETTEXT").arg(chars > 0 ? chars : 255);
    }
    case T::Memo:
        return QStringLiteral("LONGTEXT COLLATE JETTEXT");
    case T::Guid:
        return QStringLiteral("TEXT(38) COLLATE JETTEXT");
    case T::Binary:
    case T::Ole:
    default:
        return QStringLiteral("BLOB");
    }
}

bool exec(sqlite3* db, const QString& sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : "SQLite error");
    sqlite3_free(message);
    return false;
}

bool bindValue(sqlite3_stmt* st, int index, const QVariant& v, int type) {
    using T = JetFileReader::FieldType;
    if (v.isNull())
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    switch (T(type)) {
    case T::Currency:
        return sqlite3_bind_double(st, index, double(v.toLongLong()) / 10000.0) == SQLITE_OK;
    case T::Numeric:
        return sqlite3_bind_double(st, index, v.toString().toDouble()) == SQLITE_OK;
    default:
        break;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(st, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(st, index, t.constData(), sqlite3_uint64(t.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    }
    }
}

bool copyTable(JetFileReader& reader, sqlite3* db, const QString& table, QString* error) {
    QList<JetFileReader::Column> columns;
    if (!reader.Columns(table, columns)) {
        *error = reader.LastError();
        return false;
    }
    if (columns.isEmpty())
        return true;
    int autoColumns = 0;
    for (const auto& c : columns)
        if (c.autoNumber && c.type == int(JetFileReader::FieldType::Long))
            ++autoColumns;
    QStringList defs, names, marks;
    for (const auto& c : columns) {
        const bool key = autoColumns == 1 && c.autoNumber;
        defs << quoted(c.name) + u' ' + declaredType(c, reader.JetVersion(), key);
        names << quoted(c.name);
        marks << QStringLiteral("?");
    }
    if (!exec(db,
              QStringLiteral("CREATE TABLE %1 (%2)")
                  .arg(quoted(table), defs.join(QStringLiteral(", "))),
              error))
        return false;

    const QByteArray insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
            .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    bool ok = true;
    const bool read = reader.ReadRows(table, [&](const JetFileReader::Row& row) {
        sqlite3_reset(st);
        for (int i = 0; i < row.size(); ++i)
            if (!bindValue(st, i + 1, row[i], columns[i].type)) {
                ok = false;
                break;
            }
        if (ok && sqlite3_step(st) != SQLITE_DONE)
            ok = false;
        if (!ok)
            *error = QStringLiteral("A row of the table \"%1\" cannot be written: %2")
                         .arg(table, QString::fromUtf8(sqlite3_errmsg(db)));
        return ok;
    });
    sqlite3_finalize(st);
    if (!read) {
        *error = reader.LastError();
        return false;
    }
    return ok;
}

} // namespace

bool JetImport::ImportDatabase(const QString& jetPath, const QString& sqlitePath, QString* error,
                               const TableStarted& onTable) {
    JetFileReader reader;
    if (!reader.Open(jetPath)) {
        *error = reader.LastError();
        return false;
    }
    return createSqliteFileAtomically(
        sqlitePath,
        [&](sqlite3* db, QString* why) {
            registerJetFunctions(db);
            if (!exec(db, QStringLiteral("BEGIN"), why))
                return false;
            for (const QString& table : reader.TableNames()) {
                if (onTable)
                    onTable(table);
                if (!copyTable(reader, db, table, why))
                    return false;
            }
            if (!exec(db,
                      QStringLiteral("CREATE TABLE QL_DatabaseProperties (Name TEXT(64) COLLATE "
                                     "JETTEXT PRIMARY KEY NOT NULL, Type SHORT, Value LONGTEXT "
                                     "COLLATE JETTEXT)"),
                      why))
                return false;
            QMap<QString, QString> props;
            if (!reader.UserDefinedProperties(&props)) {
                *why = reader.LastError();
                return false;
            }
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "INSERT INTO QL_DatabaseProperties (Name, Type, Value) "
                                   "VALUES (?, 10, ?)",
                                   -1, &st, nullptr) != SQLITE_OK) {
                *why = QString::fromUtf8(sqlite3_errmsg(db));
                return false;
            }
            for (auto it = props.begin(); it != props.end(); ++it) {
                sqlite3_reset(st);
                const QByteArray n = it.key().toUtf8(), v = it.value().toUtf8();
                sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(st) != SQLITE_DONE) {
                    *why = QString::fromUtf8(sqlite3_errmsg(db));
                    sqlite3_finalize(st);
                    return false;
                }
            }
            sqlite3_finalize(st);
            return exec(db, QStringLiteral("COMMIT"), why);
        },
        error);
}
