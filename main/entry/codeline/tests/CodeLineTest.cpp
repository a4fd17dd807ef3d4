// Coding lines made by hand. Check digits are modulo 10 recursive (table 0 9 4 6 8 2 7 1 3 5,
// carry = table[(carry + digit) mod 10], check = (10 - carry) mod 10), worked out apart from
// the program:
//   participant 01000162 -> 8: "010001628" (shown "01-162-8"); 5-digit 1234 -> 7: "12347"
//   reference 21000000000313947143000901 -> 7; 123456789012345 -> 6
//   amount block 01 0000001250 -> 5: "0100000012505"; 3-digit block 04 -> 2: "042"
//   red bank field: clearing 01234 -> inner 7, 00 012347 -> 0: "000123470"
//   bank account area 00000000000000123456700000 -> 9; postal account 30000123 -> 7
#include "CodeLine.h"
#include "CodeLineAnalysis.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "modResourceString.h"

#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Amount block, 27-digit reference and participant number. Without its blank the line has 14 + 28
// + 10 = 52 characters, and 57 - 52 gives kind 5. The amount block reads 01, 0000001250, check
// digit 5, so the slip must show 12.50.
const QString K5 = "0100000012505>210000000003139471430009017+ 010001628>";
// The 3-digit block 04 with check digit 2 carries no amount, so the third box is expected empty. 4
// + 28 + 10 = 42 characters make it kind 15.
const QString K15 = "042>210000000003139471430009017+ 010001628>";
// Same amount block as K5 but a 16-digit reference, 15 digits and check digit 6: 14 + 17 + 10 = 41
// characters, kind 16.
const QString K16 = "0100000012505>1234567890123456+ 010001628>";
// The short reference together with the block without amount: 4 + 17 + 10 = 31 characters, kind
// 26.
const QString K26 = "042>1234567890123456+ 010001628>";
// A 15-digit reference and the 5-digit participant 1234 with check digit 7: 16 + 6 = 22
// characters, kind 35. The boxes show 12347 without hyphens and the reference without its ten
// leading zeros.
const QString K35 = "000000000012345+ 12347>";
// Red slip line with a bank account area and a bank field but no postal account: 28 + 10 = 38
// characters, kind 19. It therefore fits only while the slip's postal-account box is empty.
const QString K19 = "000000000000001234567000009+ 000123470>";
// The postal account alone, 30000123 with check digit 7, shown as 30-123-7. Nine digits and the
// closing > make 10 characters, kind 47.
const QString K47 = "300001237>";
// An ESR slip in euros: amount block of type code 21, participant 03-162-5.
const QString KEuro = "2100000012505>210000000003139471430009017+ 030001625>";

// One line to check, with the answer expected for it. The three box texts are compared for valid
// lines only, so refused rows leave them empty.
struct Case {
    const char* what;
    QString line;
    int slip;
    QString account; // already in the slip's postal-account box
    CodeLine::CheckResult result;
    QString post, second, third; // boxes after a valid line
};

using R = CodeLine::CheckResult;

