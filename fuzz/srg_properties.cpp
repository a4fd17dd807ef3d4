// Feeds arbitrary octets to the bank API library's object property reader. What it reads must
// be written and read again to the same elements and the same text.

#include "CORBA_OctetSeq.h"
#include "CiProperties.h"

#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    CORBA_OctetSeq input;
    input.length(static_cast<std::uint32_t>(size));
    if (size)
        std::memcpy(input.get_buffer(), data, size);
    CiProperties first;
    first.from_component_data(input);
    CORBA_OctetSeq text;
    first.gen_component_data(text);
    CiProperties second;
    second.from_component_data(text);
    // Sets holding one name twice are not equal even to themselves (lookups find the first),
    // so the text and the count are compared.
    if (first.count() != second.count())
        std::abort();
    CORBA_OctetSeq again;
    second.gen_component_data(again);
    if (again.length() != text.length() ||
        (text.length() && std::memcmp(again.get_buffer(), text.get_buffer(), text.length()) != 0))
        std::abort();
    return 0;
}
