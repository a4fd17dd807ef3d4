#pragma once
// How a slip's ValidatePayment reports the first bad field. The checks run in a fixed order;
// the first failing one raises its number (RaiseSlipValidationError). RunSlipValidation then
// shows the slip's message for that number titled 1519 "Daten sind unvollständig" with the
// information icon, moves the focus to the field the number names and gives False. A number
// the slip does not map, or any other error, shows the box with an empty text, moves no focus
// and gives False. When every check passes the result is True.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace SlipValidationError {

// The numbers in use; each slip maps only those it raises.
enum Number : long {
    AmountMissing = 4000,              // amount missing or zero
    Name = 4001,                       // creditor, payee or beneficiary
    CreditorName = 4002,               // red: name in the bank block; blue: creditor's name
    Location = 4003,                   // ZIP and city of the creditor, payee or beneficiary
    BankBlockLocationOrCountry = 4004, // red: location in the bank block; foreign: country
    ZipMissingOrChfLimit = 4005,       // blue: ZIP missing; foreign: amount in CHF above limit
    ForeignCurrencyLimit = 4006,       // foreign: amount in a foreign currency above the limit
    BankNameOrBeneficiary = 4011,      // bank name; postal instruction: final beneficiary's name
    ClearingNr = 4012,                 // clearing number
    BankLocationOrBeneficiary = 4013,  // bank location; postal instruction: final beneficiary's
    SwiftCode = 4014,                  // SWIFT code
    AccountNr = 4016,                  // account number (foreign)
    AccountNrOrService = 4020,         // bank or postal account; foreign: service not offered
    CurrencyNotOffered = 4022,         // payment currency not offered
};

// Raises the number from inside the checks (as AppError with that number).
[[noreturn]] void RaiseSlipValidationError(long vlngNumber);

// One line of a slip's table: the number it raises, the string-table message shown for it,
// and the field that gets the focus.
struct Entry {
    long Number = 0;
    int16_t MessageId = 0;
    QWidget* Focus = nullptr;
};

// Runs the checks and reports the first failure as described above.
bool RunSlipValidation(const std::function<void()>& checks, const QList<Entry>& table);

} // namespace SlipValidationError
