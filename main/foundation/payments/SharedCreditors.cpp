/*
 * Ties the payment or template being saved to its creditor row. ShownId determines which row the
 * slip displayed, and Save hands that id, the slip's criterion and a usage check to
 * SharedRows::Save. Both move the creditors recordset, while the payment record is only read.
 */
#include "SharedCreditors.h"

#include "JetRecordset.h"

namespace SharedCreditors {

namespace {

long idField(JetRecordset& rs, const QString& field) {
    // Payments and templates share these helpers, so a record may lack the column asked for; that
    // counts as 0, which lets OwnCreditorId try the template's column next.
    if (rs.FieldIndex(field) < 0)
        return 0;
    const Variant id = rs.Value(field);
    return id.isNull() || id.isEmpty() ? 0 : long(id.toLong());
}

} // namespace

long OwnId(JetRecordset& rrecPayment) {
    return idField(rrecPayment, QStringLiteral("PAY_Id"));
}

long OwnCreditorId(JetRecordset& rrecPayment) {
    const long id = idField(rrecPayment, QStringLiteral("PAY_CreditorId"));
    return id ? id : idField(rrecPayment, QStringLiteral("PTM_CreditorId"));
}

long ShownId(JetRecordset& rrecPayment, JetRecordset& rrsCreditors, const QString& vstrKey) {
    const long own = OwnCreditorId(rrecPayment);
    // A reference to a creditor that is no longer found falls through to the search by key.
    if (own > 0) {
        rrsCreditors.FindFirst(QStringLiteral("CRE_Id = ") + QString::number(own));
        if (!rrsCreditors.NoMatch())
            return own;
    }
    rrsCreditors.FindFirst(vstrKey);
    return rrsCreditors.NoMatch() ? 0 : long(rrsCreditors.Value(QStringLiteral("CRE_Id")).toLong());
}

long Save(JetRecordset& rrsCreditors, const QString& vstrKey, long vlngShownId,
          const SharedRows::Values& vValues, long vlngOwnId, bool vblnOwnIsTemplate) {
    SharedRows::Target target;
    target.idColumn = QStringLiteral("CRE_Id");
    target.reuse = vstrKey;
    target.editable = vstrKey;
    target.shownId = vlngShownId;
    target.usedElsewhere = [=](long id) {
        return SharedRows::CreditorUsedElsewhere(id, vlngOwnId, vblnOwnIsTemplate);
    };
    return SharedRows::Save(rrsCreditors, target, vValues);
}

} // namespace SharedCreditors
