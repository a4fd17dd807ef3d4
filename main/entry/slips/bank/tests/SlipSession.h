/*
 * Gives a slip test a complete session in one object and wraps the calls the entry dialog makes on
 * a slip control. The constructor builds a database from SQL text, opens it and points the
 * program's global session at it; the destructor resets that session. A test can take a row from
 * newPayment, let save fill it, write it with store and read it back through paymentRow for load.
 * The session state is global, so two SlipSession objects must not live at the same time.
 */
#pragma once
// A session for the slip tests: the basic fixture in a fresh home, the session's database,
// client 1, the user's debit accounts, the language and a fixed number format (".", "'").

#include "JetRecordset.h"
#include "PayEntryControl.h"
#include "ScopedLocaleOverride.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalSession.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QLocale>

#include <memory>
#include <stdexcept>

// Foreign beneficiaries and banks beside the basic fixture's: Japan offers no cash service,
// a currency with a step of 1, and a foreign bank named by SWIFT code alone.
inline QString slipFixture() {
    // Creditors 20 and 23 share one bank account number, 20 foreign and 23 inland, so a search
    // that ignores CRE_Foreign can hit the wrong one. Creditors 21 and 22 have no bank, and 22 has
    // no account either.
    return TestDatabase::basicFixture() + QStringLiteral(R"SQL(
UPDATE CountryCurrencies SET CTC_Service = 'PB' WHERE CTC_Country = 'JP';
UPDATE Currencies SET CRY_GiroRoundCode = 1 WHERE CRY_Code = 'HUF';
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2,
                   BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    (10, '37040044', '', 'Commerzbank', 'Kaiserplatz', '', 0, 'Frankfurt', 'COBADEFFXXX', -1, 0),
    (11, '', '', 'Banque de Lyon', '', '', 0, 'Lyon', 'BDLYFRPP', -1, 0),
    (12, '999', '', 'Fremde Bank gleicher Nummer', '', '', 0, 'Wien', '', -1, 0);
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name,
                       CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (20, 1, 10, '', 'DE02100100100006820101', 'Hans Bauer', 'Ring 2', '', 0, 'Berlin', -1),
    (21, 1, NULL, 'FR-998877', '', 'Marie Roux', 'Rue 5', '', 0, 'Paris', -1),
    (22, 1, NULL, '', '', 'Luigi Verdi', 'Via 1', 'Scala B', 0, 'Roma', -1),
    (23, 1, NULL, '', 'DE02100100100006820101', 'Inland Doppel', '', '', 8001, 'Zürich', 0),
    (24, 1, 10, '', 'AT611904300234573201', 'Wien Handel', 'Graben 1', '', 0, 'Wien', -1);
)SQL");
}

class SlipSession {
public:
    // extraSql stands behind the fixture's text and can therefore refer to its rows or change
    // them. A failing step throws, so no test goes on with half a session.
    explicit SlipSession(int16_t language = modResourceString::LanguageGerman,
                         const QString& extraSql = QString())
        : testDb(slipFixture() + extraSql), locale(QLocale(QLocale::German, QLocale::Switzerland)) {
        // Both separators are pinned so that amounts such as 1'250.00 do not depend on the locale
        // data of the installed Qt.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        if (!db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        // The reset comes first to keep leftovers of an earlier test out; database and client are
        // set before the debit accounts are built.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modRegistryApp::SetLanguageSetting(language);
        modResourceString::SetLanguage(language);
        if (!modGlobal::RebuildUserDebitors(0))
            throw std::runtime_error("debit accounts not built");
    }
    // The body runs before the members are destroyed, so db still exists while the global session
    // is reset.
    ~SlipSession() { modGlobal::ResetSession(); }

    // Type 2, the default, serves the row that newPayment adds; the pure reads below pass 4.
    std::shared_ptr<JetRecordset> open(const QString& sql, long type = 2) {
        std::shared_ptr<JetRecordset> rs;
        if (!db.OpenRecordset(rs, sql, type))
            throw std::runtime_error(db.LastErrorDescription().toStdString());
        return rs;
    }
    // Takes the first column of the first row; a result without rows gives a default Variant, not
    // an error.
    Variant value(const QString& sql) {
        auto rs = open(sql, 4);
        return rs->IsEOF() ? Variant() : rs->Value(0);
    }
    long count(const QString& sql) { return long(value(sql).toLong()); }

    // A payment row open for adding, as the dialog hands it to SavePayment.
    std::shared_ptr<JetRecordset> newPayment(long debitorId) {
        auto rs = open(QStringLiteral("SELECT * FROM Payments;"));
        rs->AddNew();
        rs->SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(debitorId)));
        rs->SetValue(QStringLiteral("PAY_State"), Variant(1));
        return rs;
    }
    // Stores the open row; returns its PAY_Id.
    long store(JetRecordset& rs) {
        rs.Update();
        // After Update an added row is not the current one, so the bookmark moves there before
        // PAY_Id is read.
        rs.SetBookmark(rs.LastModified());
        return long(rs.Value(QStringLiteral("PAY_Id")).toLong());
    }
    // The payment with its beneficiary's and bank's columns, as the dialog's query gives it.
    std::shared_ptr<JetRecordset> paymentRow(long payId) {
        // Left joins keep a payment whose creditor has no bank, such as 21 or 22; inner joins
        // would lose the row.
        return open(QStringLiteral(
                        "SELECT Payments.*, Creditors.*, Countries.CTY_CurrencyCode, "
                        "BNKCRE.BNK_ClearingNr AS BNKCRE_ClearingNr, BNKCRE.BNK_SWIFT AS "
                        "BNKCRE_SWIFT, BNKCRE.BNK_Name AS BNKCRE_Name, BNKCRE.BNK_Address1 AS "
                        "BNKCRE_Address1, BNKCRE.BNK_Address2 AS BNKCRE_Address2, BNKCRE.BNK_ZIP "
                        "AS BNKCRE_ZIP, BNKCRE.BNK_City AS BNKCRE_City FROM ((Payments LEFT JOIN "
                        "Creditors ON Payments.PAY_CreditorId = Creditors.CRE_Id) LEFT JOIN "
                        "Banks AS BNKCRE ON Creditors.CRE_BankId = BNKCRE.BNK_Id) LEFT JOIN "
                        "Countries ON Payments.PAY_CountryCode = Countries.CTY_Code WHERE "
                        "Payments.PAY_Id = ") +
                        QString::number(payId) + QStringLiteral(";"),
                    4);
    }

    // The order of declaration matters: db is destroyed before testDb, on whose path it was
    // opened.
    TestDatabase testDb;
    clsDatabase db;
    ScopedLocaleOverride locale;
};

// The dialog's calls, with the contract's by-reference arguments.
inline void execute(PayEntryControl& slip, bool isTemplate = false, int16_t mode = 0) {
    // Execute takes references, so the call needs named variables; what it may write into them is
    // dropped here.
    std::shared_ptr<JetRecordset> none;
    bool ptm = isTemplate;
    slip.Execute(none, mode, none, ptm);
}
inline void refresh(PayEntryControl& slip, bool postal) {
    slip.RefreshControl(postal);
}
inline void load(PayEntryControl& slip, std::shared_ptr<JetRecordset> row) {
    slip.LoadPayment(row);
}
inline bool save(PayEntryControl& slip, std::shared_ptr<JetRecordset> row) {
    return slip.SavePayment(row);
}
