#pragma once
// The International Payment Instruction: a screen copy of the printed bilingual form with
// input boxes and no behaviour of its own. The entry dialog knows the kind but never offers
// it; a stored row of the kind is shown in it.

#include "PayEntryControl.h"
#include "Variant.h"

class QComboBox;
class QLineEdit;

class ctlIPI : public PayEntryControl {
    Q_OBJECT
public:
    explicit ctlIPI(QWidget* parent = nullptr);

    // Keeps none of its arguments; the optional fifth one changes nothing either.
    void Execute(std::shared_ptr<JetRecordset>& rdsPayments, int16_t& vintPayMode,
                 std::shared_ptr<JetRecordset>& vrecPayTemplates, bool& vblnIsPTM) override;
    int16_t Execute(std::shared_ptr<JetRecordset>& rdsPayments, int16_t& vintPayMode,
                    std::shared_ptr<JetRecordset>& vrecPayTemplates, bool& vblnIsPTM,
                    const Variant& vvntNumberChangeCheck);

    // The form has nothing to adapt, clear, show, check or write but its kind.
    void RefreshControl(bool&) override {}
    void Clear() override {}
    void LoadPayment(std::shared_ptr<JetRecordset>&) override {}
    bool ValidatePayment() override { return true; }
    bool SavePayment(std::shared_ptr<JetRecordset>& rrecPayment) override;

    // Design size in twips.
    static constexpr int WidthTwips = 8355;
    static constexpr int HeightTwips = 4635;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int tw(int twips) const;
    QRect twRect(int l, int t, int w, int h) const;
    void addLabel(const QString& text, int l, int t, double points, bool bold = false);
    QLineEdit* addBox(const char* name, int l, int t, int w, int h, int maxLength, bool framed);
};

// Registers the form's factory under "Quillora.ctlIPI"; the program calls it once at start.
void registerCtlIPI();
