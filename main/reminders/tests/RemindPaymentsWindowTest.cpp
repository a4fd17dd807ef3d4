// The reminder window offscreen on a fixed day: when start-up opens it, the day it remembers,
// the status-bar panel of an activated window, its tabs with and without user
// administration, the option buttons, the total line, the cells, the commands and
// screenshots in German and French.

#include "AppError.h"
#include "FRemindPayments.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ReminderTestSupport.h"
#include "ShownWindows.h"
#include "clsGridView.h"
#include "modGlobalWindows.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Expected captions are read from the resource table in the language currently set, so they follow
// a change of its wording.
QString res(int16_t n) {
    return modResourceString::GetResText(n);
}

// Each test gets its own fixture with a new database, the fixed day and two reminder days. The
// helpers run one start of the reminder and read back what its lists show and what it stored; a
// test changes the data, the day or the settings between starts.
class ReminderWindow : public ::testing::Test {
protected:
    // The table of work windows is global, so windows registered by one test would still be there
    // in the next.
    void TearDown() override { modGlobal::ResetWindowTable(); }

    // Runs the start-up call; `whileShown` runs on the window when it opens.
    bool startUp(std::function<void(FRemindPayments&)> whileShown = {}) {
        // The return value tells whether the reminder opened at all. Checks passed in whileShown
        // don't run when it stays closed, so a test that relies on them should also check this
        // value or set a flag of its own.
        bool shown = false;
        FRemindPayments reminder;
        ShownWindows windows([&](QWidget* window) {
            // Other windows can open while the reminder is up, such as the users window after F3,
            // and must not count as the reminder.
            if (window != &reminder)
                return;
            shown = true;
            if (whileShown)
                whileShown(reminder);
            // A test may already have closed the reminder through one of its buttons; otherwise it
            // is closed here, so that no test has to do it.
            if (reminder.isVisible())
                reminder.cmdClose()->click();
        });
        reminder.Execute(true, nullptr);
        // Delivers events still queued after closing, so that callers see the final state, such as
        // the work window switched to.
        QApplication::processEvents();
        return shown;
    }
    // Reads the payments through the grid's rows, not straight from the recordset, so it checks
    // what the user sees. Each row's bookmark positions the tab's recordset, which is therefore
    // left on the last row listed. The ids are sorted, so the grid's order plays no part.
    static QList<long> listed(FRemindPayments& w, int tab) {
        QList<long> ids;
        auto& rs = w.tabRecordset(tab);
        ListGrid* grid = w.grid(tab);
        for (int row = 0; row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            ids << long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Finds the row by payment id, since its place depends on the sorting, and returns the text as
    // displayed. A missing payment gives a marker instead of an empty string, because an empty
    // cell is a valid result, as for the country of 104.
    static QString cell(FRemindPayments& w, int tab, long payId, int column) {
        auto& rs = w.tabRecordset(tab);
        ListGrid* grid = w.grid(tab);
        for (int row = 0; row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            if (rs->Value(QStringLiteral("PAY_Id")).toLong() == payId)
                return grid->listModel()->index(row, column).data().toString();
        }
        return QStringLiteral("<not listed>");
    }
    static qint32 storedLastDate() {
        // Stands for "nothing stored". It can't be 0, which the reminder itself stores when it is
        // to open at every start.
        qint32 value = -99;
        try {
            modRegistryApp::GetRegLong(QStringLiteral("Options"),
                                       QStringLiteral("RemindPaymentsLastDate"), value);
        } catch (const AppError&) {
            // no Options key yet: nothing stored
        }
        return value;
    }
    // An empty value writes nothing and leaves the setting as it is.
    static void setShowAlways(std::optional<qint32> value) {
        if (value)
            modRegistryApp::SetRegLong(QStringLiteral("Options"),
                                       QStringLiteral("RemindPaymentsShowAlways"), *value);
    }

    remindertest::Fixture f;
};

TEST_F(ReminderWindow, StartUpOpensOnlyWhenPaymentsAreDue) {
    EXPECT_TRUE(startUp());
    EXPECT_EQ(storedLastDate(), 0) << "a missing ShowAlways reminds at every start";
    EXPECT_TRUE(startUp());
    // The limit becomes 3 January 2000, before the earliest due date, 10 March 2001.
    f.today = QDate(2000, 1, 1); // everything lies more than two days ahead
    EXPECT_FALSE(startUp());
    // Overdue payments count: nothing has an upper bound in the past.
    f.today = QDate(2030, 1, 1);
    EXPECT_TRUE(startUp());
}

TEST_F(ReminderWindow, ForNewDuePaymentsOnlyALaterDueDateReopensIt) {
    // An explicit 0 makes closing store the newest due day, here 15 March from payment 101, which
    // the next start compares with.
    setShowAlways(0);
    EXPECT_TRUE(startUp());
    EXPECT_EQ(storedLastDate(),
              PaymentReminder::DayNumber(QDateTime(QDate(2001, 3, 15), QTime(0, 0))));
    EXPECT_FALSE(startUp()) << "the same payments again";
    // Another payment due on the 15th or earlier is no reason.
    f.sql(QStringLiteral("INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_Type, "
                         "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountInCHF) "
                         "VALUES (108, 1, 1, 2, 102, 1, '2001-03-15 00:00:00', 5, -1)"));
    // Payment 108 is due at midnight on the stored day, which is equal and not later.
    EXPECT_FALSE(startUp());
    // Payments that merely became overdue are no reason either.
    f.sql(QStringLiteral("UPDATE Payments SET PAY_State = 4 WHERE PAY_Id = 106"));
    // The limit is now 22 March and would take in 106, due on the 16th. State 4 has removed it
    // from the due payments, so the newest due date is still the 15th.
    f.today = QDate(2001, 3, 20);
    EXPECT_FALSE(startUp());
    // A payment due on the 16th is.
    f.sql(QStringLiteral("UPDATE Payments SET PAY_State = 3 WHERE PAY_Id = 106"));
    EXPECT_TRUE(startUp());
    EXPECT_EQ(storedLastDate(),
              PaymentReminder::DayNumber(QDateTime(QDate(2001, 3, 16), QTime(0, 0))));
    // Switching to a reminder at every start stores 0 when it closes.
    setShowAlways(-1);
    EXPECT_FALSE(startUp()) << "the day stored before still counts at this start";
    // The start before did not open the window, so nothing was closed and the 16th is still
    // stored. Writing 0 by hand stands in for a closing under the new setting.
    modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("RemindPaymentsLastDate"),
                               0);
    EXPECT_TRUE(startUp());
    EXPECT_EQ(storedLastDate(), 0);
}

TEST_F(ReminderWindow, ActivationShowsOrHidesTheStatusBarPanelAndOpensNothing) {
    QMainWindow window;
    auto* bar = new QStatusBar(&window);
    bar->setObjectName(QStringLiteral("stbStatusBar"));
    window.setStatusBar(bar);
    auto* panel = new QLabel(QStringLiteral("Zahlungen fällig!"), bar);
    panel->setObjectName(QStringLiteral("PaymentReminder"));
    bar->addWidget(panel);
    // Starts hidden, so that the first activation has to show it.
    panel->hide();
    // A child widget counts as visible only while its window is shown, so without this the checks
    // on the panel would fail.
    window.show();
    const auto activate = [&] {
        FRemindPayments reminder;
        // With false the call is the one made on activation: it gets the window that holds the
        // panel, while startUp passes true and no window.
        reminder.Execute(false, &window);
        EXPECT_FALSE(reminder.isVisible());
    };
    activate();
    EXPECT_TRUE(panel->isVisible());
    f.today = QDate(2000, 1, 1);
    activate();
    EXPECT_FALSE(panel->isVisible());
    // Start-up leaves the panel as it is when nothing is due.
    panel->show();
    // The day is still 1 January 2000, so nothing is due.
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(storedLastDate(), -99) << "nothing shown, nothing stored";
}

TEST_F(ReminderWindow, TotalCountsAllStatesAndAddsEachCurrencyApart) {
    modGlobal::SetCurrentUserId(1);
    startUp([](FRemindPayments& w) {
        // 1'234.50 + 10 + 20 francs; the 100 euros are counted and told apart.
        const QString total = QStringLiteral(" 4  Zahlungen  Total  CHF 1'264.50; EUR 100.00");
        EXPECT_EQ(w.txtPAYTotal()->text(), total);
        w.optPayBank()->click();
        // With the bank option the lists hold only 102 and 104, but the total still counts all
        // four.
        EXPECT_EQ(w.txtPAYTotal()->text(), total) << "the options do not change the total";
        EXPECT_EQ(w.fraPaymentsDued()->title(),
                  modResourceString::GetResTextArgs(217, {{QStringLiteral("%1"), Variant("2")}}));
    });
}

TEST_F(ReminderWindow, TabsByStateAndTheOptionButtonsNarrowEveryTab) {
    // A user id other than 0 stands for a client with user administration, which brings the three
    // tabs; 0 leaves the released list alone.
    modGlobal::SetCurrentUserId(1);
    // Without this flag the test would pass unnoticed if the reminder never opened, since all the
    // checks sit in the callback.
    bool ran = false;
    startUp([&](FRemindPayments& w) {
        ran = true;
        EXPECT_TRUE(w.tabsPay()->isVisible());
        EXPECT_TRUE(w.cmdPreparePayments()->isVisible());
        EXPECT_EQ(w.tabsPay()->currentIndex(), 0) << "entered payments are due";
        EXPECT_TRUE(w.cmdOrders()->isEnabled());
        EXPECT_EQ(w.tabsPay()->tabText(1), res(644));
        // Tabs 0, 1 and 2 hold states 1, 2 and 3. Payments 102 and 104 belong to the bank account,
        // 101 and 103 to the postal one. Returning to "all" in the last row shows that each choice
        // reads the lists anew and doesn't narrow the previous result.
        const struct {
            QRadioButton* option;
            QList<long> tabs[3];
        } cases[] = {
            {w.optPayAll(), {{103}, {104}, {101, 102}}},
            {w.optPayBank(), {{}, {104}, {102}}},
            {w.optPayPost(), {{103}, {}, {101}}},
            {w.optPayAll(), {{103}, {104}, {101, 102}}},
        };
        for (const auto& c : cases) {
            c.option->click();
            for (int tab = 0; tab < 3; ++tab)
                EXPECT_EQ(listed(w, tab), c.tabs[tab])
                    << c.option->objectName().toStdString() << " tab " << tab;
        }
    });
    EXPECT_TRUE(ran);
}

TEST_F(ReminderWindow, WithOnlyCounterSignaturesDueItOpensOnTab1WithoutOrders) {
    modGlobal::SetCurrentUserId(1);
    // Leaves only 104, signed once: tab 0 is empty, so tab 1 comes first, and there is no released
    // payment to order.
    f.sql(QStringLiteral("UPDATE Payments SET PAY_State = 4 WHERE PAY_Id IN (101, 102, 103)"));
    startUp([](FRemindPayments& w) {
        EXPECT_EQ(w.tabsPay()->currentIndex(), 1);
        EXPECT_FALSE(w.cmdOrders()->isEnabled());
        // QApplication reports a focus widget only for the active window.
        QApplication::setActiveWindow(&w);
        // Tab from the list goes to the first enabled command, Shift+Tab to the chosen option.
        w.grid(1)->setFocus();
        // The orders button is disabled here, so Tab has to pass over it.
        QTest::keyClick(w.grid(1), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.cmdPreparePayments());
        w.optPayPost()->click();
        // The focus is put back on the list before each key, since the step before moved it.
        w.grid(1)->setFocus();
        QTest::keyClick(w.grid(1), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.optPayPost());
        // Ctrl+Tab is swallowed and goes nowhere.
        w.grid(1)->setFocus();
        QTest::keyClick(w.grid(1), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.grid(1));
    });
}

TEST_F(ReminderWindow, WithoutUsersTheReleasedListStandsAloneAndOrdersStayEnabled) {
    modGlobal::SetCurrentUserId(0);
    // Leaves 103, an entered payment of 10 francs, as the only one due. The window opens for it
    // although the released list, the only one shown, is empty.
    f.sql(QStringLiteral("UPDATE Payments SET PAY_State = 4 WHERE PAY_Id IN (101, 102, 104)"));
    bool ran = false;
    startUp([&](FRemindPayments& w) {
        ran = true; // entered payments alone are due: the decision counts every state
        EXPECT_FALSE(w.tabsPay()->isVisible());
        EXPECT_FALSE(w.cmdPreparePayments()->isVisible());
        EXPECT_TRUE(w.grid(2)->isVisible());
        // The list has been taken out of the tab widget and put straight into the frame; left on
        // its page it would be hidden along with the tabs.
        EXPECT_EQ(w.grid(2)->parentWidget(), w.fraPayments());
        EXPECT_EQ(w.grid(2)->Rows(), 0);
        EXPECT_TRUE(w.cmdOrders()->isEnabled());
        // One payment takes the singular, and a single currency is written without the list form
        // used for several.
        EXPECT_EQ(w.txtPAYTotal()->text(), QStringLiteral(" 1  Zahlung  Total CHF  10.00"));
    });
    EXPECT_TRUE(ran);
}

TEST_F(ReminderWindow, CellsOfTheLists) {
    modGlobal::SetCurrentUserId(0);
    // Gives the released list a bank payment in francs next to the postal 101 and the euro payment
    // 102.
    f.sql(QStringLiteral("UPDATE Payments SET PAY_State = 3 WHERE PAY_Id = 104"));
    startUp([](FRemindPayments& w) {
        // The euro payment: its own currency and amount, never francs.
        EXPECT_EQ(cell(w, 2, 102, 2), QStringLiteral("EUR"));
        EXPECT_EQ(cell(w, 2, 102, 3), QStringLiteral("100.00"));
        EXPECT_EQ(cell(w, 2, 101, 2), QStringLiteral("CHF"));
        EXPECT_EQ(cell(w, 2, 101, 3), QStringLiteral("1'234.50"));
        EXPECT_EQ(cell(w, 2, 101, 4), QStringLiteral("15.03.2001"));
        // Bank or post office of the debit account.
        EXPECT_EQ(cell(w, 2, 101, 5), res(1385));
        EXPECT_EQ(cell(w, 2, 104, 5), QStringLiteral("Zürcher Kantonalbank Bahnhofstrasse 9"));
        EXPECT_EQ(cell(w, 2, 101, 8), res(1374));
        EXPECT_EQ(cell(w, 2, 104, 9), QStringLiteral("CH93 0076 2011 6238 5295 7"));
        EXPECT_EQ(cell(w, 2, 101, 9), QStringLiteral("01-2345-1"));
        EXPECT_EQ(cell(w, 2, 104, 10), QStringLiteral("CH23 0070 0110 0123 4567 8"));
        EXPECT_EQ(cell(w, 2, 101, 12), QStringLiteral("Schweiz"));
        EXPECT_EQ(cell(w, 2, 104, 12), QString()) << "no country for a bank debit account";
        // A header click re-sorts and keeps the current payment.
        ListGrid* grid = w.grid(2);
        // Takes the second of three rows, since a grid that lost its place could well land on the
        // first.
        grid->SetCurrentRow(1);
        // A reference to the tab's own recordset, so it stays valid for the check below even if
        // sorting puts another recordset in its place.
        auto& rs = w.tabRecordset(2);
        rs->SetBookmark(grid->Bookmark());
        const long current = long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        // Sends the header's signal directly, which saves working out a mouse position for column
        // 3.
        emit grid->horizontalHeader()->sectionClicked(3);
        // The bookmark is fetched again, as the one from before the sorting need not fit any more.
        rs->SetBookmark(grid->Bookmark());
        EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), current);
        EXPECT_EQ(w.gridView(2)->GetSortColumn(), 3);
    });
}

