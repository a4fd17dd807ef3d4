#pragma once
// "Bank of beneficiary": asked by the import when a domestic payment names a bank whose
// clearing number or SWIFT code no valid domestic bank has. Shows what the file says about
// the bank and the beneficiary; the user types the right clearing number (a known bank fills
// and locks the bank boxes) or picks a bank from the list, and completes an unknown bank.

#include "ImportResolver.h"

#include <QDialog>

#include <memory>

class JetRecordset;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class clsDatabase;
class frmBankList;

class FExtOrdGetBank : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t MsgClearingNr = 1554;
    static constexpr int16_t MsgBankName = 1725;
    static constexpr int16_t MsgBankLocation = 1724;

    explicit FExtOrdGetBank(clsDatabase& db, QWidget* parent = nullptr);
    ~FExtOrdGetBank() override;

    // The first six members of rQuestion are given and come back: the clearing number and
    // SWIFT code last matched, and the bank's texts when the user accepted (else empty).
    // True after an accepted OK.
    bool Execute(ImportResolver::BankQuestion& rQuestion);

    void LoadCaptions(const QString& vstrSWIFT);
    // The clearing box changed: a valid domestic bank with that number fills and locks the
    // bank boxes; otherwise the file's texts come back.
    void txtBNK_ClearingNr_Change();
    void cmdBankList_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    // Completes the location box from the ZIP table (the space bar, leaving the box).
    void completeLocation();
    bool BankAddressEnabled() const;

    QLabel* lblText1 = nullptr;
    QLabel* lblText2 = nullptr;
    QLabel* lblBNK_ClearingNr1 = nullptr;
    QLabel* lbltxtBNK_OrgClearingNr = nullptr;
    QLabel* lbltxtBNK_OrgName = nullptr;
    QLabel* lbltxtBNK_OrgAddress1 = nullptr;
    QLabel* lbltxtBNK_OrgAddress2 = nullptr;
    QLabel* lbltxtBNK_OrgLocation = nullptr;
    QLineEdit* txtBNK_ClearingNr = nullptr;
    QLineEdit* txtBNK_Name = nullptr;
    QLineEdit* txtBNK_Address1 = nullptr;
    QLineEdit* txtBNK_Address2 = nullptr;
    QLineEdit* txtBNK_Location = nullptr;
    QPushButton* cmdBankList = nullptr;
    QLabel* lbltxtCRE_BankAccountNr = nullptr;
    QLabel* lbltxtCRE_Name = nullptr;
    QLabel* lbltxtCRE_Address1 = nullptr;
    QLabel* lbltxtCRE_Address2 = nullptr;
    QLabel* lbltxtCRE_Location = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The bank picker while Execute runs.
    frmBankList* bankList() const { return m_bankList.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void EnableBankAddress(bool vblnEnabled);
    // Fills the boxes from the bank row the recordset stands on.
    void takeBank(const std::shared_ptr<JetRecordset>& bank);

    clsDatabase& m_db;
    bool mblnOK = false;
    bool mblnValidating = false;
    QString mstrClearingNr, mstrSWIFT;
    QString mstrBNKName, mstrBNKAddress1, mstrBNKAddress2, mstrBNKLocation;
    std::unique_ptr<frmBankList> m_bankList;
    QWidget* picBankAddress = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_fraCreditor = nullptr;
    QLabel* m_lblClearing2 = nullptr;
    QLabel* m_lblName[3] = {};
    QLabel* m_lblAddress[3] = {};
    QLabel* m_lblLocation[3] = {};
    QLabel* m_lblAccount = nullptr;
};
