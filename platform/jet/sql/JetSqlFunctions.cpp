/*
 * Gives a SQLite connection the text order, the LIKE and the scalar and aggregate functions of Jet
 * SQL. registerJetFunctions enters them by name; SQLite then calls them with sqlite3_value
 * arguments, which small readers such as jetText, numberOf and dateOf turn into text, number or
 * date. Dates travel as text in the form of dateText or as serial numbers of days. An error leaves
 * as the engine's English text, from which its number is found again. The same letter folding
 * serves the collation, LIKE, InStr and the public jetCompareText and jetLike.
 */
#include "JetSqlFunctions.h"

#include "Currency.h"
#include "JetError.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <array>
#include <vector>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Letter folding for the collation and LIKE

// Primary weight: the letter without case and without accents; secondary: without case only.
struct FoldedChar {
    char32_t primary;
    char32_t secondary;
};

// ASCII is folded by hand because it is the common case: 'A' (65) becomes 'a' (97). Other letters
// fold one to one, so a text keeps its number of code points.
char32_t caseFold(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Takes the first part of the canonical decomposition: U+00E9 is 'e' plus an accent and gives 'e'.
// Compatibility decompositions, such as ligatures, do not count, and a first part that is neither
// ASCII nor a letter leaves c as it is.
char32_t baseLetter(char32_t c) {
    if (c < 0x80)
        return c;
    const QString decomposed = QChar::decomposition(c);
    if (!decomposed.isEmpty() && QChar::decompositionTag(c) == QChar::Canonical) {
        const char32_t first = decomposed.at(0).unicode();
        if (first < 0x80 || QChar::isLetter(first))
            return first;
    }
    return c;
}

// The weights of the code points below U+0250 are worked out once and then looked up, as this runs
// for each letter compared; the others are worked out on each call by the same rule. 'É' gives
// secondary 'é' and primary 'e'.
FoldedChar foldChar(char32_t c) {
    static const auto table = [] {
        std::array<FoldedChar, 0x250> t{};
        for (char32_t i = 0; i < t.size(); ++i) {
            const char32_t folded = caseFold(i);
            t[i] = {caseFold(baseLetter(folded)), folded};
        }
        return t;
    }();
    if (c < table.size())
        return table[c];
    const char32_t folded = caseFold(c);
    return {caseFold(baseLetter(folded)), folded};
}

// One entry for each code point, so a character that takes two UTF-16 units counts as one, for
// example for a '?' in LIKE.
QList<char32_t> codePoints(QStringView s) {
    QList<char32_t> out;
    out.reserve(s.size());
    for (char32_t c : s.toUcs4())
        out.append(c);
    return out;
}

// Three steps: the first difference in primary weight decides, then the length, then the first
// accent difference. "éa" sorts before "eb" because 'a' < 'b' outweighs the accent; "cafe" sorts
// before "café" because nothing but the accent differs. Texts that differ in case alone give 0.
int compareFolded(const QList<char32_t>& a, const QList<char32_t>& b) {
    const qsizetype n = std::min(a.size(), b.size());
    int secondary = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const FoldedChar fa = foldChar(a[i]);
        const FoldedChar fb = foldChar(b[i]);
        if (fa.primary != fb.primary)
            return fa.primary < fb.primary ? -1 : 1;
        if (secondary == 0 && fa.secondary != fb.secondary)
            secondary = fa.secondary < fb.secondary ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return secondary;
}

// Decodes one UTF-8 sequence at p (before end) into c; the number of bytes, or 0 for a sequence
// that is not strict UTF-8 (overlong, a surrogate, past U+10FFFF, cut off). Such text takes
// the slow path, which converts it as Qt does.
int decodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& c) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    int n;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the bytes after the first are read, so the loop stays inside the text. The
    // caller must pass p before end, since the first byte is read without a test.
    if (end - p < n)
        return 0;
    // Each further byte must be of the form 10xxxxxx and adds six bits. For C3 A4 the first byte
    // leaves 3, and 3 * 64 + 0x24 gives 228, the letter U+00E4.
    for (int k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // min is the smallest value that needs n bytes. C0 AF would give 0x2F, which is below 0x80,
    // and is refused as overlong.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

// fromUtf8 puts replacement characters where bytes are not valid, so even broken text gets a
// definite place in the order.
int collateSlow(int lenA, const unsigned char* a, int lenB, const unsigned char* b) {
    const QString sa = QString::fromUtf8(reinterpret_cast<const char*>(a), lenA);
    const QString sb = QString::fromUtf8(reinterpret_cast<const char*>(b), lenB);
    return compareFolded(codePoints(sa), codePoints(sb));
}

// The order behind the JETTEXT collation, by the same rule as compareFolded but without building
// strings for valid text. SQLite passes lengths in bytes and the texts need not end in a zero. The
// result has to be consistent for any pair, as sorting and indexes depend on it. "Zug" against
// "Ärger" leaves the ASCII loop at once; the primary weights 'z' and 'a' then give 1.
int collateJetText(void*, int lenA, const void* va, int lenB, const void* vb) {
    const auto* a = static_cast<const unsigned char*>(va);
    const auto* b = static_cast<const unsigned char*>(vb);
    const int n = std::min(lenA, lenB);
    // ASCII fast path: a common prefix of ASCII letters decides most comparisons.
    int i = 0;
    for (; i < n; ++i) {
        unsigned char ca = a[i], cb = b[i];
        // Everything before i was ASCII in both texts, so i is a letter boundary in both and
        // decoding can start there.
        if (ca >= 0x80 || cb >= 0x80)
            break;
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb) {
            // Only decide here when neither text continues with an accented letter that
            // would sort by its base letter; both bytes are ASCII, so the primary weights
            // are these bytes.
            return ca < cb ? -1 : 1;
        }
    }
    // One text is the start of the other, apart from case: the shorter sorts first, and equal
    // lengths make them equal.
    if (i == n)
        return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
    // The rest letter by letter, decoded in place (umlauts and accents without a copy).
    const unsigned char *pa = a + i, *ea = a + lenA, *pb = b + i, *eb = b + lenB;
    int secondary = 0;
    while (pa < ea && pb < eb) {
        char32_t ca, cb;
        const int na = decodeUtf8(pa, ea, ca);
        const int nb = decodeUtf8(pb, eb, cb);
        // Starts again at i, not at pa, so that an accent difference already noted in secondary is
        // found again by the slow path.
        if (na == 0 || nb == 0)
            return collateSlow(lenA - i, a + i, lenB - i, b + i);
        pa += na;
        pb += nb;
        if (ca == cb)
            continue;
        const FoldedChar fa = foldChar(ca);
        const FoldedChar fb = foldChar(cb);
        if (fa.primary != fb.primary)
            return fa.primary < fb.primary ? -1 : 1;
        if (secondary == 0 && fa.secondary != fb.secondary)
            secondary = fa.secondary < fb.secondary ? -1 : 1;
    }
    // A difference in length outweighs a noted accent difference, as in compareFolded, so
    // secondary is returned only when both texts end together.
    if (pa < ea || pb < eb) {
        // The longer text (in letters) sorts after; its tail must still be valid UTF-8.
        const unsigned char *p = pa < ea ? pa : pb, *e = pa < ea ? ea : eb;
        for (char32_t c; p < e;) {
            const int k = decodeUtf8(p, e, c);
            if (k == 0)
                return collateSlow(lenA - i, a + i, lenB - i, b + i);
            p += k;
        }
        return pa < ea ? 1 : -1;
    }
    return secondary;
}

// ---------------------------------------------------------------------------------------------
// Jet LIKE

struct PatternItem {
    // c belongs to Char, negated and ranges belong to Set; the other kinds carry no data.
    enum Kind { Star, Any, Digit, Char, Set };
    explicit PatternItem(Kind k) : kind(k) {}
    Kind kind;
    char32_t c = 0;
    bool negated = false;
    QList<std::pair<char32_t, char32_t>> ranges; // folded bounds
};

