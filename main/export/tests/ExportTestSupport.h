#pragma once
// A database for the export tests: the basic fixture plus archived payments of both clients
// and ESR credits of the postal account 1, opened through the program's database object with
// client 1 current and its debit accounts as the user's.

#include "ScopedLocaleOverride.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>

namespace exporttest {

// Archive 501 and 502 belong to client 1 (a bank and a postal payment), 503 to client 2.
// Credits 601 to 604 of account 1: two of the file of 1 March, one fee row "AC", one of the
// file of 2 March; 605 belongs to account 4 of client 2.
inline const char* kExportFixture = R"(
INSERT INTO Archive (PAY_Id, CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Name, BNK_Name,
  BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, CRE_Name, CRE_ZIP, CRE_City, PAY_Type,
  PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
  PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary)
VALUES
  (501, 1, 'Muster AG', 'Hauptmandant', 'CH2300700110012345678', 'Muster AG',
   'Zürcher Kantonalbank', '', '80-2-2', 'Raiffeisen', 'Garage Zürichsee', 8800, 'Thalwil', 7, 207,
   6, '2023-05-02 00:00:00', 120.5, 0, -1, 'EUR', 'CHF', '', '', 0),
  (502, 1, 'Muster AG', 'Hauptmandant', '80-12345-6', 'Muster AG', NULL, '230', '', 'UBS',
   'Anna Weber', 8143, 'Stallikon', 3, 103, 6, '2023-05-03 00:00:00', 80, 0, -1, 'CHF', 'CHF',
   '', '', -1),
  (503, 2, 'Fremd GmbH', '', '30-9876-4', 'Fremd GmbH', NULL, '', '', '', 'Elektrizitätswerk',
   3000, 'Bern', 3, 103, 6, '2023-05-04 00:00:00', 60, 0, -1, 'CHF', 'CHF', '', '', 0);
INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, ESR_TransactionType,
  ESR_ReferenceNr, ESR_Amount, ESR_CostAmount, ESR_TransmitDate, ESR_ConfirmDate, ESR_DueDate,
  ESR_RejectCode, ESR_TransmitReference, ESR_MicrofilmNr, ESR_Comment) VALUES
  (601, 1, '2024-03-01 00:00:00', '002', '000123000000000000000000017', 150.25, 0.9,
   '2024-02-28 00:00:00', '2024-02-29 00:00:00', NULL, '0', '0000012345', '000000001',
   'Rechnung "Mai"; bezahlt'),
  (602, 1, '2024-03-01 00:00:00', '002', '004711000000000000000000028', 75, 0.9,
   '2024-02-28 00:00:00', '2024-02-29 00:00:00', NULL, '0', '0000012346', '000000002', 'Café'),
  (603, 1, '2024-03-01 00:00:00', 'AC', '', 1.8, 0, NULL, NULL, NULL, '', '', '', ''),
  (604, 1, '2024-03-02 00:00:00', '002', '000999000000000000000000035', 10, 0.9,
   '2024-03-01 00:00:00', '2024-03-01 00:00:00', NULL, '0', '0000012347', '000000003', ''),
  (605, 4, '2024-03-01 00:00:00', '002', '000555000000000000000000011', 5, 0,
   '2024-02-28 00:00:00', '2024-02-29 00:00:00', NULL, '0', '', '', '');
)";

class ExportFixture {
public:
    explicit ExportFixture(const QString& extraSql = QString())
        : testDb(TestDatabase::basicFixture() + QString::fromUtf8(kExportFixture) + extraSql) {
        if (!db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetClientCount(1);
        modGlobal::SetCurrentUserIsAdministrator(true);
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        modGlobal::BuildPaymentQuery();
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        db.Execute(QStringLiteral("DELETE * FROM UserDebitors;"));
        db.Execute(QStringLiteral(
            "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
            "USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, "
            "USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right) SELECT DEB_Id, DEB_ClientId, "
            "DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, "
            "DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_Saldo, DEB_SaldoDateTime, 3 "
            "FROM Debitors WHERE DEB_ClientId = 1;"));
    }
    ~ExportFixture() { modGlobal::ResetSession(); }

    TestDatabase testDb;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

} // namespace exporttest
