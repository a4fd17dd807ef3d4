#pragma once
// The creditor row a slip writes its beneficiary into. Payments and templates refer to their
// beneficiary's row, and a later slip of the same beneficiary finds that row again: a row is
// rewritten with another account only while nothing else refers to it, so an earlier payment
// keeps the account (postal account, bank account, bank) it was entered with.

#include <QString>

class JetRecordset;

namespace SharedCreditors {

// The columns of a creditor row that route its payments.
struct Account {
    QString PostAccountNr;
    QString BankAccountNr;
    long BankId = 0; // 0: none
};

// The account the current row of rrsCreditors holds (Null as empty, as 0).
Account AccountOf(JetRecordset& rrsCreditors);
bool SameAccount(const Account& a, const Account& b);

// Whether a payment or template other than the one being saved refers to the creditor.
// vlngOwnId: PAY_Id (PTM_Id with vblnOwnIsTemplate) of the row being saved, 0 for a new one.
// Database failures raise JetError.
bool UsedElsewhere(long vlngCreditorId, long vlngOwnId, bool vblnOwnIsTemplate);

// The id of the payment (or template) open for saving: PAY_Id, 0 for a row being added.
long OwnId(JetRecordset& rrecPayment);

// Positions rrsCreditors on the first row of vstrKey that nothing but the row being saved
// refers to; false (and NoMatch) when there is none.
bool FindUnshared(JetRecordset& rrsCreditors, const QString& vstrKey, long vlngOwnId,
                  bool vblnOwnIsTemplate);

// Leaves rrsCreditors open on the row to write: Edit on a row of vstrKey that holds vAccount
// already, else Edit on the first row of vstrKey that nothing else refers to, else AddNew.
// Returns true when a row is edited.
bool OpenForSave(JetRecordset& rrsCreditors, const QString& vstrKey, const Account& vAccount,
                 long vlngOwnId, bool vblnOwnIsTemplate);

} // namespace SharedCreditors