// Turns a pattern into items that likeMatchT can walk without parsing. "[!a-c]*#" becomes a
// negated set with the range a to c, a star and a digit. Letters are stored with their secondary
// weight, so case is gone while accents stay.
QList<PatternItem> compilePattern(const QList<char32_t>& p) {
    QList<PatternItem> items;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        // Several stars in a row mean the same as one and would only add work to the matching.
        if (c == '*') {
            if (items.isEmpty() || items.last().kind != PatternItem::Star)
                items.append(PatternItem(PatternItem::Star));
        } else if (c == '?') {
            items.append(PatternItem(PatternItem::Any));
        } else if (c == '#') {
            items.append(PatternItem(PatternItem::Digit));
        } else if (c == '[') {
            qsizetype j = i + 1;
            PatternItem set(PatternItem::Set);
            if (j < p.size() && p[j] == '!') {
                set.negated = true;
                ++j;
            }
            const qsizetype start = j;
            // ']' right after '[' or '[!' is a member, as in "[]]".
            while (j < p.size() && (p[j] != ']' || j == start))
                ++j;
            // i stays at the bracket, so the characters after it are read as ordinary pattern
            // characters in the next rounds.
            if (j >= p.size()) { // no closing bracket: a plain '['
                PatternItem lit(PatternItem::Char);
                lit.c = foldChar(c).secondary;
                items.append(lit);
                continue;
            }
            for (qsizetype k = start; k < j; ++k) {
                char32_t lo = foldChar(p[k]).secondary, hi = lo;
                // A range needs a character on both sides inside the brackets: "[a-c]" gives one
                // range, while in "[a-]" and "[-a]" the '-' is a member itself. A range written
                // backwards, such as "[c-a]", matches nothing.
                if (k + 2 < j && p[k + 1] == '-') {
                    hi = foldChar(p[k + 2]).secondary;
                    k += 2;
                }
                set.ranges.append({lo, hi});
            }
            if (set.ranges.isEmpty() && !set.negated) // "[]" matches the empty text
                continue;
            items.append(set);
            // Leaves i on the closing bracket; the loop's own step then passes it.
            i = j;
        } else {
            PatternItem lit(PatternItem::Char);
            lit.c = foldChar(c).secondary;
            items.append(lit);
        }
    }
    return items;
}

// Letters are compared by secondary weight, so "E" matches 'e' but not 'é'. A digit is tested on
// the character itself and means 0 to 9, no digits of other scripts. A star does not get here from
// likeMatchT, which handles it first.
bool itemMatches(const PatternItem& item, char32_t c) {
    const char32_t f = foldChar(c).secondary;
    switch (item.kind) {
    case PatternItem::Any:
        return true;
    case PatternItem::Digit:
        return c >= '0' && c <= '9';
    case PatternItem::Char:
        return f == item.c;
    case PatternItem::Set: {
        bool in = false;
        for (const auto& [lo, hi] : item.ranges)
            if (f >= lo && f <= hi) {
                in = true;
                break;
            }
        // A plain set matches when the character was found, a negated one when it was not.
        return in != item.negated;
    }
    case PatternItem::Star:
        break;
    }
    return false;
}

// Matches text (code points, or the bytes of an ASCII text) against a compiled pattern.
template <typename Text>
bool likeMatchT(const Text& text, qsizetype size, const QList<PatternItem>& pat) {
    // Remembers only the latest star: starP is its place in the pattern, starT the text position
    // up to which it has taken characters. On a mismatch the star takes one more and the rest is
    // tried again. With "abcbd" and "*bd" the 'b' at 1 fails on 'c', the star grows to position 3,
    // and "bd" matches there. Earlier stars need no second try, since a longer stretch for them
    // gains nothing.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < size) {
        if (p < pat.size() && pat[p].kind == PatternItem::Star) {
            if (p + 1 == pat.size())
                return true; // a trailing '*' takes the rest, whatever it is
            starP = p++;
            starT = t;
        } else if (p < pat.size() && itemMatches(pat[p], char32_t(text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up; a star still left can match nothing at all, any other item left makes
    // the match fail.
    while (p < pat.size() && pat[p].kind == PatternItem::Star)
        ++p;
    return p == pat.size();
}

bool likeMatch(const QList<char32_t>& text, const QList<PatternItem>& pat) {
    return likeMatchT(text, text.size(), pat);
}

// ---------------------------------------------------------------------------------------------
// Values

QString textOf(sqlite3_value* v) {
    // Text first, then bytes: the first call may convert the value to UTF-8, and the length must
    // be that of the converted text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Jet's text form of a number: no trailing ".0", up to 15 significant digits.
QString numberText(double d) {
    // Below 1e15 a whole number fits a 64-bit integer and is printed without an exponent: 12.0
    // gives "12". Fifteen digits also hide the noise of binary fractions, so 0.1 + 0.2 gives
    // "0.3".
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

// The common way of the functions below to read an argument as text. Null gives an empty text
// here, so a function for which Null matters has to ask isNull first.
QString jetText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default:
        return textOf(v);
    }
}

// Blanks around the number are allowed, the decimal sign is a point whatever the user's locale,
// and the whole text has to be a number: "1.5" is one, "1,5" and "1.5 kg" are not.
std::optional<double> parseNumber(const QString& s) {
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    if (ok)
        return d;
    return std::nullopt;
}

// Empty for Null as well as for text that is no number. Callers that answer the two differently
// test for Null beforehand.
std::optional<double> numberOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return parseNumber(textOf(v));
    default:
        return std::nullopt;
    }
}

// Day 0 of the serial numbers. UTC is used for all date values here so that adding days or seconds
// meets no daylight saving change.
const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);

