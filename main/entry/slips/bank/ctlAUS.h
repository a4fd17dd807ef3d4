#pragma once
// The foreign payment slip (payment kind 4). With a postal debit account the payment runs by
// one of three postal services (to a postal account, to a bank account, cash paid out), to a
// country and in currencies the reference table offers for that service; with a bank debit
// account it is a bank payment abroad, the beneficiary's bank named by clearing number and
// address or by SWIFT code, with four instructions to the bank.

#include "BankSlipBase.h"

#include <memory>

class JetRecordset;
class QCheckBox;
class QComboBox;
class QRadioButton;

class ctlAUS : public BankSlipBase {
    Q_OBJECT
public:
    explicit ctlAUS(QWidget* parent = nullptr);
    ~ctlAUS() override;

    // Slip members called by the payment entry dialog.
    void Execute(std::shared_ptr<JetRecordset>& rrecPayments, int16_t& vintPayMode,
                 std::shared_ptr<JetRecordset>& vrecPayTemplates, bool& vblnIsPTM) override;
    void RefreshControl(bool& vblnDebPost) override;
    void Clear() override;
    bool ValidatePayment() override;

    // The list builders (also used by the validation with a recordset of its own).
    bool CreateCTYRecordset(std::shared_ptr<JetRecordset>& rdsCTY, const QString& rstrSort);
    bool CreateCRYRecordset(std::shared_ptr<JetRecordset>& rdsCRY, const QString& vstrCountryCode,
                            const QString& rstrSort, bool vblnRecipient);
    // The lookup of a stored foreign beneficiary by the key of the kind.
    bool LookupCreditor(bool vblnWithBank);

    // The user's choices, as the list boxes and buttons make them.
    void ChooseService(QChar service); // 'P', 'B' or 'C'
    void ChooseCountry(const QString& countryCode);
    void ChooseCurrency(const QString& currencyCode);
    void ChooseRecipientCurrency(const QString& currencyCode);
    void SetSwift(bool ticked);

    int subType() const { return m_subType; }
    QString countryCode() const { return m_countryCode; }
    QComboBox* combo(const QString& name) const;
    // The codes (or, for the country box, the names) the list box offers.
    QStringList listCodes(const QString& comboName) const;

protected:
    void drawSlip(QPainter& painter) override;

private:
    void loadRow(JetRecordset& rdsPAY) override;
    void bindAccountBox();
    void bindClearingBox();
    bool saveRow(JetRecordset& rrecPayment) override;
    void InitControl();
    void LoadCaptions();
    void serviceChosen(QChar service);
    void ShowSWIFTCode(bool ticked);
    bool SelectCountry();
    void FindDebitAccount();
    // The debit account found last into the currency box, unless a currency was chosen.
    void defaultCurrency();
    QString debitCurrency() const;
    QChar GetServiceCode() const;
    QString GetServiceCaption() const;
    void rebuildCurrencyLists(const QString& countryCode);
    void fillCurrencyBox(bool recipient);
    void ShowCreditor();
    void ShowBank();
    // The BIC of a bank row known by it alone (no code of its own); empty otherwise.
    static QString bicOnlyCode(JetRecordset& rdsBank);
    // Refuses a bank's code meant as a BIC that is none.
    void requireWholeBIC();
    void FormatAmountBox();
    bool creditorBlockEmpty() const;
    bool postal() const;
    bool viewMode() const { return m_payMode == 2 || m_payMode == 4; }

    int16_t m_payMode = 0;
    bool m_isPTM = false;
    int m_subType = 143;
    QString m_countryCode;
    bool m_debitFound = false;
    // The currency box holds a stored payment's currency or the user's choice.
    bool m_currencyChosen = false;
    bool m_initialised = false;
    std::shared_ptr<JetRecordset> m_payments;
    std::shared_ptr<JetRecordset> m_banks;
    std::shared_ptr<JetRecordset> m_creditors;
    std::shared_ptr<JetRecordset> m_userDebitors;
    std::shared_ptr<JetRecordset> m_cty;
    std::shared_ptr<JetRecordset> m_cry;
    std::shared_ptr<JetRecordset> m_cryRecipient;

    QRadioButton* optVeltgiro = nullptr;
    QRadioButton* optVeltlane = nullptr;
    QRadioButton* optVeltcash = nullptr;
    QCheckBox* chkSWIFT = nullptr;
    QComboBox* cbosCurrency = nullptr;
    QComboBox* cbosCountry = nullptr;
    QComboBox* cbosCurrencyRecipient = nullptr;
    QLineEdit* txtPAY_Amount = nullptr;
    QLineEdit* txtCRE_AccountNr = nullptr;
    QLineEdit* txtCRE_Name = nullptr;
    QLineEdit* txtCRE_Address1 = nullptr;
    QLineEdit* txtCRE_Address2 = nullptr;
    QLineEdit* txtCRE_Location = nullptr;
    QLineEdit* txtPAY_Communication[4] = {};
    QLineEdit* txtPAY_Instruction[4] = {};
    QLineEdit* txtBNK_ClearingNr = nullptr;
    QLineEdit* txtBNK_Name = nullptr;
    QLineEdit* txtBNK_Address1 = nullptr;
    QLineEdit* txtBNK_Address2 = nullptr;
    QLineEdit* txtBNK_Location = nullptr;
    QLineEdit* txtBNK_SWIFT = nullptr;
    QFrame* fraBank = nullptr;
    QFrame* picBankAddress = nullptr;
    QFrame* picInstructions = nullptr;
    QLabel* lblCRE_AccountNr = nullptr;
    QLabel* lblBNK_ClearingNr = nullptr;
    QLabel* lblBNK_Name = nullptr;
    QLabel* lblBNK_Address = nullptr;
    QLabel* lblBNK_Location = nullptr;
    QLabel* lblInstructions = nullptr;
    QLabel* lblCountry = nullptr;
    QLabel* lblCurrencyRecipient = nullptr;
};
