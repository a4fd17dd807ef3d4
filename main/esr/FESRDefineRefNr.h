#pragma once
// "Define reference number": up to three named user fields of an account's reference
// numbers, each a start position and a length, saved in the account's ESRInfo row.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class clsDatabase;

class FESRDefineRefNr : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t MsgDefineStartAndLength = 1542;

    explicit FESRDefineRefNr(clsDatabase& db, QWidget* parent = nullptr);

    // Shows the dialog for the account; true when the user saved with OK.
    bool Execute(long vlngDebitorId);
    void LoadCaptions();

    QLineEdit* txtDesignation(int i) const { return m_name[i]; }
    QLineEdit* txtStart(int i) const { return m_start[i]; }
    QLineEdit* txtLength(int i) const { return m_length[i]; }
    QPushButton* cmdOk() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    void cmdOk_Click();

private:
    void applyRules(int i);

    clsDatabase& m_db;
    long m_debitorId = 0;
    bool m_result = false;
    QLineEdit* m_name[3];
    QLineEdit* m_start[3];
    QLineEdit* m_length[3];
    QLabel* m_field[3];
    QLabel* m_lblDesignation;
    QLabel* m_lblStart;
    QLabel* m_lblLength;
    QLabel* m_lblText;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
