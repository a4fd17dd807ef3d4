/*
 * Wraps one prepared SQLite statement and turns failures of preparing and stepping into JetFailure
 * errors. The constructor accepts exactly one statement; callers then bind, step until false, and
 * reset before using it again. Ownership of the handle is exclusive and passes on by move.
 */
#include "SqliteStatement.h"

#include "JetValue.h"

#include <sqlite3.h>

#include <utility>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql, JetFailure::Context context)
    : m_db(db), m_context(context) {
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        m_stmt = nullptr;
        JetFailure::raiseSqlite(db, rc, context);
    }
    if (tail) {
        // 'SELECT 1; ' passes, but 'SELECT 1; SELECT 2' raises 3142. The tail points into utf8,
        // which must therefore outlive this loop.
        for (const char* p = tail; *p; ++p) {
            if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
                // The destructor doesn't run when a constructor throws, so the handle has to be
                // released here.
                finalize();
                JetFailure::raise(3142);
            }
        }
    }
    if (!m_stmt) // only blanks or comments
        JetFailure::raise(3129);
}

SqliteStatement::~SqliteStatement() {
    finalize();
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)), m_context(other.m_context) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // Releases the statement held so far, which would leak once m_stmt is overwritten.
        finalize();
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_context = other.m_context;
    }
    return *this;
}

void SqliteStatement::bind(int index, const Variant& value, int fieldType) {
    JetValue::bind(m_stmt, index, value, fieldType);
}

void SqliteStatement::bindText(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, as utf8 is gone when this method returns.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run so that the statement doesn't stay active while the error travels up.
    sqlite3_reset(m_stmt);
    JetFailure::raiseSqlite(m_db, rc, m_context);
}

void SqliteStatement::reset() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // Resetting alone would keep the old values; after this, a parameter not bound again is
        // Null.
        sqlite3_clear_bindings(m_stmt);
    }
}

void SqliteStatement::finalize() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

void execSql(sqlite3* db, const QString& sql, JetFailure::Context context) {
    SqliteStatement stmt(db, sql, context);
    // Rows are discarded, but stepping to the end is needed for the statement to complete.
    while (stmt.step()) {
    }
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    // Doubling inner quotes keeps them part of the name: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
