/*
 * Builds and opens the payment queries, adds up payments by currency and remembers the last debit
 * account. A query is put together from a cached select list, shared join text, a restriction to
 * the current client and a sort expression. The select list holds the country column of one
 * language, so BuildPaymentQuery must run again after the language changes. The total functions
 * read rows through CurrencyTotals, which moves the recordset it is given. RememberDebitAccount
 * fills the file-level account memory that SelectLastDebitAccount later searches with.
 */
#include "modGlobalPayments.h"

#include "JetError.h"
#include "JetRecordset.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modRegistryApp.h"

#include <QStringList>

#include <algorithm>
#include <exception>

namespace modGlobal {

namespace {

// Built on first use by PaymentSelectList and kept until BuildPaymentQuery runs again; empty means
// not built yet.
QString g_paymentSelectList;
// The bank and the postal number are kept side by side, so remembering one kind does not lose the
// other.
QString g_lastBankAccountNr;
QString g_lastPostAccountNr;
// 1 after a bank account, 2 after a postal account, 0 while nothing is remembered.
int16_t g_lastAccountKind = 0;

// FROM pieces 2 to 13 shared by both openers.
const char* const kPaymentJoins = "((Banks AS CreditorBanks RIGHT JOIN Creditors ON "
                                  "CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN "
                                  "(SortCriterias RIGHT JOIN "
                                  "(BookingTexts RIGHT JOIN "
                                  "(Countries RIGHT JOIN "
                                  "(Banks RIGHT JOIN "
                                  "(UserDebitors INNER JOIN Payments "
                                  "ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) "
                                  "ON Banks.BNK_Id = UserDebitors.USD_BankId) "
                                  "ON Countries.CTY_Code = Payments.PAY_CountryCode) "
                                  "ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) "
                                  "ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) "
                                  "ON Creditors.CRE_Id = Payments.PAY_CreditorId) ";
// Kept apart from kPaymentJoins because OrderPaymentsQuery has to place the ON clause of the
// sub-orders between the two.
const char* const kCurrencyJoin = "ON Currencies.CRY_Code = Payments.PAY_CurrencyCode ";

int currentLanguage() {
    return modRegistryApp::GetLanguageSetting(7);
}

// Ends the statement in either case: an empty sort gives just ";", otherwise " ORDER BY ", the
// sort and ";".
QString ending(const QString& orderBy) {
    const QString sort = PaymentSortExpression(orderBy, currentLanguage());
    return sort.isEmpty() ? QStringLiteral(";") : QStringLiteral(" ORDER BY ") + sort + u';';
}

// With no database the caller's rrs stays as it was passed in.
void openInto(Recordset& rrs, const QString& sql, long type) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    db->OpenRecordset(rrs, sql, type);
}

} // namespace

// The number is the language setting; a value other than 9, 12 or 16 gives the CTY_Name_D column.
QString CountryColumn(int vintLanguage) {
    switch (vintLanguage) {
    case 9:
        return QStringLiteral("CTY_Name_E");
    case 12:
        return QStringLiteral("CTY_Name_F");
    case 16:
        return QStringLiteral("CTY_Name_I");
    default:
        return QStringLiteral("CTY_Name_D");
    }
}

// The country column is selected twice: as CTY_Name, the fixed name GetPaymentCountryName reads,
// and under its own name, which PaymentSortExpression sorts by. A blank PAY_Beneficiary1 is
// replaced by the creditor's name, and a blank PAY_Beneficiary2 by the creditor's city and ZIP;
// when PAY_Beneficiary2 is filled, PAY_BeneficiaryZIP is 0. The text ends without FROM, so that
// OrderPaymentsQuery can append one more column.
void BuildPaymentQuery() {
    const QString country = CountryColumn(currentLanguage());
    g_paymentSelectList =
        QStringLiteral(
            "SELECT DISTINCTROW "
            "PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, "
            "PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, "
            "PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  "
            "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
            "PAY_Communication5,  "
            "PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, "
            "PAY_Instruction5,  "
            "PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, "
            "PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, "
            "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, "
            "IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, "
            "IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, "
            "PAY_IsBookable, PAY_SlipNumber, "
            "USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, "
            "USD_Address2, USD_ZIP, USD_City, "
            "USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, "
            "USD_BookeepingAccount, CTY_CurrencyCode, ") +
        country + QStringLiteral(" AS CTY_Name,") + country +
        QStringLiteral(
            ", CRY_Code, "
            "CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, "
            "CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, "
            "Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As "
            "BNK_PostAccountNr, "
            "Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 "
            "As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, "
            "Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, "
            "CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr "
            "As BNKCRE_PostAccountNr, "
            "CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As "
            "BNKCRE_Address1, "
            "CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, "
            "CreditorBanks.BNK_City As BNKCRE_City, "
            "CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as "
            "BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text ");
}

