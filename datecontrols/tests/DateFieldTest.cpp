/*
 * Tests DateField by typing, stepping with keys, clicking and assigning values. FieldTest supplies
 * the window with the field and a second text box, counts Click and Change, collects the Error
 * codes and holds two switches that suppress the message or cancel the error. The tests look at
 * the text in the field's inner box, and reading Value() makes the field check that text. Expected
 * texts have the form dd.MM.yyyy, from the locale set by ControlTest.
 */
#include "DateField.h"
#include "AppError.h"
#include "Calendar.h"
#include "DateControlsTestSupport.h"
#include "ShownWindows.h"
#include "frmCalendar.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

QDateTime fieldDay(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

class DateFieldTest : public FieldTest<DateField> {
protected:
    QString selected() const { return box()->selectedText(); }
};

TEST_F(DateFieldTest, TypingMovesOverSeparatorsSegmentBySegment) {
    field->setValue(fieldDay(2000, 12, 25));
    other->setFocus();
    // Entering the field with Tab selects its first segment, so the digits typed next replace it.
    QTest::keyClick(other, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box()->hasFocus());
    EXPECT_EQ(selected(), QStringLiteral("25"));
    // The second digit completes the day, and the selection moves over the dot to the month. The
    // year needs four digits.
    type(box(), QStringLiteral("13"));
    EXPECT_EQ(box()->text(), QStringLiteral("13.12.2000"));
    EXPECT_EQ(selected(), QStringLiteral("12"));
    type(box(), QStringLiteral("01"));
    EXPECT_EQ(box()->text(), QStringLiteral("13.01.2000"));
    EXPECT_EQ(selected(), QStringLiteral("2000"));
    type(box(), QStringLiteral("2001"));
    EXPECT_EQ(box()->text(), QStringLiteral("13.01.2001"));
    EXPECT_EQ(field->Value().toDateTime(), fieldDay(2001, 1, 13));
    saveScreenshot(*field, QStringLiteral("datefield"));
}

TEST_F(DateFieldTest, SeparatorJumpsAndRefusedCharacters) {
    box()->setText(QStringLiteral("5.12.2000"));
    box()->setFocus();
    box()->setCursorPosition(1);
    QList<int> keyUps, presses;
    QObject::connect(field, &DateField::KeyUp, [&](int& code, int&) { keyUps << code; });
    QObject::connect(field, &DateField::KeyPress, [&](int& ascii) { presses << ascii; });
    // The caret stands before an existing dot, so the typed one is swallowed: KeyPress reports 0,
    // and a Right key (39) moves on to the next segment.
    type(box(), QStringLiteral("."));
    EXPECT_EQ(box()->text(), QStringLiteral("5.12.2000")) << "no second separator typed";
    EXPECT_EQ(selected(), QStringLiteral("12"));
    EXPECT_TRUE(keyUps.contains(39));
    EXPECT_EQ(presses.value(0), 0);
    // Position 9 is the end of the text, which already has both of its separators.
    box()->setCursorPosition(9);
    type(box(), QStringLiteral(".x"));
    EXPECT_EQ(box()->text(), QStringLiteral("5.12.2000")) << "third separator and letters refused";
    // With no dot behind the caret there is nothing to jump over, so the typed one goes into the
    // text.
    box()->setText(QStringLiteral("5"));
    box()->setCursorPosition(1);
    type(box(), QStringLiteral("."));
    EXPECT_EQ(box()->text(), QStringLiteral("5."));
}

TEST_F(DateFieldTest, BareNumberIsADayOfTheCurrentMonth) {
    box()->setFocus();
    type(box(), QStringLiteral("15"));
    const QDate today = QDate::currentDate();
    // Every month has a 15th, so the test holds on any day of the year.
    const QDate expected(today.year(), today.month(), 15);
    EXPECT_EQ(field->Value().toDateTime().date(), expected);
    // Reading Value() above also rewrote the box with the full date.
    EXPECT_EQ(box()->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
}

// Up and Page Up go forward here by a day and a month, the opposite of the same keys in the
// Calendar. A month step cuts the day to the month's length: 31 January 2000 becomes 29 February.
TEST_F(DateFieldTest, StepsAcrossMonthEnds) {
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } cases[] = {
        {"31.01.2000", Qt::Key_Up, "01.02.2000"},   {"31.01.2000", Qt::Key_PageUp, "29.02.2000"},
        {"01.03.2000", Qt::Key_Down, "29.02.2000"}, {"31.03.2001", Qt::Key_PageDown, "28.02.2001"},
        {"31.12.2000", Qt::Key_Up, "01.01.2001"},
    };
    box()->setFocus();
    for (const auto& c : cases) {
        box()->setText(QString::fromLatin1(c.from));
        // Reset after setText, which may itself raise Change.
        clicks = changes = 0;
        key(box(), c.key);
        EXPECT_EQ(box()->text(), QString::fromLatin1(c.to)) << c.from;
        EXPECT_EQ(clicks, 1);
        EXPECT_GE(changes, 1);
    }
}

// The text is validated before a step. "31.31" is no date, so the step is dropped with error 6001
// and no Click is raised.
TEST_F(DateFieldTest, UnreadableTextIsNotStepped) {
    suppressMessage = true;
    box()->setFocus();
    box()->setText(QStringLiteral("31.31"));
    key(box(), Qt::Key_Up);
    EXPECT_EQ(box()->text(), QStringLiteral("31.31"));
    EXPECT_EQ(errors, QList<int>{6001});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(field->errorState(), 6001);
    // Out of range is validated first too; the step itself is not checked against the range.
    errors.clear();
    field->setDateEnd(fieldDay(2000, 12, 31));
    // The last allowed day passes the check, so the first step runs and lands on 01.01.2001. The
    // second step starts from that date, now outside the range, and stops with 6002.
    box()->setText(QStringLiteral("31.12.2000"));
    key(box(), Qt::Key_Up);
    EXPECT_EQ(box()->text(), QStringLiteral("01.01.2001"));
    EXPECT_TRUE(errors.isEmpty());
    key(box(), Qt::Key_Up);
    EXPECT_EQ(box()->text(), QStringLiteral("01.01.2001"));
    EXPECT_EQ(errors, QList<int>{6002});
}

TEST_F(DateFieldTest, EmptyFieldWhenNotAllowed) {
    field->setAllowEmptyDate(false);
    other->setFocus();
    EXPECT_TRUE(field->Value().isNull()) << "the last assigned value: none";
    EXPECT_EQ(errors, QList<int>{6001});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].prompt, QStringLiteral("Bad date entry!"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Error"));
    // The user goes on once the window is active again after the message.
    EXPECT_TRUE(QTest::qWaitForWindowActive(box()->window()));
    EXPECT_TRUE(box()->hasFocus());
    EXPECT_EQ(field->errorState(), 6001);
    // Once a value has been assigned, reading the emptied field returns that value and no longer
    // null.
    field->setValue(fieldDay(2002, 2, 2));
    box()->clear();
    EXPECT_EQ(field->Value().toDateTime(), fieldDay(2002, 2, 2));
}

TEST_F(DateFieldTest, RangeErrorsAndWhatTheHostDecides) {
    // DateEnd is not set, so the message names its default, 31.12.2100.
    field->setDateStart(fieldDay(2000, 1, 1));
    box()->setText(QStringLiteral("31.12.1999"));
    EXPECT_TRUE(field->Value().isNull());
    EXPECT_EQ(errors, QList<int>{6002});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].prompt,
              QStringLiteral("Date range must be between '01.01.2000' and '31.12.2100'!"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(box()->window()));

    // Suppressing the message hides only the box: the focus still returns to the field and
    // errorState() keeps 6002.
    suppressMessage = true;
    other->setFocus();
    field->Value();
    EXPECT_EQ(messages.shown().size(), 1) << "no message";
    EXPECT_TRUE(box()->hasFocus());
    EXPECT_EQ(field->errorState(), 6002);

    suppressMessage = false;
    // Cancelling the error accepts the text as it stands. The date outside the range is returned,
    // the error state is cleared and the focus may leave.
    cancelError = true;
    other->setFocus();
    EXPECT_EQ(field->Value().toDateTime(), fieldDay(1999, 12, 31));
    EXPECT_EQ(field->errorState(), 0);
    EXPECT_FALSE(box()->hasFocus());
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(DateFieldTest, HostAcceptingAnUnreadableTextGetsATypeMismatchOnRead) {
    // The host waves the text through, but "99.99" still cannot become a date, so the read itself
    // throws error 13. The Error event comes once and no message is shown.
    cancelError = true;
    box()->setText(QStringLiteral("99.99"));
    try {
        field->Value();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 13);
    }
    EXPECT_EQ(errors, QList<int>{6001});
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Readable text is rewritten in the full form, unreadable text is kept as it is, and an invalid
// QVariant empties the box. A null pointer is a different case: it throws error 94 and leaves the
// earlier text in place.
TEST_F(DateFieldTest, ValueWrites) {
    field->setValue(QStringLiteral("1.2.2003"));
    EXPECT_EQ(box()->text(), QStringLiteral("01.02.2003"));
    field->setValue(QStringLiteral("hello"));
    EXPECT_EQ(box()->text(), QStringLiteral("hello"));
    field->setValue(QVariant());
    EXPECT_EQ(box()->text(), QString());
    field->setValue(fieldDay(2004, 5, 6));
    try {
        field->setValue(QVariant::fromValue(nullptr));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 94);
    }
    EXPECT_EQ(box()->text(), QStringLiteral("06.05.2004"));
}

