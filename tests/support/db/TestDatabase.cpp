#include "TestDatabase.h"

#include "DbResources.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

TestDatabase::TestDatabase(const QString& fixtureSql) : m_path(m_home.file("Quillora.mdb")) {
    QString error;
    if (!createDatabaseFile(m_path, DatabaseKind::Test, &error))
        throw std::runtime_error("test database: " + error.toStdString());
    if (fixtureSql.isEmpty())
        return;
    sqlite3* db = openConnection();
    const QString script = QStringLiteral("BEGIN;\n") + fixtureSql + QStringLiteral("\nCOMMIT;");
    const bool ok = runSqlScript(db, script, &error);
    sqlite3_close(db);
    if (!ok)
        throw std::runtime_error("test database fixture: " + error.toStdString());
}

QString TestDatabase::basicFixture() {
    QFile file(QStringLiteral(QL_TESTDB_SOURCE_DIR "/fixture_basic.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture_basic.sql missing");
    return QString::fromUtf8(file.readAll());
}

sqlite3* TestDatabase::openConnection() const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open the test database: " + message);
    }
    registerDatabaseFunctions(db);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    return db;
}
