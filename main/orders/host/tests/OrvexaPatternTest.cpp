#include "OrvexaPattern.h"

#include <gtest/gtest.h>

namespace {

TEST(OrvexaPatternTest, WildcardsCaseAndOuterBlanks) {
    const struct {
        const char* name;
        const char* word;
        bool matches;
    } cases[] = {
        {"Talvex Bank", "talvex*", true},
        {"  TALVEX BANK  ", "Talvex*", true},
        {"Talvex", "talvex*", true},       // the star may stand for nothing
        {"Bank Talvex", "talvex*", false}, // the whole name must match
        {"Talvex Bank", "talvex", false},
        {"Talvex Bank", "*bank", true},
        {"Talvex Bank", "*vex*", true},
        {"Talvex Bank", "t?lvex bank", true},
        {"Tlvex Bank", "t?lvex bank", false}, // ? is exactly one character
        {"Bank 7", "bank #", true},
        {"Bank x", "bank #", false},
        {"Bank 17", "bank #", false},
        {"Bank 17", "bank ##", true},
        {"Bank B", "bank [abc]", true},
        {"Bank d", "bank [abc]", false},
        {"Bank e", "bank [a-f]", true},
        {"Bank g", "bank [a-f]", false},
        {"Bank g", "bank [!a-f]", true},
        {"Bank b", "bank [!a-f]", false},
        {"Bank *", "bank [*]", true}, // a wildcard inside brackets is itself
        {"Bank x", "bank [*]", false},
        {"Bank ?", "bank [?]", true},
        {"Bank [", "bank [", true}, // an unclosed bracket is itself
        {"Zürcher Bank", "ZÜRCHER*", true},
        {"", "", true}, // the empty word: only an empty or blank name
        {"   ", "", true},
        {"Any", "", false},
        {"Raiffeisen Bern", "raiff*;", false}, // a whole pattern is not a word
        {"ab", "a**b", true},
        {"aXXb", "a*b*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrvexaPattern::Matches(QString::fromUtf8(c.name), QString::fromUtf8(c.word)),
                  c.matches)
            << '"' << c.name << "\" against \"" << c.word << '"';
}

TEST(OrvexaPatternTest, PatternWords) {
    EXPECT_TRUE(OrvexaPattern::Words(QString()).isEmpty()) << "an empty pattern has no words";
    EXPECT_EQ(OrvexaPattern::Words(QStringLiteral(" a* ; b ")),
              (QStringList{QStringLiteral("a*"), QStringLiteral("b")}));
    EXPECT_EQ(OrvexaPattern::Words(QStringLiteral("a*;")),
              (QStringList{QStringLiteral("a*"), QString()}))
        << "a semicolon at the end gives an empty last word";
    EXPECT_EQ(OrvexaPattern::Words(QStringLiteral(";;")).size(), 3);
}

} // namespace
