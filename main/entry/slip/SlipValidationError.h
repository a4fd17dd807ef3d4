#pragma once
// How a slip's ValidatePayment reports the first bad field. The checks run in a fixed order;
// the first failing one raises its number (RaiseSlipValidationError). RunSlipValidation then
// shows the slip's message for that number titled 1519 "Daten sind unvollständig" with the
// information icon, moves the focus to the field the number names and gives False. A number
// the slip does not map, or any other error, shows the box with an empty text, moves no focus
// and gives False. When every check passes the result is True.

#include "AppError.h"
#include "Currency.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;
struct OrderFileField;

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
    AmountAboveChfLimit = 4030,        // every slip: amount in francs reaches the limit
    AmountAboveForeignLimit = 4031,    // every slip: amount in another currency reaches it
    AccountFailsCheck = 4032,          // every slip: an account fails its check digits
    SwiftCodeShape = 4033,             // every slip: a code that is no BIC
    FieldTooLong = 4034,               // every slip: a value the order file's field cannot hold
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

// What every slip asks of the values it saves, whatever its own checks: a payment stays below
// the amount limit of its currency (AmountAboveChfLimit, AmountAboveForeignLimit), an account
// passes the check it carries and fits its column as stored (AccountFailsCheck), a code that
// names a bank is a BIC (SwiftCodeShape). A failure carries its message and the box to focus,
// so the slip needs no entry of its own for it.
class CheckFailed : public AppError {
public:
    CheckFailed(long number, int16_t messageId, QWidget* focus, QString prompt = QString())
        : AppError(number), MessageId(messageId), Focus(focus), Text(std::move(prompt)) {}
    int16_t MessageId;
    QPointer<QWidget> Focus;
    QString Text; // the message with its placeholders filled; empty: the message as it is
    // What the user reads.
    QString Prompt() const;
};
// The one amount rule of every slip: from 0.01 (a template, vblnZeroAllowed, may be zero) and
// below the limit of its currency (modCheck::AmountBeyondLimit). Below it the amount is missing
// or wrong (AmountMissing, 1722); at the limit the message names the largest amount taken.
void RequireAmountWithinLimit(const QString& vstrCurrencyCode, Currency vcurAmount, QWidget* focus,
                              bool vblnZeroAllowed = false);
// The largest amount a slip takes in the currency, as the limit messages show it.
QString LargestAmountText(const QString& vstrCurrencyCode);
// The width of the column a creditor's bank account is stored in (CRE_BankAccountNr).
constexpr int CreditorAccountLength = 35;
// The account as the box holds it; storedLength is the width of the column it is stored in.
void RequireCheckedAccount(const QString& vstrAccount, int vintStoredLength, QWidget* focus);
void RequireBIC(const QString& vstrCode, QWidget* focus);
// A value the writer of the payment's order file cannot write, refused in the writer's own words
// (the field and its width), followed by the string vintWhy (its %1 the width, %2 on the
// texts of whyPlaces) when one is given: why the field is so short and where the value is
// taken.
void RequireOrderFileField(const QString& vstrValue, const ::OrderFileField& field, QWidget* focus,
                           int16_t vintWhy = 0, const QStringList& whyPlaces = {});

// Runs the checks and reports the first failure as described above.
bool RunSlipValidation(const std::function<void()>& checks, const QList<Entry>& table);

} // namespace SlipValidationError
