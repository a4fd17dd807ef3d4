// Display pattern, date formatting, the lenient date reader and the date box check.

#include "MDateFunctions.h"
#include "MLocale.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Expected values are built through Variant::naive. Leaving out the time means midnight, which is
// what the reader must return for a text with a date alone: dt(2004, 3, 5) stands for 5 March
// 2004, 00:00:00.
QDateTime dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return Variant::naive(QDate(y, m, d), QTime(h, mi, s));
}

// GoogleTest builds a new fixture for each test, so home is constructed before the test body runs
// and destroyed after it.
class DateFunctionsTest : public ::testing::Test {
protected:
    TempHome home;
};

// A locale whose short date format is the given one (other values as de_CH).
struct PatternCase {
    const char* locale;
    const char* shortFormat; // what the locale lists first, as a Win32 picture
    // Carries only the order of day, month and year. Its separator is "/" even where the locale
    // writes another one.
    const char* pattern;
    // The same order with the separator really displayed: sv_SE has the pattern "yyyy/mm/dd" but
    // shows "2004-03-05".
    const char* shown; // 5 March 2004
};

// The first listed format decides the order only, not the widths. en_US lists "M/d/yy", yet day
// and month are shown with two digits and the year with four, so 5 March 2004 becomes
// "03/05/2004".
TEST_F(DateFunctionsTest, DisplayPatternFollowsTheLocalesShortFormat) {
    const PatternCase cases[] = {
        {"de_CH", "dd.MM.yyyy", "dd/mm/yyyy", "05.03.2004"},
        // Swiss dates in English too, though Qt's en_CH writes dd/MM/yyyy.
        {"en_CH", "dd.MM.yyyy", "dd/mm/yyyy", "05.03.2004"},
        {"en_US", "M/d/yy", "mm/dd/yyyy", "03/05/2004"},
        {"sv_SE", "yyyy-MM-dd", "yyyy/mm/dd", "2004-03-05"},
        {"fr_FR", "dd/MM/yyyy", "dd/mm/yyyy", "05/03/2004"},
        {"nl_NL", "dd-MM-yyyy", "dd/mm/yyyy", "05-03-2004"},
        {"ja_JP", "yyyy/MM/dd", "yyyy/mm/dd", "2004/03/05"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.locale);
        // Declared inside the loop so that each row's override ends before the next row installs
        // its own.
        ScopedLocaleOverride loc{QLocale(QString::fromLatin1(c.locale))};
        const auto formats = MDateFunctions::GetDateFormats(MLocale::CurrentLocale(),
                                                            MDateFunctions::DATE_SHORTDATE);
        // An ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(formats.has_value());
        EXPECT_GE(formats->size(), 2);
        EXPECT_EQ(formats->first(), QString::fromLatin1(c.shortFormat));
        EXPECT_EQ(MDateFunctions::GetLocaleDatePattern(), QString::fromLatin1(c.pattern));
        // The value carries a time of 14:07:09, which must not appear in the shown date.
        EXPECT_EQ(MDateFunctions::FormatDate(Variant::makeDate(2004, 3, 5, 14, 7, 9)),
                  QString::fromLatin1(c.shown));
    }
}

// Tests the scan by itself, without any locale installed. In "yy/M/d/dd" the second run of d adds
// nothing, and "d.M.yy" shows that single letters still give the full-width "dd/mm/yyyy". A
// picture with no counting letter gives the empty pattern.
TEST_F(DateFunctionsTest, PatternScanTakesTheFirstOfEachLetterOnly) {
    // Only lower-case d and y and upper-case M count, each once; literal text in quotes and
    // every other character is skipped.
    struct Case {
        const char* picture;
        const char* pattern;
    };
    const Case cases[] = {
        {"dd.MM.yyyy", "dd/mm/yyyy"},
        {"M/d/yy", "mm/dd/yyyy"},
        {"yyyy-MM-dd", "yyyy/mm/dd"},
        {"d.M.yy", "dd/mm/yyyy"},
        {"d 'de' MM yy", "dd/mm/yyyy"},
        {"yy/M/d/dd", "yyyy/mm/dd"},
        {"DD.mm.YY", ""},
        {"yyyy. MM. dd.", "yyyy/mm/dd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(MDateFunctions::patternOfDateFormat(QString::fromLatin1(c.picture)),
                  QString::fromLatin1(c.pattern));
    }
}

