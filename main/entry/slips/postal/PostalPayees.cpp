#include "PostalPayees.h"

#include "AppError.h"
#include "JetRecordset.h"
#include "MLocale.h"
#include "SharedCreditors.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"

namespace PostalPayees {

namespace {

// Makes the row just written current and returns its id.
long writtenId(Recordset& rs, const char* idField) {
    rs->SetBookmark(rs->LastModified());
    return long(rs->Value(QString::fromLatin1(idField)).toLong());
}

void splitLocation(const QString& location, int16_t& zip, QString& city) {
    zip = 0;
    city.clear();
    modCheck::SplitZipCity(location, zip, city);
}

} // namespace

std::optional<Currency> AmountOfBoxes(const QString& vstrFrancs, const QString& vstrCents) {
    QString sep = MLocale::GetDecimalSeparator();
    const QChar decimal = sep.isEmpty() ? QChar(u'.') : sep.at(0);
    QString francs = vstrFrancs.trimmed().isEmpty() ? QStringLiteral("0") : vstrFrancs;
    // Thousands apostrophes of a pasted "1'250" group the francs; they are no decimal point.
    francs.remove(u'\'').remove(u'\u2019');
    const QString cents = vstrCents.trimmed().isEmpty() ? QStringLiteral("0") : vstrCents;
    return Currency::parse(QString(francs.trimmed() + decimal + cents.trimmed()), decimal);
}

void SplitAmount(Currency vcurAmount, QString& rstrFrancs, QString& rstrCents) {
    const int64_t raw = vcurAmount.raw() < 0 ? -vcurAmount.raw() : vcurAmount.raw();
    const int64_t francs = raw / Currency::Scale;
    const int64_t cents = (raw % Currency::Scale) / 100;
    rstrFrancs = (vcurAmount.isNegative() && raw ? QStringLiteral("-") : QString()) +
                 QString::number(francs);
    rstrCents = QStringLiteral("%1").arg(cents, 2, 10, QChar(u'0'));
}

// ---- Red slip ----

int16_t RedSubType(const RedSlipValues& v) {
    if (v.postAccountNr.isEmpty())
        return 212;
    return v.bankAccountNr.isEmpty() ? 211 : 213;
}

namespace {

void writeBank(Recordset& banks, const RedSlipValues& v, bool isNew, bool invalid) {
    const QString clearing = v.clearingNr.trimmed();
    // A new row gets the identifier it was typed with; a found one keeps both identifiers.
    if (isNew) {
        if (!clearing.isEmpty()) {
            banks->SetValue(QStringLiteral("BNK_ClearingNr"), clearing);
            banks->SetValue(QStringLiteral("BNK_PostAccountNr"), Variant(Variant::Null));
        } else {
            banks->SetValue(QStringLiteral("BNK_ClearingNr"), Variant(Variant::Null));
            banks->SetValue(QStringLiteral("BNK_PostAccountNr"), v.postAccountNr.trimmed());
        }
    }
    banks->SetValue(QStringLiteral("BNK_Name"), v.bnkName.trimmed());
    banks->SetValue(QStringLiteral("BNK_Address1"), v.bnkAddress1.trimmed());
    banks->SetValue(QStringLiteral("BNK_Address2"), v.bnkAddress2.trimmed());
    int16_t zip = 0;
    QString city;
    splitLocation(v.bnkLocation, zip, city);
    banks->SetValue(QStringLiteral("BNK_ZIP"), Variant::integer(zip));
    banks->SetValue(QStringLiteral("BNK_City"), city);
    banks->SetValue(QStringLiteral("BNK_Invalid"), Variant(invalid));
}

void writeRedCreditor(Recordset& creditors, const RedSlipValues& v, bool bankAccount) {
    const auto set = [&](const char* f, const Variant& value) {
        creditors->SetValue(QString::fromLatin1(f), value);
    };
    set("CRE_PostAccountNr", bankAccount ? QString() : v.postAccountNr.trimmed());
    set("CRE_BankAccountNr", bankAccount ? v.bankAccountNr.trimmed() : QString());
    set("CRE_Name", (bankAccount ? v.creName : v.bnkName).trimmed());
    set("CRE_Address1", (bankAccount ? v.creAddress1 : v.bnkAddress1).trimmed());
    set("CRE_Address2", (bankAccount ? v.creAddress2 : v.bnkAddress2).trimmed());
    int16_t zip = 0;
    QString city;
    splitLocation(bankAccount ? v.creLocation : v.bnkLocation, zip, city);
    set("CRE_ZIP", Variant::integer(zip));
    set("CRE_City", city);
    set("CRE_Foreign", Variant(false));
    set("CRE_ClientId", Variant(int64_t(modGlobal::CurrentClientId())));
}

} // namespace

long SaveRedCreditor(const RedSlipValues& v, Recordset& rrsCreditors, Recordset& rrsBanks,
                     long vlngOwnId, bool vblnOwnIsTemplate) {
    const bool bankAccount = !v.bankAccountNr.trimmed().isEmpty();
    const QString noForeign = QStringLiteral(" AND CRE_Foreign = False");
    const QString key =
        bankAccount
            ? modCheck::SqlEquals(QStringLiteral("CRE_BankAccountNr"), v.bankAccountNr.trimmed()) +
                  noForeign
            : modCheck::SqlEquals(QStringLiteral("CRE_PostAccountNr"), v.postAccountNr) + noForeign;
    rrsCreditors->FindFirst(key);
    const bool creditorFound = !rrsCreditors->NoMatch();
    long oldBankId = 0;
    if (creditorFound && bankAccount)
        oldBankId = long(rrsCreditors->Value(QStringLiteral("CRE_BankId")).toLong());

    long bankId = 0;
    if (bankAccount) {
        const QString clearing = v.clearingNr.trimmed();
        rrsBanks->FindFirst(
            (clearing.isEmpty() ? modCheck::SqlEquals(QStringLiteral("BNK_PostAccountNr"),
                                                      v.postAccountNr.trimmed())
                                : modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"), clearing)) +
            QStringLiteral(" AND NOT BNK_Foreign"));
        if (rrsBanks->NoMatch()) {
            rrsBanks->AddNew();
            writeBank(rrsBanks, v, true, false);
        } else {
            const bool invalid =
                oldBankId != 0 && rrsBanks->Value(QStringLiteral("BNK_Invalid")).toBool();
            rrsBanks->Edit();
            writeBank(rrsBanks, v, false, invalid);
        }
        rrsBanks->Update();
        bankId = writtenId(rrsBanks, "BNK_Id");
    }

    // A row that earlier payments use keeps their account: this one may get its own row.
    SharedCreditors::OpenForSave(
        *rrsCreditors, key,
        bankAccount ? SharedCreditors::Account{QString(), v.bankAccountNr.trimmed(), bankId}
                    : SharedCreditors::Account{v.postAccountNr.trimmed(), QString(), 0},
        vlngOwnId, vblnOwnIsTemplate);
    writeRedCreditor(rrsCreditors, v, bankAccount);
    rrsCreditors->SetValue(QStringLiteral("CRE_BankId"),
                           bankAccount ? Variant(int64_t(bankId)) : Variant(Variant::Null));
    rrsCreditors->Update();
    return writtenId(rrsCreditors, "CRE_Id");
}

// ---- Blue slip ----

long FindCreditorByPostAccount(Recordset& rrsCreditors, const QString& vstrAccount) {
    if (!rrsCreditors)
        return 0;
    rrsCreditors->FindFirst(modCheck::SqlEquals(QStringLiteral("CRE_PostAccountNr"), vstrAccount) +
                            QStringLiteral(" AND CRE_Foreign = False"));
    if (rrsCreditors->NoMatch())
        return 0;
    return long(rrsCreditors->Value(QStringLiteral("CRE_Id")).toLong());
}

long SaveBlueCreditor(const BlueSlipValues& v, Recordset& rrsCreditors) {
    if (FindCreditorByPostAccount(rrsCreditors, v.participantNr) != 0)
        rrsCreditors->Edit();
    else
        rrsCreditors->AddNew();
    const auto set = [&](const char* f, const Variant& value) {
        rrsCreditors->SetValue(QString::fromLatin1(f), value);
    };
    int16_t zip = 0;
    QString city;
    splitLocation(v.location, zip, city);
    set("CRE_PostAccountNr", v.participantNr);
    set("CRE_Name", v.name.trimmed());
    set("CRE_Address1", v.address1.trimmed());
    set("CRE_Address2", v.address2.trimmed());
    set("CRE_ZIP", Variant::integer(zip));
    set("CRE_City", city);
    set("CRE_Foreign", Variant(false));
    set("CRE_ClientId", Variant(int64_t(modGlobal::CurrentClientId())));
    rrsCreditors->Update();
    return writtenId(rrsCreditors, "CRE_Id");
}

bool BeneficiaryMemory::Propose(long vlngCreditorId, const QString& vstrReference,
                                QString& rstrLine1, QString& rstrLine2) {
    const QString digits = modCheck::DigitsOnly(vstrReference);
    if (vlngCreditorId <= 0 || digits.size() < 5)
        return false;
    // Only rows sharing the first five digits can win; digits need no quoting.
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT BEN_ReferenceNr, BEN_Beneficiary1, "
                                           "BEN_Beneficiary2 FROM Beneficiaries WHERE "
                                           "BEN_CreditorId = %1 AND BEN_ReferenceNr LIKE '%2*';")
                                .arg(vlngCreditorId)
                                .arg(digits.left(5)),
                            4))
        throw AppError(m_db.LastError(), m_db.LastErrorDescription());
    int best = 4;
    QString line1, line2;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString stored = rs->Value(0).toString();
        int common = 0;
        while (common < stored.size() && common < digits.size() &&
               stored.at(common) == digits.at(common))
            ++common;
        if (common > best) {
            best = common;
            line1 = rs->Value(1).toString();
            line2 = rs->Value(2).toString();
        }
    }
    rs->Close();
    if (best < 5)
        return false;
    rstrLine1 = line1;
    rstrLine2 = line2;
    return true;
}

