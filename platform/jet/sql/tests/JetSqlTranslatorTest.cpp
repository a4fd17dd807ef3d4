/*
 * Checks how JetSqlTranslator turns Jet SQL into SQLite SQL, by comparing text without running it
 * in a database. One table pairs statements with their exact translation, another pairs refused
 * statements with the error number they must raise. Separate tests look at the data returned
 * beside the SQL, such as visible columns and hidden rowids, at criteria without a statement
 * around them, and at the size of the cache. The last test feeds a corpus file through one shared
 * translator and only asks that nothing is refused.
 */
#include "JetSqlTranslator.h"
#include "JetError.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// One statement and its full expected translation. Spacing, parentheses and generated names are
// part of the expectation, so a change in how the translator prints breaks rows whose meaning
// stayed the same.
struct Golden {
    const char* jet;
    const char* sqlite;
};

class TranslatorGolden : public ::testing::TestWithParam<Golden> {};

// Each row gets its own translator, so neither cached statements nor a column resolver can leak
// from one row to the next. Only the SQL is compared here; the remaining fields of the result have
// their own tests below.
TEST_P(TranslatorGolden, PrintsExpectedSqlite) {
    JetSqlTranslator t;
    EXPECT_EQ(t.translate(QString::fromUtf8(GetParam().jet)).sql.toStdString(), GetParam().sqlite);
}

