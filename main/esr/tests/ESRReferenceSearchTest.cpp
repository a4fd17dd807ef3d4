// Type-ahead by a reference sub-field without the window: keys taken, the text over time and
// across midnight, a blank the value shows, and the criterion.

#include "ESRReferenceSearch.h"
#include "ESRCreditColumns.h"

#include <gtest/gtest.h>

// Checks the functions of ESRReferenceSearch one after another with plain values, from the single
// key to the finished search criterion. Times are seconds since midnight. A failed check does not
// stop the later ones.
TEST(ESRReferenceSearch, KeysTheTextAndTheCriterion) {
    for (QChar key : {QChar(u'A'), QChar(u'Z'), QChar(u'0'), QChar(u'9'), QChar(0xC4), QChar(0xDC)})
        EXPECT_TRUE(ESRReferenceSearch::Takes(key)) << int(key.unicode());
    for (QChar key : {QChar(u' '), QChar(u'-'), QChar(u'a'), QChar(0xDF), QChar(0xE4)})
        EXPECT_FALSE(ESRReferenceSearch::Takes(key)) << int(key.unicode());

    struct Case {
        const char* text;
        double now;
        double previous;
        const char* expected;
    };
    // The limit is 0.8 s: 100.8 still extends the text, 100.81 starts it again. A negative gap has
    // a day added: 0.1 - 86399.8 + 86400 = 0.3.
    for (const Case& c : QList<Case>{{"12", 100.5, 100.0, "12B"},
                                     {"12", 100.8, 100.0, "12B"},
                                     {"12", 100.81, 100.0, "B"},
                                     {"", 10.0, 9.9, "B"},
                                     // Midnight between the keys: 0.3 s, not a day.
                                     {"12", 0.1, 86399.8, "12B"},
                                     {"12", 1.0, 86399.8, "B"}}) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(ESRReferenceSearch::Extend(QString::fromLatin1(c.text), u'B', c.now, c.previous),
                  QString::fromLatin1(c.expected));
    }
    // A blank is not taken as a key, so it is added when the value has one right there.
    EXPECT_EQ(ESRReferenceSearch::WithBlankOf(QStringLiteral("AB"), QStringLiteral("AB CD")),
              QStringLiteral("AB "));
    EXPECT_EQ(ESRReferenceSearch::WithBlankOf(QStringLiteral("AB"), QStringLiteral("ABCD")),
              QStringLiteral("AB"));
    EXPECT_EQ(ESRReferenceSearch::WithBlankOf(QStringLiteral("AB"), QStringLiteral("AB")),
              QStringLiteral("AB"));
    EXPECT_EQ(ESRReferenceSearch::WithBlankOf(QString(), QStringLiteral(" X")), QString());
    ESRSubField field;
    field.start = 3;
    field.length = 5;
    // The blank at the end must survive into the pattern.
    EXPECT_EQ(ESRReferenceSearch::Criterion(field, QStringLiteral("AB ")),
              QStringLiteral("TRIM(MID(ESR_ReferenceNr,3,5)) LIKE 'AB *'"));
}
