/*
 * Builds real database files in temporary folders and checks them through SQLite: the schema, the
 * reference data, the contents of each kind, the behaviour on failure and the ql-dbinit program.
 * Most tests take the same path: createFile writes a file into a TempHome, a Connection opens it,
 * and rows or value bring results back as text to compare. The schema test measures the file
 * against the table list in expectedTables. Each test declares its TempHome first, so connections
 * close before that object is destroyed. The tool tests start the built program as a separate
 * process and judge it by exit code, error output and files.
 */
#include "DbResources.h"

#include "FileSizeLimit.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>

// Readable failure messages for texts.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

// One connection on a file, with the Jet collation registered; closed on destruction.
class Connection {
public:
    // A failed open is recorded with ADD_FAILURE, since the fatal ASSERT macros cannot be used in
    // a constructor. The test then goes on, and its queries report their own failures.
    explicit Connection(const QString& path) {
        // SQLITE_OPEN_CREATE is left out on purpose of the check: a missing file is an error here,
        // where SQLite would otherwise make a new empty database.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
        // Has to come before the first query: the text columns are declared with COLLATE JETTEXT,
        // and SQLite refuses to compare them while the connection does not know that collation.
        registerDatabaseFunctions(m_db);
        // SQLite keeps this setting per connection, not in the file, and it is normally off.
        // Without it the deletes of referenced banks in AReferencedBankCannotBeDeleted would go
        // through.
        sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses to close while a prepared statement is still open, so rows has to
    // finalize its statement before it returns.
    ~Connection() { sqlite3_close(m_db); }
    sqlite3* db() const { return m_db; }

    // Rows of a query, each value as text ("<null>" for Null).
    QList<QStringList> rows(const char* sql) const {
        QList<QStringList> result;
        sqlite3_stmt* stmt = nullptr;
        // On failure SQLite leaves stmt null, so the early return has nothing to finalize. Only
        // the first statement of the text is compiled; scripts of several statements go through
        // exec.
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // The type is asked before the text, because sqlite3_column_text may convert the
                // value, after which the type is no longer defined. Numbers come back in text
                // form, 756 as "756", and Null stays distinct from an empty text.
                row << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(
                                  reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
            }
            result << row;
        }
        sqlite3_finalize(stmt);
        return result;
    }
    QString value(const char* sql) const {
        const auto r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? QStringLiteral("<none>") : r.first().first();
    }
    // Returns the result code without recording a failure, so tests can also expect an error. By
    // default SQLite reports the primary code, so a duplicate key arrives as plain
    // SQLITE_CONSTRAINT.
    int exec(const char* sql) const { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

// Returns the path even when the creation failed, as ASSERT macros need a void function; opening
// the path then fails as well. A test that makes several files in one home has to pass different
// names, because an existing file is not replaced.
QString createFile(TempHome& home, DatabaseKind kind, const QString& name = "Quillora.mdb") {
    const QString path = home.file(name);
    QString error;
    EXPECT_TRUE(createDatabaseFile(path, kind, &error)) << error.toStdString();
    return path;
}

// Both ends count: expand("PAY_", "Communication", 1, 5) gives PAY_Communication1 to
// PAY_Communication5. With from greater than to the list is empty.
QStringList expand(const QString& prefix, const QString& first, int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + first + QString::number(i);
    return names;
}

// Every table and column the program names, with the DAO type each column must map to.
const std::map<QString, QStringList>& expectedTables() {
    // The lambda fills the map once, on the first call, and the returned reference stays valid for
    // the rest of the run. The order of the columns does not matter, since the schema test sorts
    // both sides, but the spelling does: names are compared with regard to case.
    static const std::map<QString, QStringList> tables = [] {
        std::map<QString, QStringList> t;
        t["Users"] = {"USR_Id",           "USR_ShortName",       "USR_Password",
                      "USR_Name",         "USR_FirstName",       "USR_Administrator",
                      "USR_BanksAccess",  "USR_CreditorsAccess", "USR_CountriesAccess",
                      "USR_ArchiveAccess"};
        t["Authorisations"] = {"AUT_UserId", "AUT_DebitorId", "AUT_Right"};
        // CLI_Remark is not in this list; the schema test adds it before comparing, so a new
        // column of Clients belongs here and CLI_Remark stays there.
        t["Clients"] = {"CLI_Id", "CLI_Name", "CLI_Description", "CLI_BookkeepingId"};
        t["Bookkeepings"] = {"BKP_Id", "BKP_Name", "BKP_Installed"};
        t["Debitors"] = {"DEB_Id",        "DEB_ClientId",     "DEB_ContractId", "DEB_BankId",
                         "DEB_AccountNr", "DEB_Description1", "DEB_Name",       "DEB_Address1",
                         "DEB_Address2",  "DEB_City",         "DEB_ZIP",        "DEB_CurrencyCode",
                         "DEB_Saldo",     "DEB_SaldoDateTime"};
        // This is the table in the file itself. The temporary table of the same name, made by
        // tempTablesSql, belongs to a connection and does not appear in sqlite_master.
        t["UserDebitors"] = {
            "USD_DebitorId",     "USD_ClientId",     "USD_ContractId", "USD_BankId",
            "USD_AccountNr",     "USD_Description1", "USD_Name",       "USD_Address1",
            "USD_Address2",      "USD_ZIP",          "USD_City",       "USD_Saldo",
            "USD_SaldoDateTime", "USD_CurrencyCode", "USD_Right",      "USD_BookeepingAccount"};
        t["Banks"] = {"BNK_Id",       "BNK_ClearingNr", "BNK_PostAccountNr", "BNK_Name",
                      "BNK_Address1", "BNK_Address2",   "BNK_City",          "BNK_ZIP",
                      "BNK_SWIFT",    "BNK_Foreign",    "BNK_Invalid"};
        t["Creditors"] = {
            "CRE_Id",     "CRE_ClientId", "CRE_BankId",   "CRE_PostAccountNr", "CRE_BankAccountNr",
            "CRE_Name",   "CRE_Address1", "CRE_Address2", "CRE_City",          "CRE_ZIP",
            "CRE_Foreign"};
        t["Beneficiaries"] = {"BEN_CreditorId", "BEN_ReferenceNr", "BEN_Beneficiary1",
                              "BEN_Beneficiary2"};
        t["Countries"] = {"CTY_Code",   "CTY_Name_D",       "CTY_Name_F", "CTY_Name_I",
                          "CTY_Name_E", "CTY_CurrencyCode", "CTY_SADCode"};
        t["Currencies"] = {"CRY_Code",          "CRY_Description_D", "CRY_Description_F",
                           "CRY_Description_I", "CRY_Description_E", "CRY_GiroRoundCode",
                           "CRY_SADCode"};
        t["CountryCurrencies"] = {"CTC_Country", "CTC_Currency", "CTC_Service"};
        t["BookingTexts"] = {"BOK_Id", "BOK_ClientId", "BOK_Text"};
        t["SortCriterias"] = {"SCT_Id", "SCT_ClientId", "SCT_Text"};
        t["ZIP"] = {"ZIP_Id", "ZIP_ZIP", "ZIP_City"};
        QStringList pay = {"PAY_Id",           "PAY_DebitorId",     "PAY_CreditorId",
                           "PAY_SubOrderId",   "PAY_BookingTextId", "PAY_SortCriteriaId",
                           "PAY_CountryCode",  "PAY_CurrencyCode",  "PAY_CurrencyCodeRecipient",
                           "PAY_Type",         "PAY_SubType",       "PAY_State",
                           "PAY_DueDate",      "PAY_AmountCHF",     "PAY_AmountFC",
                           "PAY_AmountInCHF",  "PAY_ReferenceNr",   "PAY_Beneficiary1",
                           "PAY_Beneficiary2", "PAY_Salary",        "PAY_PersonalDelivery",
                           "PAY_HostId",       "PAY_UUID",          "PAY_ErrorCode",
                           "PAY_IsBookable",   "PAY_SlipNumber",    "PAY_TaxRate",
                           "PAY_BookingText",  "PAY_CostCenter",    "PAY_ProductUnit"};
        // Ten numbered columns join the thirty above, so Payments has to have exactly forty.
        pay << expand("PAY_", "Communication", 1, 5) << expand("PAY_", "Instruction", 1, 5);
        t["Payments"] = pay;
        // PTM_Bookingtext has a small "t" where Payments has PAY_BookingText. The comparison sees
        // the difference, so evening out the spelling here would break the test unless the schema
        // changes too.
        QStringList ptm = {"PTM_Id",
                           "PTM_ClientId",
                           "PTM_CreditorId",
                           "PTM_CountryCode",
                           "PTM_BookingTextId",
                           "PTM_SortCriteriaId",
                           "PTM_Type",
                           "PTM_SubType",
                           "PTM_AmountCHF",
                           "PTM_AmountFC",
                           "PTM_AmountInCHF",
                           "PTM_ReferenceNr",
                           "PTM_Beneficiary1",
                           "PTM_Beneficiary2",
                           "PTM_Salary",
                           "PTM_PersonalDelivery",
                           "PTM_CurrencyCode",
                           "PTM_CurrencyCodeRecipient",
                           "PTM_TaxRate",
                           "PTM_Bookingtext",
                           "PTM_CostCenter",
                           "PTM_ProductUnit"};
        ptm << expand("PTM_", "Communication", 1, 5) << expand("PTM_", "Instruction", 1, 5);
        t["PmntTemplates"] = ptm;
        t["Orders"] = {"ORD_Id",          "ORD_ClientId",     "ORD_Description",
                       "ORD_BuildDate",   "ORD_TransmitDate", "ORD_ConfirmDate",
                       "ORD_TotPayments", "ORD_TotAmountCHF", "ORD_State",
                       "ORD_Type",        "ORD_FileName",     "ORD_OriginalFileName",
                       "ORD_FileDigest"};
        t["SubOrders"] = {"SOD_Id",        "SOD_OrderId",      "SOD_DebitorId",
                          "SOD_DueDate",   "SOD_CurrencyCode", "SOD_TaxAccountNr",
                          "SOD_TotAmount", "SOD_ReferenceId"};
        t["Signatures"] = {"SIG_PaymentId", "SIG_UserId", "SIG_AuthorisationRight",
                           "SIG_TimeStamp"};
        t["Contracts"] = {"CON_Id",       "CON_ClientId",    "CON_ContractNr", "CON_Institute",
                          "CON_Type",     "CON_Description", "CON_Name",       "CON_Address1",
                          "CON_Address2", "CON_ZIP",         "CON_City"};
        QStringList esi = {"ESI_DebitorId", "ESI_ESRNr"};
        // Nine names come from the two loops, from ESI_Field1Name, ESI_Field1StartPos and
        // ESI_Field1Len to ESI_Field3Len. With the two fixed columns the table has eleven.
        for (int i = 1; i <= 3; ++i)
            for (const char* part : {"Name", "StartPos", "Len"})
                esi << QStringLiteral("ESI_Field%1%2").arg(i).arg(QLatin1String(part));
        t["ESRInfo"] = esi;
        t["ESRPayments"] = {
            "ESR_Id",          "ESR_DebitorId", "ESR_FileDate",   "ESR_TransactionType",
            "ESR_ReferenceNr", "ESR_Amount",    "ESR_CostAmount", "ESR_TransmitDate",
            "ESR_ConfirmDate", "ESR_DueDate",   "ESR_RejectCode", "ESR_TransmitReference",
            "ESR_MicrofilmNr", "ESR_Comment"};
        t["SADArchive"] = {"SAD_ContractId", "SAD_DueDate", "SAD_ReferenceId"};
        t["Telekurs"] = {"DTA_ClientId", "DTA_SenderIdentification", "DTA_OrderIdentification"};
        // Archive reuses the column names of other tables, such as CLI_Name and PAY_Type. A search
        // by column name alone can therefore hit this table, which is why the width check in
        // ColumnsCarryTheStorageTypes leaves it out. Bank columns occur twice, under BNK_ and
        // BNKCRE_, as one table cannot hold the same name twice.
        QStringList archive = {"PAY_Id",
                               "CLI_Id",
                               "CLI_Name",
                               "CLI_Description",
                               "USD_AccountNr",
                               "USD_Description1",
                               "USD_Name",
                               "USD_Address1",
                               "USD_Address2",
                               "USD_ZIP",
                               "USD_City",
                               "BNK_Name",
                               "BNK_Address1",
                               "BNK_Address2",
                               "BNK_ZIP",
                               "BNK_City",
                               "BNK_Invalid",
                               "ORD_Description",
                               "ORD_BuildDate",
                               "ORD_TransmitDate",
                               "ORD_ConfirmDate",
                               "ORD_TotPayments",
                               "ORD_TotAmountCHF",
                               "ORD_Type",
                               "ORD_FileName",
                               "CRE_PostAccountNr",
                               "CRE_BankAccountNr",
                               "CRE_Name",
                               "CRE_Address1",
                               "CRE_Address2",
                               "CRE_ZIP",
                               "CRE_City",
                               "CRE_Foreign",
                               "BNKCRE_ClearingNr",
                               "BNKCRE_PostAccountNr",
                               "BNKCRE_Name",
                               "BNKCRE_Address1",
                               "BNKCRE_Address2",
                               "BNKCRE_ZIP",
                               "BNKCRE_City",
                               "BNKCRE_Foreign",
                               "BNKCRE_Invalid",
                               "BNKCRE_SWIFT",
                               "CTY_CurrencyCode",
                               "CTY_Name",
                               "SCT_Text",
                               "BOK_Text",
                               "PAY_Type",
                               "PAY_SubType",
                               "PAY_State",
                               "PAY_DueDate",
                               "PAY_AmountCHF",
                               "PAY_AmountFC",
                               "PAY_AmountInCHF",
                               "PAY_ReferenceNr",
                               "PAY_Beneficiary1",
                               "PAY_Beneficiary2",
                               "PAY_Salary",
                               "PAY_PersonalDelivery",
                               "PAY_HostId",
                               "PAY_UUID",
                               "PAY_CurrencyCode",
                               "PAY_TaxRate",
                               "PAY_BookingText",
                               "PAY_CostCenter",
                               "PAY_ProductUnit",
                               "PAY_IsBookable",
                               "PAY_SlipNumber",
                               "PAY_CurrencyCodeRecipient",
                               "USD_CurrencyCode",
                               "BNK_SWIFT",
                               "SOD_ReferenceId",
                               "USRSIG_Entered",
                               "USRSIG_FirstSignature",
                               "USRSIG_SecondSignature"};
        archive << expand("PAY_", "Communication", 1, 5) << expand("PAY_", "Instruction", 1, 5);
        t["Archive"] = archive;
        t["Control"] = {"CTR_Id", "CTR_ClientId"};
        t["ControlItem"] = {"CTI_Id", "CTI_ControlId"};
        t["QL_DatabaseProperties"] = {"Name", "Type", "Value"};
        return t;
    }();
    return tables;
}

// Declared type of a column (the part before "(", upper case), as the engine maps it.
QString declaredType(const Connection& c, const QString& table, const QString& column) {
    // Table and column go into the SQL text unescaped, which works because the callers pass fixed
    // names without quotes. The column name has to match in case.
    const QByteArray sql =
        QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name = '%2'")
            .arg(table, column)
            .toUtf8();
    return c.value(sql.constData()).section('(', 0, 0).trimmed().toUpper();
}

} // namespace

// Checks both directions: a table or column that exists only in the file fails the test just like
// one that exists only in expectedTables. Any schema change therefore needs the matching change in
// that list.
TEST(SchemaTest, EveryTableHasExactlyTheColumnsTheProgramNames) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Test));
    QStringList actualTables;
    // Leaves out SQLite's own tables, such as sqlite_sequence, which holds the counters of
    // AUTOINCREMENT keys. substr compares the prefix literally, whereas LIKE would take the
    // underscore as a wildcard.
    for (const QStringList& row : c.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                         "substr(name, 1, 7) <> 'sqlite_'"))
        actualTables << row.first();
    QStringList expected;
    for (const auto& [table, columns] : expectedTables())
        expected << table;
    // sqlite_master lists tables in no promised order and the map lists them by key, so both sides
    // are sorted the same way before they are compared.
    actualTables.sort();
    expected.sort();
    EXPECT_EQ(actualTables, expected);

    for (const auto& [table, columns] : expectedTables()) {
        QStringList actual;
        const QByteArray sql =
            QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table).toUtf8();
        for (const QStringList& row : c.rows(sql.constData()))
            actual << row.first();
        // A copy, because the map is shared by all tests and the lines below add to the list and
        // sort it.
        QStringList wanted = columns;
        if (table == "Clients")
            wanted << "CLI_Remark"; // the conversion inserts five values
        actual.sort();
        wanted.sort();
        EXPECT_EQ(actual, wanted) << table.toStdString();
    }
}

