#pragma once
// A client with due and not yet due payments on a fixed day, 13 March 2001, with two reminder
// days (limit 15 March): the basic fixture's own payments fall due in 2024 and are not due.
//   101 postal, released, 15 March, 1'234.50 francs       due
//   102 bank,   released, 10 March, 100 euros             due (overdue)
//   103 postal, entered,  14 March, 10 francs             due
//   104 bank,   signed once, 12 March, 20 francs          due (yesterday)
//   105 postal, in an order (state 4), 13 March           never listed
//   106 postal, released, 16 March                        not yet due
//   107 bank,   released, no due date                     never listed

#include "JetDatabase.h"
#include "PaymentReminder.h"
#include "ScopedLocaleOverride.h"
#include "SqliteStatement.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <stdexcept>

namespace remindertest {

inline const char* kDuePayments = R"(
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode,
  PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF,
  PAY_AmountFC, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2) VALUES
  (101, 1, 1, 'CH', 'CHF', 'CHF', 2, 102, 3, '2001-03-15 00:00:00', 1234.5, 0, -1, '', ''),
  (102, 2, 4, 'DE', 'EUR', 'EUR', 4, 204, 3, '2001-03-10 00:00:00', 0, 100, 0, '', ''),
  (103, 1, 3, 'CH', 'CHF', 'CHF', 3, 103, 1, '2001-03-14 00:00:00', 10, 0, -1, '', ''),
  (104, 2, 2, 'CH', 'CHF', 'CHF', 7, 207, 2, '2001-03-12 00:00:00', 20, 0, -1, '', ''),
  (105, 1, 1, 'CH', 'CHF', 'CHF', 2, 102, 4, '2001-03-13 00:00:00', 30, 0, -1, '', ''),
  (106, 1, 1, 'CH', 'CHF', 'CHF', 2, 102, 3, '2001-03-16 00:00:00', 40, 0, -1, '', ''),
  (107, 2, 2, 'CH', 'CHF', 'CHF', 7, 207, 3, NULL, 50, 0, -1, '', '');
)";

class Fixture {
public:
    Fixture() : testDb(TestDatabase::basicFixture() + QString::fromUtf8(kDuePayments)) {
        if (!db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        modGlobal::BuildPaymentQuery();
        modGlobal::SetRemindPaymentsEnabled(true);
        modGlobal::SetRemindPaymentDays(2);
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        db.Execute(QStringLiteral("DELETE * FROM UserDebitors;"));
        db.Execute(QStringLiteral(
            "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
            "USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, DEB_ClientId, "
            "DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors "
            "WHERE DEB_ClientId = 1;"));
        previousClock = PaymentReminder::SetClock([this] { return today; });
    }
    ~Fixture() {
        PaymentReminder::SetClock(std::move(previousClock));
        modGlobal::ResetSession();
    }
    void sql(const QString& statement) { execSql(db.Database()->handle(), statement); }

    QDate today{2001, 3, 13};
    TempHome home;
    TestDatabase testDb;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    PaymentReminder::Clock previousClock;
};

} // namespace remindertest
