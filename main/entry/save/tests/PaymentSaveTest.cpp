/*
 * Saves payments and templates through PaymentSave::SaveEntry against a test database and checks
 * the stored rows, the returned flags, the messages shown and the reminder date. The fixture opens
 * the database and sets client 1; openSession then sets the user and opens the recordsets, and a
 * test fills an Entry and saves it through a slip double whose flags make it invalid, refuse or
 * throw. Results are read back with new queries, not through the dialog's recordsets. The passes
 * of a table-driven test share one database and one slip, so what a pass writes stays for the next
 * unless it is deleted. The reminder rule itself is also tested alone, without a database.
 */
#include "PaymentSave.h"

#include "JetRecordset.h"
#include "PayEntryControl.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modGlobalSession.h"
#include "modPayDiversFunction.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QDate>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>

namespace {

using Recordset = std::shared_ptr<JetRecordset>;

// A slip that writes a red-slip payment to a creditor's postal account.
class StandInSlip : public PayEntryControl {
public:
    // These four are pure virtual in PayEntryControl, so the double needs bodies for them to be
    // instantiable; they leave the row untouched.
    void Execute(Recordset&, int16_t&, Recordset&, bool&) override {}
    void RefreshControl(bool&) override {}
    void Clear() override {}
    void LoadPayment(Recordset&) override {}
    bool ValidatePayment() override { return valid; }
    // Keeps the contract of a slip: it fills the row the dialog has opened but calls neither
    // Update nor a transaction method. With fail set it throws before the first column is written;
    // with result false it writes all its columns and then refuses, so the rollback has something
    // to undo.
    bool SavePayment(Recordset& row) override {
        if (fail)
            throw std::runtime_error("creditor lookup failed");
        row->SetValue("PAY_Type", int64_t(6));
        // The hundreds digit is the part SaveEntry adapts to the debit account: 211 stays 211
        // while DebPost is false and is stored as 111 when it is true.
        row->SetValue("PAY_subType", int64_t(211));
        row->SetValue("PAY_CreditorId", int64_t(1));
        row->SetValue("PAY_AmountCHF", Variant(Currency::fromUnits(125)));
        row->SetValue("PAY_Communication1", QStringLiteral("Rechnung 17"));
        return result;
    }
    // The three flags steer different exits of SaveEntry: valid false stops it before the
    // transaction, result false makes it roll back after running to its end, and fail sends it
    // through its error handler.
    bool valid = true;
    bool result = true;
    bool fail = false;
};

// Gives each test its own database, recordsets and slip, and resets the session state that would
// otherwise outlive a test.
class PaymentSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Throwing makes GoogleTest fail the test and skip its body, so nothing runs against a
        // database that did not open.
        if (!db.Initialize(data.path(), QString(), "admin", QString(), true, false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        modGlobal::ResetSession();
        modGlobal::forgetDebitAccounts();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, "Muster AG");
        // The last due date is static and outlives the fixture. Left over from an earlier test, it
        // could lie inside the reminder window and make ReminderDue answer False for the first
        // save here.
        PaymentSave::ResetLastDueDate();
    }
    // TearDown runs before the fixture's members are destroyed, so db still exists while the
    // session is reset.
    void TearDown() override { modGlobal::ResetSession(); }

