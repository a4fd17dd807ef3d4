/*
 * Answers requests for Win32 locale values from Qt's locale data, with fixed values where the
 * territory is Switzerland. A request first looks for a replaced value in the shared state, then
 * settles the locale in effect and derives the value from it, often by scanning or rewriting a Qt
 * format picture. One non-recursive mutex guards that state, so a function lets go of it before
 * calling another that takes it. A separate counter moves with the setters and with the program's
 * language, so that caches can compare numbers instead of values.
 */
#include "MLocale.h"

#include "modResourceString.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace {

// The mutex covers both other members. They are independent: override swaps the whole locale,
// infoOverrides single values on top of whichever locale is in effect.
struct LocaleState {
    QMutex mutex;
    std::optional<QLocale> override;
    QHash<int32_t, QString> infoOverrides;
};

LocaleState& state() {
    static LocaleState s;
    return s;
}

// Atomics outside LocaleState, so localeGeneration needs no mutex. The count starts at 1, and -1
// means that no language has been seen yet.
std::atomic<uint64_t> generation{1};
std::atomic<int> generationLanguage{-1};

// The Swiss settings of every language: Windows gives them for de-CH, fr-CH, it-CH alike.
constexpr char16_t SwissDecimal[] = u".";
constexpr char16_t SwissGroup[] = u"'";
constexpr char16_t SwissShortDate[] = u"dd.MM.yyyy";

bool isSwiss(const QLocale& loc) {
    return loc.territory() == QLocale::Switzerland;
}

// The order of day, month and year in a picture: "0" M-D-Y, "1" D-M-Y, "2" Y-M-D.
QString dateOrderCode(const QString& picture) {
    // The first position of each letter counts, -1 meaning absent: "dd.MM.yyyy" gives 0, 3 and 6,
    // hence "1".
    int d = -1, m = -1, y = -1;
    bool quoted = false;
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u'd' && d < 0)
            d = i;
        else if (c == u'M' && m < 0)
            m = i;
        else if (c == u'y' && y < 0)
            y = i;
    }
    // The year has to be tested first: "yyyy-MM-dd" has its month before its day and would
    // otherwise fall through to "0".
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
        return QStringLiteral("2");
    if (d >= 0 && m >= 0 && d < m)
        return QStringLiteral("1");
    return QStringLiteral("0");
}

// Collects the text between the first two fields: "HH:mm:ss" gives ":". A repeated letter finds
// nothing collected yet and goes on, so "HH" counts as one field. Quoted text belongs to the
// separator without its apostrophes, so "H'h'mm" gives "h".
QString separatorOfTimeFormat(const QString& format) {
    bool quoted = false;
    bool seenField = false;
    QString sep;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        const bool field = !quoted && (c == u'h' || c == u'H' || c == u'm' || c == u's');
        if (field) {
            if (!sep.isEmpty())
                return sep;
            seenField = true;
        } else if (seenField) {
            sep += c;
        }
    }
    return sep.isEmpty() ? QStringLiteral(":") : sep;
}

