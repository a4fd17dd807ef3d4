#pragma once
// The side of the payment entry dialog that a hosted slip control calls back into. The dialog
// implements it and hands itself to the control (PayEntryControl::SetHost) before any other
// member is called. A control reaches the dialog only through this interface.

#include "Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDatabase;
class JetRecordset;
class QLineEdit;

// The third, optional target of AnalyzeCodeLine: the clearing-number box of the red slip, or
// the text that receives the amount on the blue slip. Neither set: the argument is missing.
struct CodeLineThirdTarget {
    QLineEdit* ClearingNrBox = nullptr;
    QString* Amount = nullptr;
    bool isMissing() const { return ClearingNrBox == nullptr && Amount == nullptr; }
};

class PayEntryHost {
public:
    virtual ~PayEntryHost() = default;

    // Set True on every change of an input; False by Clear and LoadPayment.
    virtual void SetDataEntered(bool vblnDataEntered) = 0;
    virtual bool DataEntered() const = 0;

    // True (a Boolean Variant) when the chosen debit account is a postal account.
    virtual Variant DebPost() const = 0;

    // Analyses a coding line and fills the slip's boxes; nothing is filled when it is refused
    // (the dialog then has shown its message). vnPayType: 2 blue slip, 6 red slip (1 as 6).
    virtual bool AnalyzeCodeLine(const QString& vstrCodeLine, int vnPayType,
                                 QLineEdit* rvntPostAccountNr = nullptr,
                                 QLineEdit* rvntBankAccountNrOrReferenceNr = nullptr,
                                 CodeLineThirdTarget rvntClearingNrOrAmount = {}) = 0;
    // Checks and formats an ESR reference number against the participant number in the
    // postal-account box (messages and focus as the dialog's check does them).
    virtual bool CheckFormatReferenceNr(QLineEdit* robjReferenceNr,
                                        QLineEdit* robjPostAccountNr) = 0;

    // Help topic of the dialog for the slip kind and the account kind.
    virtual void SetHelpContextID(long vlngHelpContextID) = 0;
    virtual long HelpContextID() const = 0;

    // The optical-reader check box (0 off, 1 on). Setting it runs its click handler, which
    // calls the slip's ShowCodeline.
    virtual int chkOCRValue() const = 0;
    virtual void SetChkOCRValue(int vintValue) = 0;
    // "In Vorlagen übernehmen" (0 off, 1 on).
    virtual void SetChkPTMValue(int vintValue) = 0;
    // The text of the debit-account combo: the chosen debit account number.
    virtual QString cbosUSDAccountNrText() const = 0;
    // Whether "Nächste>" is the default button (not while the coding-line box is shown).
    virtual void SetCmdNextDefault(bool vblnDefault) = 0;
    // Off: no control of the dialog keeps a tab stop (while the coding-line box is shown).
    // On: every control gets back the tab stop it had when the dialog was loaded.
    virtual void SetDialogTabStops(bool vblnOn) = 0;
    // Object name of the dialog control that has the focus ("cmdCancel", "cmdClear", ...);
    // empty when the focus is elsewhere.
    virtual QString ActiveControlName() const = 0;

    // What the slips need besides: the database of the program, the current client (CLI_Id),
    // the chosen debit account (USD_DebitorId, 0 when none) and the mode (0 new, 1 modify,
    // 2 view, 4 view from archive).
    virtual clsDatabase* Database() const = 0;
    virtual long CurrentClientId() const = 0;
    virtual long DebitAccountId() const = 0;
    virtual int16_t PayMode() const = 0;
    // The dialog's UserDebitors recordset, positioned on the chosen debit account (may be
    // null before the first choice).
    virtual std::shared_ptr<JetRecordset> UserDebitors() const = 0;
};
