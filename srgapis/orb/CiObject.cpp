/*
 * Keeps the ORB, IOR, properties, object key, sub-id and transport behind a reference alive for as
 * long as the object lives. Construction links the object into its ORB's list; _set_ior_props and
 * set_transport then fill in the rest, and may be called again to exchange parts. Counted parts
 * are taken before the old ones are released, and the destructor gives everything back, the ORB
 * last.
 */
#include "CiObject.h"

#include "BcBaseMemory.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "CiIOR.h"
#include "CiORB.h"
#include "CiPropElem.h"
#include "CiProperties.h"
#include "CiRequest.h"
#include "CiTransport.h"
#include "IoDataMsg.h"

namespace {
BcTraceGroup s_obj("CiObj");
}

CiObject::CiObject(CiORB* orb, BcMemory* memory)
    : m_memory(memory ? memory : BcBaseMemory::instance()), m_orb(orb) {
    // Without an ORB the object is in no list, and the destructor skips the unlinking as well.
    if (m_orb) {
        m_orb->add_ref();
        m_orb->_link_object(this);
    }
}

CiObject::~CiObject() {
    delete m_octets;
    if (m_ior)
        CiIOR::release(m_ior);
    delete m_objectKey;
    if (m_firstProperties)
        m_firstProperties->remove_ref();
    if (m_properties)
        m_properties->remove_ref();
    delete m_subid;
    if (m_transport)
        m_transport->remove_ref();
    if (m_orb) {
        // Unlinking needs a live ORB, so it comes before giving up a count that may be the last.
        m_orb->_unlink_object(this);
        m_orb->remove_ref();
    }
}

CiORB* CiObject::get_orb() const {
    if (m_orb)
        m_orb->add_ref();
    return m_orb;
}

bool CiObject::_is_a(const char*) {
    BcTracer::global()->not_implemented(s_obj, "CiObject", "CiObject::_is_a");
    ci_raise<CORBA_INTERNAL>(0x51450020, COMPLETED_NO);
}

bool CiObject::_non_existent() {
    BcTracer::global()->not_implemented(s_obj, "CiObject", "CiObject::_non_existent");
    ci_raise<CORBA_INTERNAL>(0x51450020, COMPLETED_NO);
}

std::uint32_t CiObject::_hash(std::uint32_t maximum) const {
    // The maximum works as a bit mask, not a modulus: address 0x1008 gives 0x402 after the shift,
    // and 0x02 with a maximum of 0xFF.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 2) & maximum;
}

bool CiObject::qel_has_subid() const {
    return m_subid && m_subid->opaque_value();
}

const CORBA_OctetSeq& CiObject::qel_get_subid() const {
    if (!qel_has_subid()) {
        BcTracer::global()->trace(s_obj, TRACE_ERROR,
                                  "qel_get_subid called on object '%p', but no subid is set (use "
                                  "'qel_has_subid' to check for a subid.",
                                  static_cast<const void*>(this));
        ci_raise<CORBA_BAD_PARAM>(0x51450023, COMPLETED_NO);
    }
    return *m_subid->opaque_value();
}

void CiObject::_set_ior_props(CiProperties* properties, const CORBA_OctetSeq* objectKey,
                              CiIOR* ior) {
    if (ior) {
        // Fixing the new IOR before releasing the old one keeps it alive when both are the same.
        CiIOR::fix(ior);
        if (m_ior)
            CiIOR::release(m_ior);
        m_ior = ior;
    }
    if (properties) {
        // The first properties given take two counts, one per field, matching the two releases in
        // the destructor.
        if (!m_firstProperties) {
            properties->add_ref();
            m_firstProperties = properties;
        }
        properties->add_ref();
        if (m_properties)
            m_properties->remove_ref();
        m_properties = properties;
        std::int32_t flag = 0;
        // A failed lookup resets the flag to 0 rather than keeping the value from earlier
        // properties.
        m_transportFlag = properties->get_boolean("tra!", flag) == 0 ? flag : 0;
        CORBA_OctetSeq* subid = nullptr;
        // The first sub-id found stays: later properties replace m_properties but not this
        // element.
        if (!m_subid && properties->get_opaque("sid@", subid) == 0 && subid) {
            m_subid = new CiPropElem(CiPropElem::OPAQUE, "sid@");
            m_subid->set_opaque(new CORBA_OctetSeq(*subid));
        }
    }
    if (objectKey) {
        // Copying before the delete allows the caller to pass this object's own key.
        auto* copy = new CORBA_OctetSeq(*objectKey);
        delete m_objectKey;
        m_objectKey = copy;
    }
}

CiObject* CiObject::ci_clone_with_subid(const CORBA_OctetSeq&) {
    if (qel_has_subid())
        ci_raise<CORBA_BAD_PARAM>(0x5145002C, COMPLETED_NO);
    BcTracer::global()->not_implemented(s_obj, "CiObject", "CiObject::ci_clone");
    ci_raise<CORBA_INTERNAL>(0x51450020, COMPLETED_NO);
}

CiRequest* CiObject::_create_request(const char* operation, std::uint32_t flags) {
    auto* message = new (m_memory) IoDataMsg(m_memory);
    auto* codec = new CiCDR(message);
    auto* request = new (m_memory) CiRequest(operation, flags, this, codec, m_memory);
    request->add_ref();
    return request;
}

void CiObject::set_transport(CiTransport* transport) {
    // Taking the new count first makes it harmless to set the transport already held.
    if (transport)
        transport->add_ref();
    if (m_transport)
        m_transport->remove_ref();
    m_transport = transport;
}
