/*
 * Sets up the state shared by the session tests and lets them look past the program's own
 * functions. The session in modGlobal is global to the process, so the fixture resets it both
 * before and after a test. execRaw() writes through the SQLite handle of the same connection,
 * which lets tests prepare rows and triggers, and userDebitors() reads the result back for
 * comparison.
 */
#pragma once
// A test database with the basic fixture, opened shared as the program does with "-DBSHARE",
// and set as the session's database, client 1 current.

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QMap>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

inline void openShared(clsDatabase& db, const QString& path) {
    ASSERT_TRUE(db.Initialize(path, QString(), QStringLiteral("admin"), QString(), false, false));
    ASSERT_TRUE(db.OpenDatabase(false, false, true)) << db.LastError();
}

// USD_DebitorId -> USD_Right of the connection's UserDebitors.
inline QMap<long, long> userDebitors(clsDatabase& db) {
    QMap<long, long> rows;
    std::shared_ptr<JetRecordset> rs;
    EXPECT_TRUE(db.OpenRecordset(rs,
                                 QStringLiteral("SELECT USD_DebitorId, USD_Right FROM "
                                                "UserDebitors ORDER BY USD_DebitorId"),
                                 Jet::dbOpenSnapshot))
        << db.LastErrorDescription().toStdString();
    if (!rs)
        return rows;
    for (; !rs->IsEOF(); rs->MoveNext())
        rows.insert(long(rs->Value(0).toLong()), long(rs->Value(1).toLong()));
    return rows;
}

// Runs a statement on the connection itself (bound text, so any stored form fits).
inline void execRaw(clsDatabase& db, const QString& sql, const QString& boundText = QString()) {
    // Only the first statement in sql is compiled and run, so pass one statement per call.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db.Database()->handle(), sql.toUtf8().constData(), -1, &stmt, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db.Database()->handle());
    if (sql.contains(QLatin1Char('?'))) {
        const QByteArray utf8 = boundText.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because utf8 is destroyed
        // at the end of this block, before the statement is stepped.
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // A statement that returns rows ends with SQLITE_ROW and fails the check below. Finalizing
    // comes first, so a failed check leaves no statement open on the connection.
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    ASSERT_EQ(rc, SQLITE_DONE) << sql.toStdString();
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the language, because tests compare the German texts of the login messages.
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        openShared(db, testDb.path());
        // Comes before the setters below, which would otherwise lose what they set.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetClientCount(1);
    }
    // Runs before the members are destroyed, so the session lets go of db while it still exists.
    void TearDown() override { modGlobal::ResetSession(); }

    // Writes the text as given; the caller passes it already scrambled or hashed.
    void setPassword(long userId, const QString& stored) {
        execRaw(db,
                QStringLiteral("UPDATE Users SET USR_Password = ? WHERE USR_Id = ") +
                    QString::number(userId),
                stored);
    }

    // Declared before db, so it is destroyed after it: the connection closes before its database
    // file goes away.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
};
