#include "ExportDatabaseWriter.h"

#include "Currency.h"
#include "ExportFieldCatalogue.h"
#include "MQLFile.h"
#include "UserFileWriter.h"
#include "Variant.h"
#include "modCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString identifier(const QString& name) {
    return u'"' + modCheck::QuoteSql(name, QStringLiteral("\"")) + u'"';
}

QString typeOf(ExportFieldKind kind, int width) {
    switch (kind) {
    case ExportFieldKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(width);
    case ExportFieldKind::Integer:
        return QStringLiteral("SMALLINT");
    case ExportFieldKind::Currency:
        return QStringLiteral("REAL");
    case ExportFieldKind::Boolean:
        return QStringLiteral("BOOLEAN");
    case ExportFieldKind::Date:
        return QStringLiteral("DATETIME");
    case ExportFieldKind::Other:
        break;
    }
    return QString(); // no declared type: the value keeps its own
}

class Connection {
public:
    // The file is the one way's temporary, named by its bytes.
    explicit Connection(const QByteArray& path) : m_path(path) {
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            failed();
    }
    ~Connection() {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The system's error number of a failed write (ENOSPC for a full disk), 0 for another
    // failure.
    int systemError() const { return m_systemError; }
    bool exec(const QString& sql) {
        if (!ok())
            return false;
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        sqlite3_free(message);
        return failed();
    }
    bool prepare(const QString& sql) {
        if (ok() &&
            sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &m_insert, nullptr) == SQLITE_OK)
            return true;
        return failed();
    }
    sqlite3_stmt* insert() const { return m_insert; }
    bool step() {
        if (sqlite3_step(m_insert) == SQLITE_DONE) {
            sqlite3_reset(m_insert);
            sqlite3_clear_bindings(m_insert);
            return true;
        }
        failed();
        sqlite3_reset(m_insert);
        sqlite3_clear_bindings(m_insert);
        return false;
    }
    bool close() {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
        const bool closed = sqlite3_close(m_db) == SQLITE_OK;
        m_db = nullptr;
        if (!closed && ok())
            m_error = QStringLiteral("The database file could not be closed.");
        return ok();
    }

private:
    bool failed() {
        if (!m_db) {
            m_error = QStringLiteral("SQLite");
            return false;
        }
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int code = sqlite3_errcode(m_db) & 0xff;
        m_systemError = code == SQLITE_FULL ? ENOSPC : sqlite3_system_errno(m_db);
        // SQLite tells a short write as a full disk and a refused one as an I/O error, with
        // the number of a later call: the file and its folder tell the cause.
        if (code == SQLITE_FULL || code == SQLITE_IOERR) {
            if (const int cause = writeCause(); cause != 0)
                m_systemError = cause;
        }
        return false;
    }

    // EFBIG when the file (or its journal) has reached what this process may write to a file,
    // ENOSPC or EDQUOT when its folder takes nothing more, else 0.
    int writeCause() const {
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            for (const QByteArray& file : {m_path, m_path + "-journal"}) {
                struct stat st {};
                // Within a page of the limit: the next page did not fit.
                if (::stat(file.constData(), &st) == 0 &&
                    rlim_t(st.st_size) + 65536 > limit.rlim_cur)
                    return EFBIG;
            }
        }
        const qsizetype slash = m_path.lastIndexOf('/');
        struct statvfs fs {};
        if (::statvfs(slash > 0 ? m_path.left(slash).constData() : ".", &fs) == 0 &&
            fs.f_bavail == 0)
            return ENOSPC;
        return 0;
    }

    QByteArray m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    QString m_error;
    int m_systemError = 0;
};

// A failed write of SQLite's in the words of the file it writes, naming it.
QString failureText(UserFileWriter& file, const Connection& db) {
    if (db.systemError() == 0)
        return db.error();
    file.fail(db.systemError());
    return MQLFile::WriteFailureText(file);
}

