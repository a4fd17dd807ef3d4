/*
 * Saves a debit account together with its bank or contract and its ESR number, all in one
 * transaction. Save branches on Kind: 2 ties the account to a postal contract, any other value
 * finds or stores its bank first. Both ways leave an open Edit or AddNew to finishAccount, which
 * fills the common fields, writes the row and then the ESRInfo row that depends on its key. Errors
 * below Save are thrown and caught there, where the rollback is. The keys of the saved rows stay
 * in members, which go back to 0 when the save does not succeed.
 */
#include "DebitorSave.h"

#include "AppError.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "SharedRows.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalSession.h"
#include "modResourceString.h"

#include <memory>

namespace {

// Foreign banks are left out, so a clearing number is matched against domestic banks only.
const QString kBanksSql = QStringLiteral(
    "SELECT DISTINCTROW * FROM Banks WHERE (BNK_Foreign = False) ORDER BY BNK_Name ASC;");

// Turns a failed open into a JetError, so that the callers need no check of their own and the
// failure reaches the rollback in Save.
std::shared_ptr<JetRecordset> open(clsDatabase& db, const QString& sql, long type) {
    std::shared_ptr<JetRecordset> rs;
    if (!db.OpenRecordset(rs, sql, type))
        throw JetError(db.LastError(), db.LastErrorDescription());
    return rs;
}

// Splits the one location text of the editor into the two stored fields. Both are written each
// time, so an old ZIP does not survive beside a new city.
void setLocation(JetRecordset& rs, const QString& zipField, const QString& cityField,
                 const QString& location) {
    int16_t zip = 0;
    QString city;
    modCheck::SplitZipCity(location, zip, city);
    rs.SetValue(zipField, Variant::integer(zip));
    rs.SetValue(cityField, Variant(city));
}

// Moves to the row just written and reads its key.
long keyOfLastModified(JetRecordset& rs, const QString& keyField) {
    // After an AddNew and Update the current row is not the new one; the bookmark of the last
    // modified row leads to it, and for an edited row to that same row.
    rs.SetBookmark(rs.LastModified());
    return long(rs.Value(keyField).toLong());
}

} // namespace

// Compares the whole number without regard to case or outer blanks: " calvenstrom_light " is a
// placeholder, "CALVENSTROM_LIGHT2" is not. ContractStore uses the same test to hide placeholders
// from its list.
bool DebitorSave::IsPlaceholderContractNr(const QString& contractNr) {
    // Placeholders are named "CALVENSTROM_" + type; an earlier build wrote the number the other
    // way round. Both are the client's placeholder, never a real contract.
    static const QStringList numbers{
        QStringLiteral("LIGHT_CALVENSTROM"), QStringLiteral("PROFESSIONAL_CALVENSTROM"),
        QStringLiteral("CALVENSTROM_LIGHT"), QStringLiteral("CALVENSTROM_PROFESSIONAL")};
    return numbers.contains(contractNr.trimmed(), Qt::CaseInsensitive);
}

// Shared by the message in Save and the error text of ContractStore::DeleteContract, so both
// report a missing placeholder in the same words.
QString DebitorSave::ContractMissingText() {
    return QStringLiteral("Cannot create the account debitor (problem with ContractId)");
}

