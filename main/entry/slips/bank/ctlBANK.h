#pragma once
// The domestic bank transfer slip (payment kind 7): amount in CHF, the beneficiary known by
// bank account number, the beneficiary's bank known by clearing number (or chosen in the bank
// picker) and four message lines. A stored payment whose bank is given by its SWIFT code
// (variant 72) keeps that variant and the code through a save.

#include "BankSlipBase.h"

#include <memory>

class JetRecordset;
class QComboBox;
class QPushButton;
class frmBankList;

class ctlBANK : public BankSlipBase {
    Q_OBJECT
public:
    explicit ctlBANK(QWidget* parent = nullptr);
    ~ctlBANK() override;

    // Slip members called by the payment entry dialog.
    void Execute(std::shared_ptr<JetRecordset>& rrecPayments, int16_t& vintPayMode,
                 std::shared_ptr<JetRecordset>& vrecPayTemplates, bool& vblnIsPTM) override;
    void RefreshControl(bool& vblnDebPost) override;
    void Clear() override;
    bool ValidatePayment() override;

    // The bank picker (the list button or the blank key in the clearing-number box).
    void ShowBankList();
    // The picker this slip opens (created on first use).
    frmBankList* bankList();
    // 71: bank by clearing number; 72: bank by SWIFT code (stored rows only).
    int variant() const { return m_variant; }

protected:
    void drawSlip(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRow(JetRecordset& rdsPAY) override;
    bool saveRow(JetRecordset& rrecPayment) override;
    void InitSlip();
    void LoadCaptions();
    void ShowBank(JetRecordset& banks);
    void ShowCreditor();
    void ShowCreditorBank(JetRecordset& banks);
    bool FindBankByClearingNr(const QString& text);
    bool LookUpCreditor(const QString& criterion);
    bool FindCreditorByAccount(const QString& criterion);
    // The domestic creditor the criterion names, shown with its bank (by the given member).
    bool findDomesticCreditor(const QString& criterion, void (ctlBANK::*showBank)(JetRecordset&));
    void leaveClearingNr();
    void leaveAccountNr();
    void completeZip(QLineEdit* box);
    void setVariant(int variant);
    // The criterion of the bank the clearing-number box names (by SWIFT code in variant 72).
    QString bankCriterion(const QString& text) const;
    void checkZipCity(QLineEdit* box, int error);

    std::shared_ptr<JetRecordset> m_creditors;
    std::shared_ptr<JetRecordset> m_banks;    // lookups: own list, or the picker's after a choice
    std::shared_ptr<JetRecordset> m_allBanks; // every domestic bank: validation and save
    std::unique_ptr<frmBankList> m_bankList;
    bool m_isPTM = false;
    bool m_clearingChanged = false;
    bool m_busy = false;
    bool m_zipCompletion = false;
    int m_variant = 71;

    QComboBox* cbosCurrency = nullptr;
    QLineEdit* txtPAY_AmountCHF = nullptr;
    QLineEdit* txtCRE_BankAccountNr = nullptr;
    QLineEdit* txtCRE_Name = nullptr;
    QLineEdit* txtCRE_Address1 = nullptr;
    QLineEdit* txtCRE_Address2 = nullptr;
    QLineEdit* txtCRE_Location = nullptr;
    QLineEdit* txtPAY_Communication[4] = {};
    QLineEdit* txtBNK_ClearingNr = nullptr;
    QLineEdit* txtBNK_Name = nullptr;
    QLineEdit* txtBNK_Address1 = nullptr;
    QLineEdit* txtBNK_Address2 = nullptr;
    QLineEdit* txtBNK_Location = nullptr;
    QPushButton* cmdDebBankList = nullptr;
    QLabel* lblBNK_ClearingNr = nullptr;
};
