#include "FileText.h"

#include <QChar>

#include <algorithm>
#include <iterator>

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

// What a character of two bytes is to the rule, by the alphabet that writes it.
enum class Kind : uint8_t {
    Sign,      // Latin-1: its signs and letters count wherever they stand
    Latin,     // a letter of a Latin alphabet (Extended-A and beyond): counts where its case fits
    Further,   // an African or Azerbaijani letter: a capital at a word's start before a small
               // letter, a small one beside another small letter
    Pinyin,    // a small vowel with a tone mark, after its syllable's initial
    Mark,      // an accent a letter is decomposed into: after a letter
    Modifier,  // an apostrophe letter: before a letter, beside a small one
    Click,     // a click letter: at a word's start, before a letter
    Script,    // a letter of another script: in a word of that script's letters alone
};

struct Alphabet {
    char16_t from, to;
    Kind kind;
    const char* language;
};

// The letters beyond ASCII of the languages names are written in, as their alphabets list them;
// letters that only dictionaries, old texts, notations or a language of a few hundred speakers
// write (Ĕ, ĸ, ſ, Ȯ, Ȳ, Ȼ, ʔ, Ǯ, the double grave letters) are left out: Windows-1252 forms
// them from a capital accented letter before a sign.
constexpr Alphabet alphabets[] = {
    {0x00A0, 0x00FF, Kind::Sign, "Latin-1: German, French, Italian, Spanish, Portuguese, Nordic"},
    {0x0100, 0x0101, Kind::Latin, "Latvian"},
    {0x0102, 0x0103, Kind::Latin, "Romanian"},
    {0x0104, 0x0107, Kind::Latin, "Polish"},
    {0x010A, 0x010B, Kind::Latin, "Maltese"},
    {0x010C, 0x010F, Kind::Latin, "Czech"},
    {0x0110, 0x0111, Kind::Latin, "Croatian, Vietnamese"},
    {0x0112, 0x0113, Kind::Latin, "Latvian"},
    {0x0116, 0x0117, Kind::Latin, "Lithuanian"},
    {0x0118, 0x0119, Kind::Latin, "Polish"},
    {0x011A, 0x011B, Kind::Latin, "Czech"},
    {0x011E, 0x011F, Kind::Latin, "Turkish"},
    {0x0120, 0x0121, Kind::Latin, "Maltese"},
    {0x0122, 0x0123, Kind::Latin, "Latvian"},
    {0x0126, 0x0127, Kind::Latin, "Maltese"},
    {0x0128, 0x0129, Kind::Latin, "Vietnamese"},
    {0x012A, 0x012B, Kind::Latin, "Latvian"},
    {0x012E, 0x012F, Kind::Latin, "Lithuanian"},
    {0x0130, 0x0131, Kind::Latin, "Turkish"},
    {0x0132, 0x0133, Kind::Latin, "Dutch"},
    {0x0136, 0x0137, Kind::Latin, "Latvian"},
    {0x0139, 0x013A, Kind::Latin, "Slovak"},
    {0x013B, 0x013C, Kind::Latin, "Latvian"},
    {0x013D, 0x013E, Kind::Latin, "Slovak"},
    {0x013F, 0x0140, Kind::Latin, "Catalan"},
    {0x0141, 0x0144, Kind::Latin, "Polish"},
    {0x0145, 0x0146, Kind::Latin, "Latvian"},
    {0x0147, 0x0148, Kind::Latin, "Czech"},
    {0x014A, 0x014B, Kind::Latin, "Sami"},
    {0x014C, 0x014D, Kind::Latin, "Japanese and Maori romanisation"},
    {0x014E, 0x014F, Kind::Latin, "Korean romanisation"},
    {0x0150, 0x0151, Kind::Latin, "Hungarian"},
    {0x0152, 0x0153, Kind::Latin, "French"},
    {0x0154, 0x0155, Kind::Latin, "Slovak"},
    {0x0156, 0x0157, Kind::Latin, "Latvian"},
    {0x0158, 0x0159, Kind::Latin, "Czech"},
    {0x015A, 0x015B, Kind::Latin, "Polish"},
    {0x015E, 0x015F, Kind::Latin, "Turkish"},
    {0x0160, 0x0161, Kind::Latin, "Czech"},
    {0x0162, 0x0163, Kind::Latin, "Romanian"},
    {0x0164, 0x0165, Kind::Latin, "Czech"},
    {0x0166, 0x0167, Kind::Latin, "Sami"},
    {0x0168, 0x0169, Kind::Latin, "Vietnamese"},
    {0x016A, 0x016B, Kind::Latin, "Lithuanian"},
    {0x016E, 0x016F, Kind::Latin, "Czech"},
    {0x0170, 0x0171, Kind::Latin, "Hungarian"},
    {0x0172, 0x0173, Kind::Latin, "Lithuanian"},
    {0x0174, 0x0177, Kind::Latin, "Welsh"},
    {0x0178, 0x0178, Kind::Latin, "French"},
    {0x0179, 0x017C, Kind::Latin, "Polish"},
    {0x017D, 0x017E, Kind::Latin, "Czech"},
    {0x0181, 0x0181, Kind::Further, "Hausa, Fula"},
    {0x0186, 0x0186, Kind::Further, "Akan, Ewe, Lingala"},
    {0x0189, 0x0189, Kind::Further, "Ewe"},
    {0x018A, 0x018A, Kind::Further, "Hausa, Fula"},
    {0x018F, 0x018F, Kind::Further, "Azerbaijani"},
    {0x0190, 0x0190, Kind::Further, "Akan, Ewe, Lingala"},
    {0x0191, 0x0192, Kind::Further, "Ewe"},
    {0x0194, 0x0194, Kind::Further, "Ewe"},
    {0x0198, 0x0199, Kind::Further, "Hausa"},
    {0x019D, 0x019D, Kind::Further, "Bambara, Fula"},
    {0x01A0, 0x01A1, Kind::Latin, "Vietnamese"},
    {0x01AF, 0x01B0, Kind::Latin, "Vietnamese"},
    {0x01B2, 0x01B2, Kind::Further, "Ewe"},
    {0x01B3, 0x01B4, Kind::Further, "Hausa, Fula"},
    {0x01C0, 0x01C3, Kind::Click, "Khoekhoe"},
    {0x01CD, 0x01DC, Kind::Pinyin, "Chinese pinyin"},
    {0x0218, 0x021B, Kind::Latin, "Romanian"},
    {0x0253, 0x0253, Kind::Further, "Hausa, Fula"},
    {0x0254, 0x0254, Kind::Further, "Akan, Ewe, Lingala"},
    {0x0256, 0x0256, Kind::Further, "Ewe"},
    {0x0257, 0x0257, Kind::Further, "Hausa, Fula"},
    {0x0259, 0x0259, Kind::Further, "Azerbaijani"},
    {0x025B, 0x025B, Kind::Further, "Akan, Ewe, Lingala"},
    {0x0263, 0x0263, Kind::Further, "Ewe"},
    {0x0272, 0x0272, Kind::Further, "Bambara, Fula"},
    {0x028B, 0x028B, Kind::Further, "Ewe"},
    {0x02BB, 0x02BB, Kind::Modifier, "Uzbek, Hawaiian"},
    {0x02BC, 0x02BC, Kind::Modifier, "Hausa, Ukrainian"},
    {0x0300, 0x0304, Kind::Mark, "decomposed letters of Latin-1, Vietnamese, pinyin"},
    {0x0306, 0x030C, Kind::Mark, "decomposed letters of Extended-A, Vietnamese"},
    {0x031B, 0x031B, Kind::Mark, "Vietnamese"},
    {0x0323, 0x0323, Kind::Mark, "Vietnamese"},
    {0x0326, 0x0328, Kind::Mark, "decomposed letters of Romanian, Turkish, Polish"},
    {0x0386, 0x0386, Kind::Script, "Greek"},
    {0x0388, 0x038A, Kind::Script, "Greek"},
    {0x038C, 0x038C, Kind::Script, "Greek"},
    {0x038E, 0x03A1, Kind::Script, "Greek"},
    {0x03A3, 0x03CE, Kind::Script, "Greek"},
    {0x0400, 0x045F, Kind::Script, "Russian, Ukrainian, Belarusian, Serbian, Bulgarian"},
    {0x0490, 0x0491, Kind::Script, "Ukrainian"},
    {0x0492, 0x0493, Kind::Script, "Kazakh, Tajik, Uzbek"},
    {0x0496, 0x0497, Kind::Script, "Tatar"},
    {0x0498, 0x0499, Kind::Script, "Bashkir"},
    {0x049A, 0x049B, Kind::Script, "Kazakh, Tajik, Uzbek"},
    {0x04A0, 0x04A1, Kind::Script, "Bashkir"},
    {0x04A2, 0x04A3, Kind::Script, "Kazakh, Kyrgyz, Tatar"},
    {0x04AA, 0x04AB, Kind::Script, "Bashkir"},
    {0x04AE, 0x04B1, Kind::Script, "Kazakh, Kyrgyz, Mongolian"},
    {0x04B2, 0x04B3, Kind::Script, "Tajik, Uzbek"},
    {0x04B6, 0x04B7, Kind::Script, "Tajik"},
    {0x04BA, 0x04BB, Kind::Script, "Kazakh, Tatar"},
    {0x04D8, 0x04D9, Kind::Script, "Kazakh, Tatar"},
    {0x04E2, 0x04E3, Kind::Script, "Tajik"},
    {0x04E8, 0x04E9, Kind::Script, "Kazakh, Kyrgyz, Mongolian"},
    {0x04EE, 0x04EF, Kind::Script, "Tajik"},
    {0x0531, 0x0556, Kind::Script, "Armenian"},
    {0x0561, 0x0587, Kind::Script, "Armenian"},
    {0x05D0, 0x05EA, Kind::Script, "Hebrew"},
    {0x0621, 0x063A, Kind::Script, "Arabic"},
    {0x0641, 0x064A, Kind::Script, "Arabic"},
    {0x0679, 0x0679, Kind::Script, "Urdu"},
    {0x067E, 0x067E, Kind::Script, "Persian"},
    {0x0686, 0x0686, Kind::Script, "Persian"},
    {0x0688, 0x0688, Kind::Script, "Urdu"},
    {0x0691, 0x0691, Kind::Script, "Urdu"},
    {0x0698, 0x0698, Kind::Script, "Persian"},
    {0x06A9, 0x06A9, Kind::Script, "Persian"},
    {0x06AF, 0x06AF, Kind::Script, "Persian"},
    {0x06BA, 0x06BA, Kind::Script, "Urdu"},
    {0x06BE, 0x06BE, Kind::Script, "Urdu"},
    {0x06C1, 0x06C1, Kind::Script, "Urdu"},
    {0x06CC, 0x06CC, Kind::Script, "Persian"},
    {0x06D2, 0x06D2, Kind::Script, "Urdu"},
};

