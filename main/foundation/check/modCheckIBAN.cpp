// IBANs: their check and the forms in which they are shown and stored; the shape of a BIC. A
// library of its own, below the database, so that the upgrade of stored rows applies the same rule.

#include "modCheck.h"

#include <QList>

#include <algorithm>

namespace modCheck {

namespace {

bool ibanDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool ibanLetter(QChar c) {
    return c >= u'A' && c <= u'Z';
}

// Only a to z are made capitals: a letter whose capital is an IBAN's ("ß" as "SS", a long s, a
// dotless i) would change the account written instead of spelling it.
QChar asciiUpper(QChar c) {
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

QString compactUpper(const QString& text) {
    QString out = WithoutGroupBlanks(text);
    for (QChar& c : out)
        c = asciiUpper(c);
    return out;
}

// The length of an IBAN in each country of the IBAN registry (ISO 13616), by country code.
struct CountryLength {
    char code[3];
    int8_t length;
};
constexpr CountryLength ibanLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
    {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26},
    {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20},
    {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20},
    {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24},
    {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
    {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25},
    {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20},
    {"YE", 30},
};

} // namespace

int IBANLength(const QString& vstrCountry) {
    if (vstrCountry.size() != 2)
        return 0;
    const char16_t first = asciiUpper(vstrCountry.at(0)).unicode();
    const char16_t second = asciiUpper(vstrCountry.at(1)).unicode();
    for (const CountryLength& c : ibanLengths)
        if (c.code[0] == first && c.code[1] == second)
            return c.length;
    return 0;
}

bool IsIBAN(const QString& vstrText) {
    const QString iban = compactUpper(vstrText);
    // The country fixes the length: modulo 97 cannot see a 0 left out or doubled in a run of
    // zeros ("CH93 0762 0116 2385 2957"), as the value stays the same.
    if (iban.size() < 15 || iban.size() != IBANLength(iban.left(2)))
        return false;
    for (qsizetype i = 0; i < iban.size(); ++i) {
        const QChar c = iban.at(i);
        if (i < 2 ? !ibanLetter(c) : i < 4 ? !ibanDigit(c) : !(ibanLetter(c) || ibanDigit(c)))
            return false;
    }
    // Country and check digits moved to the end, letters as 10 to 35, modulo 97 gives 1.
    int remainder = 0;
    const QString moved = iban.mid(4) + iban.left(4);
    for (QChar c : moved) {
        const int value = ibanDigit(c) ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder == 1;
}

bool IsGroupBlank(QChar c) {
    // The blank, the no-break spaces a copy from a document or a web page puts there, and the
    // thin and ideographic spaces of typesetting and of East Asian input methods.
    return c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2007' || c == u'\u2009' ||
           c == u'\u3000';
}

QString WithoutGroupBlanks(const QString& vstrText) {
    QString out;
    out.reserve(vstrText.size());
    for (QChar c : vstrText)
        if (!IsGroupBlank(c))
            out += c;
    return out;
}

bool LooksLikeIBAN(const QString& vstrText) {
    const QString plain = compactUpper(vstrText);
    if (plain.size() < 4 || !ibanLetter(plain[0]) || !ibanLetter(plain[1]))
        return false;
    if (ibanDigit(plain[2]) && ibanDigit(plain[3]))
        return true;
    // A sign or other mark where a check digit stands ("CH+3 0076 ..."), the rest an IBAN's
    // letters and digits: an IBAN whose check digits are no number, not some other account.
    if (plain.size() < 15 || plain.size() > 34 || ibanLetter(plain[2]) || ibanLetter(plain[3]) ||
        !(ibanDigit(plain[2]) || ibanDigit(plain[3])))
        return false;
    for (qsizetype i = 4; i < plain.size(); ++i)
        if (!ibanLetter(plain[i]) && !ibanDigit(plain[i]))
            return false;
    return true;
}

QString FormatIBAN(const QString& vstrText) {
    if (!IsIBAN(vstrText))
        return vstrText;
    const QString iban = compactUpper(vstrText);
    QString out;
    for (qsizetype i = 0; i < iban.size(); i += 4)
        out += (i ? QStringLiteral(" ") : QString()) + iban.mid(i, 4);
    return out;
}

QString PlainIBAN(const QString& vstrText) {
    return IsIBAN(vstrText) ? compactUpper(vstrText) : vstrText;
}

QString PlainGroupBlanks(const QString& vstrText) {
    QString out = vstrText;
    for (QChar& c : out)
        if (IsGroupBlank(c))
            c = u' ';
    return out;
}

QString CarriedBlanks(const QString& vstrText) {
    QString out = vstrText;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u == 0x202F || u == 0x2007)
            c = u'\u00A0';
        else if ((u >= 0x2000 && u <= 0x200A) || u == 0x205F || u == 0x3000 || u == 0x1680)
            c = u' ';
    }
    return out;
}

QString StoredAccountNr(const QString& vstrText) {
    const QString account = vstrText.trimmed();
    if (IsIBAN(account))
        return compactUpper(account);
    // Another account keeps its groups, set apart by plain blanks.
    return PlainGroupBlanks(account);
}

QString PlainBIC(const QString& vstrText) {
    return compactUpper(vstrText.trimmed());
}

namespace {

// The countries of ISO 3166 (alpha-2) and Kosovo, whose banks' BICs carry XK.
constexpr char countryCodes[] =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ "
    "BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM "
    "DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS "
    "GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
    "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ "
    "MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
    "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV "
    "SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
    "VN VU WF WS XK YE YT ZA ZM ZW";

// Six letters, the last two a country, then letters or digits: how a BIC begins.
bool bicHead(const QString& text) {
    if (text.size() < 6)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i < 6 ? !ibanLetter(c) : !(ibanLetter(c) || ibanDigit(c)))
            return false;
    }
    return IsCountryCode(text.mid(4, 2));
}

