/*
 * Turns object references into objects and back, and decides which connection an object uses.
 * string_to_object and resolve_initial_references lead to ci_ior_to_object, which picks the
 * profile, searches the ORB's object list for a match and otherwise has _create_obj_from_ior build
 * a new object. Apart from callback objects, new objects take their transport from one of two
 * file-wide slots, one of them for multisession use; a missing transport is assembled from a
 * driver and a stack of modules. ci_renew_transport empties a slot whose gateway or proxy settings
 * have changed, so it must run before objects are made for new settings.
 */
#include "CiORB.h"

#include "BcBaseMemory.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiGiopMsgMod.h"
#include "CiGiopProtoMod.h"
#include "CiIOR.h"
#include "CiObject.h"
#include "CiProperties.h"
#include "CiQelOrbFactory.h"
#include "CiTransport.h"
#include "ConnectProtoMod.h"
#include "HttpTunnelMod.h"
#include "IoAutoConnMod.h"
#include "IoCtrlMsgs.h"
#include "IoDriver.h"
#include "IoException.h"
#include "IoModuleSeq.h"
#include "IoSSLMod.h"
#include "IoStScheduler.h"
#include "NetAddress.h"
#include "ProxyModWizard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
BcTraceGroup s_orb("CiOrb");

// Each slot holds one reference to its transport, or null until one is made. Objects using the
// transport are not affected when a slot lets it go.
CiTransport* s_singleSession = nullptr;
CiTransport* s_multiSession = nullptr;
// The gateway and proxy settings each slot's transport was made for.
std::string s_singleSessionSettings;
std::string s_multiSessionSettings;

// The new transport gets its reference before the old one loses its own, so storing the same
// transport again cannot destroy it. The slot is already updated when remove_ref runs, so no code
// run by that release finds the old pointer in it.
void setSlot(CiTransport*& slot, CiTransport* transport) {
    if (transport)
        transport->add_ref();
    CiTransport* old = slot;
    slot = transport;
    if (old)
        old->remove_ref();
}

// A setting that cannot be read counts as false, since value is used only when the call succeeds.
bool flag(CiCurrent* current, const char* name) {
    int value = 0;
    return current->context()->qel_get_boolean(current, "", name, value) && value;
}

// An empty setting counts as absent, so callers need to test for null only.
const char* text(CiCurrent* current, const char* name) {
    const char* value = current->context()->qel_get_value(current, name);
    return value && *value ? value : nullptr;
}

// What a transport is made from: the gateway's URL and the proxies.
std::string transportSettings(CiCurrent* current) {
    std::string settings;
    for (const char* name : {"ServerProxyURL", "WebProxyAddr", "SocksAddr", "ProxyPath"}) {
        const char* value = text(current, name);
        // The newline after each value, even an absent one, keeps the positions apart: "p" as
        // WebProxyAddr gives "\np\n\n\n", as SocksAddr "\n\np\n\n". Without it, moving an address
        // from one setting to the other would go unnoticed.
        settings += value ? value : "";
        settings += '\n';
    }
    return settings;
}

// The length test comes before memcmp because the buffer of an empty sequence may be null.
bool sameOctets(const CORBA_OctetSeq& a, const CORBA_OctetSeq& b) {
    return a.length() == b.length() &&
           (a.length() == 0 || std::memcmp(a.get_buffer(), b.get_buffer(), a.length()) == 0);
}

// The modules made for a new transport until the stack takes them over. The proxies'
// sequence deletes the modules it still holds itself.
struct NewModules {
    std::unique_ptr<IoModuleSeq> proxies;
    IoSSLMod* ssl = nullptr;
    HttpTunnelMod* tunnel = nullptr;
    // Frees what has not been handed over when building the transport ends in an exception. A
    // pointer must be cleared once the transport has its module, or the module would be deleted
    // twice.
    ~NewModules() {
        delete ssl;
        delete tunnel;
    }
};
} // namespace

// The settings strings can stay as they are, because they are compared only while their slot is
// filled.
void ci_clear_transport_slots() {
    setSlot(s_multiSession, nullptr);
    setSlot(s_singleSession, nullptr);
}