QString PaymentSelectList() {
    if (g_paymentSelectList.isEmpty())
        BuildPaymentQuery();
    return g_paymentSelectList;
}

// A sort that does not mention CTY_Name passes through unchanged. Otherwise the language's column
// replaces the whole text, and only a DESC at its very end is kept: "PAY_DueDate, CTY_Name desc"
// with language 12 becomes "CTY_Name_F DESC".
QString PaymentSortExpression(const QString& vstrOrderBy, int vintLanguage) {
    if (!vstrOrderBy.contains(QStringLiteral("CTY_Name"), Qt::CaseSensitive))
        return vstrOrderBy;
    // Only the country item survives: the lists sort by country alone.
    QString sort = CountryColumn(vintLanguage);
    if (vstrOrderBy.trimmed().toUpper().endsWith(QStringLiteral("DESC")))
        sort += QStringLiteral(" DESC");
    return sort;
}

QString PaymentsQuery(const QString& vstrOrderBy, const QString& vstrFilter) {
    // The RIGHT JOINs keep a payment whose currency, country, booking text, sort criterion or bank
    // is missing, with Null in those columns. The INNER JOINs drop a payment without its debit
    // account or creditor. Banks is joined twice, as Banks for the debit account and as
    // CreditorBanks for the creditor.
    QString sql = PaymentSelectList() + QStringLiteral("FROM Currencies RIGHT JOIN ") +
                  QLatin1String(kPaymentJoins) + QLatin1String(kCurrencyJoin);
    sql += QStringLiteral(" WHERE USD_ClientId=") + QString::number(modGlobal::CurrentClientId());
    // The brackets keep an OR inside the filter from widening the result beyond the current
    // client. The filter goes in as it stands, so the caller must already have quoted its values.
    if (!vstrFilter.isEmpty())
        sql += QStringLiteral(" AND (") + vstrFilter + u')';
    return sql + ending(vstrOrderBy);
}

QString OrderPaymentsQuery(const QString& vstrOrderBy, const QString& vstrFilter,
                           int32_t vlngOrderId) {
    // The same joins with Orders and SubOrders put in front, which limits the result to payments
    // that belong to a sub-order of the given order. The opening brackets here are closed by the
    // pieces that follow kPaymentJoins, so the order of the pieces matters.
    QString sql = PaymentSelectList() + QStringLiteral(", SOD_ReferenceId FROM ") +
                  QStringLiteral("Currencies RIGHT JOIN ") +
                  QStringLiteral("((Orders INNER JOIN SubOrders ON Orders.ORD_Id = "
                                 "SubOrders.SOD_OrderId) INNER JOIN ") +
                  QLatin1String(kPaymentJoins) +
                  QStringLiteral("ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ") +
                  QLatin1String(kCurrencyJoin);
    sql += QStringLiteral(" WHERE (USD_ClientId=") + QString::number(modGlobal::CurrentClientId()) +
           QStringLiteral(" AND ORD_ID=") + QString::number(vlngOrderId);
    if (vstrFilter.isEmpty())
        sql += u')';
    else
        sql += QStringLiteral(") AND (") + vstrFilter + u')';
    return sql + ending(vstrOrderBy);
}

void OpenPaymentsRecordset(Recordset& rrs, const QString& vstrOrderBy, const QString& vstrFilter,
                           long vlngType) {
    openInto(rrs, PaymentsQuery(vstrOrderBy, vstrFilter), vlngType);
}