// Arithmetic on columns goes through jet_ functions, but 2 + 3 on literals stays as it is. Unnamed
// computed columns are named by position from Expr1000, so the third is Expr1002. Date literals
// read month first: #1/5/2024# is 5 January. In the joined UPDATE the SET value is printed before
// the join, yet its parameter stays ?2 because the join's came first in the Jet text. Computed
// text gets COLLATE JETTEXT when compared or sorted, a plain column does not. A LEFT JOIN onto a
// nested join keeps its parentheses, while an INNER JOIN is reordered.
const Golden goldenCases[] = {
    // DISTINCTROW, trailing ';', TRUE compared so that any non-zero counts
    {"SELECT DISTINCTROW * FROM Banks WHERE BNK_Invalid = FALSE ORDER BY BNK_Name;",
     "SELECT * FROM Banks WHERE BNK_Invalid = 0 ORDER BY BNK_Name"},
    {"SELECT * FROM Clients WHERE CLI_Active=True", "SELECT * FROM Clients WHERE CLI_Active <> 0"},
    {"SELECT * FROM Clients WHERE CLI_Active <> TRUE",
     "SELECT * FROM Clients WHERE CLI_Active = 0"},
    {"SELECT DISTINCT TOP 1 a FROM t", "SELECT DISTINCT a FROM t LIMIT 1"},
    // literals: "text", dates (noon written as 0:0:0 PM), strings untouched
    {"SELECT \"Muster \"\"AG\"\"\" AS n FROM t", "SELECT 'Muster \"AG\"' AS n FROM t"},
    {"SELECT * FROM t WHERE d <= #3/31/2024 0:00:00 AM#",
     "SELECT * FROM t WHERE d <= '2024-03-31 00:00:00'"},
    {"SELECT * FROM t WHERE d = #1/5/2024 0:0:0 PM#",
     "SELECT * FROM t WHERE d = '2024-01-05 12:00:00'"},
    {"SELECT * FROM t WHERE d = #12/24/2023#", "SELECT * FROM t WHERE d = '2023-12-24 00:00:00'"},
    {"SELECT * FROM t WHERE n = 'a #1/1/2000# [x] * ; -- \"q\"'",
     "SELECT * FROM t WHERE n = 'a #1/1/2000# [x] * ; -- \"q\"'"},
    {"SELECT * FROM t WHERE n = 'O''Brien'", "SELECT * FROM t WHERE n = 'O''Brien'"},
    // names
    {"SELECT [Order Date], t.[Group] FROM [My Table] AS t",
     "SELECT \"Order Date\", t.\"Group\" FROM \"My Table\" AS t"},
    {"SELECT t.*, u.x AS y FROM t, u", "SELECT t.*, u.x AS y FROM t, u"},
    // operators
    {"SELECT a & b & 'x' AS c FROM t", "SELECT jet_concat(a, b, 'x') AS c FROM t"},
    {"SELECT a + b, a - 1, 2 + 3, a / b, a \\ b, a Mod b FROM t",
     "SELECT jet_add(a, b) AS Expr1000, jet_sub(a, 1) AS Expr1001, 2 + 3 AS Expr1002, "
     "jet_div(a, b) AS Expr1003, jet_intdiv(a, b) AS Expr1004, jet_mod(a, b) AS Expr1005 FROM t"},
    {"SELECT * FROM t WHERE NOT ISNULL(a) AND b IS NOT NULL OR c IN (1, 2) AND d BETWEEN 1 AND 5",
     "SELECT * FROM t WHERE ((NOT (a IS NULL)) AND (b IS NOT NULL)) OR ((c IN (1, 2)) AND "
     "(d BETWEEN 1 AND 5))"},
    {"SELECT * FROM t WHERE a LIKE 'ab*' AND b NOT LIKE '241212##'",
     "SELECT * FROM t WHERE (a LIKE 'ab*') AND (b NOT LIKE '241212##')"},
    {"SELECT * FROM t WHERE TRIM(a) = ''",
     "SELECT * FROM t WHERE jet_trim(a) = '' COLLATE JETTEXT"},
    // positional parameters numbered in the order of the Jet text, names kept
    {"SELECT * FROM t WHERE a = ? AND b = :name", "SELECT * FROM t WHERE (a = ?1) AND (b = :name)"},
    {"SELECT * FROM t WHERE a IN (SELECT x FROM u WHERE y = ?) AND b = ?",
     "SELECT * FROM t WHERE (a IN (SELECT x FROM u WHERE y = ?1)) AND (b = ?2)"},
    // the FROM of a multi-table UPDATE is written twice: its parameter keeps its number
    {"UPDATE a INNER JOIN b ON a.id = b.aid AND b.k = ? SET b.v = a.w & ? WHERE a.z = ?",
     "UPDATE b AS jet_target SET v = (SELECT jet_concat(a.w, ?2) FROM a INNER JOIN b ON "
     "(a.id = b.aid) AND (b.k = ?1) WHERE b.rowid = jet_target.rowid) WHERE jet_target.rowid IN "
     "(SELECT b.rowid FROM a INNER JOIN b ON (a.id = b.aid) AND (b.k = ?1) WHERE a.z = ?3)"},
    // functions
    {"SELECT IIF(TRIM(a) = '', b, a) AS n FROM t ORDER BY IIF(TRIM(a) = '', b, a) DESC",
     "SELECT CASE WHEN jet_trim(a) = '' COLLATE JETTEXT THEN b ELSE a END AS n FROM t ORDER BY "
     "CASE WHEN jet_trim(a) = '' COLLATE JETTEXT THEN b ELSE a END COLLATE JETTEXT DESC"},
    {"SELECT Count (x) AS c, Count(*) AS d, First(y) AS f, Last(y) AS l, Nz(z, 0) AS z2 FROM t",
     "SELECT count(x) AS c, count(*) AS d, jet_first(y) AS f, jet_last(y) AS l, coalesce(z, 0) AS "
     "z2 FROM t"},
    {"SELECT Left$(a, 2) AS l, Mid(a, 2, 3) AS m, InStr(a, 'P') AS i FROM t",
     "SELECT jet_left(a, 2) AS l, jet_mid(a, 2, 3) AS m, jet_instr(a, 'P') AS i FROM t"},
    // ORDER BY an alias of a computed column sorts as text; a plain column keeps its own order
    {"SELECT IIF(a, b, c) AS n, d FROM t ORDER BY n, d, 1",
     "SELECT CASE WHEN a THEN b ELSE c END AS n, d FROM t ORDER BY n COLLATE JETTEXT, d, 1"},
    {"SELECT UCase(a) AS u FROM t GROUP BY UCase(a)",
     "SELECT jet_ucase(a) AS u FROM t GROUP BY jet_ucase(a) COLLATE JETTEXT"},
    // sub-queries and UNION
    {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.x = t.a) AND a IN (SELECT x FROM v)",
     "SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.x = t.a) AND (a IN (SELECT x FROM "
     "v))"},
    // Jet has no comments: "--" is two minus signs and never reaches SQLite as a comment
    {"SELECT * FROM t WHERE a = 1 -- c", "SELECT * FROM t WHERE a = (jet_sub(1, -c))"},
    {"DELETE Payments.* FROM Payments, Debitors WHERE DEB_Id = PAY_DebitorId",
     "DELETE FROM Payments WHERE rowid IN (SELECT Payments.rowid FROM Payments INNER JOIN Debitors "
     "WHERE DEB_Id = PAY_DebitorId)"},
    {"SELECT Max(a) AS m FROM t UNION ALL SELECT Max(b) AS m FROM u ORDER BY m",
     "SELECT max(a) AS m FROM t UNION ALL SELECT max(b) AS m FROM u ORDER BY m"},
    // joins: RIGHT JOIN swapped to LEFT JOIN, nesting made left-deep, '*' keeps table order
    {"SELECT * FROM Contracts RIGHT JOIN UserDebitors ON Contracts.CON_Id = "
     "UserDebitors.USD_ContractId",
     "SELECT Contracts.*, UserDebitors.* FROM UserDebitors LEFT JOIN Contracts ON Contracts.CON_Id "
     "= UserDebitors.USD_ContractId"},
    {"SELECT a.x FROM a RIGHT JOIN (b INNER JOIN c ON b.id = c.bid) ON a.id = b.aid",
     "SELECT a.x FROM b INNER JOIN c ON b.id = c.bid LEFT JOIN a ON a.id = b.aid"},
    {"SELECT a.x FROM a INNER JOIN (b LEFT JOIN c ON b.id = c.bid) ON a.id = b.aid",
     "SELECT a.x FROM b LEFT JOIN c ON b.id = c.bid INNER JOIN a ON a.id = b.aid"},
    {"SELECT a.x FROM a LEFT JOIN (b INNER JOIN c ON b.id = c.bid) ON a.id = b.aid",
     "SELECT a.x FROM a LEFT JOIN (b INNER JOIN c ON b.id = c.bid) ON a.id = b.aid"},
    // action statements
    {"DELETE * FROM Users;", "DELETE FROM Users"},
    {"DELETE SAD_DueDate FROM SADArchive WHERE SAD_DueDate < #1/25/2024#",
     "DELETE FROM SADArchive WHERE SAD_DueDate < '2024-01-25 00:00:00'"},
    {"DELETE p.* FROM Payments AS p INNER JOIN Orders ON p.PAY_OrderId = Orders.ORD_Id WHERE "
     "ORD_Id = 1",
     "DELETE FROM Payments WHERE rowid IN (SELECT p.rowid FROM Payments AS p INNER JOIN Orders ON "
     "p.PAY_OrderId = Orders.ORD_Id WHERE ORD_Id = 1)"},
    {"UPDATE Payments SET Payments.PAY_State = 5, PAY_Text = 'x' WHERE PAY_Id = 3",
     "UPDATE Payments SET PAY_State = 5, PAY_Text = 'x' WHERE PAY_Id = 3"},
    {"UPDATE Orders INNER JOIN (SubOrders INNER JOIN Payments ON SubOrders.SOD_Id = "
     "Payments.PAY_SubOrderId) ON Orders.ORD_Id = SubOrders.SOD_OrderId SET PAY_State=5, "
     "PAY_SubOrderId=Null WHERE ORD_Id=1;",
     "UPDATE Payments AS jet_target SET PAY_State = 5, PAY_SubOrderId = NULL WHERE "
     "jet_target.rowid IN (SELECT Payments.rowid FROM SubOrders INNER JOIN Payments ON "
     "SubOrders.SOD_Id = Payments.PAY_SubOrderId INNER JOIN Orders ON Orders.ORD_Id = "
     "SubOrders.SOD_OrderId WHERE ORD_Id = 1)"},
    {"INSERT INTO Signatures (SIG_PaymentId, SIG_UserId) VALUES (1001, 2)",
     "INSERT INTO Signatures (SIG_PaymentId, SIG_UserId) VALUES (1001, 2)"},
    {"INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, Debitors.DEB_Name FROM Debitors",
     "INSERT INTO UserDebitors (USD_DebitorId, DEB_Name) SELECT DEB_Id AS USD_DebitorId, "
     "Debitors.DEB_Name FROM Debitors"},
    {"INSERT INTO OrdAll IN '/tmp/x.db' SELECT ORD_Id FROM Orders",
     "INSERT INTO jet_in1.OrdAll (ORD_Id) SELECT ORD_Id FROM Orders"},
    {"SELECT a, b INTO Quillora IN '/tmp/x.db' FROM Archive WHERE FALSE",
     "CREATE TABLE jet_in1.Quillora AS SELECT a, b FROM Archive WHERE 0"},
};

