// Translated statements run on a real SQLite database typed as the schema types its columns.
#include "JetError.h"
#include "JetSqlFunctions.h"
#include "JetSqlTranslator.h"
#include "TempHome.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The rows hold the edge cases the tests rest on. Creditors 2 and 4 have no bank, and payment 4
// names creditor 99, which does not exist. The beneficiary is empty, filled, blank and Null in
// turn, and a true PAY_Salary is stored once as -1 and once as 1. Changing a row changes expected
// results in many tests.
const char* schema = R"(
CREATE TABLE Banks (BNK_Id INTEGER PRIMARY KEY AUTOINCREMENT, BNK_Name TEXT(60) COLLATE JETTEXT);
CREATE TABLE Creditors (CRE_Id INTEGER PRIMARY KEY AUTOINCREMENT, CRE_BankId LONG,
  CRE_Name TEXT(60) COLLATE JETTEXT, CRE_City TEXT(40) COLLATE JETTEXT);
CREATE TABLE Orders (ORD_Id INTEGER PRIMARY KEY AUTOINCREMENT, ORD_Description TEXT(40) COLLATE JETTEXT);
CREATE TABLE Payments (PAY_Id INTEGER PRIMARY KEY AUTOINCREMENT, PAY_CreditorId LONG,
  PAY_OrderId LONG, PAY_Beneficiary1 TEXT(60) COLLATE JETTEXT, PAY_AmountCHF CURRENCY,
  PAY_DueDate DATETIME, PAY_Salary BIT, PAY_State SHORT);
INSERT INTO Banks VALUES (1, 'Kantonalbank'), (2, 'Raiffeisen');
INSERT INTO Creditors VALUES (1, 1, 'Müller', 'Zürich'), (2, NULL, 'apfel', 'Bern'),
  (3, 2, 'Äpfel AG', 'ZÜRICH'), (4, NULL, 'O''Brien', 'Basel');
INSERT INTO Orders VALUES (1, '24121201'), (2, '2412120A'), (3, 'other');
INSERT INTO Payments VALUES
  (1, 1, 1, '', 100.5, '2024-03-05 00:00:00', -1, 1),
  (2, 2, 1, 'Frau Meier', 20, '2024-03-31 12:00:00', 0, 1),
  (3, 3, 2, '  ', 7.25, '2024-04-01 00:00:00', 1, 2),
  (4, 99, NULL, NULL, 1, '2023-12-31 00:00:00', 0, 3);
)";

// Gives a test its own in-memory database and translator. GoogleTest builds a new fixture object
// for each test, so updates and deletes made in one test are not seen by the next.
class Db : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // Has to come before the schema: SQLite refuses a CREATE TABLE whose columns name an
        // unknown collation, and JETTEXT is not one of its own.
        registerJetFunctions(m_db);
        exec(schema);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Runs one or more statements separated by semicolons. A failed ASSERT leaves only this
    // function, so the calling test goes on with the failure recorded.
    void exec(const char* sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &err), SQLITE_OK) << err;
    }

    // Rows as "a|b|c" lines; Null as "NULL".
    QStringList rows(const QString& jet, const QStringList& params = {},
                     JetSqlTranslator::Options options = {}) {
        // Translates the Jet text, binds params as text in order and collects the rows. A number
        // passed as text still matches a numeric column, as SQLite converts it by the affinity of
        // the column: "1" finds PAY_State 1.
        const TranslatedSql t = m_translator.translate(jet, options);
        QStringList out;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = t.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << sql.constData();
            return out;
        }
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params[i].toUtf8();
            // SQLite counts parameters from 1. SQLITE_TRANSIENT makes it copy the bytes, which is
            // needed because v is gone at the end of this pass while the statement runs later.
            sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // The type is asked for before the text, since reading a value as text may convert
                // it. A stored text "NULL" would look the same as a Null here.
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                    cols << "NULL";
                else
                    cols << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            }
            out << cols.join(u'|');
        }
        // A statement that breaks off with an error, such as an overflow, fails the test here;
        // firstRowOrError is the helper for statements expected to fail.
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(m_db) << "\n" << sql.constData();
        sqlite3_finalize(stmt);
        return out;
    }

    // For statements whose rows do not matter. When the text names another database file, the
    // translation lists it as an attachment, and it has to be attached under the given schema name
    // before the statement can refer to it. It stays attached to m_db afterwards.
    void run(const QString& jet) {
        const TranslatedSql t = m_translator.translate(jet);
        for (const auto& a : t.attachments) {
            const QString attach = "ATTACH DATABASE '" + a.path + "' AS " + a.schema;
            exec(attach.toUtf8().constData());
        }
        exec(t.sql.toUtf8().constData());
    }

    sqlite3* m_db = nullptr;
    // Kept for the whole test, so translations it has cached can be met again by later statements;
    // the tests on shared translations depend on this.
    JetSqlTranslator m_translator;
};

// The two outer joins lose their match at different levels. Payment 2 finds creditor 2, who has no
// bank, so only the bank is Null; payment 4 finds no creditor, so both names are Null. All four
// payments must remain.
TEST_F(Db, NestedRightJoinsKeepPaymentsWithoutLookups) {
    EXPECT_EQ(rows("SELECT DISTINCTROW PAY_Id, CRE_Name, BNK_Name FROM Banks RIGHT JOIN "
                   "(Creditors RIGHT JOIN Payments ON Creditors.CRE_Id = Payments.PAY_CreditorId) "
                   "ON Banks.BNK_Id = Creditors.CRE_BankId ORDER BY PAY_Id;"),
              QStringList({"1|Müller|Kantonalbank", "2|apfel|NULL", "3|Äpfel AG|Raiffeisen",
                           "4|NULL|NULL"}));
}

