/*
 * Tests the Calendar control through its public members and through simulated keys and clicks. The
 * fixture owns one calendar and counts its DateSelected, Canceled and Show signals; the tests
 * compare these counts, the 42 day cells and the month and year selectors with expected values.
 * Tests that send keys or clicks show the calendar first. ControlTest sets a Swiss German locale,
 * so date texts are read as day, month, year.
 */
#include "Calendar.h"
#include "AppError.h"
#include "DateControlsTestSupport.h"

#include <QComboBox>
#include <QLabel>

namespace {

// UTC keeps the comparisons free of the machine's time zone and its clock changes.
QDateTime day(int y, int m, int d, int h = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::UTC);
}

// A host window that counts the keys reaching it.
class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    // Qt hands a key event that a child ignores on to its parent, so the count shows which keys
    // the calendar let through.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class CalendarTest : public ControlTest {
protected:
    // A plain member without a parent: the fixture destroys it, so a test that gives it a parent
    // has to take it away again.
    Calendar cal;
    int selected = 0, canceled = 0, shown = 0;
    void SetUp() override {
        ControlTest::SetUp();
        QObject::connect(&cal, &Calendar::DateSelected, [this] { ++selected; });
        QObject::connect(&cal, &Calendar::Canceled, [this] { ++canceled; });
        QObject::connect(&cal, &Calendar::Show, [this] { ++shown; });
    }
    // Both ends are included. With to below from the list is empty, as in captions(0, -1) for a
    // month that starts in cell 0.
    QStringList captions(int from, int to) const {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << cal.cellCaption(i);
        return out;
    }
    static QStringList numbers(int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QString::number(i);
        return out;
    }
};