namespace {
// The old gateway's connection ends now, not when the last object of the old session goes;
// the transport itself stays for the objects that still hold it.
void letGo(CiTransport*& slot) {
    BcTracer::global()->trace(s_orb, TRACE_INFO,
                              "ci_renew_transport: gateway or proxy changed, new connection");
    try {
        // The Close is sent while the slot still holds its reference, so the transport is alive
        // during the call.
        slot->putdown(slot->downq(),
                      new (BcBaseMemory::instance()) IoCloseMsg(BcBaseMemory::instance()));
    } catch (...) {
        // A connection that cannot even be closed is let go all the same.
    }
    setSlot(slot, nullptr);
}
} // namespace

// Compares the present settings with those recorded when each transport was made.
// _create_obj_from_ior does not compare them when it reuses a filled slot, so without this call a
// new gateway or proxy would not reach the next object.
void ci_renew_transport(CiCurrent* current) {
    std::string settings = transportSettings(current);
    if (s_singleSession && settings != s_singleSessionSettings)
        letGo(s_singleSession);
    if (s_multiSession && settings != s_multiSessionSettings)
        letGo(s_multiSession);
}

// No reference is added for the caller; the pointer may be null and is only sure to stay valid
// while the slot or another holder keeps the transport.
CiTransport* ci_single_session_transport() {
    return s_singleSession;
}

CiTransport* ci_multi_session_transport() {
    return s_multiSession;
}

CiORB::CiORB(const char* id, CiOrbFactory* factory, BcMemory* memory)
    : m_memory(memory), m_id(CORBA_string_dup(id ? id : "QEL")), m_factory(factory) {}

CiORB::~CiORB() {
    CORBA_string_free(m_id);
    m_id = nullptr;
    if (m_factory)
        m_factory->unlinkOrb(this);
    m_factory = nullptr;
    // The list does not own its objects, so they are not released here.
    m_objects = nullptr;
}

void CiORB::ci_fallback_protocol_version() {
    BcTracer::global()->not_implemented(s_orb, "CiORB", "CiORB::ci_fallback_protocol_version()");
    ci_raise<CORBA_INTERNAL>(0x51450020, COMPLETED_NO);
}

// Puts the object at the head, so searches meet the newest object first. The links are in the
// object itself and no reference is taken, so an object must be unlinked before it is destroyed.
void CiORB::_link_object(CiObject* object) {
    BcTracer::global()->enter(s_orb, this, "CiORB::_link_object", nullptr);
    object->previous = nullptr;
    object->next = m_objects;
    if (m_objects)
        m_objects->previous = object;
    m_objects = object;
    BcTracer::global()->leave(s_orb, nullptr);
}

void CiORB::_unlink_object(CiObject* object) {
    BcTracer::global()->enter(s_orb, this, "Ci::_unlink_object", "obj=%p",
                              static_cast<void*>(object));
    // An object with no predecessor that is not the head is not on the list, and the head stays as
    // it is. As both links are cleared at the end, unlinking the same object twice does no harm.
    if (object->previous)
        object->previous->next = object->next;
    else if (m_objects == object)
        m_objects = object->next;
    if (object->next)
        object->next->previous = object->previous;
    object->next = object->previous = nullptr;
    BcTracer::global()->leave(s_orb, nullptr);
}

// A null object gives the text of the empty IOR, so nil references can be written too. The caller
// frees the returned string.
char* CiORB::object_to_string(CiCurrent*, CiObject* object) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_orb, this, "CiORB::object_to_string", nullptr);
    char* result = nullptr;
    if (!object) {
        result = CiIOR::empty()->to_string();
    } else {
        if (!object->ior()) {
            tracer->leave(s_orb, nullptr);
            ci_raise<CORBA_BAD_INV_ORDER>(0x51450046, COMPLETED_NO);
        }
        result = object->ior()->to_string();
    }
    tracer->leave(s_orb, "= %s", result ? result : "<NULL>");
    return result;
}

