#include "BcDynString.h"
#include "BcStack.h"
#include "BcString.h"
#include "BcStringSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DynString, FormatAppendsInModeOneAndReplacesOtherwise) {
    BcDynString append(1, nullptr);
    append.format("%d", 1);
    append.format("%s", "x");
    EXPECT_STREQ(append.c_str(), "1x");
    BcDynString replace(0, nullptr);
    replace.format("%d", 1);
    replace.format("%s", "x");
    EXPECT_STREQ(replace.c_str(), "x");
}

TEST(DynString, ReserveAndLength) {
    BcDynString s(0, nullptr);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.c_str(), nullptr);
    s.reserve(10, false);
    EXPECT_EQ(s.capacity(), 10u);
    EXPECT_STREQ(s.c_str(), "");
    s.reserve(5, true);
    EXPECT_EQ(s.capacity(), 10u);
    s.assign("abc");
    s.append("def");
    EXPECT_STREQ(s.c_str(), "abcdef");
    s.reserve(50, true); // grows, keeping the text
    EXPECT_STREQ(s.c_str(), "abcdef");
    s.reserve(60, false); // grows, dropping it
    EXPECT_STREQ(s.c_str(), "");
    BcDynString fromText("hello", 0, nullptr);
    EXPECT_EQ(fromText.length(), 5u);
    fromText.assign(fromText.c_str() + 2); // a part of its own text
    EXPECT_STREQ(fromText.c_str(), "llo");
}

TEST(DynString, FormattingIsCutAt9095Characters) {
    std::string big(10000, 'z');
    BcDynString s(0, nullptr);
    s.format("%s", big.c_str());
    EXPECT_EQ(s.length(), 9095u);
    BcDynString appended(1, nullptr);
    appended.format("%s", big.c_str());
    appended.append(big.c_str()); // append itself has no limit
    EXPECT_EQ(appended.length(), 9095u + 10000u);
}

TEST(StringSequence, LengthCapacityAndSlots) {
    BcStringSequence sequence(10, nullptr);
    EXPECT_EQ(sequence.capacity(), 10u);
    EXPECT_EQ(sequence.length(), 0u);
    sequence.length(2);
    EXPECT_EQ(sequence[0], nullptr);
    EXPECT_EQ(sequence[1], nullptr);
    sequence[0] = sequence.manager()->dup_text("a");
    sequence[1] = sequence.manager()->dup_text("b");
    sequence.length(12);
    EXPECT_EQ(sequence.capacity(), 12u);
    EXPECT_STREQ(sequence[0], "a");
    EXPECT_STREQ(sequence[1], "b");
    EXPECT_EQ(sequence[11], nullptr);
    sequence.length(1); // shrinking keeps the texts; they go at destruction
    EXPECT_EQ(sequence.capacity(), 12u);
    sequence.length(2);
    EXPECT_STREQ(sequence[1], "b");
    BcStringSequence empty(0u, nullptr);
    EXPECT_EQ(empty.capacity(), 0u);
}

TEST(StringSequenceDeathTest, IndexAtTheLengthStops) {
    BcStringSequence sequence(4, nullptr);
    sequence.length(2);
    EXPECT_DEATH((void)sequence[2], "index < _len");
}

TEST(String, HoldsOneCopy) {
    BcString s(nullptr);
    EXPECT_EQ(s.c_str(), nullptr);
    char source[] = "a";
    s = source;
    s = source;
    source[0] = 'b';
    EXPECT_STREQ(s.c_str(), "a");
    s = nullptr;
    EXPECT_EQ(s.c_str(), nullptr);
    BcString copy("x");
    BcString other(copy);
    EXPECT_STREQ(other.c_str(), "x");
    EXPECT_NE(other.c_str(), copy.c_str());
}

namespace {
std::vector<std::string> s_cleaned;
void cleanup(void* element) {
    s_cleaned.push_back(static_cast<const char*>(element));
}
} // namespace

TEST(Stack, PushGetInsertAndCleanup) {
    s_cleaned.clear();
    char a[] = "A", b[] = "B", c[] = "C", d[] = "D";
    {
        BcStack stack(cleanup, nullptr);
        EXPECT_EQ(stack.get(0), nullptr);
        stack.push(a);
        stack.push(b);
        EXPECT_EQ(stack.get(0), b);
        EXPECT_EQ(stack.get(1), a);
        EXPECT_EQ(stack.get(2), nullptr);
        EXPECT_EQ(stack.insert(5, c), nullptr);
        EXPECT_EQ(stack.count(), 2);
        EXPECT_NE(stack.insert(2, d), nullptr); // at the bottom
        EXPECT_EQ(stack.get(2), d);
        EXPECT_NE(stack.insert(1, c), nullptr); // between B and A
        EXPECT_EQ(stack.get(0), b);
        EXPECT_EQ(stack.get(1), c);
        EXPECT_EQ(stack.get(2), a);
        EXPECT_EQ(stack.count(), 4);
    }
    EXPECT_EQ(s_cleaned, (std::vector<std::string>{"B", "C", "A", "D"}));
}
