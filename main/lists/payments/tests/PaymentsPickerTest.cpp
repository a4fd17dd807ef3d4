// The payments picker driven as the dispatch window uses it: which payments it lists, what its
// cells say, the chosen rows in the order they were picked, and its answers.

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListTestSupport.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "frmPaymentsList.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using listtest::ListFixture;

namespace {

// Beside the generated payments (1001, 1003, 1005 bank; 1002, 1004, 1006 postal, all
// released): a postal payment kept in euros, a bank payment already in an order (state 4) and
// a postal one only signed once (state 2).
const char* kMore = R"(
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode,
  PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF,
  PAY_AmountFC, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2) VALUES
  (2001, 1, 4, 'DE', 'EUR', 'EUR', 4, 104, 3, '2024-05-01 00:00:00', 0, 1234567.5, 0,
   'Gärtnerei Dupont', '75001 Paris'),
  (2002, 2, 2, 'CH', 'CHF', 'CHF', 7, 207, 4, '2024-05-02 00:00:00', 5, 0, -1, '', ''),
  (2003, 1, 2, 'CH', 'CHF', 'CHF', 3, 103, 2, '2024-05-03 00:00:00', 6, 0, -1, '', '');
)";

// Runs action once, as the next modal window shows, from its own loop.
void whenShown(std::function<void()> action) {
    // Must be armed before Execute, which blocks until the window closes: the action is the test's
    // only chance to work with the open picker, and it has to end by closing it.
    ShownWindows::next<QWidget>([action = std::move(action)](QWidget*) { action(); }, true);
}

// Adds the kMore rows to the fixture's database before each test. The helpers read the list
// through the picker's own recordset, so they work only while the picker is loaded, and they move
// that recordset's position.
class Picker : public ::testing::Test {
protected:
    void SetUp() override { execSql(fixture.db.Database()->handle(), kMore); }

