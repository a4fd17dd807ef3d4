/*
 * Checks how JetValue treats declared column types, field limits, date texts and values that pass
 * through SQLite. The tests without a database feed fixed inputs to one conversion and compare the
 * result or the error number. The last two use an in-memory SQLite database without tables: one
 * reads integer literals back with read(), the other sends texts through bind() and looks at what
 * SQLite then holds.
 */
#include "JetValue.h"
#include "JetConstants.h"
#include "JetError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

// Number and date types report a fixed size, TEXT the length in its parentheses, and LONGTEXT and
// BLOB report 0. Letter case and blanks do not matter, as "Text ( 6 )" shows, and an empty
// declaration gives type 0 and size 0.
TEST(JetValue, DeclaredTypesMapToDaoTypes) {
    struct Case {
        const char* decl;
        int type;
        int size;
    } cases[] = {
        {"INTEGER", Jet::dbLong, 4},    {"LONG", Jet::dbLong, 4},
        {"short", Jet::dbInteger, 2},   {"BYTE", Jet::dbByte, 1},
        {"BIT", Jet::dbBoolean, 1},     {"CURRENCY", Jet::dbCurrency, 8},
        {"DOUBLE", Jet::dbDouble, 8},   {"SINGLE", Jet::dbSingle, 4},
        {"DATETIME", Jet::dbDate, 8},   {"TEXT(35)", Jet::dbText, 35},
        {"Text ( 6 )", Jet::dbText, 6}, {"LONGTEXT", Jet::dbMemo, 0},
        {"BLOB", Jet::dbLongBinary, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects -1, so a call that leaves the size untouched fails the row.
        int size = -1;
        EXPECT_EQ(JetValue::fieldTypeFromDecl(QString::fromLatin1(c.decl), &size), c.type)
            << c.decl;
        EXPECT_EQ(size, c.size) << c.decl;
    }
}

TEST(JetValue, WritesAreCheckedAgainstTheField) {
    // Many rows stand on both sides of a limit: 32767 fits a dbInteger field and 32768 ends in
    // error 6; six characters fit a text of size 6 and seven end in error 3163. Text that cannot
    // become the number or date gives 3421, while Null passes.
    struct Case {
        Variant value;
        int type;
        int size;
        long error; // 0: accepted
    } cases[] = {
        {Variant(int64_t(2147483647)), Jet::dbLong, 4, 0},
        {Variant(int64_t(2147483648LL)), Jet::dbLong, 4, 6},
        {Variant(int64_t(-2147483649LL)), Jet::dbLong, 4, 6},
        {Variant(int64_t(32767)), Jet::dbInteger, 2, 0},
        {Variant(int64_t(32768)), Jet::dbInteger, 2, 6},
        {Variant(int64_t(-32769)), Jet::dbInteger, 2, 6},
        {Variant(int64_t(255)), Jet::dbByte, 1, 0},
        {Variant(int64_t(256)), Jet::dbByte, 1, 6},
        {Variant(int64_t(-1)), Jet::dbByte, 1, 6},
        {Variant("12"), Jet::dbLong, 4, 0},
        {Variant("abc"), Jet::dbLong, 4, 3421},
        {Variant("abcdef"), Jet::dbText, 6, 0},
        {Variant("abcdefg"), Jet::dbText, 6, 3163},
        {Variant("not a date"), Jet::dbDate, 8, 3421},
        {Variant(Variant::Null), Jet::dbLong, 4, 0},
    };
    for (const Case& c : cases) {
        long error = 0;
        try {
            JetValue::fit(c.value, c.type, c.size);
        } catch (const JetError& e) {
            error = e.Number;
        }
        EXPECT_EQ(error, c.error) << c.value.toString().toStdString() << " as " << c.type;
    }
}

TEST(JetValue, DatesAreReadOnlyInTheStoredForm) {
    QDateTime dt;
    EXPECT_TRUE(JetValue::parseDate(u"1899-12-30 00:00:00", &dt));
    EXPECT_EQ(dt, Variant::zeroDate());
    EXPECT_TRUE(JetValue::parseDate(u"2024-02-29 23:59:59", &dt));
    EXPECT_EQ(JetValue::formatDate(dt), QStringLiteral("2024-02-29 23:59:59"));
    // Each text breaks one rule: no leap day in 2023, a month 13, a T in place of the blank, a
    // two-digit year, an hour 24.
    for (const char* bad : {"2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-01-01T00:00:00",
                            "24-01-01 00:00:00", "2024-01-01 24:00:00"})
        EXPECT_FALSE(JetValue::parseDate(QString::fromLatin1(bad), &dt)) << bad;
}

TEST(JetValue, DatesAreWrittenAsTheDatabaseHoldsThem) {
    // The rows check the padding to two digits, midnight for a value given without a time, and
    // both ends of the four-digit years.
    struct Case {
        QDateTime value;
        const char* text;
    } cases[] = {
        {Variant::naive(QDate(2024, 3, 5), QTime(7, 8, 9)), "2024-03-05 07:08:09"},
        {Variant::naive(QDate(1899, 12, 30)), "1899-12-30 00:00:00"},
        {Variant::naive(QDate(9999, 12, 31), QTime(23, 59, 59)), "9999-12-31 23:59:59"},
        {Variant::naive(QDate(1000, 1, 1)), "1000-01-01 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JetValue::formatDate(c.value), QString::fromLatin1(c.text));
    // Outside four-digit years the text is Qt's own, as before.
    const QDateTime early = Variant::naive(QDate(999, 1, 2));
    EXPECT_EQ(JetValue::formatDate(early), early.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Whole numbers in a SHORT or BYTE field that another program stored beyond 16 bits come back
// as stored (a Long), never wrapped.
TEST(JetValue, StoredNumbersBeyondTheFieldAreNotCut) {
    // A dbByte field shares the 16-bit limit here: 32767 comes back as Integer, 65536 as Long. Cut
    // to 16 bits, 70000 would turn into 4464 and -40000 into 25536, so the expected values expose
    // wrapping.
    struct Case {
        const char* stored;
        int type;
        VarType expectedType;
        int64_t expected;
    } cases[] = {
        {"5", Jet::dbInteger, VarType::Integer, 5},
        {"-32768", Jet::dbInteger, VarType::Integer, -32768},
        {"32767", Jet::dbByte, VarType::Integer, 32767},
        {"70000", Jet::dbInteger, VarType::Long, 70000},
        {"-40000", Jet::dbInteger, VarType::Long, -40000},
        {"65536", Jet::dbByte, VarType::Long, 65536},
        {"5000000000", Jet::dbLong, VarType::Long, 5000000000LL},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    for (const Case& c : cases) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT ") + c.stored;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const Variant v = JetValue::read(st, 0, c.type);
        EXPECT_EQ(v.type(), c.expectedType) << c.stored;
        EXPECT_EQ(v.toLong(), c.expected) << c.stored;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

TEST(JetValue, TextsAreBoundAsTheyAre) {
    // Plain ASCII, letters beyond it, an empty and a null text, and ASCII once more after
    // them: the same parameter takes each in turn.
    const QString cases[] = {QStringLiteral("Muster AG"),
                             QStringLiteral("Zürich €"),
                             QString(QChar(0x80)),
                             QStringLiteral(""),
                             QString(),
                             QString(300, u'x'),
                             QStringLiteral("Bern")};
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?1, typeof(?1)", -1, &st, nullptr), SQLITE_OK);
    for (const QString& text : cases) {
        JetValue::bind(st, 1, Variant(text), Jet::dbText);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // For QString() the result is an empty text, which QString treats as equal to a null one.
        // The typeof() check below is therefore what shows that a text and no NULL was bound.
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                    sqlite3_column_bytes(st, 0)),
                  text);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "text");
        // SQLite refuses to bind to a statement that was stepped and not reset, so the next text
        // needs this.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
