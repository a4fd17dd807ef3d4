/*
 * Converts between text and dates or times by the default locale's formats. shortDatePattern is
 * the root of the date side: the separator, the order of day and month and the formatted text all
 * derive from it, so writing and reading a date agree on the order. Patterns are fetched afresh on
 * each call, so a changed default locale takes effect at once. Unreadable text gives an empty
 * optional and no exception.
 */
#include "DateLocale.h"

#include <QLocale>
#include <QStringList>

namespace DateLocale {
namespace {

// Quotes mark literal text in a pattern, where a t is an ordinary letter and stays. Outside them
// the t goes, and trimming removes the space it leaves: "HH:mm:ss t" becomes "HH:mm:ss".
QString withoutZone(QString pattern) {
    QString out;
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.trimmed();
}

// Skips quoted text, letters and spaces, so "dd.MM.yyyy" gives the full stop; the fallback covers
// a pattern with no other sign.
QString firstSeparator(const QString& pattern, const QString& fallback) {
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

// Numbers of the text; false when a letter or an over-long number is found.
bool numbersOf(const QString& text, QList<int>& values, QList<int>& lengths) {
    QString run;
    // Ends the current run of digits. An empty run is no error, so neighbouring separators as in
    // "5. 3" add no number.
    auto flush = [&]() {
        if (run.isEmpty())
            return true;
        if (run.size() > 4)
            return false;
        values << run.toInt();
        // The length is kept because toInt loses leading zeros: "24" means 2024, but "0024" is the
        // year 24, which textToDate rejects.
        lengths << int(run.size());
        run.clear();
        return true;
    };
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            run += c;
            continue;
        }
        if (c.isLetter())
            return false;
        if (!flush())
            return false;
    }
    return flush();
}

int completeYear(int year, int digits) {
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

} // namespace

QString shortDatePattern() {
    // Switzerland writes day.month.year in every language; Qt's en_CH data says dd/MM/yyyy.
    if (QLocale().territory() == QLocale::Switzerland)
        return QStringLiteral("dd.MM.yyyy");
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    const int y = int(pattern.indexOf(u'y'));
    if (y >= 0) {
        int end = y;
        while (end < pattern.size() && pattern[end] == u'y')
            ++end;
        // In "dd.MM.yy" the run starts at 6 and ends at 8, so its two letters are replaced by
        // four.
        if (end - y < 4)
            pattern.replace(y, end - y, QStringLiteral("yyyy"));
    }
    return pattern;
}

QString shortTimePattern() {
    return withoutZone(QLocale().timeFormat(QLocale::ShortFormat));
}

QString longTimePattern() {
    return withoutZone(QLocale().timeFormat(QLocale::LongFormat));
}

QString dateSeparator() {
    return firstSeparator(shortDatePattern(), QStringLiteral("/"));
}

QString timeSeparator() {
    return firstSeparator(longTimePattern(), QStringLiteral(":"));
}

Order dateOrder() {
    const QString p = shortDatePattern();
    const auto d = p.indexOf(u'd'), m = p.indexOf(u'M'), y = p.indexOf(u'y');
    // indexOf gives -1 for a missing letter, hence the tests for zero or more; a pattern that fits
    // neither case counts as day first.
    if (y >= 0 && y < d && y < m)
        return Order::YearMonthDay;
    if (m >= 0 && d >= 0 && m < d)
        return Order::MonthDayYear;
    return Order::DayMonthYear;
}

QString formatShortDate(const QDate& date) {
    return QLocale().toString(date, shortDatePattern());
}

QString formatShortTime(const QTime& time) {
    return QLocale().toString(time, shortTimePattern());
}

QString formatLongTime(const QTime& time) {
    return QLocale().toString(time, longTimePattern());
}

QDateTime timeValue(const QTime& time) {
    // An invalid time counts as midnight.
    return QDateTime(QDate(1899, 12, 30), time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QString defaultText(const QDateTime& value) {
    // The zero date has to be tested first: midnight on it is a time value and shows as a time,
    // not as a day in 1899.
    if (value.date() == QDate(1899, 12, 30))
        return formatLongTime(value.time());
    if (value.time() == QTime(0, 0))
        return formatShortDate(value.date());
    return formatShortDate(value.date()) + u' ' + formatLongTime(value.time());
}

std::optional<QDateTime> textToDate(const QString& text, const QDate& today) {
    QList<int> n, len;
    if (!numbersOf(text, n, len))
        return std::nullopt;
    if (n.size() != 2 && n.size() != 3 && n.size() != 5 && n.size() != 6)
        return std::nullopt;
    // The today argument only supplies the year for a text of two numbers, so 29 February without
    // a year is a date only when that year is a leap year.
    int day = 0, month = 0, year = today.year();
    const Order order = dateOrder();
    if (n.size() == 2) {
        if (order == Order::DayMonthYear) {
            day = n[0];
            month = n[1];
        } else {
            month = n[0];
            day = n[1];
        }
    } else if (len[0] >= 3 || order == Order::YearMonthDay) {
        // A first number of three or four digits is taken as the year whatever the locale, so
        // 2024-03-05 is 5 March 2024 everywhere.
        year = completeYear(n[0], len[0]);
        month = n[1];
        day = n[2];
    } else if (order == Order::MonthDayYear) {
        month = n[0];
        day = n[1];
        year = completeYear(n[2], len[2]);
    } else {
        day = n[0];
        month = n[1];
        year = completeYear(n[2], len[2]);
    }
    if (year < 100 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (n.size() >= 5) {
        const int second = n.size() == 6 ? n[5] : 0;
        if (n[3] > 23 || n[4] > 59 || second > 59)
            return std::nullopt;
        time = QTime(n[3], n[4], second);
    }
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QTime> textToTime(const QString& text) {
    QList<int> numbers;
    int marker = 0; // 0 none, 1 AM, 2 PM
    QString digits, letters;
    auto flushDigits = [&]() {
        if (digits.isEmpty())
            return true;
        // Digits after a marker are refused, so "5 PM 30" is no time.
        if (digits.size() > 4 || marker != 0)
            return false;
        numbers << digits.toInt();
        digits.clear();
        return true;
    };
    auto flushLetters = [&]() {
        if (letters.isEmpty())
            return true;
        const QString l = letters.toUpper();
        letters.clear();
        if (marker != 0 || numbers.isEmpty())
            return false;
        if (l == u"A" || l == u"AM")
            marker = 1;
        else if (l == u"P" || l == u"PM")
            marker = 2;
        else
            return false;
        return true;
    };
    // The added space makes the loop flush the last run as well.
    for (QChar c : text + u' ') {
        if (c >= u'0' && c <= u'9') {
            if (!flushLetters())
                return std::nullopt;
            digits += c;
        } else if (c.isLetter()) {
            if (!flushDigits())
                return std::nullopt;
            letters += c;
        } else {
            // At most one of the two buffers is filled here, because a digit flushes the letters
            // and a letter flushes the digits.
            if (!flushDigits() || !flushLetters())
                return std::nullopt;
        }
    }
    if (numbers.isEmpty() || numbers.size() > 3 || (numbers.size() == 1 && marker == 0))
        return std::nullopt;
    int hour = numbers[0];
    const int minute = numbers.size() > 1 ? numbers[1] : 0;
    const int second = numbers.size() > 2 ? numbers[2] : 0;
    if (marker != 0) {
        if (hour > 12)
            return std::nullopt;
        // 12 AM becomes 0 and 12 PM stays 12, while 1 PM becomes 13.
        if (marker == 1 && hour == 12)
            hour = 0;
        else if (marker == 2 && hour < 12)
            hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QTime(hour, minute, second);
}

} // namespace DateLocale