// The {true} sets the first member of Options by position, so a change in the order of those
// members would change what this test asks for.
TEST_F(Db, HiddenRowidsIdentifyTheBaseRowsThroughJoins) {
    const auto r = rows("SELECT PAY_Id, CRE_Name FROM Creditors RIGHT JOIN Payments ON "
                        "Creditors.CRE_Id = Payments.PAY_CreditorId ORDER BY PAY_Id",
                        {}, {true});
    // PAY_Id, CRE_Name, rowid of Payments, rowid of Creditors (Null when missing)
    EXPECT_EQ(r, QStringList({"1|Müller|1|1", "2|apfel|2|2", "3|Äpfel AG|3|3", "4|NULL|4|NULL"}));
}

// Payment 1 has an empty beneficiary and payment 3 only blanks, so both fall back to the
// creditor's name, while payment 2 keeps its own. Payment 4 has no creditor and drops out of the
// inner join. The sort uses the computed name, which puts payment 3 first.
TEST_F(Db, IifTrimInSelectListAndOrderBy) {
    EXPECT_EQ(rows("SELECT PAY_Id, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) "
                   "AS Name FROM Creditors INNER JOIN Payments ON Creditors.CRE_Id = "
                   "Payments.PAY_CreditorId ORDER BY IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, "
                   "PAY_Beneficiary1)"),
              QStringList({"3|Äpfel AG", "2|Frau Meier", "1|Müller"}));
}

TEST_F(Db, CorrelatedSubqueryIsNullTopAndFirst) {
    // Only payment 3 has state 2, and it belongs to creditor 3. The inner query has to see
    // Creditors.CRE_Id of the outer row to find that.
    EXPECT_EQ(rows("SELECT CRE_Name FROM Creditors WHERE EXISTS (SELECT * FROM Payments WHERE "
                   "PAY_CreditorId = Creditors.CRE_Id AND PAY_State = 2)"),
              QStringList({"Äpfel AG"}));
    EXPECT_EQ(rows("SELECT CRE_Name FROM Creditors WHERE ISNULL(CRE_BankId) ORDER BY CRE_Id"),
              QStringList({"apfel", "O'Brien"}));
    EXPECT_EQ(rows("SELECT CRE_Name FROM Creditors WHERE NOT ISNULL(CRE_BankId) ORDER BY CRE_Id"),
              QStringList({"Müller", "Äpfel AG"}));
    EXPECT_EQ(rows("SELECT TOP 1 PAY_Id FROM Payments ORDER BY PAY_AmountCHF DESC"),
              QStringList({"1"}));
    // Order 1 has payments 1 and 2, so First is 1, Last is 2 and the sum is 100.5 + 20 = 120.5.
    // Payment 4 has no order and is left out by the WHERE.
    EXPECT_EQ(rows("SELECT PAY_OrderId, First(PAY_Id) AS F, Last(PAY_Id) AS L, Sum(PAY_AmountCHF) "
                   "AS S FROM Payments WHERE PAY_OrderId IS NOT NULL GROUP BY PAY_OrderId"),
              QStringList({"1|1|2|120.5", "2|3|3|7.25"}));
}

TEST_F(Db, LiteralsDatesTextAndConcatenation) {
    // Dates are read month first. Payment 2 is due on 31 March at 12:00:00 and must be found, so
    // 0:0:0 PM has to mean noon; read as midnight, it would leave only payment 1.
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments WHERE PAY_DueDate <= #3/31/2024 0:0:0 PM# AND "
                   "PAY_DueDate >= #3/5/2024# ORDER BY PAY_Id"),
              QStringList({"1", "2"}));
    // Double quotes enclose text as single quotes do. The & operator takes Null as empty text, so
    // payment 4 still gives its line, ending after "an ".
    EXPECT_EQ(rows("SELECT \"Zahlung \" & PAY_Id & ' an ' & PAY_Beneficiary1 AS T FROM Payments "
                   "WHERE PAY_Id IN (2, 4) ORDER BY PAY_Id"),
              QStringList({"Zahlung 2 an Frau Meier", "Zahlung 4 an "}));
    EXPECT_EQ(rows("SELECT CRE_Id FROM Creditors WHERE CRE_Name = 'O''Brien'"), QStringList({"4"}));
    // Hash signs inside quotes do not make a date; the text has to come back unchanged.
    EXPECT_EQ(rows("SELECT '#1/1/2024#' AS T FROM Orders WHERE ORD_Id = 1"),
              QStringList({"#1/1/2024#"}));
    // Payment 1 stores -1 and payment 3 stores 1, and both count as true. Comparing with a single
    // number would lose one of them.
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments WHERE PAY_Salary = TRUE ORDER BY PAY_Id"),
              QStringList({"1", "3"}));
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments WHERE PAY_Salary = FALSE ORDER BY PAY_Id"),
              QStringList({"2", "4"}));
}

TEST_F(Db, JetLikeWildcards) {
    // A pattern, written with its quotes as it stands in the Jet text, and the creditors it must
    // find in the order of their ids.
    struct Case {
        const char* pattern;
        QStringList ids;
    };
    // Case is ignored but accents count: 'ä*' finds only "Äpfel AG" and 'a*' only "apfel". For the
    // same reason '[!a-c]*' keeps creditor 3, whose Ä lies outside a to c, and drops only creditor
    // 2. The doubled quote in the last pattern stands for one quote.
    const Case cases[] = {
        {"'ä*'", {"3"}},
        {"'a*'", {"2"}},
        {"'*ll*'", {"1"}},
        {"'m?ller'", {"1"}},
        {"'[!a-c]*'", {"1", "3", "4"}},
        {"'[a-c]*'", {"2"}},
        {"'O''*'", {"4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(QStringLiteral("SELECT CRE_Id FROM Creditors WHERE CRE_Name LIKE %1 "
                                      "ORDER BY CRE_Id")
                           .arg(c.pattern)),
                  c.ids)
            << c.pattern;
    // A # stands for one digit. 24121201 ends in two digits and matches; 2412120A ends in a letter
    // and does not.
    EXPECT_EQ(rows("SELECT ORD_Id FROM Orders WHERE ORD_Description LIKE '241212##'"),
              QStringList({"1"}));
}

