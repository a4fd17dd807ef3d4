/*
 * Builds small SQLite files with payment tables and opens them through the engine, so that a test
 * starts from known rows. The schema and data scripts are joined into one string and run by plain
 * SQLite calls on a connection that is closed again before the engine opens the file. The fixtures
 * keep that order: the file-level SetUp sets the path and writes the file, and the database-level
 * one calls it first and then opens the session that the test's queries share. The list query and
 * the error helper depend on neither fixture.
 */
#include "JetTestSupport.h"

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetSqlFunctions.h"
#include "JetWorkspace.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace JetTestSupport {

// The script runs in one sqlite3_exec call, which stops at the first failing statement. Statements
// before it stay in the file unless the script opened its own transaction, so a throw can leave a
// partly filled database behind.
void createDatabase(const QString& path, const QString& script) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed too.
        // Closing a null handle does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot create test database");
    }
    // Must come before the script: the text columns are declared COLLATE JETTEXT, and SQLite
    // cannot maintain the index of a text primary key such as CRY_Code without that collation.
    registerJetFunctions(db);
    char* message = nullptr;
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The text is copied first because sqlite3_free releases the buffer that message points
        // to. A null message gets a fixed text, as a std::string cannot be built from a null
        // pointer.
        const std::string text = message ? message : "script failed";
        sqlite3_free(message);
        sqlite3_close(db);
        throw std::runtime_error(text);
    }
    sqlite3_close(db);
}

// The INTEGER PRIMARY KEY AUTOINCREMENT columns number themselves and do not reuse the numbers of
// deleted rows. USD_DebitorId is LONG, which SQLite does not treat as a row number, so a script
// has to supply it. A new payment needs just PAY_DebitorId and PAY_CreditorId, and a new creditor
// just CRE_ClientId; tests rely on this for their short inserts.
QString paymentsSchema() {
    return QStringLiteral(R"SQL(
CREATE TABLE Currencies (CRY_Code TEXT(3) COLLATE JETTEXT PRIMARY KEY,
    CRY_Description_D TEXT(50) COLLATE JETTEXT);
CREATE TABLE Banks (BNK_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BNK_ClearingNr TEXT(15) COLLATE JETTEXT, BNK_PostAccountNr TEXT(11) COLLATE JETTEXT,
    BNK_Name TEXT(50) COLLATE JETTEXT, BNK_Address1 TEXT(50) COLLATE JETTEXT,
    BNK_Address2 TEXT(50) COLLATE JETTEXT, BNK_ZIP SHORT, BNK_City TEXT(50) COLLATE JETTEXT,
    BNK_SWIFT TEXT(11) COLLATE JETTEXT, BNK_Foreign BIT DEFAULT 0, BNK_Invalid BIT DEFAULT 0);
CREATE TABLE Creditors (CRE_Id INTEGER PRIMARY KEY AUTOINCREMENT, CRE_ClientId LONG NOT NULL,
    CRE_BankId LONG REFERENCES Banks(BNK_Id), CRE_PostAccountNr TEXT(11) COLLATE JETTEXT,
    CRE_BankAccountNr TEXT(35) COLLATE JETTEXT, CRE_Name TEXT(50) COLLATE JETTEXT,
    CRE_Address1 TEXT(35) COLLATE JETTEXT, CRE_Address2 TEXT(35) COLLATE JETTEXT,
    CRE_ZIP SHORT, CRE_City TEXT(50) COLLATE JETTEXT, CRE_Foreign BIT DEFAULT 0);
CREATE TABLE SortCriterias (SCT_Id INTEGER PRIMARY KEY AUTOINCREMENT, SCT_ClientId LONG,
    SCT_Text TEXT(24) COLLATE JETTEXT);
CREATE TABLE BookingTexts (BOK_Id INTEGER PRIMARY KEY AUTOINCREMENT, BOK_ClientId LONG,
    BOK_Text TEXT(16) COLLATE JETTEXT);
CREATE TABLE Countries (CTY_Code TEXT(2) COLLATE JETTEXT PRIMARY KEY,
    CTY_Name_D TEXT(50) COLLATE JETTEXT, CTY_Name_F TEXT(50) COLLATE JETTEXT,
    CTY_Name_I TEXT(50) COLLATE JETTEXT, CTY_Name_E TEXT(50) COLLATE JETTEXT,
    CTY_CurrencyCode TEXT(3) COLLATE JETTEXT);
CREATE TABLE UserDebitors (USD_DebitorId LONG PRIMARY KEY NOT NULL, USD_ClientId LONG DEFAULT 0,
    USD_ContractId LONG, USD_BankId LONG, USD_AccountNr TEXT(24) COLLATE JETTEXT,
    USD_Description1 TEXT(30) COLLATE JETTEXT, USD_Name TEXT(20) COLLATE JETTEXT,
    USD_Address1 TEXT(20) COLLATE JETTEXT, USD_Address2 TEXT(20) COLLATE JETTEXT,
    USD_ZIP SHORT DEFAULT 0, USD_City TEXT(20) COLLATE JETTEXT,
    USD_Saldo TEXT(50) COLLATE JETTEXT, USD_SaldoDateTime DATETIME,
    USD_CurrencyCode TEXT(3) COLLATE JETTEXT, USD_Right SHORT DEFAULT 0,
    USD_BookeepingAccount TEXT(50) COLLATE JETTEXT);
CREATE TABLE Payments (PAY_Id INTEGER PRIMARY KEY AUTOINCREMENT, PAY_DebitorId LONG NOT NULL,
    PAY_CreditorId LONG NOT NULL REFERENCES Creditors(CRE_Id), PAY_SubOrderId LONG,
    PAY_BookingTextId LONG, PAY_SortCriteriaId LONG, PAY_CountryCode TEXT(2) COLLATE JETTEXT,
    PAY_CurrencyCode TEXT(3) COLLATE JETTEXT, PAY_CurrencyCodeRecipient TEXT(3) COLLATE JETTEXT,
    PAY_Type SHORT, PAY_SubType SHORT, PAY_State SHORT, PAY_DueDate DATETIME,
    PAY_AmountCHF CURRENCY DEFAULT 0, PAY_AmountFC CURRENCY DEFAULT 0, PAY_AmountInCHF BIT,
    PAY_ReferenceNr TEXT(35) COLLATE JETTEXT,
    PAY_Communication1 TEXT(35) COLLATE JETTEXT, PAY_Communication2 TEXT(35) COLLATE JETTEXT,
    PAY_Communication3 TEXT(35) COLLATE JETTEXT, PAY_Communication4 TEXT(35) COLLATE JETTEXT,
    PAY_Communication5 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction1 TEXT(30) COLLATE JETTEXT, PAY_Instruction2 TEXT(30) COLLATE JETTEXT,
    PAY_Instruction3 TEXT(30) COLLATE JETTEXT, PAY_Instruction4 TEXT(30) COLLATE JETTEXT,
    PAY_Instruction5 TEXT(30) COLLATE JETTEXT,
    PAY_Beneficiary1 TEXT(35) COLLATE JETTEXT, PAY_Beneficiary2 TEXT(35) COLLATE JETTEXT,
    PAY_Salary BIT DEFAULT 0, PAY_PersonalDelivery BIT DEFAULT 0, PAY_ErrorCode LONG,
    PAY_HostId LONG, PAY_UUID TEXT(40) COLLATE JETTEXT, PAY_IsBookable BIT DEFAULT 0,
    PAY_SlipNumber TEXT(20) COLLATE JETTEXT);
CREATE INDEX Payments_Debitor ON Payments(PAY_DebitorId);
)SQL");
}

