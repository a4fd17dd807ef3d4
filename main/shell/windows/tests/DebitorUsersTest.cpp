/*
 * Opens the window that lists the users authorised for an account, on a fixture database, and
 * checks its rows, captions, sorting, keyboard use and search. The fixture opens the database and
 * hands it to the session before a test creates a window; each test then calls Load with an
 * account id. Rows are read through the grid's model, so the expected lists are in the order the
 * user sees. Names and rights are compared as exact display texts, which depend on the language
 * set at the time.
 */
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "ctlSearch.h"
#include "frmDebitorUsers.h"
#include "modGlobal.h"
#include "modResourceString.h"
#include "modSearchControl.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class DebitorUsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no window is loaded
        // without an open database.
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true)) << db.LastError();
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    void TearDown() override {
        // Runs while db still exists, since the fixture's members are destroyed only after
        // TearDown.
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    static QStringList column(const frmDebitorUsers& window, int col) {
        // data() without a role gives the display text, so this is what the cells show, row by row
        // in the current sort order.
        QStringList values;
        const QAbstractItemModel* model = window.grdsUsers()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            values << model->index(row, col).data().toString();
        }
        return values;
    }
    static QString selectedName(const frmDebitorUsers& window) {
        // selectedRows() returns the column 0 index of each selected row, hence the name. An empty
        // result means that no row, or more than one, is selected.
        const QModelIndexList rows = window.grdsUsers()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    }

    // Declared before db and so destroyed after it: the database object goes first, then the
    // database it was opened on.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
};

TEST_F(DebitorUsersTest, OpensSortedByNameWithCaptionsAndRights) {
    frmDebitorUsers window;
    ASSERT_TRUE(window.Load(1));
    EXPECT_EQ(column(window, 0),
              QStringList({QStringLiteral("Administrator "), QStringLiteral("Berger Ruth"),
                           QStringLiteral("Müller Hans")}));
    EXPECT_EQ(column(window, 1), QStringList({QStringLiteral("3 (Einzelunterschrift)"),
                                              QStringLiteral("1 (Datenerfassung)"),
                                              QStringLiteral("2 (Doppelunterschrift)")}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Konto 80-12345-6"));
    EXPECT_EQ(window.fraUsers()->title(), QStringLiteral("Autorisierte Benutzer"));
    EXPECT_EQ(window.cmdClose()->text(), QStringLiteral("&Schliessen"));
    const QHeaderView* header = window.grdsUsers()->horizontalHeader();
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(window.SortText(), QStringLiteral("USR_Name Asc, USR_FirstName Asc"));
    // Loading selects the first row without any user action.
    EXPECT_EQ(selectedName(window), QStringLiteral("Administrator "));
}

TEST_F(DebitorUsersTest, HeaderClicksSortBothWaysKeepingTheSelectedUser) {
    frmDebitorUsers window;
    ASSERT_TRUE(window.Load(1));
    // A Qt view keeps selection and current index apart, so both are put on row 1 before sorting
    // starts.
    window.grdsUsers()->selectRow(1); // Berger Ruth, right 1
    window.grdsUsers()->setCurrentIndex(window.grdsUsers()->model()->index(1, 0));
    struct Step {
        int column;
        const char* sortText;
        const char* firstName;
        Qt::SortOrder order;
    };
    // The steps build on each other. Load leaves the name ascending, so the first click on column
    // 0 turns it to descending and the second turns it back. A click on another column starts
    // ascending: right 1 comes first, and after one more click right 3 does.
    const Step steps[] = {
        {0, "USR_Name Desc, USR_FirstName Desc", "Müller Hans", Qt::DescendingOrder},
        {0, "USR_Name Asc, USR_FirstName Asc", "Administrator ", Qt::AscendingOrder},
        {1, "AUT_Right Asc", "Berger Ruth", Qt::AscendingOrder},
        {1, "AUT_Right Desc", "Administrator ", Qt::DescendingOrder},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sortText);
        window.HeaderClicked(step.column);
        EXPECT_EQ(window.SortText(), QLatin1String(step.sortText));
        EXPECT_EQ(column(window, 0).first(), QString::fromUtf8(step.firstName));
        // The selection follows the user and not the row number: the same user, id 3, stays
        // selected although the rows move.
        EXPECT_EQ(selectedName(window), QStringLiteral("Berger Ruth"));
        EXPECT_EQ(window.CurrentRowUserId(), 3);
        EXPECT_EQ(window.grdsUsers()->horizontalHeader()->sortIndicatorSection(), step.column);
        EXPECT_EQ(window.grdsUsers()->horizontalHeader()->sortIndicatorOrder(), step.order);
    }
}

TEST_F(DebitorUsersTest, AccountWithoutUsersAndUnknownRights) {
    // Leaves account 3 without users, so the window must open with no rows and a title that ends
    // after the word for account.
    ASSERT_TRUE(
        db.Execute(QStringLiteral("DELETE * FROM Authorisations WHERE AUT_DebitorId = 3;")));
    frmDebitorUsers empty;
    ASSERT_TRUE(empty.Load(3));
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("Konto "));
    EXPECT_EQ(empty.grdsUsers()->model()->rowCount(), 0);
    // With no rows a header click changes nothing, and the sort text stays as Load set it.
    empty.HeaderClicked(1);
    EXPECT_EQ(empty.SortText(), QStringLiteral("USR_Name Asc, USR_FirstName Asc"));

    // Right 7 has no text: the user must still be listed, with an empty cell in the rights column.
    ASSERT_TRUE(db.Execute(
        QStringLiteral("UPDATE Authorisations SET AUT_Right = 7 WHERE AUT_DebitorId = 2 AND "
                       "AUT_UserId = 2;")));
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    frmDebitorUsers window;
    ASSERT_TRUE(window.Load(2));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Account CH2300700110012345678"));
    EXPECT_EQ(column(window, 1), QStringList({QStringLiteral("3 (Single signature)"), QString()}));
}