// The alphabet of a character of two bytes (0x80 to 0x7FF), by a table built once.
struct AlphabetIndex {
    uint8_t entry[0x800] = {}; // 1 + the entry's index, 0 for none
    constexpr AlphabetIndex() {
        for (size_t i = 0; i < std::size(alphabets); ++i)
            for (char32_t c = alphabets[i].from; c <= alphabets[i].to; ++c)
                entry[c] = uint8_t(i + 1);
    }
};
constexpr AlphabetIndex alphabetIndex;

const Alphabet* alphabetOf(char32_t code) {
    if (code >= 0x800 || alphabetIndex.entry[code] == 0)
        return nullptr;
    return &alphabets[alphabetIndex.entry[code] - 1];
}

// The character that ends just before `end` (0 when none is whole there, as at the start).
char32_t characterBefore(const uint8_t* data, qsizetype end, qsizetype* length = nullptr) {
    if (end <= 0)
        return 0;
    if (data[end - 1] < 0x80) {
        if (length)
            *length = 1;
        return data[end - 1];
    }
    for (qsizetype lead = end - 2; lead >= 0 && lead >= end - 4; --lead) {
        if (continues(data[lead]))
            continue;
        char32_t code = 0;
        if (sequenceAt(data + lead, end - lead, &code) != end - lead)
            return 0;
        if (length)
            *length = end - lead;
        return code;
    }
    return 0;
}

