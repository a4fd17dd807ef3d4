#pragma once
// Where the bank's client program lies, and whether the bank is dialled directly through a
// dial-up entry before it starts.

#include <QDialog>

class CorvexaBase;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace corvanto {

class FConfigure : public QDialog {
    Q_OBJECT
public:
    explicit FConfigure(const CorvexaBase& owner, QWidget* parent = nullptr);

    // 1 after OK, 2 after Cancel or when closed otherwise.
    qint32 Execute();

    void cmdTake_Click();
    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }
    void cmdBrowse_Click();
    void cmdInfo_Click();
    qint32 Result() const { return m_result; }

    QTabWidget* tabsConfiguration = nullptr;
    QGroupBox* fraText = nullptr;
    QLabel* lblText = nullptr;
    QGroupBox* fraFilename = nullptr;
    QLabel* lblFilename = nullptr;
    QLineEdit* txtFilename = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QGroupBox* fraDirectDialIn = nullptr;
    QCheckBox* chkDirectDial = nullptr;
    QGroupBox* fraDialUpNetwork = nullptr;
    QListWidget* lstDialUpNetwork = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdTake = nullptr;
    QPushButton* cmdInfo = nullptr;

protected:
    void reject() override;

private:
    void Load();
    void LoadCaptions();
    void TabChanged(int index);

    const CorvexaBase& m_owner;
    qint32 m_result = 2;
    bool m_loading = false;
};

} // namespace corvanto
