/*
 * Pins down the plain text helpers of modCheck by comparing their results with literal expected
 * strings. Padding, trimming, stripping and cutting come first, then the quoting that puts a value
 * into an SQL condition. Counts that don't fit the text must raise an AppError instead of
 * returning a shortened result. The tests share no state, so they can run in any order.
 */
#include "modCheck.h"

#include "AppError.h"

#include <gtest/gtest.h>

using namespace modCheck;

TEST(TextProcedures, PadTrimRemoveDigits) {
    EXPECT_EQ(PadLeft(QStringLiteral("1234"), QStringLiteral("0"), 6), QStringLiteral("001234"));
    EXPECT_EQ(PadLeft(QStringLiteral("1234"), QStringLiteral("0"), 4), QStringLiteral("1234"));
    // A width below the text's length leaves the text whole; padding never cuts.
    EXPECT_EQ(PadLeft(QStringLiteral("1234"), QStringLiteral("0"), 2), QStringLiteral("1234"));
    // The pad string goes in whole once for each missing place: 3 - 1 = 2 times "ab", so the
    // result has five characters, more than the width asked for.
    EXPECT_EQ(PadLeft(QStringLiteral("7"), QStringLiteral("ab"), 3), QStringLiteral("abab7"));
    EXPECT_EQ(TrimLeadingChar(QStringLiteral("0000"), u'0'), QString());
    EXPECT_EQ(TrimLeadingChar(QStringLiteral("00102"), u'0'), QStringLiteral("102"));
    EXPECT_EQ(TrimLeadingChar(QStringLiteral("aAb"), u'A'), QStringLiteral("aAb")); // case counts
    EXPECT_EQ(TrimTrailingChar(QStringLiteral("1200"), u'0'), QStringLiteral("12"));
    EXPECT_EQ(TrimTrailingChar(QStringLiteral("00"), u'0'), QString());
    EXPECT_EQ(RemoveChar(QStringLiteral("30-1234-8"), u'-'), QStringLiteral("3012348"));
    EXPECT_EQ(RemoveChar(QStringLiteral("aAa"), u'a'), QStringLiteral("A"));
    // The superscript one (U+00B9) doesn't count as a digit and goes with the letter, blank and
    // hyphen.
    EXPECT_EQ(DigitsOnly(QStringLiteral("a1 2-3\u00B94")), QStringLiteral("1234"));
}

TEST(TextProcedures, DropAndCutRefuseCountsThatDoNotFit) {
    EXPECT_EQ(DropRight(QStringLiteral("abcdef"), 2), QStringLiteral("abcd"));
    // Dropping exactly the whole length is still allowed and leaves nothing; the error starts one
    // count higher.
    EXPECT_EQ(DropRight(QStringLiteral("ab"), 2), QString());
    EXPECT_EQ(CutLeftRight(QStringLiteral("abcdef"), 2, 1), QStringLiteral("cde"));
    EXPECT_EQ(CutLeftRight(QStringLiteral("ab"), 1, 1), QString());
    // Past the limits: 3 of 2 characters, a negative count, 2 + 1 = 3 of 2 characters, and a
    // negative left count.
    for (auto call : std::initializer_list<std::function<void()>>{
             [] { DropRight(QStringLiteral("ab"), 3); },
             [] { DropRight(QStringLiteral("ab"), -1); },
             [] { CutLeftRight(QStringLiteral("ab"), 2, 1); },
             [] { CutLeftRight(QStringLiteral("ab"), -1, 0); }}) {
        try {
            call();
            // Without this, a call that returns normally would let the test pass.
            ADD_FAILURE() << "no error raised";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 5);
        }
    }
}

TEST(TextProcedures, StripSpecialCharsRemovesExactlyTheFortyOne) {
    const QString special = QString::fromUtf16(u"$\u00A3\u00AC|()=%&\u00E7\u00A2+\u00A6-!"
                                               u"\u00A7\u00B0\u00A8[]'?*. ,;:^`\u00B4{}/\\<>#@~\"");
    // Stops before the loop if the list was changed by accident, since a lost character would
    // simply go untested.
    ASSERT_EQ(special.size(), 41);
    for (QChar c : special)
        EXPECT_EQ(StripSpecialChars(QStringLiteral("a") + c + QStringLiteral("b")),
                  QStringLiteral("ab"))
            << int(c.unicode());
    // Letters, digits, umlauts, the underscore and upper-case C cedilla stay.
    const QString kept = QString::fromUtf16(u"Az09_\u00E4\u00F6\u00FC\u00C7\u00E9");
    EXPECT_EQ(StripSpecialChars(kept), kept);
    EXPECT_EQ(StripSpecialChars(QStringLiteral("Ref. (Nr.) 1-2")), QStringLiteral("RefNr12"));
}

TEST(SqlQuoting, QuoteSqlAndSqlEquals) {
    struct Case {
        QString text;
        QString quotes;
        QString quoted;
    } cases[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("'"), QStringLiteral("O''Brien")},
        {QStringLiteral("''"), QStringLiteral("'"), QStringLiteral("''''")},
        {QStringLiteral("'; DROP TABLE Payments; --"), QStringLiteral("'"),
         QStringLiteral("''; DROP TABLE Payments; --")},
        {QStringLiteral("no quotes"), QStringLiteral("'"), QStringLiteral("no quotes")},
        {QString(), QStringLiteral("'"), QString()},
        {QStringLiteral("a\"b'c"), QStringLiteral("'\""), QStringLiteral("a\"\"b''c")},
        // Quote characters are found without regard to letter case.
        {QStringLiteral("xXy"), QStringLiteral("x"), QStringLiteral("xxXXy")},
    };
    // Each quote character found is doubled as it stands, so with "x" as the quote, "xXy" becomes
    // "xx" + "XX" + "y".
    for (const auto& c : cases)
        EXPECT_EQ(QuoteSql(c.text, c.quotes), c.quoted) << c.text.toStdString();
    // With no quote set given, the apostrophe is doubled.
    EXPECT_EQ(QuoteSql(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));

    EXPECT_EQ(SqlEquals(QStringLiteral("CRE_Name"), QStringLiteral("O'Brien")),
              QStringLiteral("CRE_Name = 'O''Brien'"));
    // No field name means no condition at all, whereas an empty value still gives a comparison
    // with ''.
    EXPECT_EQ(SqlEquals(QString(), QStringLiteral("value")), QString());
    EXPECT_EQ(SqlEquals(QStringLiteral("F"), QString()), QStringLiteral("F = ''"));
}
