/*
 * Checks that error numbers give the expected texts with their arguments filled in, and that the
 * exception carries the same text in its description and through what().
 */
#include "JetError.h"

#include <gtest/gtest.h>

TEST(JetError, TableTextsAndArguments) {
    EXPECT_EQ(jetErrorText(3021), "No current record.");
    EXPECT_EQ(jetErrorText(3376, {"Foo"}), "Table 'Foo' does not exist.");
    // No bar may be left in the text once the argument is in.
    EXPECT_EQ(jetErrorText(3356, {"u"}).count(u'|'), 0);
    EXPECT_TRUE(jetErrorText(99999).contains("99999"));
    const JetError e(3142);
    EXPECT_EQ(e.Number, 3142);
    EXPECT_EQ(e.Description, "Characters found after end of SQL statement.");
    EXPECT_STREQ(e.what(), "Characters found after end of SQL statement.");
}

TEST(JetError, NumbersTheEngineRaises) {
    const struct {
        long number;
        const char* text;
    } cases[] = {
        {3019, "Operation invalid without a current index."},
        {3065, "Cannot execute a select query."},
        {3146, "ODBC--call failed."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetErrorText(c.number).toStdString(), c.text) << c.number;
    // Arguments are taken in order: the rule first, then the name it is set for.
    EXPECT_EQ(jetErrorText(3317, {"[a] > 0", "a"}).toStdString(),
              "One or more values are prohibited by the validation rule '[a] > 0' set for 'a'. "
              "Enter a value that the expression for this field can accept.");
}