    // Logs the user in (0: no user administration) and opens the dialog's recordsets with the
    // debit account chosen.
    void openSession(long user, long debitor, const QString& paymentsWhere = "PAY_Id = 0") {
        // The user must be set and the debit accounts rebuilt before the UserDebitors recordset is
        // opened on them. FindFirst then leaves it on the chosen account, which SaveEntry expects
        // as its current row. The default condition PAY_Id = 0 is for new payments; a test that
        // modifies one passes the condition for that row. A failed ASSERT leaves only this helper,
        // which is void because the macro needs that.
        modGlobal::SetCurrentUserId(user);
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(user));
        modPayDiversFunction::CreateDSUserDebitors(rs.UserDebitors, QString());
        ASSERT_TRUE(rs.UserDebitors);
        rs.UserDebitors->FindFirst(QStringLiteral("USD_DebitorId = %1").arg(debitor));
        ASSERT_FALSE(rs.UserDebitors->NoMatch());
        ASSERT_TRUE(
            db.OpenRecordset(rs.Payments, "SELECT * FROM Payments WHERE " + paymentsWhere, 2));
        modPayDiversFunction::CreateDSPTM(rs.Templates);
        modPayDiversFunction::CreateDSBooking(rs.BookingTexts);
        modPayDiversFunction::CreateDSSort(rs.SortCriterias);
    }

    // Returns the first column of the first row. A query that fails and one that finds no row both
    // give an empty Variant, so a caller cannot tell them apart.
    Variant scalar(const QString& sql) {
        Recordset r;
        if (!db.OpenRecordset(r, sql, 4) || r->IsEOF())
            return Variant();
        return r->Value(0);
    }
    // Despite its name it takes any query with a numeric first column: with ORDER BY PAY_Id DESC
    // it reads a value from the newest payment.
    long count(const QString& sql) { return long(scalar(sql).toLong()); }

    // Mode 0 and IsPTM false come from the defaults of Entry. Today plus 10 lies beyond the 5-day
    // window that the reminder test sets.
    PaymentSave::Entry newPayment() {
        PaymentSave::Entry e;
        e.DueDate = QDate::currentDate().addDays(10);
        return e;
    }

    // The order of these members matters: they are destroyed in reverse, so the recordsets go
    // before db, and db goes before the data whose path it opened.
    TestDatabase data{TestDatabase::basicFixture()};
    clsDatabase db;
    PaymentSave::Recordsets rs;
    StandInSlip slip;
};

// Rights 1 to 3 become the state of the same number without a message. Rights 7 and 0 stand for
// any other value: state 1 and one message.
TEST_F(PaymentSaveTest, StateFollowsTheRightOnTheDebitAccount) {
    const struct {
        long right;
        long state;
        int messages;
    } cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {7, 1, 1}, {0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(0));
        ASSERT_TRUE(
            db.Execute(QStringLiteral("UPDATE UserDebitors SET USD_Right = %1").arg(c.right)));
        openSession(0, 2);
        // openSession has rebuilt UserDebitors, so the right is written again afterwards and the
        // recordset reopened and repositioned. The row SaveEntry reads then carries the right of
        // this case.
        ASSERT_TRUE(
            db.Execute(QStringLiteral("UPDATE UserDebitors SET USD_Right = %1").arg(c.right)));
        modPayDiversFunction::CreateDSUserDebitors(rs.UserDebitors, QString());
        rs.UserDebitors->FindFirst("USD_DebitorId = 2");
        ScopedMessageAnswers answers;
        bool ran = false;
        ASSERT_TRUE(PaymentSave::SaveEntry(newPayment(), slip, rs, ran));
        EXPECT_TRUE(ran);
        // Payments of earlier passes stay in the table, so the descending order is needed to pick
        // the one just saved.
        EXPECT_EQ(count("SELECT PAY_State FROM Payments ORDER BY PAY_Id DESC"), c.state);
        ASSERT_EQ(answers.count(), c.messages);
        if (c.messages) {
            EXPECT_EQ(answers.last().title, "Internal Error: Wrong User-Right");
            EXPECT_EQ(answers.last().prompt, "PAY_State is set to ENTERED.");
        }
    }
}

