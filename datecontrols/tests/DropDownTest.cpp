/*
 * Drives the modal drop-down calendar from the text handed in to the text handed back. GetDate
 * returns only once the window has closed, so a test first registers an action with whenOpen, then
 * calls getDate, and afterwards checks what the action stored in captured locals. The action runs
 * inside that call, while the window is up, and has to end it with a key or a click.
 */
#include "Calendar.h"
#include "DateControlsTestSupport.h"
#include "ShownWindows.h"
#include "frmCalendar.h"

#include <QComboBox>
#include <QLabel>
#include <functional>

namespace {

class DropDownTest : public ControlTest {
protected:
    // Runs `act` on the next window as it is shown: the drop-down window, else a failure.
    void whenOpen(std::function<void(frmCalendar*)> act) {
        // Shared, so that all copies of the callback see the same flag: after the first modal
        // window, later show events are ignored.
        auto done = std::make_shared<bool>(false);
        // Assigning drops the watcher of an earlier whenOpen, so a test can register one action
        // after another, each with its own flag.
        m_open = std::make_unique<ShownWindows>([act, done](QWidget* shown) {
            if (*done || !shown->isModal())
                return;
            *done = true;
            auto* window = qobject_cast<frmCalendar*>(shown);
            if (!window) {
                ADD_FAILURE() << "no drop-down window";
                // Closing the unexpected window lets the modal call return; left open, it would
                // keep the test waiting.
                shown->close();
                return;
            }
            act(window);
        });
    }
    // Keeps the watcher alive after whenOpen returns, since the window appears only in the later
    // getDate call.
    std::unique_ptr<ShownWindows> m_open;
    static QString getDate(const QVariant& text, double left = 0, double top = 0) {
        return frmCalendar::GetDate(text,
                                    QStringLiteral("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,"
                                                   "Oct,Nov,Dec"),
                                    QStringLiteral("Mo,Tu,We,Th,Fr,Sa,Su"), Monday, 1900, 2100,
                                    left, top);
    }
};

TEST_F(DropDownTest, EmptyTextOpensAtTodayAndEscapeReturnsIt) {
    QDateTime opened;
    whenOpen([&](frmCalendar* window) {
        opened = window->calendar()->Value().toDateTime();
        QTest::keyClick(window->calendar(), Qt::Key_Escape);
    });
    EXPECT_EQ(getDate(QVariant()), QString());
    EXPECT_EQ(opened.date(), QDate::currentDate());
    whenOpen([&](frmCalendar* window) { QTest::keyClick(window->calendar(), Qt::Key_Escape); });
    // Cancelling hands back the original text as it was, even when it is no date at all.
    EXPECT_EQ(getDate(QStringLiteral("no date")), QStringLiteral("no date"));
    // A right click on a day cell cancels too, after the press has moved the mark.
    whenOpen([&](frmCalendar* window) {
        QTest::mouseClick(window->calendar()->dayCell(3), Qt::RightButton);
    });
    EXPECT_EQ(getDate(QStringLiteral("25.12.2000")), QStringLiteral("25.12.2000"));
}

TEST_F(DropDownTest, ClicksOnNeighbouringMonthsKeepTheWindowOpen) {
    QDateTime opened;
    bool stillOpen = false;
    QString firstHeader;
    whenOpen([&](frmCalendar* window) {
        Calendar* cal = window->calendar();
        opened = cal->Value().toDateTime();
        firstHeader = cal->headerCell(0)->text();
        // December 2000, Monday first: 1 December is a Friday in cell 4, so 3 January 2001 is
        // the grey cell 4 + 31 + 2.
        QTest::mouseClick(cal->dayCell(37), Qt::LeftButton);
        stillOpen = window->isVisible();
        // Index 0 is January: the click on the grey cell has moved the calendar on a month without
        // closing the window.
        EXPECT_EQ(cal->monthSelector()->currentIndex(), 0);
        int tenth = 0;
        // Grey cells of the neighbouring months carry day numbers too, so the caption counts only
        // together with cellInMonth.
        while (!(cal->cellInMonth(tenth) && cal->cellCaption(tenth) == QStringLiteral("10")))
            ++tenth;
        // A click on a day of the month shown does close the window, and its date becomes the
        // result.
        QTest::mouseClick(cal->dayCell(tenth), Qt::LeftButton);
    });
    EXPECT_EQ(getDate(QStringLiteral("25.12.2000")), QStringLiteral("10.01.2001"));
    EXPECT_EQ(opened.date(), QDate(2000, 12, 25));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(firstHeader, QStringLiteral("Mo"));
}

TEST_F(DropDownTest, WindowOpensWhereAskedEvenOffTheScreen) {
    QPoint where;
    whenOpen([&](frmCalendar* window) {
        where = window->pos();
        QTest::keyClick(window->calendar(), Qt::Key_Return);
    });
    // 15 twips a pixel; far below any screen.
    const QString result = getDate(QStringLiteral("1.2.2003"), 150, 15 * 5000);
    // Return accepts the date and formats it anew, so "1.2.2003" comes back with leading zeros,
    // unlike after Escape.
    EXPECT_EQ(result, QStringLiteral("01.02.2003"));
    // Left 150 / 15 = 10 pixels and top 75000 / 15 = 5000 pixels: the position is not pulled back
    // onto the screen.
    EXPECT_EQ(where, QPoint(10, 5000));
}

} // namespace