// Tries year-month-day, then day.month.year, then month/day/year; the separator alone decides the
// order, so 03.04.2024 is 3 April and 03/04/2024 is 4 March. The time is optional and counts as
// midnight when missing, as an empty capture gives 0.
std::optional<QDateTime> parseDateText(const QString& s) {
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression swiss(QStringLiteral(
        R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{2,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression us(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    QString ampm;
    QRegularExpressionMatch match;
    if ((match = iso.match(s)).hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else if ((match = swiss.match(s)).hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = match.captured(3).toInt();
    } else if ((match = us.match(s)).hasMatch()) {
        m = match.captured(1).toInt();
        d = match.captured(2).toInt();
        y = match.captured(3).toInt();
        ampm = match.captured(7).toUpper();
    } else {
        return std::nullopt;
    }
    // Two-digit years fall into 1930 to 2029: 29 gives 2029 and 30 gives 1930. The first pattern
    // is excepted because its third group is the day.
    if (match.captured(3).size() <= 2 && match.regularExpression() != iso)
        y += y < 30 ? 2000 : 1900;
    hh = match.captured(4).toInt();
    mm = match.captured(5).toInt();
    ss = match.captured(6).toInt();
    // 12 PM stays 12 and 12 AM becomes 0; the other PM hours move up by 12.
    if (ampm == u"PM" && hh < 12)
        hh += 12;
    else if (ampm == u"AM" && hh == 12)
        hh = 0;
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss);
    // The patterns check the shape alone; a date such as 30.02.2024 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// Serials of 1 January 100 and of 31 December 9999, the range of Jet's dates; a negative
// serial's fraction counts forward into its day.
constexpr double kFirstSerial = -657434.0;
constexpr double kLastSerial = 2958465.0;

// Invalid for a serial outside Jet's dates (and for one that is not a number).
QDateTime dateFromSerial(double serial) {
    // Written as a negated range so that a value that is not a number, for which each comparison
    // is false, is refused too. The bounds reach one day further because a fraction belongs to its
    // day: -657434.5 is noon of the first day.
    if (!(serial > kFirstSerial - 1.0 && serial < kLastSerial + 1.0))
        return {};
    // The fraction is the time of day also for negative serials, as Jet counts them.
    const double days = std::trunc(serial);
    // Whole seconds, the precision of dateText. 1.25 is 31 December 1899 at 6:00 and -1.25 is 29
    // December at 6:00, as the fraction counts forward in both.
    const qint64 secs = std::llround(std::fabs(serial - days) * 86400.0);
    return zeroDate.addDays(static_cast<qint64>(days)).addSecs(secs);
}

// The reverse of dateFromSerial. Before day 0 the time is subtracted, so that 29 December 1899 at
// 6:00 gives -1.25 and not -0.75.
double serialFromDate(const QDateTime& dt) {
    const qint64 days = zeroDate.date().daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? days + frac : days - frac;
}

// Numbers are read as serials and text by parseDateText. Null gives nothing, as does text that is
// no date, so callers test for Null first.
std::optional<QDateTime> dateOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const QDateTime d = dateFromSerial(sqlite3_value_double(v));
        if (!d.isValid())
            return std::nullopt;
        return d;
    }
    case SQLITE_TEXT:
        return parseDateText(textOf(v));
    default:
        return std::nullopt;
    }
}

// The form in which dates leave the functions: 19 characters, which isDateText and SumValue::date
// look for and parseDateText reads back.
QString dateText(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A cheap test of length and separators; whether the digits make a date is left to parseDateText.
// The length is tested first, so the positions read below exist.
bool isDateText(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT || sqlite3_value_bytes(v) != 19)
        return false;
    const auto* p = sqlite3_value_text(v);
    return p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':';
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 ends with this
    // function.
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

// Whole results go out as INTEGER, so that 8.0 appears as 8. The limit lies below 2^53, where each
// whole double is exact, and the conversion cannot overflow.
void resultNumber(sqlite3_context* ctx, double d) {
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// The text must be the engine's own and nothing else, as jetExpressionErrorNumber looks it up
// whole; for the same reason the numbers used here are all below 1000.
void resultError(sqlite3_context* ctx, long number) {
    const QByteArray text = jetEngineErrorText(number).toUtf8();
    sqlite3_result_error(ctx, text.constData(), text.size());
}

// Round half to even, as Jet's CInt/CLng/Round do.
double roundHalfEven(double x, int decimals = 0) {
    const double scale = std::pow(10.0, decimals);
    // For 1.015 with two decimals y is 101.49999999999999, which would round to 101. The check
    // below sees that it is within 1e-9 of a half, takes 101.5 instead and rounds to the even 102,
    // so the result is 1.02. An exact half needs no help: 2.5 gives 2 and 3.5 gives 4.
    const double y = x * scale;
    double r = std::nearbyint(y); // default rounding mode: to nearest, ties to even
    // Guard against representation noise (2.675 * 100 = 267.49999...).
    if (std::fabs(y - std::trunc(y)) != 0.5 && std::fabs(std::fabs(y - std::trunc(y)) - 0.5) < 1e-9)
        r = std::nearbyint(std::trunc(y) + (y > 0 ? 0.5 : -0.5));
    return r / scale;
}

// x rounded half to even as a 64-bit integer; nothing when it lies outside that range or is
// not a number (a cast would be undefined there).
std::optional<qint64> wholeNumber(double x) {
    const double r = roundHalfEven(x);
    // -2^63 and 2^63 are exact doubles; every double in between converts.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(r);
}

// Null and text that is no number count as false, any number but 0 as true, so both Jet's -1 and
// SQLite's 1 work as True.
bool truthOf(sqlite3_value* v) {
    const auto n = numberOf(v);
    return n && *n != 0;
}

// Wraps a scalar so that every function reads its arguments the same way.
using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);

// Null in any of the first `n` arguments gives Null.
bool anyNull(int argc, sqlite3_value** argv, int n = -1) {
    if (n < 0 || n > argc)
        n = argc;
    for (int i = 0; i < n; ++i)
        if (isNull(argv[i]))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The functions

// The pattern of a LIKE is compiled once per statement: SQLite keeps it with the constant
// argument (auxiliary data) while the rows pass.
void deletePattern(void* p) {
    delete static_cast<QList<PatternItem>*>(p);
}

// SQLite passes the operands of "text LIKE pattern" as like(pattern, text), so argv[0] is the
// pattern and argv[1] the text.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2))
        return sqlite3_result_null(ctx);
    auto* pattern = static_cast<QList<PatternItem>*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new QList<PatternItem>(compilePattern(codePoints(jetText(argv[0]))));
        sqlite3_set_auxdata(ctx, 0, pattern, deletePattern);
        // SQLite may have freed it at once (a pattern that changes from row to row).
        pattern = static_cast<QList<PatternItem>*>(sqlite3_get_auxdata(ctx, 0));
        // After sqlite3_set_auxdata the list belongs to SQLite, and the pointer passed to it may
        // be dead. So the pattern is compiled once more for this row alone, into a local that
        // frees itself.
        if (!pattern) {
            const QList<PatternItem> once = compilePattern(codePoints(jetText(argv[0])));
            sqlite3_result_int(ctx, likeMatch(codePoints(jetText(argv[1])), once) ? 1 : 0);
            return;
        }
    }
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const auto* p = sqlite3_value_text(argv[1]);
        const int n = sqlite3_value_bytes(argv[1]);
        // Text as the rows hold it: ASCII is matched on its bytes, other valid UTF-8 is
        // decoded into a buffer kept from row to row.
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i)
            ascii = p[i] < 0x80;
        // In ASCII text each byte is a code point, so the matcher can walk the row's own memory.
        if (ascii)
            return sqlite3_result_int(ctx, likeMatchT(p, n, *pattern) ? 1 : 0);
        // One buffer for each thread keeps its memory between rows, so a scan does not allocate
        // for each row; clear empties it without giving the memory back.
        thread_local std::vector<char32_t> decoded;
        decoded.clear();
        const unsigned char *q = p, *end = p + n;
        bool valid = true;
        while (q < end && valid) {
            char32_t c;
            const int k = decodeUtf8(q, end, c);
            valid = k > 0;
            q += k;
            decoded.push_back(c);
        }
        if (valid)
            return sqlite3_result_int(
                ctx, likeMatchT(decoded, qsizetype(decoded.size()), *pattern) ? 1 : 0);
    }
    // For numbers, which are matched by their Jet text, and for text that is not valid UTF-8.
    sqlite3_result_int(ctx, likeMatch(codePoints(jetText(argv[1])), *pattern) ? 1 : 0);
}

// SQLite works out both branches before the call, so an error in the branch that is not chosen
// still fails the statement.
void fnIif(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, truthOf(argv[0]) ? argv[1] : argv[2]);
}

// Without a second argument Null becomes an empty text, not 0.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!isNull(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Jet's True is -1. The value matters when the result is shown or calculated with, not in a
    // condition.
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);
}

// Mode 0 trims both ends, 1 the left and 2 the right. Blanks alone are removed; tabs and line ends
// stay. The second loop stops at b, so a text of blanks ends empty.
template <int Mode> void fnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = jetText(argv[0]);
    qsizetype b = 0, e = s.size();
    if (Mode != 2)
        while (b < e && s.at(b) == u' ')
            ++b;
    if (Mode != 1)
        while (e > b && s.at(e - 1) == u' ')
            --e;
    resultText(ctx, s.mid(b, e - b));
}

// Reads a count or position. When it returns nothing it has already set the error, so the caller
// just returns: 13 for Null or text that is no number, 5 for a negative number, 6 beyond 64 bits.
// Fractions round half to even: 2.5 gives 2.
std::optional<qint64> lengthArg(sqlite3_context* ctx, sqlite3_value* v) {
    const auto n = numberOf(v);
    if (!n || *n < 0) {
        resultError(ctx, n ? 5 : 13);
        return std::nullopt;
    }
    const auto whole = wholeNumber(*n);
    if (!whole)
        resultError(ctx, 6);
    return whole;
}