TEST_F(PaymentSaveTest, NewPaymentHoldsDialogAndSlipColumns) {
    openSession(0, 1); // postal account, no user administration
    PaymentSave::Entry e = newPayment();
    e.DebPost = true;
    // Must resolve to the existing booking text with id 2, not add a second one that differs only
    // in case. SortText stays empty, which must store a null id.
    e.BookingText = "strom"; // known text in other letter case
    e.SalaryVisible = true;
    e.Salary = true;
    ScopedMessageAnswers answers;
    bool ran = false;
    ASSERT_TRUE(PaymentSave::SaveEntry(e, slip, rs, ran));
    Recordset row;
    ASSERT_TRUE(db.OpenRecordset(row, "SELECT * FROM Payments ORDER BY PAY_Id DESC", 4));
    EXPECT_EQ(row->Value("PAY_DebitorId").toLong(), 1);
    EXPECT_EQ(row->Value("PAY_BookingTextId").toLong(), 2);
    EXPECT_TRUE(row->Value("PAY_SortCriteriaId").isNull());
    EXPECT_EQ(row->Value("PAY_State").toLong(), 3);
    EXPECT_EQ(row->Value("PAY_Type").toLong(), 6);
    // the slip wrote a bank-account variant; the postal debit account decides the hundreds
    EXPECT_EQ(row->Value("PAY_subType").toLong(), 111);
    EXPECT_EQ(row->Value("PAY_DueDate").toDate().date(), e.DueDate);
    EXPECT_TRUE(row->Value("PAY_Salary").toBool());
    // Neither the Entry nor the slip double supplies this column or PAY_AmountInCHF, so both
    // checks cover values the payment gets without them.
    EXPECT_FALSE(row->Value("PAY_IsBookable").toBool());
    EXPECT_TRUE(row->Value("PAY_AmountInCHF").toBool());
    EXPECT_EQ(row->Value("PAY_AmountCHF").toCurrency(), Currency::fromUnits(125));
    EXPECT_FALSE(row->Value("PAY_UUID").toString().isEmpty());
    EXPECT_EQ(PaymentSave::LastDueDate(), e.DueDate);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Signatures"), 1); // the fixture's only
    EXPECT_EQ(answers.count(), 0);
}

// Saves the same stored payment twice through one open recordset. Comparing first with before and
// second with first shows that modifying also renews the UUID, even when nothing else in the Entry
// changed.
TEST_F(PaymentSaveTest, EverySaveGivesANewUuid) {
    openSession(0, 2, "PAY_Id = 1");
    const QString before = scalar("SELECT PAY_UUID FROM Payments WHERE PAY_Id = 1").toString();
    PaymentSave::Entry e = newPayment();
    e.PayMode = 1;
    bool ran = false;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(PaymentSave::SaveEntry(e, slip, rs, ran));
    const QString first = scalar("SELECT PAY_UUID FROM Payments WHERE PAY_Id = 1").toString();
    ASSERT_TRUE(PaymentSave::SaveEntry(e, slip, rs, ran));
    const QString second = scalar("SELECT PAY_UUID FROM Payments WHERE PAY_Id = 1").toString();
    EXPECT_NE(first, before);
    EXPECT_NE(second, first);
    // The id still matches one row and the slip's sub-type has arrived in it, so the save edited
    // payment 1 instead of adding another.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE PAY_Id = 1 AND PAY_subType = 211"), 1);
}

// The order of the cases matters because both work on payment 3 in the same database. The save as
// user 0 must leave user 2's signature alone; the save as user 1 then removes it and adds one with
// right 3. Swapped, the pass for user 0 would no longer find the signature it expects.
TEST_F(PaymentSaveTest, SignaturesOnlyWithUserAdministration) {
    // Payment 3 carries user 2's signature. User 1 (right 3) modifies it.
    const struct {
        long user;
        long signaturesOfUser1;
        long signaturesOfUser2;
    } cases[] = {{0, 0, 1}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        openSession(c.user, 1, "PAY_Id = 3");
        PaymentSave::Entry e = newPayment();
        e.PayMode = 1;
        bool ran = false;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(PaymentSave::SaveEntry(e, slip, rs, ran));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Signatures WHERE SIG_PaymentId = 3 AND "
                        "SIG_UserId = 1 AND SIG_AuthorisationRight = 3"),
                  c.signaturesOfUser1);
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM Signatures WHERE SIG_PaymentId = 3 AND SIG_UserId = 2"),
            c.signaturesOfUser2);
        EXPECT_EQ(count("SELECT PAY_State FROM Payments WHERE PAY_Id = 3"), 3);
    }
}

