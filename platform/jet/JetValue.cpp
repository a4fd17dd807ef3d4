/*
 * Converts values between SQLite's storage classes and Variant, in both directions. Reading goes
 * through a Raw, filled either from a live statement or from a byte arena that appendRaw wrote
 * earlier; both end in fromRaw, so a value kept in an arena reads the same as one read directly.
 * Writing goes through store, which picks the storage class and passes it to a sink that binds a
 * parameter or sets a function's result. fit is a separate, stricter step that converts a value to
 * a field's type or raises, whereas reading can fall back to the form stored.
 */
#include "JetValue.h"

#include "AppError.h"
#include "JetConstants.h"
#include "JetFailure.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace JetValue {

// Looks up the upper-cased name before any parenthesis, so "varchar(40)" gives dbText with size
// 40. An empty or unknown declaration gives 0, which the rest of this code treats as no declared
// type. size may be null; it stays 0 for the memo and binary types, which do not go through sized.
int fieldTypeFromDecl(const QString& declType, int* size) {
    if (size)
        *size = 0;
    const QString decl = declType.trimmed();
    if (decl.isEmpty())
        return 0;
    const int paren = decl.indexOf(QLatin1Char('('));
    const QString base = (paren < 0 ? decl : decl.left(paren)).trimmed().toUpper();
    auto sized = [&](int type, int bytes) {
        if (size)
            *size = bytes;
        return type;
    };
    if (base == QLatin1String("INTEGER") || base == QLatin1String("LONG") ||
        base == QLatin1String("INT") || base == QLatin1String("COUNTER") ||
        base == QLatin1String("AUTOINCREMENT"))
        return sized(Jet::dbLong, 4);
    if (base == QLatin1String("SHORT") || base == QLatin1String("SMALLINT"))
        return sized(Jet::dbInteger, 2);
    if (base == QLatin1String("BYTE") || base == QLatin1String("TINYINT"))
        return sized(Jet::dbByte, 1);
    if (base == QLatin1String("BIT") || base == QLatin1String("BOOLEAN") ||
        base == QLatin1String("YESNO"))
        return sized(Jet::dbBoolean, 1);
    if (base == QLatin1String("CURRENCY") || base == QLatin1String("MONEY"))
        return sized(Jet::dbCurrency, 8);
    if (base == QLatin1String("DOUBLE") || base == QLatin1String("REAL") ||
        base == QLatin1String("FLOAT"))
        return sized(Jet::dbDouble, 8);
    if (base == QLatin1String("SINGLE"))
        return sized(Jet::dbSingle, 4);
    if (base == QLatin1String("DATETIME") || base == QLatin1String("DATE"))
        return sized(Jet::dbDate, 8);
    if (base == QLatin1String("LONGTEXT") || base == QLatin1String("MEMO"))
        return Jet::dbMemo;
    if (base == QLatin1String("BLOB") || base == QLatin1String("LONGBINARY") ||
        base == QLatin1String("OLE"))
        return Jet::dbLongBinary;
    if (base == QLatin1String("BINARY") || base == QLatin1String("VARBINARY"))
        return Jet::dbBinary;
    if (base == QLatin1String("TEXT") || base == QLatin1String("VARCHAR") ||
        base == QLatin1String("CHAR")) {
        // 255 holds when no width is given or when it is not a positive whole number.
        int width = 255;
        if (paren >= 0) {
            bool ok = false;
            const int close = decl.indexOf(QLatin1Char(')'), paren);
            const int n = decl.mid(paren + 1, close - paren - 1).trimmed().toInt(&ok);
            if (ok && n > 0)
                width = n;
        }
        return sized(Jet::dbText, width);
    }
    return 0;
}

