#pragma once
// The user's locale as the date and time controls see it: separators, the named formats
// "Short Date", "Short Time" and "Long Time", and the conversion of text to a date or a time.
//
// Formats come from the default QLocale; "Short Date" always shows a four-digit year
// (dd.MM.yy becomes dd.MM.yyyy), a Swiss locale's is dd.MM.yyyy in every language, and the
// time formats carry no time zone.
//
// Text to date, the rules:
//  - the text is taken apart into runs of digits; any other character separates them, and a
//    letter makes the text unreadable (month names are not read);
//  - three numbers are day, month and year in the order of the locale's short date format;
//    when the first number has three or four digits the order is year, month, day;
//  - two numbers are day and month in the locale's order (month and day when the locale puts
//    the year first); the year is the current year;
//  - a one- or two-digit year lies in 1930..2029 (00..29 are 2000..2029, 30..99 1930..1999);
//    a three- or four-digit year is taken as written and must lie in 100..9999;
//  - five or six numbers are a date followed by hours, minutes and optional seconds;
//  - the day must exist in its month: nothing rolls over into another month;
//  - one number alone, four, or more than six, are no date.
//
// Text to time: runs of digits and the markers A, P, AM, PM (any case; other letters make the
// text unreadable); one number with a marker is an hour, two are hours and minutes, three add
// seconds. Hours 0..23, or 1..12 (and 0) with a marker; minutes and seconds 0..59.

#include "DateControlsTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace DateLocale {

enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };

BWDATE6_EXPORT QString shortDatePattern();
BWDATE6_EXPORT QString shortTimePattern();
BWDATE6_EXPORT QString longTimePattern();
// The short date separator and the time separator of the locale.
BWDATE6_EXPORT QString dateSeparator();
BWDATE6_EXPORT QString timeSeparator();
BWDATE6_EXPORT Order dateOrder();

BWDATE6_EXPORT QString formatShortDate(const QDate& date);
BWDATE6_EXPORT QString formatShortTime(const QTime& time);
BWDATE6_EXPORT QString formatLongTime(const QTime& time);
// The default text form of a date value: the short date, followed by the long time when the
// time of day is not midnight; the long time alone for a value on the zero date.
BWDATE6_EXPORT QString defaultText(const QDateTime& value);

BWDATE6_EXPORT std::optional<QDateTime> textToDate(const QString& text,
                                                   const QDate& today = QDate::currentDate());
BWDATE6_EXPORT std::optional<QTime> textToTime(const QString& text);

// The zero date (30 December 1899) that carries a time of day.
BWDATE6_EXPORT QDateTime timeValue(const QTime& time);

} // namespace DateLocale