TEST_F(CalendarTest, NewControlShowsTodaysMonthSundayFirstIn3D) {
    showActive(cal);
    EXPECT_EQ(cal.Value().toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(cal.monthSelector()->currentIndex(), QDate::currentDate().month() - 1);
    QStringList headers;
    for (int i = 0; i < 7; ++i)
        headers << cal.headerCell(i)->text();
    EXPECT_EQ(headers.join(u','), QStringLiteral("Su,Mo,Tu,We,Th,Fr,Sa"));
    EXPECT_EQ(cal.Appearance(), int(Appearance3D));
    EXPECT_EQ(cal.FirstDayOfWeek(), int(Sunday));
    EXPECT_TRUE(cal.FontDay().bold());
    // 2130 × 2115 twips at 15 twips a pixel, snapped to whole cells: 7 columns of 20 px.
    EXPECT_EQ(cal.width(), 7 * 20 + 2);
    // 2115 twips are 141 px; the tolerance leaves room for the rows being snapped to whole pixels.
    EXPECT_NEAR(cal.height(), 141, 8);
    EXPECT_EQ(shown, 1);
    saveScreenshot(cal, QStringLiteral("calendar"));
}

// The grid has six weeks of seven cells. 1 January 2000 was a Saturday: with Sunday first it falls
// in cell 6, cells 0 to 5 show 26 to 31 December, and 6 + 31 = 37 is 1 February. With Monday first
// everything moves one cell to the left. 1 February 2009 was a Sunday, so nothing precedes it and
// March starts in cell 28.
TEST_F(CalendarTest, CellsOfJanuary2000AndFebruary2009) {
    const struct {
        QDateTime date;
        int firstDay;
        int firstInMonth;   // cell of day 1
        QStringList before; // captions of the cells before it
        int nextFrom;       // first cell of the next month
        QStringList after;  // captions from there to cell 41
    } cases[] = {
        {day(2000, 1, 15), Sunday, 6, numbers(26, 31), 37, numbers(1, 5)},
        {day(2000, 1, 15), Monday, 5, numbers(27, 31), 36, numbers(1, 6)},
        {day(2009, 2, 10), Sunday, 0, {}, 28, numbers(1, 14)},
    };
    for (const auto& c : cases) {
        // One calendar serves all the rows, so the first weekday is set each time and not left
        // over from the row before.
        cal.setFirstDayOfWeek(c.firstDay);
        cal.setValue(c.date);
        EXPECT_EQ(captions(0, c.firstInMonth - 1), c.before);
        EXPECT_EQ(cal.cellCaption(c.firstInMonth), QStringLiteral("1"));
        EXPECT_EQ(captions(c.nextFrom, 41), c.after);
        for (int i = 0; i < 42; ++i) {
            const bool inMonth = i >= c.firstInMonth && i < c.nextFrom;
            EXPECT_EQ(cal.cellInMonth(i), inMonth) << i;
            // The selected cell has colours of its own, which are checked after the loop.
            if (i != cal.selectedCell()) {
                EXPECT_EQ(cal.cellForeColor(i), inMonth ? 0x00800000u : 0x80000003u) << i;
            }
        }
        // For the first row 6 + 15 - 1 = 20.
        EXPECT_EQ(cal.selectedCell(), c.firstInMonth + c.date.date().day() - 1);
        EXPECT_EQ(cal.cellForeColor(cal.selectedCell()), 0x0000FFFFu);
        EXPECT_EQ(cal.cellBackColor(cal.selectedCell()), 0x00808080u);
    }
}

// The colour index counts the columns from 1 at the left, so with Monday first 6 and 7 are
// Saturday and Sunday. 1 January 2000 is then in cell 5, which makes cell 12 the 8th. The column
// colour applies to days of the shown month only.
TEST_F(CalendarTest, WeekendColumnsTakeTheirGridColourAtTheNextRefresh) {
    cal.setFirstDayOfWeek(Monday);
    cal.setValue(day(2000, 1, 3));
    cal.setForecolorGrid(6, 0x80);
    cal.setForecolorGrid(7, 0x80);
    EXPECT_EQ(cal.cellForeColor(12), 0x00800000u) << "no redraw until the next refresh";
    // Assigning a value redraws the grid. The selection moves to cell 8, away from the cells
    // compared below.
    cal.setValue(day(2000, 1, 4));
    EXPECT_EQ(cal.cellForeColor(12), 0x80u) << "Saturday 8 January";
    EXPECT_EQ(cal.cellForeColor(13), 0x80u) << "Sunday 9 January";
    EXPECT_EQ(cal.cellForeColor(11), 0x00800000u);
    EXPECT_EQ(cal.cellForeColor(41), 0x80000003u) << "6 February stays grey";
    // Indexes run from 1 to 7; the setter and the getter both throw outside that range.
    for (int index : {0, 8, -1}) {
        EXPECT_THROW(cal.setForecolorGrid(index, 0), AppError);
        try {
            cal.ForecolorGrid(index);
            // Reached only if the getter returns instead of throwing.
            ADD_FAILURE();
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 9);
        }
    }
}

TEST_F(CalendarTest, SelectorsKeepTheDayWithinTheMonthAndRaiseShow) {
    showActive(cal);
    cal.setValue(day(2000, 1, 31));
    // Taken after setValue, so the two further Show signals expected below come from the two
    // selector changes alone.
    const int before = shown;
    // The selector index counts from 0, so 1 is February. Day 31 is cut to 29 in the leap year
    // 2000, and to 28 once the year becomes 2001.
    cal.monthSelector()->setCurrentIndex(1);
    EXPECT_EQ(cal.Value().toDateTime(), day(2000, 2, 29));
    cal.yearSelector()->setCurrentIndex(2001 - 1900);
    EXPECT_EQ(cal.Value().toDateTime(), day(2001, 2, 28));
    EXPECT_EQ(shown, before + 2);
    EXPECT_EQ(cal.monthSelector()->currentIndex(), 1);
}