TEST_F(DebitorUsersTest, KeysMoveTheSelectionTabGoesToCloseEscapeCloses) {
    frmDebitorUsers window;
    ASSERT_TRUE(window.Load(1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* grid = window.grdsUsers();
    struct Step {
        Qt::Key key;
        const char* selected;
    };
    // Starting at row 0 the keys lead to rows 2, 1, 0, 1, 1 and 2; Space moves nothing.
    const Step steps[] = {{Qt::Key_End, "Müller Hans"},     {Qt::Key_Up, "Berger Ruth"},
                          {Qt::Key_Home, "Administrator "}, {Qt::Key_Down, "Berger Ruth"},
                          {Qt::Key_Space, "Berger Ruth"},   {Qt::Key_PageDown, "Müller Hans"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.selected);
        // Shift would extend the selection in a grid that allows several rows. Here it must act
        // like the plain key, which the row count below checks.
        QTest::keyClick(grid, step.key, Qt::ShiftModifier);
        EXPECT_EQ(selectedName(window), QString::fromUtf8(step.selected));
        EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    }
    // a page up from the last row moves up by at least one row, never past the first
    QTest::keyClick(grid, Qt::Key_PageUp);
    // How far a page reaches depends on the height of the grid, so only leaving the last row is
    // certain.
    EXPECT_NE(selectedName(window), QStringLiteral("Müller Hans"));
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    // Each press moves at least one row up until the first is reached. With three rows these
    // presses are more than enough, and the surplus ones must stay on the first row.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid, Qt::Key_PageUp);
    }
    EXPECT_EQ(selectedName(window), QStringLiteral("Administrator "));

    window.activateWindow();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    // focusWidget() is null when the window system has not made a window of the program active;
    // the focus cannot be checked then, and the test accepts that.
    EXPECT_TRUE(window.cmdClose()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_TRUE(window.cmdClose()->isDefault());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DebitorUsersTest, TypingOpensTheSearchAndFindsByTheSortedName) {
    frmDebitorUsers window;
    ASSERT_TRUE(window.Load(1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClicks(window.grdsUsers(), QStringLiteral("B"));
    ASSERT_FALSE(modSearchControl::ActiveSearchControl.isNull());
    // focusWidget() of the control names its focused child even while the window is inactive; the
    // application's focus widget is the fallback.
    QTest::keyClicks(modSearchControl::ActiveSearchControl->focusWidget()
                         ? modSearchControl::ActiveSearchControl->focusWidget()
                         : QApplication::focusWidget(),
                     QStringLiteral("e"));
    // Called directly instead of waiting for the timer: it runs the search for the typed letters
    // and closes the search control.
    modSearchControl::SearchTimerProc();
    EXPECT_TRUE(modSearchControl::ActiveSearchControl.isNull());
    EXPECT_EQ(selectedName(window), QStringLiteral("Berger Ruth"));
}

} // namespace
