#pragma once
// The postal payment instruction: an amount in francs to a payee known by name and address
// alone. With a postal debit account it also takes a final beneficiary and the flag for
// delivery to the addressee in person.

#include "PostalSlip.h"

class QCheckBox;
class QComboBox;
class QFrame;

class ctlZA : public PostalSlip {
    Q_OBJECT
public:
    explicit ctlZA(QWidget* parent = nullptr);
    ~ctlZA() override;

    void Execute(Recordset& rrecPayments, int16_t& vintPayMode, Recordset& vrecPayTemplates,
                 bool& vblnIsPTM) override;
    void RefreshControl(bool& vblnDebPost) override;
    void LoadPayment(Recordset& rdsPAY) override;
    void Clear() override;
    bool ValidatePayment() override;
    bool SavePayment(Recordset& rrecPayment) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildLayout();
    void wireHandlers();
    void InitSlip();
    void LoadCaptions();
    void normaliseAmount();
    QList<SlipValidationError::Entry> messages() const;

    QComboBox* cbosCurrency = nullptr;
    QLineEdit* txtAmount = nullptr;
    QCheckBox* chkPAY_PersonalDelivery = nullptr;
    QFrame* picCreditor = nullptr;
    QFrame* picMessages = nullptr;
    QFrame* picBeneficiary = nullptr;
    QLineEdit* txtCRE_Name = nullptr;
    QLineEdit* txtCRE_Address1 = nullptr;
    QLineEdit* txtCRE_Address2 = nullptr;
    QLineEdit* txtCRE_Location = nullptr;
    QLineEdit* txtPAY_Communication[4] = {};
    QLineEdit* txtPAY_Beneficiary1 = nullptr;
    QLineEdit* txtPAY_Beneficiary2 = nullptr;
    QLabel* lblCurrency = nullptr;
    QLabel* lblAmount = nullptr;
    QLabel* lblCreditor = nullptr;
    QLabel* lblBeneficiary = nullptr;
    QLabel* lblCRE_Name = nullptr;
    QLabel* lblCRE_Address = nullptr;
    QLabel* lblCRE_Location = nullptr;
    QLabel* lblMessages = nullptr;
};
