/*
 * Puts together the SQL text for the credits window; nothing is run here, the callers open the
 * statements themselves. OpenESRQuery and OpenExportRecordset share the helpers below: the fixed
 * conditions come first, then the caller's criterion through tail, then order, which ends the
 * statement. FileDateCriterion supplies a text that fits the criterion argument of either.
 */
#include "ESRQueries.h"

#include "MSQL.h"
#include "Variant.h"

namespace ESRQueries {

namespace {

QString sqlDate(const QDate& date) {
    return MSQL::SqlDate(Variant(Variant::naive(date)));
}

// The brackets keep an OR inside the criterion from reaching past the client and account
// conditions. The text starts with AND, so a WHERE must already stand before it.
QString tail(const QString& where) {
    QString sql;
    if (!where.isEmpty())
        sql += QStringLiteral(" AND (") + where + u')';
    return sql;
}

// Closes the statement with its semicolon even without a sort, so nothing may be added after it.
QString order(const QString& orderBy) {
    return orderBy.isEmpty() ? QStringLiteral(";") : QStringLiteral(" ORDER BY ") + orderBy + u';';
}

} // namespace

// An invalid date gives an empty text, which tail drops, so the query then covers all file dates.
QString FileDateCriterion(const QDate& vdatFileDate) {
    return vdatFileDate.isValid() ? QStringLiteral("ESR_FileDate=") + sqlDate(vdatFileDate)
                                  : QString();
}

QString OpenESRQuery(long vlngClientId, long vlngDebitorId, const QString& vstrOrderBy,
                     const QString& vstrWhere, int vintKind) {
    QString sql = QStringLiteral("SELECT ");
    switch (vintKind) {
    case FileDates:
        sql += QStringLiteral("ESR_FileDate");
        break;
    case ESRPlusCosts:
        sql += QStringLiteral("SUM(ESR_CostAmount) AS ESRPlusCosts");
        break;
    default:
        sql += QStringLiteral("ESRPayments.*");
        break;
    }
    sql += QStringLiteral(" FROM UserDebitors INNER JOIN ESRPayments "
                          "ON ESRPayments.ESR_DebitorId=UserDebitors.USD_DebitorId ");
    sql += QStringLiteral(" WHERE UserDebitors.USD_ClientId=") + QString::number(vlngClientId) +
           QStringLiteral(" AND UserDebitors.USD_DebitorId=") + QString::number(vlngDebitorId) +
           u' ';
    // Fee rows carry the type AC: ESRPlusCosts sums just those, AllRows keeps both sorts, and the
    // other kinds leave the fees out. The opening quote of the literal is closed by the shared
    // text that follows.
    if (vintKind != AllRows)
        sql +=
            (vintKind == ESRPlusCosts ? QStringLiteral("AND ESRPayments.ESR_TransactionType='")
                                      : QStringLiteral("AND ESRPayments.ESR_TransactionType<>'")) +
            QStringLiteral("AC' ");
    sql += tail(vstrWhere);
    // Grouping makes the dates distinct and has to stand after the conditions and before the sort.
    if (vintKind == FileDates)
        sql += QStringLiteral("GROUP BY ESR_FileDate ");
    return sql + order(vstrOrderBy);
}

// The left join keeps the credits of an account without a bank, with empty bank columns. The inner
// joins drop a credit whose account has no ESRInfo row.
QString OpenExportRecordset(long vlngClientId, long vlngDebitorId, const QDate& vdatFileDate,
                            const QString& vstrOrderBy, const QString& vstrWhere) {
    // One row per credit with its client, account, ESR info and (when it has one) bank.
    QString sql = QStringLiteral(
        "SELECT DISTINCTROW ESR_Id, ESR_DebitorId, ESR_FileDate, ESR_TransactionType, "
        "ESR_ReferenceNr, ESR_Amount, ESR_TransmitDate, ESR_ConfirmDate, ESR_DueDate, "
        "ESR_CostAmount, ESR_Comment, ESR_RejectCode, ESR_TransmitReference, ESR_MicrofilmNr, "
        "CLI_Name, CLI_Description, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, "
        "USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Right, ESRInfo.*, BNK_ClearingNr, "
        "BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City "
        "FROM (((ESRPayments INNER JOIN UserDebitors ON UserDebitors.USD_DebitorId = "
        "ESRPayments.ESR_DebitorId) INNER JOIN Clients ON Clients.CLI_Id = "
        "UserDebitors.USD_ClientId) INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId = "
        "UserDebitors.USD_DebitorId) LEFT JOIN Banks ON Banks.BNK_Id = UserDebitors.USD_BankId");
    sql += QStringLiteral(" WHERE UserDebitors.USD_ClientId=") + QString::number(vlngClientId) +
           QStringLiteral(" AND UserDebitors.USD_DebitorId=") + QString::number(vlngDebitorId) +
           QStringLiteral(" AND ESRPayments.ESR_TransactionType<>'AC' ");
    if (vdatFileDate.isValid())
        sql += QStringLiteral(" AND ESR_FileDate=") + sqlDate(vdatFileDate);
    sql += tail(vstrWhere);
    return sql + order(vstrOrderBy);
}

// Counts the rows of a group that are not fees: two credits and one fee give 2, a lone fee gives
// 0.
QString OrphanFeeGroups() {
    return QStringLiteral("SELECT SUM(IIF(ESR_TransactionType='AC',0,1)) AS RecordCount, "
                          "ESR_DebitorId, ESR_FileDate FROM ESRPayments "
                          "GROUP BY ESR_DebitorId, ESR_FileDate ;");
}

// There is no condition on the type, so this is for groups counted as 0; elsewhere it would delete
// credits too.
QString DeleteFeeGroup(long vlngDebitorId, const QDate& vdatFileDate) {
    return QStringLiteral("DELETE FROM ESRPayments WHERE ESR_FileDate=") + sqlDate(vdatFileDate) +
           QStringLiteral(" AND ESR_DebitorId=") + QString::number(vlngDebitorId);
}

} // namespace ESRQueries
