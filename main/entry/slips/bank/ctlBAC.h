#pragma once
// The bank cheque slip (payment kind 5): an amount in any currency of the currency table, a
// payee known by name and address, four message lines and four instructions to the bank.

#include "BankSlipBase.h"

#include <memory>

class JetRecordset;
class QComboBox;

class ctlBAC : public BankSlipBase {
    Q_OBJECT
public:
    explicit ctlBAC(QWidget* parent = nullptr);
    ~ctlBAC() override;

    // Slip members called by the payment entry dialog.
    void Execute(std::shared_ptr<JetRecordset>& rrecPayments, int16_t& vintPayMode,
                 std::shared_ptr<JetRecordset>& vrecPayTemplates, bool& vblnIsPTM) override;
    void RefreshControl(bool& vblnDebPost) override;
    void Clear() override;
    bool ValidatePayment() override;

    QComboBox* currencyBox() const { return cbosCurrency; }
    // The amount box's formatting on leaving it or choosing a currency.
    void FormatAmountBox();

protected:
    void drawSlip(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRow(JetRecordset& rdsPAY) override;
    bool saveRow(JetRecordset& rrecPayment) override;
    void InitSlip();
    void LoadCaptions();
    QString currencyText() const;

    std::shared_ptr<JetRecordset> m_currencies;
    std::shared_ptr<JetRecordset> m_creditors;
    bool m_isPTM = false;
    bool m_zipCompletion = false;

    QComboBox* cbosCurrency = nullptr;
    QLineEdit* txtPAY_Amount = nullptr;
    QLineEdit* txtCRE_Name = nullptr;
    QLineEdit* txtCRE_Address1 = nullptr;
    QLineEdit* txtCRE_Address2 = nullptr;
    QLineEdit* txtCRE_Location = nullptr;
    QLineEdit* txtPAY_Communication[4] = {};
    QLineEdit* txtPAY_Instruction[4] = {};
};