void BeneficiaryMemory::Remember(long vlngCreditorId, const QString& vstrReference,
                                 const QString& vstrLine1, const QString& vstrLine2) {
    const QString digits = modCheck::DigitsOnly(vstrReference);
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT DISTINCTROW * FROM Beneficiaries WHERE "
                                           "BEN_CreditorId = %1 AND ")
                                    .arg(vlngCreditorId) +
                                modCheck::SqlEquals(QStringLiteral("BEN_ReferenceNr"), digits) +
                                QStringLiteral(";"),
                            2))
        throw AppError(m_db.LastError(), m_db.LastErrorDescription());
    if (rs->IsEOF()) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("BEN_CreditorId"), Variant(int64_t(vlngCreditorId)));
        rs->SetValue(QStringLiteral("BEN_ReferenceNr"), digits);
    } else {
        rs->Edit();
    }
    rs->SetValue(QStringLiteral("BEN_Beneficiary1"), vstrLine1);
    rs->SetValue(QStringLiteral("BEN_Beneficiary2"), vstrLine2);
    rs->Update();
    rs->Close();
}

// ---- Postal payment instruction ----

long SaveNameKeyPayee(const PayeeValues& v, Recordset& rrsCreditors) {
    int16_t zip = 0;
    QString city;
    splitLocation(v.location, zip, city);
    const QString address2 = v.address2.trimmed();
    QStringList terms;
    terms << modCheck::SqlEquals(QStringLiteral("CRE_Name"), v.name.trimmed())
          << modCheck::SqlEquals(QStringLiteral("CRE_Address1"), v.address1.trimmed());
    // An empty second line only matches a payee without one, so two payees that differ only
    // there are never merged.
    terms << (address2.isEmpty() ? QStringLiteral("CRE_Address2 = '' OR CRE_Address2 IS NULL")
                                 : modCheck::SqlEquals(QStringLiteral("CRE_Address2"), address2));
    terms << QStringLiteral("CRE_ZIP = %1").arg(zip)
          << modCheck::SqlEquals(QStringLiteral("CRE_City"), city);
    rrsCreditors->FindFirst(QStringLiteral("(") + terms.join(QStringLiteral(") AND (")) +
                            QStringLiteral(")"));
    if (rrsCreditors->NoMatch())
        rrsCreditors->AddNew();
    else
        rrsCreditors->Edit();
    const auto set = [&](const char* f, const Variant& value) {
        rrsCreditors->SetValue(QString::fromLatin1(f), value);
    };
    set("CRE_Name", v.name.trimmed());
    set("CRE_Address1", v.address1.trimmed());
    set("CRE_Address2", address2);
    set("CRE_ZIP", Variant::integer(zip));
    set("CRE_City", city);
    set("CRE_ClientId", Variant(int64_t(modGlobal::CurrentClientId())));
    rrsCreditors->Update();
    return writtenId(rrsCreditors, "CRE_Id");
}

} // namespace PostalPayees
