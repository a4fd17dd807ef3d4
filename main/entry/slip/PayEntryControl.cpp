#include "PayEntryControl.h"

PayEntryControl::PayEntryControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlPayEntry"));
}

PayEntryControl::~PayEntryControl() = default;

// The kinds without a payer block and without a coding line have nothing to show.
void PayEntryControl::ShowDebitor(std::shared_ptr<JetRecordset>&) {}

void PayEntryControl::ShowCodeline(bool) {}
