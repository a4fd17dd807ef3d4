/*
 * Converts a tagged value between the database's and the program's types. The tag m_type decides
 * which alternative of m_value is read, so the two must change together: std::get throws when they
 * disagree. Boolean, Integer and Long share the int64_t alternative. The converters that take ok
 * set it to true first and, where no case applies, to false with a zero, false or invalid result.
 * Dates are kept as wall-clock times labelled UTC, and numbers become dates by counting days from
 * zeroDate.
 */
#include "Variant.h"

#include <cmath>

Variant::Variant(const QDateTime& v) : m_type(VarType::Date) {
    m_value = naive(v.date(), v.time());
}

// The number is stored as int64_t, the form the converters read for this tag; only the tag marks
// it as an Integer.
Variant Variant::integer(int16_t v) {
    Variant r{int64_t(v)};
    r.m_type = VarType::Integer;
    return r;
}

QDateTime Variant::naive(const QDate& date, const QTime& time) {
    // UTC has no daylight-saving jumps, so every wall-clock time exists and days stay 24 hours
    // long. An invalid time becomes midnight, while an invalid date stays invalid.
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime Variant::zeroDate() {
    return naive(QDate(1899, 12, 30));
}

Variant Variant::makeDate(int year, int month, int day, int hour, int minute, int second) {
    return Variant(naive(QDate(year, month, day), QTime(hour, minute, second)));
}

Variant Variant::now() {
    // The clock is read once, so that date and time belong to the same moment even around
    // midnight. The milliseconds are dropped below.
    const QDateTime local = QDateTime::currentDateTime();
    const QTime t = local.time();
    return Variant(naive(local.date(), QTime(t.hour(), t.minute(), t.second())));
}

bool Variant::isNumeric() const {
    switch (m_type) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

bool Variant::toBool(bool* ok) const {
    if (ok)
        *ok = true;
    switch (m_type) {
    // Empty and Null count as false and as a successful conversion; the number converters treat
    // them as zero in the same way.
    case VarType::Empty:
    case VarType::Null:
        return false;
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
        return std::get<int64_t>(m_value) != 0;
    case VarType::Double:
        return std::get<double>(m_value) != 0.0;
    case VarType::Currency:
        return !std::get<Currency>(m_value).isZero();
    case VarType::String: {
        const QString s = std::get<QString>(m_value).trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        bool numOk = false;
        // Other text counts by its numeric value: "0.0" is false, "-1" is true, and "yes" fails
        // the conversion.
        double d = s.toDouble(&numOk);
        if (numOk)
            return d != 0.0;
        break;
    }
    default:
        break;
    }
    if (ok)
        *ok = false;
    return false;
}

int64_t Variant::toLong(bool* ok) const {
    if (ok)
        *ok = true;
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        return 0;
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
        return std::get<int64_t>(m_value);
    case VarType::Double: {
        // banker's rounding, as the runtime's integer conversion
        const double d = std::get<double>(m_value);
        // The bound lies just below 2^63, so the cast is defined. In the default rounding mode
        // halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18)
            return int64_t(std::nearbyint(d));
        break;
    }
    case VarType::Currency: {
        const int64_t raw = std::get<Currency>(m_value).raw();
        int64_t q = raw / Currency::Scale;
        int64_t r = raw % Currency::Scale;
        const int64_t half = Currency::Scale / 2;
        // The same rounding done in integers: 2.5 is raw 25000, with q 2 and r 5000, and stays 2
        // because q is even; -3.5 has q -3 and moves to -4.
        if (r > half || (r == half && (q % 2 != 0)))
            ++q;
        else if (r < -half || (r == -half && (q % 2 != 0)))
            --q;
        return q;
    }
    case VarType::String: {
        bool numOk = false;
        const QString s = std::get<QString>(m_value).trimmed();
        // The integer reading comes first because a double cannot hold every whole number above
        // 2^53. Only text such as "12.5" or "1e3" goes on to the double.
        qlonglong v = s.toLongLong(&numOk);
        if (numOk)
            return v;
        double d = s.toDouble(&numOk);
        if (numOk && std::fabs(d) < 9.2e18)
            return int64_t(std::nearbyint(d));
        break;
    }
    case VarType::Date:
        return int64_t(std::floor(toDouble()));
    default:
        break;
    }
    if (ok)
        *ok = false;
    return 0;
}

double Variant::toDouble(bool* ok) const {
    if (ok)
        *ok = true;
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        return 0.0;
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
        return double(std::get<int64_t>(m_value));
    case VarType::Double:
        return std::get<double>(m_value);
    case VarType::Currency:
        return std::get<Currency>(m_value).toDouble();
    case VarType::Date: {
        // days since the zero date, time as the fraction (the runtime's serial date)
        const QDateTime& d = std::get<QDateTime>(m_value);
        const qint64 days = zeroDate().date().daysTo(d.date());
        const double frac = d.time().msecsSinceStartOfDay() / 86400000.0;
        // Before the zero date the time of day still counts away from zero: 1899-12-29 06:00 is
        // -1.25, not -0.75. toDate relies on this form when it turns a number back.
        return days >= 0 ? days + frac : days - frac;
    }
    case VarType::String: {
        bool numOk = false;
        double d = std::get<QString>(m_value).trimmed().toDouble(&numOk);
        if (numOk)
            return d;
        break;
    }
    default:
        break;
    }
    if (ok)
        *ok = false;
    return 0.0;
}

