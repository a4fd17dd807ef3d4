// Deleting credits with the fee rows they leave alone, all or nothing, and storing a booking
// text, on the program's database.

#include "ESRCreditEdits.h"
#include "JetDatabase.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Account 1: credits 1, 2 and fee row 3 of one file, credit 4 and fee row 5 of another;
// account 2: credit 6 and fee row 7 of the first file's date.
const char* kCredits =
    "INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, ESR_TransactionType, "
    "ESR_Amount, ESR_CostAmount) VALUES "
    "(1, 1, '2024-03-04 00:00:00', '002', 123.45, 0),"
    "(2, 1, '2024-03-04 00:00:00', '005', -10, -1.2),"
    "(3, 1, '2024-03-04 00:00:00', 'AC', NULL, 2.5),"
    "(4, 1, '2024-02-01 00:00:00', '102', 0.1, 0.9),"
    "(5, 1, '2024-02-01 00:00:00', 'AC', NULL, 0.35),"
    "(6, 2, '2024-03-04 00:00:00', '002', 999, 0),"
    "(7, 2, '2024-03-04 00:00:00', 'AC', NULL, 7);\n";

} // namespace

// Runs ESRCreditEdits against a real database seeded with kCredits and judges each edit by the
// rows left in ESRPayments. The fixture is built and opened anew for each test, so ids 1 to 7 are
// there at the start.
class ESRCreditEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
    }
    // The inner ORDER BY feeds the ids to group_concat in ascending order, so results compare as
    // plain text such as "1,2,3". On an empty table the aggregate still yields one row holding
    // NULL, which becomes an empty string.
    QString ids() {
        SqliteStatement st(db.Database()->handle(),
                           QStringLiteral("SELECT group_concat(ESR_Id) FROM (SELECT ESR_Id FROM "
                                          "ESRPayments ORDER BY ESR_Id)"));
        return st.step() ? QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)))
                         : QString();
    }

    // Declared before db because members are destroyed in reverse order: the connection object
    // goes before the database it has open.
    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromLatin1(kCredits)};
    clsDatabase db;
};

TEST_F(ESRCreditEditsTest, CreditsGoWithTheFeeRowsTheyLeaveAlone) {
    struct Case {
        const char* what;
        QList<long long> ids;
        const char* left;
    };
    // A fee row goes only when its account has no credit left for that file date. Deleting 1
    // leaves credit 2 beside fee row 3; deleting 1 and 2 takes row 3 along, while row 7 of the
    // same date stays because account 2 still has credit 6.
    const Case cases[] = {
        {"one of two credits: the fee row stays", {1}, "2,3,4,5,6,7"},
        {"the last credit of a file: its fee row goes", {4}, "1,2,3,6,7"},
        {"both credits of a date: the other account's fee row stays", {1, 2}, "4,5,6,7"},
        {"a fee row asked for by its id stays", {3, 5}, "1,2,3,4,5,6,7"},
        {"an id no longer stored", {99}, "1,2,3,4,5,6,7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        ASSERT_TRUE(ESRCreditEdits::DeleteCredits(db, c.ids, error)) << error.toStdString();
        EXPECT_EQ(ids(), QString::fromLatin1(c.left));
        // Put the rows back for the next case.
        execSql(db.Database()->handle(), QStringLiteral("DELETE FROM ESRPayments"));
        // The ids are written out in the INSERT, so the rows return under the numbers the next
        // case expects.
        execSql(db.Database()->handle(), QString::fromLatin1(kCredits).trimmed().chopped(1));
    }
}

TEST_F(ESRCreditEditsTest, AFailedDeleteLeavesEveryRow) {
    // The database refuses the second credit after the first one was deleted.
    execSql(db.Database()->handle(),
            QStringLiteral("CREATE TRIGGER keep4 BEFORE DELETE ON ESRPayments WHEN OLD.ESR_Id=4 "
                           "BEGIN SELECT RAISE(ABORT, 'credit 4 is kept'); END;"));
    QString error;
    EXPECT_FALSE(ESRCreditEdits::DeleteCredits(db, {1, 2, 4}, error));
    EXPECT_TRUE(error.contains(QStringLiteral("credit 4 is kept"))) << error.toStdString();
    // ABORT undoes just the statement it stops, so rows removed by earlier statements are back
    // only because the whole delete was rolled back.
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5,6,7"));
    // The connection is usable again afterwards.
    EXPECT_TRUE(ESRCreditEdits::DeleteCredits(db, {6}, error)) << error.toStdString();
    // Credit 6 was account 2's only one, so fee row 7 went with it.
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));
}

TEST_F(ESRCreditEditsTest, BookingTextStoredAsTyped) {
    sqlite3* handle = db.Database()->handle();
    // The quotes and the "--" would break an SQL text they were pasted into, and the umlaut checks
    // the encoding.
    ESRCreditEdits::SetBookingText(handle, 2, QStringLiteral("Miete 'März'; -- ok"));
    SqliteStatement st(handle, QStringLiteral("SELECT ESR_Id, ESR_Comment FROM ESRPayments "
                                              "WHERE ESR_Comment IS NOT NULL"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(sqlite3_column_int64(st.get(), 0), 2);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1))),
              QStringLiteral("Miete 'März'; -- ok"));
    // No second row has a comment, so the update touched credit 2 alone.
    EXPECT_FALSE(st.step());
}
