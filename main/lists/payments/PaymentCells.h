#pragma once
// Cell texts of a payment row as the payment lists show them (the picker and the archive
// window): the recordset is positioned on the row and carries the payments query's fields.

#include <QString>

class JetRecordset;

namespace PaymentCells {

// True when the row's debit account is a postal account (no bank).
bool IsPostal(JetRecordset& row);
// ZIP and city of the beneficiary: "8000 Zürich" for a ZIP of 1000 to 9999, else the city.
QString BeneficiaryZipCity(JetRecordset& row);
// The amount in francs, or the foreign amount formatted alike (not rounded to a step).
QString Amount(JetRecordset& row);
// The creditor's postal account number, else its bank account number (an IBAN in groups of
// four), else "".
QString CreditorAccountNr(JetRecordset& row);
// The debit account's number (USD_AccountNr), an IBAN in groups of four; "" when Null or when
// the row has no such field.
QString DebitAccountNr(JetRecordset& row);
// The default width of a list's account column: a Swiss IBAN in groups of four
// ("CH93 0076 2011 6238 5295 7") shows whole in the list's font.
constexpr int AccountColumnTwips = 3100;
// Name of a payment kind (1 to 8), "" for any other value.
QString PaymentTypeText(long type);
// Name of a payment state (1 to 8), "" for any other value.
QString PaymentStateText(long state);

} // namespace PaymentCells