// Three checks on one file: the type names of sample columns, the collation of each text column,
// and the least width of columns that take typed input.
TEST(SchemaTest, ColumnsCarryTheStorageTypes) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Test));
    struct Case {
        const char* table;
        const char* column;
        const char* type;
    };
    // PAY_Id is INTEGER while PAY_DebitorId is LONG: SQLite ties a primary key to its row number
    // only when the declared type reads exactly INTEGER. The other names carry no such meaning for
    // SQLite, which accepts any word as a type.
    const Case cases[] = {
        {"Payments", "PAY_Id", "INTEGER"},
        {"Payments", "PAY_DebitorId", "LONG"},
        {"Payments", "PAY_Type", "SHORT"},
        {"Payments", "PAY_DueDate", "DATETIME"},
        {"Payments", "PAY_AmountCHF", "CURRENCY"},
        {"Payments", "PAY_AmountInCHF", "BIT"},
        {"Payments", "PAY_Communication1", "TEXT"},
        {"Currencies", "CRY_GiroRoundCode", "SINGLE"},
        {"Orders", "ORD_TotAmountCHF", "CURRENCY"},
        {"SubOrders", "SOD_TotAmount", "CURRENCY"},
        {"SubOrders", "SOD_ReferenceId", "SHORT"},
        {"ESRPayments", "ESR_Amount", "CURRENCY"},
        {"Users", "USR_Administrator", "BIT"},
        {"Signatures", "SIG_TimeStamp", "DATETIME"},
        {"QL_DatabaseProperties", "Value", "LONGTEXT"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(declaredType(c, k.table, k.column), QString(k.type))
            << k.table << "." << k.column;

    // Every text column compares through JETTEXT, and holds at least what the windows allow.
    int textColumns = 0;
    for (const QStringList& row :
         c.rows("SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
                "WHERE m.type = 'table' AND substr(m.name, 1, 7) <> 'sqlite_' AND instr(p.type, "
                "'TEXT') > 0")) {
        const QByteArray sql = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'")
                                   .arg(row.at(0))
                                   .toUtf8();
        const QString ddl = c.value(sql.constData());
        // The leading \b stops a name from matching the end of a longer one: an underscore counts
        // as a word character, so "Name" is not found inside "CTY_Name". COLLATE JETTEXT has to
        // follow the type directly; a NOT NULL written between the two would fail the check
        // although SQLite accepts it.
        const QRegularExpression pattern("\\b" + row.at(1) +
                                         "\\s+[A-Z]*TEXT(\\(\\d+\\))?\\s+"
                                         "COLLATE JETTEXT\\b");
        EXPECT_TRUE(pattern.match(ddl).hasMatch())
            << row.at(0).toStdString() << "." << row.at(1).toStdString();
        ++textColumns;
    }
    // Guards the loop itself: if the query found no columns, nothing would be checked and the test
    // would still pass.
    EXPECT_GT(textColumns, 150);
    // These are lower bounds, so widening a column in the schema needs no change here.
    const std::map<QString, int> minimumWidths = {{"USR_ShortName", 6},
                                                  {"BOK_Text", 16},
                                                  {"SCT_Text", 24},
                                                  {"ZIP_ZIP", 5},
                                                  {"ZIP_City", 50},
                                                  {"BNK_SWIFT", 11},
                                                  {"BNK_Name", 50},
                                                  {"CRE_Name", 50},
                                                  {"CRE_BankAccountNr", 35},
                                                  {"CRE_PostAccountNr", 11},
                                                  {"DEB_AccountNr", 24},
                                                  {"DEB_Description1", 30},
                                                  {"DEB_Name", 20},
                                                  {"PAY_Communication4", 35},
                                                  {"PAY_Instruction4", 30},
                                                  {"PAY_Beneficiary2", 35},
                                                  {"ORD_Description", 35},
                                                  {"PAY_UUID", 35},
                                                  {"DTA_SenderIdentification", 5},
                                                  {"USR_Password", 25},
                                                  {"CTY_Name_F", 50}};
    for (const auto& [column, width] : minimumWidths) {
        // Without the exclusion the single row that value reads could be the Archive copy of a
        // column such as CRE_Name, and the width of the working table would go unchecked.
        const QByteArray sql =
            QStringLiteral("SELECT p.type FROM sqlite_master m, pragma_table_info(m.name) p "
                           "WHERE m.type = 'table' AND m.name <> 'Archive' AND p.name = '%1'")
                .arg(column)
                .toUtf8();
        const QString type = c.value(sql.constData());
        // "TEXT(50)" is cut to "50)" and then to "50". A type without a width gives an empty text,
        // which toInt turns into 0, so the check fails for it.
        const int declared = type.section('(', 1).section(')', 0, 0).toInt();
        EXPECT_GE(declared, width) << column.toStdString() << " " << type.toStdString();
    }
}

// The first inserts rely on rows that the reference data already holds, CHF and CH; the later ones
// bring their own.
TEST(SchemaTest, KeysRefuseDuplicatesWithoutRegardToCase) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Test));
    // Only the collation makes this a duplicate: with SQLite's default byte comparison "chf" and
    // "CHF" would be two different keys.
    EXPECT_EQ(c.exec("INSERT INTO Currencies (CRY_Code) VALUES ('chf')"), SQLITE_CONSTRAINT);
    EXPECT_EQ(c.exec("INSERT INTO Countries (CTY_Code) VALUES ('ch')"), SQLITE_CONSTRAINT);
    // ASSERT, because the next line is only a duplicate if this row went in. The file has neither
    // users nor debit accounts, so the insert also expects that the table accepts numbers without
    // a matching row elsewhere.
    ASSERT_EQ(c.exec("INSERT INTO Authorisations VALUES (1, 1, 3)"), SQLITE_OK);
    // The right differs, 2 instead of 3, and the row is still refused: user and debit account
    // alone form the key.
    EXPECT_EQ(c.exec("INSERT INTO Authorisations VALUES (1, 1, 2)"), SQLITE_CONSTRAINT);
    // Autonumbers are never reused, as in Jet between compactions.
    ASSERT_EQ(c.exec("INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES ('8001', 'Zürich')"), SQLITE_OK);
    // The Test kind starts without postal codes, so this is the number of the row just added. It
    // has to be read before the delete.
    const QString first = c.value("SELECT max(ZIP_Id) FROM ZIP");
    ASSERT_EQ(c.exec("DELETE FROM ZIP"), SQLITE_OK);
    ASSERT_EQ(c.exec("INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES ('8002', 'Zürich')"), SQLITE_OK);
    // A plain INTEGER PRIMARY KEY would fail here: on an emptied table SQLite starts again at 1,
    // the number just freed. With AUTOINCREMENT it remembers the highest number given out and goes
    // on from there, so after 1 comes 2.
    EXPECT_GT(c.value("SELECT max(ZIP_Id) FROM ZIP").toInt(), first.toInt());
}

