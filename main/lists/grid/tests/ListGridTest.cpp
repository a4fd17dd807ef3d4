// The list grid in a window (offscreen): lazy reading, keys and the ordered selection,
// re-sorting by header click, the type-ahead search, select-all with a limit, deleting the
// selected rows.

#include "JetDatabase.h"
#include "ListTestSupport.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "ctlSearch.h"
#include "frmDebitorUsers.h"
#include "modGridView.h"
#include "modSearchControl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

using listtest::ListFixture;
using listtest::PaymentsWindow;

namespace {

// Shows a loaded list in an active window, because the tests send real key and mouse events to the
// focused grid. The window is built anew for each test, so no selection or sort mark carries over.
class ListGridWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The interval belongs to the class ctlSearch and not to one control, so a value shortened
        // by one test would reach the next. It is reset before and after each test.
        ctlSearch::setTimerInterval(ctlSearch::DefaultIntervalMs);
        window = std::make_unique<PaymentsWindow>();
        window->load();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->grid->setFocus();
    }
    void TearDown() override {
        // A search left open by a test is closed while the window it sits in still exists.
        if (modSearchControl::ActiveSearchControl)
            modSearchControl::ActiveSearchControl->Unload();
        // Objects given to deleteLater go away only when their event is delivered. No event loop
        // runs here, so the events are sent by hand before the window is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ctlSearch::setTimerInterval(ctlSearch::DefaultIntervalMs);
        window.reset();
    }
    // SelBookmarks keeps the order in which rows were selected, and so does this list: the
    // expected values below check the order as well as the rows.
    QList<int> selectedRows() {
        QList<int> rows;
        for (const QByteArray& b : window->grid->SelBookmarks())
            rows << window->grid->listModel()->rowOfBookmark(b);
        return rows;
    }
    QString nameAt(int row) { return window->grid->listModel()->index(row, 0).data().toString(); }
    // Aims at the middle of the heading, because a press near its edge would resize the column
    // instead of sorting. The column must be visible.
    void clickHeader(int column) {
        QHeaderView* header = window->grid->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Declared before the window and so destroyed after it, which keeps the database alive as long
    // as a window can use it.
    ListFixture fixture{2000};
    std::unique_ptr<PaymentsWindow> window;
};

TEST_F(ListGridWindow, ReadsOnlyTheRowsItDraws) {
    // Lets the pending paint events run, since drawing is what makes the grid read rows.
    QApplication::processEvents();
    ListGrid* grid = window->grid;
    EXPECT_EQ(grid->Rows(), 2006); // the generated payments and six of the fixture's
    EXPECT_GT(grid->listModel()->rowsRead(), 0);
    EXPECT_LT(grid->listModel()->rowsRead(), 100);
    EXPECT_EQ(window->grid->SelBookmarks().size(), 1); // the current row is selected
}

// Sorted by an expression no index serves: the list is counted without reading it, and the
// rows past the first page, read when scrolled to, are those of the whole sorted result.
TEST_F(ListGridWindow, ASortedListIsCountedWithoutReadingItsRows) {
    // A new key already sorts by column 0 ascending, so this click gives Desc and the second one
    // returns to Asc. The check keeps the test independent of the starting direction.
    window->view->HeadClick(0);
    if (window->view->GetSortOrder() != QLatin1String("Asc"))
        window->view->HeadClick(0);
    window->load();
    QApplication::processEvents();
    ListGrid* grid = window->grid;
    EXPECT_EQ(grid->Rows(), 2006);
    EXPECT_LE(window->recordset->RecordCount(), 128); // rows reached so far

    // A second recordset with the same sort and filter gives the expected rows, independent of the
    // grid's reading in pages. MoveLast comes first because RecordCount covers only the rows
    // reached so far.
    std::shared_ptr<JetRecordset> all;
    modGlobal::OpenPaymentsRecordset(all, window->view->GetSortString(),
                                     window->view->GetFilterString());
    all->MoveLast();
    ASSERT_EQ(all->RecordCount(), 2006);
    // The first and the last row, the two on either side of the boundary at 128, and one far
    // inside.
    for (int row : {0, 127, 128, 1000, 2005}) {
        SCOPED_TRACE(row);
        all->SetAbsolutePosition(row);
        EXPECT_EQ(nameAt(row), all->Value(QStringLiteral("PAY_BeneficiaryName")).toString());
        EXPECT_EQ(window->payIdAt(row), all->Value(QStringLiteral("PAY_Id")).toLong());
    }
    // Going to the end makes the recordset reach every row, so its count, at most 128 before, now
    // equals the grid's.
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->CurrentRow(), 2005);
    EXPECT_EQ(window->recordset->RecordCount(), 2006);
}