// The words people write before a bank's code to name it, each before any word it begins
// ("SORT CODE" before "SORT", "SWIFT" before "SC" is no matter: they differ at once). A blank in
// a word stands for any run of blanks. "BANK" names the bank, not the kind of its code: a BIC
// after it is one, any other code the bank's own. "RTN" is the routing number of a bank in the
// United States, the same as its "ABA" number.
struct CodeLabel {
    const char* word;
    BankCodeKind kind;
};
constexpr CodeLabel codeLabels[] = {
    {"SORT CODE", BankCodeKind::National},
    {"SORTCODE", BankCodeKind::National},
    {"SWIFT", BankCodeKind::BIC},
    {"SORT", BankCodeKind::National},
    {"IFSC", BankCodeKind::National},
    {"BANK", BankCodeKind::Unnamed},
    {"BIC", BankCodeKind::BIC},
    {"BLZ", BankCodeKind::National},
    {"ABA", BankCodeKind::National},
    {"RTN", BankCodeKind::National},
    {"BSB", BankCodeKind::National},
    {"ABI", BankCodeKind::National},
    {"NSC", BankCodeKind::National},
    {"S/C", BankCodeKind::National},
    {"SC", BankCodeKind::National},
    {"CC", BankCodeKind::National},
};

bool labelBlank(QChar c) {
    return IsGroupBlank(c) || c == u'\t';
}

// The signs that set a word apart from its code, read like blanks: ": - . / =" and what
// invoices print there besides ("ABA# ...", "(ABA) ...", "ABA, ...", "BLZ° ...").
bool labelSign(QChar c) {
    return c == u':' || c == u'-' || c == u'.' || c == u'/' || c == u'=' || c == u'#' ||
           c == u',' || c == u')' || c == QChar(0x00B0);
}

// Where the word ends in text from start on, or -1 when text does not begin with it (letters in
// either case).
qsizetype matchWord(const QString& text, qsizetype start, QLatin1String word) {
    qsizetype at = start;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word.at(i) == u' ') {
            if (at >= text.size() || !labelBlank(text.at(at)))
                return -1;
            while (at < text.size() && labelBlank(text.at(at)))
                ++at;
            continue;
        }
        if (at >= text.size() || asciiUpper(text.at(at)) != QChar(word.at(i)))
            return -1;
        ++at;
    }
    return at;
}

// The word a code begins with: what it says of the code and where the code starts.
struct LabelMatch {
    const CodeLabel* label = nullptr;
    qsizetype wordEnd = 0;
    qsizetype codeStart = 0;
};

std::optional<LabelMatch> matchLabel(const QString& text) {
    // Blanks, and a bracket the word stands in ("(ABA) 021000021").
    qsizetype start = 0;
    while (start < text.size() && (labelBlank(text.at(start)) || text.at(start) == u'('))
        ++start;
    for (const CodeLabel& label : codeLabels) {
        const qsizetype end = matchWord(text, start, QLatin1String(label.word));
        if (end < 0)
            continue;
        // Blanks and signs, each read like a blank.
        qsizetype at = end;
        while (at < text.size() && (labelBlank(text.at(at)) || labelSign(text.at(at))))
            ++at;
        if (at >= text.size())
            continue;
        // A word joined to its code only before a digit, which no BIC has in its first six
        // characters ("SC601613", but the BIC "SCBLGB2L").
        if (at == end && !ibanDigit(text.at(at)))
            continue;
        return LabelMatch{&label, end, at};
    }
    return std::nullopt;
}