TEST(ReferenceDataTest, SwitzerlandAndItsFrancInFourLanguages) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Test));
    // Asked with a small "ch" although the code is stored as "CH", so the lookup also depends on
    // the collation of the key.
    EXPECT_EQ(c.rows("SELECT CTY_Name_D, CTY_Name_F, CTY_Name_I, CTY_Name_E, CTY_CurrencyCode "
                     "FROM Countries WHERE CTY_Code = 'ch'"),
              QList<QStringList>({{"Schweiz", "Suisse", "Svizzera", "Switzerland", "CHF"}}));
    EXPECT_EQ(c.rows("SELECT CTY_Name_D, CTY_Name_E, CTY_CurrencyCode FROM Countries "
                     "WHERE CTY_Code = 'AT'"),
              QList<QStringList>({{"Österreich", "Austria", "EUR"}}));
    EXPECT_EQ(c.value("SELECT CTY_Name_F FROM Countries WHERE CTY_Code = 'DE'"), "Allemagne");
    EXPECT_EQ(c.value("SELECT CRY_Description_D FROM Currencies WHERE CRY_Code = 'CHF'"),
              "Schweizer Franken");
    EXPECT_EQ(c.value("SELECT CRY_Description_E FROM Currencies WHERE CRY_Code = 'EUR'"), "Euro");
    // Umlauts compare without regard to case, accents do not vanish.
    EXPECT_EQ(c.value("SELECT CTY_Code FROM Countries WHERE CTY_Name_D = 'ÖSTERREICH'"), "AT");

    struct Step {
        const char* code;
        const char* step;
    };
    // Compared as text, which also shows how the step is stored. A value that had passed through a
    // 32-bit float would read 0.0500000007450581 instead of 0.05, and amounts rounded with it
    // would be off.
    for (const Step& s :
         {Step{"CHF", "0.05"}, Step{"EUR", "0.01"}, Step{"USD", "0.01"}, Step{"JPY", "0.01"}}) {
        const QByteArray sql = QStringLiteral("SELECT CRY_GiroRoundCode FROM Currencies "
                                              "WHERE CRY_Code = '%1'")
                                   .arg(s.code)
                                   .toUtf8();
        EXPECT_EQ(c.value(sql.constData()), QString(s.step)) << s.code;
    }
    // No funds, metals or test codes; every country's currency exists.
    EXPECT_EQ(
        c.value("SELECT count(*) FROM Currencies WHERE CRY_Code IN ('XAU','XTS','CHE','XXX')"),
        "0");
    // Counts countries that point to a currency missing from the table, so removing a currency
    // from the reference data means changing its countries too.
    EXPECT_EQ(c.value("SELECT count(*) FROM Countries WHERE CTY_CurrencyCode NOT IN "
                      "(SELECT CRY_Code FROM Currencies)"),
              "0");
    // A lower bound, so that countries can be added without touching the test.
    EXPECT_GT(c.value("SELECT count(*) FROM Countries").toInt(), 240);
    EXPECT_EQ(c.value("SELECT count(*) FROM Countries WHERE CTY_Name_D IS NULL OR CTY_Name_D = '' "
                      "OR CTY_Name_F = '' OR CTY_Name_I = '' OR CTY_Name_E = ''"),
              "0");
}

