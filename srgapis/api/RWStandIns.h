#pragma once

#include <cstddef>
#include <ctime>
#include <string>

// Small stand-ins for the text, date, time and error classes the API layer is written
// against: a text over std::string, a date as a day number, a time as seconds since the epoch
// read in local time, and an error base.

typedef int SrgBoolean;

class RWCString : public std::string {
public:
    using std::string::string;
    RWCString() = default;
    RWCString(const std::string& text) : std::string(text) {}
    RWCString(std::string&& text) : std::string(std::move(text)) {}

    const char* data() const { return c_str(); }
    bool isNull() const { return empty(); }
    bool contains(const std::string& part) const { return find(part) != npos; }
    // The first n characters (all of them when the text is shorter).
    RWCString first(std::size_t n) const { return RWCString(substr(0, n)); }
    void toUpper();
};

// A civil date held as a day number (0 is the invalid date). Two-digit years are 19xx.
class RWDate {
public:
    // Today in local time.
    RWDate();
    RWDate(unsigned day, unsigned month, unsigned year);
    explicit RWDate(long dayNumber) : m_day(dayNumber > 0 ? dayNumber : 0) {}

    bool isValid() const { return m_day != 0; }
    long julian() const { return m_day; }
    unsigned day() const;
    unsigned month() const;
    unsigned year() const;
    // strftime form of the date ('x' is the locale's date form).
    std::string asString(char format = 'x') const;

    RWDate operator-(long days) const { return isValid() ? RWDate(m_day - days) : RWDate(0L); }
    bool operator==(const RWDate& other) const { return m_day == other.m_day; }

private:
    void parts(unsigned& day, unsigned& month, unsigned& year) const;
    long m_day = 0;
};

// A point in time; hour, minute and second are read in the local time zone.
class RWTime {
public:
    // Now.
    RWTime();
    // The local time of day on a date; an impossible date or time gives an invalid value.
    RWTime(const RWDate& date, unsigned hour, unsigned minute, unsigned second);

    bool isValid() const { return m_valid; }
    std::time_t seconds() const { return m_seconds; }
    unsigned hour() const;
    unsigned minute() const;
    unsigned second() const;
    RWDate date() const;
    // The date in the locale's date form, a blank and the time in the locale's time form.
    std::string asString() const;

    bool operator==(const RWTime& other) const {
        return m_valid == other.m_valid && m_seconds == other.m_seconds;
    }

private:
    std::tm local() const;
    std::time_t m_seconds = 0;
    bool m_valid = false;
};

// The error base of the kit; bounds errors of direct list access are of this kind.
class RWxmsg {
public:
    explicit RWxmsg(const std::string& why) : m_why(why) {}
    virtual ~RWxmsg() = default;
    const char* why() const { return m_why.c_str(); }

private:
    std::string m_why;
};

class RWBoundsErr : public RWxmsg {
public:
    using RWxmsg::RWxmsg;
};
