#pragma once
// The transmission window: the contract number with the options remembered for it, the order's
// alias and file, the type of processing and of advice; OK starts the bank's client program
// with the order and waits until it has ended.

#include "CUserData.h"

#include <QDialog>
#include <memory>

class CorvexaBase;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvanto {

class FTransmit : public QDialog {
    Q_OBJECT
public:
    explicit FTransmit(const CorvexaBase& owner, QWidget* parent = nullptr);
    ~FTransmit() override;

    // 1 when the client program ended after taking the order, 2 otherwise. Raises the
    // database's error when the order has no row.
    qint32 Execute(qint32 vlngOrderId);

    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }
    QString GetUserDataFile() const;
    // The advice code of a list position, and the position of a stored code.
    static QString AdviceCode(int position);
    static int AdvicePosition(const QString& code);

    QLabel* imgLogo = nullptr;
    QLabel* lblContract = nullptr;
    QComboBox* cboContract = nullptr;
    QLabel* lblAlias = nullptr;
    QLineEdit* txtAlias = nullptr;
    QLabel* lblFilename = nullptr;
    QLineEdit* txtFilename = nullptr;
    QLabel* lblProcessing = nullptr;
    QRadioButton* optProcessing[2] = {};
    QLabel* lblAdvice = nullptr;
    QComboBox* cboAdvice = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void LoadCaptions();
    void FillContracts();
    void LoadOrder();
    void SelectContract(int index);
    void ContractEdited(const QString& text);
    void tell(int16_t text, const QString& arg = QString());

    const CorvexaBase& m_owner;
    qint32 m_orderId = 0;
    qint32 m_result = 2;
    CUserData m_userData;
    bool m_saveUserData = false;
    bool m_deleteMark = false;
    bool m_completing = false;
};

} // namespace corvanto
