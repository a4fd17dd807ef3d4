// The archive window driven as a user would: which orders it lists, the confirmation through
// the message helper, archiving through its command, and a failed run that changes nothing.

#include "BankSlips.h"
#include "FPayFrame.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ListTestSupport.h"
#include "PostalSlips.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "ctlIPI.h"
#include "frmArchive.h"
#include "frmOptionList.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>

using listtest::ListFixture;

namespace {

// Order 1 (state 3, payments 1 and 2) comes from the basic fixture; order 2 is accepted (state
// 4) with three payments, order 3 is still open, order 4 belongs to the other client, order 5
// is an imported order (type 8) whose one payment the bank deleted (state 7).
const char* kArchiveOrders = R"(
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TransmitDate,
  ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName,
  ORD_OriginalFileName) VALUES
  (2, 1, '24040101', '2024-04-01 10:00:00', '2024-04-01 10:05:00', '2024-04-02 09:00:00', 3,
   60, 4, 1, 'a.txt', ''),
  (3, 1, '24040201', '2024-04-02 10:00:00', NULL, NULL, 1, 5, 2, 1, 'b.txt', ''),
  (4, 2, '24040301', '2024-04-03 10:00:00', '2024-04-03 10:05:00', NULL, 1, 7, 3, 1, 'c.txt',
   ''),
  (5, 1, 'Import Lohn', '2024-04-04 10:00:00', NULL, NULL, 1, 9, 3, 8, 'd.txt', 'lohn.dta');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode,
  SOD_TaxAccountNr, SOD_TotAmount, SOD_ReferenceId) VALUES
  (3, 2, 2, '2024-04-05 00:00:00', 'CHF', '', 60, 1),
  (4, 3, 2, '2024-04-06 00:00:00', 'CHF', '', 5, 1),
  (5, 4, 4, '2024-04-06 00:00:00', 'CHF', '', 7, 1),
  (6, 5, 2, '2024-04-07 00:00:00', 'CHF', '', 9, 1);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CurrencyCode,
  PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
  PAY_UUID) VALUES
  (30, 2, 2, 3, 'CHF', 7, 207, 6, '2024-04-05 00:00:00', 10, 0, -1, 'U30'),
  (31, 2, 2, 3, 'CHF', 7, 207, 6, '2024-04-05 00:00:00', 20, 0, -1, 'U31'),
  (32, 2, 3, 3, 'CHF', 6, 206, 6, '2024-04-05 00:00:00', 30, 0, -1, 'U32'),
  (33, 2, 2, 4, 'CHF', 7, 207, 4, '2024-04-06 00:00:00', 5, 0, -1, 'U33'),
  (34, 4, 5, 5, 'CHF', 3, 103, 6, '2024-04-06 00:00:00', 7, 0, -1, 'U34'),
  (35, 2, 2, 6, 'CHF', 7, 207, 7, '2024-04-07 00:00:00', 9, 0, -1, 'U35');
)";