// The character that starts at `at` (0 at the end or where UTF-8 forms none).
char32_t characterAt(const uint8_t* data, qsizetype size, qsizetype at, int* length = nullptr) {
    if (at >= size)
        return 0;
    if (data[at] < 0x80) {
        if (length)
            *length = 1;
        return data[at];
    }
    char32_t code = 0;
    const int got = sequenceAt(data + at, size - at, &code);
    if (length)
        *length = got;
    return got ? code : 0;
}

bool isLetter(char32_t code) {
    return code > 0 && QChar::isLetter(code);
}
bool isCapital(char32_t code) {
    return code > 0 && QChar::isUpper(code);
}
bool isSmall(char32_t code) {
    return code > 0 && QChar::isLower(code);
}
bool isLatin(char32_t code) {
    return isLetter(code) && QChar::script(code) == QChar::Script_Latin;
}
bool isMark(char32_t code) {
    return code >= 0x300 && code <= 0x36F;
}

// A letter of another script counts in a word of two letters or more, every one of them of its
// script: Windows-1252 forms such a letter from a capital accented letter before a sign, beside
// Latin letters or alone.
bool inWordOfItsScript(const uint8_t* data, qsizetype size, qsizetype at, int length,
                       char32_t code) {
    const QChar::Script script = QChar::script(code);
    int letters = 1;
    for (qsizetype end = at;;) {
        qsizetype step = 0;
        const char32_t c = characterBefore(data, end, &step);
        if (!isLetter(c) && !isMark(c))
            break;
        if (isLetter(c)) {
            if (QChar::script(c) != script)
                return false;
            ++letters;
        }
        end -= step;
    }
    for (qsizetype from = at + length;;) {
        int step = 0;
        const char32_t c = characterAt(data, size, from, &step);
        if (!isLetter(c) && !isMark(c))
            break;
        if (isLetter(c)) {
            if (QChar::script(c) != script)
                return false;
            ++letters;
        }
        from += step;
    }
    return letters >= 2;
}

