// A sorted dynaset in an exclusive database reads its first page at once and the rest later.
// Each case runs the same steps on a copy opened shared (every row read at open) and on one
// opened exclusively (first page, then the whole result), and the two must see the same rows.

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "TempHome.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using namespace JetTestSupport;

namespace {

// 600 payments of client 1 with many ties in country and due date, some with a beneficiary
// of their own (a computed column kept with the row).
QString manyPayments() {
    // Row i gets PAY_Id 100 + i, so the ids run from 101 to 700. For i = 5 that is payment 105
    // with creditor 2, no country (5 % 3 = 2 matches no WHEN, so the CASE gives Null), due date
    // 2024-03-02 and beneficiary 'Eigener 5'.
    return QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
        "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
        "PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2) "
        "SELECT 100 + i, 10, 1 + i % 2, CASE i % 3 WHEN 0 THEN 'CH' WHEN 1 THEN 'DE' END, 'CHF', "
        "2, 221, 1, '2024-03-0' || (1 + i % 4) || ' 00:00:00', i, -1, "
        "CASE WHEN i % 5 = 0 THEN 'Eigener ' || i ELSE '' END, '' FROM n;");
}

// Puts the current row into one string, so that two recordsets can be compared step by step. EOF
// is tested before BOF because both are true on an empty recordset, and before the values because
// there is no row to read there.
QString current(JetRecordset& rs) {
    if (rs.IsEOF())
        return QStringLiteral("EOF");
    if (rs.IsBOF())
        return QStringLiteral("BOF");
    // Key, computed name and position are all compared: payment 105 at position 7 gives
    // "105/Eigener 5@7". A right row at a wrong position therefore still shows as a difference.
    return rs.Value(QStringLiteral("PAY_Id")).toString() + QLatin1Char('/') +
           rs.Value(QStringLiteral("PAY_BeneficiaryName")).toString() + QLatin1Char('@') +
           QString::number(rs.AbsolutePosition());
}

// Rewinds first, so the result does not depend on where the steps before it stopped, and leaves
// the recordset at EOF.
QStringList walk(JetRecordset& rs) {
    QStringList ids;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        ids.append(current(rs));
    // RecordCount counts the rows reached so far, so it is taken after the loop, when it must be
    // the whole number.
    ids.append(QStringLiteral("count %1").arg(rs.RecordCount()));
    return ids;
}

using Steps = std::function<QStringList(JetRecordset&, JetDatabase&)>;
// The steps return what they saw instead of checking it themselves. The test runs them on both
// copies and compares the two lists, so a case needs no expected values of its own.
struct Case {
    const char* name;
    Steps steps;
};