TEST(ReferenceDataTest, CountriesCarryTheNumbersPostalFilesNameThemBy) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Test));
    // The codes are numbers, not texts, so Afghanistan reads "4" and not "004". ORDER BY fixes the
    // order of the rows; without it the comparison could fail on correct data.
    EXPECT_EQ(c.rows("SELECT CTY_Code, CTY_SADCode FROM Countries WHERE CTY_Code IN ('CH', "
                     "'DE', 'TN', 'AF') ORDER BY CTY_Code"),
              QList<QStringList>({{"AF", "4"}, {"CH", "756"}, {"DE", "276"}, {"TN", "788"}}));
    // Every country one number of its own.
    EXPECT_EQ(c.value("SELECT count(*) FROM Countries WHERE CTY_SADCode IS NULL OR "
                      "CTY_SADCode <= 0"),
              "0");
    // SQLite answers a comparison with 1 or 0. Two countries sharing a number make the distinct
    // count smaller, and so does a Null, which count(DISTINCT) skips while count(*) does not.
    EXPECT_EQ(c.value("SELECT count(DISTINCT CTY_SADCode) = count(*) FROM Countries"), "1");
}

TEST(ReferenceDataTest, ServicesOfferCurrenciesPerCountry) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Test));
    // Instr(CTC_Service, letter) > 0 as the slips ask it.
    EXPECT_EQ(c.value("SELECT CTC_Service FROM CountryCurrencies WHERE CTC_Country = 'DE' "
                      "AND CTC_Currency = 'EUR'"),
              "PBC");
    // Switzerland has no row of its own, so a lookup of services for CH finds nothing.
    EXPECT_EQ(c.value("SELECT count(*) FROM CountryCurrencies WHERE CTC_Country = 'CH'"), "0");
    // Either side of a pair may be the one without a partner, hence OR. A country or currency
    // taken out of the reference data has to leave this table as well.
    EXPECT_EQ(c.value("SELECT count(*) FROM CountryCurrencies WHERE "
                      "CTC_Country NOT IN (SELECT CTY_Code FROM Countries) OR "
                      "CTC_Currency NOT IN (SELECT CRY_Code FROM Currencies)"),
              "0");
    // Exactly one currency for the United States carries the letter C; a second one would be as
    // wrong as none.
    EXPECT_EQ(c.value("SELECT count(*) FROM CountryCurrencies WHERE CTC_Country = 'US' "
                      "AND instr(CTC_Service, 'C') > 0"),
              "1");
}

