/*
 * Turns one typed, named value into text of the form name=value; and back. The setters and the
 * reader clear the old value through freeValue before they store a new one. append_to writes the
 * element at the end of a sequence; fill_with reads one from a given position and returns where to
 * go on, so a caller can walk a whole text. The text shows the type only through the last
 * character of the name ('!', '#', '$' or '@'), so a name must end with the character that fits
 * its type, or fill_with reads it as something else.
 */
#include "CiPropElem.h"

#include "BcTracer.h"
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CiHex.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
BcTraceGroup s_propElemIop("CiIop");

// The octet at i, or NUL beyond the data.
char at(const CORBA_OctetSeq& data, long i) {
    // Because positions past the end read as NUL, the scans in fill_with stop on a text that was
    // cut off and need no length checks of their own.
    return i >= 0 && static_cast<std::uint32_t>(i) < data.length()
               ? static_cast<char>(data.get_buffer()[i])
               : '\0';
}
} // namespace

CiPropElem::CiPropElem(Type type, const char* name)
    : m_type(type), m_name(CORBA_string_dup(name)) {}

CiPropElem::~CiPropElem() {
    freeValue();
    CORBA_string_free(m_name);
}

// Resets the fields of all types, not just the current one, so a value of an earlier type cannot
// linger. The name and the type stay as they are.
void CiPropElem::freeValue() {
    CORBA_string_free(m_string);
    m_string = nullptr;
    delete m_opaque;
    m_opaque = nullptr;
    m_boolean = 0;
    m_long = 0;
}

// Type and name must both match, so elements of different types may share a name. Among duplicates
// the one nearest the head wins.
CiPropElem* CiPropElem::_lookup_elem(CiPropElem* head, const char* name, Type type) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_propElemIop, nullptr, "CiPropElem::_lookup_elem", "key=%s", name);
    CiPropElem* found = nullptr;
    for (CiPropElem* e = head; e && !found; e = e->next)
        if (e->m_type == type && std::strcmp(e->m_name, name) == 0)
            found = e;
    tracer->leave(s_propElemIop, "= %p", static_cast<void*>(found));
    return found;
}

void CiPropElem::set_long(std::int32_t value) {
    freeValue();
    m_long = value;
}

void CiPropElem::set_string(const char* text) {
    // The copy is made before the old value is freed, because text may point to this element's own
    // string. A null text is stored as an empty string.
    char* copy = CORBA_string_dup(text ? text : "");
    freeValue();
    m_string = copy;
}

void CiPropElem::set_opaque(CORBA_OctetSeq* octets) {
    // Storing the sequence already held must end here: freeValue would delete it and leave
    // m_opaque dangling. Any other sequence belongs to the element from now on.
    if (octets == m_opaque)
        return;
    freeValue();
    m_opaque = octets;
}

// Gives an upper bound, without the final NUL. A boolean adds "=T;", a long adds '=', up to eight
// hex digits and ';', an opaque value takes two digits per octet, and a string may need a
// backslash before each character. So "hst$" with the value "ab" gives 4 + 4 + 2 = 10, though its
// text takes only 8.
std::uint32_t CiPropElem::text_length() const {
    std::uint32_t name = static_cast<std::uint32_t>(std::strlen(m_name));
    switch (m_type) {
    case BOOLEAN:
        return name + 3;
    case LONG:
        return name + 10;
    case STRING:
        return name + 2 * static_cast<std::uint32_t>(std::strlen(m_string ? m_string : "")) + 2;
    case OPAQUE:
        return name + 2 * (m_opaque ? m_opaque->length() : 0) + 2;
    }
    return name + 2;
}

void CiPropElem::append_to(CORBA_OctetSeq& data) const {
    BcTracer::global()->enter(s_propElemIop, this, "CiPropElem::append_to", nullptr);
    std::uint32_t p = data.length();
    if (p != 0 && data.get_buffer()[p - 1] == 0)
        --p;
    std::string text = m_name;
    text += '=';
    switch (m_type) {
    case BOOLEAN:
        text += m_boolean ? 'T' : 'F';
        break;
    case LONG: {
        char digits[16];
        // Going through the 32-bit type keeps a negative value at eight digits even where long has
        // 64 bits: -1 is written as FFFFFFFF.
        std::snprintf(digits, sizeof digits, "%lX",
                      static_cast<unsigned long>(static_cast<std::uint32_t>(m_long)));
        text += digits;
        break;
    }
    case STRING:
        for (const char* c = m_string ? m_string : ""; *c; ++c) {
            // A bare ';' would end the value and a bare backslash would start an escape, so a;b is
            // written as a\;b. fill_with takes the backslash off again.
            if (*c == ';' || *c == '\\')
                text += '\\';
            text += *c;
        }
        break;
    case OPAQUE:
        if (m_opaque && m_opaque->length()) {
            std::string hex(2 * m_opaque->length(), '0');
            ci_hex_encode(m_opaque->get_buffer(), m_opaque->length(), hex.data());
            text += hex;
        }
        break;
    }
    text += ';';
    auto size = static_cast<std::uint32_t>(text.size());
    // The buffer is fetched anew after this call, since growing a sequence may move its storage.
    data.length(p + size + 1);
    std::memcpy(data.get_buffer() + p, text.data(), size);
    data.get_buffer()[p + size] = 0;
    BcTracer::global()->leave(s_propElemIop, nullptr);
}