TEST_F(Db, TextComparesWithoutCaseButWithAccents) {
    EXPECT_EQ(rows("SELECT CRE_Id FROM Creditors WHERE CRE_City = 'zürich' ORDER BY CRE_Id"),
              QStringList({"1", "3"}));
    // No column takes part, so none can bring its collation with it; the translation itself has to
    // make two plain texts compare without case.
    EXPECT_EQ(rows("SELECT 'Zürich' = 'ZÜRICH' AS a, 'a' = 'ä' AS b FROM Orders WHERE ORD_Id = 1"),
              QStringList({"1|0"}));
    // "Äpfel AG" has to follow "apfel" directly. In plain byte order it would come last, because
    // the UTF-8 bytes of Ä are higher than those of the unaccented letters.
    EXPECT_EQ(rows("SELECT CRE_Name FROM Creditors ORDER BY CRE_Name"),
              QStringList({"apfel", "Äpfel AG", "Müller", "O'Brien"}));
    // Zürich and ZÜRICH fall into one group, so the counts are 1 for Basel, 1 for Bern and 2 for
    // Zürich.
    EXPECT_EQ(rows("SELECT Count(*) AS N FROM Creditors GROUP BY CRE_City ORDER BY CRE_City"),
              QStringList({"1", "1", "2"}));
}

