#pragma once
// "Convert DTA order in EZAG order": whether the bank payments of a DTA file are imported as
// postal payments debited from one of the client's postal accounts.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class clsDatabase;

class FExtOrdDTAToEZAG : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t MsgSelectAccount = 1541;

    explicit FExtOrdDTAToEZAG(clsDatabase& db, QWidget* parent = nullptr);

    // True with the chosen postal account, or with an empty one for "Not convert"; False
    // when cancelled.
    bool Execute(const QString& vstrFilename, QString& rstrPostAccountNr);

    void cmdConvert_Click();
    void cmdNotConvert_Click();

    QLabel* lbltxtFileName = nullptr;
    QComboBox* cbosPostAccountNr = nullptr;
    QPushButton* cmdNotConvert = nullptr;
    QPushButton* cmdConvert = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void LoadCaptions();
    void FillPostAccounts();

    clsDatabase& m_db;
    bool m_answer = false;
    QString m_account;
    QLabel* m_lblFilename = nullptr;
    QLabel* m_lblPostAccountNr = nullptr;
};