// Null text, and text without an "IOR:" form, gives an empty IOR and so a null object, not an
// exception. The reference taken by fix() is given back on each way out, and ior is still null
// when the parsing itself throws. An IoException is turned into BAD_PARAM.
CiObject* CiORB::string_to_object(CiCurrent* current, const char* text) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_orb, this, "CiORB::string_to_object", nullptr);
    CiIOR* ior = nullptr;
    CiObject* object = nullptr;
    try {
        ior = CiIOR::fix(new CiIOR(text ? text : ""));
        object = ci_ior_to_object(current, ior);
    } catch (const CORBA_Exception&) {
        if (ior)
            CiIOR::release(ior);
        tracer->leave(s_orb, nullptr);
        throw;
    } catch (const IoException& e) {
        if (ior)
            CiIOR::release(ior);
        tracer->trace(s_orb, TRACE_NOTICE, "CiORB::string_to_object: %s", e.text());
        tracer->leave(s_orb, nullptr);
        ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
    }
    CiIOR::release(ior);
    tracer->leave(s_orb, "= %p", static_cast<void*>(object));
    return object;
}

CiObject* CiORB::resolve_initial_references(CiCurrent* current, const char* name) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_orb, this, "CiORB::resolve_initial_references", nullptr);
    // ORBInitRef takes precedence; BootObjects is asked only when the first section has no such
    // name.
    const char* value = current->context()->qel_get_value(current, "ORBInitRef", name);
    if (!value)
        value = current->context()->qel_get_value(current, "BootObjects", name);
    if (!value) {
        tracer->trace(s_orb, TRACE_ERROR,
                      "resolve_initial_references: '%s' is not a valid name(check %s section in "
                      "your qel.ini.",
                      name ? name : "<NULL>", "BootObjects");
        tracer->leave(s_orb, nullptr);
        ci_raise<CORBA_INVALID_NAME>(0, COMPLETED_NO);
    }
    // The value is copied because string_to_object can change settings in the same context before
    // it is done with the text.
    std::string copy = value;
    CiObject* object = string_to_object(current, copy.c_str());
    tracer->leave(s_orb, "= %p", static_cast<void*>(object));
    return object;
}

// Gives the matching object or a new one, or null for an empty IOR. decode_body has to come first,
// since the properties and the object key used further down are taken from the body it selects.
CiObject* CiORB::ci_ior_to_object(CiCurrent* current, CiIOR* ior) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_orb, this, "CiORB::ci_ior_to_object", nullptr);
    const char* chosen = ior->decode_body(nullptr);
    if (!chosen) {
        tracer->leave(s_orb, "= %p", static_cast<void*>(nullptr));
        return nullptr;
    }
    std::string name = chosen;
    CiProperties* properties = nullptr;
    CiObject* object = nullptr;
    try {
        CiQelOrbFactory* factory =
            CiQelOrbFactory::getFactory(current, current->arguments(), m_memory);
        // With a gateway URL set, the factory is asked for "QEL" whatever transport the profile
        // names, even for an IIOP profile.
        if (text(current, "ServerProxyURL"))
            name = "QEL";
        CiORB* orb =
            factory->create(current, current->arguments(), name.c_str(), FRAMEWORK_VERSION);
        if (orb) {
            // When nothing matches, properties comes back filled and with a reference, ready for
            // the new object; this method gives that reference back on success and on failure.
            object = ci_lookup_cl_object(current, ior, properties);
            if (!object) {
                try {
                    object = orb->_create_obj_from_ior(current, ior, properties);
                } catch (const IoException& e) {
                    tracer->trace(s_orb, TRACE_NOTICE, "CiORB::ci_ior_to_object: %s", e.text());
                    // A host name that cannot be resolved is the user's to mend.
                    if (e.category() == 101 && e.detail() == 5)
                        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::HOST_NOT_RESOLVED,
                                                     COMPLETED_NO);
                    // Both raises happen inside the outer try, so its handler still releases
                    // properties.
                    ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
                }
            }
        }
    } catch (const CORBA_Exception&) {
        if (properties)
            properties->remove_ref();
        tracer->trace(s_orb, TRACE_ERROR, "CiORB::ci_ior_to_object");
        tracer->leave(s_orb, nullptr);
        throw;
    }
    if (properties)
        properties->remove_ref();
    tracer->leave(s_orb, "= %p", static_cast<void*>(object));
    return object;
}

