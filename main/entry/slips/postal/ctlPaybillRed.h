#pragma once
// The red inpayment slip: a payment to a Swiss postal account, straight to the creditor's
// account (variant 11) or through the creditor's bank, named by its clearing number (12) or by
// its postal account (13). Boxes are parked below the slip and come into view while they have
// the focus; labels in their places show what was typed.

#include "PostalSlip.h"

#include <memory>

class ParkedBox;
class QFrame;
class QToolButton;
class frmBankList;

class ctlPaybillRed : public PostalSlip {
    Q_OBJECT
public:
    explicit ctlPaybillRed(QWidget* parent = nullptr);
    ~ctlPaybillRed() override;

    void Execute(Recordset& rrecPayments, int16_t& vintPayMode, Recordset& vrecPayTemplates,
                 bool& vblnIsPTM) override;
    void ShowCodeline(bool vblnActivate) override;
    void ShowDebitor(Recordset& rrecUserDebitors) override;
    void RefreshControl(bool& vblnDebPost) override;
    void LoadPayment(Recordset& rdsPAY) override;
    void Clear() override;
    bool ValidatePayment() override;
    bool SavePayment(Recordset& rrecPayment) override;

    // The bank picker's window while it is loaded (tests answer it).
    frmBankList* bankPicker() const { return m_picker.get(); }
    // Shows the bank picker on the clearing number, as the button and the blank key do.
    void OpenBankPicker();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitSlip();
    void buildLayout();
    ParkedBox* parked(QWidget* container, QLineEdit* box);
    void wireHandlers();
    void ShowBank();
    bool FindBankByClearingNr(const QString& vstrClearingNr);
    bool FindCreditorByAccount(bool vblnBankAccount);
    void ShowCreditor(bool vblnFoundByBankAccount);
    void ensurePicker();
    void updateBankBlock(bool variantBoxFilled);
    void updateCreditorBlock();
    void codeLineEnded();
    QString bankBlockText() const;
    QString creditorBlockText() const;
    QList<SlipValidationError::Entry> messages() const;

    QFrame* picBNK = nullptr;
    QFrame* picCRE = nullptr;
    QFrame* picPAY = nullptr;
    QLineEdit* txtCRE_PostAccountNr = nullptr;
    QLineEdit* txtBNK_ClearingNr = nullptr;
    QLineEdit* txtCRE_BankAccountNr = nullptr;
    QLineEdit* txtBNK_Name = nullptr;
    QLineEdit* txtBNK_Address1 = nullptr;
    QLineEdit* txtBNK_Address2 = nullptr;
    QLineEdit* txtBNK_Location = nullptr;
    QLineEdit* txtCRE_Name = nullptr;
    QLineEdit* txtCRE_Address1 = nullptr;
    QLineEdit* txtCRE_Address2 = nullptr;
    QLineEdit* txtCRE_Location = nullptr;
    QLineEdit* txtPAY_Communication[4] = {};
    QToolButton* cmdDebBankList = nullptr;
    QLabel* lblUSD_Name = nullptr;
    QLabel* lblUSD_Address1 = nullptr;
    QLabel* lblUSD_Address2 = nullptr;
    QLabel* lblUSD_Location = nullptr;
    QLabel* lblUSD_PostAccountNr = nullptr;
    QList<ParkedBox*> m_parked;
    ParkedBox* m_postAccount = nullptr;
    ParkedBox* m_clearing = nullptr;

    Recordset mdsBanks;    // lookups: the domestic banks, or the picker's list after a choice
    Recordset mdsAllBanks; // saving: always every domestic bank
    std::unique_ptr<frmBankList> m_picker;
    bool mblnDebPost = true;
    bool mblnClearingChanged = false;
    bool mblnBusy = false;
};