INSTANTIATE_TEST_SUITE_P(Constructs, TranslatorGolden, ::testing::ValuesIn(goldenCases));

// A statement that must be refused, with the number expected in JetError::Number. The number is
// compared exactly, so failing for another reason does not satisfy the row.
struct Refused {
    const char* jet;
    long number;
};

class TranslatorRefuses : public ::testing::TestWithParam<Refused> {};

// FAIL returns from the test without throwing, so the handler sees only what translate raised. An
// exception of another type is not caught here and makes the test fail as well.
TEST_P(TranslatorRefuses, ThrowsJetError) {
    JetSqlTranslator t;
    try {
        t.translate(QString::fromUtf8(GetParam().jet));
        FAIL() << "translated " << GetParam().jet;
    } catch (const JetError& e) {
        EXPECT_EQ(e.Number, GetParam().number) << e.Description.toStdString();
        EXPECT_FALSE(e.Description.isEmpty());
    }
}

// A single trailing semicolon is accepted, but anything after it gives 3142, even a second
// semicolon. That check wins over the kind of statement that follows: DROP TABLE alone gives 3129,
// but after a semicolon it gives 3142. DELETE * over a join is refused with 3128 because it does
// not say which table loses rows, whereas the DELETE p.* form in the table above translates.
const Refused refusedCases[] = {
    {"SELECT * FROM t; DELETE * FROM t", 3142},
    {"SELECT * FROM t; ;", 3142},
    {"SELECT * FROM t WHERE a = 'x'; DROP TABLE t", 3142},
    {"SELECT * FROM t WHERE a = 'unterminated", 3075},
    {"SELECT * FROM t WHERE a = = 1", 3075},
    {"SELECT * FROM t WHERE d = #13/45/2024#", 3075},
    {"SELECT * FROM (a INNER JOIN b) ", 3135},
    {"SELECT Foo(a) FROM t", 3085},
    {"INSERT t VALUES (1)", 3134},
    {"UPDATE t a = 1", 3144},
    {"DELETE * FROM a INNER JOIN b ON a.x = b.y", 3128},
    // the program sends no table definitions
    {"DROP TABLE t", 3129},
    {"CREATE TABLE t (a LONG)", 3129},
    {"ALTER TABLE t ADD COLUMN b LONG", 3129},
    {"CREATE INDEX i ON t (a)", 3129},
    // Jet has no Count(DISTINCT ...)
    {"SELECT Count(DISTINCT a) AS n FROM t", 3075},
    {"SELECT Sum(DISTINCT a) FROM t", 3075},
    // a double quote inside a "text" literal must be doubled
    {"SELECT \"O'Brien \"Trading\"\" AS n FROM t", 3075},
};

