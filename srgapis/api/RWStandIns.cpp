/*
 * Implements the calendar arithmetic and local time conversions behind the text, date and time
 * classes. A date is checked once, when it is built, and turned into a single day number; day,
 * month and year are worked out again from that number on each request. A time is built from a
 * date and a time of day through mktime and read back through localtime_r, so both directions
 * depend on the process's time zone. Invalid input does not throw but leaves the object invalid.
 */
#include "RWStandIns.h"

#include <cctype>

void RWCString::toUpper() {
    // toupper is undefined for negative values other than EOF, so a char above 127 must become
    // unsigned first.
    for (char& c : *this)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

namespace {

bool leapYear(unsigned year) {
    // Full centuries are leap years only when divisible by 400: 2000 is one, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned daysInMonth(unsigned month, unsigned year) {
    static const unsigned DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; the RWDate constructor tests that before
    // calling.
    return month == 2 && leapYear(year) ? 29 : DAYS[month - 1];
}

// Julian day number of a Gregorian date.
long dayNumber(unsigned day, unsigned month, unsigned year) {
    // Years are counted from March, which puts the leap day at the end. For 1 January 2000, a is
    // 1, y is 6799 and m is 10, and the result is 2451545.
    long a = (14 - static_cast<long>(month)) / 12;
    long y = static_cast<long>(year) + 4800 - a;
    long m = static_cast<long>(month) + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

std::string formatTm(const std::tm& tm, const char* format) {
    char buffer[128];
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    // strftime returns 0 when the text does not fit and leaves the buffer undefined; building from
    // n then gives an empty text.
    return std::string(buffer, n);
}

} // namespace

RWDate::RWDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    m_day = dayNumber(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

RWDate::RWDate(unsigned day, unsigned month, unsigned year) {
    // Must come before the check, because the leap year rule needs the full year: 99 is tested as
    // 1999. A date that fails the check keeps day number 0.
    if (year < 100)
        year += 1900;
    if (month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year))
        m_day = dayNumber(day, month, year);
}

void RWDate::parts(unsigned& day, unsigned& month, unsigned& year) const {
    if (!isValid()) {
        day = month = year = 0;
        return;
    }
    // Reverses dayNumber. For 2451545, b is 67, d is 99, e is 306 and m is 10. Month 10 counted
    // from March is January of the next year, hence the m / 10 terms, and the result is 1 January
    // 2000.
    long a = m_day + 32044;
    long b = (4 * a + 3) / 146097;
    long c = a - 146097 * b / 4;
    long d = (4 * c + 3) / 1461;
    long e = c - 1461 * d / 4;
    long m = (5 * e + 2) / 153;
    day = static_cast<unsigned>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<unsigned>(m + 3 - 12 * (m / 10));
    year = static_cast<unsigned>(100 * b + d - 4800 + m / 10);
}

unsigned RWDate::day() const {
    unsigned d, m, y;
    parts(d, m, y);
    return d;
}

unsigned RWDate::month() const {
    unsigned d, m, y;
    parts(d, m, y);
    return m;
}

unsigned RWDate::year() const {
    unsigned d, m, y;
    parts(d, m, y);
    return y;
}

std::string RWDate::asString(char format) const {
    unsigned d, m, y;
    parts(d, m, y);
    std::tm tm{};
    tm.tm_mday = static_cast<int>(d);
    tm.tm_mon = static_cast<int>(m) - 1;
    tm.tm_year = static_cast<int>(y) - 1900;
    const char spec[] = {'%', format, '\0'};
    return formatTm(tm, spec);
}

RWTime::RWTime() : m_seconds(std::time(nullptr)), m_valid(m_seconds != std::time_t(-1)) {}

RWTime::RWTime(const RWDate& date, unsigned hour, unsigned minute, unsigned second) {
    // Returning here leaves the seconds at 0 and the time invalid, so all times rejected by this
    // test compare equal.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return;
    std::tm tm{};
    tm.tm_mday = static_cast<int>(date.day());
    tm.tm_mon = static_cast<int>(date.month()) - 1;
    tm.tm_year = static_cast<int>(date.year()) - 1900;
    tm.tm_hour = static_cast<int>(hour);
    tm.tm_min = static_cast<int>(minute);
    tm.tm_sec = static_cast<int>(second);
    // Lets mktime work out whether summer time applies on that date; 0 would read every time as
    // standard time.
    tm.tm_isdst = -1;
    m_seconds = std::mktime(&tm);
    m_valid = m_seconds != std::time_t(-1);
}

std::tm RWTime::local() const {
    std::tm tm{};
    localtime_r(&m_seconds, &tm);
    return tm;
}

unsigned RWTime::hour() const {
    return static_cast<unsigned>(local().tm_hour);
}
unsigned RWTime::minute() const {
    return static_cast<unsigned>(local().tm_min);
}
unsigned RWTime::second() const {
    return static_cast<unsigned>(local().tm_sec);
}

RWDate RWTime::date() const {
    std::tm tm = local();
    return RWDate(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

std::string RWTime::asString() const {
    std::tm tm = local();
    return formatTm(tm, "%x") + " " + formatTm(tm, "%X");
}