// Walks through the three kinds with one set of checks: the row counts differ from kind to kind,
// while bookkeeping, properties and revision have to be the same in each.
TEST(CreateDatabaseTest, KindsHoldTheirDataAndProperties) {
    TempHome home;
    struct Case {
        DatabaseKind kind;
        const char* name;
        int banks, zips, clients, debitors;
    };
    // The figures are exact, so new bank or postal data means new numbers here. Demo has 3429 + 3
    // = 3432 banks, and its six debit accounts are the two without a bank and the four with one
    // that the next test lists.
    for (const Case& k : {Case{DatabaseKind::Test, "t.mdb", 0, 0, 0, 0},
                          Case{DatabaseKind::Empty, "e.mdb", 3429, 5322, 0, 0},
                          Case{DatabaseKind::Demo, "d.mdb", 3432, 5322, 1, 6}}) {
        // Each kind gets a file name of its own, because all three share one home and a second
        // creation under the same name would be refused.
        Connection c(createFile(home, k.kind, k.name));
        // The whole clearing master and postal code directory of the program's own copy (the
        // demo adds the three banks of its connectors).
        EXPECT_EQ(c.value("SELECT count(*) FROM Banks").toInt(), k.banks) << k.name;
        EXPECT_EQ(c.value("SELECT count(*) FROM ZIP").toInt(), k.zips) << k.name;
        EXPECT_EQ(c.value("SELECT count(*) FROM Clients").toInt(), k.clients) << k.name;
        EXPECT_EQ(c.value("SELECT count(*) FROM Debitors").toInt(), k.debitors) << k.name;
        // No kind brings users along, not even the demo.
        EXPECT_EQ(c.value("SELECT count(*) FROM Users").toInt(), 0) << k.name;
        EXPECT_EQ(c.value("SELECT count(*) FROM UserDebitors").toInt(), 0) << k.name;
        // True is stored as -1, the way Jet does it. Queries therefore ask for BKP_Installed <> 0;
        // a comparison with 1 would find nothing.
        EXPECT_EQ(c.rows("SELECT BKP_Id, BKP_Name, BKP_Installed FROM Bookkeepings"),
                  QList<QStringList>({{"1", "Quillora", "-1"}}));
        // KR_QLContractPOST has to exist with an empty text. A Null would come back as "<null>"
        // and fail, and so would a missing row.
        EXPECT_EQ(c.rows("SELECT Name, Type, Value FROM QL_DatabaseProperties ORDER BY Name"),
                  QList<QStringList>(
                      {{"KR_QLContractPOST", "10", ""}, {"KR_QLVersion", "10", "090000"}}));
        // The revision is written out here, like "090000" above, and not taken from
        // kSchemaRevision and kDataVersion. Raising either constant therefore makes this test fail
        // until the figures are changed on purpose.
        EXPECT_EQ(c.value("PRAGMA user_version"), "3");
        EXPECT_EQ(c.value("PRAGMA foreign_key_check"), "<none>");
    }
}

