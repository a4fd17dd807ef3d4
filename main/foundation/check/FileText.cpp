#include "FileText.h"

#include <QChar>

namespace FileText {

qsizetype FindControlByte(QByteArrayView vbytText) {
    // Records almost never hold one: blocks are tested whole for any byte below the blank, DEL,
    // 0x80-0x9F or 0xAD (a loop the compiler vectorises), and the byte is looked for only in a
    // block that has such a byte.
    const auto* data = reinterpret_cast<const uint8_t*>(vbytText.data());
    const qsizetype size = vbytText.size();
    constexpr qsizetype Block = 32;
    qsizetype from = 0;
    for (; from + Block <= size; from += Block) {
        unsigned suspect = 0;
        for (qsizetype k = 0; k < Block; ++k) {
            const uint8_t c = data[from + k];
            suspect |= unsigned(c < 0x20) | unsigned(c == 0x7F) | unsigned((c & 0xE0) == 0x80) |
                       unsigned(c == 0xAD);
        }
        if (suspect)
            for (qsizetype k = from; k < from + Block; ++k)
                if (IsControlByte(data[k]))
                    return k;
    }
    for (; from < size; ++from)
        if (IsControlByte(data[from]))
            return from;
    return -1;
}

namespace {
// 0x80 to 0x9F of Windows-1252; the five codes it leaves free stay as they are.
constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

int Windows1252Code(QChar vchrChar) {
    const char16_t u = vchrChar.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The five codes the page leaves free are no character of it.
    for (int i = 0; i < 32; ++i)
        if (high[i] == u && u != 0x80 + i)
            return 0x80 + i;
    return -1;
}

qsizetype FindUncarriedCharacter(QStringView vstrText) {
    for (qsizetype i = 0; i < vstrText.size(); ++i) {
        const int code = Windows1252Code(vstrText.at(i));
        if (code < 0 || IsControlByte(uint8_t(code)))
            return i;
    }
    return -1;
}

QString FromWindows1252(QByteArrayView vbytText) {
    QString out(vbytText.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : vbytText) {
        const uint8_t code = uint8_t(c);
        *to++ = (code >= 0x80 && code < 0xA0) ? QChar(high[code - 0x80]) : QChar(code);
    }
    return out;
}

bool IsDigits(QByteArrayView vbytField) {
    if (vbytField.isEmpty())
        return false;
    for (char c : vbytField)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<int64_t> DigitsValue(QByteArrayView vbytField) {
    if (!IsDigits(vbytField) || vbytField.size() > 18)
        return std::nullopt;
    int64_t value = 0;
    for (char c : vbytField)
        value = value * 10 + (c - '0');
    return value;
}

bool IsBlank(QByteArrayView vbytField) {
    for (char c : vbytField)
        if (c != ' ')
            return false;
    return true;
}

std::optional<QByteArrayView> DigitsAfterBlanks(QByteArrayView vbytField) {
    qsizetype blanks = 0;
    while (blanks < vbytField.size() && vbytField[blanks] == ' ')
        ++blanks;
    const QByteArrayView digits = vbytField.sliced(blanks);
    if (!IsDigits(digits))
        return std::nullopt;
    return digits;
}

namespace {

bool continues(uint8_t c) {
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogates), 0 when
// there is none; its character in *code.
int sequenceAt(const uint8_t* p, qsizetype left, char32_t* code) {
    const uint8_t c = p[0];
    int length = 0;
    char32_t value = 0;
    uint8_t low = 0x80, high = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, value = c & 0x0F;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, value = c & 0x07;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!continues(p[k]))
            return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    *code = value;
    return length;
}

// A character of two bytes in UTF-8 that European text is written with (FileText.h says which).
// Windows-1252 forms each pair from a capital accented letter (C2 to DF) and a byte of 0x80 to
// 0xBF, which no European name writes before a sign: these count wherever they stand.
bool europeanInUTF8(char32_t code) {
    // Latin-1 signs and letters (C1 controls aside), Latin Extended-A.
    if (code >= 0xA0 && code <= 0x17F)
        return true;
    // Latin Extended-B: Sami Ǥ ǥ Ǧ ǧ Ǩ ǩ and Ǯ ǯ, Romanian Ș ș Ț ț.
    if ((code >= 0x1E4 && code <= 0x1E9) || code == 0x1EE || code == 0x1EF ||
        (code >= 0x218 && code <= 0x21B))
        return true;
    // The accents letters decompose into: grave, acute, circumflex, tilde, macron, breve, dot
    // and diaeresis, hook above, ring, double acute, caron, horn; dot below, comma below,
    // cedilla, ogonek.
    if ((code >= 0x300 && code <= 0x304) || (code >= 0x306 && code <= 0x309) ||
        (code >= 0x30A && code <= 0x30C) || code == 0x31B || code == 0x323 ||
        (code >= 0x326 && code <= 0x328))
        return true;
    // Modern Greek: the capitals with tonos, Α to ω and the small letters with tonos.
    if (code == 0x386 || (code >= 0x388 && code <= 0x38A) || code == 0x38C ||
        (code >= 0x38E && code <= 0x3A1) || (code >= 0x3A3 && code <= 0x3CE))
        return true;
    // The Cyrillic of the Slavic languages, Ukrainian Ґ ґ with it.
    return (code >= 0x400 && code <= 0x45F) || code == 0x490 || code == 0x491;
}

// Letters of Latin Extended-B that only dictionaries and phonetic notation write, never a name:
// the double grave and inverted breve letters (Ȗ from "È–"), Ƞ, the sinological and phonetic
// letters ȴ to ȹ, the historic ȿ ɀ, and the turned capital Ʌ ("É…").
bool notationLetter(char32_t code) {
    return (code >= 0x200 && code <= 0x217) || code == 0x220 || code == 0x221 ||
           (code >= 0x234 && code <= 0x239) || code == 0x23F || code == 0x240 || code == 0x245;
}

// The character that ends just before `end` (0 when none is whole there, as at the start).
char32_t characterBefore(const uint8_t* data, qsizetype end) {
    if (end <= 0)
        return 0;
    if (data[end - 1] < 0x80)
        return data[end - 1];
    for (qsizetype lead = end - 2; lead >= 0 && lead >= end - 4; --lead) {
        if (continues(data[lead]))
            continue;
        char32_t code = 0;
        return sequenceAt(data + lead, end - lead, &code) == end - lead ? code : 0;
    }
    return 0;
}

// The character that starts at `at` (0 at the end or where UTF-8 forms none).
char32_t characterAt(const uint8_t* data, qsizetype size, qsizetype at) {
    if (at >= size)
        return 0;
    if (data[at] < 0x80)
        return data[at];
    char32_t code = 0;
    return sequenceAt(data + at, size - at, &code) ? code : 0;
}

bool isLetter(char32_t code) {
    return code > 0 && QChar::isLetter(code);
}
bool isCapital(char32_t code) {
    return code > 0 && QChar::isUpper(code);
}
bool isLatin(char32_t code) {
    return code > 0 && QChar::isLetter(code) && QChar::script(code) == QChar::Script_Latin;
}

// A character of two bytes beyond those that always count: a letter of any script names are
// written in counts where it fits its word. Windows-1252 forms these pairs only from a capital
// accented letter and a sign, in words written in capitals: the UTF-8 reading then puts a small
// letter after capitals (PAYɖRECHNUNG from "É–"), a letter of another script among Latin ones
// (PERҖSA from "Ò–"), a modifier letter where no letter follows (from "Ê»"), or a notation
// letter (CAFFȖBAR). None of these is a name, so the text is Windows-1252.
bool letterInUTF8(char32_t code, const uint8_t* data, qsizetype size, qsizetype at, int length) {
    if (code < 0x180 || notationLetter(code))
        return false;
    const char32_t before = characterBefore(data, at);
    const char32_t after = characterAt(data, size, at + length);
    if (QChar::category(code) == QChar::Letter_Modifier)
        return (code >= 0x2B0 && code <= 0x2FF) && isLetter(after);
    if (!QChar::isLetter(code))
        return false;
    // Greek beyond the modern letters (symbols, Coptic) is in no name.
    if (code >= 0x370 && code <= 0x3FF)
        return false;
    if (QChar::script(code) == QChar::Script_Latin) {
        if (!QChar::isLower(code))
            return true;
        // A small letter after two capitals or between capitals: a word in capitals.
        const qsizetype beforeLength = before < 0x80      ? 1
                                       : before < 0x800   ? 2
                                       : before < 0x10000 ? 3
                                                          : 4;
        const char32_t earlier = before ? characterBefore(data, at - beforeLength) : 0;
        return !(isCapital(before) && (isCapital(earlier) || isCapital(after)));
    }
    // Another script's letter among Latin ones.
    return !isLatin(before) && !isLatin(after);
}

} // namespace

qsizetype FindUTF8Character(QByteArrayView vbytText) {
    const auto* data = reinterpret_cast<const uint8_t*>(vbytText.data());
    const qsizetype size = vbytText.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] < 0xC2)
            continue;
        char32_t code = 0;
        const int length = sequenceAt(data + i, size - i, &code);
        if (length == 0)
            continue;
        if (length > 2 || europeanInUTF8(code) || letterInUTF8(code, data, size, i, length))
            return i;
        i += length - 1;
    }
    return -1;
}

