/*
 * Starts the ORB and hands the application a wrapper around it. CORBA_ORB_init lends the argument
 * vector to CiORB_init, which gets the implementation from the factory, and then has the version
 * 1.0 bridge factory wrap the result. Operations on the wrapper hold the process state for their
 * duration, forward to the implementation and wrap the object they get back. Wrappers take a count
 * of their own, so the count that came with a fresh implementation pointer is dropped after
 * wrapping.
 */
#include "CORBA_ORB_1_0.h"

#include "BcBaseMemory.h"
#include "BcTracer.h"
#include "CORBA_BridgeFactory_1_0.h"
#include "CORBA_Exception.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_StringSeq.h"
#include "CiCurrent.h"
#include "CiORB.h"
#include "CiObject.h"
#include "CiQelOrbFactory.h"

namespace {
BcTraceGroup s_corbaOrb("CiOrb");

// Pairs instance() with remove_ref() on every way out of the scope, including an exception from
// the ORB.
struct OrbCurrentHold {
    CiCurrent* current = CiCurrent::instance();
    ~OrbCurrentHold() { current->remove_ref(); }
};

// Consumes the caller's count on the object: the wrapper's constructor takes its own first, so the
// object outlives remove_ref(). Nil stays null.
CORBA_Object_1_0* wrapped(CORBA_BridgeFactory_1_0* factory, CiObject* object) {
    if (!object)
        return nullptr;
    CORBA_Object_1_0* reference = factory->wrap_object(object);
    object->remove_ref();
    return reference;
}
} // namespace

CiORB* CiORB_init(CiCurrent* current, const CORBA_StringSeq& arguments, const char* orbId) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_corbaOrb, nullptr, "CiORB_init", "argv=%p, id=%s",
                  static_cast<const void*>(&arguments), orbId ? orbId : "<NULL>");
    CiQelOrbFactory* factory =
        CiQelOrbFactory::getFactory(current, arguments, BcBaseMemory::instance());
    CiORB* orb = factory->create(current, arguments, orbId, CiORB::FRAMEWORK_VERSION);
    if (!orb) {
        tracer->trace(s_corbaOrb, TRACE_ERROR, "ORB factory for ORB '%s' did not return an object",
                      orbId ? orbId : "<NULL>");
        // Closed by hand before the throw, since ci_raise does not return to the leave() below.
        tracer->leave(s_corbaOrb, nullptr);
        ci_raise<CORBA_NO_RESOURCES>(0x51450008, COMPLETED_NO);
    }
    // This count belongs to the caller; CORBA_ORB_init gives it back after wrapping.
    orb->add_ref();
    tracer->leave(s_corbaOrb, "= %p", static_cast<void*>(orb));
    return orb;
}

CORBA_ORB_1_0* CORBA_ORB_init(int& argc, char** argv, const char* orbId) {
    // A negative argc gives an empty sequence. With release false the vector and its texts stay
    // the application's.
    CORBA_StringSeq arguments(static_cast<std::uint32_t>(argc > 0 ? argc : 0), argv, false);
    BcBaseMemory::instance();
    OrbCurrentHold hold;
    CiORB* orb = CiORB_init(hold.current, arguments, orbId);
    CORBA_ORB_1_0* result = nullptr;
    if (orb) {
        if (CORBA_BridgeFactory_1_0* factory = CORBA_MetaFactory(1, 0))
            result = factory->wrap_orb(orb);
        orb->remove_ref();
    }
    return result;
}

CORBA_ORB_1_0::CORBA_ORB_1_0(CiORB* impl, CORBA_BridgeFactory_1_0* factory)
    : m_impl(impl), m_factory(factory) {
    if (m_impl)
        m_impl->add_ref();
}

CORBA_ORB_1_0::~CORBA_ORB_1_0() {
    if (m_impl)
        m_impl->remove_ref();
}

CORBA_Object_1_0* CORBA_ORB_1_0::resolve_initial_references(const char* name) {
    OrbCurrentHold hold;
    return wrapped(m_factory, m_impl->resolve_initial_references(hold.current, name));
}

CORBA_Object_1_0* CORBA_ORB_1_0::string_to_object(const char* text) {
    OrbCurrentHold hold;
    return wrapped(m_factory, m_impl->string_to_object(hold.current, text));
}

char* CORBA_ORB_1_0::object_to_string(const CORBA_Object_1_0* reference) {
    OrbCurrentHold hold;
    return m_impl->object_to_string(hold.current, m_factory->unwrap(reference));
}

void CORBA_release(CORBA_ORB_1_0* orb) {
    delete orb;
}
