/*
 * Drives a TimeField through its line edit with keys, clicks and focus changes, and checks text,
 * selection, value and reported errors. The fixture's base supplies the field, a second widget to
 * move the focus to, counters for the signals and switches for the host's answer to an error.
 * Reading Value() is more than a query: it validates the text and formats it anew, so several
 * tests call it just to set that off. Error 7001 stands for an entry that can't be accepted as a
 * time, 7002 for one outside the allowed range. Times without a day carry the date 30 December
 * 1899.
 */
#include "TimeField.h"
#include "AppError.h"
#include "DateControlsTestSupport.h"

#include <QLineEdit>

namespace {

class TimeFieldTest : public FieldTest<TimeField> {};

// The arrow keys step minutes and the page keys hours, also while seconds are shown: 23:59:30 goes
// up to 00:00:30 with its seconds untouched. A minute step carries into the hour, as from 10:00:00
// down to 09:59:00.
TEST_F(TimeFieldTest, StepsWrapAtMidnight) {
    const struct {
        const char* from;
        Qt::Key key;
        bool seconds;
        const char* to;
    } cases[] = {
        {"23:59", Qt::Key_Up, false, "00:00"},
        {"00:00", Qt::Key_Down, false, "23:59"},
        {"23:30", Qt::Key_PageUp, false, "00:30"},
        {"00:30", Qt::Key_PageDown, false, "23:30"},
        {"14:30", Qt::Key_Up, false, "14:31"},
        {"23:59:30", Qt::Key_Up, true, "00:00:30"},
        {"00:00:45", Qt::Key_Down, true, "23:59:45"},
        {"23:15:10", Qt::Key_PageUp, true, "00:15:10"},
        {"10:00:00", Qt::Key_Down, true, "09:59:00"},
    };
    box()->setFocus();
    for (const auto& c : cases) {
        field->setShowSeconds(c.seconds);
        box()->setText(QString::fromLatin1(c.from));
        // Reset after setText, so that only what the key press raises is counted.
        clicks = changes = 0;
        key(box(), c.key);
        EXPECT_EQ(box()->text(), QString::fromLatin1(c.to)) << c.from;
        EXPECT_EQ(clicks, 1) << c.from;
        EXPECT_GE(changes, 1) << c.from;
    }
}

TEST_F(TimeFieldTest, TypingMovesOverSeparatorsSegmentBySegment) {
    field->setShowSeconds(true);
    field->setValue(QDateTime(QDate(1899, 12, 30), QTime(14, 30, 15), Qt::UTC));
    // The focus starts elsewhere so that Tab really enters the field, which selects the hour
    // segment; the first script row, with no keys, checks just that.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box()->hasFocus());
    const struct {
        const char* keys;
        const char* text;
        const char* selection;
    } script[] = {
        {"", "14:30:15", "14"},
        {"09", "09:30:15", "30"}, // the queued Right arrow moves over the separator
        {"4", "09:4:15", ""},     // a one-digit minute segment
        {"5", "09:45:15", "15"},  // after its second digit the seconds are selected
        {"x.", "09:45:15", "15"}, // letters and other separators are refused
        {"00", "09:45:00", ""},
    };
    // The rows build on each other: each types into the text and selection the previous one left.
    // "4" replaces the selected "30", and "5" completes the minutes to 45 and moves on to the
    // seconds. After "00" there is no further segment, so nothing is selected.
    for (const auto& step : script) {
        type(box(), QString::fromLatin1(step.keys));
        EXPECT_EQ(box()->text(), QString::fromLatin1(step.text)) << step.keys;
        EXPECT_EQ(box()->selectedText(), QString::fromLatin1(step.selection)) << step.keys;
    }
    EXPECT_EQ(field->Value().toDateTime().time(), QTime(9, 45, 0));
}

TEST_F(TimeFieldTest, SeparatorJumpsOverTheNextSeparator) {
    box()->setText(QStringLiteral("9:30"));
    box()->setFocus();
    // Position 1 is just before the colon, so typing a colon steps over the existing one and
    // selects the minutes instead of inserting another.
    box()->setCursorPosition(1);
    type(box(), QStringLiteral(":"));
    EXPECT_EQ(box()->text(), QStringLiteral("9:30"));
    EXPECT_EQ(box()->selectedText(), QStringLiteral("30"));
    // Position 4 is the end of "9:30", with no colon ahead to step over, so this one is inserted.
    box()->setCursorPosition(4);
    type(box(), QStringLiteral(":"));
    EXPECT_EQ(box()->text(), QStringLiteral("9:30:")) << "a second separator is allowed";
    type(box(), QStringLiteral(":"));
    EXPECT_EQ(box()->text(), QStringLiteral("9:30:")) << "a third is refused";
}

TEST_F(TimeFieldTest, HostSuppressesOrCancelsTheError) {
    // With the range starting at 08:00, the 07:59 typed below is a readable time that fails only
    // the range check.
    field->setTimeStart(QDateTime(QDate(1899, 12, 30), QTime(8, 0), Qt::UTC));
    const struct {
        bool suppress, cancel;
        int messages;
        int errorState;
        bool focusBack;
    } cases[] = {
        {false, false, 1, 7002, true},
        {true, false, 0, 7002, true},
        {false, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        // Made anew in each pass, so its count covers this row alone.
        MessageRecorder answered;
        suppressMessage = c.suppress;
        cancelError = c.cancel;
        errors.clear();
        box()->setText(QStringLiteral("07:59"));
        // Leaving the box and reading Value() both follow the bad text, yet exactly one 7002 may
        // be reported. Suppressing hides only the message: the error state stays and the focus
        // still returns. Cancelling drops the error altogether, so the focus stays away.
        other->setFocus();
        const QVariant value = field->Value();
        EXPECT_EQ(errors, QList<int>{7002});
        EXPECT_EQ(answered.shown().size(), c.messages);
        EXPECT_EQ(field->errorState(), c.errorState);
        // The user goes on once the window is active again after a message.
        EXPECT_TRUE(QTest::qWaitForWindowActive(box()->window()));
        EXPECT_EQ(box()->hasFocus(), c.focusBack);
        // A cancelled error lets the out-of-range 07:59 through as the value; otherwise the field
        // falls back to what was last assigned, here nothing.
        if (c.cancel)
            EXPECT_EQ(value.toDateTime().time(), QTime(7, 59));
        else
            EXPECT_TRUE(value.isNull()) << "the last assigned value: none";
    }
}

TEST_F(TimeFieldTest, BareNumberIsMinutesOfTheCurrentHour) {
    box()->setFocus();
    type(box(), QStringLiteral("5"));
    // The clock is read before and after Value(), so an hour that changes in between doesn't fail
    // the test.
    const QTime before = QTime::currentTime();
    const QTime value = field->Value().toDateTime().time();
    EXPECT_EQ(value.minute(), 5);
    EXPECT_TRUE(value.hour() == before.hour() || value.hour() == QTime::currentTime().hour());
    EXPECT_EQ(field->Value().toDateTime().date(), QDate(1899, 12, 30));
}

TEST_F(TimeFieldTest, SecondsShowAtTheNextFormatting) {
    field->setShowSeconds(true);
    box()->setText(QStringLiteral("7:5"));
    EXPECT_EQ(field->Value().toDateTime().time(), QTime(7, 5));
    EXPECT_EQ(box()->text(), QStringLiteral("07:05:00"));
    field->setShowSeconds(false);
    // Changing the setting leaves the text as it is; the Value() call below is there only to have
    // it formatted without seconds.
    EXPECT_EQ(box()->text(), QStringLiteral("07:05:00"));
    field->Value();
    EXPECT_EQ(box()->text(), QStringLiteral("07:05"));
    saveScreenshot(*field, QStringLiteral("timefield"));
}

TEST_F(TimeFieldTest, ValidationErrors) {
    field->setTimeStart(QDateTime(QDate(1899, 12, 30), QTime(8, 0), Qt::UTC));
    box()->setText(QStringLiteral("07:59"));
    EXPECT_TRUE(field->Value().isNull());
    EXPECT_EQ(errors, QList<int>{7002});
    ASSERT_EQ(messages.shown().size(), 1);
    // The limits are written with seconds although the field shows none, and the end that was
    // never set reads 23:59:59.
    EXPECT_EQ(messages.shown()[0].prompt,
              QStringLiteral("Time range must be between '08:00:00' and '23:59:59'!"));
    field->setAllowEmptyTime(false);
    box()->clear();
    field->Value();
    // The error list keeps growing through this test, so only its last entry belongs to the step
    // just made.
    EXPECT_EQ(errors.last(), 7001);
    EXPECT_EQ(messages.shown().last().prompt, QStringLiteral("Bad time entry!"));
    // 25:00 is no time at all, so it gives the entry error 7001 and not the range error, although
    // a start is still set.
    box()->setText(QStringLiteral("25:00"));
    field->Value();
    EXPECT_EQ(errors.last(), 7001);
    EXPECT_EQ(field->errorState(), 7001);
}

TEST_F(TimeFieldTest, ValueWrites) {
    field->setValue(QDateTime(QDate(1899, 12, 30), QTime(9, 7), Qt::UTC));
    EXPECT_EQ(box()->text(), QStringLiteral("09:07"));
    // A null is refused with 94, and a value on a real calendar day, 25 December 2000, with 13.
    const struct {
        QVariant value;
        long number;
    } refused[] = {
        {QVariant::fromValue(nullptr), 94},
        {QVariant(QDateTime(QDate(2000, 12, 25), QTime(10, 0), Qt::UTC)), 13},
    };
    for (const auto& c : refused) {
        try {
            field->setValue(c.value);
            ADD_FAILURE() << c.number;
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, c.number);
        }
        // A refused write must leave the earlier text standing.
        EXPECT_EQ(box()->text(), QStringLiteral("09:07"));
    }
}

TEST_F(TimeFieldTest, ClickInTheTextRaisesClickAndSelectsTheSegment) {
    box()->setText(QStringLiteral("14:30"));
    // Position 4 lies between the two minute digits; a click there selects the whole segment, not
    // just a caret position.
    box()->setCursorPosition(4);
    QTest::mouseClick(box(), Qt::LeftButton, {}, caretPoint(box()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box()->selectedText(), QStringLiteral("30"));
}

} // namespace
