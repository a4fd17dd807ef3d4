#pragma once
// Amounts and dates as literals of Jet SQL text, the same in every locale. Text values are
// quoted by modCheck::QuoteSql.

#include "Currency.h"
#include "Variant.h"

#include <QString>

namespace MSQL {

// The amount in a fixed format "0", "0.0", "0.00", "0.000"... (at least one integer digit,
// the given number of decimals, halves rounded away from zero, no grouping) with "." as the
// decimal point: 1234.5 with "0.000" gives "1234.500". Empty for any other format.
QString SqlAmount(Currency curAmount, const QString& strFormat);

// "#m/d/yyyy h:m:s AM#" (hour of a 12-hour clock from 0 to 11, no leading zeros):
// 5 March 2004 14:07:09 gives #3/5/2004 2:7:9 PM#. A text is read as a date (and time) in the
// user's locale and gives the empty text when it does not read as one; Empty, Null, numbers
// and other values give the zero date #12/30/1899 0:0:0 AM#.
QString SqlDate(const Variant& varDate);

} // namespace MSQL
