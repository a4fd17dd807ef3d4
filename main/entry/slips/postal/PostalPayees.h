#pragma once
// The master-data rows behind the postal slips, without any window: the creditor and bank rows
// a red slip finds or adds, the creditor of an ESR participant, the final-beneficiary memory of
// the blue slip and the payee of a postal payment instruction found by its name and address.
// Every function works on recordsets the slip opened (the current client's creditors, the
// domestic banks), so nothing here reaches another client's rows. Database failures raise
// JetError; the slip turns them into its save message and the dialog rolls back.

#include "Currency.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class JetRecordset;
class clsDatabase;

namespace PostalPayees {

using Recordset = std::shared_ptr<JetRecordset>;

// ---- Amounts of the francs and cents boxes ----

// Francs (or "0"), the locale's decimal separator, cents (or "0"), as an amount; nullopt when
// the text is no amount. Thousands apostrophes among the francs ("1'250") are left out.
std::optional<Currency> AmountOfBoxes(const QString& vstrFrancs, const QString& vstrCents);
// Whole francs and the two cent digits of an amount ("12" and "05").
void SplitAmount(Currency vcurAmount, QString& rstrFrancs, QString& rstrCents);

// ---- Red slip ----

struct RedSlipValues {
    QString postAccountNr; // bank's or creditor's postal account, as shown
    QString bankAccountNr;
    QString clearingNr;
    QString bnkName, bnkAddress1, bnkAddress2, bnkLocation;
    QString creName, creAddress1, creAddress2, creLocation;
    int bankBoxLength = 0, creditorBoxLength = 0; // characters of the boxes (0: no box)
};

// 212 without a postal account, 213 with a postal and a bank account, else 211.
int16_t RedSubType(const RedSlipValues& v);

// Finds or adds the creditor (and with a bank account its bank) and returns CRE_Id. Banks are
// searched in vrsBanks, which must hold every domestic bank. A found bank keeps its other
// identifier (a bank found by clearing number keeps its postal account and the reverse):
// Banks is shared by every client. A found creditor is rewritten with the slip's values unless
// that would give other payments or templates another account (SharedCreditors); vlngOwnId
// and vblnOwnIsTemplate name the row being saved (0 for a new one).
long SaveRedCreditor(const RedSlipValues& v, Recordset& rrsCreditors, Recordset& rrsBanks,
                     long vlngOwnId, bool vblnOwnIsTemplate, long vlngOwnCreditorId = 0);

// ---- Blue slip ----

struct BlueSlipValues {
    QString participantNr; // as shown (formatted)
    QString name, address1, address2, location;
    int boxLength = 0; // characters of the boxes (0: no box)
};

// The current client's domestic creditor of a participant number (exact text); its CRE_Id,
// 0 when none. The recordset stands on the row found.
long FindCreditorByPostAccount(Recordset& rrsCreditors, const QString& vstrAccount);

// Writes the participant's creditor through the rule of the shared rows (as the red slip).
long SaveBlueCreditor(const BlueSlipValues& v, Recordset& rrsCreditors, long vlngOwnId = 0,
                      bool vblnOwnIsTemplate = false, long vlngOwnCreditorId = 0);

// The final-beneficiary memory: one row per creditor and reference digits.
class BeneficiaryMemory {
public:
    explicit BeneficiaryMemory(clsDatabase& db) : m_db(db) {}
    // The lines remembered for the reference with the longest common prefix (at least five
    // digits) among the creditor's rows; the first such row in table order. False when none.
    bool Propose(long vlngCreditorId, const QString& vstrReference, QString& rstrLine1,
                 QString& rstrLine2);
    // Adds or updates the row of the creditor and the reference's digits.
    void Remember(long vlngCreditorId, const QString& vstrReference, const QString& vstrLine1,
                  const QString& vstrLine2);

private:
    clsDatabase& m_db;
};

// ---- Postal payment instruction ----

struct PayeeValues {
    QString name, address1, address2, location;
    int boxLength = 0; // characters of the boxes (0: no box)
};

// Finds the payee by trimmed name, first and second address line (an empty line matches an
// empty or missing one), ZIP and city; adds it when none matches. Returns CRE_Id.
// Written through the rule of the shared rows, as the red slip's.
long SaveNameKeyPayee(const PayeeValues& v, Recordset& rrsCreditors, long vlngOwnId = 0,
                      bool vblnOwnIsTemplate = false, long vlngOwnCreditorId = 0);

} // namespace PostalPayees