TEST_F(PaymentSaveTest, FailuresRollEverythingBack) {
    // A signature that cannot be written, a slip that refuses and a slip that fails: no
    // payment, no booking text, no template stays.
    sqlite3* raw = data.openConnection();
    // The Blocker table is a switch for the trigger: while it holds a row, each insert into
    // Signatures is aborted; when it is empty, the trigger does nothing. That lets one case fail
    // late in the save without changing the schema between passes.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE Blocker (On_ INTEGER); "
                           "CREATE TRIGGER NoSignature BEFORE INSERT ON Signatures "
                           "WHEN (SELECT COUNT(*) FROM Blocker) > 0 "
                           "BEGIN SELECT RAISE(ABORT, 'signatures locked'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    const long payments = count("SELECT COUNT(*) FROM Payments");
    // A refusal by the slip counts as a finished run: ran is True and SaveEntry adds no message,
    // since the slip reports its own. The two errors leave ran False and show one message each.
    const struct {
        const char* what;
        bool blockSignatures, refuse, fail;
        bool result, ran;
        int messages;
    } cases[] = {
        {"signature refused", true, false, false, false, false, 1},
        {"slip refuses", false, true, false, false, true, 0},
        {"slip fails", false, false, true, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.Execute(c.blockSignatures ? "INSERT INTO Blocker VALUES (1)"
                                                 : "DELETE FROM Blocker"));
        // User 1 is needed here: user 0 means no user administration, no signature would be
        // written and the trigger would never fire.
        openSession(1, 2);
        // The slip lives as long as the fixture, so both flags are set in each pass; otherwise the
        // refusal of the second case would carry over into the third.
        slip.result = !c.refuse;
        slip.fail = c.fail;
        PaymentSave::Entry e = newPayment();
        // New texts and the template tick make the save touch further tables, so the counts below
        // show that the rollback covers more than the payment row.
        e.BookingText = "Neuer Text";
        e.SortText = "Neu";
        e.CopyToTemplate = true;
        bool ran = false;
        ScopedMessageAnswers answers;
        EXPECT_EQ(PaymentSave::SaveEntry(e, slip, rs, ran), c.result);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(answers.count(), c.messages);
        if (c.fail) {
            EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1872));
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), payments);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookingTexts WHERE BOK_Text = 'Neuer Text'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SortCriterias WHERE SCT_Text = 'Neu'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PmntTemplates"), 0);
    }
}

// ran keeps its initial False because a validation failure leaves the caller's flag untouched. The
// new booking text shows that lookup rows are not created before the slip has been validated.
TEST_F(PaymentSaveTest, ValidationFailureWritesNothing) {
    openSession(0, 2);
    slip.valid = false;
    bool ran = false;
    PaymentSave::Entry e = newPayment();
    e.BookingText = "Neuer Text";
    EXPECT_FALSE(PaymentSave::SaveEntry(e, slip, rs, ran));
    EXPECT_FALSE(ran);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookingTexts WHERE BOK_Text = 'Neuer Text'"), 0);
}

// Only a new payment with the tick gives a template; modifying with the tick gives none. The
// copying case has to stay last, because each pass empties PmntTemplates and the column checks
// after the loop read the row it leaves.
TEST_F(PaymentSaveTest, NewPaymentIsCopiedIntoTheTemplates) {
    const struct {
        int16_t mode;
        bool tick;
        long templates;
    } cases[] = {{1, true, 0}, {0, false, 0}, {0, true, 1}};
    for (const auto& c : cases) {
        // Puts mode and tick into one number: 11 is modify with the tick, 0 is new without it, 1
        // is new with it.
        SCOPED_TRACE(c.mode * 10 + c.tick);
        ASSERT_TRUE(db.Execute("DELETE FROM PmntTemplates"));
        openSession(0, 2, c.mode == 1 ? "PAY_Id = 1" : "PAY_Id = 0");
        PaymentSave::Entry e = newPayment();
        e.PayMode = c.mode;
        e.CopyToTemplate = c.tick;
        e.BookingText = "Miete";
        bool ran = false;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(PaymentSave::SaveEntry(e, slip, rs, ran));
        EXPECT_EQ(count("SELECT COUNT(*) FROM PmntTemplates"), c.templates);
    }
    Recordset t;
    ASSERT_TRUE(db.OpenRecordset(t, "SELECT * FROM PmntTemplates", 4));
    ASSERT_FALSE(t->IsEOF());
    EXPECT_EQ(t->Value("PTM_ClientId").toLong(), 1);
    EXPECT_EQ(t->Value("PTM_Type").toLong(), 6);
    EXPECT_EQ(t->Value("PTM_SubType").toLong(), 211);
    EXPECT_EQ(t->Value("PTM_CreditorId").toLong(), 1);
    EXPECT_EQ(t->Value("PTM_BookingTextId").toLong(), 1);
    EXPECT_EQ(t->Value("PTM_AmountCHF").toCurrency(), Currency::fromUnits(125));
    EXPECT_EQ(t->Value("PTM_Communication1").toString(), "Rechnung 17");
}

