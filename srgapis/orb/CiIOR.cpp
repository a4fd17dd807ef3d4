/*
 * Parses, copies, rewrites and counts references to interoperable object references. The
 * constructor turns hexadecimal text into octets and reads the IOR structure from them, and
 * to_string goes the opposite way. decode_body must run before decode_obj_props, encode_obj_props
 * or object_key give anything useful, because it picks one profile and keeps its decoded body, on
 * which those three work. At most one of the vendor body and the IIOP body is held at a time, and
 * the SSL data goes with the IIOP body.
 */
#include "CiIOR.h"

#include "BcBaseMemory.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "CiHex.h"
#include "CiProperties.h"
#include "IoDataMsg.h"

#include <cstring>
#include <vector>

namespace {
BcTraceGroup s_iorIop("CiIop");
} // namespace

CiIOR::CiIOR(const char* text) {
    if (!text)
        return;
    const char* start = text;
    std::size_t length = std::strlen(text);
    const char* wrapped = std::strstr(text, "_IOR:");
    const char* colons = std::strstr(text, "::");
    // For "X_IOR:0001::Y" start skips the underscore and length stops at the colons, leaving
    // "IOR:0001". A "::" that comes before "_IOR:" rules the wrapped form out, and the text is
    // then judged from its first character.
    if (wrapped && (!colons || colons >= wrapped)) {
        start = wrapped + 1;
        const char* end = std::strstr(start, "::");
        length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
    }
    if (length < 4 || std::strncmp(start, "IOR:", 4) != 0)
        return;
    // Pairs of digits up to the first character that is none; the octets decoded so far are
    // all there is, so a cut text fails below as a short message.
    std::vector<unsigned char> octets;
    // The length check above keeps length - 4 from wrapping below zero.
    octets.reserve((length - 4) / 2);
    for (std::size_t i = 4; i + 1 < length; i += 2) {
        int high = ci_hex_digit(start[i]);
        int low = ci_hex_digit(start[i + 1]);
        if (high < 0 || low < 0)
            break;
        octets.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    IoDataMsg msg(octets.data(), static_cast<std::uint32_t>(octets.size()),
                  BcBaseMemory::instance());
    CiCDR cdr(&msg);
    // The byte order comes first in the data, and the reads in _get depend on it.
    cdr.read_byte_order();
    m_ior._get(cdr);
}

// The bodies are copied deeply, since each IOR deletes its own. The reference count is not copied:
// the new IOR starts at 0 and needs its own fix().
CiIOR::CiIOR(const CiIOR& other) : m_ior(other.m_ior), m_selected(other.m_selected) {
    if (other.m_qelBody) {
        m_qelBody = new QEL_ProfileBody(*other.m_qelBody);
    } else if (other.m_iiopBody) {
        m_iiopBody = new IIOP_ProfileBody(*other.m_iiopBody);
        if (other.m_ssl)
            m_ssl = new SSLIOP_SSL(*other.m_ssl);
    }
}

CiIOR::~CiIOR() {
    freeBodies();
}

// Setting the pointers to null lets this run repeatedly: decode_body calls it before each new
// choice, the destructor once more.
void CiIOR::freeBodies() {
    delete m_qelBody;
    m_qelBody = nullptr;
    delete m_iiopBody;
    m_iiopBody = nullptr;
    delete m_ssl;
    m_ssl = nullptr;
}

char* CiIOR::to_string() const {
    IoDataMsg msg(BcBaseMemory::instance());
    CiCDR cdr(&msg);
    cdr.write_byte_order();
    m_ior._put(cdr);
    std::uint32_t size = msg.size();
    // Four characters for "IOR:" and two per octet: 3 octets give 10 characters, with the NUL at
    // index 10. CORBA_string_alloc itself adds the room for the NUL.
    char* text = CORBA_string_alloc(2 * size + 4);
    std::memcpy(text, "IOR:", 4);
    ci_hex_encode(msg.data(), size, text + 4);
    text[2 * size + 4] = '\0';
    return text;
}

// An IIOP profile is only noted by its index and the search goes on, while a matching vendor
// profile sets result and ends the loop. With the profiles IIOP, vendor, IIOP and no wanted name,
// the vendor profile at index 1 wins. A returned vendor name points into the decoded body, so it
// is valid only until the next decode_body or the end of this IOR.
const char* CiIOR::decode_body(const char* wanted) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_iorIop, this, "CiIOR::decode_body", "wanted=%s", wanted ? wanted : "<NULL>");
    freeBodies();
    m_selected = -1;
    const char* result = nullptr;
    const IOP_TaggedProfileSeq& profiles = m_ior.profiles;
    for (std::uint32_t i = 0; i < profiles.length() && !result; ++i) {
        const IOP_TaggedProfile& profile = profiles[i];
        if (profile.tag == TAG_INTERNET_IOP) {
            if (!wanted || std::strcmp(wanted, "IOP") == 0)
                m_selected = static_cast<std::int32_t>(i);
        } else if (profile.tag == QEL_VENDOR_ID) {
            auto* body = new QEL_ProfileBody();
            try {
                ci_decode_encapsulation(profile.profile_data, *body);
            } catch (...) {
                delete body;
                m_selected = -1;
                throw;
            }
            const char* transport = body->transport.in();
            if (!wanted || std::strcmp(wanted, transport) == 0) {
                m_qelBody = body;
                m_selected = static_cast<std::int32_t>(i);
                result = transport;
            } else {
                // m_selected is left alone here, so an IIOP profile noted earlier can still be
                // chosen.
                delete body;
            }
        }
    }
    if (m_selected < 0) {
        const char* id = m_ior.type_id.in();
        // An IOR with neither profiles nor a type id is the nil reference and gives null; one that
        // has either but no profile that fits is an error.
        if (profiles.length() > 0 || (id && *id)) {
            tracer->leave(s_iorIop, "= %s", "<NULL>");
            ci_throw(CORBA_INV_OBJREF(0x51450007, COMPLETED_NO));
        }
        tracer->leave(s_iorIop, "= %s", "<NULL>");
        return nullptr;
    }
    // No result but a valid index means that an IIOP profile was noted; its body is decoded only
    // now, once no vendor profile has matched.
    if (!result) {
        auto* body = new IIOP_ProfileBody();
        try {
            ci_decode_encapsulation(profiles[static_cast<std::uint32_t>(m_selected)].profile_data,
                                    *body);
        } catch (...) {
            delete body;
            m_selected = -1;
            throw;
        }
        m_iiopBody = body;
        result = "IOP";
        for (std::uint32_t c = 0; c < body->components.length(); ++c) {
            const IOP_TaggedComponent& component = body->components[c];
            if (component.tag != TAG_SSL_SEC_TRANS)
                continue;
            auto* ssl = new SSLIOP_SSL();
            try {
                ci_decode_encapsulation(component.component_data, *ssl);
            } catch (...) {
                delete ssl;
                throw;
            }
            // If several SSL components are present, the last one replaces those before it.
            delete m_ssl;
            m_ssl = ssl;
        }
    }
    tracer->leave(s_iorIop, "= %s", result);
    return result;
}