TEST_F(Db, BoundParameterTextComesBackVerbatim) {
    // Holds both kinds of quotes, a comment mark, wildcards, brackets and a statement separator.
    // Bound as a value, none of these may be read as SQL, neither when written nor when compared.
    const QString nasty = QStringLiteral("x' \" ; -- * # [a] DROP TABLE Orders");
    sqlite3_stmt* stmt = nullptr;
    const TranslatedSql t =
        m_translator.translate("UPDATE Creditors SET CRE_City = :city WHERE CRE_Id = 2");
    ASSERT_EQ(sqlite3_prepare_v2(m_db, t.sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK);
    const QByteArray v = nasty.toUtf8();
    // The statement has a single named parameter, :city, which therefore has index 1.
    sqlite3_bind_text(stmt, 1, v.constData(), v.size(), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    EXPECT_EQ(rows("SELECT CRE_City FROM Creditors WHERE CRE_Id = 2"), QStringList({nasty}));
    EXPECT_EQ(rows("SELECT CRE_Id FROM Creditors WHERE CRE_City = ?", {nasty}), QStringList({"2"}));
}

// Positional parameters bind in the order of the Jet text even where the printed statement
// repeats the join (multi-table UPDATE) or the join condition holds one.
TEST_F(Db, PositionalParametersOfMultiTableUpdateAndDelete) {
    // Runs an action statement with its parameters. The ASSERTs need a function that returns void,
    // and they leave only the lambda, not the test.
    auto runWith = [&](const char* jet, const QStringList& params) {
        const TranslatedSql t = m_translator.translate(QString::fromUtf8(jet));
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, t.sql.toUtf8().constData(), -1, &stmt, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(m_db);
        // SQLite reports the highest parameter index. When the printed statement repeats the join,
        // the repeated parameter has to share its index with the first one, or this count would
        // exceed the values supplied.
        ASSERT_EQ(sqlite3_bind_parameter_count(stmt), params.size()) << t.sql.toStdString();
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params[i].toUtf8();
            sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
    };
    // The first value belongs to the join, the second to SET and the third to WHERE. Payment 1 has
    // state 1 and a creditor in Zürich, so it becomes "Müller!"; payment 3 has a creditor in
    // ZÜRICH but state 2, and payment 2 has one in Bern, so both stay as they are.
    runWith("UPDATE Creditors INNER JOIN Payments ON Creditors.CRE_Id = Payments.PAY_CreditorId "
            "AND Payments.PAY_State = ? SET PAY_Beneficiary1 = CRE_Name & ? WHERE CRE_City = ?",
            {"1", "!", "zürich"});
    EXPECT_EQ(rows("SELECT PAY_Id, PAY_Beneficiary1 FROM Payments ORDER BY PAY_Id"),
              QStringList({"1|Müller!", "2|Frau Meier", "3|  ", "4|NULL"}));
    // "BERN" finds creditor 2 in spite of its case, and payment 2 has state 1, so it alone is
    // deleted. Values bound in the wrong order would find nothing.
    runWith("DELETE Payments.* FROM Payments INNER JOIN Creditors ON Creditors.CRE_Id = "
            "Payments.PAY_CreditorId AND Creditors.CRE_City = ? WHERE PAY_State = ?",
            {"BERN", "1"});
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments ORDER BY PAY_Id"), QStringList({"1", "3", "4"}));
}

TEST_F(Db, MultiTableUpdateDeleteAndInsert) {
    // Only payment 3 belongs to order 2. The statement clears PAY_OrderId, the column its own join
    // goes through, and the row must still get both new values.
    run("UPDATE Orders INNER JOIN Payments ON Orders.ORD_Id = Payments.PAY_OrderId SET "
        "PAY_State = 5, PAY_OrderId = Null WHERE ORD_Description LIKE '2412120A'");
    EXPECT_EQ(rows("SELECT PAY_Id, PAY_State, PAY_OrderId FROM Payments ORDER BY PAY_Id"),
              QStringList({"1|1|1", "2|1|1", "3|5|NULL", "4|3|NULL"}));
    // Each payment takes the city of its own creditor: payment 1 gets Zürich and payment 2 gets
    // Bern.
    run("UPDATE Creditors INNER JOIN Payments ON Creditors.CRE_Id = Payments.PAY_CreditorId SET "
        "Payments.PAY_Beneficiary1 = Creditors.CRE_City WHERE PAY_Id < 3");
    EXPECT_EQ(rows("SELECT PAY_Beneficiary1 FROM Payments WHERE PAY_Id < 3 ORDER BY PAY_Id"),
              QStringList({"Zürich", "Bern"}));
    // The join is written as a list of tables with its condition in WHERE. The table named before
    // FROM is the one that loses rows, here payment 2.
    run("DELETE Payments.* FROM Payments, Creditors WHERE CRE_Id = PAY_CreditorId AND "
        "CRE_City = 'bern'");
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments ORDER BY PAY_Id"), QStringList({"1", "3", "4"}));
    run("DELETE * FROM Payments;");
    EXPECT_TRUE(rows("SELECT PAY_Id FROM Payments").isEmpty());
    // The new row gets id 4, as AUTOINCREMENT goes on after the highest id used, which is 3. It is
    // then found through 'NEU', since the column compares without case.
    run("INSERT INTO Orders (ORD_Description) VALUES (\"neu\")");
    EXPECT_EQ(rows("SELECT ORD_Id FROM Orders WHERE ORD_Description = 'NEU'"), QStringList({"4"}));
}

// The first row as "a|b", or "ERROR:<message>" when the statement fails.
QString firstRowOrError(sqlite3* db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // A failed prepare leaves the statement null, so there is nothing to finalize on this way out.
    if (sqlite3_prepare_v2(db, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("ERROR:") + QString::fromUtf8(sqlite3_errmsg(db));
    QString out;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        QStringList cols;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            cols << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                         ? QStringLiteral("NULL")
                         : QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
        // A statement that ends without a row leaves the result empty, which differs from both a
        // Null column and an error.
        out = cols.join(u'|');
    } else if (rc != SQLITE_DONE) {
        // The message is taken before the statement is finalized, while it is still the latest one
        // of the connection.
        out = QStringLiteral("ERROR:") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return out;
}

// Gives the deepest nesting of round brackets: "((a) OR (b))" gives 2 and a text without brackets
// 0. Brackets of function calls count as well, and so would those inside quoted text.
int bracketDepth(const QString& sql) {
    int depth = 0, deepest = 0;
    for (const QChar c : sql) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Inputs that once stopped the program with a division trap or gave a wrong number.
TEST_F(Db, IntegerDivisionAndModOutsideSixtyFourBitsAreAnOverflow) {
    struct Case {
        const char* jet;
        const char* result;
    } cases[] = {
        {"SELECT 1E300 \\ -1", "ERROR:Overflow"},
        {"SELECT -9223372036854775808 \\ -1", "ERROR:Overflow"},
        {"SELECT 1E300 Mod -1", "ERROR:Overflow"},
        {"SELECT 1E19 \\ 1", "ERROR:Overflow"},
        {"SELECT -9223372036854775808 Mod -1", "0"},
        {"SELECT 9223372036854775807 \\ -1", "-9223372036854775807"},
        {"SELECT -7 \\ 2, -7 Mod 2, 7.5 \\ 2, 6.5 Mod 4", "-3|-1|4|2"},
        {"SELECT 7 \\ 0", "ERROR:Division by zero"},
        {"SELECT 7 Mod 0.4", "ERROR:Division by zero"},
        {"SELECT PAY_Id \\ (PAY_Id - PAY_Id) FROM Payments", "ERROR:Division by zero"},
        {"SELECT PAY_AmountCHF * 1E300 \\ 1 FROM Payments", "ERROR:Overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(firstRowOrError(m_db, m_translator.translate(QString::fromUtf8(c.jet)).sql),
                  QString::fromUtf8(c.result));
        JetSqlTranslator::Options bound;
        bound.bindLiterals = true;
        const TranslatedSql t = m_translator.translate(QString::fromUtf8(c.jet), bound);
        // With no literal bound there is nothing to supply, and the check above has covered the
        // statement.
        if (t.literals.isEmpty())
            continue;
        // The same with the literals bound, as the engine runs it.
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, t.sql.toUtf8().constData(), -1, &stmt, nullptr),
                  SQLITE_OK);
        // The values are taken from the integer member without looking at isInteger, so this loop
        // suits only cases whose bound literals are whole numbers.
        for (int i = 0; i < t.literals.size(); ++i)
            sqlite3_bind_int64(stmt, i + 1, t.literals[i].integer);
        const int rc = sqlite3_step(stmt);
        const QString got =
            rc == SQLITE_ROW
                ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                : QStringLiteral("ERROR:") + QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        // Only the first column was read, so only the part before the first bar is compared: "-3"
        // out of "-3|-1|4|2". An error text has no bar and is compared whole.
        EXPECT_EQ(got, QString::fromUtf8(c.result).section(u'|', 0, 0));
    }
}

// Operators of one precedence read from left to right; parentheses and precedence decide the
// rest. Each expression is evaluated over columns and again with the values written in.
TEST_F(Db, ChainsKeepTheirMeaning) {
    // The columns have no declared type, so SQLite stores the values as they are given and no
    // affinity changes them before the operators see them.
    exec("CREATE TABLE V (a, b, c, x, y, z, t, f, n, s);"
         "INSERT INTO V VALUES (103, 10, 4, 2, 3, 2, -1, 0, NULL, 'ab')");
    // The same values as in the row above, as Jet text. Both lists have to agree, because each
    // expression is expected to give one result in both forms.
    const std::pair<const char*, const char*> values[] = {
        {"a", "103"}, {"b", "10"}, {"c", "4"}, {"x", "2"},    {"y", "3"},
        {"z", "2"},   {"t", "-1"}, {"f", "0"}, {"n", "NULL"}, {"s", "'ab'"},
    };
    // Pairs differ in their grouping so that a wrong reading shows in the result. a - b - c is 93
    // - 4 = 89, but a - (b - c) is 103 - 6 = 97. x ^ y ^ z is 8 ^ 2 = 64, against 2 ^ 9 = 512. In
    // a & b + c the sum comes first, giving "103" and "14". f IMP f IMP f is true IMP false, so
    // false, while the bracketed form is true.
    struct Case {
        const char* expr;
        const char* result;
    } cases[] = {
        {"a - (b - c)", "97"},
        {"a - b - c", "89"},
        {"a - b + c", "97"},
        {"a - (b + c)", "89"},
        {"a + b - c", "109"},
        {"-a - b", "-113"},
        {"-(a - b)", "-93"},
        {"a / (b / c)", "41.2"},
        {"a / b / c", "2.575"},
        {"b / c * x", "5.0"},
        {"b / (c * x)", "1.25"},
        {"a - b * c", "63"},
        {"(a - b) * c", "372"},
        {"a * b - c * x", "1022"},
        {"a \\ b \\ c", "2"},
        {"a \\ (b \\ c)", "51"},
        {"a Mod b Mod c", "3"},
        {"a Mod (b Mod c)", "1"},
        {"a Mod b + c", "7"},
        {"a + b Mod c", "105"},
        {"x ^ y ^ z", "64"},
        {"x ^ (y ^ z)", "512"},
        {"-x ^ z", "-4"},
        {"a & b + c", "10314"},
        {"s & a & n & s", "ab103ab"},
        {"n & n", "NULL"},
        {"a + n + b", "NULL"},
        {"IIf(NOT (t OR f), 'T', 'F')", "F"},
        {"IIf(NOT t OR t, 'T', 'F')", "T"},
        {"IIf(t OR f AND f, 'T', 'F')", "T"},
        {"IIf((t OR f) AND f, 'T', 'F')", "F"},
        {"IIf(f AND f OR t, 'T', 'F')", "T"},
        {"IIf(f AND (f OR t), 'T', 'F')", "F"},
        {"IIf(a = 103 OR b = 1 AND c = 1, 'T', 'F')", "T"},
        {"IIf((a = 103 OR b = 1) AND c = 1, 'T', 'F')", "F"},
        {"IIf(NOT a = 103, 'T', 'F')", "F"},
        {"IIf(a > b + c * x, 'T', 'F')", "T"},
        {"IIf(t XOR t XOR t, 'T', 'F')", "T"},
        {"IIf(t XOR (t XOR f), 'T', 'F')", "F"},
        {"IIf(f IMP f IMP f, 'T', 'F')", "F"},
        {"IIf(f IMP (f IMP f), 'T', 'F')", "T"},
        {"IIf(t EQV f EQV f, 'T', 'F')", "T"},
        {"IIf(t EQV (f EQV f), 'T', 'F')", "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        QString written = QString::fromUtf8(c.expr);
        // The word boundaries keep a name from matching inside a word, such as the a in "ab", and
        // the match heeds case, so the result 'T' is not taken for the column t. The values put in
        // contain no column name as a word of its own, so a later pass leaves them alone.
        for (const auto& [name, value] : values)
            written.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name)),
                            QString::fromUtf8(value));
        // The first form reads the values from the row, the second has them as literals and needs
        // no table. With -x ^ z the second becomes -2 ^ 2, which must still be -4: the sign
        // applies after the power.
        for (const QString& jet :
             {"SELECT " + QString::fromUtf8(c.expr) + " FROM V", "SELECT " + written}) {
            SCOPED_TRACE(jet.toStdString());
            EXPECT_EQ(firstRowOrError(m_db, m_translator.translate(jet).sql),
                      QString::fromUtf8(c.result));
        }
    }
}

// Chains of one operator are printed flat: a thousand terms and more, as a statement built
// with one term per order has, run and give their result.
TEST_F(Db, LongChainsRun) {
    // Joins n terms with op between them; term receives the index from 0, so the callers can make
    // the terms differ or repeat one.
    auto joined = [](int n, const std::function<QString(int)>& term, const char* op) {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << term(i);
        return parts.join(QString::fromLatin1(op));
    };
    // The first 999 terms ask for ids 10 to 1008, which no payment has, so only the thousandth can
    // match. SQLite limits the depth of an expression, by default to 1000, so a chain nested once
    // per term could not be relied on to prepare.
    const QString ors =
        joined(
            999, [](int i) { return QStringLiteral("PAY_Id = %1").arg(i + 10); }, " OR ") +
        " OR PAY_Id = 3";
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments WHERE " + ors), QStringList({"3"}));
    // The first 999 conditions hold for all four payments, and the last one leaves ids 1 and 2. A
    // lost last term would show as extra rows.
    const QString ands =
        joined(
            999, [](int i) { return QStringLiteral("PAY_Id <> %1").arg(i + 10); }, " AND ") +
        " AND PAY_Id < 3";
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments WHERE " + ands + " ORDER BY PAY_Id"),
              QStringList({"1", "2"}));
    // 1000 added terms: columns, numbers, and both.
    const QString ids = joined(
        1000, [](int) { return QStringLiteral("PAY_Id"); }, " + ");
    // 1000 times the id 3 is 3000, so a term lost or doubled where the chain is cut changes the
    // result.
    EXPECT_EQ(rows("SELECT " + ids + " FROM Payments WHERE PAY_Id = 3"), QStringList({"3000"}));
    const QString numbers = joined(
        1000, [](int i) { return QString::number(i + 1); }, " + ");
    // The numbers 1 to 1000 add up to 1000 * 1001 / 2 = 500500; the next check adds the 7.25 of
    // payment 3.
    EXPECT_EQ(rows("SELECT " + numbers), QStringList({"500500"}));
    EXPECT_EQ(rows("SELECT PAY_AmountCHF + " + numbers + " FROM Payments WHERE PAY_Id = 3"),
              QStringList({"500507.25"}));
    // 1000000 less 999 times 3 is 997003. Subtraction cannot be regrouped freely, so this shows a
    // chain that was cut in the wrong way.
    const QString subtracted =
        "1000000 - " + joined(
                           999, [](int) { return QStringLiteral("PAY_Id"); }, " - ");
    EXPECT_EQ(rows("SELECT " + subtracted + " FROM Payments WHERE PAY_Id = 3"),
              QStringList({"997003"}));
    // Left to right also in a long chain: the overflow of the first steps stays an error.
    EXPECT_EQ(firstRowOrError(
                  m_db, m_translator
                            .translate("SELECT 9223372036854775807 + PAY_Id + " +
                                       joined(
                                           200, [](int) { return QStringLiteral("-1"); }, " + ") +
                                       " FROM Payments WHERE PAY_Id = 1")
                            .sql),
              QStringLiteral("ERROR:Overflow"));
    const QString texts = joined(
        1000, [](int) { return QStringLiteral("PAY_Id"); }, " & ");
    EXPECT_EQ(rows("SELECT " + texts + " FROM Payments WHERE PAY_Id = 3"),
              QStringList({QStringLiteral("3").repeated(1000)}));
    // The same with the literals bound, as the engine runs them.
    JetSqlTranslator::Options bound;
    bound.bindLiterals = true;
    const TranslatedSql t =
        m_translator.translate("SELECT PAY_Id FROM Payments WHERE " + ors, bound);
    // All the numbers of the chain are bound, one for each of its 1000 terms.
    ASSERT_EQ(t.literals.size(), 1000);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db, t.sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(m_db);
    for (int i = 0; i < t.literals.size(); ++i)
        sqlite3_bind_int64(stmt, i + 1, t.literals[i].integer);
    // One row and then the end: the bound values must find payment 3 and nothing else.
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << sqlite3_errmsg(m_db);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    // Brackets do not nest per term: a long run is cut into a few bracketed groups.
    // A sum cannot be regrouped (it reads from left to right): a call per hundred terms.
    const std::pair<QString, int> deepest[] = {
        {"SELECT PAY_Id FROM Payments WHERE " + ors, 2},
        {"SELECT " + texts, 2},
        {"SELECT " + ids, 11},
        {"SELECT " + subtracted, 11},
    };
    // Only the printed text is measured here. The OR chain has one bracket around the whole and
    // one around each term, hence 2, however many terms there are within one level of grouping.
    for (const auto& [jet, depth] : deepest) {
        SCOPED_TRACE(jet.left(60).toStdString());
        EXPECT_EQ(bracketDepth(m_translator.translate(jet).sql), depth);
    }
}