// A count beyond the length gives the whole text.
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = lengthArg(ctx, argv[1]);
    if (n)
        resultText(ctx, jetText(argv[0]).left(*n));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = lengthArg(ctx, argv[1]);
    if (n)
        resultText(ctx, jetText(argv[0]).right(*n));
}

// Positions start at 1: Mid("Quillora", 2, 3) is "uil". A start of 0 is error 5, a start past the
// end gives an empty text, and a Null length counts as a missing one.
void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto start = lengthArg(ctx, argv[1]);
    if (!start)
        return;
    if (*start < 1)
        return resultError(ctx, 5);
    const QString s = jetText(argv[0]);
    if (argc > 2 && !isNull(argv[2])) {
        const auto len = lengthArg(ctx, argv[2]);
        if (len)
            resultText(ctx, s.mid(*start - 1, *len));
        return;
    }
    resultText(ctx, s.mid(*start - 1));
}

void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // InStr([start,] s1, s2[, compare]); text compare unless compare is 0.
    int first = 0;
    qint64 start = 1;
    // With three or four arguments the first is the start, which moves the two texts one place to
    // the right; first holds the index of s1.
    if (argc >= 3) {
        if (isNull(argv[0]))
            return resultError(ctx, 94);
        const auto s = lengthArg(ctx, argv[0]);
        if (!s)
            return;
        if (*s < 1)
            return resultError(ctx, 5);
        start = *s;
        first = 1;
    }
    bool binary = false;
    if (argc == 4 && !isNull(argv[3]))
        binary = sqlite3_value_int(argv[3]) == 0;
    if (isNull(argv[first]) || isNull(argv[first + 1]))
        return sqlite3_result_null(ctx);
    const QString s1 = jetText(argv[first]);
    const QString s2 = jetText(argv[first + 1]);
    // The order of these two tests matters: an empty s2 is found at start, even past the end of
    // s1, any other text is not found there.
    if (start > s1.size() && !s2.isEmpty())
        return sqlite3_result_int(ctx, 0);
    if (s2.isEmpty())
        return sqlite3_result_int64(ctx, start);
    qsizetype pos = -1;
    if (binary) {
        pos = s1.indexOf(s2, start - 1, Qt::CaseSensitive);
    } else {
        // The text compare ignores case but not accents, as LIKE does. For "Jet SQL" and "sql" the
        // outer loop reaches i = 4, all three letters agree, and the result is 5.
        const QList<char32_t> h = codePoints(s1), n = codePoints(s2);
        for (qsizetype i = start - 1; i + n.size() <= h.size() && pos < 0; ++i) {
            qsizetype k = 0;
            while (k < n.size() && foldChar(h[i + k]).secondary == foldChar(n[k]).secondary)
                ++k;
            if (k == n.size())
                pos = i;
        }
    }
    // pos counts from 0 and is -1 when nothing was found, so adding 1 gives both the Jet position
    // and the 0 for not found.
    sqlite3_result_int64(ctx, pos + 1);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A number is measured by its Jet text: 12.5 has length 4.
    sqlite3_result_int64(ctx, jetText(argv[0]).size());
}

template <bool Upper> void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = jetText(argv[0]);
    resultText(ctx, Upper ? s.toUpper() : s.toLower());
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return resultError(ctx, 94);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]);
    // Leading number; blanks anywhere are ignored, parsing stops at the first other character.
    QString s = textOf(argv[0]);
    // As blanks go first, "12 34 Main" gives 1234.
    s.remove(u' ').remove(u'\t');
    // Hexadecimal digits are taken up to the first other character: "&H1F" gives 31, and "&H"
    // alone gives 0.
    if (s.startsWith(u"&H", Qt::CaseInsensitive)) {
        qsizetype i = 2;
        while (i < s.size() && isxdigit(s.at(i).toLatin1()))
            ++i;
        return sqlite3_result_int64(ctx, s.mid(2, i - 2).toLongLong(nullptr, 16));
    }
    static const QRegularExpression num(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    const auto m = num.match(s);
    if (!m.hasMatch())
        return sqlite3_result_int(ctx, 0);
    QString t = m.captured(0);
    t.replace(u'd', u'e').replace(u'D', u'e');
    resultNumber(ctx, t.toDouble());
}

// The place of the sign is kept for positive numbers and 0: 5 gives " 5", -5 gives "-5".
void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = numberOf(argv[0]);
    if (!n)
        return resultError(ctx, 13);
    const QString t = numberText(*n);
    resultText(ctx, *n >= 0 ? u' ' + t : t);
}

// Null is error 94 in the conversion functions, where most text functions pass Null on.
void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return resultError(ctx, 94);
    resultText(ctx, jetText(argv[0]));
}

// Like lengthArg it sets the error itself when it returns nothing: 94 for Null, 13 for text that
// is no number. The caller has only to return.
std::optional<double> numericArg(sqlite3_context* ctx, sqlite3_value* v) {
    if (isNull(v)) {
        resultError(ctx, 94);
        return std::nullopt;
    }
    const auto n = numberOf(v);
    if (!n)
        resultError(ctx, 13);
    return n;
}

// Lo and Hi are the limits of the target type. They are tested after rounding, because rounding
// can leave the range: with 0 to 255 the value 255.4 gives 255, but 255.5 rounds to 256 and is an
// overflow.
template <qint64 Lo, qint64 Hi> void fnCInteger(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = numericArg(ctx, argv[0]);
    if (!n)
        return;
    const double r = roundHalfEven(*n);
    if (r < double(Lo) || r > double(Hi))
        return resultError(ctx, 6);
    sqlite3_result_int64(ctx, static_cast<qint64>(r));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = numericArg(ctx, argv[0]);
    if (n)
        sqlite3_result_double(ctx, *n);
}

void fnCCur(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return resultError(ctx, 94);
    std::optional<Currency> c;
    try {
        switch (sqlite3_value_type(argv[0])) {
        // Integers skip the way through double, which would lose digits in large values.
        case SQLITE_INTEGER:
            c = Currency::fromUnits(sqlite3_value_int64(argv[0]));
            break;
        case SQLITE_FLOAT:
            c = Currency::fromDouble(sqlite3_value_double(argv[0]));
            break;
        default:
            c = Currency::parse(jetText(argv[0]));
        }
    } catch (...) {
        return resultError(ctx, 6);
    }
    if (!c)
        return resultError(ctx, 13);
    // raw counts in steps of 1/Scale. An amount without a fraction goes out as INTEGER, so it
    // shows without decimals.
    if (c->raw() % Currency::Scale == 0)
        sqlite3_result_int64(ctx, c->raw() / Currency::Scale);
    else
        sqlite3_result_double(ctx, c->toDouble());
}

// The result is text in the stored form, so it compares with date columns as they are and is known
// as a date by the '+' and '-' functions.
void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return resultError(ctx, 94);
    const auto d = dateOf(argv[0]);
    if (!d)
        return resultError(ctx, 13);
    resultText(ctx, dateText(*d));
}

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[0]);
    if (!d)
        return resultError(ctx, 13);
    resultText(ctx, dateText(QDateTime(d->date(), QTime(0, 0), Qt::UTC)));
}

// The time is put on day 0, 30 December 1899, so its serial is the fraction of the day alone: 6:00
// is 0.25.
void fnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[0]);
    if (!d)
        return resultError(ctx, 13);
    resultText(ctx, dateText(QDateTime(zeroDate.date(), d->time(), Qt::UTC)));
}

// Part is a template argument, so one body serves each of the seven functions. The letters are
// those of the intervals, with 'n' for minutes because 'm' is the month.
template <char Part> void fnDatePartOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[0]);
    if (!d)
        return resultError(ctx, 13);
    int v = 0;
    switch (Part) {
    case 'y':
        v = d->date().year();
        break;
    case 'm':
        v = d->date().month();
        break;
    case 'd':
        v = d->date().day();
        break;
    case 'h':
        v = d->time().hour();
        break;
    case 'n':
        v = d->time().minute();
        break;
    case 's':
        v = d->time().second();
        break;
    case 'w':
        // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, and adding 1
        // gives Sunday 1 up to Saturday 7.
        v = d->date().dayOfWeek() % 7 + 1;
        break; // Sunday = 1
    }
    sqlite3_result_int(ctx, v);
}

