/*
 * Copies the payments of selected orders or suborders into the Archive table, each row holding its
 * own copy of the client, account, bank, creditor and country data, so that it can be read without
 * the source tables. ArchiveOrders drives the work: it counts the payments selected, runs the
 * single INSERT that ArchiveStatement builds, and commits only if as many rows were copied as
 * counted. Count and copy share one key condition, so both look at the same selection. A caller
 * that gets false can ask ArchiveProblem for the reason.
 */
#include "modGlobalArchive.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"

#include <exception>

namespace modGlobal {

namespace {

// DAO option for Execute: a row that cannot be written makes the whole statement fail with an
// error instead of being skipped silently.
constexpr int dbFailOnError = 128;

// Cleared at the start of each ArchiveOrders and filled only by refuse. After a failed database
// call it is therefore empty although the result is false; a failed INSERT is then found in the
// log.
QString g_archiveProblem;

// Opens the bracket that ArchiveStatement closes after the last column. These 16 columns are
// filled by three client values, seven debit account fields and six fields of its bank, in that
// order.
const char* const kTargetColumns =
    "(CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, "
    "USD_Address1, USD_Address2, USD_ZIP, USD_City, "
    "BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Invalid, ";
// This list and the two below go into both the INSERT and the SELECT, which keeps the two sides
// aligned. A column added here must exist in Archive and in the source table under the same name.
// The trailing comma is needed, as more columns follow.
const char* const kOrderColumns = "ORD_Description, ORD_BuildDate, ORD_TransmitDate, "
                                  "ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, "
                                  "ORD_FileName, ";
const char* const kCreditorColumns = "CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, "
                                     "CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, "
                                     "CRE_Foreign, ";
const char* const kPaymentColumns =
    "PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, "
    "PAY_AmountInCHF, PAY_ReferenceNr, "
    "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
    "PAY_Communication5, "
    "PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, "
    "PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, "
    "PAY_UUID, PAY_CurrencyCode, ";

// The ids 3 and 7 give "Orders.ORD_Id=3 OR Orders.ORD_Id=7". An empty list gives an empty text and
// so an invalid WHERE, which is why ArchiveOrders turns it away first. There are no brackets round
// the result: a caller adding an AND must set them.
QString keyCondition(const QList<int32_t>& ids, bool subOrders) {
    const QString key =
        subOrders ? QStringLiteral("SubOrders.SOD_Id") : QStringLiteral("Orders.ORD_Id");
    QStringList parts;
    for (int32_t id : ids)
        parts << key + u'=' + QString::number(id);
    return parts.join(QStringLiteral(" OR "));
}

// A Jet text literal; the quoting helper doubles the apostrophes, so any name arrives as typed.
QString textLiteral(const QString& text) {
    return u'\'' + modCheck::QuoteSql(text) + u'\'';
}

// Only records and logs the reason. Rolling back and returning false remain with the caller.
void refuse(const QString& why) {
    g_archiveProblem = why;
    MLog::WriteLog(QStringLiteral("ArchiveOrders: ") + why);
}

} // namespace

// Builds the text without touching the data. SQL matches the two column lists by position, not by
// name, so a column must be inserted or removed at the same place in both.
QString ArchiveStatement(const QList<int32_t>& vlngIds, bool vblnSubOrders, int32_t vlngClientId,
                         const QString& vstrClientName, const QString& vstrClientDescription,
                         int vintLanguage) {
    QString sql = QStringLiteral("INSERT INTO Archive ");
    sql += QLatin1String(kTargetColumns) + QLatin1String(kOrderColumns) +
           QLatin1String(kCreditorColumns);
    sql += QStringLiteral("BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, "
                          "BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, "
                          "BNKCRE_Invalid, BNKCRE_SWIFT, ");
    sql += QStringLiteral("CTY_CurrencyCode, CTY_Name,  SCT_Text, BOK_Text, ");
    sql += QLatin1String(kPaymentColumns);
    sql += QStringLiteral("PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, "
                          "PAY_IsBookable, PAY_SlipNumber ) ");

    // The client is not part of the joins, so its id and texts are written as constants into each
    // row. DISTINCTROW compares whole source records, not just the selected fields, so two
    // payments with equal contents stay two rows.
    sql += QStringLiteral("SELECT DISTINCTROW ") + QString::number(vlngClientId) +
           QStringLiteral(" AS ClientId, ") + textLiteral(vstrClientName) +
           QStringLiteral(" AS ClientName, ") + textLiteral(vstrClientDescription) +
           QStringLiteral(" AS ClientDescription, ");
    sql += QStringLiteral("DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, "
                          "DEB_Address2, DEB_ZIP, DEB_City, ");
    sql += QStringLiteral("DebBanks.BNK_Name, DebBanks.BNK_Address1, DebBanks.BNK_Address2, "
                          "DebBanks.BNK_ZIP, DebBanks.BNK_City, DebBanks.BNK_Invalid, ");
    sql += QLatin1String(kOrderColumns) + QLatin1String(kCreditorColumns);
    sql += QStringLiteral(
        "CreditorBanks.BNK_ClearingNr, CreditorBanks.BNK_PostAccountNr, CreditorBanks.BNK_Name, "
        "CreditorBanks.BNK_Address1, CreditorBanks.BNK_Address2, CreditorBanks.BNK_ZIP, "
        "CreditorBanks.BNK_City, CreditorBanks.BNK_Foreign, CreditorBanks.BNK_Invalid, "
        "CreditorBanks.BNK_SWIFT, ");
    sql += QStringLiteral("CTY_CurrencyCode, ") + CountryColumn(vintLanguage) +
           QStringLiteral(",  SCT_Text, BOK_Text , ");
    sql += QLatin1String(kPaymentColumns);
    sql += QStringLiteral("PAY_TaxRate, PAY_Bookingtext, PAY_CostCenter, PAY_ProductUnit, "
                          "PAY_IsBookable, PAY_SlipNumber ");

    // Banks is joined twice, once for each side of the payment, hence the aliases. The RIGHT JOINs
    // keep a payment without country, booking text or sort criterion, and accounts or creditors
    // without a bank; those columns stay null. The INNER JOINs drop a payment whose debit account
    // or creditor is missing, which ArchiveOrders notices by the count.
    sql += QStringLiteral(
        "FROM "
        "(Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN "
        "((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = "
        "Creditors.CRE_BankId) INNER JOIN "
        "((Banks AS DebBanks RIGHT JOIN Debitors ON DebBanks.BNK_Id = Debitors.DEB_BankId) "
        "INNER JOIN "
        "(SortCriterias RIGHT JOIN "
        "(BookingTexts RIGHT JOIN "
        "(Countries RIGHT JOIN Payments "
        "ON Countries.CTY_Code = Payments.PAY_CountryCode) "
        "ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) "
        "ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) "
        "ON Debitors.DEB_Id = Payments.PAY_DebitorId) "
        "ON Creditors.CRE_Id = Payments.PAY_CreditorId) "
        "ON SubOrders.SOD_Id = Payments.PAY_SubOrderId ");
    sql += QStringLiteral("WHERE ") + keyCondition(vlngIds, vblnSubOrders) + u';';
    return sql;
}

QString ArchiveProblem() {
    return g_archiveProblem;
}

// True means that the copy was committed at this level, and only then may the caller delete the
// orders.
bool ArchiveOrders(const QList<int32_t>& vlngIds, bool vblnSubOrders) {
    g_archiveProblem.clear();
    clsDatabase* db = modGlobal::Database();
    if (!db) {
        refuse(QStringLiteral("no database is open"));
        return false;
    }
    if (vlngIds.isEmpty()) {
        refuse(QStringLiteral("no order was given"));
        return false;
    }
    const int32_t clientId = int32_t(modGlobal::CurrentClientId());

    const QString clientName = CurrentClientName();
    QString clientDescription;
    std::shared_ptr<JetRecordset> client;
    if (!db->OpenRecordset(client,
                           QStringLiteral("SELECT CLI_Description FROM Clients WHERE CLI_Id=") +
                               QString::number(clientId) + u';',
                           4))
        return false;
    // A client without a row is no obstacle: the description stays empty and the copy goes on.
    if (!client->IsEOF())
        clientDescription = client->Value(QStringLiteral("CLI_Description")).toString();
    client->Close();

    // Every payment of the selection must reach the archive: the orders are deleted next.
    std::shared_ptr<JetRecordset> count;
    // Joins neither debit accounts nor creditors, so it also counts the payments that the copy
    // would drop. With the joins of the INSERT both numbers would shrink together and the loss
    // would go unnoticed.
    if (!db->OpenRecordset(count,
                           QStringLiteral("SELECT Count(*) AS N FROM (Orders INNER JOIN "
                                          "SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) "
                                          "INNER JOIN Payments ON SubOrders.SOD_Id = "
                                          "Payments.PAY_SubOrderId WHERE ") +
                               keyCondition(vlngIds, vblnSubOrders) + u';',
                           4))
        return false;
    // Count(*) without grouping returns exactly one row, so no test for the end is needed. Orders
    // without payments give 0 here and 0 copied, which counts as success.
    const long expected = long(count->Value(QStringLiteral("N")).toLong());
    count->Close();

    const QString sql = ArchiveStatement(vlngIds, vblnSubOrders, clientId, clientName,
                                         clientDescription, modRegistryApp::GetLanguageSetting(7));
    // A level of its own (a savepoint inside the caller's transaction), so that a refused
    // copy leaves the archive as it was while the caller's other work stays.
    if (!db->BeginTrans())
        return false;
    if (!db->Execute(sql, Variant(dbFailOnError))) {
        // Number and text are fetched before the rollback, which is a database call of its own and
        // could replace them.
        const long number = db->LastError();
        const QString description = db->LastErrorDescription();
        db->Rollback();
        MLog::WriteLog(QStringLiteral("ArchiveOrders: ") + QString::number(number) + u' ' +
                       description);
        return false;
    }
    // If one of five payments has no creditor, 4 rows are copied against 5 expected: the four are
    // rolled back and the reason reads "4 of 5 payments".
    const long copied = db->Database()->RecordsAffected();
    if (copied != expected) {
        db->Rollback();
        refuse(QStringLiteral("%1 of %2 payments could be copied (debit account or creditor "
                              "missing); nothing was archived")
                   .arg(copied)
                   .arg(expected));
        return false;
    }
    return db->CommitTrans();
}

} // namespace modGlobal
