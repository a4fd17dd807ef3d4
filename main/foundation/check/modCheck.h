#pragma once
// Swiss payment numbers (postal accounts, ESR participants and references, check digits),
// key filters of the amount, account and reference boxes, amounts and their rounding to a
// currency's giro step, execution dates, and small text and SQL quoting procedures.
// Plain functions without state; only ValidatePostAccountBox and ValidateExecutionDate talk
// to the user (through MQLGlobal::ShowMessage).

#include "Currency.h"
#include "Variant.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;
class clsDatabase;

namespace modCheck {

// Participant kinds.
constexpr int16_t ParticipantKind221 = 221; // five digits, references of 1 to 15 characters
constexpr int16_t ParticipantKind222 = 222; // nine digits "01...", 27-digit references

// Payment kinds passed as mode with a postal account number.
constexpr int ModeGreenSlip = 1;
constexpr int ModeEsrSlip = 2;
constexpr int ModeRedSlip = 6;

// Message numbers.
constexpr int16_t MsgDatePassed = 1474;
constexpr int16_t MsgPostalDateTooFar = 1473;
constexpr int16_t MsgBadDate = 1475;
constexpr int16_t MsgBadAccountNumber = 1476;
constexpr int16_t MsgDataIncomplete = 1519;

// Key code of backspace; a filter cancels a key by setting its code to 0.
constexpr int KeyBackspace = 8;

// ---- Check digits, account numbers and references ----

// A check digit is computed over digits only: a letter, blank or sign where a digit stood fails
// every check, whoever asks (the slips, the import, the writers).
// Modulo 10 recursive check digit of all characters but the last; -1 when one of them is not a
// digit.
int CheckDigitMod10(const QString& vstrText);
// Digits only, the last the modulo 10 recursive check digit of the others.
bool HasValidCheckDigit(const QString& vstrText);
// Modulo 11 check of a digit text: "00" to "10"; empty when the text is not digits only.
QString CheckDigitMod11(const QString& vstrDigits);
// 35 digits and nothing else, the first two the modulo 11 check of the rest.
bool CheckMod11Reference(const QString& vstrText);

int16_t GetParticipantKind(const QString& vstrNumber);
bool IsParticipantKind(const QString& vstrNumber, int16_t vintKind);

QString NormalizePostAccountNr(const QString& vstrNumber, int vintMode);
// rstrNumber is replaced by its normalised form, valid or not.
bool CheckPostAccountNr(QString& rstrNumber, int vintMode);
QString FormatPostAccountNr(const QString& vstrNumber, int vintMode);
// Reformats the box when the number is valid; otherwise shows message 1476 and keeps the text.
bool ValidatePostAccountBox(QLineEdit* txtBox, int vintMode);

QString NormalizeESRReference(const QString& vstrReference, const QString& vstrParticipant);
// rstrReference is replaced by its normalised form.
bool CheckESRReference(QString& rstrReference, const QString& vstrParticipant);
// Groups of five digits from the right; rstrReference loses its leading zeros.
QString FormatESRReference(QString& rstrReference);

// An IBAN, blanks ignored: country letters, check digits, letters or digits to the length of
// the country's IBAN (IBANLength), and the modulo 97 check.
bool IsIBAN(const QString& vstrText);
// The length of an IBAN of the country (two letters, either case) in the IBAN registry; 0 for
// a country that has no IBAN.
int IBANLength(const QString& vstrCountry);
// A blank between an IBAN's groups: the blank, a no-break space (U+00A0, U+202F, U+2007) that a
// text copied from a document or a web page holds there, or a thin (U+2009) or ideographic
// (U+3000) space.
bool IsGroupBlank(QChar c);
// The text without those blanks: how an IBAN is read, compared and searched for.
QString WithoutGroupBlanks(const QString& vstrText);
// The text with those blanks made plain blanks, which an order file carries.
QString PlainGroupBlanks(const QString& vstrText);
// The text with each blank an order file cannot carry (those of U+2000 to U+200A, U+205F,
// U+3000, U+1680) made the blank it stands for there: a no-break one (the narrow U+202F French
// typography puts inside « », the figure space U+2007) the no-break space U+00A0, which the
// files' code page carries, the others a plain blank. How a text box takes what is pasted from
// a document.
QString CarriedBlanks(const QString& vstrText);
// Two letters and two digits first (blanks ignored), or two letters, a sign or mark where a
// check digit stands and the rest of an IBAN's length in letters and digits ("CH+3 0076 ..."):
// meant as an IBAN, whatever its check says.
bool LooksLikeIBAN(const QString& vstrText);
// A valid IBAN in groups of four ("CH93 0076 2011 6238 5295 7"); any other text unchanged.
QString FormatIBAN(const QString& vstrText);
// The one form in which an IBAN is stored and compared: a valid IBAN without blanks, in
// capitals, however it was typed or read; any other text unchanged.
QString PlainIBAN(const QString& vstrText);
// What a slip stores of its account box and looks the account up by: the text without blanks
// around it, a valid IBAN in its plain form, any other account with the blanks between its
// groups (IsGroupBlank) made plain blanks, which an order file carries.
QString StoredAccountNr(const QString& vstrText);
// A country code of ISO 3166 (two capitals), Kosovo's XK included.
bool IsCountryCode(const QString& vstrCode);
// A bank's BIC (SWIFT code), blanks around it ignored: four letters for the bank, two for its
// country (IsCountryCode), two letters or digits for its place and optionally three more for a
// branch, all in capitals.
bool IsBIC(const QString& vstrText);
// The one form in which a BIC is stored and compared: capitals, without the blanks it was copied
// with (IsGroupBlank, anywhere) and without a tab or line end around it ("coba deff xxx\t" gives
// "COBADEFFXXX"). Only a to z are made capitals.
QString PlainBIC(const QString& vstrText);
// What the word before a bank's code, as invoices print it, says the code is: "BIC" and "SWIFT"
// a BIC; "BLZ", "SC", "Sort", "Sort code", "Sortcode", "S/C", "NSC", "ABA", "BSB", "IFSC",
// "ABI" and "CC" a national code; "BANK" a BIC where one follows, else a national code. In
// either letters, set apart from the code by blanks, one of ": - . / =" or both ("BIC-COBADEFF",
// "Sort code: 60-16-13"), or joined to it only before a digit ("SC601613", but the BIC
// "SCBLGB2L"). rstrCode gets the code after the word, or the whole text when no word the rule
// knows names it: such a text is a code as written ("XYZ: 12345"), never refused for its word.
enum class BankCodeKind { Unnamed, BIC, National };
BankCodeKind BankCodeLabel(const QString& vstrCode, QString* rstrCode = nullptr);
// The code without the word that names it ("BIC: COBADEFF" gives "COBADEFF").
QString BankCodeWithoutLabel(const QString& vstrCode);
// The one rule that decides whether a bank's code, as typed, pasted or read from a file, is a
// BIC: not named a national code (BankCodeLabel), no number, nor a number in its characters 5
// and 6 or its first four (as the order files tell a SWIFT code from a national one), and after
// its label, in its stored form (PlainBIC), a BIC's whole shape with a country (IsBIC).
// "COBA DEFF XXX", "cobadeff" and "BIC COBADEFF" are BICs; "SBIN0005943", "MALT",
// "NWBK 601613", "BLZ 37040044", "SC601613" and "370 400 44" are national codes.
bool BankCodeIsBIC(const QString& vstrCode);
// A code meant as a BIC: one, one named so ("BIC ...", "SWIFT ..."), or a BIC's first eight
// characters with one or two more ("COBADEFFXX", cut short). Refused where it is no BIC.
bool BankCodeMeantAsBIC(const QString& vstrCode);
// The form in which a bank's code is stored: a BIC (BankCodeIsBIC) in its plain form without
// the word that names it, any other code as it is written, without the no-break and other
// typesetting blanks (IsGroupBlank but the plain blank) an order file does not carry.
QString StoredBankCode(const QString& vstrCode);
// "PP-N-C" as a postal account is written: exactly two dashes, two characters before the
// first, at most six between, one after the last. The shape decides: a letter, blank or sign
// where a digit stands makes a postal account that fails its check, not another kind of account.
bool LooksLikePostAccount(const QString& vstrAccount);
// An account passes the check digits it carries: an IBAN its modulo 97, a postal account or
// ESR participant ("PP-N-C") its check digit. Other accounts (a bank's own numbers) carry no
// check the program knows.
bool AccountPassesCheck(const QString& vstrAccount);

// The longest text a box for an account stored in vintStoredLength characters takes: an IBAN of
// that length in groups of four, as people type it.
constexpr int AccountBoxLength(int vintStoredLength) {
    return vintStoredLength + (vintStoredLength - 1) / 4;
}
// What an account box holds may be stored: it passes the check it carries (AccountPassesCheck)
// and, in the form it is stored in (PlainIBAN, blanks around it left out), fits the column.
bool AccountBoxPasses(const QString& vstrAccount, int vintStoredLength);

// ---- Key filters (key codes are character codes; 0 cancels the key) ----

// The first character of the locale's decimal separator ("." when the locale has none).
QChar DecimalSeparatorChar();
// The amount filter on a text and caret position (selection start, from 0). People type "." or
// "," as the decimal point: either enters the locale's separator, once. An apostrophe ("'" or
// "’") groups the integer digits and enters "'". Every other character is cancelled; the
// limits count digits only.
void FilterAmountKey(const QString& vstrText, int vintCaret, int& rintKeyAscii, int vintMaxIntegers,
                     int vintMaxDecimals);
void FilterAmountKey(QLineEdit* txtBox, int& rintKeyAscii, int vintMaxIntegers,
                     int vintMaxDecimals);
void FilterDigitDashKey(int& rintKeyAscii);
// Digits and blanks; a blank between groups (IsGroupBlank) is typed as a plain blank.
void FilterDigitSpaceKey(int& rintKeyAscii);
void FilterMaxLength(const QString& vstrText, int& rintKeyAscii, int vintMaxLength);

// ---- Amounts ----

// "#,###,###,##0.00" with the locale's grouping and decimal symbols, halves away from zero.
// Null gives the empty text; a text that is no number is returned as it is.
QString FormatAmount(const Variant& vvntAmount);
// Rounded to the currency's giro step and formatted. Without a currency code (Empty or Null)
// the amount is only formatted. The step is read through the program's database
// (modGlobal::Database); the empty text when there is none or it cannot be read.
QString RoundToCurrency(const Variant& vvntAmount, const Variant& vvntCurrencyCode = Variant());
// The same on a given database object.
QString RoundToCurrency(clsDatabase& db, const Variant& vvntAmount,
                        const Variant& vvntCurrencyCode);
// The giro rounding step of a currency: 0.01 for a missing row, Null or 0. False when the
// query cannot be opened.
bool GiroRoundStep(clsDatabase& db, const QString& vstrCurrencyCode, Currency& rcurStep);
// The multiple of the step nearest to the amount, halves toward plus infinity. A zero or
// unreadable amount gives 0; a step not above 0 gives the amount itself, and so does an exact
// amount larger than any text reads as (its nearest step may lie past the range).
Currency RoundToStep(const Variant& vvntAmount, Currency vcurStep);
// The amount as a number: exact values as they are; a text as ReadAmountText reads it or,
// failing that, its leading number with "." as decimal point.
Currency AmountValue(const Variant& vvntAmount);
// An amount text as the locale writes it ("1'234.50") or as people type it: "." or "," as
// the decimal point (one at most), "'" or "’" between the integer digits, blanks around
// it, an optional sign. None for an empty text, for an amount beyond the whole francs of the
// largest Currency (922'337'203'685'477: no room left to round it) and for anything else
// ("12,5,0", "12a").
std::optional<Currency> ReadAmountText(const QString& vstrText);
// The amounts a payment stays below, wherever it comes from (a slip, an imported file): in
// francs, and in any other currency.
inline constexpr Currency AmountLimitCHF = Currency::fromRaw(1'000'000'000LL * Currency::Scale);
inline constexpr Currency AmountLimitForeign =
    Currency::fromRaw(100'000'000'000LL * Currency::Scale);
// True when the amount reaches the limit of its currency ("CHF" for francs).
bool AmountBeyondLimit(const QString& vstrCurrencyCode, Currency vcurAmount);

// ---- Execution dates ----

// Checks and normalises the execution date box. today defaults to the current date.
bool ValidateExecutionDate(QLineEdit* txtBox, bool vblnPostalRules);
bool ValidateExecutionDate(QLineEdit* txtBox, bool vblnPostalRules, const QDate& today);
// Moves a weekend date to the Monday; true when it lies no later than one year from today
// (a limit on a weekend moves back to the Friday).
bool AdjustPostalExecutionDate(QDate& rdatDate);
bool AdjustPostalExecutionDate(QDate& rdatDate, const QDate& today);

// ---- Text procedures ----

QString PadLeft(const QString& vstrText, const QString& vstrFill, int vintLength);
QString RemoveChar(const QString& vstrText, QChar vchrChar);
QString TrimLeadingChar(const QString& vstrText, QChar vchrChar);
QString TrimTrailingChar(const QString& vstrText, QChar vchrChar);
QString DigitsOnly(const QString& vstrText);
// Raise AppError 5 when the counts do not fit the text.
QString DropRight(const QString& vstrText, int vintCount);
QString CutLeftRight(const QString& vstrText, int vintLeft, int vintRight);
QString StripSpecialChars(const QString& vstrText);
// Every quote character (found without regard to letter case) doubled. Inside a text quoted
// with "'", a control character becomes "' & Chr(code) & '": the quoted text carries it.
QString QuoteSql(const QString& vstrText, const QString& vstrQuoteChars = QStringLiteral("'"));
// "field = 'value'" with the value quoted; empty when the field name is empty.
QString SqlEquals(const QString& vstrFieldName, const QString& vstrValue);

} // namespace modCheck