// The parser reads chains in loops and the tree keeps no depth per term: 100,000 terms are
// read and printed (10,000 also run; SQLite takes seconds to plan 100,000); a chain as deep
// as it is long is refused with an error, never a crash.
TEST_F(Db, HundredThousandTermsNeitherRecurseNorCrash) {
    // Builds n conditions that match no payment, from id 10 upwards, and a last one that finds
    // payment 2. The chain therefore has n + 1 terms.
    auto ors = [](int n) {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << QStringLiteral("PAY_Id = %1").arg(i + 10);
        parts << QStringLiteral("PAY_Id = 2");
        return parts.join(QStringLiteral(" OR "));
    };
    const QString huge = ors(100000);
    const QString sql = m_translator.translateCriteria(huge);
    // 64 terms to a group, 64 groups to the next: 1563 groups in 25.
    EXPECT_TRUE(sql.startsWith(QStringLiteral("(((PAY_Id = 10) OR (PAY_Id = 11) OR ")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" OR (PAY_Id = 2)))")));
    // Each of the 100001 terms has its own bracket. Divided by 64 and rounded up they make 1563
    // groups, and these make 25 groups in turn; 25 fit into one level, so no further brackets are
    // added.
    EXPECT_EQ(sql.count(u'('), 100001 + 1563 + 25);
    EXPECT_EQ(bracketDepth(sql), 3);
    // A whole statement has to print its condition exactly as translateCriteria prints it alone.
    EXPECT_EQ(m_translator.translate("SELECT PAY_Id FROM Payments WHERE " + huge).sql,
              "SELECT PAY_Id FROM Payments WHERE " + sql);
    // Run twice, once from the translated condition set into a statement by hand and once from the
    // translation of the whole statement. Only the last of the 10001 terms matches.
    const QString large = ors(10000);
    EXPECT_EQ(firstRowOrError(m_db, "SELECT PAY_Id FROM Payments WHERE " +
                                        m_translator.translateCriteria(large)),
              QStringLiteral("2"));
    EXPECT_EQ(rows("SELECT PAY_Id FROM Payments WHERE " + large), QStringList({"2"}));
    // Adds 100000 terms whose operators change at every step. This is the chain that is refused:
    // both ways into the translator must end in JetError 3071.
    const QString alternating =
        QStringLiteral("PAY_Id = 3") + QStringLiteral(" - 1 + 1").repeated(50000);
    long error = 0;
    try {
        m_translator.translateCriteria(alternating);
    } catch (const JetError& e) {
        error = e.Number;
    }
    EXPECT_EQ(error, 3071);
    // Set back so that the second check cannot pass on the number left by the first.
    error = 0;
    try {
        m_translator.translate("SELECT PAY_Id FROM Payments WHERE " + alternating);
    } catch (const JetError& e) {
        error = e.Number;
    }
    EXPECT_EQ(error, 3071);
}

