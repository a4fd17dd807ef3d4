#pragma once
// The debit-account editor: adds, modifies or shows one account of the payer's own, at a bank
// (the bank found by its clearing number) or at the postal bank (an account number of the
// postal form and a postal contract). The checks run in a fixed order and stop at the first
// failure with its message; the save (DebitorSave) is one transaction; after a new account
// the user is asked about the connection settings or the contract.

#include <QDialog>

#include <functional>
#include <memory>

class JetRecordset;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmBankList;

class frmDebitor : public QDialog {
    Q_OBJECT
public:
    explicit frmDebitor(QWidget* parent = nullptr);
    ~frmDebitor() override;

    // rdsDebitors stands on the account in modes 1 (modify) and 2 (view); mode 0 adds one.
    // vintDebitorType: 0 or 1 bank, 2 postal. 1 when the account was saved, 2 otherwise.
    int Execute(std::shared_ptr<JetRecordset>& rdsDebitors, int vnDebMode,
                bool vblnContractsActivated, int vintDebitorType = 0);
    // Only the bank kind is offered; set before Execute.
    void SetOnlyBank(bool vblnOnlyBank) { m_onlyBank = vblnOnlyBank; }

    // Loads the window for a mode without showing it (what Execute does before showing).
    void Load(std::shared_ptr<JetRecordset> rdsDebitors, int vnDebMode, bool vblnContractsActivated,
              int vintDebitorType = 0);
    // The OK command: checks, save, follow-up questions. True when the account was saved.
    bool Confirm();
    int Result() const { return m_result; }
    long SavedDebitorId() const { return m_savedDebitorId; }

    // Opens the bank connection settings after a new bank account; without an opener the
    // question is not asked.
    using BankConfigurationOpener = std::function<void(QWidget* parent)>;
    static void SetBankConfigurationOpener(BankConfigurationOpener opener);

    QLineEdit* Box(const char* name) const;
    QRadioButton* KindOption(int kind) const;      // 1 bank, 2 postal
    QRadioButton* ContractOption(int index) const; // 0 private, 1 business
    QComboBox* Currency() const { return m_currency; }
    QPushButton* Button(const char* name) const;
    QLabel* ContractLabel() const { return m_lblContract; }
    QGroupBox* BankFrame() const { return m_fraBank; }
    QGroupBox* PostFrame() const { return m_fraPost; }

    // Finds the typed clearing number among the domestic banks and, with show, fills the bank
    // boxes from it. False when the number is unknown.
    bool FindBankByClearingNr(bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void LoadCaptions();
    void LoadCurrencies();
    void LoadAccount();
    void SwitchFrames();
    void ShowContractLabel(const QString& contractNr);
    void ShowBank();
    void SelectCurrency(const QString& code);
    void ShowCurrencyDescription();
    void ShowBankList();
    void ShowAccess();
    bool ValidateBankAccount();
    bool ValidatePostalAccount();
    bool ValidateLocation(QLineEdit* box, int16_t message);
    bool ValidateESRNr();
    bool incomplete(int16_t message, QLineEdit* focus);
    void clearingLostFocus(QWidget* next);
    void AskFollowUp(int kind);
    int kind() const;

    QGroupBox* m_fraAccountType = nullptr;
    QGroupBox* m_fraBank = nullptr;
    QGroupBox* m_fraPost = nullptr;
    QGroupBox* m_fraDebitor = nullptr;
    QGroupBox* m_fraAccount = nullptr;
    QGroupBox* m_fraSaldo = nullptr;
    QRadioButton* m_optBank = nullptr;
    QRadioButton* m_optPost = nullptr;
    QRadioButton* m_optPrivate = nullptr;
    QRadioButton* m_optBusiness = nullptr;
    QLabel* m_lblExplanation = nullptr;
    QLabel* m_lblContract = nullptr;
    QComboBox* m_currency = nullptr;
    QLineEdit* m_currencyDescription = nullptr;
    QPushButton* m_cmdBankList = nullptr;
    QPushButton* m_cmdAccess = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QList<QLabel*> m_labels;

    std::shared_ptr<JetRecordset> m_accounts;
    std::shared_ptr<JetRecordset> m_banks;
    std::unique_ptr<frmBankList> m_bankList;
    int m_mode = 0;
    int m_result = 2;
    int m_kindPreset = 1;
    bool m_contractsActivated = false;
    bool m_onlyBank = false;
    bool m_clearingChanged = false;
    bool m_locationBusy = false;
    bool m_saving = false;
    long m_debitorId = 0;
    long m_savedDebitorId = 0;
};
