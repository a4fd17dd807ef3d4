/*
 * Puts the process-wide session into a known state around each test. SetUp opens the member
 * database, hands its address to modGlobal, then sets client, language and number symbols. Tests
 * change that state with setLanguage and authorise, and read results with column, which runs SQL,
 * or ids, which walks an open recordset. TearDown resets the shared state, which would otherwise
 * reach the next test.
 */
#pragma once
// A database of the basic fixture opened through the program's database object, the current
// client 1 with the debit accounts 1 to 3 in UserDebitors, German language and Swiss number
// symbols.

#include "JetRecordset.h"
#include "ScopedLocaleOverride.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <sqlite3.h>

class QueriesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true)) << db.LastError();
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        setLanguage(7);
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        modGlobal::forgetDebitAccounts();
    }
    void TearDown() override {
        modGlobal::ResetSession();
        modGlobal::forgetDebitAccounts();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // Changes the stored setting and the loaded texts together and rebuilds the payment query only
    // after both, so that the three agree.
    void setLanguage(int16_t language) {
        modRegistryApp::SetLanguageSetting(language);
        modResourceString::SetLanguage(language);
        modGlobal::BuildPaymentQuery();
    }
    // Replaces the whole table: an empty list leaves no authorised account, and an id that
    // Debitors lacks selects no row to insert. A failed ASSERT leaves only this helper, not the
    // calling test.
    void authorise(const QList<int>& debitorIds) {
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE * FROM UserDebitors;")));
        for (int id : debitorIds)
            ASSERT_TRUE(db.Execute(
                QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                               "USD_ContractId, USD_BankId, USD_AccountNr, USD_Right) SELECT "
                               "DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
                               "3 FROM Debitors WHERE DEB_Id=%1;")
                    .arg(id)))
                << db.LastErrorDescription().toStdString();
    }
    // Runs SQL on a second plain connection (foreign keys off), as another program would.
    void raw(const char* sql) {
        sqlite3* c = testDb.openConnection();
        sqlite3_exec(c, "PRAGMA foreign_keys=OFF;", nullptr, nullptr, nullptr);
        char* error = nullptr;
        const int rc = sqlite3_exec(c, sql, nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        // Freeing null is allowed, so success needs no separate branch.
        sqlite3_free(error);
        sqlite3_close(c);
    }
    QStringList column(const QString& sql, const QString& field) {
        QStringList values;
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs, sql, 4)) << db.LastErrorDescription().toStdString();
        while (rs && !rs->IsEOF()) {
            values << rs->Value(field).toString();
            rs->MoveNext();
        }
        return values;
    }
    QStringList ids(const std::shared_ptr<JetRecordset>& rs, const char* field = "PAY_Id") {
        QStringList values;
        if (!rs)
            return values;
        // Rewinds first, so the list starts at the first row wherever the caller left the
        // recordset; an empty one is at both ends and is not moved. The recordset is left at its
        // end.
        if (!(rs->IsBOF() && rs->IsEOF()))
            rs->MoveFirst();
        while (!rs->IsEOF()) {
            values << rs->Value(QString::fromLatin1(field)).toString();
            rs->MoveNext();
        }
        return values;
    }

    // Declared before db, so db is destroyed first.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};