TEST_F(ListGridWindow, ShiftDownExtendsTheSelectionInItsOrder) {
    ListGrid* grid = window->grid;
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->CurrentRow(), 1);
    EXPECT_EQ(selectedRows(), (QList<int>{1}));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{1, 2, 3, 4}));
    // Qt's selection model keeps no order of its own for the rows, so the grid holds a second
    // list. Both must name the same rows.
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 4);
    // Up with Shift adds the row above the first; Down alone keeps only the new row.
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(selectedRows(), (QList<int>{0}));
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->CurrentRow(), grid->Rows() - 1);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    // The row added by Shift+Up goes to the end of the list, 2005 and then 2004; the list is not
    // sorted by row.
    EXPECT_EQ(selectedRows(), (QList<int>{grid->Rows() - 1, grid->Rows() - 2}));
    QTest::keyClick(grid, Qt::Key_PageUp);
    // The page starts from the row Shift+Up had reached, Rows() - 2, and goes up by the number of
    // visible rows.
    EXPECT_EQ(grid->CurrentRow(), grid->Rows() - 2 - grid->VisibleRows());
    EXPECT_EQ(selectedRows().size(), 1);
    // Space is swallowed; Tab and Shift+Tab go to the window's buttons.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(selectedRows().size(), 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(window->ok->hasFocus());
    grid->setFocus();
    // Qt delivers Shift+Tab as the key Backtab. The focus was put back first, because the Tab
    // before had moved it to a button.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(window->cancel->hasFocus());
}

TEST_F(ListGridWindow, MouseSelectionKeepsTheOrderOfTheClicks) {
    ListGrid* grid = window->grid;
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // grid. The row has to be on screen.
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect r = grid->visualRect(grid->listModel()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
    };
    click(5, {});
    click(2, Qt::ControlModifier);
    click(7, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{5, 2, 7}));
    // A second click with Ctrl takes row 2 out and leaves the others in their order.
    click(2, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{5, 7}));
}

TEST_F(ListGridWindow, HeaderClickKeepsTheCurrentPaymentCurrentAndVisible) {
    ListGrid* grid = window->grid;
    grid->SetCurrentRow(1500);
    // The payment is remembered by its id, because the new order gives it another row number and
    // the list is opened again.
    const long payId = window->currentPayId();
    clickHeader(4); // due date
    EXPECT_EQ(window->view->GetSortString(), QStringLiteral("PAY_DueDate Asc"));
    EXPECT_EQ(grid->HeaderStyle(4), QStringLiteral("SortAsc"));
    EXPECT_EQ(grid->HeaderStyle(0), QString());
    EXPECT_EQ(window->currentPayId(), payId);
    // Makes sure that the row really moved; otherwise the check before would pass without any new
    // sorting.
    EXPECT_NE(grid->CurrentRow(), 1500);
    EXPECT_EQ(selectedRows(), (QList<int>{grid->CurrentRow()}));
    const QRect cell = grid->visualRect(grid->currentIndex());
    // A row that keeps its place as current row may lie outside the visible part after sorting, so
    // the grid must have scrolled to it.
    EXPECT_TRUE(grid->viewport()->rect().contains(cell)) << cell.y();
    // The rows are in due-date order.
    const QDateTime first =
        grid->listModel()->index(0, 4).data(ListGridModel::RawValueRole).toDateTime();
    // The raw values are compared as dates, so the check does not depend on how the column writes
    // them.
    const QDateTime last = grid->listModel()
                               ->index(grid->Rows() - 1, 4)
                               .data(ListGridModel::RawValueRole)
                               .toDateTime();
    EXPECT_LE(first, last);
    // Saving a picture does not create missing directories.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/ListGrid_sorted_D.png")));
    clickHeader(4);
    EXPECT_EQ(window->view->GetSortString(), QStringLiteral("PAY_DueDate Desc"));
    EXPECT_EQ(window->currentPayId(), payId);
    // A column without a sort expression moves the mark and keeps the order.
    const int row = grid->CurrentRow();
    // Called directly, since column 7 is hidden and has no heading to click.
    window->view->HeadClick(7);
    EXPECT_EQ(window->view->GetSortString(), QString());
    EXPECT_EQ(grid->CurrentRow(), row);
}

