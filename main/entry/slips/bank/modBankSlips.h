#pragma once
// Database and text routines shared by the bank and foreign payment slips: reading columns as
// box texts, the payee criteria, the amount normalisation per currency, the amount limits and
// the find-or-add of the foreign beneficiary's bank. Plain functions without widgets, so the
// save rules can be checked on a real database without a window.

#include "Currency.h"

#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;

namespace modBankSlips {

// Validation error numbers raised by these slips.
constexpr int ErrAmount = 4000;
constexpr int ErrName = 4001;
constexpr int ErrLocation = 4003;
constexpr int ErrCountry = 4004;
constexpr int ErrBankName = 4011;
constexpr int ErrClearingNr = 4012;
constexpr int ErrBankLocation = 4013;
constexpr int ErrSwift = 4014;
constexpr int ErrAccountNr = 4016;
constexpr int ErrAccountOrService = 4020;
// A currency that is not one of the currency table (or of the slip's list).
constexpr int ErrUnknownCurrency = 4021;
constexpr int ErrRecipientCurrency = 4022;

// Message of an unknown currency (placeholder %1: the typed code).
constexpr int16_t MsgUnknownCurrency = 21000;

// The column as box text: "" for Null.
QString FieldText(JetRecordset& rs, const QString& field);
// The ZIP and city columns joined for a location box ("8001 Zürich" or the city alone).
QString FieldLocation(JetRecordset& rs, const QString& zipField, const QString& cityField);

// "_D", "_F", "_I" or "_E": the ending of the name and description columns in the user's
// language (9 English, 12 French, 16 Italian, any other German).
QString LanguageSuffix();

// True for "CHF" in any letter case.
bool IsChf(const QString& currencyCode);

// The amount box's text after leaving it or at validation: "0" for an empty box, formatted
// for CHF (exactly "CHF" when strictChf, else in any letter case), rounded to the currency's
// step and formatted for any other code. A text that is no amount stays as it is, so that
// the validation refuses it rather than some other number being saved.
QString NormalizeAmountText(const QString& amountText, const QString& currencyCode,
                            bool strictChf = true);
// True when the amount box's text is no amount, or is empty or zero where an amount is due
// (a template may be zero).
bool AmountMissingOrWrong(const QString& amountText, bool isTemplate);

// The payee criterion by name key: name, both address lines (an empty second line matches an
// empty or missing stored one, so two payees that differ only there are never merged), ZIP
// and city. Values are trimmed and quoted.
QString NameKeyCriterion(const QString& name, const QString& address1, const QString& address2,
                         int16_t zip, const QString& city);

// Kinds of the foreign payment slip whose beneficiary has a bank account (and a bank row).
bool IsForeignBankKind(int kind);
// The criterion that finds the foreign beneficiary of a foreign payment at save time: the bank
// account for the bank kinds, the postal account for kind 143, the name key for any other kind
// (cash paid out); always restricted to foreign creditors.
QString ForeignCreditorCriterion(int kind, const QString& accountNr, const QString& name,
                                 const QString& address1, const QString& address2, int16_t zip,
                                 const QString& city);
// The criterion of the beneficiary lookup while typing: as above, but the cash kinds compare
// the name alone.
QString ForeignLookupCriterion(int kind, const QString& accountNr, const QString& name);

// The code as the currency table holds it ("chf" gives "CHF"); "" when the table has no such
// code or cannot be read.
QString KnownCurrencyCode(const QString& typedCode);

// What the slip's bank block says about the beneficiary's foreign bank.
struct ForeignBankInput {
    QString clearingNr;       // trimmed; "" when none
    QString swift;            // trimmed; "" when none given
    bool writeSwift = false;  // BNK_SWIFT is written (a SWIFT code names the bank)
    bool writeAddress = true; // name, address and location are written
    QString name, address1, address2, location;
    int boxLength = 0; // characters of the bank's boxes (0: no box)
};

// Writes the foreign bank of the slip into rdsBanks (a dynaset over Banks) through the rule of
// the shared rows and returns its BNK_Id: a foreign bank of the same clearing number (else
// SWIFT code, else name) that holds the slip's data is taken as it is; the creditor's own
// foreign bank (vlngShownBankId, the one the slip showed) takes the new data only when no one
// but vlngOwnCreditorId uses it; else a row is added. Raises on a database error.
long FindOrAddForeignBank(JetRecordset& rdsBanks, long vlngShownBankId, const ForeignBankInput& in,
                          long vlngOwnCreditorId, long vlngOwnId, bool vblnOwnIsTemplate);

} // namespace modBankSlips
