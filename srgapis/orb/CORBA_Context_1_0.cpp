/*
 * Takes one count of a non-null implementation at construction; a CiBaseObj_var gives it back at
 * destruction.
 */
#include "CORBA_Context_1_0.h"

#include "CiBaseObj.h"

CORBA_Context_1_0::CORBA_Context_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory)
    : m_impl(impl), m_factory(factory) {
    if (m_impl)
        m_impl->add_ref();
}

CORBA_Context_1_0::~CORBA_Context_1_0() {
    if (m_impl) {
        CiBaseObj_var release(m_impl);
        m_impl = nullptr;
    }
}