TEST_F(ReminderWindow, F3ShowsTheUsersOfTheRowsAccountAlsoWithoutUsersAndCtrlASelectsNothing) {
    modGlobal::SetCurrentUserId(0);
    int usersWindows = 0;
    // A second watcher next to the one in startUp, which ignores every window but the reminder. It
    // counts the users windows and closes each at once, so that the key press can return to the
    // test.
    ShownWindows watch([&](QWidget* modal) {
        if (modal->objectName() == QLatin1String("frmDebitorUsers")) {
            ++usersWindows;
            modal->close();
        }
    });
    startUp([&](FRemindPayments& w) {
        ListGrid* grid = w.grid(2);
        // The released list holds 101 and 102. A failed ASSERT leaves only this callback, and
        // startUp still closes the reminder.
        ASSERT_EQ(grid->Rows(), 2);
        QTest::keyClick(grid, Qt::Key_F3);
        EXPECT_EQ(usersWindows, 1);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(grid->SelBookmarks().size(), 1) << "no select-all in the reminder's lists";
        // An empty list: F3 opens nothing.
        w.optPayBank()->click();
        // Payment 102 is the only one in the bank list. The change goes past the window, so the
        // option is clicked again to make it read the list anew, even though it is already chosen.
        f.sql(QStringLiteral("UPDATE Payments SET PAY_State = 4 WHERE PAY_Id = 102"));
        w.optPayBank()->click();
        ASSERT_EQ(grid->Rows(), 0);
        QTest::keyClick(grid, Qt::Key_F3);
        EXPECT_EQ(usersWindows, 1);
    });
}

