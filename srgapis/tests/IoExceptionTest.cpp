/*
 * Checks that an IoException keeps its codes and formatted text, and that constructing one writes
 * a trace line. The capture is created before the throw, because its text is searched afterwards
 * for the lines of both exceptions.
 */
#include "IoException.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(IoException, CodesTextAndTrace) {
    srgtest::GlobalTraceCapture capture;
    try {
        throw IoException(102, 6, 2, "disconnect received on stream head");
    } catch (const IoException& e) {
        EXPECT_EQ(e.category(), 102);
        EXPECT_EQ(e.detail(), 6);
        EXPECT_EQ(e.completion(), 2);
        EXPECT_STREQ(e.text(), "disconnect received on stream head");
    }
    // This form passes no completion, and the exception reports 1. The text is a printf-style
    // format, so %ld needs the long 1L.
    IoException blocked(100, 3, "scheduler would block (level %ld)", 1L);
    EXPECT_EQ(blocked.completion(), 1);
    EXPECT_STREQ(blocked.what(), "scheduler would block (level 1)");

    // Written inside the constructor's traced scope, so indented one step.
    std::string text = capture.text();
    EXPECT_NE(text.find("exc        "), std::string::npos);
    EXPECT_NE(text.find("6-INFO  :    IoException(102,6,2,disconnect received on stream head)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("6-INFO  :    IoException(100,3,1,scheduler would block (level 1))\n"),
              std::string::npos);
}

TEST(IoException, TextIsCutTo511CharactersAndCopiedWhole) {
    // The 600 characters arrive through %s, so the cut applies to the formatted result: 511
    // remain, and the copy holds the same 511.
    std::string long600(600, 'x');
    IoException e(101, 1, "%s", long600.c_str());
    EXPECT_EQ(std::strlen(e.text()), 511u);
    IoException copy(e);
    EXPECT_EQ(std::string(copy.text()), std::string(511, 'x'));
    EXPECT_EQ(copy.category(), 101);
    EXPECT_EQ(copy.detail(), 1);
    EXPECT_EQ(copy.completion(), 1);
}
