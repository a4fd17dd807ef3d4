#pragma once
// A slip control: the on-screen replica of one paper slip, hosted by the payment entry dialog
// under the object name "ctlPayEntry" and created by its ProgID (SlipControls.h).
//
// Order of calls by the dialog:
//  1. Kind switch: SetHost; for the red and blue slips ShowCodeline (maybe) and ShowDebitor;
//     then move to (Left 60, Top 830 twips), tab order, Execute, setVisible(true);
//     RefreshControl, then setFocus when visible. ShowCodeline and ShowDebitor may thus come
//     before Execute.
//  2. Debit-account choice: ShowDebitor (red and blue, outside template mode) and
//     RefreshControl, without a new Execute; the entries stay.
//  3. Optical-reader switch (red and blue): ShowCodeline with its state.
//  4. A stored row: LoadPayment; in the view modes then SetEnabled(false).
//  5. "Neu" and "Nächste>": Clear, then setFocus.
//  6. Save: ValidatePayment outside the transaction; when True, inside it, after the dialog
//     wrote its own columns into the open row: SavePayment. The dialog then writes its last
//     columns, calls Update and commits on True, rolls back on False.
//  7. Ok and "Schliessen": setVisible(false) before the dialog hides.
//
// Obligations:
//  - Execute stores the mode, the template flag and the recordsets and prepares the control's
//    own lookups; it loads no row.
//  - RefreshControl adapts fields, captions and the host's HelpContextID to the account kind.
//  - Clear empties every input and sets the host's DataEntered False.
//  - LoadPayment shows the PAY_ columns of its kind and the creditor and bank columns of the
//    current row, and sets DataEntered False.
//  - ValidatePayment checks in a fixed order and reports the first bad field through
//    RunSlipValidation (SlipValidationError.h); it writes no row but may reformat its boxes.
//  - SavePayment finds or creates the rows its kind needs and writes PAY_Type, PAY_subType
//    with its variant and its own columns into the open row. It never calls Update and never
//    begins or ends a transaction. False (after its own message) makes the dialog roll back;
//    an exception reaches the dialog's save handler, which rolls back too.
//
// In template mode the templates recordset names its PTM_ columns with the PAY_ names, so a
// slip reads and writes the same column names in both cases.

#include <QWidget>

#include <cstdint>
#include <memory>

class JetRecordset;
class PayEntryHost;

class PayEntryControl : public QWidget {
    Q_OBJECT
public:
    explicit PayEntryControl(QWidget* parent = nullptr);
    ~PayEntryControl() override;

    // The dialog that hosts the control; set once, before any other member is called.
    virtual void SetHost(PayEntryHost* host) { m_host = host; }
    PayEntryHost* Host() const { return m_host; }

    // vintPayMode: 0 new, 1 modify, 2 view, 4 view from archive. vblnIsPTM: the dialog edits
    // payment templates. rrecPayments is positioned on the row being modified or shown.
    virtual void Execute(std::shared_ptr<JetRecordset>& rrecPayments, int16_t& vintPayMode,
                         std::shared_ptr<JetRecordset>& vrecPayTemplates, bool& vblnIsPTM) = 0;

    // Enabled property of the control (false in the view modes).
    virtual bool Enabled() const { return isEnabled(); }
    virtual void SetEnabled(bool vblnEnabled) { setEnabled(vblnEnabled); }

    // vblnDebPost: the chosen debit account is a postal account.
    virtual void RefreshControl(bool& vblnDebPost) = 0;
    virtual void Clear() = 0;
    // Shows the current row of rdsPAY.
    virtual void LoadPayment(std::shared_ptr<JetRecordset>& rdsPAY) = 0;
    virtual bool ValidatePayment() = 0;
    // rrecPayment: the recordset whose current row is open for AddNew or Edit.
    virtual bool SavePayment(std::shared_ptr<JetRecordset>& rrecPayment) = 0;

    // Red and blue slips only (the dialog calls them for those kinds alone): the payer block
    // from the UserDebitors row of the chosen account, and the coding-line box shown or hidden.
    // May come before Execute.
    virtual void ShowDebitor(std::shared_ptr<JetRecordset>& rrecUserDebitors);
    virtual void ShowCodeline(bool vblnActivate);

private:
    PayEntryHost* m_host = nullptr;
};