// The local clock time is labelled UTC, without conversion, to fit the other date values here.
// Milliseconds are dropped because dateText has no place for them.
QDateTime localNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()),
                     Qt::UTC);
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateText(localNow()));
}
void fnDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateText(QDateTime(localNow().date(), QTime(0, 0), Qt::UTC)));
}
void fnTime(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateText(QDateTime(zeroDate.date(), localNow().time(), Qt::UTC)));
}

// An unknown interval and a count out of range both give an invalid date, which fnDateAdd reports
// as error 5. "w" adds days like "d"; weeks are "ww". When the target month is shorter, Qt takes
// its last day: 31 January 2024 plus one month is 29 February.
QDateTime addInterval(const QDateTime& d, const QString& interval, qint64 n) {
    const QString i = interval.toLower();
    // Years, quarters and months count in int; a count beyond it leads to no date anyway.
    if ((i == u"yyyy" || i == u"q" || i == u"m") && std::llabs(n) > 100000)
        return {};
    if (i == u"yyyy")
        return d.addYears(int(n));
    if (i == u"q")
        return d.addMonths(int(n * 3));
    if (i == u"m")
        return d.addMonths(int(n));
    if (i == u"y" || i == u"d" || i == u"w")
        return d.addDays(n);
    if (i == u"ww")
        return d.addDays(n * 7);
    if (i == u"h")
        return d.addSecs(n * 3600);
    if (i == u"n")
        return d.addSecs(n * 60);
    if (i == u"s")
        return d.addSecs(n);
    return {};
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[2]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[2]);
    const auto n = numberOf(argv[1]);
    if (!d || !n)
        return resultError(ctx, 13);
    // More seconds than lie between Jet's first and last date leads to no date.
    const double count = std::trunc(*n);
    // Also keeps the conversion to a 64-bit integer and the products in addInterval, such as n *
    // 3600, within range. The negated form refuses a count that is not a number.
    if (!(std::fabs(count) <= (kLastSerial - kFirstSerial + 1.0) * 86400.0))
        return resultError(ctx, 5);
    const QDateTime r = addInterval(*d, jetText(argv[0]), static_cast<qint64>(count));
    if (!r.isValid())
        return resultError(ctx, 5);
    resultText(ctx, dateText(r));
}

// Counts from the first date to the second, negative when the second is earlier. Most intervals
// count the borders crossed and not the time passed: from 31 December 2023 to 1 January 2024 is
// one year, one quarter (8095 to 8096) and one month. "w" differs: it counts full spans of seven
// days.
void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const auto a = dateOf(argv[1]);
    const auto b = dateOf(argv[2]);
    if (!a || !b)
        return resultError(ctx, 13);
    const QString i = jetText(argv[0]).toLower();
    qint64 r = 0;
    if (i == u"yyyy")
        r = b->date().year() - a->date().year();
    else if (i == u"q")
        r = (b->date().year() * 4 + (b->date().month() - 1) / 3) -
            (a->date().year() * 4 + (a->date().month() - 1) / 3);
    else if (i == u"m")
        r = (b->date().year() * 12 + b->date().month()) -
            (a->date().year() * 12 + a->date().month());
    else if (i == u"d" || i == u"y")
        r = a->date().daysTo(b->date());
    else if (i == u"w")
        r = a->date().daysTo(b->date()) / 7;
    else if (i == u"ww") {
        // Sundays crossed
        const auto weekStart = [](QDate d) { return d.addDays(-(d.dayOfWeek() % 7)); };
        // Both dates go back to their Sunday first, so the distance is a multiple of 7. From
        // Saturday 6 to Sunday 7 January 2024 the Sundays are 31 December and 7 January: one week.
        r = weekStart(a->date()).daysTo(weekStart(b->date())) / 7;
    } else if (i == u"h")
        r = (a->date().daysTo(b->date()) * 24 + b->time().hour()) - a->time().hour();
    else if (i == u"n")
        r = (a->date().daysTo(b->date()) * 1440 + b->time().hour() * 60 + b->time().minute()) -
            (a->time().hour() * 60 + a->time().minute());
    else if (i == u"s")
        r = a->secsTo(*b);
    else
        return resultError(ctx, 5);
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[1]);
    if (!d)
        return resultError(ctx, 13);
    // Intervals are compared in lower case, so "YYYY" works too; an unknown one is error 5. For
    // "ww" the week with 1 January is week 1 and weeks start on Sunday: in 2024, which began on a
    // Monday, 6 January gives 6 / 7 + 1 = 1 and 7 January gives 7 / 7 + 1 = 2.
    const QString i = jetText(argv[0]).toLower();
    int r = 0;
    if (i == u"yyyy")
        r = d->date().year();
    else if (i == u"q")
        r = (d->date().month() - 1) / 3 + 1;
    else if (i == u"m")
        r = d->date().month();
    else if (i == u"y")
        r = d->date().dayOfYear();
    else if (i == u"d")
        r = d->date().day();
    else if (i == u"w")
        r = d->date().dayOfWeek() % 7 + 1;
    else if (i == u"ww")
        r = (d->date().dayOfYear() + QDate(d->date().year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;
    else if (i == u"h")
        r = d->time().hour();
    else if (i == u"n")
        r = d->time().minute();
    else if (i == u"s")
        r = d->time().second();
    else
        return resultError(ctx, 5);
    sqlite3_result_int(ctx, r);
}

template <int Op> void fnNumeric1(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (Op == 0 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        return sqlite3_result_int64(ctx, v < 0 ? -v : v);
    }
    const auto n = numberOf(argv[0]);
    if (!n)
        return resultError(ctx, 13);
    // Int and Fix differ below zero: for -2.5 Int goes down to -3, Fix cuts to -2. Sgn subtracts
    // two comparisons, which gives 1, 0 or -1.
    double r = 0;
    switch (Op) {
    case 0:
        r = std::fabs(*n);
        break; // Abs
    case 1:
        r = std::floor(*n);
        break; // Int
    case 2:
        r = std::trunc(*n);
        break; // Fix
    case 3:
        r = (*n > 0) - (*n < 0);
        break; // Sgn
    }
    resultNumber(ctx, r);
}

// Without decimals a whole result is INTEGER; with decimals it stays REAL even when it is whole.
// Halves go to the even digit, so Round(2.5) is 2.
void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = numberOf(argv[0]);
    if (!n)
        return resultError(ctx, 13);
    int decimals = 0;
    if (argc > 1 && !isNull(argv[1]))
        decimals = sqlite3_value_int(argv[1]);
    if (decimals < 0)
        return resultError(ctx, 5);
    const double r = roundHalfEven(*n, decimals);
    if (decimals == 0)
        resultNumber(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto n = lengthArg(ctx, argv[0]);
    if (n)
        resultText(ctx, QString(*n, u' '));
}

void fnString(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const auto n = lengthArg(ctx, argv[0]);
    if (!n)
        return;
    QChar c;
    // A text gives its first character, a number is taken as a character code: String(3, "ab") is
    // "aaa" and String(3, 65) is "AAA". The mask keeps the code within one UTF-16 unit.
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const QString s = textOf(argv[1]);
        if (s.isEmpty())
            return resultError(ctx, 5);
        c = s.at(0);
    } else {
        c = QChar(sqlite3_value_int(argv[1]) & 0xFFFF);
    }
    resultText(ctx, QString(*n, c));
}

void fnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    // Binary comparison is used only when the third argument is 0; a missing or Null one means
    // text comparison, where case does not count and accents decide last.
    const bool binary = argc > 2 && !isNull(argv[2]) && sqlite3_value_int(argv[2]) == 0;
    const QString a = jetText(argv[0]), b = jetText(argv[1]);
    int r = binary ? QString::compare(a, b) : jetCompareText(a, b);
    // The comparison may return any positive or negative number; the result is brought to 1, 0 or
    // -1.
    sqlite3_result_int(ctx, (r > 0) - (r < 0));
}

