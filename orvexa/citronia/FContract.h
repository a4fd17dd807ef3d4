#pragma once
// Creates or changes one postal e-banking contract: its number, description and type
// ("LIGHT" private or "PROFESSIONAL" business).

#include <QDialog>

class CorvexaBase;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace citronia {

class FContract : public QDialog {
    Q_OBJECT
public:
    explicit FContract(const CorvexaBase& owner, QWidget* parent = nullptr);

    // 0 makes a new contract. 1 saved (the row's id in rlngContractId), 2 cancelled.
    qint32 Execute(qint32& rlngContractId);

    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }

    QGroupBox* fraContract = nullptr;
    QLabel* lblContract = nullptr;
    QLineEdit* txtContractNr = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    QRadioButton* optContractType[2] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void Load();
    bool Save();

    const CorvexaBase& m_owner;
    qint32 m_contractId = 0;
    qint32 m_result = 2;
};

} // namespace citronia