TEST_F(ListGridWindow, TypingStartsTheSearchOnTheSortColumn) {
    ListGrid* grid = window->grid;
    QTest::keyClick(grid, Qt::Key_Plus); // no search for "+"
    EXPECT_EQ(modSearchControl::ActiveSearchControl, nullptr);

    // The search strip takes its space from the grid, so the old height shows at the end whether
    // it was given back.
    const int heightBefore = grid->height();
    QTest::keyClicks(grid, QStringLiteral("m"));
    ctlSearch* search = modSearchControl::ActiveSearchControl;
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->labelText(), QStringLiteral("Suchen nach Begünstigter:"));
    EXPECT_EQ(search->text(), QStringLiteral("m"));
    // The search runs on the field the column shows, although the list is sorted by an IIF
    // expression over two other fields.
    EXPECT_EQ(search->searchField(), QStringLiteral("PAY_BeneficiaryName"));
    EXPECT_EQ(ctlSearch::timerInterval(), 10000);
    EXPECT_TRUE(search->timerActive());
    // The first row in the list's order whose beneficiary begins with m or M.
    int expected = -1;
    // The expected row is found from the shown names alone, without help from the search, and the
    // loop stops at the first hit.
    for (int r = 0; r < grid->Rows() && expected < 0; ++r)
        if (nameAt(r).startsWith(u'm', Qt::CaseInsensitive))
            expected = r;
    // Without any such name the comparison below would say nothing about the search.
    ASSERT_GE(expected, 0);
    EXPECT_EQ(grid->CurrentRow(), expected);
    EXPECT_EQ(selectedRows(), (QList<int>{expected}));
    // While it is open Enter and Escape belong to the search, not to the window's buttons.
    EXPECT_FALSE(window->ok->isDefault());
    EXPECT_FALSE(window->cancel->property("Cancel").toBool());
    search->textBox()->insert(QStringLiteral("ü"));
    // The text is now "mü" and finds "Mü...": case does not matter.
    EXPECT_TRUE(nameAt(grid->CurrentRow()).startsWith(QStringLiteral("Mü")));

    // Ten seconds without a key close it (the interval is shortened for the test).
    QPointer<ctlSearch> guard = search;
    // The key typed next starts the waiting time anew, now with 30 ms. The 60000 below is only an
    // upper bound for a slow machine.
    ctlSearch::setTimerInterval(30);
    QTest::keyClicks(search->textBox(), QStringLiteral("l"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return modSearchControl::ActiveSearchControl == nullptr; }, 60000));
    // The closed control is deleted later, by an event that has to be sent by hand here. After
    // that the guarded pointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(grid->height(), heightBefore);
    EXPECT_TRUE(window->ok->isDefault());
    EXPECT_TRUE(window->cancel->property("Cancel").toBool());
}

TEST_F(ListGridWindow, SelectAllStopsAtTheLimitWithOneWarning) {
    ListGrid* grid = window->grid;
    grid->SetMaxSelectedRows(25);
    ScopedMessageAnswers answers;
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, QStringLiteral("Warnung"));
    EXPECT_EQ(answers.last().prompt,
              QStringLiteral("Die maximale Anzahl Selektionen wurde überschritten. Es wurden 25 "
                             "gewählt."));
    // Masks the icon part of the style: vbExclamation is 48, and the button codes in the low four
    // bits drop out.
    EXPECT_EQ(answers.last().style & 0x70, int(MQLGlobal::vbExclamation));
    EXPECT_EQ(grid->SelBookmarks().size(), 25);
    // Without a limit every row, and no message.
    grid->SetMaxSelectedRows(0);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    // The counter runs over the whole test, so a count still at 1 means no new message.
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(grid->SelBookmarks().size(), grid->Rows());
    // A limit equal to the rows that qualify: no message either.
    modGlobal::SetRemindPaymentDays(0);
    grid->SetMaxSelectedRows(0);
    window->view->SelectAll(grid, window->recordset, true);
    const int due = int(grid->SelBookmarks().size());
    EXPECT_GT(due, 0);
    // Fewer rows than the list has, so the due date really was used to choose.
    EXPECT_LT(due, grid->Rows());
    // The limit is now reached but not exceeded: the warning must depend on a further qualifying
    // row, not on the number selected.
    grid->SetMaxSelectedRows(due);
    window->view->SelectAll(grid, window->recordset, true);
    EXPECT_EQ(answers.count(), 1);
}

