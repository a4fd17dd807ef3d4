/*
 * Puts together the SQL text that selects the rows to export, and runs nothing itself. Each of the
 * three public functions picks its columns and tables, builds a condition that ties the rows to
 * one client, and lets the shared helper add filter, sort and the closing semicolon. The two
 * payment functions give many columns the same names although one joins live tables and the other
 * reads a single archive table, so a renamed column has to be considered in both.
 */
#include "MExportQueries.h"

#include "MSQL.h"
#include "Variant.h"
#include "modGlobalPayments.h"

namespace MExportQueries {

namespace {

// Joins the parts into one statement and leaves out WHERE or ORDER BY when there is nothing to put
// there. The condition itself is not bracketed, so a caller that needs an OR in it must bracket
// that OR, as the ESR query does.
QString statement(const QString& select, const QString& condition, const QString& filter,
                  const QString& sort) {
    // The filter gets brackets because AND binds tighter than OR. With the condition "USD_ClientId
    // = 7" and the filter "A = 1 OR B = 2" the result is "USD_ClientId = 7 AND (A = 1 OR B = 2)";
    // without them, rows with B = 2 would come in from other clients.
    QString where = condition;
    if (!filter.isEmpty())
        where = where.isEmpty() ? filter : where + QStringLiteral(" AND (") + filter + u')';
    QString sql = select;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!sort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort;
    return sql + u';';
}

} // namespace

// The debit kind and the client form the condition, and the language affects both the country
// column and the sort expression.
QString CurrentPaymentsQuery(int vintDebitKind, const QString& vstrSort, const QString& vstrFilter,
                             long vlngClientId, int vintLanguage) {
    // This column is selected twice, once as CTY_Name and once under its own name, so it can be
    // read either way.
    const QString country = modGlobal::CountryColumn(vintLanguage);
    const QString sort = modGlobal::PaymentSortExpression(vstrSort, vintLanguage);
    // Banks is joined twice, for the debit account's bank and for the creditor's, so the second
    // one needs the alias CreditorBanks and its columns the prefix BNKCRE_ to keep the names
    // apart. The three beneficiary columns fall back to the creditor when the payment's own text
    // is blank. With "3000 Bern" in PAY_Beneficiary2 the ZIP column gives 0 and the city column
    // the whole text; with a blank one they give CRE_ZIP and CRE_City.
    const QString select =
        QStringLiteral(
            "SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, "
            "PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, "
            "PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
            "PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, "
            "PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, "
            "PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, "
            "PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, "
            "PAY_UUID, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, "
            "IIF(TRIM(PAY_Beneficiary1)='',CRE_Name,PAY_Beneficiary1) AS PAY_BeneficiaryName, "
            "IIF(TRIM(PAY_Beneficiary2)='',CRE_ZIP,0) AS PAY_BeneficiaryZIP, "
            "IIF(TRIM(PAY_Beneficiary2)='',CRE_City,PAY_Beneficiary2) AS PAY_BeneficiaryCity, "
            "CLI_Name, CLI_Description, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, "
            "USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, "
            "USD_Right, ") +
        country + QStringLiteral(" AS CTY_Name, ") + country +
        QStringLiteral(
            ", CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, "
            "CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, "
            "Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As "
            "BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, "
            "Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As "
            "BNK_City, Banks.BNK_Foreign As BNK_Foreign, "
            "CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr, CreditorBanks.BNK_PostAccountNr "
            "As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, "
            "CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As "
            "BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As "
            "BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, "
            "BOK_Text, SCT_Text, SOD_Id, ORD_Description, ORD_TransmitDate, ORD_ConfirmDate, "
            "ORD_FileName, CTY_CurrencyCode "
            // A payment is listed when its debit account is one of the user's accounts of the
            // client and its creditor exists; everything else is optional.
            "FROM ((((((((((Payments INNER JOIN UserDebitors ON UserDebitors.USD_DebitorId = "
            "Payments.PAY_DebitorId) "
            "INNER JOIN Clients ON Clients.CLI_Id = UserDebitors.USD_ClientId) "
            "INNER JOIN Creditors ON Creditors.CRE_Id = Payments.PAY_CreditorId) "
            "LEFT JOIN Banks AS CreditorBanks ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) "
            "LEFT JOIN Banks ON Banks.BNK_Id = UserDebitors.USD_BankId) "
            "LEFT JOIN Countries ON Countries.CTY_Code = Payments.PAY_CountryCode) "
            "LEFT JOIN SortCriterias ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) "
            "LEFT JOIN BookingTexts ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) "
            "LEFT JOIN SubOrders ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) "
            "LEFT JOIN Orders ON Orders.ORD_Id = SubOrders.SOD_OrderId)");
    // An account without a bank id counts as a postal account. DebitAll, like any other value,
    // adds no test.
    QString condition;
    if (vintDebitKind == DebitPost)
        condition = QStringLiteral("ISNULL(USD_BankId) AND ");
    else if (vintDebitKind == DebitBank)
        condition = QStringLiteral("NOT ISNULL(USD_BankId) AND ");
    // The client test is added in every case, so the trailing AND of the kind always has something
    // after it: kind 1 and client 7 give "NOT ISNULL(USD_BankId) AND USD_ClientId = 7".
    condition += QStringLiteral("USD_ClientId = ") + QString::number(vlngClientId);
    return statement(select, condition, vstrFilter, sort);
}

// Reads the Archive table alone, so names of clients, banks and creditors come from the archived
// row and not from today's tables. There is no language to choose, because the country name is a
// plain column here.
QString ArchivedPaymentsQuery(int vintDebitKind, const QString& vstrSort, const QString& vstrFilter,
                              long vlngClientId) {
    // The text depends on no argument and is built once. The beneficiary columns follow the same
    // fallback as in the current payments query.
    static const QString select = QStringLiteral(
        "SELECT DISTINCTROW PAY_Id, CLI_Id, CLI_Name, CLI_Description, "
        "USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, "
        "USD_City, USD_CurrencyCode, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_SWIFT, "
        "ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, "
        "ORD_TotAmountCHF, ORD_Type, ORD_FileName, SOD_ReferenceId, "
        "CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, "
        "CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, "
        "BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, "
        "BNKCRE_SWIFT, CTY_Name, SCT_Text, BOK_Text, PAY_Type, Archive.PAY_SubType, "
        "PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
        "PAY_ReferenceNr, "
        "IIF(TRIM(PAY_Beneficiary1)='',CRE_Name,PAY_Beneficiary1) AS PAY_BeneficiaryName, "
        "IIF(TRIM(PAY_Beneficiary2)='',CRE_ZIP,0) AS PAY_BeneficiaryZIP, "
        "IIF(TRIM(PAY_Beneficiary2)='',CRE_City,PAY_Beneficiary2) AS PAY_BeneficiaryCity, "
        "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
        "PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, "
        "PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, "
        "PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, "
        "PAY_CurrencyCodeRecipient, USRSIG_Entered, USRSIG_FirstSignature, "
        "USRSIG_SecondSignature, CTY_CurrencyCode FROM Archive");
    // The archive holds the bank columns under their plain names.
    QString sort = vstrSort;
    // Each pass takes out the first prefix still present, six characters long: "Banks.BNK_Name,
    // Banks.BNK_City" becomes "BNK_Name, BNK_City" after two passes. When none is found, indexOf
    // gives -1 and the text stays as it is.
    for (int i = 0; i < 2; ++i) {
        const int at = sort.indexOf(QStringLiteral("Banks."));
        if (at >= 0)
            sort.remove(at, 6);
    }
    // The archive query tells postal from bank accounts by the missing bank name, where the
    // current payments query looks at the bank id.
    QString condition;
    if (vintDebitKind == DebitPost)
        condition = QStringLiteral("ISNULL(BNK_Name) AND ");
    else if (vintDebitKind == DebitBank)
        condition = QStringLiteral("NOT ISNULL(BNK_Name) AND ");
    // Archived rows of other clients are not this client's to export.
    condition += QStringLiteral("CLI_Id = ") + QString::number(vlngClientId);
    return statement(select, condition, vstrFilter, sort);
}

// Takes no filter; account, client and the optional file date are the whole selection.
QString EsrExportQuery(long vlngDebitorId, long vlngClientId, const QDate& vdatFileDate,
                       const QString& vstrSort) {
    // ESRInfo and Banks are outer joins, so a credit is still listed, with nulls in those columns,
    // when its account has no ESR settings or no bank. The start positions and lengths of the
    // three user fields come with each row, next to the reference number they refer to.
    static const QString select = QStringLiteral(
        "SELECT ESR_Id, ESR_DebitorId, ESR_FileDate, ESR_TransactionType, ESR_ReferenceNr, "
        "ESR_Amount, ESR_CostAmount, ESR_TransmitDate, ESR_ConfirmDate, ESR_DueDate, "
        "ESR_RejectCode, ESR_TransmitReference, ESR_MicrofilmNr, ESR_Comment, "
        "ESI_DebitorId, ESI_ESRNr, ESI_Field1Name, ESI_Field1StartPos, ESI_Field1Len, "
        "ESI_Field2Name, ESI_Field2StartPos, ESI_Field2Len, ESI_Field3Name, ESI_Field3StartPos, "
        "ESI_Field3Len, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, "
        "USD_ZIP, USD_City, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As "
        "BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, "
        "Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As "
        "BNK_City, CLI_Name, CLI_Description "
        "FROM (((ESRPayments INNER JOIN UserDebitors ON UserDebitors.USD_DebitorId = "
        "ESRPayments.ESR_DebitorId) "
        "INNER JOIN Clients ON Clients.CLI_Id = UserDebitors.USD_ClientId) "
        "LEFT JOIN ESRInfo ON ESRInfo.ESI_DebitorId = ESRPayments.ESR_DebitorId) "
        "LEFT JOIN Banks ON Banks.BNK_Id = UserDebitors.USD_BankId");
    // Account and client are both tested, so an account id that does not belong to the client
    // gives no rows. The null test is needed because comparing a null type with 'AC' yields null,
    // not true, and such credits would drop out. The brackets keep the OR from undoing the tests
    // before it.
    QString condition = QStringLiteral("ESR_DebitorId = ") + QString::number(vlngDebitorId) +
                        QStringLiteral(" AND USD_ClientId = ") + QString::number(vlngClientId) +
                        QStringLiteral(" AND (ISNULL(ESR_TransactionType) OR "
                                       "ESR_TransactionType <> 'AC')");
    // A half-open range of one day, so a stored time of day does not matter: 31 December 2023
    // selects from that date up to, but not including, 1 January 2024. addDays carries over the
    // end of a month or year. An invalid date leaves the range out and selects the credits of all
    // files.
    if (vdatFileDate.isValid())
        condition += QStringLiteral(" AND ESR_FileDate >= ") +
                     MSQL::SqlDate(Variant::makeDate(vdatFileDate.year(), vdatFileDate.month(),
                                                     vdatFileDate.day())) +
                     QStringLiteral(" AND ESR_FileDate < ") +
                     MSQL::SqlDate(Variant::makeDate(vdatFileDate.addDays(1).year(),
                                                     vdatFileDate.addDays(1).month(),
                                                     vdatFileDate.addDays(1).day()));
    // The sort text goes in as the caller gave it, and an empty one leaves the order open.
    return statement(select, condition, QString(), vstrSort);
}

} // namespace MExportQueries
