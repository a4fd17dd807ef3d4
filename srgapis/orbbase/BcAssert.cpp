/*
 * Reports a failed check on stderr, flushing it first because abort need not flush open streams.
 */
#include "BcAssert.h"

#include <cstdio>
#include <cstdlib>

void bcAssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