// Tests count on these keys: payments end at 4 and creditors at 3, so the next ones are 5 and 4.
// Debitor 10 of client 1 has payments 1 to 3, debitor 20 of client 2 has payment 4. The gaps are
// needed to exercise the outer joins: creditor 2 and debitor 20 have no bank, and payment 3 has no
// country. PAY_ReferenceNr is left Null throughout, which the rollback test checks. Yes is stored
// as -1, as Jet does.
QString paymentsData() {
    return QStringLiteral(R"SQL(
INSERT INTO Currencies VALUES ('CHF', 'Schweizer Franken'), ('EUR', 'Euro');
INSERT INTO Countries VALUES ('CH', 'Schweiz', 'Suisse', 'Svizzera', 'Switzerland', 'CHF'),
    ('DE', 'Deutschland', 'Allemagne', 'Germania', 'Germany', 'EUR');
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_Name, BNK_City) VALUES
    (1, '700', 'Kantonalbank', 'Zürich'), (2, '230', 'Grossbank', 'Basel');
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_Name, CRE_ZIP, CRE_City) VALUES
    (1, 1, 2, 'Zürich Versicherung', 8000, 'Zürich'), (2, 1, NULL, 'Elektrizitätswerk', 3000, 'Bern'),
    (3, 2, NULL, 'Other client creditor', 1000, 'Lausanne');
