#pragma once

// Checks that stay in release builds: a violated one is a programming error and stops the
// program with the condition's text.
#define BC_ASSERT(cond)                                                                            \
    do {                                                                                           \
        if (!(cond))                                                                               \
            bcAssertFailed(#cond, __FILE__, __LINE__);                                             \
    } while (0)

// The same with the text the program stops with.
#define BC_ASSERT_TEXT(cond, text)                                                                 \
    do {                                                                                           \
        if (!(cond))                                                                               \
            bcAssertFailed(text, __FILE__, __LINE__);                                              \
    } while (0)

[[noreturn]] void bcAssertFailed(const char* condition, const char* file, int line);
