#pragma once
// What a payment file may carry. A bank refuses a whole file for one amount with a third
// decimal or one account that fails its check, and the program's own import refuses such a
// file: a payment holding one stops the order before anything is written.

#include "Currency.h"

#include <QString>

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
// The same for an ESR participant number, of five digits or "01-N-C", with its check digit.
const QString& RequireCheckedParticipant(const QString& vstrParticipant, const QString& vstrPayee);

// The name a refusal gives the payee: the final beneficiary when one is named, else the
// creditor.
QString PayeeName(const QString& vstrBeneficiary, const QString& vstrCreditorName);