TEST(CreateDatabaseTest, DemoHasAPostalAndABankAccountOfAListedClient) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Demo));
    // The client query of the session: only clients of the installed Quillora bookkeeping.
    EXPECT_EQ(c.value("SELECT count(*) FROM Clients INNER JOIN Bookkeepings ON "
                      "CLI_BookkeepingId = BKP_Id WHERE BKP_Name = 'Quillora' AND "
                      "BKP_Installed <> 0"),
              "1");
    // Two postal accounts (one through the postal bank's page, one with a connector's
    // contract); bank accounts at the ZKB and at a bank of each bank connector.
    EXPECT_EQ(c.rows("SELECT DEB_AccountNr, CON_ContractNr FROM Debitors INNER JOIN Contracts "
                     "ON DEB_ContractId = CON_Id WHERE DEB_BankId IS NULL ORDER BY DEB_Id"),
              QList<QStringList>({{"80-12345-6", "CALVENSTROM_LIGHT"}, {"80-23456-4", "100234"}}));
    // The inner join drops the two postal accounts, whose DEB_BankId is Null, and leaves four of
    // the six. ORDER BY DEB_Id ties the expected order to the order of the account numbers in the
    // database.
    EXPECT_EQ(c.rows("SELECT BNK_ClearingNr, BNK_Name FROM Debitors INNER JOIN Banks ON "
                     "DEB_BankId = BNK_Id ORDER BY DEB_Id"),
              QList<QStringList>({{"700", "Zürcher Kantonalbank"},
                                  {"9901", "Dornauer Kantonalbank"},
                                  {"9902", "Norvell Bank"},
                                  {"9903", "XRB Bank"}}));
    // One ZIP with two places; one place under several ZIPs.
    EXPECT_EQ(c.value("SELECT count(*) FROM ZIP WHERE ZIP_ZIP = '8143'"), "2");
    // The small "z" is deliberate: the places are found only because the column compares without
    // regard to case.
    EXPECT_GE(c.value("SELECT count(*) FROM ZIP WHERE ZIP_City = 'zürich'").toInt(), 3);
    // Valid domestic banks as the bank picker lists them; a foreign member of the clearing keeps
    // its own postal code out of the Swiss ZIP column.
    EXPECT_GT(c.value("SELECT count(*) FROM Banks WHERE BNK_ClearingNr <> '' AND NOT BNK_Foreign "
                      "AND NOT BNK_Invalid")
                  .toInt(),
              3000);
    // LIMIT 1 allows for several rows with the same clearing number.
    EXPECT_EQ(c.value("SELECT BNK_Name FROM Banks WHERE BNK_ClearingNr = '767' LIMIT 1"),
              "Banque Cantonale Vaudoise");
    // The foreign postal code stays in front of the place name, and the ZIP column holds "0"
    // instead.
    EXPECT_EQ(c.rows("SELECT BNK_ZIP, BNK_City FROM Banks WHERE BNK_ClearingNr = '89108'"),
              QList<QStringList>({{"0", "1000 DB Amsterdam"}}));
    // SQLite does not enforce the width in TEXT(50) and would store longer names without a word,
    // so the data itself has to be checked against the limit.
    EXPECT_EQ(c.value("SELECT max(length(BNK_Name)) FROM Banks").toInt() <= 50, true);
}