TEST_F(DateFieldTest, LockedFieldNeitherStepsNorSelectsNorDropsDown) {
    field->setLocked(true);
    box()->setText(QStringLiteral("31.01.2000"));
    box()->setFocus();
    // Without the lock, Right from inside the month could select a segment; here it must only move
    // the caret.
    box()->setCursorPosition(4);
    key(box(), Qt::Key_Up);
    EXPECT_EQ(box()->text(), QStringLiteral("31.01.2000"));
    key(box(), Qt::Key_Right);
    EXPECT_FALSE(box()->hasSelectedText());
    other->setFocus();
    // The button of a locked field moves the focus to the text box and opens no window.
    QTest::mouseClick(field->button(), Qt::LeftButton);
    EXPECT_TRUE(box()->hasFocus());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DateFieldTest, ClickSelectsTheSegmentUnderThePointer) {
    box()->setText(QStringLiteral("25.12.2000"));
    // The caret is set only to find the pixel to click: position 7 lies within "2000", and
    // position 4 below within "12".
    box()->setCursorPosition(7);
    const QPoint inYear = caretPoint(box());
    QTest::mouseClick(box(), Qt::LeftButton, {}, inYear);
    EXPECT_EQ(selected(), QStringLiteral("2000"));
    box()->setCursorPosition(4);
    QTest::mouseClick(box(), Qt::LeftButton, {}, caretPoint(box()));
    EXPECT_EQ(selected(), QStringLiteral("12"));
}