// Tells two kinds of failure apart: ContractMissing shows its own message and sets no error
// number, while Failed shows nothing and leaves number and text for the caller.
DebitorSave::Result DebitorSave::Save(const DebitorEntry& entry) {
    m_debitorId = 0;
    m_bankId = 0;
    m_contractId = 0;
    m_errorNumber = 0;
    m_errorText.clear();
    if (!m_db.BeginTrans()) {
        m_errorNumber = m_db.LastError();
        m_errorText = m_db.LastErrorDescription();
        return Result::Failed;
    }
    Result result = Result::Saved;
    try {
        if (entry.Kind == 2) {
            if (!SavePostalAccount(entry))
                result = Result::ContractMissing;
        } else {
            SaveBankAccount(entry);
        }
        if (result == Result::Saved) {
            // The rebuild comes before the commit, so when it fails the account is not saved
            // either. A new account of user 5 skips it; the same account with user 0 does not.
            const long user = modGlobal::CurrentUserId();
            // After a modification the user's copy shows the change; without user management
            // every save refreshes it. With user management a new account waits for rights.
            if ((entry.Mode == 1 || user == 0) && !modGlobal::RebuildUserDebitors(user))
                throw AppError(3000, QStringLiteral("UserDebitors"));
            if (!m_db.CommitTrans())
                throw JetError(m_db.LastError(), m_db.LastErrorDescription());
            return result;
        }
    } catch (const JetError& e) {
        m_errorNumber = e.Number;
        m_errorText = e.Description;
        result = Result::Failed;
    } catch (const AppError& e) {
        m_errorNumber = e.Number;
        m_errorText = e.Description;
        result = Result::Failed;
    }
    m_db.Rollback();
    // The rows behind these keys were just undone, so the keys must not reach a caller.
    m_debitorId = 0;
    m_bankId = 0;
    m_contractId = 0;
    // Shown only after the rollback, so that this message does not hold the transaction open while
    // it waits for the user.
    if (result == Result::ContractMissing) {
        MQLGlobal::ShowMessage(QString(), ContractMissingText(), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
    }
    return result;
}

void DebitorSave::SaveBankAccount(const DebitorEntry& entry) {
    auto banks = open(m_db, kBanksSql, 2);
    // The same condition serves the search here and the call of SaveBank below.
    const QString reuse = modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"), entry.ClearingNr);
    banks->FindFirst(reuse);
    // Stays 0 when no bank in the list has this clearing number.
    long shown = 0;
    if (!banks->NoMatch()) {
        shown = long(banks->Value(QStringLiteral("BNK_Id")).toLong());
        // Marking the bank valid again is the user's own change of the bank list.
        if (banks->Value(QStringLiteral("BNK_Invalid")).toBool() &&
            MQLGlobal::ShowMessage(modResourceString::GetResText(1446),
                                   modResourceString::GetResText(1445), MQLGlobal::vbInformation,
                                   MQLGlobal::vbYesNo) != MQLGlobal::vbNo) {
            // Only an answer of No leaves the mark, and the save goes on in either case. The
            // change belongs to the transaction and is undone if a later step fails.
            banks->Edit();
            banks->SetValue(QStringLiteral("BNK_Invalid"), Variant(false));
            banks->Update();
        }
    }
    int16_t zip = 0;
    QString city;
    modCheck::SplitZipCity(entry.BankLocation, zip, city);
    // The bank list's row is the bank of other accounts and payments: what the editor shows
    // otherwise is a bank of its own.
    m_bankId = SharedRows::SaveBank(*banks, reuse, shown,
                                    {{QStringLiteral("BNK_ClearingNr"), Variant(entry.ClearingNr)},
                                     {QStringLiteral("BNK_Name"), Variant(entry.BankName)},
                                     {QStringLiteral("BNK_Address1"), Variant(entry.BankAddress1)},
                                     {QStringLiteral("BNK_Address2"), Variant(entry.BankAddress2)},
                                     {QStringLiteral("BNK_ZIP"), Variant::integer(zip)},
                                     {QStringLiteral("BNK_City"), Variant(city)},
                                     {QStringLiteral("BNK_Foreign"), Variant(false)}},
                                    0, 0, false);
    banks->Close();

    // A new account asks for key -1, which gives a recordset to add to without reading existing
    // accounts.
    auto account = open(m_db,
                        QStringLiteral("SELECT * FROM Debitors WHERE DEB_Id=") +
                            QString::number(entry.Mode == 1 ? entry.DebitorId : -1) + u';',
                        2);
    if (entry.Mode == 1) {
        if (account->IsEOF())
            throw JetError(3021); // the account was deleted meanwhile
        account->Edit();
    } else {
        account->AddNew();
    }
    // Null also clears the contract of a postal account that is changed into a bank account; a 0
    // would read as postal.
    account->SetValue(QStringLiteral("DEB_ContractId"), Variant(Variant::Null));
    account->SetValue(QStringLiteral("DEB_ClientId"),
                      Variant(int64_t(modGlobal::CurrentClientId())));
    // The bank had to be saved first, because its key is needed here.
    account->SetValue(QStringLiteral("DEB_BankId"), Variant(int64_t(m_bankId)));
    account->SetValue(QStringLiteral("DEB_AccountNr"),
                      Variant(modCheck::StoredAccountNr(entry.AccountNr)));
    finishAccount(*account, entry);
}

// Returns false only when no contract can be found, and does so before Edit or AddNew, so no row
// is left half-written. Other failures are thrown.
bool DebitorSave::SavePostalAccount(const DebitorEntry& entry) {
    const QString type = entry.ContractType;
    auto account = open(m_db,
                        QStringLiteral("SELECT * FROM Debitors WHERE DEB_Id=") +
                            QString::number(entry.Mode == 1 ? entry.DebitorId : -1) + u';',
                        2);
    long contract = 0;
    if (entry.Mode == 1) {
        if (account->IsEOF())
            throw JetError(3021);
        const Variant kept = account->Value(QStringLiteral("DEB_ContractId"));
        // Null and 0 both mean that the account has no contract.
        contract = kept.isNull() ? 0 : long(kept.toLong());
        QString keptType;
        // An account with a LIGHT contract gets the placeholder of PROFESSIONAL when that type is
        // chosen; with LIGHT chosen it keeps the contract it has.
        if (contract > 0) {
            auto rs = open(m_db,
                           QStringLiteral("SELECT CON_Type FROM Contracts WHERE CON_Id=") +
                               QString::number(contract) + u';',
                           4);
            if (!rs->IsEOF() && !rs->Value(0).isNull())
                keptType = rs->Value(0).toString();
            rs->Close();
        }
        // A contract of another type, or none at all (0 is left behind by contract deletions),
        // gives the placeholder of the chosen type; a plug-in's contract of this type is kept.
        if (contract <= 0 || (!keptType.isEmpty() && keptType != type))
            contract = modGlobal::GetPostContractId(type);
        if (contract <= 0)
            return false;
        account->Edit();
    } else {
        contract = modGlobal::GetPostContractId(type);
        if (contract <= 0)
            return false;
        account->AddNew();
        account->SetValue(QStringLiteral("DEB_BankId"), Variant(Variant::Null));
        account->SetValue(QStringLiteral("DEB_ClientId"),
                          Variant(int64_t(modGlobal::CurrentClientId())));
    }
    m_contractId = contract;
    account->SetValue(QStringLiteral("DEB_ContractId"), Variant(int64_t(contract)));
    account->SetValue(QStringLiteral("DEB_AccountNr"), Variant(entry.AccountNr.trimmed()));
    finishAccount(*account, entry);
    return true;
}

// Expects account to be in Edit or AddNew, and closes it. The order at the end is fixed: Update
// writes the row, its key is read while the recordset is still open, and SaveESRInfo needs that
// key in m_debitorId.
void DebitorSave::finishAccount(JetRecordset& account, const DebitorEntry& entry) {
    account.SetValue(QStringLiteral("DEB_Description1"), Variant(entry.Description));
    account.SetValue(QStringLiteral("DEB_Name"), Variant(entry.Name));
    account.SetValue(QStringLiteral("DEB_Address1"), Variant(entry.Address1));
    account.SetValue(QStringLiteral("DEB_Address2"), Variant(entry.Address2));
    setLocation(account, QStringLiteral("DEB_ZIP"), QStringLiteral("DEB_City"), entry.Location);
    account.SetValue(QStringLiteral("DEB_CurrencyCode"), Variant(entry.CurrencyCode));
    account.Update();
    m_debitorId = keyOfLastModified(account, QStringLiteral("DEB_Id"));
    account.Close();
    SaveESRInfo(entry.ESRNr);
}

void DebitorSave::SaveESRInfo(const QString& esrNr) {
    // Lists join the accounts with ESRInfo: the row must exist, also for an old account that
    // lost it, and a failed write fails the save.
    auto rs = open(m_db,
                   QStringLiteral("SELECT ESI_DebitorId, ESI_ESRNr FROM ESRInfo WHERE "
                                  "ESI_DebitorId=") +
                       QString::number(m_debitorId) + u';',
                   2);
    // The row is added when missing and changed otherwise, so repeated saves do not pile up rows
    // for one account.
    if (rs->IsEOF()) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("ESI_DebitorId"), Variant(int64_t(m_debitorId)));
    } else {
        rs->Edit();
    }
    // An empty number is stored as well and the row stays, so that the account keeps its place in
    // the joined lists.
    rs->SetValue(QStringLiteral("ESI_ESRNr"), Variant(esrNr.trimmed()));
    rs->Update();
    rs->Close();
}