const Case kCases[] = {
    {"walk to the end", [](JetRecordset& rs, JetDatabase&) { return walk(rs); }},
    {"last, then back",
     [](JetRecordset& rs, JetDatabase&) {
         QStringList t;
         // Going to the last row forces everything after the first page to be read. The steps back
         // then show that the rows and their positions were kept in order.
         rs.MoveLast();
         t << current(rs) << QString::number(rs.RecordCount());
         for (int i = 0; i < 3; ++i) {
             rs.MovePrevious();
             t << current(rs);
         }
         return t;
     }},
    {"moves across the page boundary",
     [](JetRecordset& rs, JetDatabase&) {
         QStringList t;
         // The positions visited are 127, 128, 328, 178 and 500. The last move aims at 1500,
         // beyond the 603 rows of the list, and so ends at EOF.
         rs.Move(127);
         t << current(rs);
         rs.MoveNext();
         t << current(rs);
         rs.Move(200);
         t << current(rs);
         rs.Move(-150);
         t << current(rs);
         rs.SetAbsolutePosition(500);
         t << current(rs);
         rs.Move(1000);
         t << current(rs);
         return t;
     }},
    {"finds beyond the page",
     [](JetRecordset& rs, JetDatabase&) {
         QStringList t;
         // The ids above 650 with creditor 2 are the odd ones from 651 to 699. Which of them comes
         // first depends on the sort order, and FindNext has to go on from that row.
         rs.FindFirst(QStringLiteral("PAY_Id > 650 AND PAY_CreditorId = 2"));
         t << current(rs);
         rs.FindNext(QStringLiteral("PAY_Id > 650 AND PAY_CreditorId = 2"));
         t << current(rs);
         rs.MoveFirst();
         rs.FindLast(QStringLiteral("PAY_Id < 110"));
         t << current(rs);
         // Searches backward from the row FindLast stopped at, and on a computed column, so the
         // names of the earlier rows must be available too.
         rs.FindPrevious(QStringLiteral("PAY_BeneficiaryName LIKE 'Eigener*'"));
         t << current(rs);
         return t;
     }},
    {"bookmark of a later row",
     [](JetRecordset& rs, JetDatabase&) {
         rs.Move(300);
         // The bookmark is taken at position 300 and used after going back to the first row. It
         // has to lead to the same row again.
         const QByteArray mark = rs.Bookmark();
         rs.MoveFirst();
         rs.SetBookmark(mark);
         return QStringList{current(rs)};
     }},
    {"rows read in blocks",
     [](JetRecordset& rs, JetDatabase&) {
         QStringList t;
         rs.Move(100);
         // Reads positions 100 to 299 and leaves 300 current. The later call without a count takes
         // the 303 rows that remain. The outer index is the field, so rows[0] holds the first
         // column.
         const auto rows = rs.GetRows(200);
         for (const auto& v : rows[0])
             t << v.toString();
         t << current(rs) << QString::number(rs.GetRows().value(0).size());
         return t;
     }},
    {"a row of the first page edited out of the WHERE stays",
     [](JetRecordset& rs, JetDatabase&) {
         rs.Move(5);
         rs.Edit();
         // The new debtor takes the row out of the list's criteria, but a dynaset keeps the rows
         // it was opened with until Requery. The walk must still show it in its place.
         rs.SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(20)));
         rs.Update();
         return walk(rs);
     }},
    {"a row of the first page deleted",
     [](JetRecordset& rs, JetDatabase&) {
         rs.Move(3);
         rs.Delete();
         rs.MoveNext();
         QStringList t = walk(rs);
         t.prepend(current(rs));
         return t;
     }},
    {"a row added through the recordset",
     [](JetRecordset& rs, JetDatabase&) {
         // PAY_Id is not set, so the database supplies it. Both files start as identical copies,
         // which is why the new id can be compared between them.
         rs.AddNew();
         rs.SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(10)));
         rs.SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(1)));
         rs.SetValue(QStringLiteral("PAY_CountryCode"), Variant("CH"));
         rs.Update();
         return walk(rs);
     }},
    {"statements on the same connection after open",
     [](JetRecordset& rs, JetDatabase& db) {
         // Payment 5000 meets the criteria of the list but is added after the open. The shared
         // copy has read its rows by then, so the exclusive one may not pick it up when it reads
         // the rest.
         db.Execute(QStringLiteral(
             "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
             "PAY_DueDate) VALUES (5000, 10, 1, 'DE', #2024-03-09#)"));
         // Both payments change from DE to CH, which moves them in the orders by country. If the
         // rest were read from the changed table, such a row could turn up twice or not at all.
         db.Execute(QStringLiteral("UPDATE Payments SET PAY_CountryCode = 'CH' WHERE PAY_Id = "
                                   "101 OR PAY_Id = 599"));
         db.Execute(QStringLiteral("DELETE FROM Payments WHERE PAY_Id = 400"));
         return walk(rs);
     }},
    {"filter and sort of a derived recordset",
     [](JetRecordset& rs, JetDatabase&) {
         // The OR matters: joined to the list's own criteria without brackets it would let in rows
         // that these exclude. The sort uses other fields than the list was opened with and has to
         // take precedence.
         rs.SetFilter(QStringLiteral("PAY_CreditorId = 1 OR PAY_Id < 300"));
         rs.SetSort(QStringLiteral("CTY_Name, PAY_DueDate DESC"));
         auto derived = rs.OpenRecordset();
         return walk(*derived);
     }},
    {"clone after the first page",
     [](JetRecordset& rs, JetDatabase&) {
         rs.Move(10);
         auto clone = rs.Clone();
         return walk(*clone);
     }},
    {"whole count before the rows are reached",
     [](JetRecordset& rs, JetDatabase&) {
         QStringList t;
         // FullRecordCount is taken on the first row, at position 130 and on the last row.
         // RecordCount is added only at the end, because before that it tells just the rows
         // reached.
         t << QString::number(rs.FullRecordCount());
         rs.Move(130);
         t << current(rs) << QString::number(rs.FullRecordCount());
         rs.MoveLast();
         t << QString::number(rs.FullRecordCount()) << QString::number(rs.RecordCount());
         return t;
     }},
    {"clone taken at open, then each reads on",
     [](JetRecordset& rs, JetDatabase&) {
         QStringList t;
         auto clone = rs.Clone();
         t << QString::number(clone->FullRecordCount());
         // The clone reads ahead to position 300 and hands its bookmark to the first recordset,
         // which moves on to 500 and hands one back. Each is thus sent to a row that only the
         // other has reached.
         clone->SetAbsolutePosition(300);
         t << current(*clone);
         rs.SetBookmark(clone->Bookmark());
         t << current(rs);
         rs.Move(200);
         clone->SetBookmark(rs.Bookmark());
         t << current(*clone);
         t << walk(rs) << walk(*clone);
         return t;
     }},
    {"clone reads on after the first is closed",
     [](JetRecordset& rs, JetDatabase&) {
         QStringList t;
         auto clone = rs.Clone();
         auto second = clone->Clone();
         clone->SetAbsolutePosition(140);
         t << current(*clone);
         // The clone stands at 140 when the recordset it came from is closed, and the second clone
         // has not moved at all. What is still to be read must last as long as one of the three is
         // open.
         rs.Close();
         t << walk(*clone);
         clone->Close();
         t << walk(*second);
         return t;
     }},
    {"clone after a row of the first is deleted",
     [](JetRecordset& rs, JetDatabase&) {
         auto clone = rs.Clone();
         // The clone exists before the row at position 3 is deleted. It is walked first and the
         // deleting recordset second, so the list records how each of them shows the gap.
         rs.Move(3);
         rs.Delete();
         QStringList t = walk(*clone);
         t << walk(rs);
         return t;
     }},
    {"row added through the first is not in the clone",
     [](JetRecordset& rs, JetDatabase&) {
         auto clone = rs.Clone();
         rs.AddNew();
         rs.SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(10)));
         rs.SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(1)));
         rs.Update();
         QStringList t = walk(*clone);
         t << walk(rs);
         return t;
     }},
};

