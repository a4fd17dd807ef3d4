#pragma once
// Messages whose number is a count of things have a text of their own for one ("1 Zahlung
// wurde gelesen.", "1 paiement a été lu."). Callers pass the number of the text for many and
// the count that fills it; they show the text of the number returned.

#include <cstdint>

namespace CountTexts {

// The text number for `count` things: the singular text's number when count is 1 and
// vintNumber has one in the program's table, else vintNumber.
int16_t Number(int16_t vintNumber, int64_t count);

} // namespace CountTexts
