#pragma once
// The coding line at the foot of the red and the blue payment slips: its normalisation, its
// checks and its split into account, reference (or bank account) and amount (or clearing
// number). Pure functions; the messages and the slip's boxes are CodeLineAnalysis's part.
//
// A coding line holds only "0123456789< >+". Blanks carry no meaning; the rest is
// right-aligned in 56 characters and its kind is 57 minus its length. Fields are found from
// the first ">", the first "+" and the final ">".

#include <QString>

namespace CodeLine {

// Slip numbers: 2 the blue slip, 6 the red slip (1, the green slip, is shown on the red one).
constexpr int SlipBlue = 2;
constexpr int SlipRed = 6;
constexpr int SlipGreen = 1;

constexpr int LineWidth = 56;

// Normalises rstrCodeLine (blanks removed, right-aligned in 56 characters) and sets the kind;
// true when the line is well formed for the slip and passes every check of its kind.
bool ParseCodeLine(QString& rstrCodeLine, int& rintKind, int vintSlip);

// The slip a kind belongs to (2 blue; for the red kinds vintSlip when it is 6, else 1); 0 for
// a kind of no slip.
int SlipOfKind(int vintKind, int vintSlip);

// Type code of the amount block ("01", "11" for kinds 5, 16, 18; "04", "14" for 15, 26).
bool CheckSlipTypeCode(const QString& vstrCode, int vintKind);
// The 9-digit account field of a red bank slip: the whole field and its digits 3 to 8 each
// end in a valid check digit.
bool CheckRedSlipAccount(const QString& vstrField);

// The fields of a normalised line; the empty text when the characters in its place are not
// exactly that many digits (the participant must stand right before the final ">", which
// ends the line).
QString GetAccountField(const QString& vstrLine, int vintDigits);
QString GetReferenceField(const QString& vstrLine, int vintDigits);
QString GetAmountField(const QString& vstrLine, int vintDigits);

// All but the last two digits, the locale's decimal separator, the last two digits.
QString InsertDecimalSeparator(const QString& vstrDigits);

struct Parts {
    QString Account;                // participant or postal account (unformatted)
    QString ReferenceOrBankAccount; // reference (blue) or bank account (red)
    QString AmountOrClearingNr;     // amount with decimal separator (blue), clearing (red)
};
// Splits a normalised line of a known kind.
Parts SplitCodeLine(const QString& vstrLine, int vintKind);

enum class CheckResult {
    Valid,
    Invalid,      // message 1472: not a valid coding line for this slip
    OtherAccount, // message 1471: valid, but for another account than the slip's
    EuroSlip,     // the line of an ESR slip in euros ("21" amount block, participant "03-")
};
// Whether a line that is no valid line of the slip is that of an ESR slip in euros: an amount
// block of type code "21" or a participant number beginning with "03". The participant comes
// back (unformatted, empty when the line has none).
bool IsEuroSlipLine(const QString& vstrCodeLine, QString& rstrParticipant);

// Parses and splits; vstrCurrentAccount is the text already in the slip's postal-account box.
CheckResult CheckCodeLine(const QString& vstrCodeLine, int vintSlip,
                          const QString& vstrCurrentAccount, Parts& rParts);

// What a valid line puts into the slip's boxes. A field left empty by the line leaves its box
// as it is.
struct Filling {
    QString PostAccountNr;          // formatted postal account; empty: box unchanged
    QString ReferenceOrBankAccount; // blue: reference in groups of five; red: bank account
    QString AmountOrClearingNr;     // blue: "#,###,##0.00"; red: clearing without lead zeros
};
// vintBankAccountMaxLength: the red slip's bank-account box keeps only that many characters
// from the right.
Filling FillingOf(const Parts& vParts, int vintSlip, int vintBankAccountMaxLength);

} // namespace CodeLine