void OpenOrderPaymentsRecordset(Recordset& rrs, const QString& vstrOrderBy,
                                const QString& vstrFilter, int32_t vlngOrderId, long vlngType) {
    openInto(rrs, OrderPaymentsQuery(vstrOrderBy, vstrFilter, vlngOrderId), vlngType);
}

// Needs a current row. The name is given only for a subtype below 200: 199 returns it, while 200,
// a Null subtype or a Null name returns an empty string.
QString GetPaymentCountryName(const Recordset& rrs) {
    const Variant subType = rrs->Value(QStringLiteral("PAY_SubType"));
    const Variant name = rrs->Value(QStringLiteral("CTY_Name"));
    if (!subType.isNull() && subType.toLong() < 200 && !name.isNull())
        return name.toString();
    return QString();
}

// Adds the rows into one entry per currency, in order of first appearance: CHF 100, EUR 50 and CHF
// 25.50 give CHF 125.50, then EUR 50. The recordset is moved and not put back: it ends on the last
// bookmark, or past the last row when no selection is given.
QList<CurrencyTotalsEntry> CurrencyTotals(const Recordset& rrs, const QString& vstrBankColumn,
                                          const std::optional<QList<QByteArray>>& vSelection) {
    Q_UNUSED(vstrBankColumn);
    QList<CurrencyTotalsEntry> totals;
    // Amounts add up exactly; the text is formatted from the exact sum, never re-read.
    auto addRow = [&] {
        const Variant inChf = rrs->Value(QStringLiteral("PAY_AmountInCHF"));
        // The flag decides both code and amount column: a row marked as CHF counts as CHF with
        // PAY_AmountCHF whatever its PAY_CurrencyCode says. Other rows, including those with a
        // Null flag, use their own code and PAY_AmountFC.
        const bool chf = !inChf.isNull() && inChf.toBool();
        const QString code =
            chf ? QStringLiteral("CHF") : rrs->Value(QStringLiteral("PAY_CurrencyCode")).toString();
        const Variant amount =
            rrs->Value(chf ? QStringLiteral("PAY_AmountCHF") : QStringLiteral("PAY_AmountFC"));
        // A Null amount adds nothing, but its currency still gets an entry.
        const Currency value = amount.isNull() ? Currency() : amount.toCurrency();
        for (CurrencyTotalsEntry& entry : totals) {
            if (entry.CurrencyCode == code) {
                entry.Total += value;
                return;
            }
        }
        totals.append({code, value, QString()});
    };
    // A selection that is present but empty gives no totals, whereas no selection at all means the
    // whole recordset. A bookmark listed twice is counted twice.
    if (vSelection) {
        for (const QByteArray& bookmark : *vSelection) {
            rrs->SetBookmark(bookmark);
            addRow();
        }
    } else {
        // MoveFirst needs a row to go to, so an empty recordset skips it. Otherwise the sum starts
        // at the first row, wherever the caller had left the position.
        if (!(rrs->IsBOF() && rrs->IsEOF()))
            rrs->MoveFirst();
        while (!rrs->IsEOF()) {
            addRow();
            rrs->MoveNext();
        }
    }
    // The text is made only now, when the sums are complete.
    for (CurrencyTotalsEntry& entry : totals)
        entry.TotalText = modCheck::FormatAmount(Variant(entry.Total));
    return totals;
}

// Reads just the four columns CurrencyTotals needs, without joining debit accounts or creditors,
// so payments that lack either are counted here though OrderPaymentsQuery leaves them out. A null
// rdb means the database from Database().
QList<CurrencyTotalsEntry> OrderCurrencyTotals(int32_t vlngOrderId, clsDatabase* rdb) {
    clsDatabase* db = rdb ? rdb : modGlobal::Database();
    Recordset rs;
    if (!db || !db->OpenRecordset(rs,
                                  QStringLiteral("SELECT PAY_AmountCHF, PAY_AmountFC, "
                                                 "PAY_AmountInCHF, PAY_CurrencyCode FROM SubOrders "
                                                 "INNER JOIN Payments ON SubOrders.SOD_Id = "
                                                 "Payments.PAY_SubOrderId WHERE SOD_OrderId=") +
                                      QString::number(vlngOrderId) + u';',
                                  4))
        return {};
    QList<CurrencyTotalsEntry> totals;
    try {
        totals = CurrencyTotals(rs, QStringLiteral("USD_BankId"));
    } catch (const JetError&) {
        // A read error part way through gives no totals rather than a sum over some of the rows.
        totals.clear();
    }
    rs->Close();
    SortCurrencyTotals(totals);
    return totals;
}

