/*
 * Builds stringified object references and provides a configured ORB for tests. Both reference
 * builders encode a profile body as an encapsulation, place it in a CiIOR with one profile and
 * return its text. OrbSession gets the ORB and the current on construction and undoes its settings
 * on destruction, since both outlive a single test.
 */
#pragma once

#include "BcBaseMemory.h"
#include "CORBA_ORB_1_0.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_String.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiIOR.h"
#include "CiORB.h"
#include "CiObject.h"
#include "CiProperties.h"
#include "CiQelOrbFactory.h"
#include "IopTypes.h"

#include <cstring>
#include <string>

namespace orbsupport {

// The stringified reference of an IIOP 1.0 profile.
inline std::string iiopIor(const char* host, std::uint16_t port, const std::string& key,
                           const char* typeId = "IDL:Test/Echo:1.0") {
    IIOP_ProfileBody body;
    body.host = CORBA_string_dup(host);
    body.port = port;
    // The length is set first so that the buffer has room for the copy; an empty key skips the
    // copy altogether.
    body.object_key.length(static_cast<std::uint32_t>(key.size()));
    if (!key.empty())
        std::memcpy(body.object_key.get_buffer(), key.data(), key.size());
    CiIOR ior;
    ior.type_id(typeId);
    ior.profiles().length(1);
    ior.profiles()[0].tag = TAG_INTERNET_IOP;
    ci_encode_encapsulation(body, ior.profiles()[0].profile_data);
    // The text belongs to the caller, so it is copied into a std::string and then freed.
    char* text = ior.to_string();
    std::string result = text;
    CORBA_string_free(text);
    return result;
}

// The stringified reference of a vendor profile with the given property text.
inline std::string qelIor(const std::string& key, CiProperties& properties) {
    QEL_ProfileBody body;
    body.transport = CORBA_string_dup("WWW");
    body.object_key.length(static_cast<std::uint32_t>(key.size()));
    std::memcpy(body.object_key.get_buffer(), key.data(), key.size());
    properties.gen_component_data(body.properties);
    CiIOR ior;
    ior.type_id("IDL:Test/Echo:1.0");
    ior.profiles().length(1);
    ior.profiles()[0].tag = QEL_VENDOR_ID;
    ci_encode_encapsulation(body, ior.profiles()[0].profile_data);
    char* text = ior.to_string();
    std::string result = text;
    CORBA_string_free(text);
    return result;
}

// The process's ORB, configured, with the values of the empty section the test sets and
// puts back to empty afterwards.
struct OrbSession {
    CORBA_ORB_1_0* orb = nullptr;
    CiCurrent* current = nullptr;
    std::vector<std::string> names;

    OrbSession() {
        int argc = 1;
        static char program[] = "srgapis_tests";
        char* argv[] = {program, nullptr};
        orb = CORBA_ORB_init(argc, argv);
        current = CiCurrent::instance();
    }
    ~OrbSession() {
        // The settings are emptied while current is still held. The transport slots are cleared so
        // that the next session does not pick up this one's transport, and the count from
        // instance() goes back last.
        for (const std::string& name : names)
            current->context()->qel_set_value(current, "", name.c_str(), "");
        CORBA_release(orb);
        ci_clear_transport_slots();
        current->remove_ref();
    }
    void set(const char* name, const char* value) {
        // Only names noted here are emptied at the end; values written straight to the context
        // stay for later tests.
        names.emplace_back(name);
        current->context()->qel_set_value(current, "", name, value);
    }
    const char* get(const char* name) {
        return current->context()->qel_get_value(current, "", name);
    }
    CiORB* impl() const { return orb->impl(); }
};

} // namespace orbsupport
