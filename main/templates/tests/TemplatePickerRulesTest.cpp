// The template picker's rules: the debit-account filter and how it joins the layout's filter,
// the kind codes, the kind names and where the window opens.

#include "TemplatePickerRules.h"
#include "modResourceString.h"

#include <gtest/gtest.h>

namespace {

using namespace TemplatePickerRules;

TEST(TemplatePickerRules, DebitAccountFilterAndItsJoin) {
    // Both comparisons are strict, so a template with subtype 200 passes neither filter.
    EXPECT_EQ(DebitAccountFilter(true), QStringLiteral(" (PmntTemplates.PTM_SubType < 200) "));
    EXPECT_EQ(DebitAccountFilter(false), QStringLiteral(" (PmntTemplates.PTM_SubType > 200) "));
    EXPECT_EQ(CombinedFilter(QString(), QStringLiteral("B")), QStringLiteral("B"));
    // The parts are joined as they stand, without added brackets: a part containing OR must bring
    // its own, since AND binds tighter.
    EXPECT_EQ(CombinedFilter(QStringLiteral("(PTM_Type = 6)"), QStringLiteral("B")),
              QStringLiteral("(PTM_Type = 6) AND B"));
    EXPECT_EQ(CombinedFilter(QStringLiteral("A"), QString()), QStringLiteral("A"));
}

TEST(TemplatePickerRules, KindCodesAndNames) {
    // Tags match by exact case: "ES" gives 6, "es" gives 0, as do empty and unknown tags.
    const struct {
        const char* tag;
        long code;
    } codes[] = {{"ES", 6},   {"ESR", 2}, {"ZA", 3}, {"AUS", 4}, {"BAC", 5},
                 {"BANK", 7}, {"IPI", 8}, {"", 0},   {"es", 0},  {"OCR", 0}};
    for (const auto& c : codes)
        EXPECT_EQ(KindCode(QLatin1String(c.tag)), c.code) << c.tag;
    // The language outlives this test, so German is set again at the end; a failed EXPECT doesn't
    // stop the test before that.
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    const struct {
        long type;
        int16_t text;
    } names[] = {{1, 1367}, {6, 1368}, {2, 1369}, {7, 1366},
                 {8, 1370}, {3, 1371}, {4, 1364}, {5, 1365}};
    for (const auto& n : names)
        EXPECT_EQ(KindText(n.type), modResourceString::GetResText(n.text)) << n.type;
    // A literal, because the loop above would also pass if both sides came back empty.
    EXPECT_EQ(KindText(1), QStringLiteral("ES green"));
    for (long other : {0L, 9L, -1L, 12L})
        EXPECT_EQ(KindText(other), QString()) << other;
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// Only a missing position is centred. A stored one is kept from 0 to 1279 and otherwise becomes 0;
// the window's width doesn't count, so 1279 stays although 480 more pixels don't fit.
TEST(TemplatePickerRules, PlacementIsCentredOrKeptOnTheScreen) {
    const struct {
        std::optional<qint32> stored;
        int expected;
    } cases[] = {
        {std::nullopt, 400}, // (1280 - 480) / 2
        {0, 0},
        {-1, 0},
        {-5000, 0},
        {1279, 1279},
        {1280, 0},
        {99999, 0},
        {300, 300},
    };
    // -424242 only marks the case without a stored position in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(Placement(c.stored, 1280, 480), c.expected) << (c.stored ? *c.stored : -424242);
}

} // namespace
