#pragma once
// Ticks the client's postal debit accounts that belong to one contract. An account that is
// unticked goes to the client's placeholder contract of the same type.

#include <QDialog>
#include <QList>
#include <QMap>

class CorvexaBase;
class QPushButton;
class QTableWidget;

namespace citronia {

class FContractAccount : public QDialog {
    Q_OBJECT
public:
    explicit FContractAccount(const CorvexaBase& owner, QWidget* parent = nullptr);

    // 1 after OK, 2 after Cancel.
    qint32 Execute(qint32 vlngContractId);

    void cmdAttribute_Click();
    void cmdOk_Click();
    void cmdCancel_Click() { reject(); }

    QTableWidget* grdsAccounts = nullptr;
    QPushButton* cmdAttribute = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    struct Row {
        qint32 DebId = 0;
        qint32 ContractId = 0;
        QString AccountNr;
        QString Description;
    };
    const QList<Row>& Rows() const { return m_rows; }
    // "CHECKED" or "UNCHECKED" by DEB_Id as text.
    const QMap<QString, QString>& Marks() const { return m_marks; }

protected:
    void reject() override;

private:
    void Load();
    void Refresh();
    bool Save();

    const CorvexaBase& m_owner;
    qint32 m_contractId = 0;
    QString m_type;
    qint32 m_result = 2;
    QList<Row> m_rows;
    QMap<QString, QString> m_marks;
};

} // namespace citronia