// Covers both tables that refer to banks, debit accounts and creditors. It depends on the foreign
// key setting that Connection turns on.
TEST(CreateDatabaseTest, AReferencedBankCannotBeDeleted) {
    TempHome home;
    Connection c(createFile(home, DatabaseKind::Demo));
    // The delete is one statement, so when one bank is refused SQLite undoes all of it, and the
    // banks are still there for the steps below.
    EXPECT_NE(c.exec("DELETE FROM Banks WHERE BNK_Id IN (SELECT DEB_BankId FROM Debitors)"),
              SQLITE_OK);
    // The demo has to contain bank 767 and client 1 for this to work. If the SELECT found no bank,
    // the insert would add nothing and still succeed, and the refused delete below would then not
    // happen.
    ASSERT_EQ(c.exec("INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_BankAccountNr) "
                     "SELECT 1, BNK_Id, '1' FROM Banks WHERE BNK_ClearingNr = '767' LIMIT 1"),
              SQLITE_OK);
    // Finds the bank again through the creditor, so exactly the referenced row is deleted, even if
    // others share its clearing number.
    EXPECT_NE(c.exec("DELETE FROM Banks WHERE BNK_Id = "
                     "(SELECT CRE_BankId FROM Creditors WHERE CRE_BankAccountNr = '1')"),
              SQLITE_OK);
    // The counterpart: with no reference in the way, a delete on the same table is accepted.
    EXPECT_EQ(c.exec("DELETE FROM Banks WHERE BNK_ClearingNr = '9000'"), SQLITE_OK);
}

// QDir::System is needed to see links whose target is missing, such as link.mdb in the test below.
// The list is sorted by name, QDir's default, so tests can compare it with a fixed list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

