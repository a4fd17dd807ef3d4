#include "SharedCreditors.h"

#include "AppError.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "modGlobal.h"

namespace SharedCreditors {

namespace {

QString text(JetRecordset& rs, const QString& field) {
    const Variant v = rs.Value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString().trimmed();
}

bool anyRow(clsDatabase& db, const QString& sql) {
    std::shared_ptr<JetRecordset> rs;
    if (!db.OpenRecordset(rs, sql, 4))
        throw JetError(db.LastError(), db.LastErrorDescription());
    const bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

} // namespace

Account AccountOf(JetRecordset& rrsCreditors) {
    Account a;
    a.PostAccountNr = text(rrsCreditors, QStringLiteral("CRE_PostAccountNr"));
    a.BankAccountNr = text(rrsCreditors, QStringLiteral("CRE_BankAccountNr"));
    const Variant bank = rrsCreditors.Value(QStringLiteral("CRE_BankId"));
    a.BankId = bank.isNull() || bank.isEmpty() ? 0 : long(bank.toLong());
    return a;
}

bool SameAccount(const Account& a, const Account& b) {
    return a.PostAccountNr.trimmed() == b.PostAccountNr.trimmed() &&
           a.BankAccountNr.trimmed() == b.BankAccountNr.trimmed() && a.BankId == b.BankId;
}

bool UsedElsewhere(long vlngCreditorId, long vlngOwnId, bool vblnOwnIsTemplate) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        throw AppError(91);
    const QString id = QString::number(vlngCreditorId);
    const QString payments =
        QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_CreditorId = ") + id +
        (vblnOwnIsTemplate || vlngOwnId == 0
             ? QString()
             : QStringLiteral(" AND PAY_Id <> ") + QString::number(vlngOwnId)) +
        QStringLiteral(";");
    const QString templates =
        QStringLiteral("SELECT PTM_Id FROM PmntTemplates WHERE PTM_CreditorId = ") + id +
        (!vblnOwnIsTemplate || vlngOwnId == 0
             ? QString()
             : QStringLiteral(" AND PTM_Id <> ") + QString::number(vlngOwnId)) +
        QStringLiteral(";");
    return anyRow(*db, payments) || anyRow(*db, templates);
}

long OwnId(JetRecordset& rrecPayment) {
    if (rrecPayment.FieldIndex(QStringLiteral("PAY_Id")) < 0)
        return 0;
    const Variant id = rrecPayment.Value(QStringLiteral("PAY_Id"));
    return id.isNull() || id.isEmpty() ? 0 : long(id.toLong());
}

bool FindUnshared(JetRecordset& rrsCreditors, const QString& vstrKey, long vlngOwnId,
                  bool vblnOwnIsTemplate) {
    for (rrsCreditors.FindFirst(vstrKey); !rrsCreditors.NoMatch(); rrsCreditors.FindNext(vstrKey)) {
        const long id = long(rrsCreditors.Value(QStringLiteral("CRE_Id")).toLong());
        if (!UsedElsewhere(id, vlngOwnId, vblnOwnIsTemplate))
            return true;
    }
    return false;
}

bool OpenForSave(JetRecordset& rrsCreditors, const QString& vstrKey, const Account& vAccount,
                 long vlngOwnId, bool vblnOwnIsTemplate) {
    for (rrsCreditors.FindFirst(vstrKey); !rrsCreditors.NoMatch(); rrsCreditors.FindNext(vstrKey)) {
        if (SameAccount(AccountOf(rrsCreditors), vAccount)) {
            rrsCreditors.Edit();
            return true;
        }
    }
    if (FindUnshared(rrsCreditors, vstrKey, vlngOwnId, vblnOwnIsTemplate)) {
        rrsCreditors.Edit();
        return true;
    }
    rrsCreditors.AddNew();
    return false;
}

} // namespace SharedCreditors