TEST_F(DateFieldTest, DropDownCancelledOrChosen) {
    field->setValue(fieldDay(2000, 12, 25));
    bool choose = false;
    // Has to be in place before the click, because the modal window blocks until it is closed and
    // only this callback can send it keys. choose is captured by reference, so one callback serves
    // both rounds.
    ShownWindows shown([&](QWidget* window) {
        auto* w = qobject_cast<frmCalendar*>(window);
        if (!w)
            return;
        if (choose) {
            QTest::keyClick(w->calendar(), Qt::Key_Right);
            QTest::keyClick(w->calendar(), Qt::Key_Return);
        } else {
            QTest::keyClick(w->calendar(), Qt::Key_Escape);
        }
    });
    QTest::mouseClick(field->button(), Qt::LeftButton);
    EXPECT_EQ(box()->text(), QStringLiteral("25.12.2000"));
    // A cancelled window raises no Click; a chosen date raises one.
    EXPECT_EQ(clicks, 0);
    choose = true;
    QTest::mouseClick(field->button(), Qt::LeftButton);
    EXPECT_EQ(box()->text(), QStringLiteral("26.12.2000"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DateFieldTest, PropertyBag) {
    QVariantMap bag;
    field->WriteProperties(bag);
    // A new field writes this one entry; the dates are left out while they have their defaults.
    EXPECT_EQ(bag.keys(), QStringList{QStringLiteral("AllowEmptyDate")});
    field->setDateStart(fieldDay(2000, 1, 1));
    field->setAllowEmptyDate(false);
    bag.clear();
    field->WriteProperties(bag);
    DateField loaded;
    loaded.ReadProperties(bag);
    EXPECT_FALSE(loaded.AllowEmptyDate());
    EXPECT_EQ(loaded.DateStart(), fieldDay(2000, 1, 1));
    // DateEnd was not changed and so comes back as its default after loading.
    EXPECT_EQ(loaded.DateEnd(), fieldDay(2100, 12, 31));
}

} // namespace