// The arrow keys move by a day or a week, the page keys by a month with the day cut to the month's
// length. The two refused rows would land on 5 January 2101 and 27 December 1899, outside the
// years 1900 to 2100.
TEST_F(CalendarTest, KeysMoveTheDateWithinTheYearRange) {
    const struct {
        QDateTime from;
        Qt::Key key;
        QDateTime to;
    } cases[] = {
        {day(2001, 1, 3), Qt::Key_Up, day(2000, 12, 27)},
        {day(2000, 12, 31), Qt::Key_Right, day(2001, 1, 1)},
        {day(2001, 1, 1), Qt::Key_Left, day(2000, 12, 31)},
        {day(2000, 1, 31), Qt::Key_PageDown, day(2000, 2, 29)},
        {day(2000, 3, 31), Qt::Key_PageUp, day(2000, 2, 29)},
        {day(2000, 12, 28), Qt::Key_Down, day(2001, 1, 4)},
        {day(2100, 12, 5), Qt::Key_PageDown, day(2100, 12, 5)}, // beyond LastYear: refused
        {day(1900, 1, 3), Qt::Key_Up, day(1900, 1, 3)},         // before FirstYear: refused
    };
    // The host's window sees a key only when the control left KeyCode set.
    KeyCounter host;
    cal.setParent(&host);
    // Runs on every way out of the test. It is declared after host and so destroyed before it;
    // otherwise host would delete the calendar as its child, although that is a member of the
    // fixture and not a heap object.
    struct GiveBack {
        Calendar& c;
        ~GiveBack() { c.setParent(nullptr); } // the fixture owns the calendar
    } giveBack{cal};
    showActive(host);
    cal.setFocus();
    for (const auto& c : cases) {
        cal.setValue(c.from);
        key(&cal, c.key);
        EXPECT_EQ(cal.Value().toDateTime(), c.to) << c.from.toString().toStdString();
        EXPECT_EQ(cal.monthSelector()->currentIndex(), c.to.date().month() - 1);
    }
    EXPECT_EQ(selected, 0) << "moves raise no DateSelected";
    EXPECT_EQ(host.keys, 0) << "a refused move still clears KeyCode";
    key(&cal, Qt::Key_F5);
    EXPECT_EQ(host.keys, 1) << "a key the calendar does not use goes on";
}

TEST_F(CalendarTest, HostThatClearsKeyCodeSuppressesTheAction) {
    showActive(cal);
    cal.setValue(day(2000, 6, 15));
    int seenAfter = -1;
    // The key code comes by reference and the calendar acts on what the handler leaves in it: 34
    // is Page Down, and 0 stops the move.
    QObject::connect(&cal, &Calendar::KeyDown, [](int& keyCode, int&) {
        if (keyCode == 34)
            keyCode = 0;
    });
    key(&cal, Qt::Key_PageDown);
    EXPECT_EQ(cal.Value().toDateTime(), day(2000, 6, 15));
    // Connected after Page Down, so it sees the releases of Return and Escape; the last one leaves
    // 27.
    QObject::connect(&cal, &Calendar::KeyUp, [&](int& keyCode, int&) { seenAfter = keyCode; });
    key(&cal, Qt::Key_Return);
    EXPECT_EQ(selected, 1);
    key(&cal, Qt::Key_Escape);
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(seenAfter, 27);
}

TEST_F(CalendarTest, MouseOnDayCells) {
    showActive(cal);
    cal.setValue(day(2000, 1, 15)); // Sunday first: 1 January in cell 6, 1 February in cell 37
    // Cell 38 shows 2 February. The press switches the grid to February, where 1 February 2000, a
    // Tuesday, falls in cell 2, so by the time of the release cell 38 stands for another day. The
    // selected cell therefore has to be looked up again.
    QTest::mousePress(cal.dayCell(38), Qt::LeftButton);
    EXPECT_EQ(cal.Value().toDateTime(), day(2000, 2, 2));
    EXPECT_EQ(cal.monthSelector()->currentIndex(), 1);
    EXPECT_TRUE(cal.cellInMonth(cal.selectedCell()));
    EXPECT_EQ(cal.cellCaption(cal.selectedCell()), QStringLiteral("2"));
    QTest::mouseRelease(cal.dayCell(38), Qt::LeftButton);
    EXPECT_EQ(selected, 0) << "a press on a grey day only moves the grid";

    // The right button cancels wherever it is clicked in the grid and leaves the date alone.
    QTest::mousePress(cal.dayCell(20), Qt::RightButton);
    QTest::mouseRelease(cal.dayCell(20), Qt::RightButton);
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(cal.Value().toDateTime(), day(2000, 2, 2));

    // Seven cells on is the same weekday a week later, 9 February. It lies in the shown month, so
    // the click also raises DateSelected.
    QTest::mouseClick(cal.dayCell(cal.selectedCell() + 7), Qt::LeftButton);
    EXPECT_EQ(cal.Value().toDateTime(), day(2000, 2, 9));
    EXPECT_EQ(selected, 1);
}

