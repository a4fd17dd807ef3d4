// The delete command on a tab's list without the editing window: the confirmation, the rows
// deleted, debit accounts kept while a payment or an order still uses them, and a failure told
// to the user.

#include "EditPaymentsDelete.h"
#include "EditPaymentsQueries.h"
#include "EditPaymentsRows.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ListTestSupport.h"
#include "QStringPrint.h"
#include "ScopedMessageAnswers.h"
#include "SqliteStatement.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <sqlite3.h>

#include <stdexcept>

#include <gtest/gtest.h>

using EditPaymentsDelete::Outcome;
using EditPaymentsQueries::AccountKind;
using listtest::ListFixture;
using modResourceString::GetResText;

// Payments 1001 to 1006 on debit accounts 2 and 1, no payment order.
class EditPaymentsDeleteTest : public ::testing::Test {
protected:
    // Leaves just the six payments of the fixture and no suborders, so no demo row can keep an
    // account in use behind a test's back. The pointer object is shared by the process and is
    // reset for the counter checks. One column is enough, since the tests work with bookmarks and
    // not with what the grid displays.
    void SetUp() override {
        exec("DELETE FROM Payments WHERE PAY_Id < 1000");
        exec("DELETE FROM SubOrders");
        modGlobal::SetCurrentUserIsAdministrator(true);
        clsMousePointer::Instance().Reset();
        ListColumn account;
        account.name = account.field = QStringLiteral("DEB_AccountNr");
        account.widthTwips = 1500;
        grid.setColumns({account});
    }
    void TearDown() override { clsMousePointer::Instance().Reset(); }
    void exec(const char* sql) {
        execSql(fixture.db.Database()->handle(), QString::fromLatin1(sql));
    }
    // Reads one whole number as text. An empty string means that no row came back, which differs
    // from a count of "0".
    QString value(const char* sql) {
        SqliteStatement st(fixture.db.Database()->handle(), QString::fromLatin1(sql));
        return st.step() ? QString::number(sqlite3_column_int64(st.get(), 0)) : QString();
    }
    // Shows the rows in the grid with the rows of the ids current and selected.
    void show(EditPaymentsRows::Recordset& rs, const char* idField, const QList<long>& ids) {
        grid.SetRecordset(rs);
        QList<QByteArray> marks;
        for (long id : ids) {
            rs->FindFirst(QString::fromLatin1(idField) + QStringLiteral(" = ") +
                          QString::number(id));
            ASSERT_FALSE(rs->NoMatch()) << id;
            marks << rs->Bookmark();
        }
        grid.SetCurrentBookmark(marks.first());
        grid.SelBookmarksRemoveAll();
        for (const QByteArray& mark : marks)
            grid.SelBookmarksAdd(mark);
    }

    // Declared first and so destroyed last: the grid and the recordsets go before the database
    // they read from.
    ListFixture fixture{6};
    EditPaymentsRows rows;
    ListGrid grid;
};

