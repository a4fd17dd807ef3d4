/*
 * Checks which typed characters the entry boxes accept. The filter functions take the key by
 * reference and answer in it: unchanged to let it through, another character to enter that
 * instead, 0 to swallow it. Some tests call them directly with a text and a caret; others attach a
 * filter to a QLineEdit and send key events, which covers the path from keyboard to text. The
 * amount rules follow the locale's decimal separator, so an override has to stand before the first
 * key.
 */
#include "LineEditKeyFilter.h"
#include "modCheck.h"

#include "ScopedLocaleOverride.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace modCheck;

namespace {

// Changes the caller's override in place, so the separator belongs to that object and not to this
// call.
ScopedLocaleOverride* withDecimal(ScopedLocaleOverride& locale, const char* separator) {
    locale.setInfo(MLocale::LOCALE_SDECIMAL, QString::fromLatin1(separator));
    return &locale;
}

} // namespace

// The limits are nine integer digits and two decimals, and the caret decides which one a digit
// meets. In 123456789.12 caret 10 is among the decimals and caret 3 in the integer part, both
// full; in 12345678.12 caret 3 has room for a ninth digit.
TEST(FilterAmountKey, SeparatorsDigitsAndLimits) {
    struct Case {
        const char* separator;
        const char* text;
        int caret;
        int key;
        int result;
    } cases[] = {
        {".", "12", 2, ',', '.'}, // Swiss users type either decimal point
        {".", "12", 2, '.', '.'},
        {".", "12.5", 4, '.', 0}, // second separator
        {".", "12.5", 4, ',', 0},
        {".", "12", 2, '\'', '\''},  // thousands apostrophe
        {".", "12", 2, 0x2019, '\''}, // the typographic one enters the plain one
        {".", "12.5", 4, '\'', 0},    // not among the decimals
        {".", "1'234'567'89", 12, '1', 0}, // apostrophes do not count as digits
        {".", "1'234'567'8", 11, '9', '9'},
        {",", "12", 2, '.', ','}, // "." enters the separator
        {",", "12", 2, ',', ','},
        {",", "12,5", 4, '.', 0},
        {".", "12", 2, 'a', 0},
        {".", "12", 2, '-', 0},
        {".", "12", 2, ' ', 0},
        {".", "123456789", 9, '1', 0},     // tenth integer digit
        {".", "12345678", 8, '9', '9'},    // ninth is fine
        {".", "123456789", 9, 8, 8},       // backspace always
        {".", "123456789.12", 12, '3', 0}, // third decimal
        {".", "123456789.12", 10, '3', 0}, // caret right behind the separator
        {".", "12345678.12", 3, '4', '4'}, // in front of the separator, integer part below 9
        {".", "123456789.12", 3, '4', 0},  // integer part full
        {".", "123456789.1", 11, '2', '2'},
        {".", "12.", 3, '5', '5'},
        {".", "", 0, '.', '.'},
        {".", "", 0, '0', '0'},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that one case's separator does not reach the next.
        ScopedLocaleOverride locale(QLocale(QLocale::English, QLocale::UnitedStates));
        withDecimal(locale, c.separator);
        int key = c.key;
        FilterAmountKey(QString::fromLatin1(c.text), c.caret, key, 9, 2);
        EXPECT_EQ(key, c.result) << c.text << " caret " << c.caret << " key " << char(c.key)
                                 << " sep " << c.separator;
    }
}

TEST(FilterAmountKey, EmptyLocaleSeparatorMeansPoint) {
    ScopedLocaleOverride locale(QLocale(QLocale::English, QLocale::UnitedStates));
    locale.setInfo(MLocale::LOCALE_SDECIMAL, QString());
    // The key filter has to agree with this fallback, or a typed point would be lost.
    EXPECT_EQ(DecimalSeparatorChar(), QChar(u'.'));
    int key = '.';
    FilterAmountKey(QStringLiteral("1"), 1, key, 9, 2);
    EXPECT_EQ(key, '.');
}

TEST(CharacterFilters, DigitDashDigitSpaceAndMaxLength) {
    struct Case {
        int key;
        int digitDash;
        int digitSpace;
    } cases[] = {
        {'0', '0', '0'}, {'9', '9', '9'}, {'-', '-', 0}, {' ', 0, ' '}, {8, 8, 8},
        {'a', 0, 0},     {'.', 0, 0},     {13, 0, 0},    {0xE4, 0, 0},
    };
    for (const auto& c : cases) {
        // Each filter gets its own copy, since it overwrites its argument. Backspace (8) passes
        // both filters, Return (13) neither.
        int dash = c.key, space = c.key;
        FilterDigitDashKey(dash);
        FilterDigitSpaceKey(space);
        EXPECT_EQ(dash, c.digitDash) << c.key;
        EXPECT_EQ(space, c.digitSpace) << c.key;
    }
    // The text is the one before the key: at 16 characters a letter is swallowed but Backspace
    // passes, at 15 the sixteenth still goes in.
    const QString full(16, u'x');
    int key = 'a';
    FilterMaxLength(full, key, 16);
    EXPECT_EQ(key, 0);
    key = 8;
    FilterMaxLength(full, key, 16);
    EXPECT_EQ(key, 8);
    key = 'a';
    FilterMaxLength(full.left(15), key, 16);
    EXPECT_EQ(key, 'a');
}