TEST_F(ReminderWindow, OrdersAndSignatureLeadOnAfterClosingCloseLeadsNowhere) {
    modGlobal::SetCurrentUserId(1);
    for (long index : {modGlobal::MainWindowIndex, modGlobal::PreparePaymentsIndex,
                       modGlobal::SendOrdersIndex}) {
        // Registers a way to make each window, not the window itself. The index is captured by
        // value because the function can run after the loop has moved on.
        modGlobal::RegisterWorkWindow(index, [index] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("work%1").arg(index));
            return w;
        });
    }
    const struct {
        const char* button;
        long window;
    } cases[] = {{"cmdOrders", 3}, {"cmdPreparePayments", 2}, {"cmdClose", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The pass before may have switched to another window, so each one starts again from
        // window 0; for cmdClose, staying there is the expected result.
        modGlobal::ShowWorkWindow(0);
        ASSERT_EQ(modGlobal::CurrentWindowIndex(), 0);
        long seenWhileOpen = -1;
        startUp([&](FRemindPayments& w) {
            w.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            // Read straight after the click, still inside the callback, to show that the button
            // only notes where to go.
            seenWhileOpen = modGlobal::CurrentWindowIndex();
        });
        EXPECT_EQ(seenWhileOpen, 0) << "the switch waits until the reminder has closed";
        EXPECT_EQ(modGlobal::CurrentWindowIndex(), c.window);
    }
}

