/*
 * Checks what a transaction on the workspace does to rows, open recordsets and automatic numbers.
 * Each test starts with the four payments and three creditors of the sample data, writes through
 * statements or dynasets, and then counts rows or reads error numbers. Reads go through the same
 * session as the writes, so they show uncommitted work. Expected numbers depend on the order of
 * the steps, so an added or moved write changes the ones after it.
 */
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "TempHome.h"

#include <gtest/gtest.h>

using namespace JetTestSupport;

namespace {

class TransactionTest : public PaymentsDatabaseTest {
protected:
    // Count(*) returns a row even for an empty table, so the value is read without an IsEOF check.
    int64_t count(const QString& where = QString()) {
        auto rs = s.db->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM Payments") +
                                          (where.isEmpty() ? QString() : " WHERE " + where),
                                      Jet::dbOpenSnapshot);
        return rs->Value(0).toLong();
    }
    // Debitor 10 and creditor 1 exist in the sample data. With dbFailOnError a failed insert
    // raises an error instead of leaving a wrong count to puzzle over.
    void addPayment() {
        s.db->Execute(QStringLiteral("INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId) "
                                     "VALUES (10, 1)"),
                      Jet::dbFailOnError);
    }
};

} // namespace

TEST_F(TransactionTest, NestedLevelsUndoOnlyTheirOwnWork) {
    struct Case {
        const char* name;
        bool commitInner;
        bool commitOuter;
        int64_t expected; // payments at the end (4 at the start)
    } cases[] = {
        {"inner rolled back, outer committed", false, true, 5},
        {"both committed", true, true, 6},
        {"inner committed, outer rolled back", true, false, 4},
        {"both rolled back", false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases commit rows, so everything above the four sample payments is removed
        // before each case.
        s.db->Execute(QStringLiteral("DELETE FROM Payments WHERE PAY_Id > 4"), Jet::dbFailOnError);
        s.workspace->BeginTrans();
        addPayment();
        s.workspace->BeginTrans();
        EXPECT_EQ(s.workspace->TransactionLevel(), 2);
        addPayment();
        c.commitInner ? s.workspace->CommitTrans() : s.workspace->Rollback();
        // Checked while the outer level is still open: 4 + 2 = 6 when the inner level was
        // committed, 4 + 1 = 5 when it was undone. In the third case the 6 drops to 4 afterwards,
        // because an inner commit lasts only if the outer level commits too.
        EXPECT_EQ(count(), c.commitInner ? 6 : 5);
        c.commitOuter ? s.workspace->CommitTrans() : s.workspace->Rollback();
        EXPECT_EQ(s.workspace->TransactionLevel(), 0);
        EXPECT_EQ(count(), c.expected);
    }
}

// The two failing calls must not disturb the level: the BeginTrans and CommitTrans pair after them
// has to work, and one more CommitTrans has to fail again.
TEST_F(TransactionTest, CommitOrRollbackWithoutBeginIs3034) {
    EXPECT_EQ(errorOf([&] { s.workspace->CommitTrans(); }), 3034);
    EXPECT_EQ(errorOf([&] { s.workspace->Rollback(); }), 3034);
    s.workspace->BeginTrans();
    s.workspace->CommitTrans();
    EXPECT_EQ(errorOf([&] { s.workspace->CommitTrans(); }), 3034);
}

TEST_F(TransactionTest, RollbackCancelsPendingEditAndAddNew) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id"),
                                  Jet::dbOpenDynaset);
    auto other = s.db->OpenRecordset(QStringLiteral("Creditors"), Jet::dbOpenDynaset);
    s.workspace->BeginTrans();
    rs->Edit();
    rs->SetValue(QStringLiteral("PAY_ReferenceNr"), Variant("saved"));
    rs->Update();
    // The first edit was saved by Update; this second one is left open on purpose, so that the
    // rollback meets both a saved change and a pending one.
    rs->Edit();
    rs->SetValue(QStringLiteral("PAY_ReferenceNr"), Variant("pending"));
    other->AddNew();
    other->SetValue(QStringLiteral("CRE_ClientId"), Variant(int64_t(1)));
    // Called on the workspace, yet it has to reach both recordsets, although they were opened
    // before the transaction began.
    s.workspace->Rollback();
    EXPECT_EQ(rs->EditMode(), Jet::dbEditNone);
    EXPECT_EQ(other->EditMode(), Jet::dbEditNone);
    // Update without a preceding Edit or AddNew gives 3020, which shows that the pending edit is
    // really gone.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);
    // The open dynaset shows the rolled-back value, not the one written inside.
    EXPECT_TRUE(rs->Value(QStringLiteral("PAY_ReferenceNr")).isNull());
}

TEST_F(TransactionTest, ARowAddedInARolledBackTransactionShowsAsDeleted) {
    auto rs = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenDynaset);
    s.workspace->BeginTrans();
    rs->AddNew();
    rs->SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(10)));
    rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(1)));
    rs->Update();
    // Taken before the rollback, while the new row still exists, to have a way back to it.
    const QByteArray added = rs->LastModified();
    s.workspace->Rollback();
    // Moving to the bookmark must still work; the error is expected only when a value is read.
    rs->SetBookmark(added);
    EXPECT_EQ(errorOf([&] { rs->Value(0); }), 3167);
    EXPECT_EQ(count(), 4);
}

