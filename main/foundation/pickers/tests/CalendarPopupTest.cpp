/*
 * Opens the real calendar pop-up, drives it with key presses and checks the returned text, the
 * year limits, names, colours and position. The helper run arms a watcher before calling Execute,
 * and the watcher runs the test's action once the modal window is up. Each action ends with Return
 * or Escape so that the window closes and Execute can return. Since the window is gone when run
 * returns, actions copy what they observe into captured locals. Language and screen size are
 * shared settings, which the fixture puts back after each test.
 */
#include "../frmCalendar.h"
#include "Calendar.h"
#include "PickerTestSupport.h"
#include "ScopedLocaleOverride.h"
#include "modSystemMetrics.h"

#include <QComboBox>
#include <QLabel>

using Quillora::frmCalendar;

namespace {

class CalendarPopupTest : public ::testing::Test {
protected:
    // The expected texts depend on the language, so each test starts from German whatever ran
    // before it.
    void SetUp() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }
    void TearDown() override {
        // Done here rather than at the end of the placement test, so the fake screen is removed
        // even if that test ends early.
        PopupPlacement::setScreenSizeOverride(std::nullopt);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // Opens the pop-up on text, lets act drive the calendar, and returns the result.
    static QString run(const QString& text, std::function<void(frmCalendar*)> act,
                       float left = 1500, float top = 1500, float height = 300) {
        WhenModal popup;
        // Has to be armed before Execute, which does not return while the pop-up is open.
        popup.on<frmCalendar>(std::move(act));
        frmCalendar window;
        const QString result = window.Execute(text, left, top, height);
        // Guards against a false pass: a pop-up that never opened could return the same text as a
        // cancelled one.
        EXPECT_EQ(popup.opened(), 1);
        return result;
    }

    TempHome home;
    // Fixes the short-date pattern to day, month and four-digit year with dots, independent of the
    // machine's settings. As a member it is in place before SetUp and lasts until after TearDown.
    ScopedLocaleOverride swiss{QLocale(QLocale::German, QLocale::Switzerland)};
};

TEST_F(CalendarPopupTest, CancellingReturnsTheTextAsItWas) {
    // Covers an empty text, one that is no date, a well-formed day that does not exist (April has
    // 30 days) and a valid date.
    for (const char* text : {"", "no date", "31.04.2004", "05.03.2004"}) {
        QDate opened;
        const QString result = run(QString::fromUtf8(text), [&](frmCalendar* w) {
            // Read before Escape, while the calendar still shows the date it opened on.
            opened = w->dtcCalendar()->Value().toDateTime().date();
            QTest::keyClick(w->dtcCalendar(), Qt::Key_Escape);
        });
        EXPECT_EQ(result, QString::fromUtf8(text));
        // An empty or unreadable text opens on today.
        const QDate expected = QString::fromUtf8(text) == QStringLiteral("05.03.2004")
                                   ? QDate(2004, 3, 5)
                                   : QDate::currentDate();
        EXPECT_EQ(opened, expected) << text;
    }
}

TEST_F(CalendarPopupTest, APickedDayComesBackInTheShortDatePattern) {
    // The first case presses Return alone and shows that "5.3.04" is rewritten in full. The others
    // move by a day, a month and a week; the week crosses the leap day: 29 February 2004 plus 7
    // days is 7 March.
    struct Case {
        const char* typed;
        Qt::Key key;
        const char* result;
    } cases[] = {
        {"5.3.04", Qt::Key_Return, "05.03.2004"},
        {"2004-03-05", Qt::Key_Right, "06.03.2004"},
        {"05.03.2004", Qt::Key_PageDown, "05.04.2004"},
        {"29.02.2004", Qt::Key_Down, "07.03.2004"},
    };
    for (const auto& c : cases) {
        const QString result = run(QString::fromUtf8(c.typed), [&](frmCalendar* w) {
            // Return closes the pop-up, so in the case that uses it as its key it must not be sent
            // here as well as below.
            if (c.key != Qt::Key_Return)
                QTest::keyClick(w->dtcCalendar(), c.key);
            QTest::keyClick(w->dtcCalendar(), Qt::Key_Return);
        });
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.typed;
    }
}

TEST_F(CalendarPopupTest, TheYearsStopAt1980And2080) {
    // Each key would leave the range: a week before 03.01.1980 is 27.12.1979, and a week after
    // 28.12.2080 is 04.01.2081. The expected result is the starting day, so such a move is refused
    // and not shortened to the nearest allowed day.
    struct Case {
        const char* typed;
        Qt::Key key;
        const char* result;
    } cases[] = {
        {"01.01.1980", Qt::Key_Left, "01.01.1980"},   {"03.01.1980", Qt::Key_Up, "03.01.1980"},
        {"15.01.1980", Qt::Key_PageUp, "15.01.1980"}, {"31.12.2080", Qt::Key_Right, "31.12.2080"},
        {"28.12.2080", Qt::Key_Down, "28.12.2080"},
    };
    for (const auto& c : cases) {
        int firstYear = 0, lastYear = 0;
        const QString result = run(QString::fromUtf8(c.typed), [&](frmCalendar* w) {
            firstYear = w->dtcCalendar()->FirstYear();
            lastYear = w->dtcCalendar()->LastYear();
            QTest::keyClick(w->dtcCalendar(), c.key);
            QTest::keyClick(w->dtcCalendar(), Qt::Key_Return);
        });
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.typed;
        EXPECT_EQ(firstYear, 1980);
        EXPECT_EQ(lastYear, 2080);
    }
}

TEST_F(CalendarPopupTest, NamesInTheUsersLanguageAndADarkRedWeekend) {
    struct Case {
        int16_t language;
        const char* months;
        const char* days;
    } cases[] = {
        {modResourceString::LanguageGerman,
         "Januar,Februar,März,April,Mai,Juni,Juli,August,September,Oktober,November,Dezember",
         "Mo,Di,Mi,Do,Fr,Sa,So"},
        {modResourceString::LanguageFrench,
         "janvier,février,mars,avril,mai,juin,juillet,août,septembre,octobre,novembre,décembre",
         "Lu,Ma,Me,Je,Ve,Sa,Di"},
        {modResourceString::LanguageItalian,
         "gennaio,febbraio,marzo,aprile,maggio,giugno,luglio,agosto,settembre,ottobre,novembre,"
         "dicembre",
         "Lu,Ma,Me,Gi,Ve,Sa,Do"},
        {modResourceString::LanguageEnglish,
         "January,February,March,April,May,June,July,August,September,October,November,December",
         "Mo,Tu,We,Th,Fr,Sa,Su"},
    };
    for (const auto& c : cases) {
        // Set before run, because the pop-up is created there and has to find the new language.
        modResourceString::SetLanguage(c.language);
        QString months, days, firstHeader, firstMonth;
        std::array<uint, 7> colors{};
        // No valid weekday number, so the check below fails if the action did not run.
        int firstDay = -1;
        run(QStringLiteral("05.03.2004"), [&](frmCalendar* w) {
            Calendar* cal = w->dtcCalendar();
            months = cal->MonthNames();
            days = cal->DayNames();
            firstDay = cal->FirstDayOfWeek();
            firstHeader = cal->headerCell(0)->text();
            firstMonth = cal->monthSelector()->itemText(0);
            // The calendar numbers its columns from 1, the array from 0: column 6, Saturday, lands
            // in colors[5].
            for (int i = 0; i < 7; ++i)
                colors[size_t(i)] = cal->ForecolorGrid(i + 1);
            QTest::keyClick(cal, Qt::Key_Escape);
        });
        EXPECT_EQ(months, QString::fromUtf8(c.months)) << c.language;
        EXPECT_EQ(days, QString::fromUtf8(c.days)) << c.language;
        EXPECT_EQ(firstDay, 1);
        // Compares the header cell that is displayed with the first name of the list, so names
        // that were set but not shown would be noticed.
        EXPECT_EQ(firstHeader, QString::fromUtf8(c.days).section(u',', 0, 0));
        EXPECT_EQ(firstMonth, QString::fromUtf8(c.months).section(u',', 0, 0));
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(colors[size_t(i)], frmCalendar::WeekendColor) << "column " << i + 1;
        // Checked against the literal number, so a changed WeekendColor constant fails here
        // instead of passing unnoticed.
        EXPECT_EQ(colors[5], 0x80u);
        EXPECT_EQ(colors[6], 0x80u);
    }
}

TEST_F(CalendarPopupTest, PlacedUnderTheBoxOnAFakeScreen) {
    // A screen of 9000 x 7500 twips; the window is 2130 x 2115, the box 300 high.
    PopupPlacement::setScreenSizeOverride(QSizeF(9000, 7500));
    // Positions are expected in twips but read in pixels, so the checks divide by the real
    // screen's ratio, even though the screen size is faked.
    const double tx = modSystemMetrics::twipsPerPixelX();
    const double ty = modSystemMetrics::twipsPerPixelY();
    // Under the box, 6000 + 2115 would exceed 7500, so the window goes above it: 6000 - 2115 - 300
    // = 3585. At the right, 8000 + 2130 exceeds 9000, so the left edge becomes 6870. Negative
    // positions become 0.
    struct Case {
        const char* name;
        float left, bottom;
        double expectLeft, expectTop; // twips
    } cases[] = {
        {"under the box", 1500, 1500, 1500, 1500},
        {"above near the bottom", 1500, 6000, 1500, 6000 - 2115 - 300},
        {"moved left at the right", 8000, 1500, 9000 - 2130, 1500},
        {"never off the left or top", -300, -900, 0, 0},
    };
    for (const auto& c : cases) {
        QPoint where;
        QSize size;
        run(
            QStringLiteral("05.03.2004"),
            [&](frmCalendar* w) {
                where = w->pos();
                size = w->size();
                QTest::keyClick(w->dtcCalendar(), Qt::Key_Escape);
            },
            c.left, c.bottom, 300);
        // One pixel of tolerance absorbs the rounding from twips to whole pixels.
        EXPECT_NEAR(where.x(), c.expectLeft / tx, 1) << c.name;
        EXPECT_NEAR(where.y(), c.expectTop / ty, 1) << c.name;
        EXPECT_NEAR(size.width(), frmCalendar::WidthTwips / tx, 1) << c.name;
        EXPECT_NEAR(size.height(), frmCalendar::HeightTwips / ty, 1) << c.name;
    }
}

} // namespace
