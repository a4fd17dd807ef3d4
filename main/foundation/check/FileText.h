#pragma once
// The text of files other programs wrote, as every reader takes it: one Windows-1252
// character per byte, and the one rule for bytes that are no character. A control character
// (C0, DEL, or a code Windows-1252 leaves undefined, which would be read as a C1 control)
// never belongs to a field's text: a copy, a transfer or a disk damaged the file, and a reader
// refuses it rather than store the character.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace FileText {

// C0 controls, DEL, 0x81, 0x8D, 0x8F, 0x90, 0x9D, and the soft hyphen 0xAD: a format
// character no one sees, which would make two equal names differ.
constexpr bool IsControlByte(uint8_t vbytCode) {
    return vbytCode < 0x20 || vbytCode == 0x7F || vbytCode == 0x81 || vbytCode == 0x8D ||
           vbytCode == 0x8F || vbytCode == 0x90 || vbytCode == 0x9D || vbytCode == 0xAD;
}

// The position (from 0) of the first control byte, -1 when there is none.
qsizetype FindControlByte(QByteArrayView vbytText);

// The Windows-1252 code of a character, -1 for one that code page has not.
int Windows1252Code(QChar vchrChar);
// The position (from 0) of the first character of a text that an order file cannot carry: one
// Windows-1252 has not (an emoji, a letter of another script) or whose code is a control byte;
// -1 when there is none. What a window stores is held to it, so that the file written from it
// is read back whole.
qsizetype FindUncarriedCharacter(QStringView vstrText);

// One character per byte, as Windows-1252 reads it; the undefined codes are read as the C1
// controls of the same number (FindControlByte finds them first).
QString FromWindows1252(QByteArrayView vbytText);

// A numeric field of a fixed-width record holds a digit in every position: a blank among,
// before or after the digits stands where a digit was lost, and the number read without it
// would not be the one written (" 76" is not 076). Every reader's numeric fields go through
// these two.
bool IsDigits(QByteArrayView vbytField);
// The value of a field of digits only (at most 18); null for anything else, the empty field too.
std::optional<int64_t> DigitsValue(QByteArrayView vbytField);
// Blanks in every position (the empty field too): a field the layout lets be left out.
bool IsBlank(QByteArrayView vbytField);
// A numeric field the layout writes right-aligned: blanks before the digits, none among or after
// them (a blank after the digits stands where the last one was lost). The digits; null for
// anything else, a field of blanks too.
std::optional<QByteArrayView> DigitsAfterBlanks(QByteArrayView vbytField);

// A text is UTF-8 only when both hold: every byte above 0x7F belongs to a well-formed UTF-8
// sequence (FormsUTF8, over the whole file: one pair does not decide), and some sequence is one
// Windows-1252 text does not form (FindUTF8Character).
//
// The position (from 0) of the first character the text holds in UTF-8, -1 when there is none.
// Only sequences Windows-1252 text does not form count: any character of three or four bytes;
// any of two bytes led by C2 or C3 (U+0080 to U+00FF: "ü" as C3 BC, "«" as C2 AB, a no-break
// space as C2 A0, which Windows-1252 reads as "Ã¼", "Â«", "Â" and a no-break space, never
// written so); a Latin, Greek or Cyrillic letter of two bytes led by C4 to DF. "Zürich" with "ü"
// as FC, "SÃO" with "Ã" as C3 before a plain letter, or "PAYÉ–" with "É–" as C9 96 (an IPA
// letter in UTF-8) is Windows-1252; so is a capital accented letter before "…", "’" or a
// no-break space ("Ä…" is C4 85, "ą" in UTF-8) unless a small letter follows the pair, as one
// follows a letter inside a word ("Dąbrowski") and not that punctuation.
qsizetype FindUTF8Character(QByteArrayView vbytText);
// Every byte above 0x7F belongs to a well-formed UTF-8 sequence (true for plain ASCII), or to
// one cut short before a blank or the end, as a fixed-width field cuts a character in two.
bool FormsUTF8(QByteArrayView vbytText);

} // namespace FileText