TEST_F(ReminderWindow, FrameCaptionNamesTheReminderDays) {
    // One day has a text of its own, 218, without a number to fill in; the other counts, 0
    // included, go into text 217.
    const struct {
        long days;
        QString caption;
    } cases[] = {
        {1, res(218)},
        {0, modResourceString::GetResTextArgs(217, {{QStringLiteral("%1"), Variant("0")}})},
        {5, modResourceString::GetResTextArgs(217, {{QStringLiteral("%1"), Variant("5")}})},
    };
    for (const auto& c : cases) {
        modGlobal::SetRemindPaymentDays(c.days);
        f.today = QDate(2001, 3, 15);
        QString caption;
        // Opens in every pass, because ShowAlways is missing and each closing stores 0.
        EXPECT_TRUE(startUp([&](FRemindPayments& w) { caption = w.fraPaymentsDued()->title(); }));
        EXPECT_EQ(caption, c.caption);
    }
    // Without the placeholder the expected captions for 0 and 5 days would be equal, and the
    // comparison above would no longer prove that the number is shown.
    EXPECT_TRUE(res(217).contains(QStringLiteral("%1")));
}

TEST_F(ReminderWindow, ScreenshotsInGermanAndFrench) {
    modGlobal::SetCurrentUserId(1);
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    const struct {
        int16_t language;
        const char* letter;
    } languages[] = {{modResourceString::LanguageGerman, "D"},
                     {modResourceString::LanguageFrench, "F"}};
    for (const auto& l : languages) {
        // The language goes into both the resources and the settings, and the payment query is
        // built after that, in time for the window to open with it; the fixture's constructor
        // keeps the same order.
        modResourceString::SetLanguage(l.language);
        modRegistryApp::SetLanguageSetting(l.language);
        modGlobal::BuildPaymentQuery();
        startUp([&](FRemindPayments& w) {
            // A window that is not yet exposed may not have been painted, and its picture could
            // come out blank.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            for (int tab : {0, 2}) {
                w.tabsPay()->setCurrentIndex(tab);
                // Lets the newly chosen tab lay itself out and paint before it is grabbed.
                QApplication::processEvents();
                EXPECT_TRUE(
                    w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FRemindPayments%1_%2.png")
                                      .arg(QLatin1String(l.letter))
                                      .arg(tab)));
            }
        });
    }
    // The language is global and would otherwise stay French for tests that don't set it
    // themselves.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
}

} // namespace
