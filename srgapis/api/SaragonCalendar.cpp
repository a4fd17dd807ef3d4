/*
 * Holds a calendar date and a time of day as two library values plus the six numbers last
 * requested, and converts them to and from the server's structures. Setters rebuild a library
 * value from one new number and the kept others, so a calendar may pass through an impossible date
 * on its way to a possible one. The getters, the text forms and the filled server structures go
 * through checkDate, which raises 73005 when date or time is invalid. A cleared calendar is
 * written to the server as zeros instead.
 */
#include "SaragonCalendar.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "SrgException.h"
#include "saragon.h"

// Built during static initialisation, so an initialiser in another source file should not count on
// them.
const Locale Locale::GERMAN("de", "", "");
const Locale Locale::FRANCE("fr", "", "");
const Locale Locale::ITALIAN("it", "", "");
const Locale Locale::ENGLISH("en", "", "");

// Language and country are cut to their first two characters, so "deutsch" is kept as "de"; the
// variant is kept whole.
void Locale::set(const RWCString& language, const RWCString& country, const RWCString& variant) {
    mLanguage = language.first(2);
    mCountry = country.first(2);
    mVariant = variant;
}

// The default library values are today and now; setTime then rebuilds the time from whole parts so
// that mTime and mParts agree from the start.
SaragonCalendar::SaragonCalendar() {
    unsigned h, m, s;
    timeParts(h, m, s);
    setTime(h, m, s);
    mParts[0] = mDate.year();
    mParts[1] = mDate.month();
    mParts[2] = mDate.day();
}

// The time of day is the current one, not midnight: mTime is built by default, and the zeros in
// mParts are read only if it is invalid.
SaragonCalendar::SaragonCalendar(unsigned year, unsigned month, unsigned day)
    : mDate(day, month, year), mParts{year, month, day, 0, 0, 0} {
    unsigned h, m, s;
    timeParts(h, m, s);
    setTime(h, m, s);
}

SaragonCalendar::SaragonCalendar(unsigned year, unsigned month, unsigned day, unsigned hour,
                                 unsigned minute, unsigned second)
    : mDate(day, month, year), mParts{year, month, day, hour, minute, second} {
    setTime(hour, minute, second);
}

// While mTime is invalid the numbers last requested stand in for it. After setHour(99) at
// 10:30:15, setMinute(45) still sees hour 99 and the time stays invalid; a later setHour(8) gives
// 08:45:15.
void SaragonCalendar::timeParts(unsigned& hour, unsigned& minute, unsigned& second) const {
    if (mTime.isValid()) {
        hour = mTime.hour();
        minute = mTime.minute();
        second = mTime.second();
    } else {
        hour = mParts[3];
        minute = mParts[4];
        second = mParts[5];
    }
}

// Today's date at that time of day.
void SaragonCalendar::setTime(unsigned hour, unsigned minute, unsigned second) {
    mTime = RWTime(RWDate(), hour, minute, second);
    mParts[3] = hour;
    mParts[4] = minute;
    mParts[5] = second;
}

// Keeps the requested numbers even when they form no date. From 31 January 2024, setMonth(2) asks
// for 31 February and the date becomes invalid, but the kept numbers let setDay(29) arrive at 29
// February 2024. It also marks a cleared calendar as set again.
void SaragonCalendar::setDate(unsigned year, unsigned month, unsigned day) {
    srgTraceEnter("SaragonCalendar::setDate");
    mDate = RWDate(day, month, year);
    mParts[0] = year;
    mParts[1] = month;
    mParts[2] = day;
    mSet = 1;
    srgTraceLeave("SaragonCalendar::setDate");
}

// The single-part setters take the other two numbers from mParts and not from mDate, which has
// none to offer while it is invalid.
void SaragonCalendar::setYear(unsigned year) {
    setDate(year, mParts[1], mParts[2]);
}
void SaragonCalendar::setMonth(unsigned month) {
    setDate(mParts[0], month, mParts[2]);
}
void SaragonCalendar::setDay(unsigned day) {
    setDate(mParts[0], mParts[1], day);
}

void SaragonCalendar::setHour(unsigned hour) {
    srgTraceEnter("SaragonCalendar::setHour");
    unsigned h, m, s;
    timeParts(h, m, s);
    setTime(hour, m, s);
    mSet = 1;
    srgTraceLeave("SaragonCalendar::setHour");
}

void SaragonCalendar::setMinute(unsigned minute) {
    srgTraceEnter("SaragonCalendar::setMinute");
    unsigned h, m, s;
    timeParts(h, m, s);
    setTime(h, minute, s);
    mSet = 1;
    srgTraceLeave("SaragonCalendar::setMinute");
}

void SaragonCalendar::setSecond(unsigned second) {
    srgTraceEnter("SaragonCalendar::setSecond");
    unsigned h, m, s;
    timeParts(h, m, s);
    setTime(h, m, second);
    mSet = 1;
    srgTraceLeave("SaragonCalendar::setSecond");
}

// Tests date and time together, so an invalid hour makes even getYear raise 73005. mSet plays no
// part: a cleared calendar with valid values passes.
void SaragonCalendar::checkDate() const {
    if (isNoDate())
        throw SaragonException(73005, RWCString("Illegal date!"), SRG_POS);
}

