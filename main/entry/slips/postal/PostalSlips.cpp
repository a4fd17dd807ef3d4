/*
 * Hands SlipControls one factory per ProgID for the red, blue and ZA slips; no slip is created
 * here, and each one a factory makes becomes a child of the parent widget passed to it.
 */
#include "PostalSlips.h"

#include "SlipControls.h"
#include "ctlPaybillBlue.h"
#include "ctlPaybillRed.h"
#include "ctlZA.h"

namespace PostalSlips {

void RegisterPostalSlips() {
    SlipControls::RegisterSlipControl(SlipControls::ProgIdPaybillRed,
                                      [](QWidget* parent) { return new ctlPaybillRed(parent); });
    SlipControls::RegisterSlipControl(SlipControls::ProgIdPaybillBlue,
                                      [](QWidget* parent) { return new ctlPaybillBlue(parent); });
    SlipControls::RegisterSlipControl(SlipControls::ProgIdZA,
                                      [](QWidget* parent) { return new ctlZA(parent); });
}

} // namespace PostalSlips
