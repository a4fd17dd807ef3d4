-- Per-connection working copy of the debit accounts the logged-in user may use for the
-- current client. A TEMP table hides the (empty) table of the same name in the database file,
-- so two program instances on a shared database never see each other's rows.
CREATE TEMP TABLE IF NOT EXISTS UserDebitors (
    USD_DebitorId LONG PRIMARY KEY NOT NULL,
    USD_ClientId LONG DEFAULT 0,
    USD_ContractId LONG,
    USD_BankId LONG,
    USD_AccountNr TEXT(24) COLLATE JETTEXT,
    USD_Description1 TEXT(30) COLLATE JETTEXT,
    USD_Name TEXT(20) COLLATE JETTEXT,
    USD_Address1 TEXT(20) COLLATE JETTEXT,
    USD_Address2 TEXT(20) COLLATE JETTEXT,
    USD_ZIP SHORT DEFAULT 0,
    USD_City TEXT(20) COLLATE JETTEXT,
    USD_Saldo TEXT(50) COLLATE JETTEXT,
    USD_SaldoDateTime DATETIME,
    USD_CurrencyCode TEXT(3) COLLATE JETTEXT,
    USD_Right SHORT DEFAULT 0,
    USD_BookeepingAccount TEXT(50) COLLATE JETTEXT
);