CiProperties* CiIOR::decode_obj_props() {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_iorIop, this, "CiIOR::decode_obj_props", nullptr);
    auto* properties = new CiProperties(BcBaseMemory::instance());
    properties->add_ref();
    if (m_qelBody) {
        properties->from_component_data(m_qelBody->properties);
    } else if (m_iiopBody) {
        // An IIOP body carries no property list, so one is made up from its address. The fixed
        // "ver#" is needed as well: CiORB::ci_match_ior never matches references without a
        // version.
        properties->put_string("hst$", m_iiopBody->host.in());
        properties->put_long("por#", m_iiopBody->port);
        properties->put_long("ver#", 0);
    }
    tracer->leave(s_iorIop, "= %p", static_cast<void*>(properties));
    return properties;
}

void CiIOR::encode_obj_props(CiProperties* properties) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_iorIop, this, "CiIOR::encode_obj_props", "props=%p",
                  static_cast<void*>(properties));
    CORBA_OctetSeq data;
    if (m_qelBody) {
        if (properties)
            properties->gen_component_data(m_qelBody->properties);
        ci_encode_encapsulation(*m_qelBody, data);
    } else if (m_iiopBody) {
        if (m_ssl) {
            m_iiopBody->components.length(1);
            m_iiopBody->components[0].tag = TAG_SSL_SEC_TRANS;
            // The SSL data is nested inside the body's component, so it must be encoded before the
            // body is.
            ci_encode_encapsulation(*m_ssl, m_iiopBody->components[0].component_data);
        }
        ci_encode_encapsulation(*m_iiopBody, data);
    } else {
        tracer->leave(s_iorIop, nullptr);
        return;
    }
    // A body exists only after decode_body has set m_selected, so the index is not negative here.
    m_ior.profiles[static_cast<std::uint32_t>(m_selected)].profile_data = data;
    tracer->leave(s_iorIop, nullptr);
}

const CORBA_OctetSeq& CiIOR::object_key() const {
    if (m_iiopBody)
        return m_iiopBody->object_key;
    if (m_qelBody)
        return m_qelBody->object_key;
    ci_throw(CORBA_INV_OBJREF(0x51450007, COMPLETED_NO));
}

CiIOR* CiIOR::fix(CiIOR* ior) {
    if (ior)
        ++ior->m_refCount;
    return ior;
}

void CiIOR::release(CiIOR* ior) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_iorIop, ior, "CiIOR::release", nullptr);
    if (ior) {
        if (ior->m_refCount == 0) {
            tracer->trace(s_iorIop, TRACE_WARN,
                          "CiIOR::release() called on an IOR that has never been fixed");
        } else {
            --ior->m_refCount;
            tracer->trace(s_iorIop, TRACE_DBG_LO, "CiIOR::release(): --ref_count = %lu",
                          static_cast<unsigned long>(ior->m_refCount));
            // The shared empty IOR has static storage and must not be deleted, even when its count
            // returns to 0.
            if (ior->m_refCount == 0 && ior != empty())
                delete ior;
        }
    }
    tracer->leave(s_iorIop, nullptr);
}

CiIOR* CiIOR::empty() {
    static CiIOR shared;
    // An empty string in place of null lets callers use the type id as text.
    if (!shared.type_id())
        shared.type_id("");
    return &shared;
}