bool FormsUTF8(QByteArrayView vbytText) {
    const auto* data = reinterpret_cast<const uint8_t*>(vbytText.data());
    const qsizetype size = vbytText.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] < 0x80)
            continue;
        char32_t code = 0;
        const int length = sequenceAt(data + i, size - i, &code);
        if (length > 0) {
            i += length - 1;
            continue;
        }
        // A lead byte before a blank or the end: a character a field's width cut in two.
        const bool lead = data[i] >= 0xC2 && data[i] <= 0xF4;
        qsizetype next = i + 1;
        while (lead && next < size && next < i + 4 && continues(data[next]))
            ++next;
        if (!lead || (next < size && data[next] != ' '))
            return false;
        i = next - 1;
    }
    return true;
}

qsizetype Encoding::Add(QByteArrayView vbytRecord) {
    // Most records are plain ASCII, which decides nothing: tested whole (a loop the compiler
    // vectorises) before the byte-by-byte rule.
    uint8_t any = 0;
    for (const char c : vbytRecord)
        any |= uint8_t(c);
    if (any < 0x80)
        return -1;
    if (m_forms && !FormsUTF8(vbytRecord))
        m_forms = false;
    const qsizetype at = FindUTF8Character(vbytRecord);
    if (at >= 0)
        m_counted = true;
    return at;
}

} // namespace FileText