// For "por#=1F90;" with its NUL, read from 0, the name scan stops at 3 on '#', the value runs from
// 5 up to the ';' at 9, and the long becomes 0x1F90, or 8080. The old name and value are dropped
// first, so a failed read leaves an element without a name and not filled.
long CiPropElem::fill_with(const CORBA_OctetSeq& data, long start) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_propElemIop, this, "CiPropElem::fill_with", "start_pos=%ld", start);
    freeValue();
    CORBA_string_free(m_name);
    m_name = nullptr;
    m_filled = false;
    auto end = [&](long result) {
        tracer->leave(s_propElemIop, "= %ld", result);
        return result;
    };
    if (start < 0 || at(data, start) == '\0')
        return end(-1);
    long i = start;
    while (std::isalnum(static_cast<unsigned char>(at(data, i))))
        ++i;
    char typeChar = at(data, i);
    // A name must be followed by its type character and "="; anything else ends the text.
    if (i == start || at(data, i + 1) != '=')
        return end(-1);
    long valueStart = i + 2;
    long valueEnd = valueStart;
    std::string value;
    if (typeChar == '$') {
        // Escapes are taken pairwise, so a ';' ends the value only when it is not escaped.
        for (char c; (c = at(data, valueEnd)) != ';'; ++valueEnd) {
            if (c == '\0')
                return end(-1);
            if (c == '\\') {
                ++valueEnd;
                c = at(data, valueEnd);
                if (c == '\0')
                    return end(-1);
            }
            value += c;
        }
    } else {
        for (char c; (c = at(data, valueEnd)) != ';'; ++valueEnd) {
            if (c == '\0')
                return end(-1);
            value += c;
        }
    }
    // The length i - start + 1 takes in the type character, so the stored name matches keys such
    // as "por#".
    std::string name(reinterpret_cast<const char*>(data.get_buffer()) + start,
                     static_cast<std::size_t>(i - start + 1));
    m_name = CORBA_string_dup(name.c_str());
    switch (typeChar) {
    case '!':
        m_type = BOOLEAN;
        m_boolean = !value.empty() && value[0] == 'T';
        m_filled = true;
        tracer->trace(s_propElemIop, TRACE_DBG_LO, "boolean elem '%s' set to %s", m_name,
                      m_boolean ? "TRUE" : "FALSE");
        break;
    case '#': {
        m_type = LONG;
        // Up to eight digits as the 32-bit pattern, so negative values come back unchanged.
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < value.size(); ++k) {
            // The first character that is no hex digit ends the number, and an empty value gives
            // 0. A ninth significant digit sets all bits, and further digits leave them so.
            int digit = ci_hex_digit(value[k]);
            if (digit < 0)
                break;
            bits =
                bits > 0x0FFFFFFFu ? 0xFFFFFFFFu : (bits << 4 | static_cast<std::uint32_t>(digit));
        }
        m_long = static_cast<std::int32_t>(bits);
        m_filled = true;
        tracer->trace(s_propElemIop, TRACE_DBG_LO, "long property '%s' set to %ld(0x%lX)", m_name,
                      static_cast<long>(m_long), static_cast<unsigned long>(bits));
        break;
    }
    case '$':
        m_type = STRING;
        m_string = CORBA_string_dup(value.c_str());
        m_filled = true;
        tracer->trace(s_propElemIop, TRACE_DBG_LO, "string elem '%s' set to '%s'", m_name,
                      m_string);
        break;
    case '@': {
        m_type = OPAQUE;
        auto* octets = new CORBA_OctetSeq();
        // An odd last digit is dropped, so "ABC" gives the single octet AB. A character that is no
        // hex digit counts as 0.
        auto count = static_cast<std::uint32_t>(value.size() / 2);
        octets->length(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            int high = ci_hex_digit(value[2 * k]);
            int low = ci_hex_digit(value[2 * k + 1]);
            octets->get_buffer()[k] =
                static_cast<unsigned char>((high < 0 ? 0 : high) << 4 | (low < 0 ? 0 : low));
        }
        m_opaque = octets;
        m_filled = true;
        tracer->trace(s_propElemIop, TRACE_DBG_LO, "opaque property '%s' set to '%s'", m_name,
                      value.c_str());
        break;
    }
    // The element stays unfilled, but the position still moves past it, so one unknown type does
    // not stop the reading of those that follow.
    default:
        tracer->trace(s_propElemIop, TRACE_INFO, "property ingnored: '%s' (unknown type: '%c')",
                      m_name, typeChar);
        break;
    }
    long next = valueEnd + 1;
    // With at most one octet left, normally the closing NUL, there is no further element. The one
    // just read is still good, so callers must ask filled() and not judge by the -1.
    if (next + 1 >= static_cast<long>(data.length()))
        return end(-1);
    return end(next);
}

// Compares only the field of this element's type, so the caller must pair elements of the same
// type. A null string equals an empty one, and a null sequence equals one of length 0; memcmp is
// skipped then, as there may be no sequence to read.
bool CiPropElem::same_value(const CiPropElem& other) const {
    switch (m_type) {
    case BOOLEAN:
        return (m_boolean != 0) == (other.m_boolean != 0);
    case LONG:
        return m_long == other.m_long;
    case STRING:
        return std::strcmp(m_string ? m_string : "", other.m_string ? other.m_string : "") == 0;
    case OPAQUE: {
        std::uint32_t a = m_opaque ? m_opaque->length() : 0;
        std::uint32_t b = other.m_opaque ? other.m_opaque->length() : 0;
        return a == b && (a == 0 || std::memcmp(m_opaque->get_buffer(),
                                                other.m_opaque->get_buffer(), a) == 0);
    }
    }
    return false;
}
