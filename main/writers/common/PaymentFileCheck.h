#pragma once
// What a payment file may carry. A bank refuses a whole file for one amount with a third
// decimal or one account that fails its check, and the program's own import refuses such a
// file: a payment holding one stops the order before anything is written.

#include "Currency.h"

#include <QString>

#include <cstdint>

// Throws AppError naming the amount and the payee when the amount has more than two decimals.
void RequireCents(Currency vcurAmount, const QString& vstrPayee);

// Throws AppError naming the amount and the payee when the program's own import would refuse
// the amount: zero or below, or at the limit of its currency (the code the file names with it).
void RequirePayableAmount(const QString& vstrCurrencyCode, Currency vcurAmount,
                          const QString& vstrPayee);

// Throws AppError naming the account and the payee when the account fails the check it carries
// (an IBAN its modulo 97, a postal account its check digit). Returns the account.
const QString& RequireCheckedAccount(const QString& vstrAccount, const QString& vstrPayee);
// The same for the client's account that the payment debits, named as the debit account.
const QString& RequireCheckedDebitAccount(const QString& vstrAccount, const QString& vstrPayee);
// The same for a postal account: "PP-N-C" with its check digit, as a postal field holds it.
const QString& RequireCheckedPostAccount(const QString& vstrAccount, const QString& vstrPayee);
// The same for an ESR participant number, of five digits or "01-N-C", with its check digit.
const QString& RequireCheckedParticipant(const QString& vstrParticipant, const QString& vstrPayee);

// Throws AppError naming the clearing number and the payee when a Swiss bank's clearing number
// that the file names is not three to five plain digits ("7O0", a full-width "７００", "-700"):
// the import reads the field as digits (FileText::IsDigits) and the bank knows no other. An
// empty one is left to the caller. Returns the clearing number.
const QString& RequireSwissClearingNr(const QString& vstrClearingNr, const QString& vstrPayee);

// Throws AppError naming the code, the payment's amount (as the file writes it, its currency
// first) and the payee when a bank's code that the file names is meant as a BIC but is none
// (modCheck::BankCodeMeantAsBIC): a BIC cut short ("COBADEFFXX", as an earlier version could
// store it) names no bank, and the import refuses it. Returns the code.
const QString& RequireWholeBIC(const QString& vstrCode, const QString& vstrAmount,
                               const QString& vstrPayee);

// A bank's SWIFT code as a field that names the bank by its BIC writes it: the BIC in capitals
// without blanks or the word before it (modCheck::StoredBankCode), in whatever spelling an earlier
// version stored it ("bkau atww", "BIC-COBADEFF"); the empty text for an empty column. Throws
// AppError as RequireWholeBIC does for a BIC cut short, in whatever letters ("Unicredit").
QString WrittenBIC(const QString& vstrSwift, const QString& vstrAmount, const QString& vstrPayee);

// The words that refuse a file the program's own import would refuse, its import's words given:
// no writer writes, and reports as written, what the program does not read back.
QString ReadBackRefusal(const QString& vstrImportWords);

// A field of the order files that takes a payee's account or its bank's clearing number. The
// writers refuse a value that does not fit (FieldOverflow, message 20012 naming the field and
// its width), and the slip that feeds the field refuses it at entry with the same words.
struct OrderFileField {
    int16_t NameId;
    const char* English;
    int Width;
};
namespace OrderFileFields {
// DTA: the account after "/C/" in TA 827 (both segments) and in TA 830 and 832.
inline constexpr OrderFileField DTADomesticAccount{20020, "account number", 27};
inline constexpr OrderFileField DTAForeignAccount{20020, "account number", 21};
// EZAG: the account of TA 22, 27 and 37, the clearing number of TA 27 and of TA 37.
inline constexpr OrderFileField EZAGAccount{20020, "account number", 35};
inline constexpr OrderFileField EZAGClearingNr{20023, "clearing number", 6};
inline constexpr OrderFileField EZAGForeignClearingNr{20023, "clearing number", 15};
} // namespace OrderFileFields
// Throws FieldOverflow naming the field when the value is longer than it. Returns the value.
const QString& RequireFits(const QString& vstrValue, const OrderFileField& field);

// The name a refusal gives the payee: the final beneficiary when one is named, else the
// creditor.
QString PayeeName(const QString& vstrBeneficiary, const QString& vstrCreditorName);
