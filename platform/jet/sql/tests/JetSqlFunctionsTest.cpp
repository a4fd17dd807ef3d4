/*
 * Runs the Jet functions, the JETTEXT collation and LIKE through an in-memory SQLite database and
 * checks the results against fixed strings or against the C++ forms jetCompareText and jetLike.
 * Each database gets registerJetFunctions right after it is opened, because the SQL prepared later
 * depends on what that call installs. The C++ forms are pinned first by hand-written expectations
 * and then serve as the reference for whole tables of text. The scalar functions are driven from a
 * table of expressions, one test and one new database per row.
 */
#include "JetSqlFunctions.h"

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TEST(JetText, CollationAndLike) {
    // Case never separates two texts here, but an accent does. It only breaks a tie, though:
    // "Apfel" sorts before "Äpfel", while "Äpfel" still sorts before "Azur" because p comes before
    // z. Plain code point order would put "Ä" after "b", which the fifth check rules out.
    EXPECT_EQ(jetCompareText(u"Zürich", u"ZÜRICH"), 0);
    EXPECT_NE(jetCompareText(u"a", u"ä"), 0);
    EXPECT_LT(jetCompareText(u"Apfel", u"Äpfel"), 0);
    EXPECT_LT(jetCompareText(u"Äpfel", u"Azur"), 0);
    EXPECT_GT(jetCompareText(u"b", u"Ä"), 0);
    EXPECT_LT(jetCompareText(u"ab", u"abc"), 0);
    EXPECT_TRUE(jetLike(u"ZÜRICH", u"zür*"));
    EXPECT_FALSE(jetLike(u"Zurich", u"zür*"));
    EXPECT_TRUE(jetLike(u"a*b", u"a[*]b"));
    EXPECT_FALSE(jetLike(u"axb", u"a[*]b"));
    EXPECT_TRUE(jetLike(u"241212AB", u"241212??"));
    EXPECT_FALSE(jetLike(u"241212AB", u"241212##"));
}