QString formatDate(const QDateTime& value) {
    // Written for every date saved: composed directly rather than through a format pattern.
    const QDate d = value.date();
    const QTime t = value.time();
    // The direct path below writes exactly four year digits, so other years and invalid dates are
    // left to Qt.
    if (!value.isValid() || d.year() < 1000 || d.year() > 9999)
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char16_t text[19];
    // Fills from the last digit backwards, which pads with zeros: put(5, 3, 2) writes '3' at 6,
    // then '0' at 5.
    auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = char16_t(u'0' + number % 10);
    };
    put(0, d.year(), 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    text[10] = u' ';
    put(11, t.hour(), 2);
    text[13] = u':';
    put(14, t.minute(), 2);
    text[16] = u':';
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

// The reverse of formatDate: accepts exactly "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd", the latter as
// midnight. It does not trim, and surrounding spaces make it fail. On failure *result is left as
// it was; a null result only tests the text.
bool parseDate(QStringView text, QDateTime* result) {
    auto digits = [&](int from, int count, int* out) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = text[i];
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c.unicode() - u'0');
        }
        *out = v;
        return true;
    };
    // Must come before any character is looked at: the fixed positions used below are inside the
    // text only for these two lengths.
    if (text.size() != 19 && text.size() != 10)
        return false;
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!digits(0, 4, &y) || text[4] != u'-' || !digits(5, 2, &mo) || text[7] != u'-' ||
        !digits(8, 2, &d))
        return false;
    if (text.size() == 19) {
        if (text[10] != u' ' || !digits(11, 2, &h) || text[13] != u':' || !digits(14, 2, &mi) ||
            text[16] != u':' || !digits(17, 2, &s))
            return false;
    }
    // Digits in the right places are not enough: 2023-02-30 gets this far and is refused here.
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return false;
    if (result)
        *result = Variant::naive(date, time);
    return true;
}

namespace {

// One value as SQLite stores it.
struct Raw {
    int storage = SQLITE_NULL;
    int64_t i = 0;
    double d = 0;
    // Borrowed, not owned: it points into the statement's current row or into an arena, so a Raw
    // must be used before the statement steps or the arena grows.
    const char* data = nullptr;
    int size = 0;
};

Raw rawOf(sqlite3_stmt* stmt, int column) {
    // One call into the statement (each takes the connection's mutex); the value is read on
    // this thread, the connection's own, before the statement moves on.
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    Raw r;
    r.storage = sqlite3_value_type(v);
    switch (r.storage) {
    case SQLITE_INTEGER:
        r.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        r.d = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        // The text is asked for before its size, because fetching it as UTF-8 may convert it and
        // change the byte count.
        r.data = reinterpret_cast<const char*>(sqlite3_value_text(v));
        r.size = sqlite3_value_bytes(v);
        break;
    case SQLITE_BLOB:
        r.data = static_cast<const char*>(sqlite3_value_blob(v));
        r.size = sqlite3_value_bytes(v);
        break;
    default:
        break;
    }
    return r;
}

double asDouble(const Raw& r) {
    return r.storage == SQLITE_INTEGER ? double(r.i) : r.d;
}

// Works in two stages. The first switch returns when the stored value suits the field type; a
// break there means it does not, and the second switch then converts by storage class alone. Thus
// text in a LONG column comes back as a string instead of raising.
Variant fromRaw(const Raw& r, int fieldType) {
    if (r.storage == SQLITE_NULL)
        return Variant(Variant::Null);
    const bool number = r.storage == SQLITE_INTEGER || r.storage == SQLITE_FLOAT;
    switch (fieldType) {
    case Jet::dbLong:
        // The full 64 bits are kept; the 32-bit range is enforced by fit, not on reading.
        if (r.storage == SQLITE_INTEGER)
            return Variant(int64_t(r.i));
        break;
    case Jet::dbInteger:
    case Jet::dbByte:
        // Another program may have stored more than the field holds: that value is taken as
        // stored below, never cut to 16 bits.
        if (r.storage == SQLITE_INTEGER && r.i >= INT16_MIN && r.i <= INT16_MAX)
            return Variant::integer(int16_t(r.i));
        break;
    case Jet::dbBoolean:
        // Any number but zero is True, so both -1 and 1 read as True.
        if (number)
            return Variant(asDouble(r) != 0.0);
        break;
    case Jet::dbCurrency:
        if (r.storage == SQLITE_INTEGER) {
            // Tested by division before multiplying, since the product itself could overflow. An
            // amount too large raises 6 instead of falling back to the stored integer.
            if (r.i > INT64_MAX / Currency::Scale || r.i < INT64_MIN / Currency::Scale)
                JetFailure::raise(6);
            return Variant(Currency::fromRaw(r.i * Currency::Scale));
        }
        if (r.storage == SQLITE_FLOAT)
            return Variant(Currency::fromDouble(r.d));
        break;
    case Jet::dbDouble:
    case Jet::dbSingle:
        if (number)
            return Variant(asDouble(r));
        break;
    case Jet::dbDate:
        if (r.storage == SQLITE_TEXT) {
            QDateTime dt;
            // Text that is not a date in the stored format goes on to the second switch and is
            // returned as a string.
            if (parseDate(QString::fromUtf8(r.data, r.size), &dt))
                return Variant(dt);
        }
        break;
    case Jet::dbText:
    case Jet::dbMemo:
        if (r.storage == SQLITE_TEXT)
            return Variant(QString::fromUtf8(r.data, r.size));
        break;
    default:
        break;
    }
    // No declared type, or a value that does not fit it: take it as stored.
    switch (r.storage) {
    case SQLITE_INTEGER:
        return Variant(int64_t(r.i));
    case SQLITE_FLOAT:
        return Variant(r.d);
    case SQLITE_TEXT: {
        const QString text = QString::fromUtf8(r.data, r.size);
        QDateTime dt;
        // Without a declared type only the full 19-character form is taken as a date; "2024-03-05"
        // stays text, though parseDate would accept it.
        if (fieldType == 0 && text.size() == 19 && parseDate(text, &dt))
            return Variant(dt);
        return Variant(text);
    }
    default:
        return Variant(QByteArray(r.data, r.size));
    }
}

// Values are packed without padding and may start at any offset, which is why take copies them out
// with memcpy instead of casting a pointer.
template <typename T> void put(std::vector<char>& arena, const T& value) {
    const char* p = reinterpret_cast<const char*>(&value);
    arena.insert(arena.end(), p, p + sizeof(T));
}

template <typename T> T take(const std::vector<char>& arena, size_t& offset) {
    T value;
    std::memcpy(&value, arena.data() + offset, sizeof(T));
    offset += sizeof(T);
    return value;
}

} // namespace