// The orders cover a joined column, a column of the table, both together and a computed column.
// All leave many ties, such as 150 added payments for each due date, so the order within equal
// values is compared as well.
const char* const kOrders[] = {"CTY_Name_D DESC", "PAY_DueDate DESC", "PAY_DueDate, CTY_Name_D",
                               "PAY_BeneficiaryName DESC"};

// home is declared first because the two paths are built from it while the members are
// initialised.
class FirstPageTest : public ::testing::Test {
protected:
    TempHome home;
    QString eagerPath = home.file(QStringLiteral("eager.db"));
    QString lazyPath = home.file(QStringLiteral("lazy.db"));
    void SetUp() override {
        createDatabase(eagerPath, paymentsSchema() + paymentsData() + manyPayments());
        ASSERT_TRUE(QFile::copy(eagerPath, lazyPath));
    }
};

TEST_F(FirstPageTest, ReadingTheFirstPageFirstSeesTheSameRowsAsReadingAllAtOnce) {
    for (const Case& c : kCases) {
        for (const char* order : kOrders) {
            SCOPED_TRACE(std::string(c.name) + " / " + order);
            // The cases change rows, and QFile::copy does not overwrite an existing file, so both
            // files have to go before SetUp is called again.
            QFile::remove(eagerPath); // fresh files for every case
            QFile::remove(lazyPath);
            SetUp();
            const QString sql = paymentsListSql(1, QString(), QString::fromLatin1(order));
            Session eager = open(eagerPath, false);
            Session lazy = open(lazyPath, true);
            auto rsEager = eager.db->OpenRecordset(sql, Jet::dbOpenDynaset);
            auto rsLazy = lazy.db->OpenRecordset(sql, Jet::dbOpenDynaset);
            EXPECT_EQ(rsLazy->RecordCount(), 1); // rows reached so far, as before
            QStringList expected, actual;
            try {
                // An error is caught for each copy on its own, so the other still runs, the
                // workspaces are closed and the remaining cases follow.
                expected = c.steps(*rsEager, *eager.db);
            } catch (const JetError& e) {
                ADD_FAILURE() << "shared: " << e.Description.toStdString();
            }
            try {
                actual = c.steps(*rsLazy, *lazy.db);
            } catch (const JetError& e) {
                ADD_FAILURE() << "exclusive: " << e.Description.toStdString();
            }
            EXPECT_EQ(actual, expected);
            // If both copies failed, two empty lists would compare equal. This keeps such a case
            // from passing.
            EXPECT_GT(expected.size(), 0);
            eager.workspace->Close();
            lazy.workspace->Close();
        }
    }
}

