#pragma once

#include "CiBaseObj.h"

#include <cstdint>

class BcMemory;
class CORBA_OctetSeq;
class CiCurrent;
class CiIOR;
class CiObject;
class CiOrbFactory;
class CiProperties;
class CiTransport;

// Turns stringified references and initial-reference names into objects and back; keeps its
// live objects so that a reference received twice maps to one object.
class CiORB : public CiBaseObj {
public:
    static constexpr std::uint32_t FRAMEWORK_VERSION = 0x30000;

    CiORB(const char* id, CiOrbFactory* factory, BcMemory* memory);
    ~CiORB() override;
    CiORB(const CiORB&) = delete;
    CiORB& operator=(const CiORB&) = delete;

    virtual void ci_fallback_protocol_version();
    // A new object for the IOR with its transport, one count for the caller.
    virtual CiObject* _create_obj_from_ior(CiCurrent* current, CiIOR* ior,
                                           CiProperties* properties);
    virtual bool ci_match_object(CiCurrent* current, CiIOR* ior, CiProperties* properties,
                                 CiObject* object, int& candidate);
    virtual bool ci_match_key(CiCurrent* current, const CORBA_OctetSeq& key,
                              const CORBA_OctetSeq* subid, CiObject* object, int& candidate);
    virtual bool ci_match_ior(CiCurrent* current, CiIOR* ior, CiProperties* properties,
                              CiIOR* other, CiProperties* otherProperties, int& candidate);

    // A new string: the object's IOR text, the empty IOR's for null.
    char* object_to_string(CiCurrent* current, CiObject* object);
    // The object with one count, or null for a text that names none.
    CiObject* string_to_object(CiCurrent* current, const char* text);
    CiObject* resolve_initial_references(CiCurrent* current, const char* name);
    CiObject* ci_ior_to_object(CiCurrent* current, CiIOR* ior);
    // A live object matching the IOR (one count), or null; properties made here are handed
    // to the caller when nothing matched.
    CiObject* ci_lookup_cl_object(CiCurrent* current, CiIOR* ior, CiProperties*& properties);

    void _link_object(CiObject* object);
    void _unlink_object(CiObject* object);

    const char* id() const { return m_id; }
    CiOrbFactory* factory() const { return m_factory; }
    CiObject* objects() const { return m_objects; }
    std::uint32_t framework_version() const { return m_version; }
    BcMemory* memory() const { return m_memory; }

    // The factory's list of ORBs.
    CiORB* next = nullptr;
    CiORB* previous = nullptr;

private:
    BcMemory* m_memory;
    char* m_id;
    CiOrbFactory* m_factory;
    CiObject* m_objects = nullptr;
    std::uint32_t m_version = FRAMEWORK_VERSION;
};

class CiQelORB : public CiORB {
public:
    using CiORB::CiORB;
};

// The process's transport slots: the single-session transport, and the transport of the
// current session when objects are not shared. Both hold a count; clearing releases them.
void ci_clear_transport_slots();
// Lets the transports go that were made for another gateway URL or other proxies than the
// configuration names now, so that the next object gets a connection to the new ones.
void ci_renew_transport(CiCurrent* current);
CiTransport* ci_single_session_transport();
CiTransport* ci_multi_session_transport();