Variant read(sqlite3_stmt* stmt, int column, int fieldType) {
    return fromRaw(rawOf(stmt, column), fieldType);
}

// Appends one storage byte, then 8 bytes for a number, or a 4-byte length and the bytes for text
// or a blob. The text "abc" takes 1 + 4 + 3 = 8 bytes, and a NULL takes 1. skipArena and fromArena
// depend on this layout, so all three must change together.
void appendRaw(sqlite3_stmt* stmt, int column, std::vector<char>& arena) {
    const Raw r = rawOf(stmt, column);
    arena.push_back(char(r.storage));
    switch (r.storage) {
    case SQLITE_INTEGER:
        put(arena, r.i);
        break;
    case SQLITE_FLOAT:
        put(arena, r.d);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        put(arena, int32_t(r.size));
        arena.insert(arena.end(), r.data, r.data + r.size);
        break;
    default:
        break;
    }
}

// Writes the same single byte that appendRaw writes for a NULL.
void appendNull(std::vector<char>& arena) {
    arena.push_back(char(SQLITE_NULL));
}

// Moves offset past one value without building a Variant. offset must stand on a storage byte.
void skipArena(const std::vector<char>& arena, size_t& offset) {
    const int storage = arena[offset++];
    // For text, take first moves offset past the length, then += adds the length itself; this
    // relies on C++17 evaluating the right side first. A 3-byte text at offset 10 goes 11, 15, 18.
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
        offset += 8;
    else if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
        offset += size_t(take<int32_t>(arena, offset));
}