TEST_F(ListGridWindow, F3ShowsTheUsersOfTheRowsAccountOnlyWithALoggedInUser) {
    ListGrid* grid = window->grid;
    modGlobal::SetCurrentUserId(0);
    bool opened = false;
    // Runs for each window that is shown. Rejecting the dialog here closes it at once, so the test
    // does not wait for a user.
    ShownWindows shown([&](QWidget* window) {
        if (auto* users = qobject_cast<frmDebitorUsers*>(window)) {
            opened = true;
            users->reject();
        }
    });
    QTest::keyClick(grid, Qt::Key_F3);
    // Pending events run before the negative check, otherwise a window that opens a moment later
    // would be missed.
    QApplication::processEvents();
    EXPECT_FALSE(opened);

    modGlobal::SetCurrentUserId(1);
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_TRUE(opened);
}

// Works on a list of creditors in a plain window. The grid and its layout are children of that
// window, which deletes them, so the raw pointer needs no cleanup.
class DeleteRows : public ::testing::Test {
protected:
    ListFixture fixture{0};
    QWidget window;
    ListGrid* grid = nullptr;
    std::shared_ptr<JetRecordset> rs;

    // The client's creditors by name in a shown grid.
    void showCreditors() {
        auto* layout = new QVBoxLayout(&window);
        grid = new ListGrid(&window);
        layout->addWidget(grid);
        grid->setColumns(
            {ListColumn::sorted(QStringLiteral("CRE_Name"), QStringLiteral("Name"), 2000)});
        ASSERT_TRUE(fixture.db.OpenRecordset(
            rs, QStringLiteral("SELECT * FROM Creditors WHERE CRE_ClientId = 1 ORDER BY CRE_Name"),
            2));
        grid->SetRecordset(rs);
        window.show();
    }
    // Gives -1 for a name that is not shown, which the tests also use to check that a row is gone.
    int rowOf(const QString& name) const {
        for (int r = 0; r < grid->Rows(); ++r)
            if (grid->listModel()->index(r, 0).data().toString() == name)
                return r;
        return -1;
    }
    // The order of the names is the order of the selection, and deleting starts with the last of
    // them. Each name must be in the grid, because its row is used unchecked.
    void select(std::initializer_list<const char*> names) {
        grid->SelBookmarksRemoveAll();
        for (const char* name : names)
            grid->SelBookmarksAdd(grid->listModel()->bookmark(rowOf(QString::fromUtf8(name))));
    }
};

TEST_F(DeleteRows, ARowOthersReferToStaysAndTheOthersGo) {
    // Nothing refers to these two new creditors, so they can be deleted. Each text fills the first
    // three values: id, client and name.
    for (const char* row : {"10, 1, 'Aaa frei'", "11, 1, 'Zzz frei'"})
        ASSERT_TRUE(fixture.db.Execute(
            QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_ZIP, "
                           "CRE_City, CRE_Foreign) VALUES (%1, 8000, 'Zürich', 0);")
                .arg(QLatin1String(row))))
            << fixture.db.LastErrorDescription().toStdString();
    showCreditors();
    ASSERT_EQ(grid->Rows(), 6);
    // Handled from the back: "Zzz frei" goes, "Elektrizitätswerk" is refused with a message, "Aaa
    // frei" still goes. The refused row stands in the middle to show that the loop continues after
    // it.
    select({"Aaa frei", "Elektrizitätswerk", "Zzz frei"});
    grid->SetCurrentRow(rowOf(QStringLiteral("Zzz frei")));

    ScopedMessageAnswers answers;
    modGridView::DeleteSelectedRows(grid, rs, false);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, QStringLiteral("Löschen nicht möglich"));
    EXPECT_TRUE(answers.last().prompt.startsWith(QStringLiteral("Die zu löschenden Daten")));
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(rowOf(QStringLiteral("Aaa frei")), -1);
    EXPECT_EQ(rowOf(QStringLiteral("Zzz frei")), -1);
    EXPECT_GE(rowOf(QStringLiteral("Elektrizitätswerk")), 0);
    // The row in front of the last one handled is current and the only one selected.
    EXPECT_EQ(grid->CurrentRow(), 0); // nothing in front of "Aaa frei": the first row
    EXPECT_EQ(grid->SelBookmarks().size(), 1);
    std::shared_ptr<JetRecordset> check;
    ASSERT_TRUE(fixture.db.OpenRecordset(
        check, QStringLiteral("SELECT CRE_Id FROM Creditors WHERE CRE_Id IN (1, 10, 11)"), 4));
    // Asks the database itself, not the grid: of the ids 1, 10 and 11 one is left. MoveLast makes
    // RecordCount cover the whole result.
    check->MoveLast();
    EXPECT_EQ(check->RecordCount(), 1);
}

