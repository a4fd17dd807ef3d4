#pragma once
// A database for one test: a fresh home folder (TempHome) holding a database file made from
// the schema and the reference data, plus an optional SQLite fixture script.

#include "TempHome.h"

#include <QString>

struct sqlite3;

class TestDatabase {
public:
    // Throws std::runtime_error when the database or the fixture cannot be made.
    explicit TestDatabase(const QString& fixtureSql = {});
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString path() const { return m_path; }
    TempHome& home() { return m_home; }

    // The fixture of fixture_basic.sql: two clients, users, authorisations, debit accounts,
    // creditors, payments, one order of two sub-orders, postal codes, SAD numbers.
    static QString basicFixture();

    // A plain SQLite connection on the file with the Jet collation and functions and foreign
    // keys on; the caller closes it with sqlite3_close. Throws on failure.
    sqlite3* openConnection() const;

private:
    TempHome m_home;
    QString m_path;
};