// Win32 time picture: Qt's AM/PM field (AP, ap, A, a) becomes tt, the time zone (t) goes.
QString toWin32TimePicture(const QString& qtFormat) {
    QString out;
    bool quoted = false;
    for (int i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
        } else if (!quoted && (c == u'A' || c == u'a')) {
            // "AP" is one field, so its second letter is skipped; it would otherwise be copied
            // behind the "tt".
            if (i + 1 < qtFormat.size() &&
                (qtFormat.at(i + 1) == u'P' || qtFormat.at(i + 1) == u'p'))
                ++i;
            out += QStringLiteral("tt");
        } else if (!quoted && c == u't') {
            // The blanks before the zone go with it: "h:mm:ss AP t" becomes "h:mm:ss tt".
            while (out.endsWith(u' '))
                out.chop(1);
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

// Expects a type without flag bits. Replaced values are the callers' business, except that the
// separator and the order of a date go through ShortDatePicture: with that picture replaced by
// "yyyy-MM-dd" they become "-" and "2".
QString localeValue(const QLocale& loc, int32_t type) {
    using namespace MLocale;
    switch (type) {
    case LOCALE_SLIST:
        // Locales with a decimal comma separate list items with a semicolon.
        return loc.decimalPoint() == QStringLiteral(",") ? QStringLiteral(";")
                                                         : QStringLiteral(",");
    case LOCALE_SDECIMAL:
        return isSwiss(loc) ? QString::fromUtf16(SwissDecimal) : loc.decimalPoint();
    case LOCALE_STHOUSAND:
        return isSwiss(loc) ? QString::fromUtf16(SwissGroup) : loc.groupSeparator();
    case LOCALE_SCURRENCY:
        return loc.currencySymbol();
    case LOCALE_SDATE:
        return dateSeparatorOf(ShortDatePicture(loc));
    case LOCALE_STIME:
        return separatorOfTimeFormat(loc.timeFormat(QLocale::LongFormat));
    // Must not go through ShortDatePicture, which itself ends in this case and would recurse.
    case LOCALE_SSHORTDATE:
        return isSwiss(loc) ? QString::fromUtf16(SwissShortDate)
                            : toWin32DatePicture(loc.dateFormat(QLocale::ShortFormat));
    case LOCALE_SLONGDATE:
        return toWin32DatePicture(loc.dateFormat(QLocale::LongFormat));
    case LOCALE_IDATE:
        return dateOrderCode(ShortDatePicture(loc));
    case LOCALE_S1159:
        return loc.amText();
    case LOCALE_S2359:
        return loc.pmText();
    case LOCALE_SPOSITIVESIGN:
        // Win32 gives an empty positive sign for nearly every locale.
        return QString();
    case LOCALE_SNEGATIVESIGN:
        return loc.negativeSign();
    case LOCALE_SNAME:
        return loc.bcp47Name();
    case LOCALE_SENGLANGUAGE:
        return QLocale::languageToString(loc.language());
    case LOCALE_SENGCOUNTRY:
        return QLocale::territoryToString(loc.territory());
    case LOCALE_STIMEFORMAT:
        return toWin32TimePicture(loc.timeFormat(QLocale::LongFormat));
    default:
        return QString();
    }
}

} // namespace

namespace MLocale {

// An override wins outright, without the Swiss rule of ProgramLocale, so a test can have an
// American locale. The inner block ends the lock before the system and the language are asked.
QLocale CurrentLocale() {
    {
        LocaleState& s = state();
        QMutexLocker lock(&s.mutex);
        if (s.override)
            return *s.override;
    }
    return ProgramLocale(QLocale::system(), modResourceString::GetLanguage());
}

QLocale ProgramLocale(const QLocale& system, int16_t language) {
    if (isSwiss(system))
        return system;
    switch (language) {
    case modResourceString::LanguageFrench:
        return QLocale(QLocale::French, QLocale::Switzerland);
    case modResourceString::LanguageItalian:
        return QLocale(QLocale::Italian, QLocale::Switzerland);
    case modResourceString::LanguageEnglish:
        return QLocale(QLocale::English, QLocale::Switzerland);
    // Takes any number without a case, not just German's, so the result is Swiss for every input.
    default:
        return QLocale(QLocale::German, QLocale::Switzerland);
    }
}

// Qt keeps the value given here, so this has to run again after a change of language, as
// ProgramLanguage::Apply does after SetLanguage.
void ApplyDefaultLocale() {
    QLocale::setDefault(CurrentLocale());
}

QString GetLocaleString(int32_t lngLCType) {
    const int32_t type = lngLCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP);
    {
        LocaleState& s = state();
        QMutexLocker lock(&s.mutex);
        auto it = s.infoOverrides.constFind(type);
        // A replaced value is final even when empty. Otherwise the lock ends with this block,
        // because localeValue may take it again through ShortDatePicture.
        if (it != s.infoOverrides.constEnd())
            return *it;
    }
    return localeValue(CurrentLocale(), type);
}

// A replaced picture counts just for the locale in effect; another locale still gets its own. An
// empty replacement is passed over here, although GetLocaleString hands it out.
QString ShortDatePicture(const QLocale& locale) {
    {
        LocaleState& s = state();
        QMutexLocker lock(&s.mutex);
        auto it = s.infoOverrides.constFind(LOCALE_SSHORTDATE);
        if (it != s.infoOverrides.constEnd() && !it->isEmpty()) {
            // Copied before unlocking, as the iterator holds only while no other thread can change
            // the hash. The lock must go because CurrentLocale takes the same mutex and would
            // deadlock.
            const QString picture = *it;
            lock.unlock();
            if (locale == CurrentLocale())
                return picture;
        }
    }
    return localeValue(locale, LOCALE_SSHORTDATE);
}

QString GetDecimalSeparator() {
    const QString sep = GetLocaleString(LOCALE_SDECIMAL);
    return sep.isEmpty() ? QStringLiteral(".") : sep;
}

QString toWin32DatePicture(const QString& qtFormat) {
    // Qt and Win32 share the letters d, M and y and quote literal text with apostrophes.
    // Qt's other letters (time fields, which short date formats never hold) pass unchanged;
    // anything Win32 would read as a field letter outside d/M/y/g is quoted.
    QString out;
    bool quoted = false;
    for (const QChar c : qtFormat) {
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            continue;
        }
        // Letters already inside quotes are left alone, so "d 'de' MMMM" comes out unchanged.
        if (!quoted && c.isLetter() && c != u'd' && c != u'M' && c != u'y') {
            out += u'\'';
            out += c;
            out += u'\'';
            continue;
        }
        out += c;
    }
    return out;
}

