#include "modBankSlips.h"

#include "JetRecordset.h"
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
    const QString text = amountText.trimmed().isEmpty() ? QStringLiteral("0") : amountText;
    if (!modCheck::ReadAmountText(text))
        return amountText;
    const bool chf = strictChf ? currencyCode == QLatin1String("CHF") : IsChf(currencyCode);
    if (chf)
        return modCheck::FormatAmount(Variant(text));
    return modCheck::RoundToCurrency(Variant(text), Variant(currencyCode));
}

bool AmountMissingOrWrong(const QString& amountText, bool isTemplate) {
    if (amountText.trimmed().isEmpty())
        return !isTemplate;
    const std::optional<Currency> amount = modCheck::ReadAmountText(amountText);
    return !amount || (!isTemplate && amount->isZero());
}

QString NameKeyCriterion(const QString& name, const QString& address1, const QString& address2,
                         int16_t zip, const QString& city) {
    const QString a2 = address2.trimmed();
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
    return rs->IsEOF() ? QString() : FieldText(*rs, QStringLiteral("CRY_Code"));
}

namespace {

bool findOwnForeignBank(JetRecordset& rdsBanks, long bankId) {
    if (bankId == 0)
        return false;
    rdsBanks.FindFirst(QStringLiteral("BNK_Id = ") + QString::number(bankId) +
                       QStringLiteral(" AND BNK_Foreign"));
    return !rdsBanks.NoMatch();
}

void writeBankColumns(JetRecordset& rs, const ForeignBankInput& in, bool adding) {
    // A bank named by its SWIFT code alone keeps a clearing number it already has.
    if (!in.clearingNr.isEmpty())
        rs.SetValue(QStringLiteral("BNK_ClearingNr"), Variant(in.clearingNr));
    else if (adding || in.swift.isEmpty() || !in.writeSwift)
        rs.SetValue(QStringLiteral("BNK_ClearingNr"), Variant(Variant::Null));
    if (in.writeSwift)
        rs.SetValue(QStringLiteral("BNK_SWIFT"), Variant(in.swift));
    if (in.writeAddress) {
        int16_t zip = 0;
        QString city;
        modCheck::SplitZipCity(in.location.trimmed(), zip, city);
        rs.SetValue(QStringLiteral("BNK_Name"), Variant(in.name.trimmed()));
        rs.SetValue(QStringLiteral("BNK_Address1"), Variant(in.address1.trimmed()));
        rs.SetValue(QStringLiteral("BNK_Address2"), Variant(in.address2.trimmed()));
        rs.SetValue(QStringLiteral("BNK_ZIP"), Variant(int(zip)));
        rs.SetValue(QStringLiteral("BNK_City"), Variant(city.trimmed()));
    }
    rs.SetValue(QStringLiteral("BNK_Foreign"), Variant(true));
    rs.SetValue(QStringLiteral("BNK_Invalid"), Variant(false));
}

} // namespace

long FindOrAddForeignBank(JetRecordset& rdsBanks, long vlngBankId, const ForeignBankInput& in) {
    // A known foreign bank is found by its clearing number first (the SWIFT code typed with it
    // is then written into that row), else by the SWIFT code that names it.
    bool adding = false;
    bool found = false;
    if (!in.clearingNr.isEmpty()) {
        rdsBanks.FindFirst(modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"), in.clearingNr) +
                           QStringLiteral(" AND BNK_Foreign"));
        found = !rdsBanks.NoMatch();
    }
    // A bank with another clearing number is never given the typed one.
    if (!found && in.writeSwift && !in.swift.isEmpty()) {
        rdsBanks.FindFirst(modCheck::SqlEquals(QStringLiteral("BNK_SWIFT"), in.swift) +
                           QStringLiteral(" AND BNK_Foreign") +
                           (in.clearingNr.isEmpty()
                                ? QString()
                                : QStringLiteral(" AND (BNK_ClearingNr IS NULL OR "
                                                 "BNK_ClearingNr = '')")));
        found = !rdsBanks.NoMatch();
    }
    // The creditor's own bank takes new data only when it is a foreign bank still there.
    if (!found)
        found = findOwnForeignBank(rdsBanks, vlngBankId);
    if (found) {
        rdsBanks.Edit();
    } else {
        rdsBanks.AddNew();
        adding = true;
    }
    writeBankColumns(rdsBanks, in, adding);
    rdsBanks.Update();
    rdsBanks.SetBookmark(rdsBanks.LastModified());
    return long(rdsBanks.Value(QStringLiteral("BNK_Id")).toLong());
}

} // namespace modBankSlips
