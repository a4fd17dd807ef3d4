#pragma once
// A test database with the basic fixture, opened as the program opens it, the session of
// client 1, and the print database attached.

#include "TestDatabase.h"
#include "clsDatabase.h"

#include <QString>

#include <memory>

struct sqlite3;
class JetRecordset;

class PrintFixture {
public:
    // extraSql runs after the basic fixture; printDbPath empty: print90.db in the home folder.
    explicit PrintFixture(const QString& extraSql = {}, const QString& printDbPath = {});
    ~PrintFixture();

    clsDatabase& db() { return m_db; }
    sqlite3* handle();
    TestDatabase& testDb() { return m_testDb; }
    QString printDbPath() const { return m_printPath; }

    // The payments list of client 1 (user 1's debit accounts), ordered as given.
    std::shared_ptr<JetRecordset> payments(const QString& orderBy = QStringLiteral("PAY_Id"));
    // One column of the staging table, in row order, as text.
    QStringList column(const QString& table, const QString& column);
    // Runs SQL on the connection; throws on failure.
    void exec(const QString& sql);

private:
    TestDatabase m_testDb;
    clsDatabase m_db;
    QString m_printPath;
};