unsigned SaragonCalendar::getYear() const {
    checkDate();
    return mDate.year();
}

unsigned SaragonCalendar::getMonth() const {
    checkDate();
    return mDate.month();
}

unsigned SaragonCalendar::getDay() const {
    checkDate();
    return mDate.day();
}

unsigned SaragonCalendar::getHour() const {
    checkDate();
    return mTime.hour();
}

unsigned SaragonCalendar::getMinute() const {
    checkDate();
    return mTime.minute();
}

unsigned SaragonCalendar::getSecond() const {
    checkDate();
    return mTime.second();
}

SaragonCalendar SaragonCalendar::getOneMonthAgo() const {
    checkDate();
    SaragonCalendar earlier(*this);
    // A month is taken as 30 days, not as a calendar month: 31 March gives 1 March. The time of
    // day is carried over, and mParts must follow mDate or the next single-part setter would start
    // from the old date.
    earlier.mDate = mDate - 30;
    earlier.mParts[0] = earlier.mDate.year();
    earlier.mParts[1] = earlier.mDate.month();
    earlier.mParts[2] = earlier.mDate.day();
    return earlier;
}

SaragonCalendar::operator RWCString() const {
    checkDate();
    return RWCString(mDate.asString('x') + " " + mTime.asString());
}

void SaragonCalendar::getDateAsString(char* out) const {
    checkDate();
    // Two digits for the day, two for the month and four for the year, with leading zeros: 5 March
    // 2024 becomes 05032024.
    unsigned day = mDate.day(), month = mDate.month(), year = mDate.year();
    out[0] = ApiMapper::int2char(static_cast<int>(day / 10));
    out[1] = ApiMapper::int2char(static_cast<int>(day % 10));
    out[2] = ApiMapper::int2char(static_cast<int>(month / 10));
    out[3] = ApiMapper::int2char(static_cast<int>(month % 10));
    out[4] = ApiMapper::int2char(static_cast<int>(year / 1000));
    out[5] = ApiMapper::int2char(static_cast<int>(year / 100 % 10));
    out[6] = ApiMapper::int2char(static_cast<int>(year / 10 % 10));
    out[7] = ApiMapper::int2char(static_cast<int>(year % 10));
    out[8] = '\0';
}

// The numbers in mParts are not compared, but mSet is, so a cleared calendar differs from a set
// one with the same date.
int SaragonCalendar::operator==(const SaragonCalendar& other) const {
    return mInfinite == other.mInfinite && mSet == other.mSet && mDate == other.mDate &&
           mTime == other.mTime;
}

void SaragonCalendar::setData(const Global_Date& date) {
    srgTraceEnter("SaragonCalendar::setData");
    // A bare date brings no time, so the hour of an earlier value is reset to midnight. The three
    // calls replace all three kept numbers, which also ends an invalid time held before.
    setHour(0);
    setMinute(0);
    setSecond(0);
    // The server's 16-bit fields; a negative one is no date.
    setDate(date.year < 0 ? 0u : static_cast<unsigned>(date.year),
            date.month < 0 ? 0u : static_cast<unsigned>(date.month),
            date.day < 0 ? 0u : static_cast<unsigned>(date.day));
    mSet = 1;
    srgTraceLeave("SaragonCalendar::setData");
}

void SaragonCalendar::setData(const Global_Date& date, const Global_Time& time) {
    // Has to come first, because it resets the time to midnight. A 99 stored by one of the setters
    // below survives the next ones through mParts, so hour -1 with valid minutes still ends as an
    // invalid time.
    setData(date);
    // A negative server value becomes an impossible one, and so an invalid time.
    setHour(time.hour < 0 ? 99u : static_cast<unsigned>(time.hour));
    setMinute(time.minute < 0 ? 99u : static_cast<unsigned>(time.minute));
    setSecond(time.second < 0 ? 99u : static_cast<unsigned>(time.second));
}

void SaragonCalendar::setData(const Global_DateTime& dateTime) {
    setData(dateTime.date, dateTime.time);
}

void SaragonCalendar::toCorbaStructure(Global_Date& date) const {
    if (mSet == 1) {
        checkDate();
        date.year = static_cast<std::int16_t>(mDate.year());
        date.month = static_cast<std::int16_t>(mDate.month());
        date.day = static_cast<std::int16_t>(mDate.day());
    } else {
        date.year = date.month = date.day = 0;
    }
}

void SaragonCalendar::toCorbaStructure(Global_Date& date, Global_Time& time) const {
    // Runs checkDate before the first field is written, so an invalid calendar leaves both
    // structures as they were.
    toCorbaStructure(date);
    if (mSet == 1) {
        time.hour = static_cast<std::int16_t>(getHour());
        time.minute = static_cast<std::int16_t>(getMinute());
        time.second = static_cast<std::int16_t>(getSecond());
    } else {
        time.hour = time.minute = time.second = 0;
    }
}

void SaragonCalendar::toCorbaStructure(Global_DateTime& dateTime) const {
    toCorbaStructure(dateTime.date, dateTime.time);
}

void TimeIntervall::toCorbaStructure(Global_DateInterval& interval) const {
    // Each end is converted on its own: a cleared one goes out as zeros, and an invalid mTo raises
    // after the first end has been written.
    mFrom.toCorbaStructure(interval.from);
    mTo.toCorbaStructure(interval.to);
}
