/*
 * Makes version 1.0 pseudo objects around implementation objects and gets the implementation back
 * out of them. Each new wrapper is handed this factory along with its implementation. Object, ORB
 * and request wrappers are made only for a non-null implementation, while the other kinds are made
 * for null as well. The unwrap() overloads accept a null pseudo object and answer null.
 */
#include "CORBA_BridgeFactory_1_0.h"

#include "BcAssert.h"
#include "CORBA_Context_1_0.h"
#include "CORBA_ORB_1_0.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_Request_1_0.h"

#include <new>

CORBA_BridgeFactory_1_0* CORBA_BridgeFactory_1_0::instance() {
    // Built at the first call; the language makes that first call run once even when threads race
    // for it.
    static CORBA_BridgeFactory_1_0 factory;
    return &factory;
}

CORBA_BridgeFactory_1_0* CORBA_MetaFactory(int major, int minor) {
    if (major == 1 && minor == 0)
        return CORBA_BridgeFactory_1_0::instance();
    return nullptr;
}

CORBA_Context_1_0* CORBA_BridgeFactory_1_0::wrap_context(CiBaseObj* impl) {
    // With nothrow, a lack of memory gives null instead of an exception, so the result has to be
    // checked even for a valid impl.
    return new (std::nothrow) CORBA_Context_1_0(impl, this);
}

CiBaseObj* CORBA_BridgeFactory_1_0::unwrap(const CORBA_Context_1_0* pseudo) {
    // A wrapper made around null gives that null back, so a null result does not prove that pseudo
    // was null.
    return pseudo ? pseudo->impl() : nullptr;
}

CORBA_Current_1_0* CORBA_BridgeFactory_1_0::wrap_current(CiBaseObj* impl) {
    return new (std::nothrow) CORBA_Current_1_0(impl, this);
}

CiBaseObj* CORBA_BridgeFactory_1_0::unwrap(const CORBA_Current_1_0* pseudo) {
    return pseudo ? pseudo->current_impl() : nullptr;
}

CORBA_Object_1_0* CORBA_BridgeFactory_1_0::wrap_object(CiObject* impl) {
    // Null therefore comes back in two cases: there was nothing to wrap, or memory ran out.
    if (!impl)
        return nullptr;
    return new (std::nothrow) CORBA_Object_1_0(impl, this);
}

CiObject* CORBA_BridgeFactory_1_0::unwrap(const CORBA_Object_1_0* pseudo) {
    return pseudo ? pseudo->impl() : nullptr;
}

CORBA_ORB_1_0* CORBA_BridgeFactory_1_0::wrap_orb(CiORB* impl) {
    if (!impl)
        return nullptr;
    return new (std::nothrow) CORBA_ORB_1_0(impl, this);
}

CiORB* CORBA_BridgeFactory_1_0::unwrap(const CORBA_ORB_1_0* pseudo) {
    return pseudo ? pseudo->impl() : nullptr;
}

CORBA_Request_1_0* CORBA_BridgeFactory_1_0::wrap_request(CiRequest* impl) {
    if (!impl)
        return nullptr;
    return new (std::nothrow) CORBA_Request_1_0(impl, this);
}

CiRequest* CORBA_BridgeFactory_1_0::unwrap(const CORBA_Request_1_0* pseudo) {
    return pseudo ? pseudo->impl() : nullptr;
}

CORBA_Pollable_1_0* CORBA_BridgeFactory_1_0::wrap_pollable(CiBaseObj* impl) {
    return new (std::nothrow) CORBA_Pollable_1_0(impl, this);
}

CiBaseObj* CORBA_BridgeFactory_1_0::unwrap(const CORBA_Pollable_1_0* pseudo) {
    return pseudo ? pseudo->pollable_impl() : nullptr;
}

CORBA_PollableSet_1_0* CORBA_BridgeFactory_1_0::wrap_pollable_set(CiBaseObj* impl) {
    return new (std::nothrow) CORBA_PollableSet_1_0(impl, this);
}

CiBaseObj* CORBA_BridgeFactory_1_0::unwrap(const CORBA_PollableSet_1_0* pseudo) {
    return pseudo ? pseudo->pollable_set_impl() : nullptr;
}