void fnReplace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return resultError(ctx, 94);
    QString s = jetText(argv[0]);
    const QString find = jetText(argv[1]);
    // An empty search text, which a Null one becomes too, leaves the text unchanged. A Null
    // replacement counts as empty and so removes what was found.
    if (find.isEmpty())
        return resultText(ctx, s);
    resultText(ctx, s.replace(find, jetText(argv[2]), Qt::CaseInsensitive));
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return resultError(ctx, 94);
    const int code = sqlite3_value_int(argv[0]);
    if (code < 0 || code > 0xFFFF)
        return resultError(ctx, 5);
    // Codes 128..255 are the Western code page, which matches Latin-1 for letters.
    resultText(ctx, QString(QChar(code)));
}

void fnAsc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return resultError(ctx, 94);
    const QString s = jetText(argv[0]);
    if (s.isEmpty())
        return resultError(ctx, 5);
    sqlite3_result_int(ctx, s.at(0).unicode());
}

// Arguments come in pairs of condition and value, hence the error for an odd number. The first
// true condition wins, a Null condition counts as false, and Null is the answer when none is true.
void fnSwitch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc % 2 != 0)
        return resultError(ctx, 5);
    for (int i = 0; i + 1 < argc; i += 2)
        if (truthOf(argv[i]))
            return sqlite3_result_value(ctx, argv[i + 1]);
    sqlite3_result_null(ctx);
}

void fnChoose(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto n = numberOf(argv[0]);
    if (!n)
        return sqlite3_result_null(ctx);
    // The index starts at 1 and fits argv directly, because argv[0] is the index itself: Choose(2,
    // 'a', 'b') has argc 3 and returns argv[2], 'b'. The range is tested on the double, before the
    // conversion to int.
    const double i = std::trunc(*n);
    if (!(i >= 1 && i < argc))
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[int(i)]);
}

// '&': Null counts as an empty text; only Null & Null is Null.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            continue;
        any = true;
        out += jetText(argv[i]);
    }
    if (!any)
        return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

bool isNumericValue(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// One operand, or the result so far, of a '+' or '-' chain, typed as SQLite types it.
struct SumValue {
    // type tells which of the three fields below holds the value. For a blob none does; numberOf
    // then gives nothing and the sum ends with error 13.
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    QString text;

    static SumValue of(sqlite3_value* v) {
        SumValue out;
        out.type = sqlite3_value_type(v);
        if (out.type == SQLITE_INTEGER)
            out.integer = sqlite3_value_int64(v);
        else if (out.type == SQLITE_FLOAT)
            out.real = sqlite3_value_double(v);
        else if (out.type == SQLITE_TEXT)
            out.text = textOf(v);
        return out;
    }
    static SumValue ofReal(double d) {
        SumValue out;
        out.type = SQLITE_FLOAT;
        out.real = d;
        return out;
    }
    bool isNumeric() const { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }
    double number() const { return type == SQLITE_INTEGER ? double(integer) : real; }
    std::optional<double> numberOf() const {
        if (isNumeric())
            return number();
        if (type == SQLITE_TEXT)
            return parseNumber(text);
        return std::nullopt;
    }
    // The date of a text shaped as the database stores dates, when it is one.
    std::optional<QDateTime> date() const {
        if (type != SQLITE_TEXT || text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' ||
            text.at(10) != u' ' || text.at(13) != u':' || text.at(16) != u':')
            return std::nullopt;
        return parseDateText(text);
    }
};

// acc = acc + b (sign 1) or acc - b (sign -1) as Jet computes it: numbers add, a date plus or
// minus days is a date, two dates subtract to days, two texts concatenate, Null gives Null.
// 0, or the Jet error number.
long sumStep(SumValue& acc, const SumValue& b, int sign) {
    // Null stays Null through the rest of the chain, since each later step ends here again.
    if (acc.type == SQLITE_NULL || b.type == SQLITE_NULL) {
        acc = SumValue();
        return 0;
    }
    // Replaces acc with the date in text form, so that the next step of the chain can recognise it
    // as a date again.
    auto toDate = [&](double serial) -> long {
        // past Jet's dates an overflow
        const QDateTime d = dateFromSerial(serial);
        if (!d.isValid())
            return 6;
        acc = SumValue();
        acc.type = SQLITE_TEXT;
        acc.text = dateText(d);
        return 0;
    };
    // The dates are tested before the texts, because a date is a text too: "2024-01-31 00:00:00" +
    // 1 is serial 45322 + 1, which is 1 February, and must not be joined or refused as text.
    if (sign > 0) {
        const auto da = acc.date(), db = b.date();
        if (da && b.isNumeric())
            return toDate(serialFromDate(*da) + b.number());
        if (db && !da && acc.isNumeric())
            return toDate(serialFromDate(*db) + acc.number());
        if (acc.type == SQLITE_TEXT && b.type == SQLITE_TEXT) {
            acc.text += b.text;
            return 0;
        }
    } else if (const auto da = acc.date()) {
        if (const auto db = b.date()) {
            acc = SumValue::ofReal(serialFromDate(*da) - serialFromDate(*db));
            return 0;
        }
        if (b.isNumeric())
            return toDate(serialFromDate(*da) - b.number());
    }
    // Two integers stay integers, exact beyond 2^53. The sum that overflowed may stand in acc, but
    // error 6 makes fnSum drop it.
    if (acc.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) {
        const bool overflow = sign > 0
                                  ? __builtin_add_overflow(acc.integer, b.integer, &acc.integer)
                                  : __builtin_sub_overflow(acc.integer, b.integer, &acc.integer);
        return overflow ? 6 : 0;
    }
    // What is left is calculated as REAL. Text that is a number counts: "5" + 1 is 6 and "7" - "2"
    // is 5. Other text is a type mismatch.
    const auto x = acc.numberOf(), y = b.numberOf();
    if (!x || !y)
        return 13;
    acc = SumValue::ofReal(*x + sign * *y);
    return 0;
}

// jet_add(a, b, c, ...) is a + b + c, jet_sub(a, b, c, ...) a - b - c: from left to right,
// so that a long chain needs no nested calls.
template <int Sign> void fnSum(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The first operand is taken as it is, so with one argument the function returns it. For
    // jet_sub(10, 3, 2) acc goes from 10 to 7 to 5; the first error ends the chain.
    SumValue acc = SumValue::of(argv[0]);
    for (int i = 1; i < argc; ++i)
        if (const long error = sumStep(acc, SumValue::of(argv[i]), Sign))
            return resultError(ctx, error);
    switch (acc.type) {
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, acc.integer);
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, acc.real);
    case SQLITE_TEXT:
        return resultText(ctx, acc.text);
    default:
        return sqlite3_result_null(ctx);
    }
}

void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const auto x = numberOf(argv[0]), y = numberOf(argv[1]);
    if (!x || !y)
        return resultError(ctx, 13);
    // Tested by hand, because dividing doubles by 0 would give infinity and no error. The quotient
    // is REAL even when it is whole.
    if (*y == 0)
        return resultError(ctx, 11);
    sqlite3_result_double(ctx, *x / *y);
}

// An operand of '\' or Mod: a whole 64-bit number (a fraction rounds half to even first).
// 0 with the value in out, or the Jet error: 13 not a number, 6 outside the 64-bit range.
long wholeOperand(sqlite3_value* v, qint64& out) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        out = sqlite3_value_int64(v); // exact, also beyond the 53 bits a double holds
        return 0;
    }
    const auto n = numberOf(v);
    if (!n)
        return 13;
    const auto whole = wholeNumber(*n);
    if (!whole)
        return 6;
    out = *whole;
    return 0;
}