// Opens the real frmArchive modally on a prepared database and works it from inside the modal
// loop. SetUp adds the orders above to the fixture's data; run() then shows the window, hands it
// to the test's check and closes it. The checks click rows and buttons and read the lists back
// through the window's own recordsets, while ScopedMessageAnswers replies to message boxes and
// records them. What an archive run did to the tables is read with column() and state() on the
// fixture's connection.
class ArchiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is cut at each semicolon and run piece by piece, so a semicolon inside a text
        // value would break a statement in two.
        for (const QString& statement :
             QString::fromUtf8(kArchiveOrders).split(u';', Qt::SkipEmptyParts)) {
            // After the last semicolon only a line break is left, which SkipEmptyParts does not
            // drop.
            if (!statement.trimmed().isEmpty())
                execSql(fixture.db.Database()->handle(), statement);
        }
        modGlobal::SetCurrentClientDescription(QStringLiteral("Hauptmandant"));
    }

    // Joins the first column of the rows with commas; NULL and a query without rows both give
    // empty text.
    QString column(const QString& sql) {
        SqliteStatement st(fixture.db.Database()->handle(), sql);
        QStringList values;
        while (st.step())
            values.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))));
        return values.join(',');
    }
    // Everything an archive run may touch, as one text.
    QString state() {
        // Orders, sub-orders, payments and archived UUIDs as four sorted lists between bars.
        // Payments with ids from 1000 up are left out, so a change to those would not show here.
        return column("SELECT group_concat(ORD_Id) FROM (SELECT ORD_Id FROM Orders ORDER BY 1)") +
               "|" +
               column(
                   "SELECT group_concat(SOD_Id) FROM (SELECT SOD_Id FROM SubOrders ORDER BY 1)") +
               "|" +
               column("SELECT group_concat(PAY_Id) FROM (SELECT PAY_Id FROM Payments WHERE "
                      "PAY_Id < 1000 ORDER BY 1)") +
               "|" +
               column(
                   "SELECT group_concat(PAY_UUID) FROM (SELECT PAY_UUID FROM Archive ORDER BY 1)");
    }
    // Collects the key of each row by moving the recordset to that row's bookmark. The recordset
    // is the window's own, so afterwards it stands on the last row of the list and not on the
    // current one. A null recordset gives an empty list.
    static QList<long> ids(ListGrid* grid, JetRecordset* rs, const char* key) {
        QList<long> result;
        for (int row = 0; rs && row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            result << long(rs->Value(QString::fromLatin1(key)).toLong());
        }
        // Sorted so that the expected ids do not depend on the order in which the list shows its
        // rows.
        std::sort(result.begin(), result.end());
        return result;
    }
    static QList<long> orderIds(frmArchive& w) {
        return ids(w.grdsOrders(), w.OrdersRecordset().get(), "ORD_Id");
    }
    static QList<long> paymentIds(frmArchive& w) {
        return ids(w.grdsPayments(), w.PaymentsRecordset().get(), "PAY_Id");
    }
    // Searches through the window's recordset and leaves it on the row found. Unlike ids(), it
    // needs an open recordset when the list has rows.
    static int rowOfOrder(frmArchive& w, long id) {
        auto& rs = w.OrdersRecordset();
        for (int row = 0; row < w.grdsOrders()->Rows(); ++row) {
            rs->SetBookmark(w.grdsOrders()->listModel()->bookmark(row));
            if (rs->Value(QStringLiteral("ORD_Id")).toLong() == id)
                return row;
        }
        // clickOrder uses the result unchecked, so it may be called only for an order that is in
        // the list.
        return -1;
    }
    // Clicks the middle of the row's first cell with real mouse events, so the window reacts
    // through its own handlers. Without a modifier the click starts a new selection; with Ctrl it
    // adds the row to the present one.
    static void clickOrder(frmArchive& w, long id, Qt::KeyboardModifiers mods = {}) {
        ListGrid* grid = w.grdsOrders();
        const QRect r = grid->visualRect(grid->listModel()->index(rowOfOrder(w, id), 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
    }
    // Runs the window with the order types; check runs while it is shown, then it is closed.
    void run(const QString& types, std::function<void(frmArchive&)> check) {
        frmArchive window;
        // Has to exist before Execute, which returns only once the window is closed; the callback
        // is the only place where the test can act on the shown window.
        ShownWindows shown([&](QWidget* opened) {
            // Dialogs and message boxes opened by the check are reported here too and must not
            // start the check again.
            if (opened != &window)
                return;
            window.activateWindow();
            // Focus events reach a widget only in the active window, and the state of the buttons
            // depends on which list has the focus.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            check(window);
            // Ends Execute. A failed ASSERT inside check returns from that lambda only, so this
            // line is still reached and the test does not hang.
            window.cmdClose()->click();
        });
        window.Execute(types);
    }

    ListFixture fixture{1};
};

// Order 3 (state 2) and order 4 (client 2) must not appear in any case. Order 5 has type 8 and is
// the only imported one, so EXTERNAL lists just that and INTERNAL lists the other two. INTERNAL
// also shows one column fewer.
TEST_F(ArchiveWindow, ListsTheClientsFinishedOrdersOfTheRequestedTypes) {
    const struct {
        const char* types;
        QList<long> orders;
        int columns;
    } cases[] = {
        {"ALL", {1, 2, 5}, 6}, {"INTERNAL", {1, 2}, 5},
        {"EXTERNAL", {5}, 6},  {"internal", {1, 2, 5}, 6}, // compared exactly: all orders
        {"", {1, 2, 5}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types);
        run(QString::fromLatin1(c.types), [&](frmArchive& w) {
            EXPECT_EQ(orderIds(w), c.orders);
            EXPECT_EQ(w.grdsOrders()->Cols(), c.columns);
            EXPECT_FALSE(w.cmdDetail()->isEnabled());
            EXPECT_TRUE(w.cmdArchive()->isEnabled());
            // The payments below belong to the first order of the list.
            auto& rs = w.OrdersRecordset();
            rs->SetBookmark(w.grdsOrders()->listModel()->bookmark(0));
            // Nothing has been clicked yet: the window itself loads the payments of the first row
            // on opening. The expected id is read from row 0, so the test does not fix the sort
            // order.
            EXPECT_EQ(w.ShownOrderId(), rs->Value(QStringLiteral("ORD_Id")).toLong());
        });
    }
    run("ALL", [&](frmArchive& w) {
        clickOrder(w, 2);
        EXPECT_EQ(w.ShownOrderId(), 2);
        EXPECT_EQ(paymentIds(w), (QList<long>{30, 31, 32}));
        // Date of execution: the confirmation, else the transmission; the total as an amount.
        ListGridModel* orders = w.grdsOrders()->listModel();
        // Order 2 was transmitted on 1 April and confirmed on 2 April, so the later date shows
        // that the confirmation wins.
        EXPECT_EQ(orders->index(rowOfOrder(w, 2), 1).data().toString(),
                  QStringLiteral("02.04.2024"));
        EXPECT_EQ(orders->index(rowOfOrder(w, 1), 1).data().toString(),
                  QStringLiteral("01.03.2024"));
        EXPECT_EQ(orders->index(rowOfOrder(w, 1), 3).data().toString(), QStringLiteral("350.25"));
        clickOrder(w, 5);
        EXPECT_EQ(paymentIds(w), (QList<long>{35}));
        // A payment the bank did not transmit is red; its kind and state have names.
        ListGridModel* payments = w.grdsPayments()->listModel();
        // Payment 35 has state 7. The payments of order 1, checked below, return no colour at all
        // for this role, so the list draws them in its default colour.
        EXPECT_EQ(payments->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
                  QColor(255, 0, 0));
        EXPECT_EQ(payments->index(0, 8).data().toString(), QStringLiteral("Gelöscht"));
        EXPECT_EQ(payments->index(0, 9).data().toString(), QStringLiteral("BANK"));
        EXPECT_EQ(payments->index(0, 5).data().toString(), QStringLiteral("Zürcher Kantonalbank"));
        clickOrder(w, 1);
        EXPECT_FALSE(w.grdsPayments()->listModel()->index(0, 0).data(Qt::ForegroundRole).isValid());
        EXPECT_EQ(w.grdsPayments()->listModel()->index(0, 5).data().toString(),
                  QStringLiteral("Post"));
    });
    // Nothing finished: empty lists, no shown order, the command does nothing.
    execSql(fixture.db.Database()->handle(), "UPDATE Orders SET ORD_State = 2");
    // No answer is supplied because none may be needed: with an empty list the command has to stop
    // before it asks for confirmation.
    ScopedMessageAnswers answers;
    run("ALL", [&](frmArchive& w) {
        EXPECT_EQ(w.grdsOrders()->Rows(), 0);
        EXPECT_EQ(w.grdsPayments()->Rows(), 0);
        EXPECT_EQ(w.ShownOrderId(), 0);
        w.cmdArchive()->click();
    });
    EXPECT_EQ(answers.count(), 0);
}

// The prompt has its own wording for a single payment. Order 5 has one payment, order 2 has three,
// and orders 1 and 2 together have 2 + 3 = 5. Payment 35 is counted although its state is 7.
TEST_F(ArchiveWindow, ConfirmationCountsThePaymentsOfTheSelectedOrders) {
    const struct {
        QList<long> orders;
        QString prompt;
    } cases[] = {
        {{5}, QStringLiteral("Die ausgeführte Zahlung wird in das Archiv verschoben.\n")},
        {{2}, QStringLiteral("Es werden 3 ausgeführte Zahlungen in das Archiv verschoben.\n")},
        {{1, 2}, QStringLiteral("Es werden 5 ausgeführte Zahlungen in das Archiv verschoben.\n")},
    };
    const QString before = state();
    for (const auto& c : cases) {
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        run("ALL", [&](frmArchive& w) {
            // The first click drops whatever was selected when the window opened; the following
            // ones extend the selection with Ctrl.
            clickOrder(w, c.orders.first());
            for (qsizetype i = 1; i < c.orders.size(); ++i)
                clickOrder(w, c.orders[i], Qt::ControlModifier);
            w.cmdArchive()->click();
            EXPECT_EQ(orderIds(w), (QList<long>{1, 2, 5}));
        });
        // Fatal on purpose: last() below needs a recorded message.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, QStringLiteral("Archivieren bestätigen"));
        // Only the start and the end of the prompt are fixed; the text between them may change
        // without breaking the test.
        EXPECT_TRUE(answers.last().prompt.startsWith(c.prompt))
            << answers.last().prompt.toStdString();
        EXPECT_TRUE(answers.last().prompt.endsWith(QStringLiteral(
            "Bestätigen Sie die Archivierung mit 'Ja' oder brechen Sie ab mit 'Nein'.")));
        // As in the VB MsgBox style, the low four bits hold the buttons and the next four the
        // icon, so each is masked out before comparing.
        EXPECT_EQ(answers.last().style & 0xF, MQLGlobal::vbYesNo);
        EXPECT_EQ(answers.last().style & 0xF0, MQLGlobal::vbQuestion);
    }
    EXPECT_EQ(state(), before) << "No leaves everything as it was";
}

// Covers the whole path from selection through confirmation to the refreshed lists, and then
// empties the list completely in a second window.
TEST_F(ArchiveWindow, ArchivesTheSelectedOrdersOnePaymentPerRow) {
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    run("ALL", [&](frmArchive& w) {
        clickOrder(w, 1);
        clickOrder(w, 2, Qt::ControlModifier);
        w.cmdArchive()->click();
        // The lists show what is left: the imported order and its payment.
        EXPECT_EQ(orderIds(w), (QList<long>{5}));
        // The order shown before is gone, so the window has to move on to a remaining one and load
        // its payments; a stale id here would point to a deleted order.
        EXPECT_EQ(w.ShownOrderId(), 5);
        EXPECT_EQ(paymentIds(w), (QList<long>{35}));
        EXPECT_TRUE(w.cmdArchive()->isEnabled());
    });
    EXPECT_EQ(answers.count(), 1);
    // Sub-order 3 left with order 2, while 4, 5 and 6 belong to the orders that stay. Order 3 is
    // not in the list but still in the table.
    EXPECT_EQ(state(), "3,4,5|4,5,6|3,4,5,6,7,33,34,35|0A1B2C3D-0001-0002-0003-00000000000A,"
                       "0A1B2C3D-0001-0002-0003-00000000000B,U30,U31,U32");
    EXPECT_EQ(column("SELECT count(*) FROM Archive"), "5");

    // Archiving the last order empties both lists and disables the command.
    ScopedMessageAnswers more({MQLGlobal::vbYes});
    // EXTERNAL lists only order 5. No row is clicked, so the command has to take that order from
    // the state the list has on opening and on receiving the focus.
    run("EXTERNAL", [&](frmArchive& w) {
        w.grdsOrders()->setFocus();
        w.cmdArchive()->click();
        EXPECT_EQ(w.grdsOrders()->Rows(), 0);
        EXPECT_EQ(w.grdsPayments()->Rows(), 0);
        EXPECT_EQ(w.ShownOrderId(), 0);
        EXPECT_FALSE(w.cmdArchive()->isEnabled());
    });
    EXPECT_EQ(column("SELECT group_concat(ORD_Id) FROM Orders"), "3,4");
    // The five payments from the first window plus payment 35.
    EXPECT_EQ(column("SELECT count(*) FROM Archive"), "6");
}

// Two messages are expected: the confirmation, answered with Yes, and then the failure. Its title
// tells the kinds apart: text 1111 when the copy fails, text 1522 when an order cannot be deleted.
TEST_F(ArchiveWindow, AFailedRunChangesNothingAndSaysSo) {
    const QString before = state();
    const struct {
        const char* what;
        const char* trigger;
        int titleNumber;
    } cases[] = {
        {"the copy fails",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON Archive WHEN new.PAY_UUID = 'U31' BEGIN "
         "SELECT RAISE(ABORT, 'disk full'); END",
         1111},
        {"an order cannot be deleted",
         "CREATE TEMP TRIGGER t BEFORE DELETE ON Orders WHEN old.ORD_Id = 2 BEGIN "
         "SELECT RAISE(ABORT, 'referenced'); END",
         1522},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A temporary trigger is visible only to the connection that created it, so this works
        // because the window archives over the fixture's own connection.
        execSql(fixture.db.Database()->handle(), c.trigger);
        ScopedMessageAnswers answers({MQLGlobal::vbYes});
        run("ALL", [&](frmArchive& w) {
            clickOrder(w, 1);
            clickOrder(w, 2, Qt::ControlModifier);
            // Which of the two clicked orders is current is not assumed; it is only compared with
            // the value after the failure.
            const int32_t shown = w.ShownOrderId();
            w.cmdArchive()->click();
            EXPECT_EQ(orderIds(w), (QList<long>{1, 2, 5}));
            EXPECT_EQ(w.ShownOrderId(), shown);
            // The selection survives the failure, so the user can repeat the command without
            // choosing the orders again.
            EXPECT_EQ(w.grdsOrders()->SelBookmarks().size(), 2);
        });
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.last().title, modResourceString::GetResText(int16_t(c.titleNumber)));
        EXPECT_EQ(state(), before);
        // Without IF EXISTS, since both cases create the trigger. Left in place, it would make the
        // next CREATE fail because the name is taken.
        execSql(fixture.db.Database()->handle(), "DROP TRIGGER temp.t");
    }
}

