/*
 * Lists the contracts of an institute and the accounts assigned to them, and deletes a contract
 * without leaving accounts that point to it. DeleteContract takes the Id and type that Contracts
 * read, with the same institute key. That key makes the difference in both: for PostInstitute()
 * the placeholders are hidden from the list, and the accounts of a deleted contract move to one.
 * Failures are kept as number and text and reported by a false result.
 */
#include "ContractStore.h"

#include "DebitorSave.h"
#include "JetConstants.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"

#include <memory>

namespace {

QString text(JetRecordset& rs, const QString& field) {
    const Variant v = rs.Value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

} // namespace

void ContractStore::fail(long number, const QString& text) {
    m_errorNumber = number;
    m_errorText = text;
}

bool ContractStore::Contracts(const QString& instituteKey, QList<ContractRow>& rows) {
    rows.clear();
    const bool post = instituteKey == PostInstitute();
    QString sql = QStringLiteral("SELECT CON_Id, CON_ContractNr, CON_Description, CON_Name, "
                                 "CON_Address1, CON_Address2, CON_ZIP, CON_City, CON_Institute, "
                                 "CON_Type FROM Contracts WHERE (CON_Institute='") +
                  modCheck::QuoteSql(instituteKey) + QStringLiteral("') AND (CON_ClientId=") +
                  QString::number(modGlobal::CurrentClientId()) + u')';
    // The star is Jet's wildcard, so this drops numbers such as CALVENSTROM_LIGHT.
    // LIGHT_CALVENSTROM passes and is caught in the loop. A Null number is dropped too, since the
    // comparison yields Null.
    if (post)
        sql += QStringLiteral(" AND  NOT (CON_ContractNr LIKE 'CALVENSTROM*')");
    sql += u';';
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs, sql, 4)) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        return false;
    }
    try {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            ContractRow row;
            row.Id = long(rs->Value(QStringLiteral("CON_Id")).toLong());
            row.ContractNr = text(*rs, QStringLiteral("CON_ContractNr"));
            // The shell's placeholders carry the type first; they are hidden as well.
            if (post && DebitorSave::IsPlaceholderContractNr(row.ContractNr))
                continue;
            row.Description = text(*rs, QStringLiteral("CON_Description"));
            row.Type = text(*rs, QStringLiteral("CON_Type"));
            rows << row;
        }
        rs->Close();
    } catch (const JetError& e) {
        fail(e.Number, e.Description);
        // A failed read hands over no partial list.
        rows.clear();
        return false;
    }
    return true;
}

// After an error in the middle of the read, the accounts read so far stay in the list, unlike in
// Contracts, so the result must be checked before the list is used.
bool ContractStore::AccountsOf(long contractId, QStringList& accounts) {
    accounts.clear();
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT DEB_AccountNr, DEB_Description1 FROM Debitors "
                                           "WHERE DEB_ContractId=") +
                                QString::number(contractId) + u';',
                            4)) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        return false;
    }
    try {
        for (; !rs->IsEOF(); rs->MoveNext())
            accounts << text(*rs, QStringLiteral("DEB_AccountNr")) + QStringLiteral(" (") +
                            text(*rs, QStringLiteral("DEB_Description1")) + u')';
        rs->Close();
    } catch (const JetError& e) {
        fail(e.Number, e.Description);
        return false;
    }
    return true;
}

QString ContractStore::DisplayName(const ContractRow& row) {
    const QString description = row.Description.trimmed();
    return description.isEmpty() ? row.ContractNr
                                 : row.ContractNr + QStringLiteral(" (") + description + u')';
}

// Moves the accounts first and deletes the contract second, so that no account refers to a row
// that is gone. Once ok is false the later statements are skipped and everything ends in the
// rollback.
bool ContractStore::DeleteContract(long contractId, const QString& contractType,
                                   const QString& instituteKey) {
    m_errorNumber = 0;
    m_errorText.clear();
    if (!m_db.BeginTrans()) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        return false;
    }
    // Postal accounts stay postal: they go to the placeholder of their type. Accounts of any
    // other institute keep no contract (Null; a 0 would read as a postal account).
    QString target = QStringLiteral("Null");
    bool ok = true;
    if (instituteKey == PostInstitute()) {
        // A key of 0 or less means that there is no placeholder; the deletion is then given up,
        // because the accounts would have nowhere to go.
        const int32_t placeholder = modGlobal::GetPostContractId(contractType);
        if (placeholder <= 0) {
            fail(3000, DebitorSave::ContractMissingText());
            ok = false;
        }
        target = QString::number(placeholder);
    }
    // Without this option Jet passes over rows it cannot change and reports no error, and the
    // commit would keep a half-done deletion.
    const Variant failOnError(int(Jet::dbFailOnError));
    // For postal contract 12 with placeholder 5 this sets DEB_ContractId=5 where it was 12; for
    // another institute it sets Null.
    if (ok && !m_db.Execute(QStringLiteral("UPDATE Debitors SET DEB_ContractId=") + target +
                                QStringLiteral(" WHERE DEB_ContractId=") +
                                QString::number(contractId) + u';',
                            failOnError)) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        ok = false;
    }
    if (ok && !m_db.Execute(QStringLiteral("DELETE * FROM Contracts WHERE CON_Id=") +
                                QString::number(contractId) + u';',
                            failOnError)) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        ok = false;
    }
    if (ok && !m_db.CommitTrans()) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        ok = false;
    }
    // Covers a failed commit as well; the error has been stored by then.
    if (!ok)
        m_db.Rollback();
    return ok;
}