template <bool Modulo> void fnIntDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    qint64 a = 0, b = 0;
    if (const long error = wholeOperand(argv[0], a))
        return resultError(ctx, error);
    if (const long error = wholeOperand(argv[1], b))
        return resultError(ctx, error);
    if (b == 0)
        return resultError(ctx, 11);
    // The one quotient that does not fit (and traps in the processor's division).
    if (b == -1) {
        if (Modulo)
            return sqlite3_result_int64(ctx, 0);
        if (a == std::numeric_limits<qint64>::min())
            return resultError(ctx, 6);
        return sqlite3_result_int64(ctx, -a);
    }
    sqlite3_result_int64(ctx, Modulo ? a % b : a / b);
}

// The result goes through resultNumber, so 2 ^ 3 is the INTEGER 8.
void fnPow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const auto x = numberOf(argv[0]), y = numberOf(argv[1]);
    if (!x || !y)
        return resultError(ctx, 13);
    resultNumber(ctx, std::pow(*x, *y));
}

// ---------------------------------------------------------------------------------------------
// Format

QString formatNumber(double value, QString fmt) {
    // Sections: positive;negative;zero
    const QStringList sections = fmt.split(u';');
    bool negative = value < 0;
    if (sections.size() > 2 && value == 0)
        fmt = sections[2];
    else if (sections.size() > 1 && negative && !sections[1].isEmpty()) {
        // The negative section writes the sign in its own way, so value turns positive and no '-'
        // is added at the end: -5 with "0;(0)" gives "(5)". Without such a section the first one
        // is used and the '-' goes in front.
        fmt = sections[1];
        value = -value;
        negative = false;
    } else
        fmt = sections[0];
    // The sign itself stays in the format as plain text: 0.256 with "0.0%" gives "25.6%".
    if (fmt.contains(u'%'))
        value *= 100;
    const qsizetype dot = fmt.indexOf(u'.');
    const QString intPart = dot < 0 ? fmt : fmt.left(dot);
    const QString fracPart = dot < 0 ? QString() : fmt.mid(dot + 1);
    // Each '0' asks for a digit, a '#' only allows one. decimalsMax sets the rounding, decimalsMin
    // how many zeros at the end must stay.
    const int minInt = intPart.count(u'0');
    int decimalsMin = 0, decimalsMax = 0;
    for (QChar c : fracPart) {
        if (c == u'0')
            ++decimalsMin, ++decimalsMax;
        else if (c == u'#')
            ++decimalsMax;
    }
    const bool grouping = intPart.contains(u',');
    // Rounded before it is cut into digits, so that a carry reaches the whole part: 9.999 with
    // "0.00" becomes "10.00".
    const double rounded = std::fabs(roundHalfEven(value, decimalsMax));
    QString digits = QString::number(rounded, 'f', decimalsMax);
    QString ip = digits.section(u'.', 0, 0);
    QString fp = decimalsMax > 0 ? digits.section(u'.', 1, 1) : QString();
    // Takes away the zeros that only a '#' allowed: 1.5 with "0.0##" goes from "500" to "5".
    while (fp.size() > decimalsMin && fp.endsWith(u'0'))
        fp.chop(1);
    // Without a '0' before the point the whole part disappears when it is zero: 0.5 with "#.##"
    // gives ".5".
    if (ip == u"0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    // Goes from the right, so an apostrophe put in does not move the places still to come: 1234567
    // gets one at 4 and then at 1, which gives 1'234'567.
    if (grouping)
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, u'\'');
    QString number = ip;
    if (dot >= 0 && (!fp.isEmpty() || fracPart.isEmpty() == false))
        number += u'.' + fp;
    // When no decimals are left the point goes too: 5 with "0.##" gives "5" and not "5.".
    if (number.endsWith(u'.') && decimalsMin == 0)
        number.chop(1);
    // Literal text before and after the digit placeholders is kept.
    static const QRegularExpression placeholders(QStringLiteral(R"([0#][0#,.]*)"));
    const auto m = placeholders.match(fmt);
    QString out =
        m.hasMatch() ? fmt.left(m.capturedStart()) + number + fmt.mid(m.capturedEnd()) : fmt;
    out.remove(u'"').remove(u'\\');
    // The rounded value decides, so -0.001 with "0.00" shows "0.00" without a sign.
    if (negative && rounded != 0)
        out.prepend(u'-');
    return out;
}

QString formatDate(const QDateTime& dt, const QString& fmt) {
    static const QStringList months = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
    static const QStringList days = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
    QString out;
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QString lower = fmt.toLower();
    // Tells whether an 'm' means minutes. A colon or a blank leaves it as it is, so in "hh:mm" the
    // mm are minutes, while in "dd.mm" they are the month.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < fmt.size();) {
        const QChar c = lower.at(i);
        qsizetype run = 1;
        // Equal letters are taken together, since their number chooses the form: d, dd, ddd and
        // dddd give 7, 07, Sun and Sunday for Sunday 7 January 2024.
        while (i + run < fmt.size() && lower.at(i + run) == c)
            ++run;
        // Quoted text is copied without its quotes and not read as letters of a format. Without a
        // closing quote it reaches to the end.
        if (c == u'"') {
            const qsizetype end = fmt.indexOf(u'"', i + 1);
            out += fmt.mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1);
            i = end < 0 ? fmt.size() : end + 1;
            continue;
        }
        if (lower.mid(i, 5) == u"am/pm") {
            out += t.hour() < 12 ? "AM" : "PM";
            i += 5;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += QString::asprintf("%02d", d.day());
            else if (run == 3)
                out += days[d.dayOfWeek() % 7].left(3);
            else
                out += days[d.dayOfWeek() % 7];
            break;
        case 'm':
            // Three or more letters are a month name even after an hour.
            if (lastWasHour && run <= 2) { // minutes after an hour
                out +=
                    run == 1 ? QString::number(t.minute()) : QString::asprintf("%02d", t.minute());
            } else if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += QString::asprintf("%02d", d.month());
            else if (run == 3)
                out += months[d.month() - 1].left(3);
            else
                out += months[d.month() - 1];
            break;
        case 'y':
            if (run <= 2)
                out += QString::asprintf("%02d", d.year() % 100);
            else
                out += QString::asprintf("%04d", d.year());
            break;
        case 'h': {
            int h = t.hour();
            // With am/pm anywhere in the format the hour runs from 1 to 12: 0 and 12 both give 12,
            // and 13 gives 1.
            if (lower.contains(u"am/pm"))
                h = h % 12 == 0 ? 12 : h % 12;
            out += run == 1 ? QString::number(h) : QString::asprintf("%02d", h);
            break;
        }
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : QString::asprintf("%02d", t.minute());
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : QString::asprintf("%02d", t.second());
            break;
        case 'q':
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        default:
            out += fmt.mid(i, run);
        }
        // Any other character ends the effect of an hour, the minutes themselves included, so a
        // later mm is the month again.
        if (c != u':' && c != u' ')
            lastWasHour = c == u'h';
        i += run;
    }
    return out;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString fmt = argc > 1 && !isNull(argv[1]) ? jetText(argv[1]) : QString();
    // The named formats are looked up without regard to case and replaced by a pattern, which then
    // takes the same way as one written out: 1234.5 with "Standard" gives 1'234.50.
    const QString named = fmt.toLower();
    if (named == u"short date")
        fmt = "dd.mm.yyyy";
    else if (named == u"long date")
        fmt = "dddd, d. mmmm yyyy";
    else if (named == u"general date")
        fmt = "dd.mm.yyyy hh:nn:ss";
    else if (named == u"short time")
        fmt = "hh:nn";
    else if (named == u"long time")
        fmt = "hh:nn:ss";
    else if (named == u"fixed")
        fmt = "0.00";
    else if (named == u"standard")
        fmt = "#,##0.00";
    else if (named == u"percent")
        fmt = "0.00%";
    if (fmt.isEmpty())
        return resultText(ctx, jetText(argv[0]));
    const bool dateFormat = fmt.contains(QRegularExpression(QStringLiteral("[dDmMyYhHnNsS]")));
    // Dates are asked first, because a serial is a number too: 45292 with "dd.mm.yyyy" gives
    // 01.01.2024. A value that does not fit the kind of format is returned as its plain text and
    // raises no error.
    if (dateFormat) {
        const auto d = isNumericValue(argv[0]) || isDateText(argv[0])
                           ? dateOf(argv[0])
                           : std::optional<QDateTime>(parseDateText(jetText(argv[0])));
        if (!d)
            return resultText(ctx, jetText(argv[0]));
        return resultText(ctx, formatDate(*d, fmt));
    }
    const auto n = numberOf(argv[0]);
    if (!n)
        return resultText(ctx, jetText(argv[0]));
    resultText(ctx, formatNumber(*n, fmt));
}

