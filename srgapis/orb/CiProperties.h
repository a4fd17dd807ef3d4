#pragma once

#include "CiBaseObj.h"
#include "CiPropElem.h"

#include <cstdint>

class BcMemory;
class CORBA_OctetSeq;

// The typed, named values an object reference carries (host, port, version, session id,
// flags); travels as text in the vendor profile. Lookups return 0 when found, 1 when not.
class CiProperties : public CiBaseObj {
public:
    explicit CiProperties(BcMemory* memory = nullptr) : m_memory(memory) {}
    ~CiProperties() override;
    CiProperties(const CiProperties&) = delete;
    CiProperties& operator=(const CiProperties&) = delete;

    int get_boolean(const char* key, std::int32_t& value);
    int get_long(const char* key, std::int32_t& value);
    // The stored string itself, not a copy.
    int get_string(const char* key, char*& value);
    // The stored sequence itself.
    int get_opaque(const char* key, CORBA_OctetSeq*& value);
    void put_long(const char* key, std::int32_t value);
    void put_string(const char* key, const char* text);
    // Takes the sequence over and clears the caller's pointer.
    void put_opaque(const char* key, CORBA_OctetSeq*& octets);

    void gen_component_data(CORBA_OctetSeq& data) const;
    void from_component_data(const CORBA_OctetSeq& data);
    bool equals(const CiProperties& other) const;
    bool contains(const CiProperties& other) const;

    const CiPropElem* first() const { return m_head; }
    std::uint32_t count() const;

private:
    CiPropElem* elementFor(const char* key, CiPropElem::Type type);
    void clear();

    BcMemory* m_memory;
    CiPropElem* m_head = nullptr;
};