TEST(CreateDatabaseTest, FailureLeavesNoFileBehind) {
    TempHome home;
    QString error;
    // Folder missing.
    EXPECT_FALSE(createDatabaseFile(home.file("missing/Quillora.mdb"), DatabaseKind::Demo, &error));
    EXPECT_FALSE(error.isEmpty());
    // Also shows that the missing folder was not created along the way.
    EXPECT_TRUE(entries(home.path()).isEmpty());

    // A script that fails half-way: no database, no temporary file, no journal.
    error.clear();
    // The first statement is valid and writes a row, so the failure comes when the schema and some
    // data are already in the temporary file. That is the case in which cleaning up matters.
    EXPECT_FALSE(createDatabaseFile(home.file("half.mdb"),
                                    QStringLiteral("INSERT INTO ZIP (ZIP_ZIP) VALUES ('1000');\n"
                                                   "INSERT INTO NoSuchTable VALUES (1);"),
                                    &error));
    // SQLite names the missing table in its message, so finding the name here shows that the
    // reason reaches the caller and is not replaced by a general text.
    EXPECT_TRUE(error.contains("NoSuchTable")) << error.toStdString();
    EXPECT_TRUE(entries(home.path()).isEmpty()) << entries(home.path()).join(' ').toStdString();

    // Data that breaks a foreign key is refused as well.
    EXPECT_FALSE(createDatabaseFile(
        home.file("fk.mdb"), QStringLiteral("INSERT INTO Creditors (CRE_BankId) VALUES (77);"),
        &error));
    // Bank 77 cannot exist, because this overload adds only the schema and the reference data
    // before the given script, and neither brings banks.
    EXPECT_TRUE(entries(home.path()).isEmpty());

    // An existing file, or a link in its place, is never replaced.
    const QString existing = home.file("keep.mdb");
    {
        // The inner block closes the file, and so writes its contents to disk, before
        // createDatabaseFile meets it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    // Cleared so that the text left by the previous failure cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(createDatabaseFile(existing, DatabaseKind::Empty, &error));
    EXPECT_TRUE(error.contains("exists")) << error.toStdString();
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    // The link points to a file that does not exist. QFile::exists follows links and answers false
    // for such a one, so a plain existence test would take the name as free; the link itself has
    // to be noticed.
    ASSERT_TRUE(QFile::link(home.file("nowhere.mdb"), home.file("link.mdb")));
    EXPECT_FALSE(createDatabaseFile(home.file("link.mdb"), DatabaseKind::Empty, &error));
    // Shows three things at once: both entries are still there, no temporary file is left, and
    // nowhere.mdb was not created through the link.
    EXPECT_EQ(entries(home.path()), QStringList({"keep.mdb", "link.mdb"}));
}

// A folder that cannot take the database gets nothing, not even a temporary file: a folder
// without write permission (for a user), a file where the folder should be, and a disk that
// fills up half-way (the file size limit; both hold for root as well).
TEST(CreateDatabaseTest, UnwritableFolderGetsNothing) {
    TempHome home;
    QString error;

    // An ordinary file, used below as if it were a folder. No permission is involved, so the case
    // works for every user.
    const QString notAFolder = home.file("file");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain");
    }
    EXPECT_FALSE(createDatabaseFile(notAFolder + "/Quillora.mdb", DatabaseKind::Demo, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(entries(home.path()), QStringList({"file"}));

    const QString full = home.file("full");
    ASSERT_TRUE(QDir().mkpath(full));
    error.clear();
    {
        // The limit is 65,536 bytes, while the demo holds 3432 banks and 5322 postal codes, 8754
        // rows in all. That leaves under 8 bytes a row, so writing has to fail part of the way.
        // The block ends the limit before the checks go on.
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(createDatabaseFile(full + "/Quillora.mdb", DatabaseKind::Demo, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    // The text after << lists what was left over, so a failure names the stray file.
    EXPECT_TRUE(entries(full).isEmpty()) << entries(full).join(' ').toStdString();

    const QString locked = home.file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without write permission no entry can be added, but reading and entering stay allowed, as
    // entries has to list the folder below.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Whether the permission holds is found out by trying, not by asking for the user: where the
    // probe file can be created, the case cannot be tested and is skipped.
    QFile probe(locked + "/probe");
    if (!probe.open(QIODevice::WriteOnly)) { // root writes there all the same
        error.clear();
        EXPECT_FALSE(createDatabaseFile(locked + "/Quillora.mdb", DatabaseKind::Demo, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(entries(locked).isEmpty());
    }
    // Takes the probe file away again where it could be created; otherwise there is nothing to
    // remove.
    probe.remove();
    // Gives the owner write permission back, without which nothing inside the folder could be
    // deleted.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Two connections stand for two sessions on one database. Each has to see only its own list of
// debit accounts, although the table name is the same and also exists in the file.
TEST(CreateDatabaseTest, TempUserDebitorsAreSeparatePerConnection) {
    TempHome home;
    const QString path = createFile(home, DatabaseKind::Demo);
    Connection first(path);
    Connection second(path);
    // Held in a variable of its own, since constData points into this array and it is used for
    // three calls.
    const QByteArray temp = DbResources::tempTablesSql().toUtf8();
    ASSERT_EQ(first.exec(temp.constData()), SQLITE_OK);
    ASSERT_EQ(second.exec(temp.constData()), SQLITE_OK);
    // SQLite looks up an unqualified name among the temporary tables before the file's own. The
    // rows therefore go into the temporary table of the first connection, not into the file.
    ASSERT_EQ(first.exec("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_Right) "
                         "SELECT DEB_Id, DEB_ClientId, 3 FROM Debitors"),
              SQLITE_OK);
    EXPECT_EQ(first.value("SELECT count(*) FROM UserDebitors"), "6");
    // The second connection finds its own temporary table, which is empty.
    EXPECT_EQ(second.value("SELECT count(*) FROM UserDebitors"), "0");
    // The main. prefix gets past the temporary table to the one in the file. A count of 0 proves
    // that nothing was written there; without the prefix this line would only repeat the one
    // above.
    EXPECT_EQ(second.value("SELECT count(*) FROM main.UserDebitors"), "0");
    // Running the script again on an open connection keeps the rows.
    ASSERT_EQ(first.exec(temp.constData()), SQLITE_OK);
    // A script that dropped and recreated the table would give 0 here, and the session would lose
    // its debit accounts.
    EXPECT_EQ(first.value("SELECT count(*) FROM UserDebitors"), "6");
    // Same columns as the main-schema table.
    EXPECT_EQ(first.rows("SELECT name, type FROM pragma_table_info('UserDebitors', 'temp')"),
              first.rows("SELECT name, type FROM pragma_table_info('UserDebitors', 'main')"));
}

// Runs the ql-dbinit program itself, so argument handling, exit codes and standard input are
// tested as a user meets them. The path of the program is fixed at build time through
// QL_DBINIT_PATH.
class DbInitToolTest : public ::testing::Test {
protected:
    static QString tool() { return QStringLiteral(QL_DBINIT_PATH); }
    // Returns the exit code of the program. Negative values stand for trouble with the process: -1
    // it did not start, -2 it was not done after 30 seconds, -3 it crashed. They cannot be
    // mistaken for the tool's own codes 0, 1 and 2.
    static int run(const QStringList& args, const QByteArray& input = {},
                   QByteArray* errors = nullptr) {
        QProcess process;
        process.start(tool(), args);
        if (!process.waitForStarted())
            return -1;
        process.write(input);
        // Sends the end of input once the data is written. Without it a program waiting for a line
        // that never comes would hang until the time limit.
        process.closeWriteChannel();
        if (!process.waitForFinished(30000))
            return -2;
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    }
};

TEST_F(DbInitToolTest, CreatesDatabaseFilesOfEachKind) {
    TempHome home;
    for (const char* kind : {"empty", "demo", "test"}) {
        const QString path = home.file(QString(kind) + ".mdb");
        EXPECT_EQ(run({kind, path}), 0) << kind;
        // The process has ended by now, so the file is complete and no longer in use by the tool.
        Connection c(path);
        EXPECT_EQ(c.value("SELECT Value FROM QL_DatabaseProperties WHERE Name = 'KR_QLVersion'"),
                  "090000");
    }
    // Opens the file that the loop made for "demo"; the single client shows that the word on the
    // command line reached the right kind.
    Connection demo(home.file("demo.mdb"));
    EXPECT_EQ(demo.value("SELECT count(*) FROM Clients"), "1");
}

TEST_F(DbInitToolTest, RefusesBadUseWithoutTouchingFiles) {
    TempHome home;
    QByteArray errors;
    // Two arguments pass the first length check, so this reaches the last branch, where the word
    // matches none of the kinds.
    EXPECT_EQ(run({"bogus", home.file("x.mdb")}, {}, &errors), 2);
    EXPECT_TRUE(errors.contains("usage"));
    // One argument is too few and is refused before any command is looked at.
    EXPECT_EQ(run({"demo"}), 2);
    EXPECT_FALSE(QFileInfo::exists(home.file("x.mdb")));
    const QString path = home.file("demo.mdb");
    ASSERT_EQ(run({"demo", path}), 0);
    const qint64 size = QFileInfo(path).size();
    // The command line is correct this time, so the code is 1 for a failed operation and not 2 for
    // wrong use.
    EXPECT_EQ(run({"empty", path}, {}, &errors), 1);
    EXPECT_TRUE(errors.contains("exists"));
    // A different kind was asked for, so a replaced file would differ in size: Empty lacks the
    // client and the debit accounts of the demo.
    EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST_F(DbInitToolTest, WorkgroupPasswordFromArgumentOrStandardInput) {
    TempHome home;
    const QString path = home.file("system.mdw");
    // The file does not exist yet, so this first run also creates it. The password contains a
    // space and ends at the line break, which does not belong to it.
    ASSERT_EQ(run({"workgroup", path, "Admin"}, "from stdin\n"), 0);
    // "-" asks for standard input explicitly, and the line ends the Windows way, so both the "\n"
    // and the "\r" have to be removed.
    ASSERT_EQ(run({"workgroup", path, "clerk", "-"}, "second\r\n"), 0);
    // Given as an argument, the password is taken from there and the empty standard input is not
    // read.
    ASSERT_EQ(run({"workgroup", path, "viewer", "given"}), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("QUILLORA-WORKGROUP 1"));
    // One account for each of the three runs: the later ones added to the file and did not start
    // it afresh.
    EXPECT_EQ(text.count("account "), 3);
    // Searches the raw bytes of the whole file for each password as it was typed.
    for (const char* secret : {"from stdin", "second", "given"})
        EXPECT_FALSE(text.contains(secret)) << secret;
}