TEST_F(Db, InsertIntoAnotherDatabaseFile) {
    // The target is a real file, because a second connection creates it and m_db then attaches it
    // by its path.
    TempHome home;
    const QString path = QDir(home.path()).filePath("export.db");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // This connection has no Jet functions registered, so the column is declared without the
    // JETTEXT collation. The id comes first here and second in the SELECT below, which is what
    // tests the matching by name.
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE OrdAll (ORD_Id LONG, ORD_Description TEXT(40))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before run attaches the file, so that only m_db works on it from here on.
    sqlite3_close(other);
    run("INSERT INTO OrdAll IN '" + path +
        "' SELECT ORD_Description, ORD_Id FROM Orders WHERE "
        "ORD_Id < 3");
    // matched by name, not by position
    EXPECT_EQ(rows("SELECT ORD_Id, ORD_Description FROM OrdAll IN '" + path + "' ORDER BY ORD_Id"),
              QStringList({"1|24121201", "2|2412120A"}));
}

} // namespace

// Statements built as text with literal values, run with the literals bound as parameters
// (as the engine runs action statements): the rows are those of the text as written.
class LiteralsDb : public Db {
protected:
    // Each value is followed by its SQLite storage class, 1 for integer, 2 for real and 3 for
    // text, so the number 2 ("2:1") and the text "2" ("2:3") are told apart. A Null has no such
    // suffix. An action statement is carried out as well and gives an empty list.
    QStringList boundRows(const QString& jet, TranslatedSql* translated = nullptr) {
        JetSqlTranslator::Options options;
        options.bindLiterals = true;
        const TranslatedSql t = m_translator.translate(jet, options);
        // Handed out before the statement is prepared, so the caller can look at the translation
        // even when SQLite rejects it.
        if (translated)
            *translated = t;
        QStringList out;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = t.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << sql.constData();
            return out;
        }
        // The statement may use fewer parameters than there are literals but not more, as a
        // parameter without a value would be read as Null. The loop below therefore stops at the
        // smaller of the two counts.
        EXPECT_LE(sqlite3_bind_parameter_count(stmt), int(t.literals.size())) << sql.constData();
        for (int i = 0; i < t.literals.size() && i < sqlite3_bind_parameter_count(stmt); ++i) {
            const auto& l = t.literals[i];
            // The type has to follow the literal: a whole number bound as text would compare
            // differently where no column lends its affinity.
            if (l.isInteger) {
                sqlite3_bind_int64(stmt, i + 1, l.integer);
            } else {
                const QByteArray v = l.text.toUtf8();
                sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
            }
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                cols << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                             ? QStringLiteral("NULL")
                             : QString::fromUtf8(
                                   reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))) +
                                   u':' + QString::number(sqlite3_column_type(stmt, c)));
            out << cols.join(u'|');
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // The same with the literals left in the text (and the value types shown alike).
    QStringList plainRows(const QString& jet) {
        const TranslatedSql t = m_translator.translate(jet);
        QStringList out;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = t.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << sql.constData();
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                cols << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                             ? QStringLiteral("NULL")
                             : QString::fromUtf8(
                                   reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))) +
                                   u':' + QString::number(sqlite3_column_type(stmt, c)));
            out << cols.join(u'|');
        }
        sqlite3_finalize(stmt);
        return out;
    }
};

