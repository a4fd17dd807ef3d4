/*
 * Turns fields of a recordset's current row into cell texts without moving the recordset. Account
 * numbers and the city pass through a helper that makes Null an empty text; kind and state names
 * come from tables of resource numbers.
 */
#include "PaymentCells.h"

#include "JetRecordset.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modResourceString.h"

namespace PaymentCells {

namespace {

QString text(JetRecordset& row, const char* field) {
    const Variant v = row.Value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

bool IsPostal(JetRecordset& row) {
    return row.Value(QStringLiteral("USD_BankId")).isNull();
}

QString BeneficiaryZipCity(JetRecordset& row) {
    const Variant zipValue = row.Value(QStringLiteral("PAY_BeneficiaryZIP"));
    bool ok = false;
    // Without a value ok stays false, which leads to ZIP 0 below. The range is checked on the
    // 64-bit number before the cast, as 70000 would otherwise wrap to 4464 and look like a real
    // ZIP.
    const int64_t zip = zipValue.isNull() ? 0 : zipValue.toLong(&ok);
    QString result;
    // A ZIP outside the 16-bit range is no Swiss ZIP either: the city alone.
    modCheck::ComposeZipCity(result, ok && zip >= 0 && zip <= 32767 ? int16_t(zip) : int16_t(0),
                             text(row, "PAY_BeneficiaryCity"));
    return result;
}

QString Amount(JetRecordset& row) {
    if (row.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
        return modCheck::FormatAmount(row.Value(QStringLiteral("PAY_AmountCHF")));
    return modCheck::RoundToCurrency(row.Value(QStringLiteral("PAY_AmountFC")));
}

QString CreditorAccountNr(JetRecordset& row) {
    const QString post = text(row, "CRE_PostAccountNr");
    if (!post.isEmpty())
        return post;
    return modCheck::FormatIBAN(text(row, "CRE_BankAccountNr"));
}

QString DebitAccountNr(JetRecordset& row) {
    if (row.FieldIndex(QStringLiteral("USD_AccountNr")) < 0)
        return QString();
    return modCheck::FormatIBAN(text(row, "USD_AccountNr"));
}

QString PaymentTypeText(long type) {
    // Ordered by kind, starting at 1, not by resource number: kind 4 takes the fourth entry, 1361.
    static const int16_t numbers[] = {1372, 1374, 1384, 1361, 1362, 1373, 1363, 1375};
    if (type < 1 || type > 8)
        return QString();
    return modResourceString::GetResText(numbers[type - 1]);
}

QString PaymentStateText(long state) {
    // The position is the state less one, so state 3 gives 1359.
    static const int16_t numbers[] = {1355, 1357, 1359, 1358, 1356, 1353, 1354, 1360};
    if (state < 1 || state > 8)
        return QString();
    return modResourceString::GetResText(numbers[state - 1]);
}

} // namespace PaymentCells
