/*
 * Turns typed date text into date values and date values back into text, following the current
 * locale. Reading runs from readDateText into splitDateText, which cuts off a trailing time of day
 * and then assigns the remaining fields to day, month and year; a year rule expands short years
 * and QDate decides whether the day exists. Writing fills a pattern of dd, mm and yyyy derived
 * from the locale's short date picture. That pattern is cached per locale generation, and the
 * cache shares one mutex with the list built during enumeration. ValidateDateText joins both
 * directions for a line edit.
 */
#include "MDateFunctions.h"

#include "MLocale.h"
#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

namespace {

// Guards the three variables below. It is not recursive, so a function holding it must release it
// before calling another one here that locks it.
QMutex g_mutex;
QStringList g_formats; // the list being built by the enumeration
QString g_pattern;     // cached display pattern
// Value of MLocale::localeGeneration() that g_pattern was built for; a different current value
// makes the cached pattern stale.
uint64_t g_patternGeneration = 0;

constexpr int16_t MsgBadDate = 1475;
constexpr int16_t MsgDataIncomplete = 1519;

// Win32 picture with every yyyy turned into yy or the other way round.
QString withOtherYearLength(const QString& picture) {
    QString out;
    bool quoted = false;
    for (int i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        // Only a run of y outside quotes is a year field. The whole run is replaced at once:
        // "dd/MM/yyyy" gives "dd/MM/yy", and "d.M.yy" gives "d.M.yyyy". A picture without a year
        // comes back unchanged.
        if (!quoted && c == u'y') {
            int n = 0;
            while (i + n < picture.size() && picture.at(i + n) == u'y')
                ++n;
            out += n >= 3 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool isDateSeparatorChar(QChar c, const QString& localeSeparator) {
    // Characters of the locale's own separator count too, unless they are letters or digits, since
    // those would break up month names and numbers.
    return c == u'.' || c == u'/' || c == u'-' || c == u',' || c.isSpace() ||
           (!localeSeparator.isEmpty() && localeSeparator.contains(c) && !c.isLetterOrNumber());
}

// Tries the locale's names before the English ones of the C locale, so a local name wins when both
// match. Long, short and standalone forms are compared without regard to case.
std::optional<int> monthFromName(const QString& word, const QLocale& locale) {
    const QLocale english = QLocale::c();
    for (const QLocale* loc : {&locale, &english}) {
        for (int m = 1; m <= 12; ++m) {
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                for (QString name : {loc->monthName(m, f), loc->standaloneMonthName(m, f)}) {
                    // Abbreviations may carry a final dot in the locale data, but the dot is a
                    // separator in splitDateText and so never part of the word passed in.
                    if (name.endsWith(u'.'))
                        name.chop(1);
                    if (!name.isEmpty() && name.compare(word, Qt::CaseInsensitive) == 0)
                        return m;
                }
            }
        }
    }
    return std::nullopt;
}

// Splits off a trailing time of day; returns the date part and the time when one was found.
// nullopt when the text holds something that looks like a time but is none.
std::optional<std::pair<QString, std::optional<QTime>>> splitTime(const QString& text,
                                                                  const QLocale& locale) {
    QStringList amWords{QStringLiteral("am"), QStringLiteral("a")};
    QStringList pmWords{QStringLiteral("pm"), QStringLiteral("p")};
    if (!locale.amText().isEmpty())
        amWords << locale.amText();
    if (!locale.pmText().isEmpty())
        pmWords << locale.pmText();
    QStringList alternatives;
    // Locale texts such as "a.m." hold regex metacharacters, so each word is escaped before it
    // joins the alternation.
    for (const QString& w : amWords + pmWords)
        alternatives << QRegularExpression::escape(w);
    // Anchored at the end of the text. Group 2 is the hour, 3 the minutes, 4 the seconds, which
    // need minutes before them, and 5 the am/pm word.
    const QRegularExpression re(
        QStringLiteral("(^|[\\sT,])(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?)?\\s*(%1)?$")
            .arg(alternatives.join(u'|')),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    const bool hasColon = text.contains(u':');
    // A bare trailing number is no time: in "5 3 24" the pattern matches 24, but without minutes
    // or an am/pm word the whole text stays the date. A colon that belongs to no trailing time
    // makes the text invalid.
    if (!m.hasMatch() || (m.captured(3).isEmpty() && m.captured(5).isEmpty())) {
        if (hasColon)
            return std::nullopt;
        return std::make_pair(text, std::optional<QTime>());
    }
    int hour = m.captured(2).toInt();
    const int minute = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const int second = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const QString ampm = m.captured(5);
    if (!ampm.isEmpty()) {
        const bool pm = pmWords.contains(ampm, Qt::CaseInsensitive);
        if (hour > 12)
            return std::nullopt;
        // On the 12-hour clock 12 counts as 0 before the pm offset is added: 12 am becomes 0, 12
        // pm becomes 12 and 3 pm becomes 15.
        if (hour == 12)
            hour = 0;
        if (pm)
            hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Cuts before the hour, so the separator stays at the end of the date part. The
    // case-insensitive pattern also lets a lower-case t through as separator, which the check
    // below refuses.
    QString datePart = text.left(m.capturedStart(2));
    // The date must be separated from the time.
    if (!datePart.isEmpty() && !datePart.back().isSpace() && datePart.back() != u'T' &&
        datePart.back() != u',')
        return std::nullopt;
    if (datePart.endsWith(u'T'))
        datePart.chop(1);
    return std::make_pair(datePart, std::optional<QTime>(QTime(hour, minute, second)));
}

// Expands a typed year. EightyPivot puts 79 in 2079 and 80 in 1980; the other rule puts 29 in 2029
// and 30 in 1930. EightyPivot adds 2000 to values below 80 whatever their number of digits;
// otherwise years of three or more digits stay as typed.
int yearFromRule(int typed, int digits, MDateFunctions::YearRule rule) {
    if (rule == MDateFunctions::YearRule::EightyPivot) {
        if (typed < 80)
            return 2000 + typed;
        return digits <= 2 ? 1900 + typed : typed;
    }
    if (digits <= 2)
        return typed < 30 ? 2000 + typed : 1900 + typed;
    return typed;
}

// Fills a pattern from patternOfDateFormat, where mm means the month and each slash stands for the
// locale's separator. With "." as separator, "dd/mm/yyyy" and 5 March 2024 give "05.03.2024".
QString applyPattern(const QString& pattern, const QDate& date) {
    QString sep = MLocale::GetLocaleString(MLocale::LOCALE_SDATE);
    if (sep.isEmpty())
        sep = QStringLiteral("/");
    QString out;
    for (int i = 0; i < pattern.size();) {
        if (pattern.mid(i, 4) == QStringLiteral("yyyy")) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (pattern.mid(i, 2) == QStringLiteral("dd")) {
            out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (pattern.mid(i, 2) == QStringLiteral("mm")) {
            out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (pattern.at(i) == u'/') {
            out += sep;
            ++i;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString formatDateValue(const QDateTime& value) {
    const QString pattern = MDateFunctions::GetLocaleDatePattern();
    if (pattern.isEmpty()) {
        // No pattern: the locale's general short form of the value.
        const QLocale locale = MLocale::CurrentLocale();
        return locale.toString(value.date(), QLocale::ShortFormat);
    }
    return applyPattern(pattern, value.date());
}

} // namespace

namespace MDateFunctions {

// Passes each picture through DateFormatEnumProc, which collects them in g_formats, and returns
// that list. The locale's own picture comes first, which GetLocaleDatePattern relies on. Flags
// other than the two handled here give nullopt.
std::optional<QStringList> GetDateFormats(const QLocale& locale, uint32_t flags) {
    QStringList formats;
    if (flags == DATE_SHORTDATE) {
        const QString own = MLocale::ShortDatePicture(locale);
        formats << own << withOtherYearLength(own) << QStringLiteral("yyyy-MM-dd");
    } else if (flags == DATE_LONGDATE) {
        const QString own = MLocale::toWin32DatePicture(locale.dateFormat(QLocale::LongFormat));
        formats << own << withOtherYearLength(own);
    } else {
        return std::nullopt;
    }
    // If the locale has no short picture, the empty entries go and only the ISO form remains, a
    // single entry that GetLocaleDatePattern treats as no pattern.
    formats.removeDuplicates();
    formats.removeAll(QString());

    QMutexLocker lock(&g_mutex);
    g_formats.clear();
    for (const QString& f : formats) {
        const QByteArray ansi = f.toUtf8();
        // The callback locks the same mutex, so holding it across the call would deadlock.
        lock.unlock();
        const int32_t goOn = DateFormatEnumProc(ansi.constData());
        lock.relock();
        if (!goOn)
            return std::nullopt;
    }
    return g_formats;
}

// Enumeration callback: a nonzero result asks for the next picture, and 0, returned for a null
// pointer, stops the enumeration.
int32_t DateFormatEnumProc(const char* lpDateFormatString) {
    if (!lpDateFormatString)
        return 0;
    QMutexLocker lock(&g_mutex);
    g_formats.append(QString::fromUtf8(lpDateFormatString));
    return 1;
}

// Reduces a picture to the order of its fields. Only the first letter of each kind counts, and
// widths and separators are normalised: "d.M.yy" becomes "dd/mm/yyyy". A field missing from the
// picture is missing from the pattern too.
QString patternOfDateFormat(const QString& picture) {
    QString pattern;
    bool haveDay = false, haveMonth = false, haveYear = false, quoted = false;
    for (const QChar c : picture) {
        // Literal text in quotes holds no field.
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const char* part = nullptr;
        if (c == u'd' && !haveDay) {
            haveDay = true;
            part = "dd";
        } else if (c == u'M' && !haveMonth) {
            haveMonth = true;
            part = "mm";
        } else if (c == u'y' && !haveYear) {
            haveYear = true;
            part = "yyyy";
        }
        if (part) {
            if (!pattern.isEmpty())
                pattern += u'/';
            pattern += QLatin1String(part);
        }
    }
    return pattern;
}

QString GetLocaleDatePattern() {
    // Read before the formats are built: if the locale changes meanwhile, the result is stored
    // under the old generation and the next call rebuilds it.
    const uint64_t generation = MLocale::localeGeneration();
    {
        QMutexLocker lock(&g_mutex);
        if (!g_pattern.isEmpty() && g_patternGeneration == generation)
            return g_pattern;
    }
    // Runs without the lock, because GetDateFormats takes it itself.
    const std::optional<QStringList> formats =
        GetDateFormats(MLocale::CurrentLocale(), DATE_SHORTDATE);
    if (!formats || formats->size() < 2)
        return QString();
    const QString pattern = patternOfDateFormat(formats->first());
    QMutexLocker lock(&g_mutex);
    // An empty pattern is not cached, since emptiness is what marks the cache as unfilled.
    if (!pattern.isEmpty()) {
        g_pattern = pattern;
        g_patternGeneration = generation;
    }
    return pattern;
}

// Gives the display pattern as a Qt format string, with the locale's separator in place of the
// slashes.
QString DisplayDateFormat() {
    const QString pattern = GetLocaleDatePattern();
    if (pattern.isEmpty())
        return MLocale::CurrentLocale().dateFormat(QLocale::ShortFormat);
    QString sep = MLocale::GetLocaleString(MLocale::LOCALE_SDATE);
    if (sep.isEmpty())
        sep = QStringLiteral("/");
    // Literal text in a Qt format is quoted when it holds letters.
    bool letters = false;
    for (QChar c : sep)
        letters = letters || c.isLetter() || c == u'\'';
    if (letters)
        sep = u'\'' + QString(sep).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
    // In Qt formats mm means minutes, so the month part has to become MM.
    QStringList parts = pattern.split(u'/');
    for (QString& part : parts)
        if (part == QLatin1String("mm"))
            part = QStringLiteral("MM");
    return parts.join(sep);
}

// Accepts a date or a text that reads as one, and returns an empty string for anything else. The
// time of day is not written.
QString FormatDate(const Variant& value) {
    switch (value.type()) {
    case VarType::Date: {
        const QDateTime d = value.toDate();
        return d.isValid() ? formatDateValue(d) : QString();
    }
    case VarType::String: {
        const std::optional<QDateTime> d = readDateText(value.toString());
        return d ? formatDateValue(*d) : QString();
    }
    default:
        return QString();
    }
}

bool ValidateDateText(QLineEdit* txtBox) {
    if (!txtBox)
        return false;
    // While the focus is on the cancel button the text is neither checked nor changed, and no
    // message appears.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->objectName() == QStringLiteral("cmdCancel"))
        return false;
    const QString text = txtBox->text().trimmed();
    if (text.isEmpty()) {
        txtBox->setText(QString());
        return true;
    }
    const std::optional<QDateTime> date = readDateText(text, YearRule::EightyPivot);
    if (!date) {
        MQLGlobal::ShowMessage(modResourceString::GetResText(MsgDataIncomplete),
                               modResourceString::GetResText(MsgBadDate), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        txtBox->setFocus();
        return false;
    }
    // The year is already expanded under EightyPivot here, and passing a date value instead of
    // text keeps FormatDate from applying another rule. A typed time is dropped from the box.
    txtBox->setText(FormatDate(Variant(*date)));
    return true;
}

// Splits text into numbers without expanding the year or checking the length of the month;
// readDateText does both. A time without a date is refused, because no fields remain.
std::optional<DateTextFields> splitDateText(const QString& input, const QLocale& locale) {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto split = splitTime(text, locale);
    if (!split)
        return std::nullopt;
    const QString datePart = split->first;
    const QString localeSep = MLocale::dateSeparatorOf(MLocale::ShortDatePicture(locale));

    // Fields: runs of digits or of letters between runs of separators.
    struct Field {
        QString text;
        bool number;
    };
    QList<Field> fields;
    for (int i = 0; i < datePart.size();) {
        const QChar c = datePart.at(i);
        if (isDateSeparatorChar(c, localeSep)) {
            ++i;
            continue;
        }
        int j = i;
        if (c.isDigit()) {
            while (j < datePart.size() && datePart.at(j).isDigit())
                ++j;
            fields.append({datePart.mid(i, j - i), true});
        } else if (c.isLetter()) {
            while (j < datePart.size() && datePart.at(j).isLetter())
                ++j;
            fields.append({datePart.mid(i, j - i), false});
        } else {
            // Any character that is no separator, digit or letter makes the whole text invalid.
            return std::nullopt;
        }
        i = j;
    }
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;

    // Order of day, month and year in the locale's short format.
    const QString order = [&] {
        const QString picture = MLocale::ShortDatePicture(locale);
        int d = picture.indexOf(u'd'), m = picture.indexOf(u'M'), y = picture.indexOf(u'y');
        if (d < 0 || m < 0)
            return QStringLiteral("dmy");
        // A picture without a year sorts the year last.
        if (y < 0)
            y = picture.size();
        QList<std::pair<int, QChar>> pos{{d, u'd'}, {m, u'm'}, {y, u'y'}};
        std::sort(pos.begin(), pos.end());
        return QString() + pos[0].second + pos[1].second + pos[2].second;
    }();

    DateTextFields out;
    QString dayText, yearText;
    int monthWords = 0;
    QList<QString> numbers;
    for (const Field& f : fields) {
        if (f.number) {
            numbers.append(f.text);
        } else {
            const std::optional<int> m = monthFromName(f.text, locale);
            if (!m)
                return std::nullopt;
            out.month = *m;
            ++monthWords;
        }
    }
    if (monthWords > 1)
        return std::nullopt;

    if (monthWords == 1) {
        // Day and year around a month name: a number of three or more digits is the year,
        // else the locale's order of day and year decides.
        if (numbers.size() == 1) {
            dayText = numbers[0];
        } else {
            const bool yearFirst =
                numbers[0].size() >= 3 ||
                (numbers[1].size() < 3 && order.indexOf(u'y') < order.indexOf(u'd'));
            yearText = yearFirst ? numbers[0] : numbers[1];
            dayText = yearFirst ? numbers[1] : numbers[0];
        }
    } else if (numbers.size() == 2) {
        // Day and month only, in the locale's order.
        const bool monthFirst = order.indexOf(u'm') < order.indexOf(u'd');
        dayText = monthFirst ? numbers[1] : numbers[0];
        const QString monthText = monthFirst ? numbers[0] : numbers[1];
        if (monthText.size() > 2)
            return std::nullopt;
        out.month = monthText.toInt();
    } else {
        QString effective = order;
        // A leading number of three or more digits is taken as the year in any locale, so
        // "2024-03-05" is always 5 March.
        if (numbers[0].size() >= 3)
            effective = QStringLiteral("ymd");
        QString monthText;
        for (int i = 0; i < 3; ++i) {
            const QChar which = effective.at(i);
            if (which == u'd')
                dayText = numbers[i];
            else if (which == u'm')
                monthText = numbers[i];
            else
                yearText = numbers[i];
        }
        if (monthText.size() > 2)
            return std::nullopt;
        out.month = monthText.toInt();
    }
    // Lengths are checked on the text, so "005" is refused as a day although its value would fit.
    if (dayText.size() > 2 || yearText.size() > 4)
        return std::nullopt;
    out.day = dayText.toInt();
    if (!yearText.isEmpty()) {
        out.typedYear = yearText.toInt();
        out.yearDigits = int(yearText.size());
    }
    // Only a coarse range check: 31 February passes here and is refused by QDate in readDateText.
    // A number that failed to convert is 0 and ends here.
    if (out.day < 1 || out.day > 31 || out.month < 1 || out.month > 12)
        return std::nullopt;
    out.time = split->second;
    return out;
}

std::optional<QDateTime> readDateText(const QString& text, const QLocale& locale, YearRule rule) {
    const std::optional<DateTextFields> f = splitDateText(text, locale);
    if (!f)
        return std::nullopt;
    // Without a typed year the current one applies, so "29 February" reads only in a leap year.
    const int year = f->typedYear ? yearFromRule(*f->typedYear, f->yearDigits, rule)
                                  : QDate::currentDate().year();
    // Keeps results to years from 100 to 9999; "0099" stays 99 under either rule and is refused.
    if (year < 100 || year > 9999)
        return std::nullopt;
    const QDate date(year, f->month, f->day);
    if (!date.isValid())
        return std::nullopt;
    return Variant::naive(date, f->time.value_or(QTime(0, 0)));
}

std::optional<QDateTime> readDateText(const QString& text, YearRule rule) {
    return readDateText(text, MLocale::CurrentLocale(), rule);
}

bool isDateText(const QString& text) {
    return readDateText(text).has_value();
}

// Clearing the pattern alone forces a rebuild, since GetLocaleDatePattern ignores an empty one
// whatever the generation.
void ResetPatternCache() {
    QMutexLocker lock(&g_mutex);
    g_pattern.clear();
    g_patternGeneration = 0;
}

} // namespace MDateFunctions