INSTANTIATE_TEST_SUITE_P(Errors, TranslatorRefuses, ::testing::ValuesIn(refusedCases));

// The {true} argument asks for one extra rowid column per base table, which the translation
// otherwise leaves out. The statement mixes an alias, a RIGHT JOIN and a nested join to show that
// each table is still found.
TEST(Translator, AddsHiddenRowidsOfEveryBaseTableThroughJoins) {
    JetSqlTranslator t;
    const TranslatedSql r = t.translate(
        "SELECT DISTINCTROW PAY_Id, CRE_Name, CreditorBanks.BNK_Name FROM (Banks AS CreditorBanks "
        "RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN Payments "
        "ON Creditors.CRE_Id = Payments.PAY_CreditorId",
        {true});
    EXPECT_EQ(r.kind, TranslatedSql::Kind::Select);
    // Hidden columns do not count as visible: the three selected ones take indexes 0 to 2, so the
    // first rowid sits at index 3.
    EXPECT_EQ(r.visibleColumns, 3);
    // This has to be an assertion, since the lines below index into the list.
    ASSERT_EQ(r.hiddenRowids.size(), 3);
    // Creditors comes first although Banks is written first, because the RIGHT JOIN is turned into
    // a LEFT JOIN with its sides swapped.
    EXPECT_EQ(r.hiddenRowids[0].table, "Creditors");
    EXPECT_EQ(r.hiddenRowids[0].column, 3);
    // The entry carries the name of the base table, not the alias CreditorBanks.
    EXPECT_EQ(r.hiddenRowids[1].table, "Banks");
    EXPECT_EQ(r.hiddenRowids[2].table, "Payments");
    // Inside the SQL the alias must be used, as the table's own name is no longer visible there.
    // The suffix 1 matches the index of the Banks entry in the list.
    EXPECT_TRUE(r.sql.contains("CreditorBanks.rowid AS __rowid1"));
}