// A null pointer, an invalid QVariant and an empty string all put the calendar in the empty state.
// The selectors then show the current month.
TEST_F(CalendarTest, EmptyStateReadsNullUntilADayIsClicked) {
    showActive(cal);
    cal.setValue(QVariant::fromValue(nullptr));
    EXPECT_TRUE(cal.Value().isNull());
    EXPECT_FALSE(cal.selectionShown());
    EXPECT_EQ(cal.monthSelector()->currentIndex(), QDate::currentDate().month() - 1);
    // Return raises DateSelected even with nothing selected, so a receiver has to check Value()
    // for null, as frmCalendar does.
    key(&cal, Qt::Key_Return);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(cal.Value().isNull());
    for (const QVariant& empty : {QVariant(), QVariant(QString())}) {
        cal.setValue(day(2000, 1, 1));
        cal.setValue(empty);
        EXPECT_TRUE(cal.Value().isNull());
    }
    // The cell of day 1 depends on the month shown, so it is searched for; three cells on is day
    // 4.
    int inMonth = 0;
    while (!cal.cellInMonth(inMonth))
        ++inMonth;
    QTest::mouseClick(cal.dayCell(inMonth + 3), Qt::LeftButton);
    EXPECT_FALSE(cal.Value().isNull());
    EXPECT_EQ(cal.Value().toDateTime().date().day(), 4);
    EXPECT_TRUE(cal.selectionShown());
}

// A value that cannot be read as a date leaves the old one in place. Before the control is shown
// the message is held back, and it appears once when the control is.
TEST_F(CalendarTest, InvalidValueKeepsTheDateAndShowsOneMessage) {
    cal.setValue(day(2000, 5, 5));
    cal.setValue(QStringLiteral("no date"));
    EXPECT_TRUE(messages.shown().isEmpty()) << "not shown before the control is";
    showActive(cal);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].prompt, QStringLiteral("Invalid property value!"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Error"));
    // Well formed, but February has no day 31, so it is refused like any other bad text.
    cal.setValue(QStringLiteral("31.02.2000"));
    EXPECT_EQ(messages.shown().size(), 2) << "shown at once on a shown control";
    EXPECT_EQ(cal.Value().toDateTime(), day(2000, 5, 5));
    EXPECT_TRUE(cal.selectionShown());
    cal.setValue(QStringLiteral("24.12.2003"));
    EXPECT_EQ(cal.Value().toDateTime(), day(2003, 12, 24));
}

TEST_F(CalendarTest, DateAfterLastYearIsShownInLastYear) {
    // Only the year is pulled back to 2100; day and month stay.
    cal.setValue(day(2150, 12, 31));
    EXPECT_EQ(cal.Value().toDateTime(), day(2100, 12, 31));
    EXPECT_EQ(cal.yearSelector()->currentText(), QStringLiteral("2100"));
}

TEST_F(CalendarTest, TimeOfDayOnTheLastDayStillMarksTheDay) {
    // 10:00 on the 31st is later than midnight of the month's last day, so a comparison that
    // included the time would place it outside January.
    cal.setValue(day(2000, 1, 31, 10));
    EXPECT_EQ(cal.cellCaption(cal.selectedCell()), QStringLiteral("31"));
    EXPECT_TRUE(cal.cellInMonth(cal.selectedCell()));
    showActive(cal);
    // A click then picks the day clicked, not one counted from a stale mark.
    QTest::mouseClick(cal.dayCell(cal.selectedCell() - 1), Qt::LeftButton);
    // The click changes the day and keeps the time of 10:00.
    EXPECT_EQ(cal.Value().toDateTime(), day(2000, 1, 30, 10));
}