// Works like separatorOfTimeFormat, on date fields: "d. M. yyyy" gives ". ", blank included.
QString dateSeparatorOf(const QString& picture) {
    bool quoted = false;
    bool seenField = false;
    QString sep;
    for (const QChar c : picture) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        const bool field = !quoted && (c == u'd' || c == u'M' || c == u'y');
        if (field) {
            if (!sep.isEmpty())
                return sep;
            seenField = true;
        } else if (seenField) {
            sep += c;
        }
    }
    // Reached when no second field follows, even if text was collected after the first one.
    return QStringLiteral("/");
}

uint64_t localeGeneration() {
    // The locale follows the program's language, which changes without telling us.
    const int language = modResourceString::GetLanguage();
    // The exchange stores and compares in one step, so when several threads notice the same new
    // language, one of them counts it.
    if (generationLanguage.exchange(language) != language)
        ++generation;
    return generation.load();
}

void setLocaleForTesting(const std::optional<QLocale>& locale) {
    LocaleState& s = state();
    QMutexLocker lock(&s.mutex);
    s.override = locale;
    ++generation;
}

std::optional<QLocale> localeOverrideForTesting() {
    LocaleState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.override;
}

// The key is stored as given, while GetLocaleString looks it up without flag bits, so pass the
// plain type. No value removes the entry; an empty text stays as an answer.
void setLocaleInfoForTesting(int32_t lngLCType, const std::optional<QString>& value) {
    LocaleState& s = state();
    QMutexLocker lock(&s.mutex);
    if (value)
        s.infoOverrides.insert(lngLCType, *value);
    else
        s.infoOverrides.remove(lngLCType);
    ++generation;
}

// Leaves a locale set by setLocaleForTesting in place.
void clearLocaleInfoForTesting() {
    LocaleState& s = state();
    QMutexLocker lock(&s.mutex);
    s.infoOverrides.clear();
    ++generation;
}

} // namespace MLocale
