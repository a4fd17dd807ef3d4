#include "ImportResolver.h"

#include "AppError.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"

namespace {

QString quoted(const QString& text) {
    return u'\'' + modCheck::QuoteSql(text) + u'\'';
}

// "3000 Bern": ZIP 3000 and the place; anything else has no Swiss ZIP and is all place.
std::pair<int, QString> splitLocation(const QString& location) {
    const QString text = location.trimmed();
    if (text.size() > 5 && text[4] == u' ') {
        bool ok = false;
        const int zip = text.left(4).toInt(&ok);
        if (ok && zip >= 1000 && zip <= 9999)
            return {zip, text.mid(5).trimmed()};
    }
    return {0, text};
}

} // namespace

void ImportResolver::BeginImport() {
    // Rows found or added by an import that was rolled back are gone.
    m_creditors.clear();
    m_banks.clear();
}

bool ImportResolver::ChooseDTAConversion(QString& rstrPostalAccount) {
    rstrPostalAccount.clear();
    return true;
}

bool ImportResolver::AskCountry(const ImportRecord&, QString& rstrCountryCode) {
    rstrCountryCode = QStringLiteral("CH");
    return true;
}

int32_t ImportResolver::bankId(const ImportRecord& record, int16_t payType) {
    // A bank named by its postal account, the beneficiary's account behind it.
    if (record.SubType() == 213 || record.SubType() == 113)
        return bankByPostAccount(record);
    const std::optional<QString> clearing = record.GetBankClearingNr();
    const bool bySwift = record.IsBankBySWIFT();
    const bool isDTA = record.Layout() == ImportLayout::LayoutDTA;
    // A postal record names a bank by SWIFT code in its clearing field.
    const QString swift = !bySwift ? QString()
                          : isDTA  ? record.GetBankSWIFT()
                                   : clearing.value_or(QString());
    const QString name = record.GetBankName();
    // Only payments through a bank name one: a foreign bank, or a Swiss one by clearing.
    if (!(payType == 4 || payType == 7 || (payType == 6 && clearing && !clearing->isEmpty())))
        return 0;
    QString clearingText = bySwift ? QString() : clearing.value_or(QString());
    if (clearingText.isEmpty() && swift.isEmpty() && name.isEmpty())
        return 0;
    const QString key = clearingText + u'\t' + swift + u'\t' + name;
    const auto known = m_banks.constFind(key);
    if (known != m_banks.constEnd())
        return *known;
    // A postal record fills the clearing number with zeros: the bank is the first of 23,
    // 230, 2300, 23000 that exists.
    if (!isDTA && !clearingText.isEmpty() && clearingText.size() < 5 && swift.isEmpty()) {
        for (QString candidate = clearingText; candidate.size() <= 5; candidate += u'0') {
            std::shared_ptr<JetRecordset> probe;
            if (!m_db.OpenRecordset(probe,
                                    QStringLiteral("SELECT BNK_Id FROM Banks WHERE "
                                                   "BNK_ClearingNr=") +
                                        quoted(candidate),
                                    4))
                throw AppError(m_db.LastError(), m_db.LastErrorDescription());
            const bool found = !probe->IsEOF();
            probe->Close();
            if (found) {
                clearingText = candidate;
                break;
            }
        }
        if (clearingText.size() < 3)
            clearingText = clearingText.leftJustified(3, u'0');
    }
    QString where;
    if (!swift.isEmpty())
        where = QStringLiteral("BNK_SWIFT=") + quoted(swift);
    else if (!clearingText.isEmpty())
        where = QStringLiteral("BNK_ClearingNr=") + quoted(clearingText);
    else
        where = QStringLiteral("BNK_Name=") + quoted(name);
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT * FROM Banks WHERE ") + where +
                                QStringLiteral(" ORDER BY BNK_Invalid, BNK_Id"),
                            2))
        throw AppError(m_db.LastError(), m_db.LastErrorDescription());
    int32_t id = 0;
    if (!rs->IsEOF()) {
        id = int32_t(rs->Value(QStringLiteral("BNK_Id")).toLong());
    } else {
        const auto [zip, city] = splitLocation(record.GetBankLocation());
        rs->AddNew();
        rs->SetValue(QStringLiteral("BNK_ClearingNr"), clearingText);
        rs->SetValue(QStringLiteral("BNK_PostAccountNr"), QString());
        rs->SetValue(QStringLiteral("BNK_Name"),
                     name.isEmpty() ? (swift.isEmpty() ? clearingText : swift) : name);
        rs->SetValue(QStringLiteral("BNK_Address1"), record.GetBankAddress1());
        rs->SetValue(QStringLiteral("BNK_Address2"), record.GetBankAddress2());
        rs->SetValue(QStringLiteral("BNK_ZIP"), Variant::integer(int16_t(zip)));
        rs->SetValue(QStringLiteral("BNK_City"), city);
        rs->SetValue(QStringLiteral("BNK_SWIFT"), swift);
        rs->SetValue(QStringLiteral("BNK_Foreign"), Variant(payType == 4 || (isDTA && bySwift)));
        id = int32_t(rs->Value(QStringLiteral("BNK_Id")).toLong());
        rs->Update();
    }
    rs->Close();
    m_banks.insert(key, id);
    return id;
}