// Francs come first and the other codes follow in ascending order: USD, CHF, EUR becomes CHF, EUR,
// USD.
void SortCurrencyTotals(QList<CurrencyTotalsEntry>& rTotals) {
    std::stable_sort(rTotals.begin(), rTotals.end(),
                     [](const CurrencyTotalsEntry& a, const CurrencyTotalsEntry& b) {
                         const bool francsA = a.CurrencyCode == QLatin1String("CHF");
                         const bool francsB = b.CurrencyCode == QLatin1String("CHF");
                         if (francsA != francsB)
                             return francsA;
                         return a.CurrencyCode < b.CurrencyCode;
                     });
}

// No entries give a formatted zero. A single entry shows the bare amount if it is CHF or the
// caller shows the code beside it; a lone EUR entry otherwise gets its code in front. With several
// entries each has its code and vblnCodeBeside has no effect. TotalText is used as it stands, so
// it must be filled beforehand.
QString CurrencyTotalsText(const QList<CurrencyTotalsEntry>& vTotals, bool vblnCodeBeside) {
    if (vTotals.isEmpty())
        return modCheck::FormatAmount(Variant(Currency()));
    if (vTotals.size() == 1 &&
        (vblnCodeBeside || vTotals.first().CurrencyCode == QLatin1String("CHF")))
        return vTotals.first().TotalText;
    QStringList parts;
    for (const CurrencyTotalsEntry& entry : vTotals)
        parts << entry.CurrencyCode + u' ' + entry.TotalText;
    return parts.join(QStringLiteral("; "));
}

QString LastBankAccountNr() {
    return g_lastBankAccountNr;
}
QString LastPostAccountNr() {
    return g_lastPostAccountNr;
}
int16_t LastAccountKind() {
    return g_lastAccountKind;
}

void forgetDebitAccounts() {
    g_lastBankAccountNr.clear();
    g_lastPostAccountNr.clear();
    g_lastAccountKind = 0;
}

void RememberDebitAccount(const Recordset& rrs) {
    try {
        if (!rrs)
            return;
        // Both columns are read before the memory is touched, so a failed read cannot leave a new
        // kind with an old number. A bank id of Null or 0 marks a postal account.
        const Variant bankId = rrs->Value(QStringLiteral("USD_BankId"));
        const QString accountNr = rrs->Value(QStringLiteral("USD_AccountNr")).toString();
        if (bankId.isNull() || bankId.toLong() == 0) {
            g_lastAccountKind = 2;
            g_lastPostAccountNr = accountNr;
        } else {
            g_lastAccountKind = 1;
            g_lastBankAccountNr = accountNr;
        }
    } catch (const std::exception&) {
        // Remembering is a convenience: a row that cannot be read leaves the memory as it was.
    }
}

// Leaves rrs on the row whose number it returns. A vintKind of 1 or 2 picks that kind's remembered
// number; another value uses the kind remembered last. Needs at least one row, because the
// fallback goes to the first row and reads it, and errors are not caught here.
QString SelectLastDebitAccount(const Recordset& rrs, int16_t vintKind) {
    int16_t kind = vintKind;
    if (kind != 1 && kind != 2)
        kind = g_lastAccountKind;
    const QString accountNr =
        kind == 1 ? g_lastBankAccountNr : (kind == 2 ? g_lastPostAccountNr : QString());
    bool found = false;
    // With nothing remembered for the kind the search is skipped and the first row is taken, as it
    // is when the remembered account is not in rrs.
    if (!accountNr.isEmpty()) {
        rrs->FindFirst(modCheck::SqlEquals(QStringLiteral("USD_AccountNr"), accountNr));
        found = !rrs->NoMatch();
    }
    if (!found)
        rrs->MoveFirst();
    return rrs->Value(QStringLiteral("USD_AccountNr")).toString();
}

} // namespace modGlobal