// Any other failure ends the deleting at that row and says so: the rows handled before are
// gone, the failing one and those after it stay.
TEST_F(DeleteRows, AnotherFailureEndsTheDeletingAndSaysSo) {
    for (const char* row : {"10, 1, 'Aaa frei'", "11, 1, 'Mmm frei'", "12, 1, 'Zzz frei'"})
        ASSERT_TRUE(fixture.db.Execute(
            QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_ZIP, "
                           "CRE_City, CRE_Foreign) VALUES (%1, 8000, 'Zürich', 0);")
                .arg(QLatin1String(row))));
    // The trigger refuses to delete creditor 11 with an error other than 3200, which leads to the
    // branch that ends the loop.
    ASSERT_EQ(sqlite3_exec(fixture.db.Database()->handle(),
                           "CREATE TRIGGER KeepMmm BEFORE DELETE ON Creditors WHEN OLD.CRE_Id = 11 "
                           "BEGIN SELECT RAISE(ABORT, 'kept'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    showCreditors();
    select({"Aaa frei", "Mmm frei", "Zzz frei"});
    grid->SetCurrentRow(rowOf(QStringLiteral("Zzz frei")));
    ScopedMessageAnswers answers;
    // "Zzz frei" is deleted, "Mmm frei" fails, and "Aaa frei" is not tried any more although
    // nothing would hold it.
    modGridView::DeleteSelectedRows(grid, rs, false);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().title.startsWith(QStringLiteral("Fehler: ")))
        << answers.last().title.toStdString();
    EXPECT_EQ(answers.last().prompt, QStringLiteral("Fehler beim Löschen"));
    EXPECT_EQ(rowOf(QStringLiteral("Zzz frei")), -1);
    EXPECT_GE(rowOf(QStringLiteral("Mmm frei")), 0);
    EXPECT_GE(rowOf(QStringLiteral("Aaa frei")), 0);
}

// The local window and grid hide the fixture's members of the same names; this test needs payments
// instead of creditors.
TEST_F(DeleteRows, APaymentInAnOrderIsNamedAndKept) {
    PaymentsWindow window;
    window.load();
    ListGrid* grid = window.grid;
    const auto rowOfPay = [&](long id) {
        for (int r = 0; r < grid->Rows(); ++r)
            if (window.payIdAt(r) == id)
                return r;
        return -1;
    };
    grid->SelBookmarksRemoveAll();
    // Handled as 5, 1, 3. Payment 1 belongs to an order and lies between the two others, so one
    // deletion happens before it and one after.
    for (long id : {3, 1, 5})
        grid->SelBookmarksAdd(grid->listModel()->bookmark(rowOfPay(id)));
    grid->SetCurrentRow(rowOfPay(5));
    ScopedMessageAnswers answers;
    modGridView::DeleteSelectedRows(grid, window.recordset, true);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt,
              QStringLiteral("Zahlung an 'Elektrizitätswerk' gehört zu einem Auftrag. Die Zahlung "
                             "wird nicht gelöscht."));
    EXPECT_EQ(rowOfPay(3), -1);
    EXPECT_EQ(rowOfPay(5), -1);
    EXPECT_GE(rowOfPay(1), 0);
}

TEST(ClearOnDeleteOrBackspace, EmptiesTheWholeText) {
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("Miete"));
    // 65 is neither of the two key codes, so the text must stay.
    modGridView::ClearOnDeleteOrBackspace(&combo, 65);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Miete"));
    // No key event is sent to the combo, so the text can only have been emptied by the function
    // itself.
    modGridView::ClearOnDeleteOrBackspace(&combo, modGridView::KeyBack);
    EXPECT_EQ(combo.currentText(), QString());
    combo.setEditText(QStringLiteral("Strom"));
    modGridView::ClearOnDeleteOrBackspace(&combo, modGridView::KeyDelete);
    EXPECT_EQ(combo.currentText(), QString());
}

} // namespace
