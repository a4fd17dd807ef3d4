#pragma once
// What a window's text box may hold: the rule the order files and the import keep. A box takes
// only characters an order file carries (FileText::FindUncarriedCharacter), digits only where a
// number stands (FileText::IsDigits), and never more than its column and the box hold. Plain
// functions without display; BoxGuard applies them to the boxes of a window.

#include <QString>

#include <cstdint>

namespace BoxRule {

// A blank between the groups of a reference or an account is any modCheck::IsGroupBlank takes
// (a pasted U+00A0, U+202F, U+2007, U+2009 or U+3000 too): it is stored as a plain blank, or
// not at all.
enum class Kind {
    Text,        // any character an order file carries
    Digits,      // a number: digits only (blanks around it ignored)
    DigitGroups, // a reference: digits, in groups separated by blanks
    Account,     // an account or IBAN: stored without the blanks between its groups
    Code,        // a BIC: letters and digits, stored without any blank, however it was grouped
    BankCode,    // a foreign bank's code: a BIC when it is one (modCheck::BankCodeIsBIC), else text
};

struct Spec {
    Kind kind = Kind::Text;
    int columnWidth = 0; // the width of the column the value is stored in; 0: none known
    int boxLength = 0;   // the most the box holds; 0: no limit of its own
};

// The width of a text column as the schema declares it (the narrowest where tables share the
// name); 0 for a name that is no text column.
int ColumnWidth(const QString& vstrColumn);
// The kind of value a column holds, by its name (a clearing number is a number, a postal or bank
// account an account, a reference number digits in groups).
Kind KindOfColumn(const QString& vstrColumn);
// The column a box is bound to by its name: "txtCRE_Name" and "cboBOK_Text" give "CRE_Name" and
// "BOK_Text"; empty when the name names no column.
QString ColumnOfBoxName(const QString& vstrObjectName);
// The string-table number of a column's name as a window names the box bound to it; 0 when
// there is none.
int16_t NameIdOfColumn(const QString& vstrColumn);

enum class Fault { None, Character, NotDigit, TooLong };
struct Finding {
    Fault fault = Fault::None;
    qsizetype position = -1; // Character, NotDigit: the character's position (from 0)
    int limit = 0;           // TooLong: the most the box or its column holds
    qsizetype length = 0;    // TooLong: the length that is too long
};

// The first fault of a text in a box of the spec: a number's digits first, then characters, then
// the lengths.
Finding Check(const QString& vstrText, const Spec& spec);

// The code after a word that names it a BIC ("BIC: bnpa frpp" gives "BNPAFRPP"), in capitals
// without blanks; empty where no such word stands before it (modCheck::BankCodeLabel).
QString CodeWithoutLabel(const QString& vstrText);

// The form in which a box of the kind holds and stores a text: a BIC (of a Code box, or one in a
// BankCode box, modCheck::StoredBankCode) in capitals without blanks (modCheck::PlainBIC) and
// without the word that names it; any other text as it is.
QString StoredForm(Kind kind, const QString& vstrText);

// A paste's text as a box takes it: one line end at its end (LF, CR LF or CR, as a cell copied
// from a spreadsheet ends) dropped; any other line end stays and is refused.
QString PastedText(const QString& vstrClip);

// A character as a message names it: visibleForm with the character and its code ("«x»
// (U+0078)"), or invisibleForm with the code alone for one no one sees ("U+00AD (invisible)").
QString DescribeCharacter(const QString& vstrText, qsizetype vlngPosition,
                          const QString& visibleForm = QStringLiteral("«%1» (%2)"),
                          const QString& invisibleForm = QStringLiteral("%1"));

} // namespace BoxRule