TEST_F(LiteralsDb, BoundLiteralsGiveTheRowsOfTheTextAsWritten) {
    // The statements put literals where binding could change the outcome: after a minus sign, in
    // quotes with a doubled quote, as dates and truth values, in lists and ranges, as function
    // arguments, and in comparisons without a column, such as '10' = 10. The last one holds a
    // number too large for 64 bits.
    const char* statements[] = {
        "SELECT PAY_Id FROM Payments WHERE PAY_Id = 2",
        "SELECT PAY_Id FROM Payments WHERE PAY_Id = -2 OR PAY_Id > 3 ORDER BY PAY_Id",
        "SELECT CRE_Id FROM Creditors WHERE CRE_Name = 'MÜLLER'",
        "SELECT CRE_Id FROM Creditors WHERE CRE_Name = \"o'brien\"",
        "SELECT CRE_Id FROM Creditors WHERE CRE_Name = 'O''Brien'",
        "SELECT PAY_Id FROM Payments WHERE PAY_DueDate >= #3/31/2024# ORDER BY PAY_Id",
        "SELECT PAY_Id FROM Payments WHERE PAY_DueDate = #2024-03-31 12:00:00# ",
        "SELECT PAY_Id FROM Payments WHERE PAY_Salary = TRUE ORDER BY PAY_Id",
        "SELECT PAY_Id, PAY_AmountCHF + 1, 5 + 3, 'a' & 5, 7 - PAY_State FROM Payments "
        "ORDER BY PAY_Id",
        "SELECT PAY_Id FROM Payments WHERE PAY_AmountCHF > 7.25 ORDER BY PAY_Id",
        "SELECT 'a' = 'A', 'a' < 'B', 1 = 1.0, '10' = 10, 2 + '3', 'x' & 'y'",
        "SELECT PAY_Id FROM Payments WHERE PAY_State IN (1, 3) AND PAY_Beneficiary1 IN "
        "('', 'Frau Meier') ORDER BY PAY_Id",
        "SELECT PAY_Id FROM Payments WHERE PAY_State BETWEEN 2 AND 3 ORDER BY 1",
        "SELECT TOP 2 PAY_Id FROM Payments ORDER BY PAY_AmountCHF DESC",
        "SELECT PAY_State, Count(*) FROM Payments GROUP BY PAY_State HAVING Count(*) > 1",
        "SELECT IIf(PAY_State = 1, 'eins', 'mehr'), Nz(PAY_OrderId, 0), Left(CRE_Name, 2) "
        "FROM Creditors INNER JOIN Payments ON CRE_Id = PAY_CreditorId ORDER BY PAY_Id",
        "SELECT CRE_Id FROM Creditors WHERE CRE_Name LIKE 'ä*' OR CRE_City = 'zürich' "
        "ORDER BY CRE_Id",
        "SELECT Format(PAY_DueDate, 'dd.mm.yyyy') FROM Payments WHERE PAY_Id = 1",
        "SELECT PAY_Id FROM Payments WHERE PAY_Id < 99999999999999999999 ORDER BY PAY_Id",
    };
    for (const char* jet : statements) {
        SCOPED_TRACE(jet);
        const QStringList plain = plainRows(QString::fromUtf8(jet));
        // Two empty lists would be equal as well, so a statement that finds nothing would prove
        // nothing.
        EXPECT_FALSE(plain.isEmpty());
        EXPECT_EQ(boundRows(QString::fromUtf8(jet)), plain);
    }
}