INSERT INTO BookingTexts (BOK_Id, BOK_ClientId, BOK_Text) VALUES (1, 1, 'Miete');
INSERT INTO SortCriterias (SCT_Id, SCT_ClientId, SCT_Text) VALUES (1, 1, 'Privat');
INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_BankId, USD_AccountNr, USD_Name)
    VALUES (10, 1, 1, '01-12345-6', 'Muster'), (20, 2, NULL, '30-999-9', 'Andere');
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_BookingTextId,
    PAY_SortCriteriaId, PAY_CountryCode, PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State,
    PAY_DueDate, PAY_AmountCHF, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2) VALUES
    (1, 10, 1, 1, 1, 'CH', 'CHF', 2, 221, 1, '2024-03-05 00:00:00', 100.5, -1, '', ''),
    (2, 10, 2, NULL, NULL, 'DE', 'EUR', 4, 241, 1, '2024-03-06 00:00:00', 20, -1, 'Frau X', 'Thun'),
    (3, 10, 1, NULL, NULL, NULL, 'CHF', 2, 221, 2, '2024-03-07 00:00:00', 7.25, -1, '', ''),
    (4, 20, 3, NULL, NULL, 'CH', 'CHF', 2, 121, 1, '2024-03-08 00:00:00', 1, -1, '', '');
)SQL");
}

// Debitor and creditor are inner joins, so a payment needs both; the right joins keep a payment
// whose bank, country, currency or texts are missing. Banks is joined twice: payment 1 gets
// BNK_ClearingNr 700 through debitor 10 and BNKCRE_ClearingNr 230 through creditor 1. An empty
// beneficiary falls back to the creditor, so payment 1 shows ZIP 8000, while payment 2 has its own
// city and shows ZIP 0.
QString paymentsListSql(int clientId, const QString& filter, const QString& orderBy) {
    QString sql = QStringLiteral(
        "SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, "
        "PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, "
        "PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  "
        "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
        "PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, "
        "PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, "
        "PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, "
        "PAY_CurrencyCodeRecipient, PAY_UUID, "
        "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, "
        "IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, "
        "IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, "
        "PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, "
        "USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, "
        "USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, "
        "CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, "
        "CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, "
        "CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, "
        "Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, "
        "Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, "
        "Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, "
        "Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , "
        "CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As "
        "BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 "
        "As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As "
        "BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as "
        "BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text "
        "FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON "
        "CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN "
        "(BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER "
        "JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id "
        "= UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON "
        "BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = "
        "Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON "
        "Currencies.CRY_Code = Payments.PAY_CurrencyCode");
    // The client condition is always there, so a filter can simply be added with AND. For client 1
    // without a filter the list holds payments 1, 2 and 3.
    sql += QStringLiteral(" WHERE USD_ClientId=") + QString::number(clientId);
    // The filter is a bare condition without WHERE. The brackets keep an OR inside it from
    // reaching past the client: PAY_State=1 OR PAY_State=2 would otherwise also bring in rows of
    // other clients.
    if (!filter.isEmpty())
        sql += QStringLiteral(" AND (") + filter + QLatin1Char(')');
    // orderBy is the column list alone, since the keywords are added here.
    sql += orderBy.isEmpty() ? QStringLiteral(";")
                             : QStringLiteral(" ORDER BY ") + orderBy + QLatin1Char(';');
    return sql;
}

// The session keeps the workspace beside the database because transactions are begun and ended on
// the workspace. On destruction the members go in reverse order, so the database reference is
// released first.
Session open(const QString& path, bool exclusive, bool readOnly) {
    Session s;
    s.workspace =
        JetEngine::instance().CreateWorkspace(QString(), QStringLiteral("admin"), QString());
    s.db = s.workspace->OpenDatabase(path, exclusive, readOnly);
    return s;
}

// Just JetError is turned into a number. Another exception type passes through and makes the test
// fail, instead of looking like 0.
long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const JetError& e) {
        return e.Number;
    }
    return 0;
}

// extraSql() is called here and not in a constructor, where a derived fixture's override would not
// be reached yet. It comes last, so it can refer to the tables and rows above. GoogleTest builds a
// new fixture object for each test, so the numbering starts afresh every time.
void PaymentsFileTest::SetUp() {
    path = home.file(QStringLiteral("test.db"));
    createDatabase(path, paymentsSchema() + paymentsData() + extraSql());
}

// The base SetUp has to run first, as it sets path and creates the file. A derived fixture with
// its own SetUp must call this one before using s.
void PaymentsDatabaseTest::SetUp() {
    PaymentsFileTest::SetUp();
    s = open(path);
}

// Gives the first column of the first row. The query runs on the session's own database, so it
// also sees rows written in a transaction that is still open. Null can mean either no row or a
// Null value.
Variant PaymentsDatabaseTest::raw(const QString& sql) {
    auto rs = s.db->OpenRecordset(sql, Jet::dbOpenSnapshot);
    return rs->IsEOF() ? Variant(Variant::Null) : rs->Value(0);
}

} // namespace JetTestSupport
