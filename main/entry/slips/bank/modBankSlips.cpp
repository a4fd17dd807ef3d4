/*
 * Turns slip data into the texts, checks and SQL criteria used when a payment is shown, validated
 * and saved, and finds or adds the foreign bank. Nothing is kept between calls: each result
 * depends on the arguments, the user's language setting, the database and the recordset passed in.
 * The criteria come back as bare conditions without WHERE, so further conditions can be joined to
 * them with AND. For a foreign payee, one private helper decides whether the account identifies
 * it, and both the lookup and the save build on that answer. The foreign bank is handled in three
 * steps: collect the column values, choose the search key, then hand both to SharedRows.
 */
#include "modBankSlips.h"

#include "JetRecordset.h"
#include "SharedRows.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modRegistryApp.h"

namespace modBankSlips {

QString FieldText(JetRecordset& rs, const QString& field) {
    const Variant v = rs.Value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

QString FieldLocation(JetRecordset& rs, const QString& zipField, const QString& cityField) {
    const Variant zip = rs.Value(zipField);
    const int64_t number = zip.isNull() || zip.isEmpty() ? 0 : zip.toLong();
    QString text;
    // The range is tested on the 64-bit number before the cast. A stored 75001 therefore becomes 0
    // and only the city is shown, whereas casting first would wrap it to 9465, which looks like a
    // valid four-digit ZIP.
    modCheck::ComposeZipCity(text, int16_t(number >= 1000 && number <= 9999 ? number : 0),
                             FieldText(rs, cityField));
    return text;
}

QString LanguageSuffix() {
    switch (modRegistryApp::GetLanguageSetting(7)) {
    case 9:
        return QStringLiteral("_E");
    case 12:
        return QStringLiteral("_F");
    case 16:
        return QStringLiteral("_I");
    default:
        return QStringLiteral("_D");
    }
}

bool IsChf(const QString& currencyCode) {
    return currencyCode.compare(QLatin1String("CHF"), Qt::CaseInsensitive) == 0;
}

QString NormalizeAmountText(const QString& amountText, const QString& currencyCode,
                            bool strictChf) {
    // Only the working copy becomes "0"; an unreadable text such as "12,5,0" is handed back
    // exactly as typed. In CHF, "12,5" gives "12.50" and a blank box gives "0.00".
    const QString text = amountText.trimmed().isEmpty() ? QStringLiteral("0") : amountText;
    if (!modCheck::ReadAmountText(text))
        return amountText;
    // With strictChf, "chf" does not count as CHF and takes the rounding path below with the code
    // as typed.
    const bool chf = strictChf ? currencyCode == QLatin1String("CHF") : IsChf(currencyCode);
    if (chf)
        return modCheck::FormatAmount(Variant(text));
    return modCheck::RoundToCurrency(Variant(text), Variant(currencyCode));
}

// The blank test comes first because a template may leave the box empty. Text that cannot be read
// is wrong even for a template, while a zero is wrong only for a real payment.
bool AmountMissingOrWrong(const QString& amountText, bool isTemplate) {
    if (amountText.trimmed().isEmpty())
        return !isTemplate;
    const std::optional<Currency> amount = modCheck::ReadAmountText(amountText);
    return !amount || (!isTemplate && amount->isZero());
}

QString NameKeyCriterion(const QString& name, const QString& address1, const QString& address2,
                         int16_t zip, const QString& city) {
    const QString a2 = address2.trimmed();
    // The brackets around the OR are needed: AND binds tighter, so without them a row could match
    // on an empty second address line while its name or city differs.
    QString address2Term = a2.isEmpty()
                               ? QStringLiteral("(CRE_Address2 IS NULL OR CRE_Address2 = '')")
                               : QStringLiteral("(") +
                                     modCheck::SqlEquals(QStringLiteral("CRE_Address2"), a2) +
                                     QStringLiteral(")");
    return QStringLiteral("(") + modCheck::SqlEquals(QStringLiteral("CRE_Name"), name.trimmed()) +
           QStringLiteral(") AND (") +
           modCheck::SqlEquals(QStringLiteral("CRE_Address1"), address1.trimmed()) +
           QStringLiteral(") AND ") + address2Term + QStringLiteral(" AND (CRE_ZIP = ") +
           QString::number(zip) + QStringLiteral(") AND (") +
           modCheck::SqlEquals(QStringLiteral("CRE_City"), city.trimmed()) + QStringLiteral(")");
}

bool IsForeignBankKind(int kind) {
    return kind == 141 || kind == 144 || kind == 241 || kind == 244;
}

namespace {
// The key of the kinds known by an account (bank or postal); empty for the others.
QString foreignAccountCriterion(int kind, const QString& accountNr) {
    if (IsForeignBankKind(kind))
        return modCheck::SqlEquals(QStringLiteral("CRE_BankAccountNr"), accountNr.trimmed());
    if (kind == 143)
        return modCheck::SqlEquals(QStringLiteral("CRE_PostAccountNr"), accountNr.trimmed());
    return QString();
}
} // namespace

QString ForeignCreditorCriterion(int kind, const QString& accountNr, const QString& name,
                                 const QString& address1, const QString& address2, int16_t zip,
                                 const QString& city) {
    const QString foreign = QStringLiteral(" AND CRE_Foreign = True");
    if (const QString byAccount = foreignAccountCriterion(kind, accountNr); !byAccount.isEmpty())
        return byAccount + foreign;
    return NameKeyCriterion(name, address1, address2, zip, city) + foreign;
}

QString ForeignLookupCriterion(int kind, const QString& accountNr, const QString& name) {
    const QString foreign = QStringLiteral(" AND CRE_Foreign = True");
    if (const QString byAccount = foreignAccountCriterion(kind, accountNr); !byAccount.isEmpty())
        return byAccount + foreign;
    // Several payees can share a name, so this is only good enough for a suggestion while typing;
    // saving uses the full name key.
    return modCheck::SqlEquals(QStringLiteral("CRE_Name"), name.trimmed()) + foreign;
}

QString KnownCurrencyCode(const QString& typedCode) {
    const QString code = typedCode.trimmed();
    clsDatabase* db = modGlobal::Database();
    if (code.isEmpty() || !db)
        return QString();
    std::shared_ptr<JetRecordset> rs;
    if (!db->OpenRecordset(rs,
                           QStringLiteral("SELECT CRY_Code FROM Currencies WHERE ") +
                               modCheck::SqlEquals(QStringLiteral("CRY_Code"), code) +
                               QStringLiteral(";"),
                           4))
        return QString();
    // Returns the table's spelling and not the typed one, so callers should go on with the result.
    return rs->IsEOF() ? QString() : FieldText(*rs, QStringLiteral("CRY_Code"));
}

// The values list says what the bank row should hold, the reuse criterion says which existing row
// may serve, and the shown id names the row that may be changed. SharedRows::SaveBank decides
// between them.
long FindOrAddForeignBank(JetRecordset& rdsBanks, long vlngShownBankId, const ForeignBankInput& in,
                          long vlngOwnCreditorId, long vlngOwnId, bool vblnOwnIsTemplate) {
    SharedRows::Values values;
    // A bank named by its SWIFT code alone keeps a clearing number it already has.
    if (!in.clearingNr.isEmpty())
        values.append({QStringLiteral("BNK_ClearingNr"), Variant(in.clearingNr)});
    else if (in.swift.isEmpty() || !in.writeSwift)
        values.append({QStringLiteral("BNK_ClearingNr"), Variant(Variant::Null)});
    if (in.writeSwift)
        values.append({QStringLiteral("BNK_SWIFT"), Variant(in.swift)});
    if (in.writeAddress) {
        // The location box holds ZIP and city together, while the table keeps them in two columns.
        int16_t zip = 0;
        QString city;
        modCheck::SplitZipCity(in.location.trimmed(), zip, city);
        values.append({QStringLiteral("BNK_Name"), Variant(in.name.trimmed()), in.boxLength});
        values.append(
            {QStringLiteral("BNK_Address1"), Variant(in.address1.trimmed()), in.boxLength});
        values.append(
            {QStringLiteral("BNK_Address2"), Variant(in.address2.trimmed()), in.boxLength});
        values.append({QStringLiteral("BNK_ZIP"), Variant(int(zip))});
        // The city shares its box with the ZIP, so its length limit is worked out from the box
        // length and the ZIP.
        values.append({QStringLiteral("BNK_City"), Variant(city.trimmed()),
                       SharedRows::CityBoxLength(in.boxLength, zip)});
    }
    values.append({QStringLiteral("BNK_Foreign"), Variant(true)});
    values.append({QStringLiteral("BNK_Invalid"), Variant(false)});
    // Only a foreign bank of the same identification may be taken as it is.
    QString reuse;
    // Only the strongest identification given is searched for: with clearing number "700" and a
    // SWIFT code, the code plays no part in the search. A code also counts for nothing here unless
    // writeSwift is set.
    if (!in.clearingNr.isEmpty())
        reuse = modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"), in.clearingNr);
    else if (in.writeSwift && !in.swift.isEmpty())
        reuse = modCheck::SqlEquals(QStringLiteral("BNK_SWIFT"), in.swift);
    else
        reuse = modCheck::SqlEquals(QStringLiteral("BNK_Name"), in.name.trimmed());
    // The creditor's own bank is the row shown only when it is a foreign bank still there.
    long shown = 0;
    if (vlngShownBankId > 0) {
        // This search moves the current record of the caller's recordset. If the shown bank is
        // gone or is not foreign, the id stays 0, so a domestic bank is never offered as the row
        // to overwrite.
        rdsBanks.FindFirst(QStringLiteral("BNK_Id = ") + QString::number(vlngShownBankId) +
                           QStringLiteral(" AND BNK_Foreign"));
        if (!rdsBanks.NoMatch())
            shown = vlngShownBankId;
    }
    return SharedRows::SaveBank(rdsBanks, reuse + QStringLiteral(" AND BNK_Foreign"), shown, values,
                                vlngOwnCreditorId, vlngOwnId, vblnOwnIsTemplate);
}

} // namespace modBankSlips
