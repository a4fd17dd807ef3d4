#include "JetFailure.h"

#include "JetError.h"
#include "SystemErrorText.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <sys/statvfs.h>

namespace JetFailure {

namespace {

constexpr long kDiskFull = 3026; // not enough space on disk
constexpr long kIoError = 3043;  // disk or network error

// Whether a failed read or write of the database met a full disk: the system says so, or the
// disk has not a block left (the file systems of some sticks tell a full disk as an I/O error).
bool diskOfDatabaseFull(sqlite3* db) {
    const int error = sqlite3_system_errno(db);
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return true;
    const char* file = sqlite3_db_filename(db, "main");
    QByteArray folder(file ? file : "");
    folder.truncate(std::max<qsizetype>(folder.lastIndexOf('/'), 0));
    struct statvfs disk {};
    return !folder.isEmpty() && ::statvfs(folder.constData(), &disk) == 0 && disk.f_frsize > 0 &&
           disk.f_bavail == 0;
}

} // namespace

void raise(long number, const QStringList& args, const QString& detail) {
    QString text = jetErrorText(number, args);
    if (!detail.isEmpty())
        text = text.isEmpty() ? detail : text + QStringLiteral(" (") + detail + QLatin1Char(')');
    throw JetError(number, text);
}

long numberForSqlite(int extendedRc, const QString& message, Context context) {
    const int primary = extendedRc & 0xff;
    switch (extendedRc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID:
        return 3022;
    case SQLITE_CONSTRAINT_NOTNULL:
        return 3314;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return context == Context::Delete ? 3200 : 3201;
    case SQLITE_CONSTRAINT_CHECK:
        return 3022;
    default:
        break;
    }
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return 3218;
    case SQLITE_READONLY:
        return 3027;
    case SQLITE_CANTOPEN:
        return 3024;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return 3051;
    case SQLITE_NOTADB:
        return 3343;
    case SQLITE_CORRUPT:
        return 3049;
    case SQLITE_FULL:
        return kDiskFull;
    case SQLITE_IOERR:
        return kIoError;
    case SQLITE_CONSTRAINT:
        return 3022;
    case SQLITE_ABORT:
        return 3034;
    default:
        break;
    }
    if (message.startsWith(QLatin1String("no such table"))) {
        return context == Context::Read ? 3078 : 3376;
    }
    if (message.startsWith(QLatin1String("no such column")))
        return 3061; // Jet reads an unknown name as a missing parameter
    if (message.startsWith(QLatin1String("no such function")))
        return 3085;
    // SQLite's own limits on a statement's nesting and length.
    if (message.startsWith(QLatin1String("parser stack overflow")) ||
        message.startsWith(QLatin1String("Expression tree is too large")) ||
        message.startsWith(QLatin1String("too many terms in compound SELECT")))
        return 3071;
    if (message.contains(QLatin1String("syntax error")) ||
        message.contains(QLatin1String("incomplete input")))
        return 3075;
    return 3001; // no closer Jet number; the SQLite message travels as the detail
}

void raiseSqlite(sqlite3* db, int rc, Context context) {
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    // An expression of the statement failed in one of the Jet functions: its own error.
    if ((extended & 0xff) == SQLITE_ERROR)
        if (const long number = jetExpressionErrorNumber(message))
            raise(number);
    long number = numberForSqlite(extended ? extended : rc, message, context);
    if (number == kIoError && db && diskOfDatabaseFull(db))
        number = kDiskFull;
    // The SQLite message names the object ("no such table: X"); fill the text's places with it.
    QString object = message.section(QLatin1Char(':'), 1).trimmed();
    if (object.isEmpty())
        object = message;
    // A disk that failed is told by the system's cause in the user's language, not by the
    // engine's English words about it.
    QString detail = message;
    if (number == kDiskFull || number == kIoError) {
        const int error = db ? sqlite3_system_errno(db) : 0;
        detail = error != 0 ? systemErrorText(error) : QString();
    }
    raise(number, {object}, detail);
}

} // namespace JetFailure