Currency Variant::toCurrency(bool* ok) const {
    if (ok)
        *ok = true;
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        return Currency();
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
        // A number too large for Currency makes this case and the Double case throw AppError 6
        // instead of clearing ok.
        return Currency::fromUnits(std::get<int64_t>(m_value));
    case VarType::Double:
        return Currency::fromDouble(std::get<double>(m_value));
    case VarType::Currency:
        return std::get<Currency>(m_value);
    case VarType::String: {
        // Parses with the default symbols, so the decimal point must be "." and a grouped number
        // is refused.
        if (auto c = Currency::parse(std::get<QString>(m_value)))
            return *c;
        break;
    }
    default:
        break;
    }
    if (ok)
        *ok = false;
    return Currency();
}

QDateTime Variant::toDate(bool* ok) const {
    if (ok)
        *ok = true;
    switch (m_type) {
    case VarType::Date:
        return std::get<QDateTime>(m_value);
    case VarType::String: {
        const QString s = std::get<QString>(m_value).trimmed();
        // A format must match the whole trimmed text, so at most one of them fits; a date alone
        // gets midnight.
        for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
            QDateTime d = QDateTime::fromString(s, QString::fromLatin1(fmt));
            if (d.isValid())
                return naive(d.date(), d.time());
        }
        break;
    }
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency: {
        const double serial = toDouble();
        const double days = std::trunc(serial);
        const double frac = std::fabs(serial - days);
        QDate date = zeroDate().date().addDays(qint64(days));
        // Rounds to whole seconds, because a binary fraction seldom holds a time of day exactly.
        QTime time = QTime(0, 0).addMSecs(int(std::llround(frac * 86400.0)) * 1000);
        return naive(date, time);
    }
    // Empty and Null end here too: unlike the other conversions, a date has no zero value to stand
    // for them.
    default:
        break;
    }
    if (ok)
        *ok = false;
    return QDateTime();
}

QString Variant::toString() const {
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        return QString();
    case VarType::Boolean:
        return std::get<int64_t>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer:
    case VarType::Long:
        return QString::number(std::get<int64_t>(m_value));
    case VarType::Double:
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 reads as 0.3.
        return QString::number(std::get<double>(m_value), 'g', 15);
    case VarType::Currency:
        return std::get<Currency>(m_value).toString();
    case VarType::Date:
        return std::get<QDateTime>(m_value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case VarType::String:
        return std::get<QString>(m_value);
    case VarType::Binary:
        // Latin-1 maps each byte to the character with the same code, so no byte is lost or
        // refused.
        return QString::fromLatin1(std::get<QByteArray>(m_value));
    }
    return QString();
}

QByteArray Variant::toBytes() const {
    // Binary must not pass through toString: as UTF-8, a byte such as E4 would come out as two
    // bytes.
    if (m_type == VarType::Binary)
        return std::get<QByteArray>(m_value);
    return toString().toUtf8();
}

bool operator==(const Variant& a, const Variant& b) {
    // Nothing is converted for the comparison, so an Integer 1 and a Long 1 are unequal.
    return a.m_type == b.m_type && a.m_value == b.m_value;
}