TEST(Translator, StarCountsColumnsFromTheEndWithoutResolverAndExactlyWithIt) {
    JetSqlTranslator t;
    TranslatedSql r = t.translate("SELECT *, x FROM a", {true});
    // Without a resolver the width of "*" is unknown, so the count is -1 and the rowid is located
    // from the end, where -1 means the last column.
    EXPECT_EQ(r.visibleColumns, -1);
    ASSERT_EQ(r.hiddenRowids.size(), 1);
    EXPECT_EQ(r.hiddenRowids[0].column, -1);
    // The same text was translated a moment ago, so the earlier result must not be served again
    // once a resolver is set. "*" now stands for x and y, and with the extra x that makes three
    // visible columns, with the rowid at index 3.
    t.setColumnResolver([](const QString&) { return QStringList{"x", "y"}; });
    r = t.translate("SELECT *, x FROM a", {true});
    EXPECT_EQ(r.visibleColumns, 3);
    EXPECT_EQ(r.hiddenRowids[0].column, 3);
}

// DISTINCT, aggregates, GROUP BY and UNION can merge several table rows into one result row, so no
// single rowid would identify it. An added rowid would also change what DISTINCT and UNION treat
// as duplicates. DISTINCTROW is different and does get rowids, as the join test above shows.
TEST(Translator, NoHiddenRowidsForQueriesThatCannotBeUpdated) {
    JetSqlTranslator t;
    for (const char* sql :
         {"SELECT DISTINCT a FROM t", "SELECT Count(*) AS n FROM t", "SELECT a FROM t GROUP BY a",
          "SELECT a FROM t UNION SELECT a FROM u"}) {
        const TranslatedSql r = t.translate(sql, {true});
        EXPECT_TRUE(r.hiddenRowids.isEmpty()) << sql;
        EXPECT_FALSE(r.sql.contains("rowid")) << sql;
    }
}

// The message must quote just the offending call, including its inner parentheses, and not the Max
// column that follows it.
TEST(Translator, CountDistinctIsRefusedWithTheCallInTheMessage) {
    JetSqlTranslator t;
    try {
        t.translate("SELECT Count(DISTINCT (CLI_Id)) AS n, Max(CLI_Name) FROM Clients");
        FAIL();
    } catch (const JetError& e) {
        EXPECT_EQ(e.Number, 3075);
        EXPECT_EQ(e.Description.toStdString(), "Syntax error (missing operator) in query "
                                               "expression 'Count(DISTINCT (CLI_Id))'.");
    }
}