// On a match properties is released and set to null; on null it is left with its reference for the
// caller to use and release.
CiObject* CiORB::ci_lookup_cl_object(CiCurrent* current, CiIOR* ior, CiProperties*& properties) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_orb, this, "CiORB::ci_lookup_cl_object", "ior=%p, props=%p",
                  static_cast<void*>(ior), static_cast<void*>(properties));
    properties = ior->decode_obj_props();
    CORBA_OctetSeq* subid = nullptr;
    if (properties && properties->get_opaque("sid@", subid) != 0)
        subid = nullptr;
    // With multisession no existing object is reused. The test comes after decode_obj_props
    // because the caller needs the properties to build the new object.
    if (flag(current, "multisession")) {
        tracer->leave(s_orb, "= %p (due to multisession)", "<NIL>");
        return nullptr;
    }
    CiObject* found = nullptr;
    CiObject* candidateObject = nullptr;
    for (CiObject* object = m_objects; object; object = object->next) {
        // An object on a transport let go for other settings stays with the old gateway.
        if (object->transport() && object->transport() != s_singleSession)
            continue;
        int candidate = 0;
        if (ci_match_object(current, ior, properties, object, candidate)) {
            found = object;
            break;
        }
        // An object without a sub-id that failed only on that difference is remembered in case no
        // exact match follows. If there are several, the one furthest down the list is kept.
        if (candidate && !object->qel_has_subid())
            candidateObject = object;
    }
    // For a received reference with sub-id 7, say, and a listed object that has the same key but
    // no sub-id, a clone with sub-id 7 is made instead of building an object from the IOR.
    if (!found && candidateObject && subid) {
        tracer->trace(s_orb, TRACE_DBG_LO,
                      "SubId set on received objref, cloning original object %p",
                      static_cast<void*>(candidateObject));
        CORBA_OctetSeq copy(*subid);
        found = candidateObject->ci_clone_with_subid(copy);
    }
    if (!found) {
        // The text form costs an allocation and two characters per octet, so it is made only when
        // it will be traced.
        if (tracer->enabled(s_orb, TRACE_DBG_LO)) {
            char* shown = ior->to_string();
            tracer->trace(s_orb, TRACE_DBG_LO, "unknown object:\n%s", shown ? shown : "");
            CORBA_string_free(shown);
        }
        tracer->leave(s_orb, "= %p", static_cast<void*>(nullptr));
        return nullptr;
    }
    if (properties)
        properties->remove_ref();
    properties = nullptr;
    found->add_ref();
    tracer->leave(s_orb, "= %p", static_cast<void*>(found));
    return found;
}

bool CiORB::ci_match_object(CiCurrent* current, CiIOR* ior, CiProperties* properties,
                            CiObject* object, int& candidate) {
    return ci_match_ior(current, ior, properties, object->ior(), object->first_properties(),
                        candidate);
}

// A match needs the same key and the same sub-id, or no sub-id on both sides. candidate becomes 1
// only when a sub-id is asked for and the object with that key has none.
bool CiORB::ci_match_key(CiCurrent*, const CORBA_OctetSeq& key, const CORBA_OctetSeq* subid,
                         CiObject* object, int& candidate) {
    candidate = 0;
    if (!object->object_key() || !sameOctets(*object->object_key(), key))
        return false;
    if (!subid)
        return !object->qel_has_subid();
    if (object->qel_has_subid())
        return sameOctets(object->qel_get_subid(), *subid);
    candidate = 1;
    return false;
}

