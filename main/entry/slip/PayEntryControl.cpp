#include "PayEntryControl.h"

#include "BoxGuard.h"

PayEntryControl::PayEntryControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlPayEntry"));
    // What its boxes take is what an order file carries.
    BoxGuard::Guard(this);
}

PayEntryControl::~PayEntryControl() = default;

// The kinds without a payer block and without a coding line have nothing to show.
void PayEntryControl::ShowDebitor(std::shared_ptr<JetRecordset>&) {}

void PayEntryControl::ShowCodeline(bool) {}