TEST_F(DateFunctionsTest, DateFormatsAreEnumeratedAndUnknownFlagsGiveNone) {
    const QLocale deCh("de_CH");
    const auto shortFormats = MDateFunctions::GetDateFormats(deCh, MDateFunctions::DATE_SHORTDATE);
    ASSERT_TRUE(shortFormats.has_value());
    // Compares the whole list, because the order matters: the first entry is the one the display
    // pattern is expected to follow.
    EXPECT_EQ(*shortFormats, (QStringList{"dd.MM.yyyy", "dd.MM.yy", "yyyy-MM-dd"}));
    const auto longFormats = MDateFunctions::GetDateFormats(deCh, MDateFunctions::DATE_LONGDATE);
    ASSERT_TRUE(longFormats.has_value());
    EXPECT_GE(longFormats->size(), 1);
    // An unknown flag must give no list at all, which callers can tell apart from an empty list.
    EXPECT_FALSE(MDateFunctions::GetDateFormats(deCh, 0x40).has_value());
    // The enumeration callback refuses a missing text.
    EXPECT_EQ(MDateFunctions::DateFormatEnumProc(nullptr), 0);
}

// The first override has ended before the second starts. A pattern kept from de_CH would still put
// the day first and show the 5 before the 3.
TEST_F(DateFunctionsTest, PatternCacheFollowsTheLocale) {
    {
        ScopedLocaleOverride loc{QLocale("de_CH")};
        EXPECT_EQ(MDateFunctions::FormatDate(Variant::makeDate(2004, 3, 5)), "05.03.2004");
    }
    ScopedLocaleOverride loc{QLocale("en_US")};
    EXPECT_EQ(MDateFunctions::FormatDate(Variant::makeDate(2004, 3, 5)), "03/05/2004");
}