// The key is pressed in the payments list but acts on the orders: 1, 2 and 5 make three selected
// rows, although Archive was disabled while the payments had the focus.
TEST_F(ArchiveWindow, CtrlAInThePaymentsListSelectsEveryOrder) {
    run("ALL", [&](frmArchive& w) {
        w.grdsPayments()->setFocus();
        EXPECT_FALSE(w.cmdArchive()->isEnabled());
        QTest::keyClick(w.grdsPayments(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(w.grdsOrders()->SelBookmarks().size(), 3);
        // Tab goes to Detail, which the payments list with its rows enables.
        QTest::keyClick(w.grdsPayments(), Qt::Key_Tab);
        EXPECT_TRUE(w.cmdDetail()->hasFocus());
    });
}

TEST_F(ArchiveWindow, DetailShowsTheCurrentPaymentReadOnlyInTheEntryDialog) {
    // The slips, as the program registers them at start.
    registerCtlIPI();
    BankSlips::RegisterBankSlips();
    PostalSlips::RegisterPostalSlips();
    run("ALL", [&](frmArchive& w) {
        clickOrder(w, 2);
        ASSERT_EQ(paymentIds(w), (QList<long>{30, 31, 32}));
        EXPECT_FALSE(w.cmdDetail()->isEnabled());
        w.grdsPayments()->setFocus();
        ASSERT_TRUE(w.cmdDetail()->isEnabled());
        // The entry dialog shows the current payment in view mode while the window waits.
        struct Shown {
            // The start values differ from the expected ones, so a field that was not filled in
            // cannot pass the checks.
            long payment = 0;
            int mode = -1;
            bool windowDisabled = false;
        };
        QList<Shown> shown;
        // Listens in addition to the callback in run(), and the cast skips windows other than the
        // entry dialog. Without reject() the dialog would stay open and the click on Detail would
        // not return.
        ShownWindows answer([&](QWidget* window) {
            auto* entry = qobject_cast<FPayFrame*>(window);
            if (!entry)
                return;
            // The dialog shows the row the payments recordset stands on.
            shown << Shown{long(w.PaymentsRecordset()->Value(QStringLiteral("PAY_Id")).toLong()),
                           entry->PayMode(), !w.isEnabled()};
            entry->reject();
        });
        auto& rs = w.PaymentsRecordset();
        // FindFirst moves only the recordset; handing its bookmark to the list makes the same row
        // current there. Payment 32 and then 31 are used so that the two openings can be told
        // apart.
        rs->FindFirst(QStringLiteral("PAY_Id = 32"));
        w.grdsPayments()->SetCurrentBookmark(rs->Bookmark());
        w.cmdDetail()->click();
        // A double click on a row presses Detail too.
        rs->FindFirst(QStringLiteral("PAY_Id = 31"));
        w.grdsPayments()->SetCurrentBookmark(rs->Bookmark());
        // The signal is emitted directly, so this checks its connection to Detail and not the
        // mouse handling of the list.
        emit w.grdsPayments()->doubleClicked(w.grdsPayments()->currentIndex());
        // Fatal, because shown[0] and shown[1] are read next.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].payment, 32);
        EXPECT_EQ(shown[1].payment, 31);
        for (const Shown& s : shown) {
            EXPECT_EQ(s.mode, 2);
            EXPECT_TRUE(s.windowDisabled);
        }
        // Being disabled must end with the dialog, or the user could no longer operate the archive
        // window.
        EXPECT_TRUE(w.isEnabled());
        // Nothing of the payments changed.
        EXPECT_EQ(
            column("SELECT group_concat(PAY_State) FROM Payments WHERE PAY_Id BETWEEN 30 AND 32"),
            "6,6,6");
        // Work in the orders list takes Detail away again.
        w.activateWindow();
        // Closing the dialog may leave the window inactive, and without activation the focus
        // changes below would not reach the lists.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grdsPayments()->setFocus();
        EXPECT_TRUE(w.cmdDetail()->isEnabled());
        w.grdsOrders()->setFocus();
        EXPECT_FALSE(w.cmdDetail()->isEnabled());
    });
}

TEST_F(ArchiveWindow, ListCommandOffersTheListThatHoldsTheSelection) {
    // Which option the choice starts with; the choice is cancelled, so nothing is re-read.
    const auto offered = [](frmArchive& w) {
        // Stays -1 if the choice does not open or has no option checked, which matches neither
        // expected value.
        int checked = -1;
        ShownWindows shown([&](QWidget* window) {
            auto* choice = qobject_cast<frmOptionList*>(window);
            if (!choice)
                return;
            for (int i = 0; i < choice->optionButtons().size(); ++i)
                if (choice->optionButtons()[i]->isChecked())
                    checked = i;
            choice->cancelButton()->click();
        });
        // The bookmark is compared after cancelling to show that the current order has not moved.
        const QByteArray before = w.grdsOrders()->Bookmark();
        w.cmdView()->click();
        EXPECT_EQ(w.grdsOrders()->Bookmark(), before);
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return checked;
    };
    run("ALL", [&](frmArchive& w) {
        clickOrder(w, 2);
        EXPECT_EQ(offered(w), 0);
        ListGrid* payments = w.grdsPayments();
        // A real click on the second payment, because the selection has to pass from one list to
        // the other. The offered option then changes from 0, the orders, to 1, the payments.
        QTest::mouseClick(payments->viewport(), Qt::LeftButton, {},
                          payments->visualRect(payments->listModel()->index(1, 0)).center());
        EXPECT_TRUE(w.grdsOrders()->SelBookmarks().isEmpty()) << "one list holds a selection";
        EXPECT_FALSE(w.cmdArchive()->isEnabled());
        EXPECT_EQ(offered(w), 1);
    });
}

// Checks the title in both languages and saves a picture of the window with order 2 and its
// payments. The checks in here are non-fatal, so a wrong caption or a failed save does not skip
// the return to German at the end.
TEST_F(ArchiveWindow, ScreenshotsInGermanAndFrench) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    const struct {
        int16_t language;
        const char* letter;
        const char* caption;
    } languages[] = {{modResourceString::LanguageGerman, "D", "Übermittelte Aufträge archivieren"},
                     {modResourceString::LanguageFrench, "F", "Archiver les ordres transmis"}};
    for (const auto& l : languages) {
        modResourceString::SetLanguage(l.language);
        // Called after SetLanguage here and again at the end; keep the two calls together and in
        // this order when adding a language.
        modGlobal::BuildPaymentQuery();
        run("ALL", [&](frmArchive& w) {
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8(l.caption));
            clickOrder(w, 2);
            QApplication::processEvents();
            EXPECT_TRUE(
                w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/frmArchive%1.png").arg(l.letter)));
        });
    }
    // The language is global to the process. Left on French, it would break later tests that
    // compare German texts.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modGlobal::BuildPaymentQuery();
}

} // namespace