int32_t ImportResolver::bankByPostAccount(const ImportRecord& record) {
    const QString account = record.GetPostAccountNr().trimmed();
    if (account.isEmpty())
        return 0;
    const QString key = QStringLiteral("post\t") + account;
    const auto known = m_banks.constFind(key);
    if (known != m_banks.constEnd())
        return *known;
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT * FROM Banks WHERE BNK_PostAccountNr=") +
                                quoted(account) + QStringLiteral(" ORDER BY BNK_Invalid, BNK_Id"),
                            2))
        throw AppError(m_db.LastError(), m_db.LastErrorDescription());
    int32_t id = 0;
    if (!rs->IsEOF()) {
        id = int32_t(rs->Value(QStringLiteral("BNK_Id")).toLong());
    } else {
        const auto [zip, city] = splitLocation(record.GetBankLocation());
        const QString name = record.GetBankName();
        rs->AddNew();
        rs->SetValue(QStringLiteral("BNK_ClearingNr"),
                     record.GetBankClearingNr().value_or(QString()));
        rs->SetValue(QStringLiteral("BNK_PostAccountNr"), account);
        rs->SetValue(QStringLiteral("BNK_Name"), name.isEmpty() ? account : name);
        rs->SetValue(QStringLiteral("BNK_Address1"), record.GetBankAddress1());
        rs->SetValue(QStringLiteral("BNK_Address2"), record.GetBankAddress2());
        rs->SetValue(QStringLiteral("BNK_ZIP"), Variant::integer(int16_t(zip)));
        rs->SetValue(QStringLiteral("BNK_City"), city);
        rs->SetValue(QStringLiteral("BNK_SWIFT"), QString());
        rs->SetValue(QStringLiteral("BNK_Foreign"), Variant(false));
        id = int32_t(rs->Value(QStringLiteral("BNK_Id")).toLong());
        rs->Update();
    }
    rs->Close();
    m_banks.insert(key, id);
    return id;
}

int32_t ImportResolver::GetCreditorId(const ImportRecord& record, int16_t vintPayType) {
    const int16_t subType = record.SubType();
    // The accounts a record of each kind names for its beneficiary; the other account
    // fields of the record hold something else (a reference, a flag, the bank's account).
    QString postAccount, bankAccount;
    switch (subType) {
    case 111:
    case 211:
    case 143:
        postAccount = record.GetPostAccountNr().trimmed();
        break;
    case 112:
    case 113:
    case 172:
    case 141:
    case 144:
    case 212:
    case 213:
    case 241:
    case 244:
        bankAccount = record.GetCreditorBankAccountNr(false);
        break;
    default:
        break;
    }
    if (vintPayType == 2)
        postAccount = record.GetESRParticipantNr();
    // A foreign postal account is longer than a Swiss one: it is kept as the account.
    if (postAccount.size() > 11) {
        bankAccount = postAccount;
        postAccount.clear();
    }
    const int32_t bank = bankId(record, vintPayType);
    QString name = record.GetCreditorName();
    if (name.isEmpty())
        name = QStringLiteral("?");
    const QString address1 = record.GetCreditorAddress1();
    const QString address2 = record.GetCreditorAddress2();
    const auto [zip, city] = splitLocation(record.GetCreditorLocation());
    const QString key =
        QStringList{QString::number(bank), postAccount, bankAccount, name, address1, address2,
                    QString::number(zip),  city}
            .join(u'\t');
    const auto known = m_creditors.constFind(key);
    if (known != m_creditors.constEnd())
        return *known;

    // Only the current client's creditors are candidates.
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT * FROM Creditors WHERE CRE_ClientId=") +
                                QString::number(modGlobal::CurrentClientId()) +
                                QStringLiteral(" AND CRE_Name=") + quoted(name) +
                                QStringLiteral(" ORDER BY CRE_Id"),
                            2))
        throw AppError(m_db.LastError(), m_db.LastErrorDescription());
    int32_t id = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const auto same = [&rs](const char* column, const QString& value) {
            return rs->Value(QString::fromLatin1(column)).toString() == value;
        };
        if (same("CRE_PostAccountNr", postAccount) && same("CRE_BankAccountNr", bankAccount) &&
            same("CRE_Address1", address1) && same("CRE_Address2", address2) &&
            same("CRE_City", city) && rs->Value(QStringLiteral("CRE_ZIP")).toLong() == zip &&
            rs->Value(QStringLiteral("CRE_BankId")).toLong() == bank) {
            id = int32_t(rs->Value(QStringLiteral("CRE_Id")).toLong());
            break;
        }
    }
    if (!id) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("CRE_ClientId"),
                     Variant(int64_t(modGlobal::CurrentClientId())));
        rs->SetValue(QStringLiteral("CRE_BankId"),
                     bank ? Variant(int64_t(bank)) : Variant(Variant::Null));
        rs->SetValue(QStringLiteral("CRE_PostAccountNr"), postAccount);
        rs->SetValue(QStringLiteral("CRE_BankAccountNr"), bankAccount);
        rs->SetValue(QStringLiteral("CRE_Name"), name);
        rs->SetValue(QStringLiteral("CRE_Address1"), address1);
        rs->SetValue(QStringLiteral("CRE_Address2"), address2);
        rs->SetValue(QStringLiteral("CRE_ZIP"), Variant::integer(int16_t(zip)));
        rs->SetValue(QStringLiteral("CRE_City"), city);
        rs->SetValue(QStringLiteral("CRE_Foreign"), Variant(vintPayType == 4));
        id = int32_t(rs->Value(QStringLiteral("CRE_Id")).toLong());
        rs->Update();
    }
    rs->Close();
    m_creditors.insert(key, id);
    return id;
}
