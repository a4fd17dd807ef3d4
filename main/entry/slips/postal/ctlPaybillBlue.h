#pragma once
// The blue ESR slip: a payment with a reference number to an ESR participant. Its blocks come
// into view as the slip is filled; the two "in favour of" lines are remembered per creditor
// and reference and proposed again for a reference that shares at least its first five digits.

#include "PostalSlip.h"

class QFrame;

class ctlPaybillBlue : public PostalSlip {
    Q_OBJECT
public:
    explicit ctlPaybillBlue(QWidget* parent = nullptr);
    ~ctlPaybillBlue() override;

    void Execute(Recordset& rrecPayments, int16_t& vintPayMode, Recordset& vrecPayTemplates,
                 bool& vblnIsPTM) override;
    void ShowCodeline(bool vblnActivate) override;
    void ShowDebitor(Recordset& rrecUserDebitors) override;
    void RefreshControl(bool& vblnDebPost) override;
    void LoadPayment(Recordset& rdsPAY) override;
    void Clear() override;
    bool ValidatePayment() override;
    bool SavePayment(Recordset& rrecPayment) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void wireHandlers();
    void InitSlip();
    bool FindCreditorByAccount(const QString& vstrAccount);
    bool ProposeBeneficiaryLines(const QString& vstrReference);
    void codeLineEnded();
    void updateBlocks();
    QList<SlipValidationError::Entry> messages() const;

    QFrame* pctEinzahlungFuer = nullptr;
    QFrame* pctZuGunstenVon = nullptr;
    QLineEdit* txtCRE_Name = nullptr;
    QLineEdit* txtCRE_Address1 = nullptr;
    QLineEdit* txtCRE_Address2 = nullptr;
    QLineEdit* txtCRE_Location = nullptr;
    QLineEdit* txtPAY_Beneficiary1 = nullptr;
    QLineEdit* txtPAY_Beneficiary2 = nullptr;
    QLineEdit* txtCRE_PostAccountNr = nullptr;
    QLineEdit* txtPAY_ReferenceNr = nullptr;
    QLabel* lblReferenceNr = nullptr;
    QLabel* lblUSD_Name = nullptr;
    QLabel* lblUSD_Address1 = nullptr;
    QLabel* lblUSD_Address2 = nullptr;
    QLabel* lblUSD_Location = nullptr;
    QLabel* lblUSD_PostAccountNr = nullptr;

    int mintPayMode = 0;
    bool mblnReferenceEntered = false;
    bool mblnValidating = false;
};
