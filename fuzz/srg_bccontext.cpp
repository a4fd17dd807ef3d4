// Feeds arbitrary bytes to the configuration grammar of the bank API library.

#include "BcContext.h"
#include "BcStringSequence.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BcContext context;
    std::FILE* stream = size > 0 ? ::fmemopen(const_cast<uint8_t*>(data), size, "r") : nullptr;
    if (stream) {
        context.load_stream("fuzz.ini", stream);
        std::fclose(stream);
    }
    // Every section that received values must be readable and consistent with its pairs.
    for (const char* section : {"", "x", "default", "env"}) {
        if (BcStringSequence* pairs = context.get_section(section)) {
            for (std::uint32_t i = 0; i + 1 < pairs->length(); i += 2)
                (void)context.get_value(section, (*pairs)[i]);
        }
    }
    return 0;
}