TEST_F(FirstPageTest, EveryRowOnceInTheOrderAsked) {
    Session s = open(lazyPath, true);
    auto rs = s.db->OpenRecordset(paymentsListSql(1, QString(), QStringLiteral("CTY_Name_D DESC")),
                                  Jet::dbOpenDynaset);
    QSet<long> seen;
    QString previous;
    bool first = true;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const long id = rs->Value(QStringLiteral("PAY_Id")).toLong();
        EXPECT_FALSE(seen.contains(id)) << id;
        seen.insert(id);
        const Variant country = rs->Value(QStringLiteral("CTY_Name_D"));
        if (country.isNull())
            continue; // no country sorts last when descending
        if (!first) {
            // Equal names are allowed, since many payments share a country. The flag is needed
            // because the first name has nothing before it to be compared with.
            EXPECT_LE(country.toString(), previous);
        }
        previous = country.toString();
        first = false;
    }
    EXPECT_EQ(seen.size(), 603); // 600 + the three payments of client 1
}

// Another program writing while the first page is pending: it waits for the lock, so the
// rest of the list is read from the file as it was when the list was opened.
TEST_F(FirstPageTest, AnotherConnectionCannotWriteBeforeTheWholeListIsRead) {
    Session s = open(lazyPath, true);
    auto rs = s.db->OpenRecordset(paymentsListSql(1, QString(), QStringLiteral("PAY_DueDate")),
                                  Jet::dbOpenDynaset);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(lazyPath).constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const char* insert = "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                         "PAY_DueDate) VALUES (9000, 10, 1, '2024-01-01 00:00:00')";
    // This connection has no busy timeout, so SQLite reports the lock at once instead of waiting
    // for it.
    EXPECT_EQ(sqlite3_exec(other, insert, nullptr, nullptr, nullptr), SQLITE_BUSY);
    // Reaching the last row finishes the pending read and gives up the lock, so the same insert
    // succeeds afterwards.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 603);
    EXPECT_EQ(sqlite3_exec(other, insert, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    rs->MoveFirst();
    EXPECT_EQ(rs->RecordCount(), 603);
    rs->Requery();
    // The new payment is due on 2024-01-01, earlier than the others, and so comes first after
    // Requery. The count needs another MoveLast, because Requery starts counting the rows reached
    // anew.
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), 9000);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 604);
}

// Shared: every key is read at open, so a second program's rows wait for Requery.
TEST_F(FirstPageTest, ASharedListDoesNotSeeRowsAnotherConnectionAddsAfterOpen) {
    Session a = open(lazyPath, false);
    Session b = open(lazyPath, false);
    auto rs = a.db->OpenRecordset(paymentsListSql(1, QString(), QStringLiteral("PAY_DueDate")),
                                  Jet::dbOpenDynaset);
    b.db->Execute(QStringLiteral("INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                                 "PAY_DueDate) VALUES (9000, 10, 1, #2024-01-01#)"));
    b.db->Execute(QStringLiteral("DELETE FROM Payments WHERE PAY_Id = 300"));
    // The 603 still include payment 300, whose key was read at open although the row is gone, and
    // leave out payment 9000.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 603);
    rs->Requery();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 603); // one added, one deleted
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), 9000);
}

} // namespace
