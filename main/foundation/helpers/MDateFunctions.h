#pragma once
// Dates as the user's regional settings show them, and dates typed into text boxes.
//
// The display pattern is built from the first of the locale's short-date formats: "dd", "mm"
// and "yyyy" in the order of day, month and year there, joined by "/", which stands for the
// locale's date separator. So a Swiss German user sees 05.03.2004, an American 03/05/2004.
//
// Reading a typed date (readDateText) is lenient, in the manner of the old runtime:
// - two or three fields separated by runs of ".", "/", "-", ",", blanks or the locale's date
//   separator; the order of day, month and year is the order of the locale's short format,
//   except that a first field of three or four digits is always the year (2004-03-05);
// - a month may be written as a name of the locale or in English ("5. März 2004",
//   "March 5, 2004"); a missing year means the current year;
// - an optional time of day follows after blanks: h:m[:s] with an optional AM/PM (or the
//   locale's texts for them), or h followed by AM/PM; ISO "T" between date and time is read;
// - impossible dates (31.4., 29.2. outside leap years, month 13) never read as dates, and a
//   time alone is not a date;
// - one- and two-digit years follow the given rule (see YearRule); longer years stay as typed.

#include "Variant.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace MDateFunctions {

constexpr uint32_t DATE_SHORTDATE = 0x1;
constexpr uint32_t DATE_LONGDATE = 0x2;

// The locale's date formats of the given kind as Win32 pictures; no list for unknown flags.
// Built from QLocale: first the locale's own format of that kind, then the same format with
// the other year length (yy <-> yyyy), then for short dates the ISO form yyyy-MM-dd, without
// duplicates. So every locale lists at least two short formats, its own first.
std::optional<QStringList> GetDateFormats(const QLocale& locale, uint32_t flags);
// Adds one format (a zero-terminated text in the system's code page, UTF-8 here) to the list
// being built; 1 to go on, 0 after a failure.
int32_t DateFormatEnumProc(const char* lpDateFormatString);

// "dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd"... from the first short format; possibly empty.
QString GetLocaleDatePattern();
// The display pattern as a QDate format with the locale's date separator ("dd.MM.yyyy"), for
// code that formats through Qt (reports); the locale's short format when there is no pattern.
QString DisplayDateFormat();
// The display pattern of one date picture: the first d, M and y in their order.
QString patternOfDateFormat(const QString& picture);
// The date of a Date value or of a text that reads as a date, in the display pattern;
// empty for Null, numbers and anything that is not a date. The time is not shown.
QString FormatDate(const Variant& value);
// Checks and normalises a date box when it loses the focus. False without a check while the
// focus is on a button named "cmdCancel"; an unreadable date is reported (messages 1475 and
// 1519) and the focus returns to the box. A year typed below 80 is 2000 plus that number.
bool ValidateDateText(QLineEdit* txtBox);

// How one- and two-digit years are read.
enum class YearRule {
    Usual,       // 00-29 -> 2000-2029, 30-99 -> 1930-1999 (the reading "in the usual way")
    EightyPivot, // any typed year number below 80 -> 2000 + number; 80-99 -> 1980-1999
};

// The parts of a typed date before any year rule is applied.
struct DateTextFields {
    int day = 0;
    int month = 0;
    std::optional<int> typedYear; // the number as typed ("04" gives 4), none when omitted
    int yearDigits = 0;
    std::optional<QTime> time; // when a time of day was typed
};

std::optional<DateTextFields> splitDateText(const QString& text, const QLocale& locale);
// The date (and time, midnight when none) a text reads as, as a naive date-time.
std::optional<QDateTime> readDateText(const QString& text, const QLocale& locale,
                                      YearRule rule = YearRule::Usual);
std::optional<QDateTime> readDateText(const QString& text, YearRule rule = YearRule::Usual);
// True when the text reads as a date in the user's locale.
bool isDateText(const QString& text);

// Forgets the cached display pattern (the locale changes are noticed without this).
void ResetPatternCache();

} // namespace MDateFunctions