TEST(LineEditKeyFilter, TypingIntoABoxGoesThroughTheFilter) {
    ScopedLocaleOverride locale(QLocale(QLocale::German, QLocale::Germany));
    locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral(","));
    QLineEdit amount;
    // Three integer digits and two decimals. Of 12a34.567.8 the a is swallowed, 3 fills the
    // integer part, 4 is swallowed, the point enters a comma, 5 and 6 fill the decimals and the
    // rest is swallowed.
    LineEditKeyFilter::attach(&amount, LineEditKeyFilter::Kind::Amount, 3, 2);
    QTest::keyClicks(&amount, QStringLiteral("12a34.567.8"));
    EXPECT_EQ(amount.text(), QStringLiteral("123,56"));
    QTest::keyClick(&amount, Qt::Key_Backspace);
    EXPECT_EQ(amount.text(), QStringLiteral("123,5"));

    QLineEdit account;
    LineEditKeyFilter::attach(&account, LineEditKeyFilter::Kind::DigitDash);
    QTest::keyClicks(&account, QStringLiteral("30-12 34x-8"));
    EXPECT_EQ(account.text(), QStringLiteral("30-1234-8"));

    QLineEdit reference;
    LineEditKeyFilter::attach(&reference, LineEditKeyFilter::Kind::DigitSpace);
    QTest::keyClicks(&reference, QStringLiteral("21 000-0a"));
    EXPECT_EQ(reference.text(), QStringLiteral("21 0000"));

    QLineEdit booking;
    // For this kind the number is the longest text, not a count of digits. After Backspace one
    // place is free, so x goes in and y does not.
    LineEditKeyFilter::attach(&booking, LineEditKeyFilter::Kind::MaxLength, 4);
    QTest::keyClicks(&booking, QStringLiteral("abcdef"));
    EXPECT_EQ(booking.text(), QStringLiteral("abcd"));
    QTest::keyClick(&booking, Qt::Key_Backspace);
    QTest::keyClicks(&booking, QStringLiteral("xy"));
    EXPECT_EQ(booking.text(), QStringLiteral("abcx"));
}

// The filter of every amount box (the slips', the list filter's): an amount typed or pasted
// is taken whole; a shortcut is no typing; a typed character replaces the selection.
TEST(LineEditKeyFilter, AnAmountBoxTakesTheAmountWhole) {
    ScopedLocaleOverride locale(QLocale(QLocale::German, QLocale::Switzerland));
    locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
    const struct {
        const char* before; // selected when the keys come
        const char* clipboard;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        const char* after;
    } cases[] = {
        {"", nullptr, Qt::Key_unknown, Qt::NoModifier, "5000000000", "5000000000"},
        {"", nullptr, Qt::Key_unknown, Qt::NoModifier, "99999999999,995", "99999999999.99"},
        {"123456789", nullptr, Qt::Key_unknown, Qt::NoModifier, "5", "5"},
        {"123'456'789.00", nullptr, Qt::Key_unknown, Qt::NoModifier, "7,5", "7.5"},
        {"12.50", nullptr, Qt::Key_unknown, Qt::NoModifier, ".5", ".5"},
        {"7", "12,50", Qt::Key_V, Qt::ControlModifier, "", "12,50"},
        {"7", "5000000000", Qt::Key_V, Qt::ControlModifier, "", "5000000000"},
        {"7", "999'999'999.99", Qt::Key_Insert, Qt::ShiftModifier, "", "999'999'999.99"},
    };
    for (const auto& c : cases) {
        QLineEdit box;
        // Only the decimals are given, no limit on integer digits: 5000000000 goes in whole, while
        // the last 5 of 99999999999,995 is swallowed as a third decimal.
        LineEditKeyFilter::attachAmount(&box, [] { return 2; });
        box.setText(QString::fromUtf8(c.before));
        // Selected text must not count against the new key: .5 typed over 12.50 is no second
        // separator.
        box.selectAll();
        // A paste shortcut is a key event too and must reach the box. Pasted text is left as it
        // is: 12,50 keeps its comma, where a typed one becomes a point.
        if (c.clipboard) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
            QTest::keyClick(&box, c.key, c.modifiers);
        }
        QTest::keyClicks(&box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text().toStdString(), c.after) << c.before << " " << c.typed;
    }
}

// A paste can leave a comma in the box, so it has to count as the decimal point: behind 12,5 a
// point is refused but 0 goes in as second decimal, and behind 12,50 a further digit is refused.
// 1'250 has no separator yet, so a typed comma enters a point.
TEST(FilterAmountKey, ACommaInTheBoxIsItsDecimalPointInASwissLocale) {
    ScopedLocaleOverride locale(QLocale(QLocale::German, QLocale::Switzerland));
    struct Case {
        const char* text;
        int caret;
        int key;
        int result;
    } cases[] = {
        {"12,5", 4, '.', 0}, {"12,5", 4, ',', 0}, {"12,5", 4, '0', '0'},
        {"12,50", 5, '1', 0}, {"1'250", 5, ',', '.'},
    };
    for (const auto& c : cases) {
        int key = c.key;
        FilterAmountKey(QString::fromLatin1(c.text), c.caret, key, 9, 2);
        EXPECT_EQ(key, c.result) << c.text << " key " << char(c.key);
    }
}
