#pragma once
// What the template picker needs of the entry dialog that opened it: the apply calls.

#include <memory>

class JetRecordset;
class QWidget;

class PaymentTemplatesHost {
public:
    virtual ~PaymentTemplatesHost() = default;
    // Shows the current row of the picker's recordset; the reference may be replaced meanwhile
    // (a kind switch reloads the picker).
    virtual void LoadPayment(std::shared_ptr<JetRecordset>& rdsPAY, bool vblnCopyFromTemplate) = 0;
    virtual void SetChkPTMValue(int vintValue) = 0;
    virtual void ShowCodeline() = 0;
    virtual QWidget* HostWindow() = 0;
};
