/*
 * Keeps a singly linked list of property elements, which it owns, and moves the whole list to and
 * from its text form. The get methods look an element up by key and type and hand out its value;
 * the put methods go through elementFor, which finds the element or makes it. Writing and reading
 * leave the form of each element to CiPropElem and handle only the buffer, the position and the
 * links. Comparison ignores the order of the list.
 */
#include "CiProperties.h"

#include "BcTracer.h"
#include "CORBA_OctetSeq.h"

namespace {
BcTraceGroup s_propertiesIop("CiIop");

// Takes the result code of the get methods, where 0 means found, the reverse of a truth value.
const char* found(int result) {
    return result == 0 ? "<FOUND>" : "<NOT_FOUND>";
}
} // namespace

CiProperties::~CiProperties() {
    clear();
}

void CiProperties::clear() {
    while (m_head) {
        // The link is read before the delete, as it lies inside the element. The loop leaves
        // m_head null, so the list can be filled again.
        CiPropElem* next = m_head->next;
        delete m_head;
        m_head = next;
    }
}

std::uint32_t CiProperties::count() const {
    std::uint32_t n = 0;
    for (const CiPropElem* e = m_head; e; e = e->next)
        ++n;
    return n;
}

// When the key is missing, value is left untouched, here and in the other get methods, so a caller
// can set a default beforehand.
int CiProperties::get_boolean(const char* key, std::int32_t& value) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_propertiesIop, this, "CiProperties::get_boolean", "key=%s", key);
    CiPropElem* e = CiPropElem::_lookup_elem(m_head, key, CiPropElem::BOOLEAN);
    if (e) {
        value = e->boolean_value() ? 1 : 0;
        tracer->trace(s_propertiesIop, TRACE_DBG_LO, "value=%s", value ? "TRUE" : "FALSE");
    }
    tracer->leave(s_propertiesIop, "= %s", found(e ? 0 : 1));
    return e ? 0 : 1;
}

int CiProperties::get_long(const char* key, std::int32_t& value) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_propertiesIop, this, "CiProperties::get_long", "key=%s", key);
    CiPropElem* e = CiPropElem::_lookup_elem(m_head, key, CiPropElem::LONG);
    if (e) {
        value = e->long_value();
        tracer->trace(s_propertiesIop, TRACE_DBG_LO, "value=%ld (0x%lX)", static_cast<long>(value),
                      static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
    }
    tracer->leave(s_propertiesIop, "= %s", found(e ? 0 : 1));
    return e ? 0 : 1;
}

int CiProperties::get_string(const char* key, char*& value) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_propertiesIop, this, "CiProperties::get_string", "key=%s", key);
    CiPropElem* e = CiPropElem::_lookup_elem(m_head, key, CiPropElem::STRING);
    if (e) {
        // The pointer is good only until this element gets a new value or is deleted, for instance
        // by from_component_data.
        value = e->string_value();
        tracer->trace(s_propertiesIop, TRACE_DBG_LO, "value=%s", value);
    }
    tracer->leave(s_propertiesIop, "= %s", found(e ? 0 : 1));
    return e ? 0 : 1;
}

int CiProperties::get_opaque(const char* key, CORBA_OctetSeq*& value) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_propertiesIop, this, "CiProperties::get_opaque", "key=%s", key);
    CiPropElem* e = CiPropElem::_lookup_elem(m_head, key, CiPropElem::OPAQUE);
    if (e)
        value = e->opaque_value();
    tracer->leave(s_propertiesIop, "= %s", found(e ? 0 : 1));
    return e ? 0 : 1;
}

// A new element goes to the front, so elements added by the put methods are written out with the
// newest first. The same key under another type makes a second element and does not replace the
// first.
CiPropElem* CiProperties::elementFor(const char* key, CiPropElem::Type type) {
    CiPropElem* e = CiPropElem::_lookup_elem(m_head, key, type);
    if (!e) {
        e = new CiPropElem(type, key);
        e->next = m_head;
        m_head = e;
    }
    return e;
}

void CiProperties::put_long(const char* key, std::int32_t value) {
    BcTracer::global()->enter(s_propertiesIop, this, "CiProperties::put_long",
                              "key=%s, val=%ld(0x%lX)", key, static_cast<long>(value),
                              static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
    elementFor(key, CiPropElem::LONG)->set_long(value);
    BcTracer::global()->leave(s_propertiesIop, nullptr);
}

void CiProperties::put_string(const char* key, const char* text) {
    BcTracer::global()->enter(s_propertiesIop, this, "CiProperties::put_string", "key=%s, val=%s",
                              key, text ? text : "<NULL>");
    elementFor(key, CiPropElem::STRING)->set_string(text);
    BcTracer::global()->leave(s_propertiesIop, nullptr);
}

void CiProperties::put_opaque(const char* key, CORBA_OctetSeq*& octets) {
    BcTracer::global()->enter(s_propertiesIop, this, "CiProperties::put_opaque", "key=%s", key);
    elementFor(key, CiPropElem::OPAQUE)->set_opaque(octets);
    // The element now owns the sequence. Clearing the caller's pointer, which is passed by
    // reference, keeps the caller from deleting it a second time.
    octets = nullptr;
    BcTracer::global()->leave(s_propertiesIop, nullptr);
}

void CiProperties::gen_component_data(CORBA_OctetSeq& data) const {
    BcTracer::global()->enter(s_propertiesIop, this, "CiProperties::gen_component_data", nullptr);
    std::uint32_t room = 0;
    // The extra 1 covers the NUL behind each text. A long named "por#" thus counts 4 + 10 + 1 =
    // 15.
    for (const CiPropElem* e = m_head; e; e = e->next)
        room += e->text_length() + 1;
    data.length(room);
    // Back to length 0, so that the first append_to starts at the beginning and not behind the
    // room asked for. An empty list leaves the sequence empty, without even a NUL.
    data.length(0);
    for (const CiPropElem* e = m_head; e; e = e->next)
        e->append_to(data);
    BcTracer::global()->leave(s_propertiesIop, nullptr);
}

void CiProperties::from_component_data(const CORBA_OctetSeq& data) {
    BcTracer::global()->enter(s_propertiesIop, this, "CiProperties::from_component_data", nullptr);
    clear();
    // tail points to the link to be set next, first m_head and then the next field of the last
    // element, so the list keeps the order of the text. Duplicates are all linked, and lookups
    // then find the first.
    CiPropElem** tail = &m_head;
    long position = 0;
    while (position >= 0 && static_cast<std::uint32_t>(position) < data.length()) {
        auto* e = new CiPropElem();
        position = e->fill_with(data, position);
        // This is asked before the position is looked at again, because the last element comes
        // back filled together with -1. Elements that were not filled are deleted here, as nothing
        // links to them.
        if (e->filled()) {
            *tail = e;
            tail = &e->next;
        } else {
            delete e;
        }
    }
    BcTracer::global()->leave(s_propertiesIop, nullptr);
}

// True when other holds each element of this list with the same name, type and value. Further
// elements in other do not matter, and an empty list gives true for any other.
bool CiProperties::contains(const CiProperties& other) const {
    for (const CiPropElem* e = m_head; e; e = e->next) {
        const CiPropElem* match = CiPropElem::_lookup_elem(other.m_head, e->name(), e->type());
        if (!match || !e->same_value(*match))
            return false;
    }
    return true;
}

bool CiProperties::equals(const CiProperties& other) const {
    // One direction alone would accept a list with extra elements, so both are checked.
    return contains(other) && other.contains(*this);
}
