/*
 * Builds the SQL text behind the payment editing lists and opens recordsets on it. The CreateDS
 * functions take client, user and language from the session, have a builder write the statement
 * and hand it to openList. Open payments go another way: only their condition is made here, and
 * modGlobal puts it into the full query. Each list tells Bank from Post by its own data: a bank id
 * for payments and debit accounts, the subtype for templates, the order type for the archive.
 */
#include "EditPaymentsQueries.h"

#include "JetRecordset.h"
#include "MLog.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"

namespace EditPaymentsQueries {

namespace {

QString number(long value) {
    return QString::number(value);
}

// Closes a statement with its semicolon, so nothing may be appended afterwards. An empty sort
// gives just the semicolon, as ORDER BY without a column is a syntax error. Callers pass the
// keyword with a leading space where their text may not end in one.
QString ordered(const QString& sort, const QString& keyword) {
    return sort.isEmpty() ? QStringLiteral(";") : keyword + sort + u';';
}

// Opens a statement into rds; a failure leaves rds alone and writes the log line of the list.
void openList(Recordset& rds, const QString& sql, long type, const char* listName) {
    // Without a database object there is no error number to ask for, so this return leaves no log
    // line.
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    if (!db->OpenRecordset(rds, sql, type))
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset(") + QLatin1String(listName) +
                       QStringLiteral("). Error #") + number(db->LastError()));
}

} // namespace

// The state test always comes first, so kind and filter can each follow with a leading AND. Bank
// without a filter gives "(Payments.PAY_State <6) AND (UserDebitors.USD_BankId Is Not Null) "; All
// adds no test on the bank id.
QString PaymentsCondition(AccountKind vKind, const QString& vstrFilter) {
    QString condition = QStringLiteral("(Payments.PAY_State <") + number(6) + QStringLiteral(") ");
    if (vKind == AccountKind::Bank)
        condition += QStringLiteral("AND (UserDebitors.USD_BankId Is Not Null) ");
    else if (vKind == AccountKind::Post)
        condition += QStringLiteral("AND (UserDebitors.USD_BankId Is Null) ");
    if (!vstrFilter.isEmpty())
        condition += QStringLiteral("AND ") + vstrFilter + u' ';
    return condition;
}

// Shares PaymentsCondition with CreateDSPayments. EditPaymentsRows::TotalsOf counts over this
// text, so its figures fit the listed rows only while both use the same condition.
QString PaymentsStatement(AccountKind vKind, const QString& vstrSort, const QString& vstrFilter) {
    return modGlobal::PaymentsQuery(vstrSort, PaymentsCondition(vKind, vstrFilter));
}

QString TemplatesSort(const QString& vstrSort, int vintLanguage) {
    return modGlobal::PaymentSortExpression(vstrSort, vintLanguage);
}

// Selects the template columns under the PAY_ names, so a template row can be read with the field
// names of a payment. A further template column needs its alias here as well.
QString TemplatesStatement(const QString& vstrSort, const QString& vstrFilter,
                           std::optional<AccountKind> vKind, int vintLanguage, long vlngClientId) {
    const QString country = modGlobal::CountryColumn(vintLanguage);
    const QString sort = TemplatesSort(vstrSort, vintLanguage);
    // The computed beneficiary columns fall back on the creditor when the template's text is
    // blank. The name depends on PTM_Beneficiary1, ZIP and city both on PTM_Beneficiary2: with
    // "3000 Bern" there, the row gets ZIP 0 and city "3000 Bern"; with a blank, CRE_ZIP and
    // CRE_City.
    QString sql = QStringLiteral(
        "SELECT DISTINCTROW "
        "PTM_Id As PAY_Id, PTM_ClientId AS USD_ClientId, PTM_CreditorId As PAY_CreditorId, "
        "PTM_CountryCode As PAY_CountryCode, PTM_BookingTextId As PAY_BookingTextId,  "
        "PTM_SortCriteriaId As PAY_SortCriteriaId, PTM_Type As PAY_Type,  "
        "PTM_SubType As PAY_SubType, PTM_AmountCHF As PAY_AmountCHF, PTM_AmountFC As "
        "PAY_AmountFC,  "
        "PTM_AmountInCHF As PAY_AmountInCHF, PTM_ReferenceNr As PAY_ReferenceNr,  "
        "PTM_Communication1 As PAY_Communication1, PTM_Communication2 As PAY_Communication2, "
        "PTM_Communication3 As PAY_Communication3, PTM_Communication4 As PAY_Communication4, "
        "PTM_Communication5 As PAY_Communication5,  "
        "PTM_Instruction1 As PAY_Instruction1, PTM_Instruction2 As PAY_Instruction2, "
        "PTM_Instruction3 As PAY_Instruction3, "
        "IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1) AS PAY_BeneficiaryName, "
        "IIF(TRIM(PTM_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, "
        "IIF(TRIM(PTM_Beneficiary2) = '', CRE_City, PTM_Beneficiary2) AS PAY_BeneficiaryCity, "
        "PTM_Instruction4 As PAY_Instruction4, PTM_Instruction5 As PAY_Instruction5,  "
        "PTM_Beneficiary1 As PAY_Beneficiary1, PTM_Beneficiary2 As PAY_Beneficiary2,  "
        "PTM_Salary As PAY_Salary, PTM_PersonalDelivery As PAY_PersonalDelivery,  "
        "PTM_CurrencyCode AS PAY_CurrencyCode, PTM_CurrencyCodeRecipient AS "
        "PAY_CurrencyCodeRecipient, "
        "PTM_TaxRate as PAY_TaxRate, "
        "PTM_Bookingtext as PAY_Bookingtext, PTM_CostCenter as PAY_CostCenter, PTM_ProductUnit "
        "as PAY_ProductUnit, "
        "CTY_CurrencyCode, ");
    sql += country + QStringLiteral(" AS CTY_Name,") + country;
    // The RIGHT JOINs keep a template whose currency, booking text, sort criterion or country has
    // no match, and a creditor without a bank; those columns are then Null. The INNER JOIN is
    // strict: a template without an existing creditor is not listed.
    sql += QStringLiteral(
        ", CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, "
        "CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, "
        "BNK_ClearingNr as BNKCRE_ClearingNr, BNK_PostAccountNr As BNKCRE_PostAccountNr, "
        "BNK_Name As BNKCRE_Name, BNK_Address1 As BNKCRE_Address1, BNK_Address2 As "
        "BNKCRE_Address2, BNK_ZIP As BNKCRE_ZIP, BNK_City As BNKCRE_City, BNK_Foreign As "
        "BNKCRE_Foreign, BNK_SWIFT AS BNKCRE_SWIFT, "
        "BOK_Text, SCT_Text "
        "FROM (Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN "
        "(Countries RIGHT JOIN "
        "(SortCriterias RIGHT JOIN "
        "(BookingTexts RIGHT JOIN "
        "(Currencies RIGHT JOIN PmntTemplates "
        "ON Currencies.CRY_Code = PmntTemplates.PTM_CurrencyCode) "
        "ON BookingTexts.BOK_Id = PmntTemplates.PTM_BookingTextId) "
        "ON SortCriterias.SCT_Id = PmntTemplates.PTM_SortCriteriaId) "
        "ON Countries.CTY_Code = PmntTemplates.PTM_CountryCode) "
        "ON Creditors.CRE_Id = PmntTemplates.PTM_CreditorId ");
    sql += QStringLiteral(" WHERE PTM_ClientId=") + number(vlngClientId);
    const AccountKind kind = vKind.value_or(AccountKind::All);
    if (kind == AccountKind::All) {
        // The brackets keep an OR inside the filter under the client condition; AND binds tighter,
        // so without them rows of other clients could match.
        if (!vstrFilter.isEmpty())
            sql += QStringLiteral(" AND (") + vstrFilter + QStringLiteral(") ");
        // Without a filter the text ends in the client number, so the keyword brings its own
        // space: client 7 gives "PTM_ClientId=7 ORDER BY ...".
        return sql + ordered(sort, QStringLiteral(" ORDER BY "));
    }
    // Subtype 201 is listed under Bank and 199 under Post; exactly 200 appears only under All.
    sql += kind == AccountKind::Bank ? QStringLiteral(" AND (PmntTemplates.PTM_SubType > 200) ")
                                     : QStringLiteral(" AND (PmntTemplates.PTM_SubType < 200) ");
    if (!vstrFilter.isEmpty())
        sql += QStringLiteral("AND ") + vstrFilter + u' ';
    return sql + ordered(sort, QStringLiteral("ORDER BY "));
}

// Gathers columns and joins in sql and the tests in condition, and joins the two in the switch.
// The condition starts with the client test and so is never empty, which lets each WHERE end with
// it. A missing contract or bank leaves Null columns, while an account without an ESRInfo row
// drops out.
QString DebitorsStatement(const QString& vstrSort, const QString& vstrFilter, AccountKind vKind,
                          long vlngClientId, bool vblnAdministrator, long vlngUserId) {
    QString sql = QStringLiteral("SELECT DISTINCTROW "
                                 "DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
                                 "DEB_Description1,  DEB_Name, DEB_Address1, "
                                 "DEB_Address2, DEB_ZIP, DEB_City, DEB_Saldo, "
                                 "DEB_SaldoDateTime, DEB_CurrencyCode, "
                                 "BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, "
                                 "BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, "
                                 "CON_Id, CON_ContractNr, CON_Institute, CON_Type, "
                                 "ESI_ESRNr ");
    QString condition = QStringLiteral("DEB_ClientId=") + number(vlngClientId);
    if (!vstrFilter.isEmpty())
        condition += QStringLiteral(" AND ") + vstrFilter;
    // An administrator's statement does not touch Authorisations, so accounts without any
    // authorisation row are listed too and vlngUserId is not read.
    if (vblnAdministrator) {
        sql += QStringLiteral("FROM Banks RIGHT JOIN "
                              "(Contracts RIGHT JOIN "
                              "(Debitors INNER JOIN "
                              "ESRInfo ON ESRInfo.ESI_DebitorId=Debitors.DEB_Id) "
                              "ON Contracts.CON_Id = Debitors.DEB_ContractId) "
                              "ON Banks.BNK_Id = Debitors.DEB_BankId ");
    } else {
        // This join and the AUT_UserId test below belong together: the join alone would also let
        // through accounts authorised for other users. The earlier joins are bracketed because Jet
        // SQL expects nested joins in parentheses.
        sql += QStringLiteral("FROM (Banks RIGHT JOIN "
                              "(Contracts RIGHT JOIN "
                              "(Debitors INNER JOIN "
                              "ESRInfo ON ESRInfo.ESI_DebitorId=Debitors.DEB_Id) "
                              "ON Contracts.CON_Id = Debitors.DEB_ContractId) "
                              "ON Banks.BNK_Id = Debitors.DEB_BankId) INNER JOIN Authorisations "
                              "ON Debitors.DEB_Id = Authorisations.AUT_DebitorId ");
        condition += QStringLiteral(" AND (AUT_UserId = ") + number(vlngUserId) + u')';
    }
    switch (vKind) {
    case AccountKind::All:
        sql += QStringLiteral("WHERE ") + condition + u' ';
        break;
    case AccountKind::Bank:
        sql += QStringLiteral("WHERE (Debitors.DEB_BankId IS NOT Null) AND ") + condition + u' ';
        break;
    case AccountKind::Post:
        sql += QStringLiteral("WHERE (Debitors.DEB_BankId IS Null) AND ") + condition + u' ';
        break;
    }
    return sql + ordered(vstrSort, QStringLiteral("ORDER BY "));
}

// Reads the single source Archive without joins, so a column wanted in the list must exist there
// under the name used here.
QString ArchiveStatement(const QString& vstrSort, const QString& vstrFilter, AccountKind vKind,
                         long vlngClientId) {
    QString sql = QStringLiteral(
        "SELECT DISTINCTROW "
        "PAY_Id, CLI_Name, CLI_Description, "
        "USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, "
        "USD_City, "
        "BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, "
        "ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, "
        "ORD_TotAmountCHF, ORD_Type, ORD_FileName, "
        "CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, "
        "CRE_City, CRE_Foreign, "
        "BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, "
        "BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_SWIFT, "
        "CTY_CurrencyCode, CTY_Name, SCT_Text, BOK_Text, "
        "PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, "
        "PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, "
        "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
        "PAY_Communication5, "
        "PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, "
        "PAY_Instruction5, "
        "PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, "
        "PAY_CurrencyCode, PAY_CurrencyCodeRecipient, "
        "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, "
        "IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, "
        "IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, "
        "PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, "
        "PAY_SlipNumber, "
        "USRSIG_Entered, USRSIG_FirstSignature, USRSIG_SecondSignature "
        "FROM Archive ");
    sql += QStringLiteral("WHERE CLI_Id=") + number(vlngClientId) + u' ';
    // Order types 0, 2, 8 and 10 count as Bank, 1 and 9 as Post; another type shows only under
    // All. The brackets hold the OR chain together behind the client test.
    if (vKind == AccountKind::Bank) {
        sql += QStringLiteral("AND (ORD_Type = ") + number(0) + QStringLiteral(" OR ORD_Type = ") +
               number(2) + QStringLiteral(" OR ORD_Type = ") + number(10) +
               QStringLiteral(" OR ORD_Type = ") + number(8) + QStringLiteral(") ");
    } else if (vKind == AccountKind::Post) {
        sql += QStringLiteral("AND (ORD_Type = ") + number(1) + QStringLiteral(" OR ORD_Type = ") +
               number(9) + QStringLiteral(") ");
    }
    if (!vstrFilter.isEmpty())
        sql += QStringLiteral(" AND (") + vstrFilter + QStringLiteral(") ");
    return sql + ordered(vstrSort, QStringLiteral(" ORDER BY "));
}

// Returns 0 both for an empty table and for a failed read; the result does not tell the two apart.
long CountDebitors() {
    clsDatabase* db = modGlobal::Database();
    Recordset rs;
    if (!db || !db->OpenRecordset(rs,
                                  QStringLiteral("SELECT COUNT(DEB_Id) AS DEB_CountDebitor FROM "
                                                 "Debitors;"),
                                  4)) {
        // Without the count Add stays off on the payments tab; the reason goes to the log.
        if (db)
            MLog::WriteLog(QStringLiteral("Error in OpenRecordset(Debitors). Error #") +
                           number(db->LastError()));
        return 0;
    }
    // The IsEOF test keeps Value from being called without a current row.
    const long count =
        rs->IsEOF() ? 0 : long(rs->Value(QStringLiteral("DEB_CountDebitor")).toLong());
    rs->Close();
    return count;
}

// Passes only the condition on; the payments query in modGlobal supplies the rest of the
// statement.
void CreateDSPayments(Recordset& rdsPayments, AccountKind vKind, const QString& rstrSort,
                      const QString& rstrFilter) {
    modGlobal::OpenPaymentsRecordset(rdsPayments, rstrSort, PaymentsCondition(vKind, rstrFilter));
}

// Reads language and client at each call, so a changed language shows when the list is next
// opened. TotalsOf reads the same two for its count.
void CreateDSPayTmpl(Recordset& rdsPTM, const QString& rstrSort, const QString& rstrFilter,
                     std::optional<AccountKind> vKind) {
    openList(rdsPTM,
             TemplatesStatement(rstrSort, rstrFilter, vKind, modRegistryApp::GetLanguageSetting(7),
                                modGlobal::CurrentClientId()),
             2, "mdsPTM");
}

void CreateDSDebitors(Recordset& rdsDebitors, AccountKind vKind, const QString& rstrSort,
                      const QString& rstrFilter) {
    openList(rdsDebitors,
             DebitorsStatement(rstrSort, rstrFilter, vKind, modGlobal::CurrentClientId(),
                               modGlobal::CurrentUserIsAdministrator(), modGlobal::CurrentUserId()),
             2, "mdsDebitors");
}

// Here the recordset type is the caller's choice, where the templates and debit accounts fix it at
// 2.
void CreateDSArchive(Recordset& rdsArchive, AccountKind vKind, const QString& rstrSort,
                     const QString& rstrFilter, long vlngType) {
    openList(rdsArchive,
             ArchiveStatement(rstrSort, rstrFilter, vKind, modGlobal::CurrentClientId()), vlngType,
             "mdsArchive");
}

} // namespace EditPaymentsQueries