// gtest builds a new fixture object for every test, so home and locale are set up and taken down
// around each one. Expected amounts are still put together with MLocale::GetDecimalSeparator
// instead of a fixed character, so they follow whatever separator the program uses.
class CodeLineTest : public ::testing::Test {
protected:
    TempHome home;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

// Covers the kinds with one valid line each, then breaks one thing at a time: a check digit, the
// type code, the slip, the length or a single character. The result tells a damaged line (Invalid)
// from a sound one that does not belong here (OtherAccount, EuroSlip), since the dialog reports
// these differently.
TEST_F(CodeLineTest, LinesOfEveryKindAreCheckedAndSplit) {
    const QString sep = MLocale::GetDecimalSeparator();
    const Case cases[] = {
        {"kind 5", K5, 2, "", R::Valid, "01-162-8", "21 00000 00003 13947 14300 09017",
         "12" + sep + "50"},
        {"kind 5, reader spacing", "01000 00012 505> 21000 00000 03139 47143 00090 17+ 01000 1628>",
         2, "", R::Valid, "01-162-8", "21 00000 00003 13947 14300 09017", "12" + sep + "50"},
        {"kind 5, same account typed", K5, 2, "01-162-8", R::Valid, "01-162-8",
         "21 00000 00003 13947 14300 09017", "12" + sep + "50"},
        {"kind 15", K15, 2, "", R::Valid, "01-162-8", "21 00000 00003 13947 14300 09017", ""},
        {"kind 16", K16, 2, "", R::Valid, "01-162-8", "1 23456 78901 23456", "12" + sep + "50"},
        {"kind 26", K26, 2, "", R::Valid, "01-162-8", "1 23456 78901 23456", ""},
        {"kind 35", K35, 2, "", R::Valid, "12347", "12345", ""},
        {"kind 19", K19, 6, "", R::Valid, "", "1234567", "1234"},
        {"kind 19 on the green slip", K19, 1, "", R::Valid, "", "1234567", "1234"},
        {"kind 47", K47, 6, "", R::Valid, "30-123-7", "", ""},
        // refused lines
        {"amount check digit wrong", "0100000012506>210000000003139471430009017+ 010001628>", 2, "",
         R::Invalid, "", "", ""},
        {"kind 16 amount check digit wrong", "0100000012506>1234567890123456+ 010001628>", 2, "",
         R::Invalid, "", "", ""},
        {"3-digit block check digit wrong", "043>1234567890123456+ 010001628>", 2, "", R::Invalid,
         "", "", ""},
        {"type code 02", "0200000012509>210000000003139471430009017+ 010001628>", 2, "", R::Invalid,
         "", "", ""},
        {"type code 01 on a 3-digit block", "019>1234567890123456+ 010001628>", 2, "", R::Invalid,
         "", "", ""},
        {"reference check digit wrong", "0100000012505>210000000003139471430009018+ 010001628>", 2,
         "", R::Invalid, "", "", ""},
        {"participant check digit wrong", "0100000012505>210000000003139471430009017+ 010001629>",
         2, "", R::Invalid, "", "", ""},
        {"blue line on the red slip", K5, 6, "", R::Invalid, "", "", ""},
        {"red line on the blue slip", K47, 2, "", R::Invalid, "", "", ""},
        {"red bank field inner check wrong", "000000000000001234567000009+ 000123480>", 6, "",
         R::Invalid, "", "", ""},
        {"letter inside", "01000000125O5>210000000003139471430009017+ 010001628>", 2, "",
         R::Invalid, "", "", ""},
        {"56 characters", QString(55, u'1') + ">", 2, "", R::Invalid, "", "", ""},
        {"more than 56 characters", "1" + K5 + "0000", 2, "", R::Invalid, "", "", ""},
        {"empty", "", 2, "", R::Invalid, "", "", ""},
        {"blanks only", "     ", 6, "", R::Invalid, "", "", ""},
        {"trailing character after the final >", K47 + "1", 6, "", R::Invalid, "", "", ""},
        // kind 18 (39 characters) needs 35 digits passing the modulo 11 check
        {"kind 18 with 36 digits", "1234501000001250>000000000012345+12347>", 2, "", R::Invalid, "",
         "", ""},
        // valid, but for another account than the one typed
        {"kind 5 for another participant", K5, 2, "01-12345-3", R::OtherAccount, "", "", ""},
        {"kind 19 while an account is typed", K19, 6, "30-123-7", R::OtherAccount, "", "", ""},
        // an ESR slip in euros: its amount block, its participant, or both; never on the red slip
        {"euro slip", KEuro, 2, "", R::EuroSlip, "", "", ""},
        {"euro participant", "0100000012505>210000000003139471430009017+ 030001625>", 2, "",
         R::EuroSlip, "", "", ""},
        {"euro amount block", "2100000012505>210000000003139471430009017+ 010001628>", 2, "",
         R::EuroSlip, "", "", ""},
        {"euro line on the red slip", KEuro, 6, "", R::Invalid, "", "", ""},
        // 24 characters of no kind whose amount block would begin with "21"
        {"euro amount block, no kind", "30000700012123700000123>", 2, "", R::EuroSlip, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeLine::Parts parts;
        // An ASSERT leaves the test at the first wrong answer: parts would mean nothing to the box
        // comparison below. Later rows do not run then, and the trace text names the row that
        // failed.
        ASSERT_EQ(CodeLine::CheckCodeLine(c.line, c.slip, c.account, parts), c.result);
        // The normalised form of the line gets the same answer.
        QString normalised = c.line;
        // ParseCodeLine rewrites its argument in place. Its return value is not looked at because
        // refused rows take this path too; what counts is that checking the rewritten line a
        // second time changes nothing.
        int kind = 0;
        CodeLine::ParseCodeLine(normalised, kind, c.slip);
        CodeLine::Parts again;
        EXPECT_EQ(CodeLine::CheckCodeLine(normalised, c.slip, c.account, again), c.result)
            << normalised.toStdString();
        if (c.result != R::Valid)
            continue;
        // 32767 is the length a QLineEdit accepts by default, so no bank account is shortened
        // here. RedBankAccountKeepsOnlyWhatTheBoxHolds covers a narrow box.
        const CodeLine::Filling f = CodeLine::FillingOf(parts, c.slip, 32767);
        EXPECT_EQ(f.PostAccountNr, c.post);
        EXPECT_EQ(f.ReferenceOrBankAccount, c.second);
        EXPECT_EQ(f.AmountOrClearingNr, c.third);
    }
}

// The kind is worked out from the length without blanks: K5 has 52 characters and gives 5, K47 has
// 10 and gives 47. A new kind of line therefore needs a length of its own.
TEST_F(CodeLineTest, KindIsFiftySevenMinusTheLength) {
    const struct {
        QString line;
        int slip;
        int kind;
    } cases[] = {{K5, 2, 5},   {K15, 2, 15}, {K16, 2, 16}, {K26, 2, 26},
                 {K35, 2, 35}, {K19, 6, 19}, {K47, 6, 47}};
    for (const auto& c : cases) {
        QString line = c.line;
        int kind = 0;
        EXPECT_TRUE(CodeLine::ParseCodeLine(line, kind, c.slip)) << c.kind;
        EXPECT_EQ(kind, c.kind);
        // Every line comes back 56 characters wide whatever its kind, so K47 with its 10
        // characters gains 46 blanks.
        EXPECT_EQ(line.size(), 56);
        // The padding may stand only at the ends: trimming it must give the typed line without its
        // inner blanks. QString(c.line) makes a copy because remove changes the string it is
        // called on and the row is const.
        EXPECT_EQ(line.trimmed(), QString(c.line).remove(u' '));
    }
}

// InsertDecimalSeparator sets the separator before the last two of the ten digits and keeps the
// leading zeros; FillingOf drops them, so 0000001250 ends as 12.50. The box length 0 passed here
// must not shorten the amount.
TEST_F(CodeLineTest, AmountBlockGivesTheAmountInHundredths) {
    // The amount field 0000001250 is 12.50 in the locale's separator.
    EXPECT_EQ(CodeLine::InsertDecimalSeparator("0000001250"),
              "00000012" + MLocale::GetDecimalSeparator() + "50");
    CodeLine::Parts parts;
    ASSERT_EQ(CodeLine::CheckCodeLine(K5, 2, "", parts), R::Valid);
    EXPECT_EQ(CodeLine::FillingOf(parts, 2, 0).AmountOrClearingNr,
              "12" + MLocale::GetDecimalSeparator() + "50");
}

// The 26 digits are kept whole in parts and cut only when the box is filled. The last nine of them
// are 456700000; without the trailing zeros 4567 is left, whereas the wide box of the table test
// gets 1234567.
TEST_F(CodeLineTest, RedBankAccountKeepsOnlyWhatTheBoxHolds) {
    CodeLine::Parts parts;
    ASSERT_EQ(CodeLine::CheckCodeLine(K19, 6, "", parts), R::Valid);
    EXPECT_EQ(parts.ReferenceOrBankAccount, "00000000000000123456700000");
    EXPECT_EQ(CodeLine::FillingOf(parts, 6, 9).ReferenceOrBankAccount, "4567");
}

// The dialog's service: messages 1472 and 1471 leave every box as it was; a valid line fills
// them all.
TEST_F(CodeLineTest, AnalysisReportsAndFillsTheSlipBoxes) {
    // The boxes are children of slip and are deleted with it when the test ends.
    QWidget slip;
    auto* post = new QLineEdit(&slip);
    auto* reference = new QLineEdit(&slip);
    // The third target can be a string instead of a box. The starting text shows whether a refused
    // line wrote to it.
    QString amount = "unchanged";
    const QString title = modResourceString::GetResText(1519);
    const struct {
        const char* what;
        QString line;
        QString account;
        int message; // 0: none
        QString post, reference, amount;
    } cases[] = {
        {"bad line", K5.left(20), "", 1472, "", "old", "unchanged"},
        {"other account", K5, "01-12345-3", 1471, "01-12345-3", "old", "unchanged"},
        {"euro slip", KEuro, "", 22153, "", "old", "unchanged"},
        {"valid", K5, "", 0, "01-162-8", "21 00000 00003 13947 14300 09017",
         "12" + MLocale::GetDecimalSeparator() + "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Box texts and amount are set anew for each row, so a value left by the row before cannot
        // pass for an untouched one.
        post->setText(c.account);
        reference->setText("old");
        amount = "unchanged";
        // A new object for each row, so count covers this row's messages alone.
        ScopedMessageAnswers answers;
        EXPECT_EQ(CodeLineAnalysis::AnalyzeCodeLine(c.line, 2, post, reference,
                                                    CodeLineThirdTarget{nullptr, &amount}),
                  c.message == 0);
        if (c.message) {
            // An ASSERT, because last has nothing to return when no message came.
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().title, title);
            if (c.message == CodeLineAnalysis::MsgEuroSlip) {
                // What is wrong, with the slip's participant; not "the coding line is wrong".
                EXPECT_TRUE(answers.last().prompt.contains("03-"))
                    << answers.last().prompt.toStdString();
                EXPECT_NE(answers.last().prompt, modResourceString::GetResText(1472));
                EXPECT_FALSE(answers.last().prompt.contains("%1"));
            } else {
                EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(c.message));
            }
        } else {
            EXPECT_EQ(answers.count(), 0);
        }
        EXPECT_EQ(post->text(), c.post);
        EXPECT_EQ(reference->text(), c.reference);
        EXPECT_EQ(amount, c.amount);
    }
}

// The third target is a box this time. The bank field's clearing number 01234 must arrive as 1234,
// and the postal-account box stays empty because a kind 19 line carries no such account.
TEST_F(CodeLineTest, RedSlipGetsClearingWithoutLeadingZeros) {
    QWidget slip;
    auto* post = new QLineEdit(&slip);
    auto* bank = new QLineEdit(&slip);
    auto* clearing = new QLineEdit(&slip);
    ScopedMessageAnswers answers;
    EXPECT_TRUE(CodeLineAnalysis::AnalyzeCodeLine(K19, 6, post, bank,
                                                  CodeLineThirdTarget{clearing, nullptr}));
    EXPECT_EQ(post->text(), "");
    EXPECT_EQ(bank->text(), "1234567");
    EXPECT_EQ(clearing->text(), "1234");
    EXPECT_EQ(answers.count(), 0);
}

// The table pairs the return value with the message, as the two are independent: without an
// account the reference is formatted and accepted, yet 1477 appears and the focus goes to the
// account box. With cmdCancel active the bad reference 999 gives false with no message, and its
// text stays.
TEST_F(CodeLineTest, ReferenceCheckByHand) {
    QWidget slip;
    auto* post = new QLineEdit(&slip);
    auto* reference = new QLineEdit(&slip);
    const struct {
        const char* what;
        QString account, reference, active;
        bool result;
        int message;
        QString after;
        QWidget* focus;
    } cases[] = {
        {"valid 27-digit reference", "01-162-8", "210000000003139471430009017", "", true, 0,
         "21 00000 00003 13947 14300 09017", nullptr},
        {"wrong check digit", "01-162-8", "210000000003139471430009018", "", false, 1478,
         "210000000003139471430009018", reference},
        {"5-digit participant", "12347", "00012345", "", true, 0, "12345", nullptr},
        {"no account yet", "", "210000000003139471430009017", "", true, 1477,
         "21 00000 00003 13947 14300 09017", post},
        {"both empty", "", "", "", true, 0, "", nullptr},
        {"focus going to cmdCancel", "01-162-8", "999", "cmdCancel", false, 0, "999", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        post->setText(c.account);
        reference->setText(c.reference);
        // Takes the focus off the box the previous row may have sent it to.
        slip.setFocus();
        ScopedMessageAnswers answers;
        EXPECT_EQ(CodeLineAnalysis::CheckFormatReferenceNr(reference, post, c.active), c.result);
        EXPECT_EQ(answers.count(), c.message ? 1 : 0);
        if (c.message) {
            if (c.message == CodeLineAnalysis::MsgEuroSlip) {
                // What is wrong, with the slip's participant; not "the coding line is wrong".
                EXPECT_TRUE(answers.last().prompt.contains("03-"))
                    << answers.last().prompt.toStdString();
                EXPECT_NE(answers.last().prompt, modResourceString::GetResText(1472));
                EXPECT_FALSE(answers.last().prompt.contains("%1"));
            } else {
                EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(c.message));
            }
        }
        EXPECT_EQ(reference->text(), c.after);
        if (c.focus) {
            // slip is never shown, so QApplication has no focus widget to ask.
            // QWidget::focusWidget still names the child that setFocus was last called on.
            EXPECT_EQ(slip.focusWidget(), c.focus);
        }
    }
}

} // namespace