TEST_F(LiteralsDb, TextsDifferingOnlyInLiteralsShareOneTranslation) {
    TranslatedSql first, second;
    // An UPDATE returns no rows, so the list is empty; the run matters for its effect and for the
    // translation it leaves in the cache.
    EXPECT_EQ(boundRows("UPDATE Payments SET PAY_State = 6, PAY_Beneficiary1 = 'a' WHERE "
                        "PAY_Id = 1;",
                        &first),
              QStringList());
    // Taken after the first statement, so an unchanged size later means that the second one added
    // no translation of its own.
    const qsizetype cached = m_translator.cacheSize();
    boundRows("UPDATE Payments SET PAY_State = 7, PAY_Beneficiary1 = 'it''s' WHERE PAY_Id = 2;",
              &second);
    EXPECT_EQ(m_translator.cacheSize(), cached);
    EXPECT_EQ(second.sql, first.sql);
    ASSERT_EQ(second.literals.size(), 3);
    // The literals stand in the order of the Jet text: the state, the beneficiary, then the id.
    // The doubled quote has already become a single one, because the value is bound and not
    // written into SQL.
    EXPECT_EQ(second.literals[0].integer, 7);
    EXPECT_EQ(second.literals[1].text, QStringLiteral("it's"));
    EXPECT_EQ(second.literals[2].integer, 2);
    // Both rows have to hold their own values; had the shared translation kept the literals of the
    // first text, payment 2 would not show 7 and "it's".
    EXPECT_EQ(plainRows("SELECT PAY_State, PAY_Beneficiary1 FROM Payments WHERE PAY_Id <= 2 "
                        "ORDER BY PAY_Id"),
              QStringList({"6:1|a:3", "7:1|it's:3"}));
}

TEST_F(LiteralsDb, TextInsideStringsIsNeverAParameter) {
    TranslatedSql t;
    // The quoted text looks like a condition with a number in it. It has to count as one literal,
    // which with the 2 and the 3 makes three.
    boundRows("UPDATE Payments SET PAY_Beneficiary1 = 'PAY_Id = 5', PAY_State = 2 WHERE "
              "PAY_Id = 3",
              &t);
    ASSERT_EQ(t.literals.size(), 3);
    EXPECT_EQ(t.literals[0].text, QStringLiteral("PAY_Id = 5"));
    // The digit 5 occurs only inside the quoted text, so finding it in the SQL would mean that
    // part of the text was left there.
    EXPECT_FALSE(t.sql.contains(QStringLiteral("5")));
    // A text that looks like the names given to literals stays text.
    boundRows("UPDATE Payments SET PAY_Beneficiary1 = ':ql_n1 ?1' WHERE PAY_Id = 4", &t);
    EXPECT_EQ(plainRows("SELECT PAY_Beneficiary1 FROM Payments WHERE PAY_Id IN (3, 4) "
                        "ORDER BY PAY_Id"),
              QStringList({"PAY_Id = 5:3", ":ql_n1 ?1:3"}));
}

TEST_F(LiteralsDb, LiteralsTheStatementDependsOnStayInTheText) {
    // Each statement has literals that must be kept and exactly one other that is bound.
    struct Case {
        const char* jet;
        const char* kept; // text that must stay in the translation
    } cases[] = {
        {"SELECT TOP 3 PAY_Id FROM Payments WHERE PAY_State = 1", "LIMIT 3"},
        {"SELECT PAY_Id, PAY_State FROM Payments WHERE PAY_State = 1 ORDER BY 2, 1",
         "ORDER BY 2, 1"},
        {"SELECT PAY_State FROM Payments WHERE PAY_Id > 1 GROUP BY 1", "GROUP BY 1"},
        {"SELECT CRE_Id FROM Creditors WHERE CRE_Name LIKE 'Mü*' AND CRE_Id > 0", "'Mü*'"},
        {"SELECT PAY_Id FROM Payments WHERE PAY_AmountCHF = 7.25 AND PAY_Id > 0", "7.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        TranslatedSql t;
        boundRows(QString::fromUtf8(c.jet), &t);
        EXPECT_TRUE(t.sql.contains(QString::fromUtf8(c.kept))) << t.sql.toStdString();
        EXPECT_EQ(t.literals.size(), 1); // the one other literal of the text
    }
}

TEST_F(LiteralsDb, ErrorsAreThoseOfTheTextAsWritten) {
    JetSqlTranslator::Options options;
    options.bindLiterals = true;
    // Gives the number and text of the error, or 0 and an empty text when the translation
    // succeeds, so that success can be compared in the same way.
    auto error = [&](const char* jet) -> std::pair<long, QString> {
        try {
            m_translator.translate(QString::fromUtf8(jet), options);
        } catch (const JetError& e) {
            return {e.Number, e.Description};
        }
        return {0, QString()};
    };
    // A translator of its own, so that nothing cached by m_translator can influence the errors it
    // is compared with.
    JetSqlTranslator plainTranslator;
    auto plainError = [&](const char* jet) -> std::pair<long, QString> {
        try {
            plainTranslator.translate(QString::fromUtf8(jet));
        } catch (const JetError& e) {
            return {e.Number, e.Description};
        }
        return {0, QString()};
    };
    // The order matters. The third text has a valid date and leaves a translation behind; the
    // fourth differs from it only in the date, 31 February, and must still be refused. The first
    // has a number too many at its end, and the last a quote that is never closed.
    const char* texts[] = {
        "UPDATE Payments SET PAY_State = 5 WHERE PAY_Id = 3 4",
        "UPDATE Payments SET PAY_DueDate = #2/30/2024# WHERE PAY_Id = 3",
        "UPDATE Payments SET PAY_DueDate = #2/3/2024# WHERE PAY_Id = 3",
        "UPDATE Payments SET PAY_DueDate = #2/31/2024# WHERE PAY_Id = 3",
        "DELETE FROM Payments WHERE PAY_Id = 'x",
    };
    for (const char* jet : texts) {
        SCOPED_TRACE(jet);
        EXPECT_EQ(error(jet), plainError(jet));
    }
    // The comparison above would also hold if both sides had accepted the date, so the number
    // itself is checked.
    EXPECT_EQ(error(texts[1]).first, 3075);
    EXPECT_EQ(error(texts[3]).first, 3075); // the shared translation exists by now
}
