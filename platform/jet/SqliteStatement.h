#pragma once
// A prepared SQLite statement owned for its lifetime; failures raise the matching Jet error.

#include "JetFailure.h"
#include "Variant.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement() = default;
    // Prepares exactly one statement; text after it raises 3142.
    SqliteStatement(sqlite3* db, const QString& sql,
                    JetFailure::Context context = JetFailure::Context::Other);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

    // Binds by 1-based index with the value's own type.
    void bind(int index, const Variant& value, int fieldType = 0);
    void bindText(int index, const QString& text);
    // True while a row is available; false when done. Raises on errors.
    bool step();
    void reset();
    void finalize();

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    JetFailure::Context m_context = JetFailure::Context::Other;
};

// A table or column name in double quotes, inner quotes doubled.
QString quoteIdentifier(const QString& name);

// Runs one statement without results (pragmas, savepoints); raises on failure.
void execSql(sqlite3* db, const QString& sql,
             JetFailure::Context context = JetFailure::Context::Other);