// ---------------------------------------------------------------------------------------------
// First / Last

struct FirstLastState {
    // SQLite hands out this memory filled with zeros, so a new group starts with seen false and
    // value null. No constructor or destructor runs, so the fields must stay plain types.
    bool seen;
    sqlite3_value* value;
};

template <bool Last> void stepFirstLast(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state =
        static_cast<FirstLastState*>(sqlite3_aggregate_context(ctx, sizeof(FirstLastState)));
    if (!state)
        return sqlite3_result_error_nomem(ctx);
    // seen is needed beside value so that First keeps the value of the first row even if that is
    // Null, and does not move on to the next.
    if (state->seen && !Last)
        return;
    if (state->value)
        sqlite3_value_free(state->value);
    // The argument is valid only during this call, so a copy is kept. The copy belongs to the
    // state; it is freed by the next step of Last or by finalFirstLast.
    state->value = sqlite3_value_dup(argv[0]);
    state->seen = true;
}

void finalFirstLast(sqlite3_context* ctx) {
    // Size 0 asks for the state without making one, so a group without rows gives Null. SQLite
    // also calls this when a statement is given up midway, which is why the copy is freed here.
    auto* state = static_cast<FirstLastState*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, state->value);
    sqlite3_value_free(state->value);
    state->value = nullptr;
}

struct ScalarDef {
    // nArg is the exact number of arguments, or -1 for any number; a function with optional
    // arguments has one entry for each count. deterministic promises the same result for the same
    // arguments.
    const char* name;
    int nArg;
    Scalar fn;
    bool deterministic;
};

} // namespace

// The same order as the JETTEXT collation, so a comparison made in the program agrees with a sort
// made by SQLite.
int jetCompareText(QStringView a, QStringView b) {
    return compareFolded(codePoints(a), codePoints(b));
}

// Compiles the pattern on each call, unlike fnLike, which keeps it for the statement.
bool jetLike(QStringView text, QStringView pattern) {
    return likeMatch(codePoints(text), compilePattern(codePoints(pattern)));
}

// Functions and collations belong to one connection, so this has to run for each, before a
// statement uses the names. The entry "like" with two arguments takes the place of SQLite's own
// LIKE operator on that connection.
void registerJetFunctions(sqlite3* db) {
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, collateJetText);

    static const ScalarDef scalars[] = {
        {"like", 2, fnLike, true},
        {"jet_iif", 3, fnIif, true},
        {"jet_nz", 1, fnNz, true},
        {"jet_nz", 2, fnNz, true},
        {"jet_isnull", 1, fnIsNull, true},
        {"jet_trim", 1, fnTrim<0>, true},
        {"jet_ltrim", 1, fnTrim<1>, true},
        {"jet_rtrim", 1, fnTrim<2>, true},
        {"jet_left", 2, fnLeft, true},
        {"jet_right", 2, fnRight, true},
        {"jet_mid", 2, fnMid, true},
        {"jet_mid", 3, fnMid, true},
        {"jet_instr", 2, fnInStr, true},
        {"jet_instr", 3, fnInStr, true},
        {"jet_instr", 4, fnInStr, true},
        {"jet_len", 1, fnLen, true},
        {"jet_ucase", 1, fnCase<true>, true},
        {"jet_lcase", 1, fnCase<false>, true},
        {"jet_format", 1, fnFormat, true},
        {"jet_format", 2, fnFormat, true},
        {"jet_val", 1, fnVal, true},
        {"jet_str", 1, fnStr, true},
        {"jet_cstr", 1, fnCStr, true},
        {"jet_clng", 1, fnCInteger<-2147483648LL, 2147483647LL>, true},
        {"jet_cint", 1, fnCInteger<-32768, 32767>, true},
        {"jet_cbyte", 1, fnCInteger<0, 255>, true},
        {"jet_cdbl", 1, fnCDbl, true},
        {"jet_csng", 1, fnCDbl, true},
        {"jet_ccur", 1, fnCCur, true},
        {"jet_cdate", 1, fnCDate, true},
        {"jet_cvdate", 1, fnCDate, true},
        {"jet_datevalue", 1, fnDateValue, true},
        {"jet_timevalue", 1, fnTimeValue, true},
        {"jet_year", 1, fnDatePartOf<'y'>, true},
        {"jet_month", 1, fnDatePartOf<'m'>, true},
        {"jet_day", 1, fnDatePartOf<'d'>, true},
        {"jet_hour", 1, fnDatePartOf<'h'>, true},
        {"jet_minute", 1, fnDatePartOf<'n'>, true},
        {"jet_second", 1, fnDatePartOf<'s'>, true},
        {"jet_weekday", 1, fnDatePartOf<'w'>, true},
        {"jet_date", 0, fnDate, false},
        {"jet_now", 0, fnNow, false},
        {"jet_time", 0, fnTime, false},
        {"jet_dateadd", 3, fnDateAdd, true},
        {"jet_datediff", 3, fnDateDiff, true},
        {"jet_datediff", 4, fnDateDiff, true},
        {"jet_datediff", 5, fnDateDiff, true},
        {"jet_datepart", 2, fnDatePart, true},
        {"jet_datepart", 3, fnDatePart, true},
        {"jet_datepart", 4, fnDatePart, true},
        {"jet_abs", 1, fnNumeric1<0>, true},
        {"jet_int", 1, fnNumeric1<1>, true},
        {"jet_fix", 1, fnNumeric1<2>, true},
        {"jet_sgn", 1, fnNumeric1<3>, true},
        {"jet_round", 1, fnRound, true},
        {"jet_round", 2, fnRound, true},
        {"jet_space", 1, fnSpace, true},
        {"jet_string", 2, fnString, true},
        {"jet_strcomp", 2, fnStrComp, true},
        {"jet_strcomp", 3, fnStrComp, true},
        {"jet_replace", 3, fnReplace, true},
        {"jet_chr", 1, fnChr, true},
        {"jet_asc", 1, fnAsc, true},
        {"jet_switch", -1, fnSwitch, true},
        {"jet_choose", -1, fnChoose, true},
        {"jet_concat", -1, fnConcat, true},
        {"jet_add", -1, fnSum<1>, true},
        {"jet_sub", -1, fnSum<-1>, true},
        {"jet_div", 2, fnDiv, true},
        {"jet_intdiv", 2, fnIntDiv<false>, true},
        {"jet_mod", 2, fnIntDiv<true>, true},
        {"jet_pow", 2, fnPow, true},
    };
    for (const ScalarDef& def : scalars) {
        int flags = SQLITE_UTF8;
        // Lets SQLite work out a call with constant arguments once instead of for each row. The
        // three functions that read the clock must not have the flag, as their results change from
        // call to call.
        if (def.deterministic)
            flags |= SQLITE_DETERMINISTIC;
        sqlite3_create_function_v2(db, def.name, def.nArg, flags, nullptr, def.fn, nullptr, nullptr,
                                   nullptr);
    }
    // An aggregate has a step and a final function in place of the scalar one. Which row is first
    // or last follows from the order in which SQLite delivers the rows.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr,
                               stepFirstLast<false>, finalFirstLast, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr,
                               stepFirstLast<true>, finalFirstLast, nullptr);
}