// Only date values and texts that read as dates give output. Numbers, currency and booleans give
// the empty text, so 5 is not taken as a count of days. A text is read and written anew, which
// turns "5.3.04" into "05.03.2004" and drops a time, while 31 April and an invalid QDateTime show
// nothing.
TEST_F(DateFunctionsTest, FormatDateOfValuesAndTexts) {
    ScopedLocaleOverride loc{QLocale("de_CH")};
    struct Case {
        Variant value;
        const char* shown;
    };
    const Case cases[] = {
        {Variant::Null, ""},
        {Variant(), ""},
        {Variant(5), ""},
        {Variant(5.5), ""},
        {Variant(true), ""},
        {Variant(Currency::fromUnits(5)), ""},
        {Variant("abc"), ""},
        {Variant("5.3.2004"), "05.03.2004"},
        {Variant("5.3.04"), "05.03.2004"},
        {Variant(" 31.12.2003 23:59:59 "), "31.12.2003"},
        {Variant("31.4.2004"), ""},
        {Variant(""), ""},
        {Variant::makeDate(1899, 12, 30), "30.12.1899"},
        {Variant::makeDate(2004, 3, 5, 23, 59, 59), "05.03.2004"},
        {Variant(QDateTime()), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(MDateFunctions::FormatDate(c.value), QString::fromUtf8(c.shown));
    }
}

TEST_F(DateFunctionsTest, UsersOwnShortFormatComesFirst) {
    ScopedLocaleOverride loc{QLocale("de_CH")};
    // The information value takes precedence over the formats de_CH lists itself, so it must turn
    // up as the first entry.
    loc.setInfo(MLocale::LOCALE_SSHORTDATE, "d.M.yy");
    const auto formats =
        MDateFunctions::GetDateFormats(MLocale::CurrentLocale(), MDateFunctions::DATE_SHORTDATE);
    ASSERT_TRUE(formats.has_value());
    EXPECT_EQ(formats->first(), "d.M.yy");
    EXPECT_EQ(MDateFunctions::GetLocaleDatePattern(), "dd/mm/yyyy");
    EXPECT_EQ(MDateFunctions::FormatDate(Variant("5.3.04")), "05.03.2004");

    // A year-first choice changes how typed dates are read too.
    loc.setInfo(MLocale::LOCALE_SSHORTDATE, "yy/MM/dd");
    // The language is still de_CH; the new format alone changes the order. "04/03/05" now reads as
    // year 04, month 03, day 05, where day-first order would make it 4 March 2005. The display
    // takes over the slashes as well.
    EXPECT_EQ(MDateFunctions::GetLocaleDatePattern(), "yyyy/mm/dd");
    EXPECT_EQ(MDateFunctions::FormatDate(Variant("04/03/05")), "2004/03/05");
}

TEST_F(DateFunctionsTest, DateSeparatorOverrideIsUsedForDisplay) {
    ScopedLocaleOverride loc{QLocale("de_CH")};
    // Replaces the separator only; the day-first order of de_CH stays.
    loc.setInfo(MLocale::LOCALE_SDATE, "-");
    EXPECT_EQ(MDateFunctions::FormatDate(Variant::makeDate(2004, 3, 5)), "05-03-2004");
}

// The lenient reader: what reads as a date in which locale.
struct ReadCase {
    const char* locale;
    const char* text;
    // Without a value where the text must be refused.
    std::optional<QDateTime> expected;
};

// The separator typed need not be the locale's, and a year-first text is understood in day-first
// and month-first locales too. Two-digit years turn at 30: 29 is 2029, 30 is 1930. A missing year
// is the current one. 12 am is hour 0 and 12 PM is hour 12, while 13:00 PM is refused. Month names
// are read in the locale's language and in English. A lone number or a lone time is no date, and
// "13/5/2004" in en_US is refused rather than read with day and month swapped.
TEST_F(DateFunctionsTest, ReadsTypedDatesInTheLocalesOrder) {
    const int thisYear = QDate::currentDate().year();
    const ReadCase cases[] = {
        // day first
        {"de_CH", "5.3.2004", dt(2004, 3, 5)},
        {"de_CH", "05.03.04", dt(2004, 3, 5)},
        {"de_CH", "5/3/2004", dt(2004, 3, 5)},
        {"de_CH", "5-3-2004", dt(2004, 3, 5)},
        {"de_CH", "5 3 2004", dt(2004, 3, 5)},
        {"de_CH", "5. 3. 2004", dt(2004, 3, 5)},
        {"de_CH", "5.3.2004.", dt(2004, 3, 5)},
        {"de_CH", "5.3.29", dt(2029, 3, 5)},
        {"de_CH", "5.3.30", dt(1930, 3, 5)},
        {"de_CH", "5.3.1979", dt(1979, 3, 5)},
        {"de_CH", "5.3", dt(thisYear, 3, 5)},
        {"de_CH", "2004-03-05", dt(2004, 3, 5)},
        {"de_CH", "2004-03-05 14:07:09", dt(2004, 3, 5, 14, 7, 9)},
        {"de_CH", "2004-03-05T14:07:09", dt(2004, 3, 5, 14, 7, 9)},
        {"de_CH", "5.3.2004 14:07", dt(2004, 3, 5, 14, 7)},
        {"de_CH", "5.3.2004 2:7:9 PM", dt(2004, 3, 5, 14, 7, 9)},
        {"de_CH", "5.3.2004 12:00 am", dt(2004, 3, 5, 0, 0)},
        {"de_CH", "5.3.2004 12 PM", dt(2004, 3, 5, 12, 0)},
        {"de_CH", "5. März 2004", dt(2004, 3, 5)},
        {"de_CH", "5 march 2004", dt(2004, 3, 5)},
        {"de_CH", "29.2.2004", dt(2004, 2, 29)},
        // month first
        {"en_US", "3/5/2004", dt(2004, 3, 5)},
        {"en_US", "3/5/04 2:07 PM", dt(2004, 3, 5, 14, 7)},
        {"en_US", "March 5, 2004", dt(2004, 3, 5)},
        {"en_US", "2004-03-05", dt(2004, 3, 5)},
        // year first
        {"sv_SE", "2004-03-05", dt(2004, 3, 5)},
        {"sv_SE", "04-03-05", dt(2004, 3, 5)},
        // not dates
        {"de_CH", "abc", std::nullopt},
        {"de_CH", "", std::nullopt},
        {"de_CH", "   ", std::nullopt},
        {"de_CH", "5", std::nullopt},
        {"de_CH", "14:30", std::nullopt},
        {"de_CH", "31.4.2004", std::nullopt},
        {"de_CH", "29.2.2003", std::nullopt},
        {"de_CH", "5.13.2004", std::nullopt},
        {"de_CH", "0.3.2004", std::nullopt},
        {"de_CH", "5.3.20045", std::nullopt},
        {"de_CH", "5.3.2004 25:00", std::nullopt},
        {"de_CH", "5.3.2004 13:00 PM", std::nullopt},
        {"de_CH", "5.3.2004 14:60", std::nullopt},
        {"de_CH", "5.3.2004x", std::nullopt},
        {"de_CH", "5.3.2004;", std::nullopt},
        {"de_CH", "1.2.3.4", std::nullopt},
        {"de_CH", "5. Foo 2004", std::nullopt},
        {"en_US", "13/5/2004", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " "
                                             " + c.text + "
                                             "");
        // The table holds UTF-8 because of "März"; reading it as Latin-1 would spoil the month
        // name.
        const auto got = MDateFunctions::readDateText(QString::fromUtf8(c.text), QLocale(c.locale));
        // Both sides must agree on whether there is a date, and the test stops here if they do
        // not. Below, checking got alone is therefore enough before both optionals are
        // dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

// Sets the two year rules side by side. The default turns at 30 and EightyPivot at 80, so 79 is
// 1979 under the first and 2079 under the second, while 80 is 1980 under both. "0050" shows a
// further difference: the default takes it as the year 50 and refuses it, but EightyPivot makes it
// 2050. Years such as 1979 or 2079 pass through both unchanged.
TEST_F(DateFunctionsTest, TwoDigitYearRules) {
    struct Case {
        const char* text;
        // The value 0 marks a text that the default rule must refuse.
        int usual;
        int eightyPivot;
    };
    const Case cases[] = {
        {"5.3.79", 1979, 2079},   {"5.3.00", 2000, 2000},   {"5.3.80", 1980, 1980},
        {"5.3.99", 1999, 1999},   {"5.3.1979", 1979, 1979}, {"5.3.4", 2004, 2004},
        {"5.3.2079", 2079, 2079}, {"5.3.0050", 0, 2050},
    };
    const QLocale deCh("de_CH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto usual = MDateFunctions::readDateText(c.text, deCh);
        if (c.usual == 0) {
            EXPECT_FALSE(usual.has_value()); // year 50 is outside the range of dates
        } else {
            ASSERT_TRUE(usual.has_value());
            EXPECT_EQ(usual->date(), QDate(c.usual, 3, 5));
        }
        const auto pivot =
            MDateFunctions::readDateText(c.text, deCh, MDateFunctions::YearRule::EightyPivot);
        // No row is refused under this rule, not even "5.3.0050", so there is no branch as there
        // is above.
        ASSERT_TRUE(pivot.has_value());
        EXPECT_EQ(pivot->date(), QDate(c.eightyPivot, 3, 5));
    }
}

// A window with a date box, another box and a cancel button, shown and active so that the
// focus is real.
class DateBoxWindow {
public:
    // The three boxes are children of window, which deletes them when it is destroyed; the raw
    // pointers stay valid for as long as this object lives.
    DateBoxWindow() {
        auto* layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        box->setObjectName("txtDate");
        other = new QLineEdit(&window);
        other->setObjectName("txtOther");
        cancel = new QPushButton("Cancel", &window);
        cancel->setObjectName("cmdCancel");
        layout->addWidget(box);
        layout->addWidget(other);
        layout->addWidget(cancel);
        // Qt reports a focus widget only for an active window. Without showing and activating it,
        // QApplication::focusWidget() would not return the boxes that the tests compare with.
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        // Lets the show and activation events be handled before a test sets the focus.
        QApplication::processEvents();
    }
    // Processes events after the change, so that the focus has settled when the caller goes on to
    // validate.
    void focus(QWidget* w) {
        w->setFocus();
        QApplication::processEvents();
    }
    QWidget window;
    QLineEdit* box;
    QLineEdit* other;
    QPushButton* cancel;
};

// A valid text is rewritten in the display pattern without a message. "5.3.79" becoming 2079 shows
// that the box reads years by the eighty pivot, not by the reader's default, which would give
// 1979. A time is accepted but dropped. A blank text counts as valid too, and spaces alone are
// cleared to the empty text.
TEST_F(DateFunctionsTest, ValidateDateTextNormalisesValidDates) {
    ScopedLocaleOverride loc{QLocale("de_CH")};
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"5.3.04", "05.03.2004"},
        {"5.3.79", "05.03.2079"},
        {"5.3.00", "05.03.2000"},
        {"5.3.80", "05.03.1980"},
        {"5.3.1979", "05.03.1979"},
        {"  5.3.2004  ", "05.03.2004"},
        {"   ", ""},
        {"", ""},
        {"5.3.04 14:30", "05.03.2004"},
        {"29.2.04", "29.02.2004"},
    };
    // Without a year the current one is meant, not the month read as a year.
    const QString thisYear = QString::number(QDate::currentDate().year());
    DateBoxWindow w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One object per row, so that a message raised by one row is not counted in another.
        ScopedMessageAnswers answers;
        // The focus has to be away from the cancel button, because validation does nothing while
        // that button has it.
        w.focus(w.other);
        w.box->setText(QString::fromLatin1(c.typed));
        EXPECT_TRUE(MDateFunctions::ValidateDateText(w.box));
        EXPECT_EQ(w.box->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(answers.count(), 0);
    }
    w.box->setText("5.3");
    EXPECT_TRUE(MDateFunctions::ValidateDateText(w.box));
    EXPECT_EQ(w.box->text(), "05.03." + thisYear);
}

TEST_F(DateFunctionsTest, ValidateDateTextNormalisesInAMonthFirstLocale) {
    // The year rule must keep day and month where the locale put them.
    ScopedLocaleOverride loc{QLocale("en_US")};
    DateBoxWindow w;
    ScopedMessageAnswers answers;
    w.focus(w.other);
    // 25 cannot be a month, so this passes only if the month is read first.
    w.box->setText("3/25/04");
    EXPECT_TRUE(MDateFunctions::ValidateDateText(w.box));
    EXPECT_EQ(w.box->text(), "03/25/2004");
    // Here both numbers could be months, so a swap would go unrefused and show "05/03/2079". The
    // year also shows the eighty pivot at work in this locale.
    w.box->setText("3/5/79");
    EXPECT_TRUE(MDateFunctions::ValidateDateText(w.box));
    EXPECT_EQ(w.box->text(), "03/05/2079");
    EXPECT_EQ(answers.count(), 0);
}

// A refusal has four effects: the result is false, exactly one message appears, the typed text
// stays for the user to correct, and the focus goes back to the date box. The rows cover a text
// that is no date, a day past the end of its month, an hour out of range and a time without a
// date.
TEST_F(DateFunctionsTest, ValidateDateTextRefusesBadDatesWithAMessage) {
    ScopedLocaleOverride loc{QLocale("de_CH")};
    // The title and prompt below are compared with the German texts, so the language must be set
    // first.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    DateBoxWindow w;
    for (const char* typed : {"abc", "31.4.2004", "5.3.2004 25:00", "14:30"}) {
        SCOPED_TRACE(typed);
        ScopedMessageAnswers answers;
        w.focus(w.other);
        // Confirms the starting point. If the date box already had the focus, the last check of
        // the loop could not show that validation moved it there.
        ASSERT_EQ(QApplication::focusWidget(), w.other);
        w.box->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(MDateFunctions::ValidateDateText(w.box));
        // Must hold before last() is used, since without a message there is none to look at.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, QString::fromUtf8("Daten sind unvollständig"));
        EXPECT_EQ(answers.last().prompt, QString::fromUtf8("Datum ist falsch oder ungültig."));
        EXPECT_EQ(answers.last().style, 64);
        EXPECT_EQ(w.box->text(), QString::fromLatin1(typed));
        // Lets pending events run before the focus is looked at.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.box);
    }
}

// While the cancel button has the focus, the result is false even for the valid "5.3.04" and for
// an empty box, and the text is not normalised. A false result therefore does not by itself mean a
// bad date or a shown message.
TEST_F(DateFunctionsTest, ValidateDateTextDoesNothingWhileCancelHasTheFocus) {
    ScopedLocaleOverride loc{QLocale("de_CH")};
    DateBoxWindow w;
    for (const char* typed : {"abc", "5.3.04", ""}) {
        SCOPED_TRACE(typed);
        ScopedMessageAnswers answers;
        w.focus(w.cancel);
        ASSERT_EQ(QApplication::focusWidget(), w.cancel);
        w.box->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(MDateFunctions::ValidateDateText(w.box));
        EXPECT_EQ(answers.count(), 0);
        EXPECT_EQ(w.box->text(), QString::fromLatin1(typed));
        // The focus must stay on the button; pulling it back to the date box would keep the user
        // from cancelling.
        EXPECT_EQ(QApplication::focusWidget(), w.cancel);
    }
}

} // namespace