// A character of two bytes counts for UTF-8 where its alphabet writes it as it stands: in its
// word (the letters and accents about it), in the case its neighbours have. Windows-1252 forms
// each such pair from a capital accented letter and a sign; a word in capitals that ends in
// "É™" or starts "Ç’EST" reads in UTF-8 as a small letter after or before capitals, which no
// name is written with.
bool countsInItsWord(char32_t code, const uint8_t* data, qsizetype size, qsizetype at,
                     int length) {
    const Alphabet* alphabet = alphabetOf(code);
    if (!alphabet)
        return false;
    if (alphabet->kind == Kind::Sign)
        return true;
    qsizetype beforeLength = 0;
    const char32_t before = characterBefore(data, at, &beforeLength);
    const char32_t after = characterAt(data, size, at + length);
    switch (alphabet->kind) {
    case Kind::Mark:
        return isLatin(before) || isMark(before);
    case Kind::Modifier:
        return isLetter(after) && (isSmall(before) || isSmall(after));
    case Kind::Click:
        return !isLetter(before) && !isMark(before) && isLetter(after);
    case Kind::Script:
        return inWordOfItsScript(data, size, at, length, code);
    default:
        break;
    }
    // A letter of another script beside it: the word is no word of a Latin alphabet.
    if ((isLetter(before) && !isLatin(before)) || (isLetter(after) && !isLatin(after)))
        return false;
    if (!isSmall(code)) {
        // Names in capitals are written without tone marks, and an African capital begins a
        // name written in small letters.
        if (alphabet->kind == Kind::Pinyin)
            return false;
        if (alphabet->kind == Kind::Further)
            return !isLetter(before) && !isMark(before) && isSmall(after);
        return true;
    }
    const char32_t earlier = isLetter(before) ? characterBefore(data, at - beforeLength) : 0;
    // A small letter after two capitals, between capitals, or before a capital it does not
    // follow a small letter to: a word in capitals.
    if (isCapital(before) && (isCapital(earlier) || isCapital(after)))
        return false;
    if (isCapital(after) && !isSmall(before))
        return false;
    switch (alphabet->kind) {
    case Kind::Pinyin:
        // A tone mark sits on the vowel after the syllable's initial consonant or at its start.
        return !isLetter(before) || before < 0x80;
    case Kind::Further:
        // Beside another small letter of its word (Məmmədov, Phương), not after a capital alone.
        return isSmall(before) || isSmall(after);
    default:
        return true;
    }
}

} // namespace