// Reads the value at offset and leaves offset on the next one. The arena does not record field
// types, so the caller passes the column's own.
Variant fromArena(const std::vector<char>& arena, size_t& offset, int fieldType) {
    Raw r;
    r.storage = arena[offset++];
    switch (r.storage) {
    case SQLITE_INTEGER:
        r.i = take<int64_t>(arena, offset);
        break;
    case SQLITE_FLOAT:
        r.d = take<double>(arena, offset);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        r.size = take<int32_t>(arena, offset);
        // Points into the arena without copying; fromRaw makes its own copy, so the Variant
        // outlives later growth of the arena.
        r.data = arena.data() + offset;
        offset += size_t(r.size);
        break;
    default:
        break;
    }
    return fromRaw(r, fieldType);
}

// Hands a value to SQLite through sink, in the storage class the program writes it with.
template <class Sink> static void store(const Variant& value, int fieldType, Sink& sink) {
    // The value's own type picks the storage class. fieldType matters only for whole numbers going
    // to a Boolean field.
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
        sink.null();
        return;
    case VarType::Boolean:
        // True is stored as -1, as the program has always written it.
        sink.integer(value.toBool() ? -1 : 0);
        return;
    case VarType::Integer:
    case VarType::Long:
        // A 1 written to a Boolean field becomes -1, so it is stored the same as True and SQL
        // comparisons treat both alike.
        if (fieldType == Jet::dbBoolean)
            sink.integer(value.toLong() != 0 ? -1 : 0);
        else
            sink.integer(value.toLong());
        return;
    case VarType::Double:
        sink.real(value.toDouble());
        return;
    case VarType::Currency: {
        // Whole amounts are stored as integers and others as floating point: 5.00 goes in as 5,
        // and 5.25 as 5.25. fromRaw accepts both forms for a currency field.
        const Currency c = value.toCurrency();
        if (c.raw() % Currency::Scale == 0)
            sink.integer(c.raw() / Currency::Scale);
        else
            sink.real(c.toDouble());
        return;
    }
    case VarType::Date:
        sink.text(formatDate(value.toDate()).toUtf8());
        return;
    case VarType::String:
        sink.text(value.toString().toUtf8());
        return;
    case VarType::Binary:
        sink.blob(value.toBytes());
        return;
    }
}

namespace {

// Most texts bound are plain ASCII: they are written straight into a buffer SQLite takes over,
// instead of a UTF-8 copy that SQLite copies once more. False for any other text.
bool bindAscii(sqlite3_stmt* stmt, int index, const QString& text) {
    const qsizetype n = text.size();
    const auto* from = reinterpret_cast<const char16_t*>(text.constData());
    // Collects the bits of all characters, so one test after the loop is enough: a single unit of
    // 0x80 or more, such as 0xE9, leaves a high bit set.
    char16_t high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high |= from[i];
    if (high >= 0x80)
        return false;
    // The extra byte holds the terminator. It also keeps the request above zero for an empty
    // string, which is therefore bound as empty text and not as NULL.
    auto* to = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(n) + 1));
    // When memory runs out the caller goes on to the ordinary binding path.
    if (!to)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        to[i] = char(from[i]);
    to[n] = 0;
    // SQLite owns the buffer from here and calls sqlite3_free even if the binding fails, so it
    // must not be freed here. The length leaves out the terminator.
    sqlite3_bind_text64(stmt, index, to, sqlite3_uint64(n), sqlite3_free, SQLITE_UTF8);
    return true;
}

} // namespace