// LIKE over the rows of a table (the pattern compiled once for the statement, texts taken as
// stored) and the collation in the database agree with the reference forms above, for ASCII,
// Latin-1 letters, other scripts, numbers and text that is not valid UTF-8.
TEST(JetText, LikeAndCollationInTheDatabaseAgreeWithTheReference) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    registerJetFunctions(db);
    // An ASSERT inside a lambda leaves only the lambda, so the test goes on after a failed
    // statement. The row and pair counts further down would then fail too.
    auto exec = [&](const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
    };
    // The column has no declared type, so SQLite keeps 12 and 12.5 as numbers instead of turning
    // them into text. The typeof filter of the pair query relies on that.
    exec("CREATE TABLE T (t)");
    // The casts from blobs store malformed UTF-8: a lead byte cut off at the end, a stray ff
    // between two letters, and an overlong form. Adding or removing a row changes the expected
    // counts 31 and 29.
    exec("INSERT INTO T VALUES ('abc'), ('ABC'), ('Abend'), ('ab'), ('a'), (''), ('Zürich'), "
         "('ZÜRICH'), ('Zurich'), ('zür'), ('Äpfel'), ('apfel'), ('Azur'), ('Müller'), "
         "('MUELLER'), ('Ölfass'), ('b'), ('Ä'), ('Ωmega'), ('日本'), ('x😀y'), ('a*b'), "
         "('241212AB'), ('2412'), (12), (12.5), (NULL), (CAST(x'61c3' AS TEXT)), "
         "(CAST(x'41ff42' AS TEXT)), (CAST(x'c0af' AS TEXT)), ('abcé'), ('abce')");
    // Passing the byte length keeps the decoding independent of a terminator. QString::fromUtf8
    // puts replacement characters where bytes are malformed, so the reference functions see that
    // decoded form while SQLite works on the stored bytes. Both must still come to the same
    // answer.
    auto textOf = [](sqlite3_stmt* st, int col) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                 sqlite3_column_bytes(st, col));
    };
    // These are pasted between single quotes in the SQL below, so a pattern with an apostrophe
    // would have to double it there but not in the call to jetLike.
    const char* patterns[] = {"ab*", "AB*", "zü*",   "*er", "[a-c]*", "[!a]*", "?b*", "*",
                              "#*",  "a*b", "a[*]b", "*ü*", "z?r*",   "日*",   "x?y", "abc"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        // The pattern is a constant of the statement while t changes with each row. NULL is left
        // out because it has no counterpart in the reference: textOf would turn it into an empty
        // text, and the NULL result of LIKE would read as 0.
        const std::string sql =
            std::string("SELECT t, t LIKE '") + pattern + "' FROM T WHERE t IS NOT NULL";
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            const QString text = textOf(st, 0);
            EXPECT_EQ(sqlite3_column_int(st, 1) != 0, jetLike(text, QString::fromUtf8(pattern)))
                << text.toStdString();
        }
        // The table has 32 rows and one is NULL. The loop also ends when a step fails, so without
        // this count an early error would pass unnoticed.
        EXPECT_EQ(rows, 31);
        sqlite3_finalize(st);
    }
    sqlite3_stmt* st = nullptr;
    // The join pairs each text with each other one in both orders and with itself. COLLATE binds
    // to the right operand, yet it governs the whole comparison. Numbers are filtered out because
    // SQLite sorts them before any text without asking the collation, which a comparison of their
    // text forms would not reproduce.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT a.t, b.t, a.t < b.t COLLATE JETTEXT, a.t = b.t COLLATE "
                                 "JETTEXT FROM T a, T b WHERE typeof(a.t) = 'text' AND "
                                 "typeof(b.t) = 'text'",
                                 -1, &st, nullptr),
              SQLITE_OK);
    int pairs = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++pairs;
        const QString a = textOf(st, 0), b = textOf(st, 1);
        // Only the sign counts. A positive value requires both SQL columns to be 0, so the two
        // checks together cover less, equal and greater.
        const int expected = jetCompareText(a, b);
        EXPECT_EQ(sqlite3_column_int(st, 2) != 0, expected < 0)
            << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(sqlite3_column_int(st, 3) != 0, expected == 0)
            << a.toStdString() << " / " << b.toStdString();
    }
    // Of the 31 values that are not NULL, two are numbers, which leaves 29 texts and 841 pairs.
    EXPECT_EQ(pairs, 29 * 29);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

struct Call {
    // An expression placed after SELECT, not a whole statement, so it can also combine calls, as
    // in jet_chr(65) || jet_asc('A').
    const char* sql;
    const char* result; // "NULL" for Null, "ERROR:<text>" for an error
};

class JetFunction : public ::testing::TestWithParam<Call> {};

// Preparing must succeed even for rows that expect an error: those errors are raised by the
// function when the statement is stepped. A misspelled function name therefore fails the assertion
// and never counts as an expected error.
TEST_P(JetFunction, ComputesJetResult) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    registerJetFunctions(db);
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT ") + GetParam().sql;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // The value or message is copied into a string before finalize and close, since both pointers
    // belong to SQLite and do not outlive those calls. The type is read before the text because
    // asking for text may convert the value.
    std::string got;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        got = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                  ? "NULL"
                  : reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
        got = std::string("ERROR:") + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(got, GetParam().result) << GetParam().sql;
}