// Key 1 is already taken, so the second insert fails with 3022. Only that statement is undone: the
// payment added before it still counts (5), and the level stays 1 until the test rolls back.
TEST_F(TransactionTest, AFailedStatementLeavesTheTransactionOpenAndUnchanged) {
    s.workspace->BeginTrans();
    addPayment();
    EXPECT_EQ(errorOf([&] {
                  s.db->Execute(QStringLiteral("INSERT INTO Payments (PAY_Id, PAY_DebitorId, "
                                               "PAY_CreditorId) VALUES (1, 10, 1)"),
                                Jet::dbFailOnError);
              }),
              3022);
    EXPECT_EQ(s.workspace->TransactionLevel(), 1);
    EXPECT_EQ(count(), 5);
    s.workspace->Rollback();
    EXPECT_EQ(count(), 4);
}

TEST_F(TransactionTest, ExecuteFailOnErrorIsAllOrNothingWithoutItRowsAreSkipped) {
    // Payments 1..4 copied with their own keys plus 10: four rows break the key.
    const QString copy = QStringLiteral(
        "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId) SELECT IIf(PAY_Id > 2, "
        "PAY_Id + 10, PAY_Id), PAY_DebitorId, PAY_CreditorId FROM Payments");
    // Keys 1 and 2 stay as they are and collide, while 3 and 4 become 13 and 14. The collision
    // undoes the whole statement, so the same copy can be run again below.
    EXPECT_EQ(errorOf([&] { s.db->Execute(copy, Jet::dbFailOnError); }), 3022);
    EXPECT_EQ(count(), 4);
    // Without the option the two colliding rows are left out and 13 and 14 go in, hence the result
    // 2 and 4 + 2 = 6 payments.
    EXPECT_EQ(s.db->Execute(copy), 2);
    EXPECT_EQ(count(), 6);
}

// A run of additions in one transaction numbers on from the last row without asking the
// table each time; any other write in between still gets its own number, a number handed
// out is never given again (also after CancelUpdate), and a rollback starts from the table.
TEST_F(TransactionTest, AdditionsInATransactionNumberOnAndNeverShareANumber) {
    auto key = [](const std::shared_ptr<JetRecordset>& rs) {
        return rs->Value(QStringLiteral("CRE_Id")).toLong();
    };
    // The key is read between AddNew and Update, so the test sees the number given out when the
    // addition starts, not one looked up after saving.
    auto add = [&](const std::shared_ptr<JetRecordset>& rs, const char* name) {
        rs->AddNew();
        const int64_t k = key(rs);
        rs->SetValue(QStringLiteral("CRE_ClientId"), Variant(int64_t(1)));
        rs->SetValue(QStringLiteral("CRE_Name"), Variant(name));
        rs->Update();
        return k;
    };
    // The highest CRE_Id is the new row's own number, as long as numbers only go up.
    auto insert = [&](const char* name) {
        s.db->Execute(QStringLiteral("INSERT INTO Creditors (CRE_ClientId, CRE_Name) VALUES "
                                     "(1, '%1')")
                          .arg(QString::fromUtf8(name)),
                      Jet::dbFailOnError);
        return raw(QStringLiteral("SELECT max(CRE_Id) FROM Creditors")).toLong();
    };
    s.workspace->BeginTrans();
    // No creditor has the number 0, so the dynaset opens empty and serves for adding only.
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Creditors WHERE CRE_Id = 0"),
                                  Jet::dbOpenDynaset);
    EXPECT_EQ(add(rs, "a"), 4);
    EXPECT_EQ(add(rs, "b"), 5);
    rs->AddNew(); // 6, then a statement adds a row before this one is saved
    EXPECT_EQ(key(rs), 6);
    EXPECT_EQ(insert("x"), 7);
    // Saving now must keep number 6 although 7 is already in the table.
    rs->SetValue(QStringLiteral("CRE_ClientId"), Variant(int64_t(1)));
    rs->SetValue(QStringLiteral("CRE_Name"), Variant("c"));
    rs->Update();
    EXPECT_EQ(add(rs, "d"), 8);
    rs->AddNew(); // 9, given up
    EXPECT_EQ(key(rs), 9);
    rs->CancelUpdate();
    EXPECT_EQ(insert("y"), 10);
    // Removes 8 and 10, which leaves 7 as the highest row. The next addition must still get 11,
    // not 8.
    s.db->Execute(QStringLiteral("DELETE FROM Creditors WHERE CRE_Id >= 8"), Jet::dbFailOnError);
    EXPECT_EQ(add(rs, "e"), 11);
    rs->Close();
    s.workspace->CommitTrans();
    QString names;
    for (auto all = s.db->OpenRecordset(QStringLiteral("SELECT CRE_Name FROM Creditors WHERE "
                                                       "CRE_Id > 3 ORDER BY CRE_Id"),
                                        Jet::dbOpenSnapshot);
         !all->IsEOF(); all->MoveNext())
        names += all->Value(0).toString();
    // Left in key order are 4 a, 5 b, 6 c, 7 x and 11 e; c comes before x because it kept its
    // earlier number.
    EXPECT_EQ(names, QStringLiteral("abcxe"));

    s.workspace->BeginTrans();
    rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Creditors WHERE CRE_Id = 0"),
                             Jet::dbOpenDynaset);
    EXPECT_EQ(add(rs, "f"), 12);
    EXPECT_EQ(add(rs, "g"), 13);
    rs->Close();
    s.workspace->Rollback();
    rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Creditors WHERE CRE_Id = 0"),
                             Jet::dbOpenDynaset);
    // Numbers 12 and 13 were undone with their rows, so 12 is given again, this time outside a
    // transaction. The count of one row above 11 confirms that f and g are gone.
    EXPECT_EQ(add(rs, "h"), 12);
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM Creditors WHERE CRE_Id > 11")),
              Variant(int64_t(1)));
}
