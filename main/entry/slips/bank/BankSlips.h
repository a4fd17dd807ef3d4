#pragma once
// Registration of the bank and foreign payment slips by their ProgIDs.

namespace BankSlips {

// Registers the factories of ctlAUS, ctlBAC and ctlBANK; the program calls it once at start.
void RegisterBankSlips();

} // namespace BankSlips