// Type id, object key and version must agree before sub-ids are looked at, so candidate is set
// only for references to the same object of which just one has a sub-id. A version missing on
// either side means no match. Both IORs need a decoded body, because object_key() raises
// INV_OBJREF without one.
bool CiORB::ci_match_ior(CiCurrent*, CiIOR* ior, CiProperties* properties, CiIOR* other,
                         CiProperties* otherProperties, int& candidate) {
    candidate = 0;
    if (!ior || !other)
        return false;
    const char* a = ior->type_id();
    const char* b = other->type_id();
    if (std::strcmp(a ? a : "", b ? b : "") != 0)
        return false;
    if (!sameOctets(ior->object_key(), other->object_key()))
        return false;
    std::int32_t version = 0, otherVersion = 0;
    if (!properties || !otherProperties || properties->get_long("ver#", version) != 0 ||
        otherProperties->get_long("ver#", otherVersion) != 0 || version != otherVersion)
        return false;
    CORBA_OctetSeq* subid = nullptr;
    CORBA_OctetSeq* otherSubid = nullptr;
    bool has = properties->get_opaque("sid@", subid) == 0;
    bool otherHas = otherProperties->get_opaque("sid@", otherSubid) == 0;
    if (has != otherHas) {
        candidate = 1;
        return false;
    }
    if (has && !sameOctets(*subid, *otherSubid))
        return false;
    // Compares the whole property lists, which is why the driver's address must not be written
    // into an object's own properties.
    return properties->equals(*otherProperties);
}