const char* WrittenBy(char32_t vlngCode) {
    const Alphabet* alphabet = alphabetOf(vlngCode);
    return alphabet ? alphabet->language : nullptr;
}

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
        if (length > 2 || countsInItsWord(code, data, size, i, length))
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

bool Encoding::HoldsCutLetter(QByteArrayView vbytRecord) {
    bool pairNotCounted = false;
    for (qsizetype i = 0; i + 1 < vbytRecord.size(); ++i) {
        const uint8_t c = uint8_t(vbytRecord[i]);
        if (c < 0xC3 || c > 0xC5)
            continue;
        if (!continues(uint8_t(vbytRecord[i + 1])))
            return true;
        pairNotCounted = true;
    }
    // A letter whose bytes two fields share reads with the next field's text as its neighbour.
    return pairNotCounted && FindUTF8Character(vbytRecord) < 0;
}

qsizetype Encoding::Add(QByteArrayView vbytRecord, const QList<qsizetype>& vlstFieldEnds) {
    // Most records are plain ASCII, which decides nothing: tested whole (a loop the compiler
    // vectorises) before the byte-by-byte rule.
    uint8_t any = 0;
    for (const char c : vbytRecord)
        any |= uint8_t(c);
    if (any < 0x80)
        return -1;
    qsizetype at = FindUTF8Character(vbytRecord);
    // Each field on its own, where the record gives its fields.
    bool forms = FormsUTF8(vbytRecord);
    bool fieldsForm = !vlstFieldEnds.isEmpty();
    qsizetype from = 0;
    for (qsizetype k = 0; fieldsForm && k <= vlstFieldEnds.size(); ++k) {
        const qsizetype end =
            k < vlstFieldEnds.size()
                ? std::clamp<qsizetype>(vlstFieldEnds[k], from, vbytRecord.size())
                : vbytRecord.size();
        const QByteArrayView piece = vbytRecord.sliced(from, end - from);
        fieldsForm = forms || FormsUTF8(piece);
        // A letter cut at the field's end: its lead byte, and the next field's text or the
        // rest of the letter after it.
        if (fieldsForm && end < vbytRecord.size() && !piece.isEmpty() &&
            uint8_t(piece.back()) >= 0xC3 && uint8_t(piece.back()) <= 0xC5 &&
            (at < 0 || end - 1 < at))
            at = end - 1;
        from = end;
    }
    m_forms = m_forms && (forms || fieldsForm);
    if (at >= 0)
        m_counted = true;
    return at;
}

} // namespace FileText