// index counts from 1, as SQLite parameters do. Strings that bindAscii declines, and all other
// types, go through store.
void bind(sqlite3_stmt* stmt, int index, const Variant& value, int fieldType) {
    if (value.type() == VarType::String && bindAscii(stmt, index, value.toString()))
        return;
    struct {
        sqlite3_stmt* stmt;
        int index;
        void null() { sqlite3_bind_null(stmt, index); }
        void integer(sqlite3_int64 n) { sqlite3_bind_int64(stmt, index, n); }
        void real(double d) { sqlite3_bind_double(stmt, index, d); }
        void text(const QByteArray& utf8) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because store passes a
            // temporary that is gone before the statement runs.
            sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        void blob(const QByteArray& b) {
            sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    } sink{stmt, index};
    store(value, fieldType, sink);
}

// The counterpart of bind for SQL functions: using store too, it gives a function's result the
// same storage class a bound value would have.
void result(sqlite3_context* context, const Variant& value, int fieldType) {
    struct {
        sqlite3_context* context;
        void null() { sqlite3_result_null(context); }
        void integer(sqlite3_int64 n) { sqlite3_result_int64(context, n); }
        void real(double d) { sqlite3_result_double(context, d); }
        void text(const QByteArray& utf8) {
            sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        void blob(const QByteArray& b) {
            sqlite3_result_blob(context, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    } sink{context};
    store(value, fieldType, sink);
}

// Returns a whole number within lo .. hi. Raises 3421 when the value is not a number and 6 when it
// is out of range.
static int64_t checkedLong(const Variant& value, int64_t lo, int64_t hi) {
    bool ok = false;
    if (value.type() == VarType::Double || value.type() == VarType::Currency ||
        value.type() == VarType::String) {
        const double d = value.toDouble(&ok);
        if (!ok)
            JetFailure::raise(3421);
        // Whole numbers as the runtime rounds them: halves to even.
        const double r = std::nearbyint(d);
        // The range is tested after rounding: for a byte, 255.4 becomes 255 and passes, while
        // 255.5 becomes 256 and raises 6. The condition is written negated so that NaN, which
        // fails both comparisons, is refused too.
        if (!(r >= double(lo) && r <= double(hi)))
            JetFailure::raise(6);
        return int64_t(r);
    }
    const int64_t v = value.toLong(&ok);
    if (!ok)
        JetFailure::raise(3421);
    if (v < lo || v > hi)
        JetFailure::raise(6);
    return v;
}

// Converts a value to what a field of this type may hold, or raises: 3421 for a wrong type, 6 for
// overflow, 3163 for text that is too long. Null and Empty both become Null for every type;
// whether the field allows Null is not checked here. size is used only for dbText.
Variant fit(const Variant& value, int fieldType, int size) {
    if (value.isNull() || value.isEmpty())
        return Variant(Variant::Null);
    bool ok = true;
    switch (fieldType) {
    case Jet::dbLong:
        return Variant(checkedLong(value, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max()));
    case Jet::dbInteger:
        return Variant::integer(int16_t(checkedLong(value, -32768, 32767)));
    case Jet::dbByte:
        return Variant::integer(int16_t(checkedLong(value, 0, 255)));
    case Jet::dbBoolean: {
        const bool b = value.toBool(&ok);
        if (!ok)
            JetFailure::raise(3421);
        return Variant(b);
    }
    case Jet::dbCurrency: {
        Currency c;
        // Two failures are kept apart: an AppError thrown by the conversion becomes 6, and a value
        // that is no amount, reported through ok, becomes 3421.
        try {
            c = value.toCurrency(&ok);
        } catch (const AppError&) {
            JetFailure::raise(6);
        }
        if (!ok)
            JetFailure::raise(3421);
        return Variant(c);
    }
    case Jet::dbDouble:
    case Jet::dbSingle: {
        // Both types keep the full double; a dbSingle value is not rounded to single precision.
        const double d = value.toDouble(&ok);
        if (!ok)
            JetFailure::raise(3421);
        return Variant(d);
    }
    case Jet::dbDate: {
        // The stored date format is tried first, and any other text is left to the general
        // conversion.
        if (value.type() == VarType::String) {
            QDateTime dt;
            if (parseDate(value.toString().trimmed(), &dt))
                return Variant(dt);
        }
        const QDateTime dt = value.toDate(&ok);
        if (!ok || !dt.isValid())
            JetFailure::raise(3421);
        return Variant(dt);
    }
    case Jet::dbText: {
        const QString text = value.toString();
        // Counts UTF-16 units, not bytes. Text over the limit is refused rather than cut, and size
        // 0 means no limit.
        if (size > 0 && text.size() > size)
            JetFailure::raise(3163);
        return Variant(text);
    }
    case Jet::dbMemo:
        return Variant(value.toString());
    case Jet::dbBinary:
    case Jet::dbLongBinary:
        return value.type() == VarType::Binary ? value : Variant(value.toBytes());
    default:
        // Field type 0 and types not listed pass through unchanged.
        return value;
    }
}

} // namespace JetValue
