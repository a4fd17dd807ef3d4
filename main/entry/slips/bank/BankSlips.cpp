/*
 * Ties three slip names to functions that create the slip, so that a caller can build one by
 * ProgID; the widget is created when its factory runs, not at registration.
 */
#include "BankSlips.h"

#include "SlipControls.h"
#include "ctlAUS.h"
#include "ctlBAC.h"
#include "ctlBANK.h"

namespace BankSlips {

void RegisterBankSlips() {
    SlipControls::RegisterSlipControl(SlipControls::ProgIdAUS,
                                      [](QWidget* parent) { return new ctlAUS(parent); });
    SlipControls::RegisterSlipControl(SlipControls::ProgIdBAC,
                                      [](QWidget* parent) { return new ctlBAC(parent); });
    SlipControls::RegisterSlipControl(SlipControls::ProgIdBANK,
                                      [](QWidget* parent) { return new ctlBANK(parent); });
}

} // namespace BankSlips