TEST(Translator, CriteriaAndCache) {
    JetSqlTranslator t;
    // Criteria come back as a bare expression without SELECT or WHERE. Comparisons joined by AND
    // are each put in parentheses, while a lone comparison, as in the next check, stays without
    // them.
    EXPECT_EQ(t.translateCriteria("CRE_Name = 'zürich' AND PAY_DueDate LIKE '05.03*'"),
              "(CRE_Name = 'zürich') AND (PAY_DueDate LIKE '05.03*')");
    EXPECT_EQ(t.translateCriteria("CRE_ZIP = 8001"), "CRE_ZIP = 8001");
    EXPECT_THROW(t.translateCriteria("CRE_Name = "), JetError);
    try {
        // Here a complete expression is followed by a leftover word. For criteria this gives 3077,
        // not the 3075 that the statements in the table above raise for bad syntax.
        t.translateCriteria("a = 1 b");
        FAIL();
    } catch (const JetError& e) {
        EXPECT_EQ(e.Number, 3077);
    }
    // Repeating a text must give the same SQL whether or not the cache answers. The comparison
    // does not prove that the cache was used.
    const TranslatedSql a = t.translate("SELECT a FROM t");
    const TranslatedSql b = t.translate("SELECT a FROM t");
    EXPECT_EQ(a.sql, b.sql);
}

TEST(Translator, CacheStaysBoundedUnderInlineValues) {
    // a writer that inlines one id per payment must not grow the cache without end
    JetSqlTranslator t;
    const qsizetype limit = JetSqlTranslator::kMaxCachedStatements;
    // Each pass translates one new statement and one new criteria text, and the loop runs 100
    // passes beyond the limit. If nothing were dropped, the cache could reach 2 * limit + 200
    // entries and break the bound.
    for (qsizetype i = 0; i < limit + 100; ++i) {
        const QString id = QString::number(i);
        // The SQL is checked on each pass so that dropping old entries cannot hand back the
        // translation for another id.
        EXPECT_EQ(t.translate("UPDATE Payments SET PAY_State = 6 WHERE PAY_Id = " + id).sql,
                  "UPDATE Payments SET PAY_State = 6 WHERE PAY_Id = " + id);
        t.translateCriteria("CRE_Name LIKE 'a" + id + "*'");
        ASSERT_LE(t.cacheSize(), 2 * limit);
    }
}

// Every statement the program sends must translate.
TEST(Translator, CorpusStatementsTranslate) {
    // The macro must expand to a string literal, because it is joined with the path at compile
    // time.
    QFile f(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/jetcorpus/corpus.sql"));
    // A corpus that cannot be opened skips the test instead of failing it.
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no corpus";
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    QString current;
    // Tells how the text being collected is to be translated. It belongs to the header above that
    // text, so it may change only after the text has been flushed.
    bool criteria = false;
    int count = 0;
    JetSqlTranslator t;
    // Translates what has been collected and empties the buffer. Blank text, such as what precedes
    // the first header, is neither translated nor counted.
    auto flush = [&] {
        const QString sql = current.trimmed();
        current.clear();
        if (sql.isEmpty())
            return;
        ++count;
        // Catching the error here reports the statement and carries on, so one run lists the
        // refused statements instead of stopping at the first.
        try {
            if (criteria)
                t.translateCriteria(sql);
            else
                t.translate(sql, {true});
        } catch (const JetError& e) {
            ADD_FAILURE() << e.Number << " " << e.Description.toStdString() << "\n"
                          << sql.toStdString();
        }
    };
    for (const QString& line : lines) {
        // A header line ends the previous entry. The flush must come before the flag is set, or
        // that entry would be translated in the mode of the next one.
        if (line.startsWith(u"-- @@")) {
            flush();
            criteria = line.contains(u"criteria");
        } else if (!line.startsWith(u"--")) {
            // Other lines starting with "--" are dropped, since the translator would read them as
            // minus signs. The newline put back keeps words on neighbouring lines apart.
            current += line + u'\n';
        }
    }
    // The last entry has no header after it, so it would be lost without this call.
    flush();
    // Guards against a corpus that opens but yields next to nothing, for instance because its
    // header lines no longer match.
    EXPECT_GT(count, 10);
}

} // namespace
