#pragma once
// The value of a database field or of a loosely typed argument: Empty, Null, Boolean,
// Integer, Long, Double, Currency, Date, Text or bytes, with the conversions the program uses.
//
// Dates are wall-clock values without a time zone, as the database keeps them. They are held
// in a QDateTime whose time spec is UTC, so no daylight-saving rule ever shifts them; use
// Variant::makeDate() and Variant::now() rather than building them by hand.

#include "Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

enum class VarType { Empty, Null, Boolean, Integer, Long, Double, Currency, Date, String, Binary };

class Variant {
public:
    struct NullTag {};
    static constexpr NullTag Null{};

    Variant() = default; // Empty
    Variant(NullTag) : m_type(VarType::Null) {}
    Variant(bool b) : m_type(VarType::Boolean), m_value(int64_t(b ? -1 : 0)) {}
    Variant(int v) : m_type(VarType::Long), m_value(int64_t(v)) {}
    Variant(int64_t v) : m_type(VarType::Long), m_value(v) {}
    Variant(double v) : m_type(VarType::Double), m_value(v) {}
    Variant(Currency v) : m_type(VarType::Currency), m_value(v) {}
    Variant(const QDateTime& v);
    Variant(const QString& v) : m_type(VarType::String), m_value(v) {}
    Variant(const char* v) : m_type(VarType::String), m_value(QString::fromUtf8(v)) {}
    Variant(const QByteArray& v) : m_type(VarType::Binary), m_value(v) {}

    static Variant integer(int16_t v);
    static Variant makeDate(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
    static Variant now();
    // The zero date of the database: 30 December 1899, midnight.
    static QDateTime zeroDate();
    // A naive date-time from a date and a time (the form every Date variant holds).
    static QDateTime naive(const QDate& date, const QTime& time = QTime(0, 0));

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isNumeric() const;

    // Conversions in the manner of the original runtime: Null and Empty give 0, "" or False;
    // ok (when given) is false when the value cannot be converted.
    bool toBool(bool* ok = nullptr) const;
    int64_t toLong(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    Currency toCurrency(bool* ok = nullptr) const;
    QDateTime toDate(bool* ok = nullptr) const;
    // Text form: numbers with '.' as decimal point, dates as "yyyy-MM-dd HH:mm:ss",
    // booleans as "True"/"False", Null and Empty as "".
    QString toString() const;
    QByteArray toBytes() const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    VarType m_type = VarType::Empty;
    std::variant<std::monostate, int64_t, double, Currency, QDateTime, QString, QByteArray> m_value;
};
