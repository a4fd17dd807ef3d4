/*
 * Adds to the codec the check of announced counts and the transfer of object references. A
 * reference travels as an IOP_IOR record, and the ORB's string form is the bridge: get_object
 * turns record into string into object, put_object goes the other way.
 */
#include "QEL_Codec.h"

#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CORBA_ORB_1_0.h"
#include "CORBA_String.h"
#include "CiIOR.h"
#include "IoMsg.h"
#include "IopTypes.h"

namespace {
BcTraceGroup s_codec("CiCodec");
} // namespace

void QEL_Codec::reset() {
    m_message = nullptr;
    m_maxAlignment = -1;
}

// Without a message nothing is left, so only a count of zero passes. The product is formed in 64
// bits: a 32-bit count times 8 cannot wrap.
void QEL_Codec::check_available(std::uint64_t count, std::uint32_t elementSize) {
    std::uint64_t needed = count * elementSize;
    std::uint64_t left = m_message ? m_message->remaining() : 0;
    if (needed > left) {
        BcTracer::global()->trace(
            s_codec, TRACE_ERROR, "QEL_Codec: %llu elements announced, only %llu octets left",
            static_cast<unsigned long long>(count), static_cast<unsigned long long>(left));
        ci_throw(CORBA_MARSHAL(0x51450031, COMPLETED_NO));
    }
}

namespace {
// The process's ORB, initialised without arguments, for the length of one object transfer.
struct OrbHold {
    CORBA_ORB_1_0* orb;
    OrbHold() {
        int argc = 0;
        orb = CORBA_ORB_init(argc, nullptr, nullptr);
    }
    ~OrbHold() { CORBA_release(orb); }
};

// Releases an IOR on every path.
struct IorHold {
    CiIOR* ior;
    ~IorHold() { CiIOR::release(ior); }
};
} // namespace

CORBA_Object_1_0* QEL_Codec::get_object() {
    OrbHold hold;
    // Declared after hold, so the IOR is released before the ORB.
    IorHold ior{CiIOR::fix(new CiIOR())};
    IOP_IOR record;
    record._get(*this);
    ior.ior->type_id(record.type_id.in());
    ior.ior->profiles() = record.profiles;
    char* text = ior.ior->to_string();
    CORBA_Object_1_0* reference = nullptr;
    // The string must be freed on both paths, as string_to_object may raise.
    try {
        reference = hold.orb ? hold.orb->string_to_object(text) : nullptr;
    } catch (...) {
        CORBA_string_free(text);
        throw;
    }
    CORBA_string_free(text);
    return reference;
}

void QEL_Codec::put_object(const CORBA_Object_1_0* reference) {
    if (!reference) {
        // A nil reference is an empty type id and no profiles.
        IOP_IOR empty;
        empty.type_id = CORBA_string_dup("");
        empty._put(*this);
        return;
    }
    CiIOR* ior = nullptr;
    {
        // The ORB is needed only for the string, so it is released before encoding starts.
        OrbHold hold;
        char* text = hold.orb ? hold.orb->object_to_string(reference) : nullptr;
        ior = CiIOR::fix(new CiIOR(text ? text : ""));
        CORBA_string_free(text);
    }
    IorHold release{ior};
    IOP_IOR record;
    record.type_id = CORBA_string_dup(ior->type_id() ? ior->type_id() : "");
    record.profiles = ior->profiles();
    record._put(*this);
}