const Call calls[] = {
    {"jet_concat(NULL, 'x')", "x"},
    {"jet_concat(NULL, NULL)", "NULL"},
    {"jet_concat(1.0, 'x', 2.5)", "1x2.5"},
    {"jet_add('2024-02-28 00:00:00', 2)", "2024-03-01 00:00:00"},
    {"jet_add('ab', 'cd')", "abcd"},
    {"jet_add(NULL, 1)", "NULL"},
    {"jet_sub('2024-03-01 00:00:00', '2024-02-28 00:00:00')", "2.0"},
    {"jet_div(7, 2)", "3.5"},
    {"jet_div(1, 0)", "ERROR:Division by zero"},
    {"jet_intdiv(7.6, 2)", "4"},
    {"jet_mod(-7, 3)", "-1"},
    // '\' and Mod work on whole 64-bit numbers: what lies outside is an overflow, never a
    // wrong number or a trap in the processor's division.
    {"jet_intdiv(1E300, -1)", "ERROR:Overflow"},
    {"jet_intdiv(-9223372036854775808, -1)", "ERROR:Overflow"},
    {"jet_mod(1E300, -1)", "ERROR:Overflow"},
    {"jet_intdiv(1E19, 1)", "ERROR:Overflow"},
    {"jet_intdiv(1, -1E19)", "ERROR:Overflow"},
    {"jet_intdiv(1e999, 1)", "ERROR:Overflow"},
    {"jet_intdiv(9.223372036854775808E18, 1)", "ERROR:Overflow"},
    {"jet_intdiv(9.2233720368547748E18, 1)", "9223372036854774784"},
    {"jet_intdiv('1E300', 7)", "ERROR:Overflow"},
    {"jet_mod(-9223372036854775808, -1)", "0"},
    {"jet_intdiv(9223372036854775807, -1)", "-9223372036854775807"},
    {"jet_intdiv(-9223372036854775808, 2)", "-4611686018427387904"},
    {"jet_mod(9223372036854775807, 10)", "7"},
    {"jet_mod(-9223372036854775808, 10)", "-8"},
    {"jet_intdiv(7.5, 2)", "4"},
    {"jet_mod(6.5, 4)", "2"},
    {"jet_intdiv(7, 0)", "ERROR:Division by zero"},
    {"jet_mod(7, 0.4)", "ERROR:Division by zero"},
    {"jet_mod(1E300, 0)", "ERROR:Overflow"},
    {"jet_intdiv('x', 1)", "ERROR:Type mismatch"},
    {"jet_intdiv(NULL, 0)", "NULL"},
    // '+' and '-' chains from left to right.
    {"jet_add(1, 2, 3)", "6"},
    {"jet_sub(10, 2, 3)", "5"},
    {"jet_add(9223372036854775807, 1, -1)", "ERROR:Overflow"},
    {"jet_add(9223372036854775807, -1, 1)", "9223372036854775807"},
    {"jet_sub(-9223372036854775807, 1, 1)", "ERROR:Overflow"},
    {"jet_add(1, 'x', NULL)", "ERROR:Type mismatch"},
    {"jet_add(1, NULL, 'x')", "NULL"},
    {"jet_add(1, 0.5, 2)", "3.5"},
    {"jet_add('2024-02-28 00:00:00', 1, 1)", "2024-03-01 00:00:00"},
    {"jet_add(1, '2024-02-28 00:00:00', 1)", "2024-03-01 00:00:00"},
    {"jet_sub('2024-03-01 00:00:00', 1, '2024-02-27 00:00:00')", "2.0"},
    {"jet_add('a', 'b', 'c')", "abc"},
    {"jet_add('2024-01-01 00:00:00', 1E10)", "ERROR:Overflow"},
    {"jet_sub('2024-01-01 00:00:00', 1E300)", "ERROR:Overflow"},
    {"jet_add('2024-99-99 00:00:00', 1)", "ERROR:Type mismatch"},
    {"jet_sub('2024-99-99 00:00:00', '2024-01-01 00:00:00')", "ERROR:Type mismatch"},
    // Counts far outside any text or date.
    {"jet_left('abc', 1E300)", "ERROR:Overflow"},
    {"jet_mid('abc', 1E19)", "ERROR:Overflow"},
    {"jet_choose(1E300, 'a')", "NULL"},
    {"jet_choose(-1E300, 'a')", "NULL"},
    {"jet_dateadd('d', 1E300, '2024-01-01 00:00:00')", "ERROR:Invalid procedure call or argument"},
    {"jet_dateadd('yyyy', 3000000000, '2024-01-01 00:00:00')",
     "ERROR:Invalid procedure call or argument"},
    {"jet_dateadd('h', 9E15, '2024-01-01 00:00:00')", "ERROR:Invalid procedure call or argument"},
    {"jet_year(1E300)", "ERROR:Type mismatch"},
    {"jet_year(-657434)", "100"},
    {"jet_year(2958465.5)", "9999"},
    {"jet_trim('  a b  ')", "a b"},
    {"jet_trim(NULL)", "NULL"},
    {"jet_left('Zürich', 2)", "Zü"},
    {"jet_right('Zürich', 3)", "ich"},
    {"jet_mid('Zürich', 2)", "ürich"},
    {"jet_mid('Zürich', 2, 2)", "ür"},
    {"jet_mid('x', 0)", "ERROR:Invalid procedure call or argument"},
    {"jet_instr('CHF,EUR', 'eur')", "5"},
    {"jet_instr(3, 'abcabc', 'a')", "4"},
    {"jet_instr('abc', 'x')", "0"},
    {"jet_instr(NULL, 'x')", "NULL"},
    {"jet_len('Zürich')", "6"},
    {"jet_ucase('zürich')", "ZÜRICH"},
    {"jet_format(1234.5, '0.00')", "1234.50"},
    {"jet_format(1234.5, '#,##0.00')", "1'234.50"},
    {"jet_format('2024-03-05 14:07:09', 'dd.mm.yyyy')", "05.03.2024"},
    {"jet_format('2024-03-05 14:07:09', 'yyyy')", "2024"},
    {"jet_format('2024-03-05 14:07:09', 'hh:nn:ss')", "14:07:09"},
    {"jet_val(' 12 34abc')", "1234"},
    {"jet_val('abc')", "0"},
    {"jet_str(5)", " 5"},
    {"jet_cstr(2.50)", "2.5"},
    {"jet_clng(2.5)", "2"},
    {"jet_clng(3.5)", "4"},
    {"jet_clng(3000000000)", "ERROR:Overflow"},
    {"jet_cint('x')", "ERROR:Type mismatch"},
    {"jet_clng(NULL)", "ERROR:Invalid use of Null"},
    {"jet_ccur(0.12345)", "0.1235"},
    {"jet_ccur('12.5')", "12.5"},
    {"jet_cdate('05.03.2024')", "2024-03-05 00:00:00"},
    {"jet_datevalue('2024-03-05 14:07:09')", "2024-03-05 00:00:00"},
    {"jet_year('2024-03-05 14:07:09') * 100 + jet_month('2024-03-05 14:07:09')", "202403"},
    {"jet_day('2024-03-05 14:07:09')", "5"},
    {"jet_hour('2024-03-05 14:07:09')", "14"},
    {"jet_dateadd('m', 1, '2024-01-31 00:00:00')", "2024-02-29 00:00:00"},
    {"jet_dateadd('d', -1, '2024-03-01 00:00:00')", "2024-02-29 00:00:00"},
    {"jet_datediff('d', '2024-02-28 23:00:00', '2024-03-01 01:00:00')", "2"},
    {"jet_datediff('m', '2023-12-31 00:00:00', '2024-01-01 00:00:00')", "1"},
    {"jet_datepart('q', '2024-05-01 00:00:00')", "2"},
    {"jet_abs(-3)", "3"},
    {"jet_int(-2.5)", "-3"},
    {"jet_fix(-2.5)", "-2"},
    {"jet_round(2.5)", "2"},
    {"jet_round(2.675, 2)", "2.68"},
    {"jet_sgn(-0.1)", "-1"},
    {"jet_space(2) || '|'", "  |"},
    {"jet_string(3, 'ab')", "aaa"},
    {"jet_strcomp('abc', 'ABC')", "0"},
    {"jet_strcomp('abc', 'ABC', 0)", "1"},
    {"jet_replace('a-b-c', '-', '+')", "a+b+c"},
    {"jet_chr(65) || jet_asc('A')", "A65"},
    {"jet_switch(0, 'a', 1, 'b')", "b"},
    {"jet_choose(2, 'a', 'b', 'c')", "b"},
    {"jet_nz(NULL)", ""},
    {"jet_isnull(NULL)", "-1"},
    {"jet_iif(NULL, 'a', 'b')", "b"},
    {"length(jet_now())", "19"},
    {"substr(jet_date(), 12)", "00:00:00"},
};

// Rows get their test names from their position, so inserting one in the middle shifts the names
// after it.
INSTANTIATE_TEST_SUITE_P(Functions, JetFunction, ::testing::ValuesIn(calls));

} // namespace
