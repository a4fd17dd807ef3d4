#include "JetError.h"

#include <gtest/gtest.h>

TEST(JetError, TableTextsAndArguments) {
    EXPECT_EQ(jetErrorText(3021), "No current record.");
    EXPECT_EQ(jetErrorText(3376, {"Foo"}), "Table 'Foo' does not exist.");
    EXPECT_EQ(jetErrorText(3356, {"u"}).count(u'|'), 0);
    EXPECT_TRUE(jetErrorText(99999).contains("99999"));
    const JetError e(3142);
    EXPECT_EQ(e.Number, 3142);
    EXPECT_EQ(e.Description, "Characters found after end of SQL statement.");
    EXPECT_STREQ(e.what(), "Characters found after end of SQL statement.");
}
