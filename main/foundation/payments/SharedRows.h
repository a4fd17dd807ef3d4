#pragma once
// Rows that payments, templates, debit accounts or the bank list share: beneficiaries
// (Creditors) and banks (the bank list's, foreign ones, a bank known by its postal account).
// Every slip and the import write such a row through Save, so that what one payment was
// entered with never changes under another: a row that holds the values already is taken as
// it is, a row is changed only while nothing else refers to it, otherwise a new row is added.

#include "Variant.h"

#include <QList>
#include <QString>

#include <functional>

class JetRecordset;

namespace SharedRows {

// One column of the row to write.
struct Value {
    QString column;
    Variant value;
    // The characters of the box that showed the stored text (0: the value is no box text).
    // A box shorter than the stored text showed it cut: unchanged, the whole text is kept.
    int boxLength = 0;
};
using Values = QList<Value>;

// Whether anything but the row being saved refers to the row of the id.
using UsedElsewhere = std::function<bool(long vlngId)>;

struct Target {
    QString idColumn; // "CRE_Id", "BNK_Id"
    QString reuse;    // criterion of the rows that may be taken as they are
    QString editable; // criterion of the rows that may be changed when unused elsewhere
    long shownId = 0; // the row the slip showed (its boxes were filled from), 0 none
    UsedElsewhere usedElsewhere;
};

// The characters a location box ("8001 Zürich") leaves to the city after the ZIP code.
int CityBoxLength(int vintBoxLength, int vintZip);

// True when the stored value and the wanted one are the same (Null, empty and blanks around a
// text as nothing; Null as 0 for a number).
bool SameValue(const Variant& stored, const Variant& wanted);

// Leaves rrs (a dynaset over the whole table) on the row that holds vValues and returns its id:
// the row shown or another row of target.reuse that holds them already (nothing written), else
// the first row of target.editable that nothing else uses (changed), else a new row with the
// shown row's other columns. Database failures raise.
long Save(JetRecordset& rrs, const Target& target, const Values& vValues);

// Writes a bank row: a row of vstrReuse holding vValues is taken, the row shown (the one the
// slip's bank boxes were filled from) is changed only when no one but vlngOwnCreditorId uses
// it (BankUsedElsewhere), else a row is added. Returns its BNK_Id.
long SaveBank(JetRecordset& rrsBanks, const QString& vstrReuse, long vlngShownId,
              const Values& vValues, long vlngOwnCreditorId, long vlngOwnId,
              bool vblnOwnIsTemplate);

// Whether a payment or template other than the one being saved refers to the creditor.
// vlngOwnId: PAY_Id (PTM_Id with vblnOwnIsTemplate) of the row being saved, 0 for a new one.
bool CreditorUsedElsewhere(long vlngCreditorId, long vlngOwnId, bool vblnOwnIsTemplate);

// Whether the bank row is used by anything but the creditor vlngOwnCreditorId (0: none): the
// bank list (a Swiss bank with a clearing number), a debit account, another creditor, or that
// creditor while other payments or templates than the one being saved refer to it.
bool BankUsedElsewhere(long vlngBankId, long vlngOwnCreditorId, long vlngOwnId,
                       bool vblnOwnIsTemplate);

} // namespace SharedRows
