// Feeds arbitrary text to the bank API library's IOR parser: the reference, its chosen
// profile and its properties. A reference that parses must come back the same from its text.

#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "CiIOR.h"
#include "CiProperties.h"

#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    std::string text(reinterpret_cast<const char*>(data), size);
    CiIOR* ior = nullptr;
    try {
        ior = CiIOR::fix(new CiIOR(text.c_str()));
    } catch (const CORBA_SystemException&) {
        return 0;
    }
    char* written = nullptr;
    try {
        written = ior->to_string();
        CiIOR again(written);
        char* twice = again.to_string();
        if (std::strcmp(written, twice) != 0)
            std::abort();
        CORBA_string_free(twice);
    } catch (const CORBA_BAD_PARAM&) {
        // An IOR without type id cannot be written.
    }
    CORBA_string_free(written);
    try {
        if (ior->decode_body(nullptr)) {
            (void)ior->object_key();
            CiProperties* props = ior->decode_obj_props();
            CiIOR copy(*ior);
            copy.encode_obj_props(props);
            props->remove_ref();
        }
        ior->decode_body("IOP");
    } catch (const CORBA_SystemException&) {
    }
    CiIOR::release(ior);
    return 0;
}