CiObject* CiORB::_create_obj_from_ior(CiCurrent* current, CiIOR* ior, CiProperties* properties) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_orb, this, "CiORB::_create_obj_from_ior", nullptr);
    auto* object = new (m_memory) CiObject(this, m_memory);
    object->add_ref();
    CiBaseObj_var hold(object);
    object->_set_ior_props(properties, &ior->object_key(), ior);

    std::int32_t callback = 0;
    // A callback object is returned without a transport and before the session settings are
    // touched. ci_lookup_cl_object accepts such objects too, since it passes over only those with
    // a different transport.
    if (properties && properties->get_boolean("cb!", callback) == 0 && callback) {
        object->add_ref();
        hold.release();
        tracer->leave(s_orb, "= %p", static_cast<void*>(object));
        return object;
    }
    // The driver's address goes into properties of its own: the object's stay as the IOR
    // gave them, so that the same IOR received again matches this object.
    auto* address = new (m_memory) CiProperties(m_memory);
    address->add_ref();
    CiBaseObj_var ownAddress(address);
    if (properties) {
        char* host = nullptr;
        std::int32_t port = 0;
        if (properties->get_string("hst$", host) == 0)
            address->put_string("hst$", host);
        if (properties->get_long("por#", port) == 0)
            address->put_long("por#", port);
    }

    bool multisession = flag(current, "multisession");
    bool startNew = flag(current, "start_new_session");
    // The flag is reset as soon as it has been read, so one setting of it forces one new session
    // and not one for every later object.
    current->context()->qel_set_value(current, "", "start_new_session", "n");

    CiTransport* transport = multisession ? s_multiSession : s_singleSession;
    // A filled slot is reused unless a multisession caller asks for a new session;
    // start_new_session without multisession has no effect here. When the slot is reused, the
    // address gathered above is not needed.
    if (!transport || (multisession && startNew)) {
        NewModules made;
        if (const char* url = text(current, "ServerProxyURL")) {
            tracer->trace(s_orb, TRACE_INFO,
                          "CiORB::_create_obj_from_ior: use '%s' as URL to contact QELWEB as "
                          "server side proxy",
                          url);
            IoStScheduler* scheduler = current->scheduler();
            made.tunnel = new (m_memory) HttpTunnelMod(url, scheduler, m_memory);
            const HttpUrl& tunnelUrl = made.tunnel->url();
            std::string host = tunnelUrl.host() ? tunnelUrl.host() : "";
            std::string port = tunnelUrl.port() ? tunnelUrl.port() : "";
            if (port.empty())
                port = std::strcmp(tunnelUrl.protocol(), "https") == 0 ? "443" : "80";
            if (std::strcmp(tunnelUrl.protocol(), "https") == 0) {
                try {
                    made.ssl = new (m_memory) IoSSLMod(scheduler, m_memory);
                    made.ssl->set_host(host.c_str());
                } catch (const IoException& e) {
                    tracer->trace(s_orb, TRACE_ERROR, "CiORB::_create_obj_from_ior: %s", e.text());
                    ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
                }
            }
            // Replaces the address from the IOR: the driver connects to the gateway, not to the
            // object's host.
            address->put_string("hst$", host.c_str());
            address->put_long("por#", NetAddress::port(port.c_str()));
            const char* proxyPath = text(current, "ProxyPath");
            const char* webProxy = text(current, "WebProxyAddr");
            const char* socks = text(current, "SocksAddr");
            // The throws here leave the tunnel and SSL modules to the destructor of made.
            if (webProxy && socks) {
                tracer->trace(s_orb, TRACE_WARN, "can't have web proxy and socks at the same time");
                throw CORBA_BAD_PARAM(0, COMPLETED_NO);
            }
            if (proxyPath && (webProxy || socks)) {
                tracer->trace(s_orb, TRACE_WARN,
                              "don't use ProxyPath and WebProxyAddr at the same time");
                throw CORBA_BAD_PARAM(0, COMPLETED_NO);
            }
            // The checks above leave at most one of the three set, so the order of the choice does
            // not matter.
            const char* proxy = webProxy ? webProxy : socks ? socks : proxyPath;
            if (proxy) {
                // Copied because the qel_set_value calls that follow change the context that the
                // pointer came from.
                std::string proxyText = proxy;
                current->context()->qel_set_value(current, "", "tunnel_driverhost", host.c_str());
                current->context()->qel_set_value(current, "", "tunnel_driverport", port.c_str());
                const char* firstHost = host.c_str();
                const char* firstPort = port.c_str();
                made.proxies.reset(ProxyModWizard::from_proxy_path(
                    scheduler, m_memory, proxyText.c_str(), firstHost, firstPort));
                // What firstHost and firstPort hold after from_proxy_path becomes the address the
                // driver connects to, replacing the gateway's own; a missing port is taken as 0.
                std::string hopHost = firstHost ? firstHost : "";
                std::string hopPort = firstPort ? firstPort : "0";
                address->put_string("hst$", hopHost.c_str());
                address->put_long("por#", NetAddress::port(hopPort.c_str()));
            }
        }
        IoDriver* driver =
            m_factory->createDriver(current, this, address, !(multisession && startNew));
        if (driver) {
            std::uint32_t registered = ConnectProtoMod::register_driver(driver);
            m_factory->remember_driver_handle(registered);
            // An unsigned long of 64 bits has at most 20 decimal digits, so 24 characters also
            // hold the NUL.
            char handle[24];
            std::snprintf(handle, sizeof handle, "%lu", static_cast<unsigned long>(registered));
            current->context()->qel_set_value(current, "", "tunnel_driver", handle);
        }
        // The modules are pushed from the bottom up: proxies, SSL, HTTP tunnel, automatic
        // connection, GIOP messages, GIOP protocol. A request going down is thus framed as GIOP,
        // wrapped in HTTP and then encrypted before it reaches the proxy modules and the driver.
        // Another order would, for example, leave the HTTP headers outside the encryption.
        transport = new (m_memory) CiTransport(driver, m_memory);
        if (made.proxies) {
            for (std::uint32_t i = 0; i < made.proxies->length(); ++i) {
                // The entry is emptied before the push, so the sequence does not delete a module
                // that the transport now holds.
                IoModule* module = (*made.proxies)[i];
                (*made.proxies)[i] = nullptr;
                transport->push(module);
            }
        }
        if (made.ssl) {
            transport->push(made.ssl);
            made.ssl = nullptr;
        }
        if (made.tunnel) {
            transport->push(made.tunnel);
            made.tunnel = nullptr;
        }
        IoStScheduler* scheduler = current->scheduler();
        transport->push(new (m_memory) IoAutoConnMod(scheduler, m_memory));
        transport->push(new (m_memory) CiGiopMsgMod(scheduler, m_memory));
        transport->push(new (m_memory) CiGiopProtoMod(scheduler, m_memory));
        // The slot takes its own reference, and a transport it held before stays with the objects
        // using it. The settings are recorded together with the slot, as ci_renew_transport
        // compares against them.
        setSlot(multisession ? s_multiSession : s_singleSession, transport);
        (multisession ? s_multiSessionSettings : s_singleSessionSettings) =
            transportSettings(current);
    }
    object->set_transport(transport);
    object->add_ref();
    hold.release();
    tracer->leave(s_orb, "= %p", static_cast<void*>(object));
    return object;
}
