/*
 * Declares a modal dialog driven through Execute, which fills the widgets, waits for the user and
 * reports the outcome. The widgets are public pointers owned by the dialog through Qt, while the
 * state that links the event handlers to Execute is private.
 */
#pragma once
// The login and transmission window shown before each postal login: contract, user
// identification, password, cancellation-list number, the file and its personal name, the
// execution, three confirmations and whether the browser opens the session afterwards.

#include <QDialog>

class CorvexaBase;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace citronia {

class FTransmit : public QDialog {
    Q_OBJECT
public:
    // The owner is kept by reference and must outlive the dialog.
    explicit FTransmit(const CorvexaBase& owner, QWidget* parent = nullptr);

    // 1 after OK (the values by reference written back), 2 after Cancel.
    qint32 Execute(const QString& vstrContract, const QString& vstrFilename,
                   const QString& vstrAlias, qint32 vlngContractType, QString& rstrUserId,
                   QString& rstrPassword, QString& rstrControlLineOutNr, qint32& rlngProcessing,
                   qint32& rlngAdvice, qint32& rlngOrderConfirmation,
                   qint32& rlngPaymentConfirmation, bool& rblnKeepSessionActiv,
                   const QString& vstrErrorMsg, qint32 vlngControlIndex);

    void cmdOK_Click();
    void cmdCancel_Click();
    // Meaningful once Execute has started; false before that.
    bool Professional() const { return m_professional; }

    QLabel* imgLogo = nullptr;
    QLabel* lblContract = nullptr;
    QLineEdit* txtContract = nullptr;
    QLabel* lblUserId = nullptr;
    QLineEdit* txtUserId = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLabel* lblControlLineOutNr = nullptr;
    QLineEdit* txtControlLineOutNr = nullptr;
    QLabel* lblFilename = nullptr;
    QLineEdit* txtFilename = nullptr;
    QLabel* lblAlias = nullptr;
    QLineEdit* txtAlias = nullptr;
    QLabel* lblProcessing = nullptr;
    // The index is the processing value itself, 0 to 2.
    QRadioButton* optProcessing[3] = {};
    QGroupBox* fraAdvice = nullptr;
    QLabel* lblAdvice = nullptr;
    // Slot 0 is never filled and stays null, here and in the two confirmation arrays below.
    QRadioButton* optAdvice[3] = {}; // 1 yes, 2 no
    QGroupBox* fraOrderConfirmation = nullptr;
    QLabel* lblOrderConfirmation = nullptr;
    QRadioButton* optOrderConfirmation[3] = {};
    QGroupBox* fraPaymentConfirmation = nullptr;
    QLabel* lblPaymentConfirmation = nullptr;
    QRadioButton* optPaymentConfirmation[3] = {};
    QCheckBox* chkKeepSessionActiv = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Load();
    void LoadCaptions();
    void Activate();
    // Must run after any change to the advice or order options.
    void UpdatePaymentConfirmation();
    QRadioButton* option(const char* name, QButtonGroup* group, int index, QWidget* parent);

    const CorvexaBase& m_owner;
    // Holds 2 unless cmdOK_Click accepts the entries.
    qint32 m_result = 2;
    bool m_professional = false;
    // Emptied by Activate, so one Execute shows its message once.
    QString m_errorMsg;
    // Field to focus after the message: 1 user identification, 2 password, 3 cancellation-list
    // number.
    qint32 m_controlIndex = 0;
};

} // namespace citronia