    // Steps the recordset to the bookmark of each grid row and reads PAY_Id there. A closed list
    // and an empty one both give an empty result, so tests that care check mdsPayments() or Rows()
    // as well.
    QList<long> listedIds(frmPaymentsList& picker) {
        QList<long> ids;
        auto& rs = picker.mdsPayments();
        if (!rs)
            return ids;
        ListGrid* grid = picker.grdsPayments();
        for (int row = 0; row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            ids << long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        }
        // Sorted so that the comparison depends on which payments are listed, not on the grid's
        // current sort order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Row numbers depend on the current sort, so tests name payments by id and look up the row
    // just before using it; -1 means the payment is not listed.
    int rowOf(frmPaymentsList& picker, long payId) {
        auto& rs = picker.mdsPayments();
        ListGrid* grid = picker.grdsPayments();
        for (int row = 0; row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            if (rs->Value(QStringLiteral("PAY_Id")).toLong() == payId)
                return row;
        }
        return -1;
    }
    QString cell(frmPaymentsList& picker, long payId, int column) {
        ListGridModel* model = picker.grdsPayments()->listModel();
        return model->index(rowOf(picker, payId), column).data().toString();
    }
    // Sends a real click to the viewport, the widget of an item view that takes mouse events and
    // whose coordinates visualRect uses. The selection thus goes through the grid's own handling
    // of Ctrl.
    void clickRow(ListGrid* grid, int row, Qt::KeyboardModifiers mods) {
        const QRect r = grid->visualRect(grid->listModel()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
    }

    ListFixture fixture{6};
};

// Of the added rows only 2001 may appear, under postal: 2002 is in state 4 and 2003 in state 2, so
// their absence shows that the state is filtered as well as the kind of account.
TEST_F(Picker, ListsOnlyReleasedPaymentsOfTheRequestedKindOfDebitAccount) {
    const struct {
        int kind;
        QList<long> ids;
    } cases[] = {
        {frmPaymentsList::DebitBank, {3, 4, 6, 1001, 1003, 1005}},
        {frmPaymentsList::DebitPostal, {1002, 1004, 1006, 2001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        frmPaymentsList picker;
        QList<long> listed;
        whenShown([&] {
            // Read while the window is open; after Cancel the recordset is gone and listedIds
            // would return nothing.
            listed = listedIds(picker);
            picker.cmdCancel()->click();
        });
        EXPECT_EQ(picker.Execute(c.kind), 2);
        EXPECT_EQ(listed, c.ids);
        EXPECT_FALSE(picker.mdsPayments()) << "Cancel closes the list";
    }
    // Nothing released of the kind: an empty list, and OK still answers 1.
    fixture.db.Execute(QStringLiteral("UPDATE Payments SET PAY_State = 4 WHERE PAY_DebitorId = 1"));
    frmPaymentsList picker;
    whenShown([&] {
        EXPECT_EQ(picker.grdsPayments()->Rows(), 0);
        picker.cmdOK()->click();
    });
    // An answer of 1 says only that OK was pressed. A caller has to allow for an empty
    // SelectedPaymentIds().
    EXPECT_EQ(picker.Execute(frmPaymentsList::DebitPostal), 1);
    EXPECT_TRUE(picker.SelectedPaymentIds().isEmpty());
}

// The picks 1005, 3, 1001 are in neither ascending nor descending order of id, so a result sorted
// by id cannot pass for the order of the clicks.
TEST_F(Picker, ReturnsTheChosenPaymentsInTheOrderTheyWerePicked) {
    frmPaymentsList picker;
    QList<long> expected;
    whenShown([&] {
        ListGrid* grid = picker.grdsPayments();
        for (long id : {1005L, 3L, 1001L}) {
            // The first click has no modifier and so starts a new selection; the later ones hold
            // Ctrl to add to it. A plain click each time would leave only 1001 chosen.
            clickRow(grid, rowOf(picker, id),
                     expected.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
            expected << id;
        }
        // Return goes to the grid, not to the OK button, and still has to give OK's answer of 1.
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_EQ(picker.Execute(frmPaymentsList::DebitBank), 1);
    EXPECT_TRUE(picker.isHidden());
    ASSERT_TRUE(picker.mdsPayments()) << "OK keeps the list for the caller";
    EXPECT_EQ(picker.SelectedPaymentIds(), expected);
    picker.Unload();
    EXPECT_FALSE(picker.mdsPayments());

    // The close box answers 2, like Cancel.
    whenShown([&] { picker.close(); });
    // The same object runs again after Unload, so Execute has to load the list anew, and the 1 of
    // the earlier run must not linger.
    EXPECT_EQ(picker.Execute(frmPaymentsList::DebitBank), 2);
}

TEST_F(Picker, CtrlAAndCtrlDSelectWhereverTheFocusIs) {
    // Payment 1005 is due today; with the reminder on, Ctrl+D picks it alone.
    execSql(fixture.db.Database()->handle(),
            "UPDATE Payments SET PAY_DueDate = date('now', 'localtime', '+300 days') || "
            "' 00:00:00'");
    execSql(fixture.db.Database()->handle(),
            "UPDATE Payments SET PAY_DueDate = date('now', 'localtime') || ' 00:00:00' WHERE "
            "PAY_Id = 1005");
    for (bool reminder : {false, true}) {
        SCOPED_TRACE(reminder);
        // Both reminder settings are in place before the picker is built. With one day of notice,
        // 1005 (due today) falls inside the span and the payments due in 300 days fall outside it.
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("RemindPayments"),
                                   reminder ? 1 : 0);
        modGlobal::SetRemindPaymentDays(1);
        frmPaymentsList picker;
        QList<long> all, due;
        int rows = 0;
        whenShown([&] {
            ListGrid* grid = picker.grdsPayments();
            rows = grid->Rows();
            picker.cmdOK()->setFocus();
            // The key is sent to a focused button rather than to the grid, so it works only if the
            // window as a whole handles it.
            QTest::keyClick(picker.cmdOK(), Qt::Key_A, Qt::ControlModifier);
            all = picker.SelectedPaymentIds();
            // Empties the selection so that what is read after Ctrl+D cannot be left over from
            // Ctrl+A.
            grid->SelBookmarksRemoveAll();
            picker.cmdCancel()->setFocus();
            QTest::keyClick(picker.cmdCancel(), Qt::Key_D, Qt::ControlModifier);
            due = picker.SelectedPaymentIds();
            picker.cmdCancel()->click();
        });
        picker.Execute(frmPaymentsList::DebitBank);
        EXPECT_EQ(all.size(), rows);
        // Without this, an empty list would satisfy the check above with 0 selected of 0 rows.
        EXPECT_GT(rows, 1);
        EXPECT_EQ(due, reminder ? QList<long>{1005} : QList<long>{});
    }
    // The setting outlives the pickers of this test, so it is switched off again.
    modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("RemindPayments"), 0);
}

TEST_F(Picker, CellsCurrencyAmountBankAndPlace) {
    frmPaymentsList picker;
    whenShown([&] {
        // Bank debit account: a franc payment says CHF, the bank its name and address.
        EXPECT_EQ(cell(picker, 3, 2), QStringLiteral("CHF"));
        EXPECT_EQ(cell(picker, 3, 3), QStringLiteral("1'234.55"));
        EXPECT_EQ(cell(picker, 3, 5), QStringLiteral("Zürcher Kantonalbank Bahnhofstrasse 9"));
        // A foreign amount with two decimals and separators, its own currency.
        EXPECT_EQ(cell(picker, 6, 2), QStringLiteral("EUR"));
        EXPECT_EQ(cell(picker, 6, 3), QStringLiteral("999.99"));
        picker.cmdCancel()->click();
    });
    picker.Execute(frmPaymentsList::DebitBank);

    frmPaymentsList postal;
    whenShown([&] {
        EXPECT_EQ(cell(postal, 2001, 2), QStringLiteral("EUR"));
        // Payment 2001 holds 1234567.5 in PAY_AmountFC and 0 in PAY_AmountCHF, so the cell must
        // take the foreign amount and fill it up to two decimals.
        EXPECT_EQ(cell(postal, 2001, 3), QStringLiteral("1'234'567.50"));
        EXPECT_EQ(cell(postal, 2001, 5), QStringLiteral("Post"));
        EXPECT_EQ(cell(postal, 2001, 9), QStringLiteral("Ausland"));
        // A free-text beneficiary has no ZIP of its own: its place line as typed.
        EXPECT_EQ(cell(postal, 1002, 1), QStringLiteral("8000 Zürich"));
        EXPECT_EQ(cell(postal, 2001, 1), QStringLiteral("75001 Paris"));
        postal.cmdCancel()->click();
    });
    postal.Execute(frmPaymentsList::DebitPostal);
    // The first run stored its layout: beneficiary ascending.
    EXPECT_TRUE(
        postal.gridView()->GetSortString().contains(QStringLiteral("PAY_Beneficiary1) Asc")))
        << postal.gridView()->GetSortString().toStdString();
}

TEST_F(Picker, ScreenshotsInGermanAndFrench) {
    // QPixmap::save does not create missing directories.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    const struct {
        int16_t language;
        const char* letter;
        const char* caption;
    } languages[] = {{modResourceString::LanguageGerman, "D", "Zahlungen wählen"},
                     {modResourceString::LanguageFrench, "F", "Choisir les paiements"}};
    for (const auto& l : languages) {
        modResourceString::SetLanguage(l.language);
        // The query is rebuilt after the language switch and before the picker opens, so that the
        // picker lists payments with a query built under the new language.
        modGlobal::BuildPaymentQuery();
        frmPaymentsList picker;
        whenShown([&] {
            EXPECT_EQ(picker.windowTitle(), QString::fromUtf8(l.caption));
            // Rows 1 and 3 need a list of at least four payments; the bank list has six.
            clickRow(picker.grdsPayments(), 1, Qt::NoModifier);
            clickRow(picker.grdsPayments(), 3, Qt::ControlModifier);
            // Lets pending updates from the clicks run before the window is grabbed.
            QApplication::processEvents();
            EXPECT_TRUE(picker.grab().save(
                QStringLiteral(QL_SCREENSHOT_DIR "/frmPaymentsList%1.png").arg(l.letter)));
            picker.cmdCancel()->click();
        });
        picker.Execute(frmPaymentsList::DebitBank);
    }
    // The language is a global setting that outlives the pickers, so German is restored.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

} // namespace
