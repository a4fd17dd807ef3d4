#pragma once
// The text of files other programs wrote, as every reader takes it: one Windows-1252
// character per byte, and the one rule for bytes that are no character. A control character
// (C0, DEL, or a code Windows-1252 leaves undefined, which would be read as a C1 control)
// never belongs to a field's text: a copy, a transfer or a disk damaged the file, and a reader
// refuses it rather than store the character.

#include <QByteArrayView>
#include <QList>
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

// How a file's text is read: as Windows-1252, or refused as UTF-8, decided for the whole file.
// The two code pages share byte sequences (Windows-1252 "Å" and a no-break space are the bytes
// of UTF-8 "Š"), so the rule looks at what each reading gives:
// - a byte above 0x7F outside a well-formed UTF-8 sequence anywhere in the file (FormsUTF8):
//   the file is Windows-1252;
// - else, when the UTF-8 reading gives a character a name is written with that Windows-1252
//   text does not form (FindUTF8Character): the file is UTF-8 and refused in words. These are
//   any character of three or four bytes (Windows-1252 would read a small letter and two or
//   three signs, "â€“"), the signs and letters of Latin-1 (UTF-8 led by C2 or C3, which
//   Windows-1252 reads as "Â" or "Ã" before a sign), and a letter of the alphabet of a language
//   names are written in (WrittenBy: the Latin Extended-A languages, Romanian, Vietnamese,
//   Azerbaijani, pinyin, African languages, Greek, Cyrillic, Armenian, Hebrew, Arabic) where it
//   stands as that alphabet writes it: in the case of its word, beside letters of its own
//   script, an accent after a letter;
// - else the file is Windows-1252 and imported as written. Windows-1252 forms the other pairs
//   only from a capital accented letter and a sign, and UTF-8 reads there a letter no such
//   language writes (Ȯ from "È®", ʔ from "Ê”"), a small letter after or before capitals ("ə" in
//   "Zə" from "ZÉ™", "ǒ" in "ǒEST" from "Ç’EST"), or another script's letter among Latin ones.
// A name is thus stored as written or refused, never as a third text. A file whose pairs read as
// both decides for UTF-8: a refusal is seen, a garbled name is not. A character is judged by its
// word alone (the letters and accents about it), so that a text cut between words judges each
// word as the whole does. Encoding applies the rule to a file given record by record; the two
// functions are its parts.
//
// The languages whose alphabet writes a character of two bytes (0x80 to 0x7FF) the rule can
// count, null for one it never counts.
const char* WrittenBy(char32_t vlngCode);
// The position (from 0) of the first character the text holds in UTF-8 that counts for UTF-8 as
// above, -1 when there is none.
qsizetype FindUTF8Character(QByteArrayView vbytText);
// Every byte above 0x7F belongs to a well-formed UTF-8 sequence (true for plain ASCII), or to
// one cut short before a blank or the end, as a fixed-width field cuts a character in two.
bool FormsUTF8(QByteArrayView vbytText);

// The rule over a whole file, fed its records in order (each one a piece that ends where a
// field may cut a character). The program's import and its writers ask the same one.
class Encoding {
public:
    // The next record; the position (from 0) of the first character in it that counts for
    // UTF-8, -1 when there is none. vlstFieldEnds: where the record's text fields end (from 0,
    // the position after a field's last byte, in order), for a record whose bytes form no UTF-8
    // as a whole: a field's width that cut a character written in UTF-8 in two leaves its first
    // bytes at the field's end. Such a piece forms UTF-8, and a letter of Latin-1 or Latin
    // Extended-A cut so (its lead byte C3 to C5 at the field's end) counts as a whole one does.
    qsizetype Add(QByteArrayView vbytRecord, const QList<qsizetype>& vlstFieldEnds = {});
    // The file so far is UTF-8: every byte above 0x7F forms UTF-8 and a character counts.
    bool IsUTF8() const { return m_forms && m_counted; }
    // The record holds a byte that leads a letter of Latin-1 or Latin Extended-A before a plain
    // byte, or such a letter that does not count: where its text fields end tells whether a
    // field's width cut a letter there.
    static bool HoldsCutLetter(QByteArrayView vbytRecord);

private:
    bool m_forms = true;
    bool m_counted = false;
};

} // namespace FileText
