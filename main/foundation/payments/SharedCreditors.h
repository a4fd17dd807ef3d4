#pragma once
// The creditor row a slip writes its beneficiary into. Payments and templates refer to their
// beneficiary's row, and a later slip of the same beneficiary finds that row again: the row is
// written through the rule of the shared rows (SharedRows), so an earlier payment keeps the
// beneficiary (account, bank, name and address) it was entered with.

#include "SharedRows.h"

#include <QString>

class JetRecordset;

namespace SharedCreditors {

// The id of the payment (or template) open for saving: PAY_Id, 0 for a row being added.
long OwnId(JetRecordset& rrecPayment);

// The creditor the payment (or template) open for saving refers to, 0 for none.
long OwnCreditorId(JetRecordset& rrecPayment);

// The beneficiary the slip showed: the payment's own creditor, else the first row of vstrKey
// (the one the slip's lookup finds), else 0. Leaves rrsCreditors on that row.
long ShownId(JetRecordset& rrecPayment, JetRecordset& rrsCreditors, const QString& vstrKey);

// Writes the beneficiary of vValues among the rows of vstrKey (see SharedRows::Save): a row of
// vstrKey holding the values is taken, a row of vstrKey that no other payment or template
// uses is changed, else a row is added. Leaves rrsCreditors on that row; returns its CRE_Id.
long Save(JetRecordset& rrsCreditors, const QString& vstrKey, long vlngShownId,
          const SharedRows::Values& vValues, long vlngOwnId, bool vblnOwnIsTemplate);

} // namespace SharedCreditors
