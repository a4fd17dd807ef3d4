/*
 * Opens a small fixture database through clsDatabase and publishes it in modGlobal with client 1
 * as the current client, so that the slip controls find their banks, creditors and ZIP codes
 * there. Extra SQL from a test is appended to the fixture script and runs after it. The session
 * has to be created before a slip and outlive it, because modGlobal is given a pointer to a member
 * of it. The query helpers then read back what a slip has saved.
 */
#pragma once
// A session over a small database of our own for the postal slip tests: two clients, a few
// domestic banks (one marked invalid, one foreign), creditors of both clients and a ZIP table.

#include "JetRecordset.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QString>

#include <memory>
#include <ostream>
#include <stdexcept>

// GoogleTest finds this overload by the argument type and prints the text of a failed comparison
// instead of the inner data of the QString.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Postal accounts with their check digits (modulo 10 recursive over the nine digits):
// 80-151-4, 30-1234-8, 60-98765-1, 85-4444-2, 25-7000-6, 90-1111-2; ESR participants
// 01-12345-3 and 12347 (five digits: 1234 and check digit 7).
inline const char* kPostalFixture = R"sql(
DELETE FROM ZIP;
INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES
    ('8000', 'Zürich'), ('3011', 'Bern'), ('6300', 'Zug'), ('1204', 'Genève'),
    ('4051', 'Basel'), ('4051', 'Basel Kleinbasel');
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (1, 'Muster AG', '', 1), (2, 'Fremd GmbH', '', 2);
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1,
                   BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    (1, '700', '80-151-4', 'Kantonalbank', 'Bahnhofstrasse 9', '', 8001, 'Zürich', '', 0, 0),
    (2, '', '30-1234-8', 'Postbank Nord', 'Hauptgasse 1', '', 3011, 'Bern', '', 0, 0),
    (3, '999', '', 'Alte Regionalbank', '', '', 3011, 'Bern', '', 0, -1),
    (4, '888', '', 'Auslandbank', '', '', 0, 'Wien', '', -1, 0),
    (5, '4000', '', 'Rheinbank', 'Marktplatz 1', '', 4051, 'Basel', '', 0, 0);
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
                       CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (1, 1, NULL, '60-98765-1', '', 'Elektrizitätswerk', 'Werkstrasse 1', '', 6300, 'Zug', 0),
    (2, 1, 1, '', 'CH93 0070 0110 0012 3456 7', 'Hans Muster', 'Seeweg 2', '', 8000, 'Zürich', 0),
    (3, 1, NULL, '01-12345-3', '', 'Versicherung AG', 'Postfach', '', 3011, 'Bern', 0),
    (4, 2, NULL, '01-12345-3', '', 'Fremde Versicherung', '', '', 1204, 'Genève', 0),
    (5, 1, 3, '', 'KONTO-ALT-1', 'Alte Kundin', '', '', 3011, 'Bern', 0),
    (6, 2, NULL, '', '', 'Gärtnerei Blum', 'Blumenweg 3', '', 6300, 'Zug', 0);
)sql";

class PostalSession {
public:
    explicit PostalSession(int16_t language = modResourceString::LanguageGerman,
                           const QString& extraSql = QString())
        : testDb(QString::fromUtf8(kPostalFixture) + extraSql) {
        // A failure throws before modGlobal is touched, since the destructor does not run for a
        // half-built session.
        if (!db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        // The reset comes first so that it cannot undo the setters below.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modRegistryApp::SetLanguageSetting(language);
        modResourceString::SetLanguage(language);
    }
    // Runs before the members are destroyed, so the session is reset while db still exists.
    ~PostalSession() { modGlobal::ResetSession(); }

    std::shared_ptr<JetRecordset> open(const QString& sql, int type = 4) {
        std::shared_ptr<JetRecordset> rs;
        if (!db.OpenRecordset(rs, sql, type))
            throw std::runtime_error(("query failed: " + sql).toStdString());
        return rs;
    }
    // A query without rows gives a marker text, which differs from a row holding an empty value.
    QString value(const QString& sql) {
        auto rs = open(sql);
        return rs->IsEOF() ? QStringLiteral("<none>") : rs->Value(0).toString();
    }
    // Reads without an end check, so the query must return a row, as COUNT(*) does.
    long count(const QString& sql) { return long(open(sql)->Value(0).toLong()); }

    // Declared before db: its path is needed to open db, and it is destroyed after it.
    TestDatabase testDb;
    clsDatabase db;
};
