// Marking the payments of a written order and reading its columns by name, on a real database
// file.

#include "PaymentMarker.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "RecordsetColumns.h"
#include "TestDatabase.h"
#include "clsDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Each test gets its own TestDatabase and connection. The member order matters: db is declared
// after testDb and so is destroyed first, before the object that supplied its path.
class PaymentMarkerTest : public ::testing::Test {
protected:
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;

    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running on a database that did not
        // open.
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), u"admin"_qs, QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
    }
    // "id:host:state:due" of every payment, in id order.
    QStringList payments() {
        // The query runs on db's own connection, so it sees the changes of a transaction still
        // open. If it cannot be prepared, st stays null and the list comes back empty.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.Database()->handle(),
                           "SELECT PAY_Id, PAY_HostId, PAY_State, PAY_DueDate FROM Payments "
                           "ORDER BY PAY_Id",
                           -1, &st, nullptr);
        QStringList out;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < 4; ++i)
                row.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out.append(row.join(u':'));
        }
        sqlite3_finalize(st);
        return out;
    }
};

} // namespace

TEST_F(PaymentMarkerTest, EachPaymentGetsItsNumberInTheOrderGiven) {
    // The number follows the position in the list, not the id: {3, 1} counted from 1 gives payment
    // 3 the number 1 and payment 1 the number 2.
    struct Case {
        const char* name;
        bool withDueDate;
        std::vector<int64_t> ids;
        int32_t first;
        QStringList changed; // the rows of the payments marked afterwards
    } cases[] = {
        {"ids out of order",
         false,
         {3, 1},
         1,
         {u"1:2:6:2024-03-05 00:00:00"_qs, u"3:1:6:2024-04-02 00:00:00"_qs}},
        {"numbers from 7",
         false,
         {1, 2, 3},
         7,
         {u"1:7:6:2024-03-05 00:00:00"_qs, u"2:8:6:2024-03-12 00:00:00"_qs,
          u"3:9:6:2024-04-02 00:00:00"_qs}},
        {"new due date", true, {2}, 1, {u"2:1:6:2024-05-31 00:00:00"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = payments();
        ASSERT_TRUE(db.BeginTrans());
        PaymentMarker marker(db, c.withDueDate);
        // The same date is passed in every case; where withDueDate is false the rows must keep
        // their own due dates.
        ASSERT_TRUE(marker.MarkAll(c.ids, c.first, QDateTime(QDate(2024, 5, 31), QTime(0, 0))))
            << marker.errorString().toStdString();
        QStringList expected = before;
        // The id before the first colon, less one, is the index: "3:1:6:..." replaces element 2.
        // This relies on the fixture's ids running from 1 without a gap.
        for (const QString& row : c.changed)
            expected[row.section(u':', 0, 0).toInt() - 1] = row;
        EXPECT_EQ(payments(), expected);
        // Undone after each case, so that the next one starts from the fixture's rows again.
        ASSERT_TRUE(db.Rollback());
    }
}

TEST_F(PaymentMarkerTest, AMissingPaymentIsRefusedAndNamed) {
    const QStringList before = payments();
    ASSERT_TRUE(db.BeginTrans());
    PaymentMarker marker(db, false);
    // The missing id stands between two that exist, so payment 1 may already be marked when the
    // call fails; the caller's Rollback is what restores the rows.
    EXPECT_FALSE(marker.MarkAll({1, 404, 2}));
    EXPECT_TRUE(marker.errorString().contains(u"404"_qs)) << marker.errorString().toStdString();
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(payments(), before);
    // An empty order changes nothing and succeeds.
    EXPECT_TRUE(marker.MarkAll({}));
    EXPECT_TRUE(marker.errorString().isEmpty());
    EXPECT_EQ(payments(), before);
}

TEST_F(PaymentMarkerTest, ColumnsByNameFollowTheNameNotWhereItIsKept) {
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(db.OpenRecordset(rs,
                                 u"SELECT PAY_Id, PAY_State, PAY_AmountCHF FROM Payments "
                                 "WHERE PAY_Id = 2"_qs,
                                 8));
    RecordsetColumns columns;
    // One buffer holding one name after the other, as a name composed at run time would be.
    char name[32];
    const struct {
        const char* name;
        Variant value;
    } cases[] = {
        {"PAY_State", Variant::integer(int16_t(6))},
        {"PAY_Id", Variant(int64_t(2))},
        {"PAY_State", Variant::integer(int16_t(6))},
        {"PAY_AmountCHF", Variant(Currency::fromRaw(1500000))},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            // The buffer keeps its address while its text changes. A lookup that remembered a
            // column by address alone would answer PAY_Id with the value of PAY_State here.
            std::snprintf(name, sizeof name, "%s", c.name);
            EXPECT_EQ(columns.value(*rs, name), c.value) << c.name;
            EXPECT_EQ(columns.value(*rs, c.name), c.value) << c.name;
        }
    }
    std::snprintf(name, sizeof name, "%s", "PAY_Missing");
    EXPECT_THROW(columns.value(*rs, name), JetError);
}
