#pragma once

#include <cstdint>

class CORBA_OctetSeq;

// One typed, named value of an object's properties. The name ends with its type character.
class CiPropElem {
public:
    enum Type : std::uint32_t { BOOLEAN = 0, LONG = 1, STRING = 2, OPAQUE = 3 };

    CiPropElem() = default;
    CiPropElem(Type type, const char* name);
    virtual ~CiPropElem();
    CiPropElem(const CiPropElem&) = delete;
    CiPropElem& operator=(const CiPropElem&) = delete;

    // The first element of the list with that type and name (exact), or null.
    static CiPropElem* _lookup_elem(CiPropElem* head, const char* name, Type type);

    // Appends "name=value;" and a NUL, overwriting the NUL that ended the text so far.
    void append_to(CORBA_OctetSeq& data) const;
    // Reads the element that starts at start; returns where the next one starts, or -1 at the
    // end. filled() tells whether an element of a known type was read.
    long fill_with(const CORBA_OctetSeq& data, long start);
    bool filled() const { return m_filled; }
    // The room the element's text may take.
    std::uint32_t text_length() const;

    void set_long(std::int32_t value);
    void set_string(const char* text);
    void set_opaque(CORBA_OctetSeq* octets);

    Type type() const { return m_type; }
    const char* name() const { return m_name; }
    bool boolean_value() const { return m_boolean != 0; }
    std::int32_t long_value() const { return m_long; }
    char* string_value() const { return m_string; }
    CORBA_OctetSeq* opaque_value() const { return m_opaque; }
    bool same_value(const CiPropElem& other) const;

    CiPropElem* next = nullptr;

private:
    void freeValue();

    Type m_type = BOOLEAN;
    char* m_name = nullptr;
    std::int32_t m_boolean = 0;
    std::int32_t m_long = 0;
    char* m_string = nullptr;
    CORBA_OctetSeq* m_opaque = nullptr;
    bool m_filled = false;
};
