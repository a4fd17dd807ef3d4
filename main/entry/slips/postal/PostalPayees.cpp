/*
 * Turns the texts typed into the postal slips into amounts, stored creditors and banks, and
 * remembered beneficiary lines. The three creditor savers work alike: they split the location,
 * build a search condition, let shownCreditor find the row the slip refers to and pass condition,
 * row and new values to SharedCreditors::Save, whose result they return. The red slip may save a
 * bank first, because the creditor row points to it. The creditor and bank recordsets belong to
 * the caller and change their current row during the searches, while BeneficiaryMemory opens and
 * closes its own.
 */
#include "PostalPayees.h"

#include "AppError.h"
#include "JetRecordset.h"
#include "MLocale.h"
#include "SharedCreditors.h"
#include "SharedRows.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"

namespace PostalPayees {

namespace {

// Both results are reset before the split, so a location that yields nothing leaves 0 and an empty
// city instead of old values. Swiss postal codes have four digits and fit into int16_t.
void splitLocation(const QString& location, int16_t& zip, QString& city) {
    zip = 0;
    city.clear();
    modCheck::SplitZipCity(location, zip, city);
}

} // namespace

// Joins the two boxes to one decimal text and parses that, which avoids arithmetic on the parts:
// "1'250" and "05" become "1250.05". A blank box counts as 0, so two blank ones give zero rather
// than an unreadable amount.
std::optional<Currency> AmountOfBoxes(const QString& vstrFrancs, const QString& vstrCents) {
    QString sep = MLocale::GetDecimalSeparator();
    // The same character joins the text and is given to the parser, so the two agree under any
    // locale; an empty setting falls back to the point.
    const QChar decimal = sep.isEmpty() ? QChar(u'.') : sep.at(0);
    QString francs = vstrFrancs.trimmed().isEmpty() ? QStringLiteral("0") : vstrFrancs;
    // Thousands apostrophes of a pasted "1'250" group the francs; they are no decimal point.
    francs.remove(u'\'').remove(u'\u2019');
    const QString cents = vstrCents.trimmed().isEmpty() ? QStringLiteral("0") : vstrCents;
    return Currency::parse(QString(francs.trimmed() + decimal + cents.trimmed()), decimal);
}

// The reverse way, for showing an amount in two boxes. With a scale of 10000, 1250.05 is raw
// 12500500: francs 1250, remainder 500, cents "05". Digits beyond the cents are cut off, not
// rounded.
void SplitAmount(Currency vcurAmount, QString& rstrFrancs, QString& rstrCents) {
    const int64_t raw = vcurAmount.raw() < 0 ? -vcurAmount.raw() : vcurAmount.raw();
    const int64_t francs = raw / Currency::Scale;
    const int64_t cents = (raw % Currency::Scale) / 100;
    // The sign is put in front by hand because it would be lost on zero francs: -0.50 gives "-0"
    // and "50".
    rstrFrancs = (vcurAmount.isNegative() && raw ? QStringLiteral("-") : QString()) +
                 QString::number(francs);
    rstrCents = QStringLiteral("%1").arg(cents, 2, 10, QChar(u'0'));
}

// ---- Red slip ----

int16_t RedSubType(const RedSlipValues& v) {
    // The subtype follows from which accounts are filled in: without a postal account it is 212,
    // whatever the bank account holds; a postal account alone gives 211, both together 213.
    if (v.postAccountNr.isEmpty())
        return 212;
    return v.bankAccountNr.isEmpty() ? 211 : 213;
}

namespace {

// The column that names the bank must be chosen by the same rule as the search condition in
// SaveRedCreditor, or the row searched for and the row written would differ in their key. City and
// postal code share one box, so the city's length is worked out from the box and the code.
SharedRows::Values bankValues(const RedSlipValues& v) {
    const QString clearing = v.clearingNr.trimmed();
    int16_t zip = 0;
    QString city;
    splitLocation(v.bnkLocation, zip, city);
    // The bank is named by its clearing number or, without one, by its postal account.
    return {clearing.isEmpty()
                ? SharedRows::Value{QStringLiteral("BNK_PostAccountNr"),
                                    Variant(v.postAccountNr.trimmed())}
                : SharedRows::Value{QStringLiteral("BNK_ClearingNr"), Variant(clearing)},
            {QStringLiteral("BNK_Name"), Variant(v.bnkName.trimmed()), v.bankBoxLength},
            {QStringLiteral("BNK_Address1"), Variant(v.bnkAddress1.trimmed()), v.bankBoxLength},
            {QStringLiteral("BNK_Address2"), Variant(v.bnkAddress2.trimmed()), v.bankBoxLength},
            {QStringLiteral("BNK_ZIP"), Variant::integer(zip)},
            {QStringLiteral("BNK_City"), Variant(city),
             SharedRows::CityBoxLength(v.bankBoxLength, zip)},
            {QStringLiteral("BNK_Foreign"), Variant(false)}};
}

// With a bank account the creditor comes from his own boxes, the postal account is left empty and
// CRE_BankId points to the bank. Without one the name and address come from the bank's boxes, and
// CRE_BankId becomes Null, so the bankId passed in is not used.
SharedRows::Values redCreditorValues(const RedSlipValues& v, bool bankAccount, long bankId) {
    // A postal account alone: its holder stands in the bank's boxes.
    const int box = bankAccount ? v.creditorBoxLength : v.bankBoxLength;
    int16_t zip = 0;
    QString city;
    splitLocation(bankAccount ? v.creLocation : v.bnkLocation, zip, city);
    return {
        {QStringLiteral("CRE_PostAccountNr"),
         Variant(bankAccount ? QString() : v.postAccountNr.trimmed())},
        {QStringLiteral("CRE_BankAccountNr"),
         Variant(bankAccount ? v.bankAccountNr.trimmed() : QString())},
        {QStringLiteral("CRE_Name"), Variant((bankAccount ? v.creName : v.bnkName).trimmed()), box},
        {QStringLiteral("CRE_Address1"),
         Variant((bankAccount ? v.creAddress1 : v.bnkAddress1).trimmed()), box},
        {QStringLiteral("CRE_Address2"),
         Variant((bankAccount ? v.creAddress2 : v.bnkAddress2).trimmed()), box},
        {QStringLiteral("CRE_ZIP"), Variant::integer(zip)},
        {QStringLiteral("CRE_City"), Variant(city), SharedRows::CityBoxLength(box, zip)},
        {QStringLiteral("CRE_Foreign"), Variant(false)},
        {QStringLiteral("CRE_ClientId"), Variant(int64_t(modGlobal::CurrentClientId()))},
        {QStringLiteral("CRE_BankId"),
         bankAccount ? Variant(int64_t(bankId)) : Variant(Variant::Null)}};
}

} // namespace

// Finds the creditor the slip refers to. The payment's own creditor wins if it still exists, even
// when its account no longer fits the key; that way an edited account still leads back to the row
// the payment came with. Otherwise the first row matching the key counts, and 0 means there is
// none.
static long shownCreditor(Recordset& rrsCreditors, const QString& key, long vlngOwnCreditorId) {
    if (vlngOwnCreditorId > 0) {
        rrsCreditors->FindFirst(QStringLiteral("CRE_Id = ") + QString::number(vlngOwnCreditorId));
        if (!rrsCreditors->NoMatch())
            return vlngOwnCreditorId;
    }
    rrsCreditors->FindFirst(key);
    return rrsCreditors->NoMatch() ? 0
                                   : long(rrsCreditors->Value(QStringLiteral("CRE_Id")).toLong());
}

// The order of the steps is fixed: the shown creditor is found first because SaveBank needs it,
// then the bank is saved because the creditor's values need its id, and the creditor comes last.
// Both recordsets must be open if a bank account is given; without one rrsBanks is not touched.
long SaveRedCreditor(const RedSlipValues& v, Recordset& rrsCreditors, Recordset& rrsBanks,
                     long vlngOwnId, bool vblnOwnIsTemplate, long vlngOwnCreditorId) {
    const bool bankAccount = !v.bankAccountNr.trimmed().isEmpty();
    // A foreign creditor may carry the same account number, so the flag belongs to the key and
    // keeps that row from being taken for the inland one.
    const QString noForeign = QStringLiteral(" AND CRE_Foreign = False");
    // A postal account is its holder's only where no bank account stands beside it (an
    // imported row may still hold the bank's postal account there).
    const QString key =
        bankAccount
            ? modCheck::SqlEquals(QStringLiteral("CRE_BankAccountNr"), v.bankAccountNr.trimmed()) +
                  noForeign
            : modCheck::SqlEquals(QStringLiteral("CRE_PostAccountNr"), v.postAccountNr) +
                  QStringLiteral(" AND (CRE_BankAccountNr IS NULL OR CRE_BankAccountNr = '')") +
                  noForeign;
    const long shown = shownCreditor(rrsCreditors, key, vlngOwnCreditorId);

    long bankId = 0;
    if (bankAccount) {
        const QString clearing = v.clearingNr.trimmed();
        // The clearing number decides if there is one, otherwise the postal account. Foreign banks
        // are left out, since one of them may hold the same number in BNK_ClearingNr as an inland
        // bank.
        const QString reuse =
            (clearing.isEmpty() ? modCheck::SqlEquals(QStringLiteral("BNK_PostAccountNr"),
                                                      v.postAccountNr.trimmed())
                                : modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"), clearing)) +
            QStringLiteral(" AND NOT BNK_Foreign");
        rrsBanks->FindFirst(reuse);
        // 0 tells SaveBank that no bank fits yet.
        const long shownBank =
            rrsBanks->NoMatch() ? 0 : long(rrsBanks->Value(QStringLiteral("BNK_Id")).toLong());
        bankId = SharedRows::SaveBank(*rrsBanks, reuse, shownBank, bankValues(v), shown, vlngOwnId,
                                      vblnOwnIsTemplate);
    }

    // A row that earlier payments use keeps their beneficiary: this one may get its own row.
    return SharedCreditors::Save(*rrsCreditors, key, shown,
                                 redCreditorValues(v, bankAccount, bankId), vlngOwnId,
                                 vblnOwnIsTemplate);
}

// ---- Blue slip ----

long FindCreditorByPostAccount(Recordset& rrsCreditors, const QString& vstrAccount) {
    // Without a recordset the answer is the same 0 as for an unknown account, so a caller need not
    // tell the two apart.
    if (!rrsCreditors)
        return 0;
    rrsCreditors->FindFirst(modCheck::SqlEquals(QStringLiteral("CRE_PostAccountNr"), vstrAccount) +
                            QStringLiteral(" AND CRE_Foreign = False"));
    if (rrsCreditors->NoMatch())
        return 0;
    return long(rrsCreditors->Value(QStringLiteral("CRE_Id")).toLong());
}

// The participant number goes into the key and into the row unchanged, so a later search with the
// same text finds the row again. The recordset is used without a check and must be open.
long SaveBlueCreditor(const BlueSlipValues& v, Recordset& rrsCreditors, long vlngOwnId,
                      bool vblnOwnIsTemplate, long vlngOwnCreditorId) {
    int16_t zip = 0;
    QString city;
    splitLocation(v.location, zip, city);
    // Both NULL and an empty text count as no bank account; comparing with '' alone would miss the
    // NULL rows.
    const QString key =
        modCheck::SqlEquals(QStringLiteral("CRE_PostAccountNr"), v.participantNr) +
        QStringLiteral(" AND (CRE_BankAccountNr IS NULL OR CRE_BankAccountNr = '') AND "
                       "CRE_Foreign = False");
    const int box = v.boxLength;
    return SharedCreditors::Save(
        *rrsCreditors, key, shownCreditor(rrsCreditors, key, vlngOwnCreditorId),
        {{QStringLiteral("CRE_PostAccountNr"), Variant(v.participantNr)},
         {QStringLiteral("CRE_Name"), Variant(v.name.trimmed()), box},
         {QStringLiteral("CRE_Address1"), Variant(v.address1.trimmed()), box},
         {QStringLiteral("CRE_Address2"), Variant(v.address2.trimmed()), box},
         {QStringLiteral("CRE_ZIP"), Variant::integer(zip)},
         {QStringLiteral("CRE_City"), Variant(city), SharedRows::CityBoxLength(box, zip)},
         {QStringLiteral("CRE_Foreign"), Variant(false)},
         {QStringLiteral("CRE_ClientId"), Variant(int64_t(modGlobal::CurrentClientId()))}},
        vlngOwnId, vblnOwnIsTemplate);
}

// Looks for the lines remembered under the reference most like the given one, comparing digits
// from the left. With 123456789 a stored 123456000 shares six digits and beats 12345111 with five.
// On false the two output lines keep their contents; a failing query throws AppError.
bool BeneficiaryMemory::Propose(long vlngCreditorId, const QString& vstrReference,
                                QString& rstrLine1, QString& rstrLine2) {
    const QString digits = modCheck::DigitsOnly(vstrReference);
    // Five digits are the least that counts as alike, so a shorter reference or a missing creditor
    // needs no query.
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
    // Starting at 4 makes five common digits the least that can win. The comparison below is
    // strict, so among equally good rows the first one read stays.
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

// Keeps one pair of lines for a creditor and reference: a known reference gets its lines replaced,
// a new one gets a row. A failing query throws AppError.
void BeneficiaryMemory::Remember(long vlngCreditorId, const QString& vstrReference,
                                 const QString& vstrLine1, const QString& vstrLine2) {
    // Stored without blanks or other signs, because Propose compares digit by digit; "12 34567"
    // and "1234567" are the same reference.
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
    // Only a new row gets creditor and reference; an existing one was found by them and keeps
    // them. In both cases nothing is written before Update.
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

long SaveNameKeyPayee(const PayeeValues& v, Recordset& rrsCreditors, long vlngOwnId,
                      bool vblnOwnIsTemplate, long vlngOwnCreditorId) {
    // With no account to go by, the payee is recognised by name, both address lines, postal code
    // and city together. A difference in one of them means the key does not match, though the
    // payment's own creditor is still found by its id in shownCreditor.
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
    // The code is compared as a number and needs no quotes; a location without one searches for 0,
    // the value that is also stored.
    terms << QStringLiteral("CRE_ZIP = %1").arg(zip)
          << modCheck::SqlEquals(QStringLiteral("CRE_City"), city);
    // Each term gets its own brackets because the one for the second address line may contain an
    // OR. Since AND binds tighter, without them any row whose CRE_Address2 is NULL could match on
    // just the postal code and city beside it.
    const QString key =
        QStringLiteral("(") + terms.join(QStringLiteral(") AND (")) + QStringLiteral(")");
    const int box = v.boxLength;
    // Takes the same trimmed texts and split location as the key, so that a row saved here can be
    // found by the same input next time.
    return SharedCreditors::Save(
        *rrsCreditors, key, shownCreditor(rrsCreditors, key, vlngOwnCreditorId),
        {{QStringLiteral("CRE_Name"), Variant(v.name.trimmed()), box},
         {QStringLiteral("CRE_Address1"), Variant(v.address1.trimmed()), box},
         {QStringLiteral("CRE_Address2"), Variant(address2), box},
         {QStringLiteral("CRE_ZIP"), Variant::integer(zip)},
         {QStringLiteral("CRE_City"), Variant(city), SharedRows::CityBoxLength(box, zip)},
         {QStringLiteral("CRE_ClientId"), Variant(int64_t(modGlobal::CurrentClientId()))}},
        vlngOwnId, vblnOwnIsTemplate);
}

} // namespace PostalPayees
