/*
 * Does exact arithmetic on money as a 64-bit count of ten-thousandths, with parsing and formatting
 * on top. Each result is computed either with the overflow builtins or in 128 bits and then
 * checked against the 64-bit range, so a value never wraps silently. Arithmetic and rounding
 * report a result out of range by throwing AppError 6, while parse answers with nullopt.
 * Formatting goes through rounded, so it rounds the same way and can throw as well.
 */
#include "Currency.h"

#include "AppError.h"

#include <cmath>
#include <cstdlib>

namespace {

[[noreturn]] void overflow() {
    throw AppError(6, QStringLiteral("Overflow"));
}

constexpr int64_t pow10(int n) {
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Divides rounding halves away from zero.
int64_t divRoundAway(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    int64_t r = value % divisor;
    // |r| * 2 >= divisor without overflow
    if (std::llabs(r) >= divisor - std::llabs(r))
        q += (value < 0) ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::fromUnits(int64_t units) {
    int64_t out;
    if (__builtin_mul_overflow(units, Scale, &out))
        overflow();
    return Currency(out);
}

Currency Currency::fromDouble(double value) {
    if (!std::isfinite(value))
        overflow();
    const long double scaled = static_cast<long double>(value) * Scale;
    const long double r = std::round(scaled); // halves away from zero
    // Converting a floating value outside the int64_t range is undefined, so the check must come
    // before the cast.
    if (r >= 9223372036854775807.0L || r < -9223372036854775808.0L)
        overflow();
    return Currency(static_cast<int64_t>(r));
}

std::optional<Currency> Currency::parse(QStringView text, QChar decimal, QChar group) {
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return std::nullopt;

    __int128 whole = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    int roundDigit = -1; // fifth decimal decides the rounding
    bool seenDecimal = false;
    bool anyDigit = false;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            int d = c.unicode() - '0';
            if (!seenDecimal) {
                whole = whole * 10 + d;
                // Checking after each digit keeps the 128-bit accumulator itself from overflowing
                // on a very long run of digits.
                if (whole > (__int128)INT64_MAX)
                    return std::nullopt;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            }
        } else if (c == decimal && !seenDecimal) {
            // The decimal symbol is tested before the group symbol. Group symbols are skipped
            // wherever they stand in the whole part, without a check of their spacing, but refuse
            // the text after the decimal symbol.
            seenDecimal = true;
        } else if (!group.isNull() && c == group && !seenDecimal) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone "." or "-."; ".5" and "5." pass, since one digit on either side is enough.
    if (!anyDigit)
        return std::nullopt;
    // Fills the decimals up to four places: "12.5" has frac 5 and one digit, so frac becomes 5000
    // and the total 125000.
    frac *= pow10(4 - fracDigits);
    __int128 total = whole * Scale + frac;
    if (roundDigit >= 5)
        total += 1;
    // The sign comes after the rounding, so halves move away from zero on both sides: "-0.00005"
    // gives raw -1. It also comes before the range check, so the smallest int64_t value can still
    // be parsed.
    if (negative)
        total = -total;
    if (total > (__int128)INT64_MAX || total < (__int128)INT64_MIN)
        return std::nullopt;
    return Currency(static_cast<int64_t>(total));
}

Currency Currency::rounded(int decimals) const {
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const int64_t unit = pow10(4 - decimals);
    // For 1.2345 at two decimals the unit is 100, q is 123 and the result 12300. Rounding outward
    // near the ends of the range can leave 64 bits, hence the wider product.
    __int128 q = divRoundAway(m_value, unit);
    __int128 v = q * unit;
    if (v > (__int128)INT64_MAX || v < (__int128)INT64_MIN)
        overflow();
    return Currency(static_cast<int64_t>(v));
}

Currency Currency::roundedToStep(Currency step) const {
    if (step.m_value <= 0)
        return *this;
    const __int128 s = step.m_value;
    const __int128 v = m_value;
    // floor((v + s/2) / s) * s, exactly, halves toward plus infinity
    __int128 num = 2 * v + s;
    // Numerator and denominator are both doubled so that half of an odd step stays exact. For
    // 1.025 with step 0.05: (20500 + 500) / 1000 = 21, times 500 is 10500, or 1.05.
    __int128 den = 2 * s;
    __int128 q = num / den;
    // Division truncates toward zero, so a negative quotient with a remainder needs one less to be
    // the floor.
    if ((num % den != 0) && (num < 0))
        --q;
    __int128 r = q * s;
    if (r > (__int128)INT64_MAX || r < (__int128)INT64_MIN)
        overflow();
    return Currency(static_cast<int64_t>(r));
}

QString Currency::format(int decimals, QChar decimal, QChar group) const {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // Rounding before the split lets a carry reach the whole part: 1.999 at two decimals gives
    // 2.00. It also turns -0.004 into a plain 0.00 without a minus.
    const Currency r = rounded(decimals);
    const bool negative = r.m_value < 0;
    // magnitude as unsigned to cope with INT64_MIN
    uint64_t mag = negative ? uint64_t(0) - uint64_t(r.m_value) : uint64_t(r.m_value);
    const uint64_t whole = mag / uint64_t(Scale);
    const uint64_t frac = (mag % uint64_t(Scale)) / uint64_t(pow10(4 - decimals));

    QString digits = QString::number(whole);
    if (!group.isNull()) {
        // Working from the right keeps the positions still to come valid: 1234567 gets its symbols
        // at 4 and then at 1.
        for (int i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, group);
    }
    QString out;
    if (negative && (whole != 0 || frac != 0))
        out += u'-';
    out += digits;
    if (decimals > 0) {
        out += decimal;
        out += QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    }
    return out;
}

QString Currency::toFixed(int decimals) const {
    return format(decimals, u'.', QChar());
}

QString Currency::toString() const {
    QString s = toFixed(4);
    // Four decimals guarantee a decimal point, which stops this loop before the zeros of the whole
    // part: "100.0000" shrinks to "100." and then to "100".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

Currency Currency::operator-() const {
    // The smallest int64_t has no positive counterpart, so negating it would overflow.
    if (m_value == INT64_MIN)
        overflow();
    return Currency(-m_value);
}

Currency Currency::operator+(Currency other) const {
    int64_t out;
    if (__builtin_add_overflow(m_value, other.m_value, &out))
        overflow();
    return Currency(out);
}

Currency Currency::operator-(Currency other) const {
    int64_t out;
    if (__builtin_sub_overflow(m_value, other.m_value, &out))
        overflow();
    return Currency(out);
}

Currency Currency::operator*(int64_t factor) const {
    int64_t out;
    if (__builtin_mul_overflow(m_value, factor, &out))
        overflow();
    return Currency(out);
}
