/*
 * Checks how clsStringWords splits a text at a delimiter and hands the words out, by number or one
 * after another. A table of SplitCase values runs through one parameterised test that compares
 * both ways of reading. The separate tests after it cover the rest string, refused and repeated
 * splits, the growth of the stored positions and the length limit. Words are numbered from 1,
 * while the expected lists count from 0. Several tests split with the same object more than once,
 * because what an earlier split leaves behind is what they check.
 */
#include "AppError.h"
#include "clsStringWords.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* text;
    const char* delimiter;
    bool trim;
    QStringList words;
};

// Control characters written as \xNN, so every case has a one-line name.
std::string printable(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // The cast keeps UTF-8 text readable: the bytes of "ü" (C3 BC) would be negative where
        // char is signed, and would then count as control characters. A line feed comes out as
        // \x0A.
        if (static_cast<unsigned char>(*p) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(static_cast<unsigned char>(*p)));
            out += buf;
        } else {
            out += *p;
        }
    }
    return out;
}

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '"' << printable(c.text) << "\" at \"" << printable(c.delimiter)
        << (c.trim ? "\" trimmed" : "\"");
}

class StringWordsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StringWordsSplit, GivesTheWordsByNumberAndInOrder) {
    const SplitCase& c = GetParam();
    clsStringWords words;
    ASSERT_TRUE(words.Initialize(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter),
                                 Variant(), Variant(), Variant(c.trim)));
    // A wrong count ends the case here, before the loops index the expected list and report each
    // word.
    ASSERT_EQ(words.NumberOfWords(), c.words.size());
    for (int i = 0; i < c.words.size(); ++i)
        EXPECT_EQ(words.GetWord(int16_t(i + 1)), c.words.at(i)) << "word " << i + 1;
    for (int i = 0; i < c.words.size(); ++i)
        EXPECT_EQ(words.GetNextWord(), c.words.at(i));
    // One step past the last word gives empty text. QString's == takes null and empty as equal, so
    // either passes.
    EXPECT_EQ(words.GetNextWord(), QString());
}

// N delimiters give N + 1 words, and empty ones are kept: "a;b;" ends in an empty word, and ";"
// alone gives two.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringWordsSplit,
    ::testing::Values(SplitCase{"a;;b", ";", true, {"a", "", "b"}},
                      SplitCase{"a;b;", ";", true, {"a", "b", ""}},
                      SplitCase{"no delimiter", ";", true, {"no delimiter"}},
                      SplitCase{" a , b", ",", false, {" a ", " b"}},
                      SplitCase{" a , b", ",", true, {"a", "b"}},
                      SplitCase{"\ta\t, b", ",", true, {"\ta\t", "b"}}, // blanks only
                      SplitCase{";", ";", true, {"", ""}},
                      SplitCase{"Zürich\nBern", "\n", true, {"Zürich", "Bern"}},
                      SplitCase{"x\001y\001", "\001", true, {"x", "y", ""}},
                      SplitCase{"aAa", "A", true, {"a", "a"}})); // case-sensitive

TEST(StringWords, RestStringFollowsTheTraversal) {
    clsStringWords words;
    ASSERT_TRUE(words.Initialize(QStringLiteral("a,b,c"), QStringLiteral(",")));
    EXPECT_EQ(words.GetRestString(), QStringLiteral("a,b,c"));
    words.GetNextWord();
    EXPECT_EQ(words.GetRestString(), QStringLiteral("b,c"));
    words.GetNextWord();
    EXPECT_EQ(words.GetRestString(), QStringLiteral("c"));
    words.GetNextWord();
    EXPECT_EQ(words.GetRestString(), QString());
    words.Reset();
    EXPECT_EQ(words.GetNextWord(), QStringLiteral("a"));
    // GetWord does not move the traversal.
    EXPECT_EQ(words.GetWord(3), QStringLiteral("c"));
    EXPECT_EQ(words.GetNextWord(), QStringLiteral("b"));
}

TEST(StringWords, RestStringIsTrimmedWithTheFlag) {
    clsStringWords words;
    ASSERT_TRUE(words.Initialize(QStringLiteral("a, b , c "), QStringLiteral(",")));
    words.GetNextWord();
    // Only the ends of the rest are trimmed: " b , c " loses its outer blanks, while the one
    // before the inner comma stays.
    EXPECT_EQ(words.GetRestString(), QStringLiteral("b , c"));
}