// The same selection is used for both answers: No leaves it in place with all six payments, and
// Yes then deletes 1002 and 1004, so four are left.
TEST_F(EditPaymentsDeleteTest, SelectedPaymentsGoOnlyWhenTheUserSaysYes) {
    EditPaymentsQueries::CreateDSPayments(rows.Payments(), AccountKind::All,
                                          QStringLiteral("PAY_Id Asc"), QString());
    show(rows.Payments(), "PAY_Id", {1002, 1004});
    {
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        EXPECT_EQ(EditPaymentsDelete::DeleteRows(0, &grid, rows.Payments()), Outcome::Declined);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, GetResText(1113));
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM Payments"), QStringLiteral("6"));
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    EXPECT_EQ(EditPaymentsDelete::DeleteRows(0, &grid, rows.Payments()), Outcome::Deleted);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Payments WHERE PAY_Id IN (1002, 1004)"),
              QStringLiteral("0"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM Payments"), QStringLiteral("4"));
    // A counter of 0 means each change to the busy pointer was taken back.
    EXPECT_EQ(clsMousePointer::Instance().Counter(), 0);
}

TEST_F(EditPaymentsDeleteTest, DebitAccountsStillInUseAreKept) {
    struct Case {
        const char* what;
        const char* sql; // run before the lists open
        long account;
        int answer;
        Outcome outcome;
        int16_t told; // message after the question; 0: none
    };
    // The order matters because changes to account 1 pile up. Its payments first get state 6 and
    // so leave the list, then they are deleted for the order case, and this is what makes the
    // account free in the last case, which deletes it.
    const Case cases[] = {
        {"payments in the list", "SELECT 1", 2, MQLGlobal::vbYes, Outcome::Kept, 1600},
        {"a payment not in the list", "UPDATE Payments SET PAY_State = 6 WHERE PAY_DebitorId = 1",
         1, MQLGlobal::vbYes, Outcome::Kept, 1600},
        {"a payment order only",
         "DELETE FROM Payments WHERE PAY_DebitorId = 1; INSERT INTO Orders (ORD_Id, "
         "ORD_ClientId, ORD_Description, ORD_State, ORD_Type) VALUES (900, 1, 'Auftrag', 0, 1); "
         "INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId) VALUES (900, 900, 1)",
         1, MQLGlobal::vbYes, Outcome::Kept, 21200},
        {"answered No", "SELECT 1", 1, MQLGlobal::vbNo, Outcome::Declined, 0},
        {"free", "SELECT 1", 1, MQLGlobal::vbYes, Outcome::Deleted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The statements are cut at semicolons, so no text in them may contain one.
        for (const QString& sql : QString::fromLatin1(c.sql).split(u';'))
            execSql(fixture.db.Database()->handle(), sql);
        // Closes the lists of the round before, so that the accounts are read with the new data
        // and the payments list really is closed when the command starts.
        rows.CloseAll();
        EditPaymentsQueries::CreateDSDebitors(rows.Debitors(), AccountKind::All, QString(),
                                              QString());
        show(rows.Debitors(), "DEB_Id", {c.account});
        bool paymentsOpened = false;
        ScopedMessageAnswers answers({c.answer});
        const Outcome outcome = EditPaymentsDelete::DeleteDebitors(rows, &grid, [&] {
            // The payments list is closed: the command opens it before it looks.
            paymentsOpened = true;
            EditPaymentsQueries::CreateDSPayments(rows.Payments(), AccountKind::All, QString(),
                                                  QString());
        });
        EXPECT_EQ(outcome, c.outcome);
        // The payments list is opened only after a Yes. Declining costs no query.
        EXPECT_EQ(paymentsOpened, c.answer == MQLGlobal::vbYes);
        // The question counts as one message, and the reason for keeping the account as a second.
        // With told at 0 there is just the question.
        ASSERT_EQ(answers.count(), c.told ? 2 : 1);
        if (c.told) {
            EXPECT_EQ(answers.last().title, GetResText(1522));
            EXPECT_EQ(answers.last().prompt, GetResText(c.told));
        }
        const QString stored =
            value(QStringLiteral("SELECT COUNT(*) FROM Debitors WHERE DEB_Id = %1")
                      .arg(c.account)
                      .toLatin1()
                      .constData());
        EXPECT_EQ(stored,
                  c.outcome == Outcome::Deleted ? QStringLiteral("0") : QStringLiteral("1"));
        if (c.outcome == Outcome::Deleted) {
            // Account 1 is written out because the one case that deletes uses it.
            EXPECT_EQ(value("SELECT COUNT(*) FROM UserDebitors WHERE USD_DebitorId = 1"),
                      QStringLiteral("0"));
        }
        // Takes away the order of the third case, which would otherwise keep account 1 in use in
        // the last one. In the other rounds there is nothing to delete.
        exec("DELETE FROM SubOrders WHERE SOD_Id = 900");
        exec("DELETE FROM Orders WHERE ORD_Id = 900");
    }
}

// The step given to Run throws while the busy pointer is on, so it cannot switch it off itself.
// Run has to catch the exception, show one message and bring the pointer counter back to 0.
TEST_F(EditPaymentsDeleteTest, AFailedDeleteIsToldAndGivesThePointerBack) {
    ScopedMessageAnswers answers;
    EditPaymentsDelete::Run([] {
        clsMousePointer::Instance().Hourglass();
        throw std::runtime_error("disk I/O error");
    });
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(GetResText(1788)))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(clsMousePointer::Instance().Counter(), 0);
}