TEST_F(CalendarTest, NameLists) {
    // The eighth name is ignored, as there are only seven columns.
    cal.setDayNames(QStringLiteral("So,Mo,Di,Mi,Do,Fr,Sa,Extra"));
    QStringList headers;
    for (int i = 0; i < 7; ++i)
        headers << cal.headerCell(i)->text();
    EXPECT_EQ(headers.join(u','), QStringLiteral("So,Mo,Di,Mi,Do,Fr,Sa"));
    // The list is split at the commas. A blank after a name is dropped and one before it is kept.
    // Columns without a new name keep the one they had, here "Di" from the list before, while
    // DayNames() returns the text exactly as assigned.
    cal.setDayNames(QStringLiteral("A , B"));
    EXPECT_EQ(cal.headerCell(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(cal.headerCell(1)->text(), QStringLiteral(" B"));
    EXPECT_EQ(cal.headerCell(2)->text(), QStringLiteral("Di"));
    EXPECT_EQ(cal.DayNames(), QStringLiteral("A , B"));
    cal.setMonthNames(QStringLiteral("Januar,Februar"));
    EXPECT_EQ(cal.monthSelector()->itemText(1), QStringLiteral("Februar"));
    EXPECT_EQ(cal.monthSelector()->itemText(2), QStringLiteral("March"));
    EXPECT_EQ(cal.monthSelector()->count(), 12);
}

TEST_F(CalendarTest, ResizeGrowsToTheMinimumAndSnapsToWholeCells) {
    showActive(cal);
    // Integer division makes this 6 × 6 px, far below the minimum size.
    cal.resize(100 / 15, 100 / 15);
    // Grown to 900 × 870 twips (60 × 58 px), then snapped to whole cells: 7 × 8 px + 2.
    EXPECT_EQ(cal.width(), 58);
    EXPECT_GE(cal.height(), 50);
    // Cell 7 lies directly below cell 0, so the difference is the height of one row.
    const int cellHeight = cal.dayCell(7)->y() - cal.dayCell(0)->y();
    EXPECT_EQ(cal.height(), cal.dayCell(0)->y() - 1 + 6 * cellHeight + 2);
}

TEST_F(CalendarTest, PropertyBagSkipsDefaultsAndRestores) {
    QVariantMap bag;
    Calendar fresh;
    fresh.WriteProperties(bag);
    // Values equal to their defaults are not written, so loading has to fill them in again.
    EXPECT_EQ(bag.keys(), QStringList{QStringLiteral("FontDay")}) << "only the bold header font";
    cal.setLastYear(2050);
    cal.setFirstDayOfWeek(Monday);
    cal.setAppearance(Flat);
    cal.setBackColor(0x00FFFFFF);
    cal.setDayNames(QStringLiteral("Mo,Di,Mi,Do,Fr,Sa,So"));
    bag.clear();
    cal.WriteProperties(bag);
    EXPECT_EQ(bag.value(QStringLiteral("LastYear")).toInt(), 2050);
    EXPECT_FALSE(bag.contains(QStringLiteral("FirstYear")));
    Calendar loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.LastYear(), 2050);
    // FirstYear is not in the bag and comes back as 1900, which gives 151 entries.
    EXPECT_EQ(loaded.yearSelector()->count(), 2050 - 1900 + 1);
    EXPECT_EQ(loaded.FirstDayOfWeek(), int(Monday));
    EXPECT_EQ(loaded.Appearance(), int(Flat));
    EXPECT_EQ(loaded.BackColor(), 0x00FFFFFFu);
    // Day names are given in column order and not from Sunday on: with Monday first the last
    // column is "So".
    EXPECT_EQ(loaded.headerCell(6)->text(), QStringLiteral("So"));
}

} // namespace
