/*
 * Object references for the application: small wrappers that share one counted CiObject and
 * forward their operations to it. A wrapper adds a count when built or copied and drops it when
 * deleted, so references can be released in any order. The forwarding operations keep the process
 * state held until they return, and new requests come back wrapped through the bridge factory.
 */
#include "CORBA_Object_1_0.h"

#include "BcAssert.h"
#include "CORBA_BridgeFactory_1_0.h"
#include "CORBA_Request_1_0.h"
#include "CiCurrent.h"
#include "CiObject.h"
#include "CiRequest.h"

namespace {
// The process state for the length of one operation.
struct CurrentHold {
    CiCurrent* current = CiCurrent::instance();
    ~CurrentHold() { current->remove_ref(); }
};

// The object part of the pseudo objects: their implementation when it is a CiObject, else
// a reference in construction without one.
CiObject* asObject(CiBaseObj* impl) {
    return dynamic_cast<CiObject*>(impl);
}
} // namespace

CORBA_Object_1_0::CORBA_Object_1_0(CiObject* impl, CORBA_BridgeFactory_1_0* factory)
    : m_impl(impl), m_factory(factory) {
    if (m_impl)
        m_impl->add_ref();
}

CORBA_Object_1_0::CORBA_Object_1_0(const CORBA_Object_1_0& other)
    : CORBA_Object_0_0(), m_impl(other.m_impl), m_factory(other.m_factory) {
    if (m_impl)
        m_impl->add_ref();
}

CORBA_Object_1_0::~CORBA_Object_1_0() {
    if (m_impl)
        m_impl->remove_ref();
}

bool CORBA_Object_1_0::_is_a(const char* repositoryId) {
    CurrentHold hold;
    return m_impl->_is_a(repositoryId);
}

bool CORBA_Object_1_0::_non_existent() {
    CurrentHold hold;
    return m_impl->_non_existent();
}

// Without an implementation on this side, or with a null other, the answer is false, so a nil
// reference is not equivalent even to itself.
bool CORBA_Object_1_0::_is_equivalent(const CORBA_Object_1_0* other) {
    CurrentHold hold;
    return other && m_impl && m_impl->_is_equivalent(other->m_impl);
}

std::uint32_t CORBA_Object_1_0::_hash(std::uint32_t maximum) {
    CurrentHold hold;
    // A reference without an implementation hashes to 0.
    return m_impl ? m_impl->_hash(maximum) : 0;
}

CORBA_Request_1_0* CORBA_Object_1_0::_request(const char* operation, std::uint32_t flags) {
    CurrentHold hold;
    CiRequest* request = m_impl->_create_request(operation, flags);
    CORBA_Request_1_0* wrapped = m_factory->wrap_request(request);
    // The request wrapper has taken its own count by now, so the one from _create_request is given
    // up here.
    request->remove_ref();
    return wrapped;
}

// The duplicate is a separate wrapper with its own count on the same CiObject; each of the two
// needs its own CORBA_release.
CORBA_Object_1_0* CORBA_Object_1_0::_duplicate(const CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new CORBA_Object_1_0(*reference);
}

void CORBA_release(CORBA_Object_1_0* reference) {
    delete reference;
}

// This m_impl is the class's own member, apart from the private one in the base, which is null
// when impl is not a CiObject.
CORBA_Current_1_0::CORBA_Current_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory)
    : CORBA_Object_1_0(asObject(impl), factory), m_impl(impl) {}

CORBA_Pollable_1_0::CORBA_Pollable_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory)
    : CORBA_Object_1_0(asObject(impl), factory), m_impl(impl) {}

CORBA_PollableSet_1_0::CORBA_PollableSet_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory)
    : CORBA_Object_1_0(asObject(impl), factory), m_impl(impl) {}