TEST_F(PaymentSaveTest, TemplateModeWritesTheClientAndNoPaymentColumns) {
    openSession(0, 2);
    // Replaces the recordset from openSession by one that shows the PTM_ columns under PAY_ names,
    // so the slip writes as it does for a payment. State, due date and UUID are absent from the
    // list, so a save that tried to write them here would have no such column.
    ASSERT_TRUE(db.OpenRecordset(
        rs.Templates,
        "SELECT PTM_Id AS PAY_Id, PTM_ClientId AS USD_ClientId, PTM_Type AS PAY_Type, "
        "PTM_SubType AS PAY_subType, PTM_CreditorId AS PAY_CreditorId, PTM_AmountCHF AS "
        "PAY_AmountCHF, PTM_AmountFC AS PAY_AmountFC, PTM_AmountInCHF AS PAY_AmountInCHF, "
        "PTM_Communication1 AS PAY_Communication1, PTM_BookingTextId AS PAY_BookingTextId, "
        "PTM_SortCriteriaId AS PAY_SortCriteriaId FROM PmntTemplates",
        2));
    PaymentSave::Entry e;
    e.IsPTM = true;
    e.DebPost = true;
    const long payments = count("SELECT COUNT(*) FROM Payments");
    bool ran = false;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(PaymentSave::SaveEntry(e, slip, rs, ran));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), payments);
    // Client 1 comes from SetUp, and 111 is the slip's 211 after the postal debit account changed
    // the hundreds, which therefore applies to templates too.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PmntTemplates WHERE PTM_ClientId = 1 AND "
                    "PTM_SubType = 111 AND PTM_Type = 6"),
              1);
}

// Passing today as a fixed date keeps the result independent of the clock. With 3 days the window
// ends on 13 March, that day included: 13 March is due, 14 March is not. A move from 30 March to
// 11 March is due again, but one from 12 to 11 March is not.
TEST(PaymentReminder, ShowsAgainWhenAPaymentComesIntoItsWindow) {
    const QDate today(2026, 3, 10);
    const struct {
        QDate previous, now;
        long days;
        bool due;
    } cases[] = {
        {QDate(), today.addDays(3), 3, true},           // new, inside
        {QDate(), today.addDays(4), 3, false},          // new, beyond
        {today.addDays(20), today.addDays(1), 3, true}, // moved into the window
        {today.addDays(2), today.addDays(1), 3, false}, // already inside before
        {QDate(), today, 0, true},                      // reminder off: today only
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaymentSave::ReminderDue(c.previous, c.now, today, c.days), c.due)
            << c.previous.toString().toStdString() << " " << c.now.toString().toStdString();
}

// With a window of 5 days, a payment due in 2 days sets the stored reminder date to 0, while one
// due in 30 days leaves the 4711 written before the save.
TEST_F(PaymentSaveTest, SavingADuePaymentResetsTheReminderDate) {
    modGlobal::SetRemindPaymentDays(5);
    const struct {
        int days;
        qint32 expected;
    } cases[] = {{2, 0}, {30, 4711}};
    for (const auto& c : cases) {
        ASSERT_TRUE(modRegistryApp::SetRegLong("Options", "RemindPaymentsLastDate", 4711));
        openSession(0, 2);
        PaymentSave::Entry e = newPayment();
        e.DueDate = QDate::currentDate().addDays(c.days);
        bool ran = false;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(PaymentSave::SaveEntry(e, slip, rs, ran));
        // Starts at a value that neither case expects, so a read that leaves it unchanged cannot
        // pass as a result.
        qint32 value = -1;
        ASSERT_TRUE(modRegistryApp::GetRegLong("Options", "RemindPaymentsLastDate", value));
        EXPECT_EQ(value, c.expected) << c.days;
    }
}

} // namespace
