#pragma once

#include "CORBA_OctetSeq.h"
#include "CiBaseObj.h"

#include <cstdint>

class BcMemory;
class CiIOR;
class CiORB;
class CiPropElem;
class CiProperties;
class CiRequest;
class CiTransport;

// The ORB's object behind every reference: its ORB, IOR and properties, sub-id, object key
// and the transport its requests travel over. Shared by references and requests; the last
// release unlinks it from its ORB.
class CiObject : public CiBaseObj {
public:
    // Takes a count of the ORB (none for the process state) and links into its list.
    CiObject(CiORB* orb, BcMemory* memory);
    ~CiObject() override;
    CiObject(const CiObject&) = delete;
    CiObject& operator=(const CiObject&) = delete;

    // The ORB with one count taken, or null.
    CiORB* get_orb() const;
    CiORB* orb() const { return m_orb; }

    virtual bool _is_a(const char* repositoryId);
    virtual bool _non_existent();
    bool _is_equivalent(const CiObject* other) const { return other == this; }
    std::uint32_t _hash(std::uint32_t maximum) const;

    bool qel_has_subid() const;
    const CORBA_OctetSeq& qel_get_subid() const;
    // Each given part replaces the held one; the first properties ever given are kept.
    void _set_ior_props(CiProperties* properties, const CORBA_OctetSeq* objectKey, CiIOR* ior);
    CiObject* ci_clone_with_subid(const CORBA_OctetSeq& subid);
    // A new request on this object with one count taken.
    CiRequest* _create_request(const char* operation, std::uint32_t flags);

    CiPropElem* subid_element() const { return m_subid; }
    CiProperties* first_properties() const { return m_firstProperties; }
    CiProperties* properties() const { return m_properties; }
    const CORBA_OctetSeq* object_key() const { return m_objectKey; }
    CiIOR* ior() const { return m_ior; }
    std::int32_t transport_flag() const { return m_transportFlag; }
    CiTransport* transport() const { return m_transport; }
    // Takes a count of the transport and releases the one held.
    void set_transport(CiTransport* transport);
    BcMemory* memory() const { return m_memory; }

    // The ORB's list of live objects.
    CiObject* next = nullptr;
    CiObject* previous = nullptr;

private:
    BcMemory* m_memory;
    CORBA_OctetSeq* m_octets = nullptr;
    std::uint32_t m_word = 0;
    CiORB* m_orb;
    CiProperties* m_firstProperties = nullptr;
    CiProperties* m_properties = nullptr;
    CiPropElem* m_subid = nullptr;
    CORBA_OctetSeq* m_objectKey = nullptr;
    CiIOR* m_ior = nullptr;
    std::int32_t m_transportFlag = 0;
    CiTransport* m_transport = nullptr;
};
