/*
 * Declares the date values the API's callers work with: a calendar day with a time, an interval of
 * two such values, and a language and country setting. A calendar may hold an impossible date or
 * time; this is found out when it is read, not when it is set. Clearing is a separate state, kept
 * in mSet, which changes the server form and equality but not the stored date.
 */
#pragma once

#include "RWStandIns.h"

class Global_Date;
class Global_Time;
class Global_DateTime;
class Global_DateInterval;

class SaragonCalendar {
public:
    SaragonCalendar();
    SaragonCalendar(unsigned year, unsigned month, unsigned day);
    SaragonCalendar(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                    unsigned second);

    // Carries the current time of day too, so two calls a second apart give calendars that are not
    // equal.
    static SaragonCalendar getToday() { return SaragonCalendar(); }

    void setDate(unsigned year, unsigned month, unsigned day);
    void setYear(unsigned year);
    void setMonth(unsigned month);
    void setDay(unsigned day);
    void setHour(unsigned hour);
    void setMinute(unsigned minute);
    void setSecond(unsigned second);
    // The stored date stays and the getters still return it; toCorbaStructure now writes zeros.
    // Setting a part afterwards undoes this.
    void clearDate() { mSet = 0; }

    // True when either half is invalid. It does not look at mSet, so a cleared calendar is not "no
    // date" by this test.
    int isNoDate() const { return !mDate.isValid() || !mTime.isValid(); }
    int isInfinite() const { return mInfinite; }

    unsigned getYear() const;
    unsigned getMonth() const;
    unsigned getDay() const;
    unsigned getHour() const;
    unsigned getMinute() const;
    unsigned getSecond() const;
    SaragonCalendar getOneMonthAgo() const;

    // Raises 73005 for an invalid date or time, even where the conversion happens implicitly.
    operator RWCString() const;
    // Nine bytes: DDMMYYYY and a zero byte.
    void getDateAsString(char* out) const;

    int operator==(const SaragonCalendar& other) const;

    void setData(const Global_Date& date);
    void setData(const Global_DateTime& dateTime);
    void setData(const Global_Date& date, const Global_Time& time);
    void toCorbaStructure(Global_Date& date) const;
    void toCorbaStructure(Global_DateTime& dateTime) const;
    void toCorbaStructure(Global_Date& date, Global_Time& time) const;

private:
    void checkDate() const;
    // The stored time of day, or zeros when the time is invalid.
    void timeParts(unsigned& hour, unsigned& minute, unsigned& second) const;

    // Keeps mTime and mParts in step but leaves mSet alone; the public setters mark the calendar
    // as set themselves.
    void setTime(unsigned hour, unsigned minute, unsigned second);

    int mInfinite = 0;
    // 1 when the value is to be sent to the server, 0 after clearDate.
    int mSet = 1;
    RWDate mDate;
    RWTime mTime;
    // The parts last asked for, so that an impossible one can be replaced by a possible one
    // while the others are kept.
    unsigned mParts[6] = {0, 0, 0, 0, 0, 0}; // year, month, day, hour, minute, second
};

// Holds copies of both ends, so later changes to the caller's calendars do not reach it. By
// default both ends are the moment of construction.
class TimeIntervall {
public:
    TimeIntervall() = default;
    TimeIntervall(const SaragonCalendar& from, const SaragonCalendar& to) : mFrom(from), mTo(to) {}
    virtual ~TimeIntervall() = default;
    TimeIntervall(const TimeIntervall&) = default;
    TimeIntervall& operator=(const TimeIntervall&) = default;

    void setFromDate(const SaragonCalendar& from) { mFrom = from; }
    void setToDate(const SaragonCalendar& to) { mTo = to; }
    SaragonCalendar getFromDate() const { return mFrom; }
    SaragonCalendar getToDate() const { return mTo; }
    void toCorbaStructure(Global_DateInterval& interval) const;

private:
    SaragonCalendar mFrom;
    SaragonCalendar mTo;
};

class Locale {
public:
    static const Locale GERMAN;
    static const Locale FRANCE;
    static const Locale ITALIAN;
    static const Locale ENGLISH;

    Locale() = default;
    Locale(const RWCString& language, const RWCString& country, const RWCString& variant) {
        set(language, country, variant);
    }
    RWCString getLanguage() const { return mLanguage; }
    RWCString getCountry() const { return mCountry; }
    RWCString getVariant() const { return mVariant; }
    // Country and variant count as well: "fr" with a country does not equal FRANCE, whose country
    // is empty.
    int operator==(const Locale& other) const {
        return mLanguage == other.mLanguage && mCountry == other.mCountry &&
               mVariant == other.mVariant;
    }

protected:
    void set(const RWCString& language, const RWCString& country, const RWCString& variant);

private:
    RWCString mLanguage;
    RWCString mCountry;
    RWCString mVariant;
};