TEST(StringWords, WordNumbersOutsideTheRangeGiveEmptyText) {
    clsStringWords words;
    EXPECT_EQ(words.GetWord(1), QString()); // nothing split yet
    EXPECT_EQ(words.GetNextWord(), QString());
    ASSERT_TRUE(words.Initialize(QStringLiteral("a,b"), QStringLiteral(",")));
    // Two words make 1 and 2 the valid numbers. The list takes both neighbours, a negative number
    // and the largest int16_t.
    for (int16_t index : {int16_t(0), int16_t(3), int16_t(-1), int16_t(32767)})
        EXPECT_EQ(words.GetWord(index), QString()) << index;
}

TEST(StringWords, EmptyTextOrDelimiterKeepsTheEarlierWords) {
    clsStringWords words;
    ASSERT_TRUE(words.Initialize(QStringLiteral("a;b"), QStringLiteral(";")));
    EXPECT_EQ(words.GetNextWord(), QStringLiteral("a"));
    EXPECT_FALSE(words.Initialize(QString(), QStringLiteral(";")));
    EXPECT_FALSE(words.Initialize(QStringLiteral("x;y;z"), QString()));
    // Still 2 and not the 3 of "x;y;z"; the next word is "b", so a refused split leaves the place
    // in the traversal alone too.
    EXPECT_EQ(words.NumberOfWords(), 2);
    EXPECT_EQ(words.GetNextWord(), QStringLiteral("b"));
}

TEST(StringWords, NewSplitStartsTheTraversalAgain) {
    clsStringWords words;
    ASSERT_TRUE(words.Initialize(QStringLiteral("a;b;c"), QStringLiteral(";")));
    words.GetNextWord();
    words.GetNextWord();
    ASSERT_TRUE(words.Initialize(QStringLiteral("x;y"), QStringLiteral(";")));
    EXPECT_EQ(words.GetNextWord(), QStringLiteral("x"));
}

TEST(StringWords, PositionsGrowByTheStepWhenFull) {
    QString text;
    clsStringWords words;
    std::vector<int> bounds; // upper bound after each number of delimiters
    // Round n splits a text with n delimiters, so bounds[n] belongs to n delimiters. The bound
    // goes 64, 80, 96, 112: it grows by 16 when delimiter 64, 80 or 96 arrives.
    for (int n = 0; n <= 100; ++n) {
        ASSERT_TRUE(words.Initialize(text + QStringLiteral("z"), QStringLiteral(";")));
        bounds.push_back(words.positionsUpperBound());
        text += QStringLiteral("w;");
    }
    EXPECT_EQ(words.NumberOfWords(), 101);
    EXPECT_EQ(bounds[63], 64);
    EXPECT_EQ(bounds[64], 80);
    EXPECT_EQ(bounds[79], 80);
    EXPECT_EQ(bounds[80], 96);
    EXPECT_EQ(bounds[95], 96);
    EXPECT_EQ(bounds[96], 112);
    EXPECT_EQ(bounds[100], 112);
    EXPECT_EQ(words.GetWord(100), QStringLiteral("w"));
    EXPECT_EQ(words.GetWord(101), QStringLiteral("z"));
}

TEST(StringWords, SmallSizesAndZeroStepStillSplitEverything) {
    clsStringWords words;
    ASSERT_TRUE(
        words.Initialize(QStringLiteral("1,2,3,4,5"), QStringLiteral(","), Variant(0), Variant(0)));
    EXPECT_EQ(words.NumberOfWords(), 5);
    EXPECT_EQ(words.GetWord(5), QStringLiteral("5"));
}

TEST(StringWords, TextAboveTheLimitOverflowsAndKeepsTheEarlierWords) {
    clsStringWords words;
    ASSERT_TRUE(words.Initialize(QStringLiteral("a;b"), QStringLiteral(";")));
    // A text of nothing but delimiters gives the most words its length allows, one more than its
    // characters.
    const QString longest(clsStringWords::MaxTextLength, QLatin1Char(';'));
    ASSERT_TRUE(words.Initialize(longest, QStringLiteral(";")));
    EXPECT_EQ(words.NumberOfWords(), clsStringWords::MaxTextLength + 1);
    EXPECT_EQ(words.GetWord(int16_t(clsStringWords::MaxTextLength + 1)), QString());

    // Back to two known words, so that the last check can tell them from the empty words of the
    // long text.
    ASSERT_TRUE(words.Initialize(QStringLiteral("a;b"), QStringLiteral(";")));
    try {
        words.Initialize(longest + QStringLiteral("x"), QStringLiteral(";"));
        FAIL() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 6);
    }
    EXPECT_EQ(words.GetWord(2), QStringLiteral("b"));
}

} // namespace