// A BIC written in groups whose bank's four letters spell a word ("BANK GB2L", "IFSC IN BB"):
// the word set apart by blanks alone, and after it the BIC's country and place, in one group or
// two, and its branch: the groups a BIC is printed in. Four letters alone after the word stay the
// code it names ("BANK ABNA", "BANK INGB", "IFSC SBIN" on the way to "IFSC SBIN0005943"), and so
// does any group that no BIC is printed in ("BANK COBADEF" is the bank's code, never the BIC
// BANKCOBADEF).
bool bicInGroups(const QString& text, const LabelMatch& match) {
    const QString word = text.left(match.wordEnd).trimmed();
    if (word.size() != 4 || !IsBIC(PlainBIC(text)))
        return false;
    for (qsizetype i = match.wordEnd; i < match.codeStart; ++i)
        if (!labelBlank(text.at(i)))
            return false;
    QList<qsizetype> groups;
    qsizetype length = 0;
    bool digit = false;
    for (qsizetype i = match.codeStart; i <= text.size(); ++i) {
        if (i == text.size() || labelBlank(text.at(i))) {
            if (length > 0)
                groups << length;
            length = 0;
        } else {
            digit = digit || ibanDigit(text.at(i));
            ++length;
        }
    }
    const QList<QList<qsizetype>> printed = {{4}, {2, 2}, {4, 3}, {2, 2, 3}};
    if (!printed.contains(groups))
        return false;
    return digit || groups != QList<qsizetype>{4};
}

// Six letters, the last two a country, then one or two letters or digits: a BIC cut short.
bool cutBIC(const QString& plain) {
    return (plain.size() == 9 || plain.size() == 10) && bicHead(plain);
}

} // namespace

bool IsCountryCode(const QString& vstrCode) {
    if (vstrCode.size() != 2 || !ibanLetter(vstrCode.at(0)) || !ibanLetter(vstrCode.at(1)))
        return false;
    const char first = char(vstrCode.at(0).unicode());
    const char second = char(vstrCode.at(1).unicode());
    for (const char* p = countryCodes; *p; p += p[2] ? 3 : 2)
        if (p[0] == first && p[1] == second)
            return true;
    return false;
}

BankCodeKind BankCodeLabel(const QString& vstrCode, QString* rstrCode) {
    const std::optional<LabelMatch> match = matchLabel(vstrCode);
    if (!match || bicInGroups(vstrCode, *match)) {
        if (rstrCode)
            *rstrCode = vstrCode;
        return BankCodeKind::Unnamed;
    }
    const QString code = vstrCode.mid(match->codeStart);
    if (rstrCode)
        *rstrCode = code;
    if (match->label->kind != BankCodeKind::Unnamed)
        return match->label->kind;
    // "BANK" before a BIC, or before one cut short, names a BIC.
    const QString plain = PlainBIC(code);
    return IsBIC(plain) || cutBIC(plain) ? BankCodeKind::BIC : BankCodeKind::National;
}

QString BankCodeWithoutLabel(const QString& vstrCode) {
    QString code;
    BankCodeLabel(vstrCode, &code);
    return code;
}

bool BankCodeIsBIC(const QString& vstrCode) {
    // A payment file names a bank by its SWIFT code only where the code is no number and neither
    // its characters 5 and 6 (a BIC's country) nor its first four (a BIC's bank) are one, and of
    // those only a code with a BIC's whole shape and a country is one. The shape, six letters
    // first, already rules out every number there: an Indian IFSC ("SBIN0005943"), a bank's
    // letters with a sort code ("NWBK 601613") or alone ("MALT", "ABNA") are national codes. A
    // word before the code names it: "BIC COBADEFF" is the BIC COBADEFF, "BLZ 37040044" a
    // national code.
    QString code;
    if (BankCodeLabel(vstrCode, &code) == BankCodeKind::National)
        return false;
    return IsBIC(PlainBIC(code));
}

bool BankCodeMeantAsBIC(const QString& vstrCode) {
    QString code;
    switch (BankCodeLabel(vstrCode, &code)) {
    case BankCodeKind::BIC:
        return true;
    case BankCodeKind::National:
        return false;
    case BankCodeKind::Unnamed:
        break;
    }
    // A BIC of eight characters with one or two of its branch's: a BIC cut short or mistyped.
    // A word written as a name, in small letters after capitals ("Volksbank", "Danske Bank"), is
    // no BIC cut short but the bank's own code as written.
    const QString plain = PlainBIC(code);
    if (IsBIC(plain))
        return true;
    if (!cutBIC(plain))
        return false;
    const auto small = [](QChar c) { return c >= u'a' && c <= u'z'; };
    const auto capital = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    return !(std::any_of(code.begin(), code.end(), small) &&
             std::any_of(code.begin(), code.end(), capital));
}

namespace {

// The text without the no-break and other typesetting blanks a copy from a document holds: an
// order file carries its plain blanks only.
QString withoutTypesetBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c == u' ' || !IsGroupBlank(c))
            out += c;
    return out;
}

} // namespace

QString StoredBankCode(const QString& vstrCode) {
    QString code;
    const BankCodeKind kind = BankCodeLabel(vstrCode, &code);
    if (kind != BankCodeKind::National && IsBIC(PlainBIC(code)))
        return PlainBIC(code);
    // A national code as written; one whose word leaves it no room in the field the files write
    // it in, without the word, whole.
    const QString written = withoutTypesetBlanks(vstrCode);
    if (kind == BankCodeKind::National && written.trimmed().size() > BankCodeLength)
        return withoutTypesetBlanks(code);
    return written;
}

bool IsBIC(const QString& vstrText) {
    const QString bic = vstrText.trimmed();
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    return bicHead(bic);
}

} // namespace modCheck
