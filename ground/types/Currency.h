#pragma once
// Exact money amounts: a 64-bit count of ten-thousandths, as the Currency type of the
// database. Binary floating point never holds an amount in the program's own arithmetic.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t tenThousandths) { return Currency(tenThousandths); }
    // Whole units; throws AppError 6 (overflow) outside the range.
    static Currency fromUnits(int64_t units);
    // Rounds to the nearest ten-thousandth, halves away from zero (the database stores REAL).
    // Throws AppError 6 for values outside the range or not finite.
    static Currency fromDouble(double value);
    // Exact parse of "[-+]digits[.digits]" with the given decimal and optional group symbol.
    // More than four decimals are rounded, halves away from zero. Blanks around are allowed.
    static std::optional<Currency> parse(QStringView text, QChar decimal = u'.',
                                         QChar group = QChar());

    constexpr int64_t raw() const { return m_value; }
    double toDouble() const { return double(m_value) / Scale; }
    bool isZero() const { return m_value == 0; }
    bool isNegative() const { return m_value < 0; }

    // Rounded to the given number of decimals (0..4), halves away from zero.
    Currency rounded(int decimals) const;
    // Rounded to a multiple of step (> 0), halves toward plus infinity:
    // 1.025 -> 1.05 with step 0.05, -1.025 -> -1.02 with step 0.01.
    Currency roundedToStep(Currency step) const;

    // Fixed decimals, '.' as decimal point, no grouping: the form of SQL literals and files.
    QString toFixed(int decimals) const;
    // Display form: grouping every three digits when group is set, the given decimals.
    QString format(int decimals, QChar decimal, QChar group) const;
    // Shortest exact form ("12.5", "-3", "0.0001").
    QString toString() const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator*(int64_t factor) const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

    static constexpr Currency max() { return Currency(INT64_MAX); }
    static constexpr Currency min() { return Currency(INT64_MIN); }

private:
    constexpr explicit Currency(int64_t v) : m_value(v) {}
    int64_t m_value = 0;
};