void bindText(sqlite3_stmt* s, int column, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* s, int column, ExportFieldKind kind, const Variant& value) {
    if (value.isNull() || value.isEmpty())
        return; // stays NULL: an empty value is no value, not an empty text or zero
    switch (kind) {
    case ExportFieldKind::Integer:
        sqlite3_bind_int64(s, column, value.toLong());
        break;
    case ExportFieldKind::Currency:
        // Four decimals read back exactly from the nearest double.
        sqlite3_bind_double(s, column, value.toCurrency().toDouble());
        break;
    case ExportFieldKind::Boolean:
        sqlite3_bind_int(s, column, value.toBool() ? 1 : 0);
        break;
    case ExportFieldKind::Date:
        bindText(s, column, value.toDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        break;
    case ExportFieldKind::Text:
    case ExportFieldKind::Other:
        bindText(s, column, value.toString());
        break;
    }
}

} // namespace

QStringList ExportDatabaseWriter::ColumnNames(ExportFieldReader& fields) {
    QStringList names;
    QSet<QString> taken;
    for (int i = 0; i < fields.Count(); ++i) {
        QString name = fields.ColumnName(i);
        if (fields.ExportType() == ExportFieldCatalogue::ExportTypePayments &&
            fields.FieldNumber(i) == 17)
            name = QStringLiteral("BNK_Clearing/PostAccNr");
        const QString base = name;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = base + u'_' + QString::number(n);
        taken.insert(name.toLower());
        names.append(name);
    }
    return names;
}

QString ExportDatabaseWriter::CreateStatement(const QStringList& columnNames,
                                              const QList<ExportFieldKind>& kinds,
                                              const QList<int>& widths) {
    QStringList columns;
    for (qsizetype i = 0; i < columnNames.size(); ++i) {
        const QString type = typeOf(kinds[i], widths[i]);
        columns.append(identifier(columnNames[i]) + (type.isEmpty() ? QString() : u' ' + type));
    }
    return QStringLiteral("CREATE TABLE Quillora (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(")");
}

ExportResult ExportDatabaseWriter::Write(const QString& fileName, ExportRows& rows,
                                         ExportFieldReader& fields, const ExportOptions&,
                                         ExportProgress& progress, QString& errorText) {
    const int places = fields.Count();
    if (places == 0) {
        errorText = QStringLiteral("No field chosen.");
        return ExportResult::Failed;
    }
    const QStringList names = ColumnNames(fields);
    QList<ExportFieldKind> kinds;
    QList<int> widths;
    for (int i = 0; i < places; ++i) {
        kinds.append(fields.Kind(i));
        widths.append(fields.Width(i));
    }
    // SQLite writes the file by its name: a named temporary beside the file the target names,
    // removed with the writer unless it is put in place.
    UserFileWriter file;
    if (!file.openNamed(fileName)) {
        errorText = MQLFile::WriteFailureText(file);
        return ExportResult::Failed;
    }
    Connection db(file.temporaryName());
    QStringList marks;
    for (int i = 1; i <= places; ++i)
        marks.append(QStringLiteral("?%1").arg(i));
    if (!db.exec(QStringLiteral("PRAGMA journal_mode=MEMORY")) ||
        !db.exec(QStringLiteral("BEGIN")) || !db.exec(CreateStatement(names, kinds, widths)) ||
        !db.prepare(QStringLiteral("INSERT INTO Quillora VALUES (") +
                    marks.join(QStringLiteral(", ")) + u')')) {
        errorText = failureText(file, db);
        return ExportResult::Failed;
    }
    const bool esr = fields.ExportType() == ExportFieldCatalogue::ExportTypeEsr;
    progress.Start(rows.Count());
    long done = 0;
    try {
        while (rows.Next()) {
            for (int i = 0; i < places; ++i) {
                if (esr && kinds[i] == ExportFieldKind::Text)
                    bindText(db.insert(), i + 1, fields.Text(i)); // user fields cut out
                else
                    bindValue(db.insert(), i + 1, kinds[i], fields.Value(i));
            }
            if (!db.step()) {
                errorText = failureText(file, db);
                return ExportResult::Failed;
            }
            ++done;
            if (!progress.Step(done))
                return ExportResult::Cancelled;
        }
    } catch (const ExportFieldError& e) {
        errorText = e.text();
        return ExportResult::Failed;
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
        return ExportResult::Failed;
    }
    if (!db.exec(QStringLiteral("COMMIT")) || !db.close()) {
        errorText = failureText(file, db);
        return ExportResult::Failed;
    }
    // Synced and put in place with the permissions of a new file, or those of the file it
    // replaces.
    if (!file.commit()) {
        errorText = MQLFile::WriteFailureText(file);
        return ExportResult::Failed;
    }
    return ExportResult::Done;
}
