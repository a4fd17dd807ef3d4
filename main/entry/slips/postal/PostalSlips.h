#pragma once
// Registration of the postal slip controls under their ProgIDs; the program calls it once at
// start, before the payment entry dialog creates a slip.

namespace PostalSlips {

void RegisterPostalSlips();

} // namespace PostalSlips
