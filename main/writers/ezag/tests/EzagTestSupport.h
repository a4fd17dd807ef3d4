/*
 * Gives each test its own database built from the fixture SQL, plus an empty output folder beside
 * it. Tests change data and write files through the program's objects, then check the outcome
 * through separate SQLite connections and plain file reads. Comparing the row lists taken before
 * and after a run shows whether a refused write changed anything.
 */
#pragma once
// A database with the postal orders of ezag_fixture.sql, opened through the program's
// database object, and a folder for the files the tests write.

#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

inline QString ezagTestFile(const QString& name) {
    return QStringLiteral(QL_EZAG_TEST_DIR "/") + name;
}

// A file that can't be opened gives the same empty array as an empty file, so a comparison of two
// reads proves something only if one is known to be non-empty.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A fatal assertion returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QString fixtureSql() {
    return QString::fromUtf8(readAll(ezagTestFile(QStringLiteral("ezag_fixture.sql"))));
}

class EzagDatabase : public ::testing::Test {
protected:
    void TearDown() override { modResourceString::SetLanguage(7); }
    void SetUp() override {
        // the tests read the messages in English
        modResourceString::SetLanguage(9);
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        ASSERT_TRUE(QDir(testDb.home().path()).mkpath(QStringLiteral("out")));
        outDir = testDb.home().file(QStringLiteral("out"));
    }

    QString outFile(const QString& name) const { return outDir + u'/' + name; }

    // One line per row of the tables the writer may change, as the database holds them.
    QStringList snapshot() const {
        sqlite3* c = testDb.openConnection();
        QStringList rows;
        // The fixed sort order lets two snapshots be compared as lists. A payment 101 in state 6
        // with host id 1 becomes "101|6|1".
        const char* queries[] = {
            "SELECT PAY_Id, PAY_State, PAY_HostId FROM Payments ORDER BY PAY_Id",
            "SELECT SOD_Id, SOD_ReferenceId FROM SubOrders ORDER BY SOD_Id",
            "SELECT ORD_Id, ORD_State, ORD_TransmitDate, ORD_FileName FROM Orders ORDER BY ORD_Id",
            "SELECT SAD_ContractId, SAD_DueDate, SAD_ReferenceId FROM SADArchive "
            "ORDER BY SAD_ContractId, SAD_DueDate"};
        for (const char* sql : queries) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(c, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList cols;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto* t = sqlite3_column_text(st, i);
                    // SQLite returns a null pointer for SQL NULL, which keeps it distinct from an
                    // empty text.
                    cols << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t))
                               : QStringLiteral("NULL"));
                }
                rows << cols.join(u'|');
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(c);
        return rows;
    }

    // A single value of the database, as text ("NULL" for none).
    QString value(const QString& sql) const {
        sqlite3* c = testDb.openConnection();
        sqlite3_stmt* st = nullptr;
        // Stays the result when the query finds nothing or does not compile, in which case st
        // remains null.
        QString result = QStringLiteral("<no row>");
        sqlite3_prepare_v2(c, sql.toUtf8().constData(), -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            result =
                t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL");
        }
        sqlite3_finalize(st);
        sqlite3_close(c);
        return result;
    }

    void exec(const QString& sql) const {
        sqlite3* c = testDb.openConnection();
        char* err = nullptr;
        // Runs several statements separated by semicolons and stops at the first that fails; those
        // before it keep their effect unless the SQL opens a transaction.
        const int rc = sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(c);
    }

    // Every file in the output folder (leftover temporary files included).
    QStringList filesInOut() const {
        return QDir(outDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Declared before db, so it is destroyed after it and the database outlives the object that
    // has it open.
    TestDatabase testDb{fixtureSql()};
    clsDatabase db;
    QString outDir;
};
