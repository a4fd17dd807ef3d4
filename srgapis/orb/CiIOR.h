#pragma once

#include "IopTypes.h"

#include <cstdint>

class CiProperties;

// An interoperable object reference: the type id, the tagged profiles, its text form
// "IOR:<hex>" and the decoding of the one profile through which the object is reached.
class CiIOR {
public:
    CiIOR() = default;
    // Parses "IOR:<hex>", also wrapped as "<prefix>_IOR:<hex>::<suffix>"; any other text gives
    // an empty IOR. Truncated octets raise MARSHAL.
    explicit CiIOR(const char* text);
    CiIOR(const CiIOR& other);
    CiIOR& operator=(const CiIOR&) = delete;
    virtual ~CiIOR();

    // A new string (free it with CORBA_string_free).
    char* to_string() const;
    // Chooses and decodes the profile: the first vendor profile (with the wanted transport
    // name, when one is given), else the last IIOP profile ("IOP"). Null for an empty IOR.
    const char* decode_body(const char* wanted);
    // New properties with one reference taken, describing the chosen profile.
    CiProperties* decode_obj_props();
    void encode_obj_props(CiProperties* properties);
    const CORBA_OctetSeq& object_key() const;

    static CiIOR* fix(CiIOR* ior);
    static void release(CiIOR* ior);
    // The one empty IOR that stands for the nil reference.
    static CiIOR* empty();

    const char* type_id() const { return m_ior.type_id.in(); }
    void type_id(const char* id) { m_ior.type_id = CORBA_string_dup(id); }
    IOP_TaggedProfileSeq& profiles() { return m_ior.profiles; }
    const IOP_TaggedProfileSeq& profiles() const { return m_ior.profiles; }
    std::int32_t selected() const { return m_selected; }
    const QEL_ProfileBody* qel_body() const { return m_qelBody; }
    const IIOP_ProfileBody* iiop_body() const { return m_iiopBody; }
    const SSLIOP_SSL* ssl() const { return m_ssl; }
    std::uint32_t ref_count() const { return m_refCount; }

private:
    void freeBodies();

    IOP_IOR m_ior;
    std::int32_t m_selected = -1;
    QEL_ProfileBody* m_qelBody = nullptr;
    IIOP_ProfileBody* m_iiopBody = nullptr;
    SSLIOP_SSL* m_ssl = nullptr;
    // 32 bits: a 16-bit count wraps after 65,535 holders and deletes a live IOR.
    std::uint32_t m_refCount = 0;
};
