/*
 * Picks or makes the ORB for an identity and the TCP drivers that connections use. The static
 * getFactory prepares the configuration and makes the built-in factory, which registers itself in
 * s_factory. create serves "QEL" itself and sends other identities to a factory from a library,
 * which the second getFactory loads and keeps in the list at m_loaded. createDriver files drivers
 * under the text of their address, so that connections to the same address can share one.
 */
#include "CiQelOrbFactory.h"

#include "BcDynLib.h"
#include "BcHashTable.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiORB.h"
#include "CiProperties.h"
#include "CiTransportConfig.h"
#include "IoException.h"
#include "IoSockAddr.h"
#include "IoStScheduler.h"
#include "IoTcpSockDrv.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace {
BcTraceGroup s_qelFactoryOrb("CiOrb");
CiQelOrbFactory* s_factory = nullptr;

// The transport modules read the configuration through their own front: it shows the
// process state's context.
void bindTransportConfig(CiCurrent* current) {
    // Without a context there is no store to point to, so the transport configuration keeps what
    // it had.
    if (current->context()) {
        CiTransportConfig::set_store(current->context()->store());
        CiTransportConfig::set_application(current->default_section());
    }
}
} // namespace

CiQelOrbFactory::CiQelOrbFactory(BcMemory* memory) : CiOrbFactory(memory) {
    // Registration happens here, which is why getFactory can drop the result of its new expression
    // and return s_factory.
    s_factory = this;
}

CiQelOrbFactory::~CiQelOrbFactory() {
    // The transports sit on drivers of this factory: they go first.
    ci_clear_transport_slots();
    // This only unlinks the loaded factories and does not delete them. Both links are cleared, so
    // none of them still points into the dissolved list.
    while (CiOrbFactory* loaded = m_loaded) {
        m_loaded = loaded->next;
        loaded->next = loaded->previous = nullptr;
    }
    // Another instance may have registered since, and its entry must survive this destructor.
    if (s_factory == this)
        s_factory = nullptr;
}

CiQelOrbFactory* CiQelOrbFactory::current_factory() {
    return s_factory;
}

CiQelOrbFactory* CiQelOrbFactory::getFactory(CiCurrent* current, const CORBA_StringSeq& arguments,
                                             BcMemory* memory) {
    BcTracer::global()->enter(s_qelFactoryOrb, nullptr, "CiQelOrbFactory::getFactory", "argv=%p",
                              static_cast<const void*>(&arguments));
    // Configuring comes before the binding, which reads the context. The binding is repeated on
    // each call, so the transport configuration follows the current passed last, while memory
    // matters only when the factory is made.
    if (!current->configured())
        current->_configure(arguments);
    bindTransportConfig(current);
    if (!s_factory)
        new CiQelOrbFactory(memory);
    BcTracer::global()->leave(s_qelFactoryOrb, "= %p", static_cast<void*>(s_factory));
    return s_factory;
}

CiORB* CiQelOrbFactory::create(CiCurrent* current, const CORBA_StringSeq& arguments,
                               const char* identity, std::uint32_t version) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_qelFactoryOrb, this, "CiQelOrbFactory::create",
                  "orb_ident=%s, qel_version=0x%lx", identity ? identity : "<NULL>",
                  static_cast<unsigned long>(version));
    // The upper 16 bits must be 3 and the lower 16 are free: 0x00030002 passes, 0x00020003 is
    // refused. The check comes before any library is loaded or ORB made.
    if ((version >> 16) != 3) {
        tracer->trace(s_qelFactoryOrb, TRACE_ERROR, "create BAD_FW_VERSION");
        tracer->leave(s_qelFactoryOrb, "<NIL>");
        ci_raise<CORBA_INITIALIZE>(0x51450006, COMPLETED_NO);
    }
    CiOrbFactory* selected = this;
    // A null identity counts as "QEL", which stays with this factory.
    std::string ident = identity && std::strcmp(identity, "QEL") != 0 ? identity : "QEL";
    if (ident != "QEL")
        selected = getFactory(current, ident.c_str());
    // An ORB already linked under this identity is returned again, so arguments has no effect on
    // it.
    CiORB* orb = selected->findOrb(ident.c_str());
    if (!orb) {
        // The built-in ORB is made directly, since calling create on this same factory would
        // recurse without end.
        if (selected == this)
            orb = new (m_memory) CiQelORB("QEL", this, m_memory);
        else
            orb = selected->create(current, arguments, ident.c_str(), version);
        if (orb)
            selected->linkOrb(orb);
    }
    if (orb)
        tracer->leave(s_qelFactoryOrb, "= %p", static_cast<void*>(orb));
    else
        tracer->leave(s_qelFactoryOrb, "<NIL>");
    return orb;
}

CiOrbFactory* CiQelOrbFactory::getFactory(CiCurrent*, const char* identity) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_qelFactoryOrb, this, "CiQelOrbFactory::getFactory", "orb_ident=%s",
                  identity ? identity : "<NULL>");
    std::string ident = identity ? identity : "";
    // Only the part before the first '_' chooses the library; without a '_' it is the whole
    // identity. "TUX_1" gives the prefix "TUX" and the library name "qeltux32".
    std::string prefix = ident.substr(0, ident.find('_'));
    // The comparison covers only the length of the prefix, so a loaded factory whose name merely
    // begins with it is taken too.
    for (CiOrbFactory* f = m_loaded; f; f = f->next)
        if (f->name() && std::strncmp(f->name(), prefix.c_str(), prefix.size()) == 0) {
            tracer->leave(s_qelFactoryOrb, "= %p", static_cast<void*>(f));
            return f;
        }
    std::string library = "qel";
    // An empty prefix or any character other than a letter or digit clears this flag, which keeps
    // path separators and dots out of the library name. The loop still runs to its end, but the
    // name is then not used.
    bool plain = !prefix.empty();
    for (char c : prefix) {
        plain = plain && std::isalnum(static_cast<unsigned char>(c));
        library += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    library += "32";
    if (!plain) {
        // The identity comes from a reference a server sent: it names no file of ours.
        tracer->trace(s_qelFactoryOrb, TRACE_ERROR, "no factory library for the identity '%s'",
                      ident.c_str());
        tracer->leave(s_qelFactoryOrb, nullptr);
        ci_raise<CORBA_NO_RESOURCES>(0x51450001, COMPLETED_NO);
    }
    auto* lib = new (m_memory) BcDynLib(library.c_str(), 0, nullptr, nullptr, m_memory);
    if (!lib->loaded()) {
        tracer->trace(s_qelFactoryOrb, TRACE_ERROR, "%s",
                      lib->error_text() ? lib->error_text() : "<NULL>");
        tracer->trace(s_qelFactoryOrb, TRACE_ERROR, "%s",
                      lib->system_error_text() ? lib->system_error_text() : "<NULL>");
        delete lib;
        tracer->leave(s_qelFactoryOrb, nullptr);
        ci_raise<CORBA_NO_RESOURCES>(0x51450001, COMPLETED_NO);
    }
    auto function = reinterpret_cast<CiGetFactoryFunction>(lib->resolve("getFactory"));
    if (!function) {
        tracer->trace(s_qelFactoryOrb, TRACE_ERROR, "library '%s', symbol '%s': %s (%s)",
                      library.c_str(), "getFactory",
                      lib->error_text() ? lib->error_text() : "<NULL>",
                      lib->system_error_text() ? lib->system_error_text() : "<NULL>");
        // The library did load, so it goes to the manager instead of being deleted as after a
        // failed load.
        BcDynLibManager::instance(m_memory)->add(lib);
        tracer->leave(s_qelFactoryOrb, nullptr);
        ci_raise<CORBA_NO_RESOURCES>(0x51450001, COMPLETED_NO);
    }
    CiOrbFactory* factory = nullptr;
    try {
        factory = function();
    } catch (const CORBA_Exception&) {
        // The library is handed over on this path too, before the exception travels on. Exceptions
        // of other types are not caught here.
        BcDynLibManager::instance(m_memory)->add(lib);
        tracer->leave(s_qelFactoryOrb, nullptr);
        throw;
    }
    // Libraries for identities that begin with TUX are not given to the manager. The test looks at
    // the identity, not at the name of the factory.
    if (ident.compare(0, 3, "TUX") != 0)
        BcDynLibManager::instance(m_memory)->add(lib);
    if (!factory) {
        tracer->leave(s_qelFactoryOrb, nullptr);
        ci_raise<CORBA_NO_RESOURCES>(0x51450001, COMPLETED_NO);
    }
    // The new factory goes to the front of a doubly linked list, where the search above finds it
    // the next time.
    factory->next = m_loaded;
    if (m_loaded)
        m_loaded->previous = factory;
    m_loaded = factory;
    tracer->leave(s_qelFactoryOrb, "= %p", static_cast<void*>(factory));
    return factory;
}

IoDriver* CiQelOrbFactory::createDriver(CiCurrent* current, CiORB* orb, CiProperties* properties,
                                        bool reuse) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_qelFactoryOrb, this, "CiQelOrbFactory::createDriver", "orb=%p, props=%p",
                  static_cast<void*>(orb), static_cast<void*>(properties));
    // These defaults stand when there are no properties or a key is missing, because the get
    // methods then leave their argument alone. The host text belongs to properties and is not
    // freed here.
    char* host = nullptr;
    std::int32_t port = 0;
    if (properties) {
        properties->get_string("hst$", host);
        properties->get_long("por#", port);
    }
    CiContext* context = current->context();
    int sock = 0;
    context->qel_get_boolean(current, "config", "sock", sock);
    std::unique_ptr<IoSockAddr> address(new (m_memory) IoSockAddr(
        "tcp", host ? host : "", static_cast<std::uint16_t>(port), m_memory));
    if (!address)
        throw IoException(100, 2, "neither tli nor sock");
    std::string key = address->text();
    // Without reuse the caller gets a new driver even if one exists for the address.
    if (reuse) {
        if (auto* found = static_cast<IoDriver*>(m_drivers->find(const_cast<char*>(key.c_str())))) {
            tracer->leave(s_qelFactoryOrb, "= %p", static_cast<void*>(found));
            return found;
        }
    }
    // Read before the driver is made: a value that is refused leaves nothing behind.
    std::uint64_t most = 0;
    CiTransportConfig::number("config::sock_max_receive", most);
    // The address object is freed when this method returns, so the driver must not use this
    // pointer after that.
    auto* driver = new (m_memory) IoTcpSockDrv(current->scheduler(), address.get(), m_memory);
    int single = 0;
    context->qel_get_boolean(current, "config", "sock_single_receive", single);
    driver->set_receive_mode(single, static_cast<std::int32_t>(most));
    // This list holds each driver made, while the table below holds one per address. A driver that
    // is replaced in the table therefore stays in the list.
    m_ownedDrivers.push_back(driver);
    // The old entry must go first so that the address leads to the newest driver, which is the one
    // a later call with reuse finds.
    if (m_drivers->find(const_cast<char*>(key.c_str())))
        m_drivers->remove(const_cast<char*>(key.c_str()));
    m_drivers->insert(const_cast<char*>(key.c_str()), driver);
    tracer->leave(s_qelFactoryOrb, "= %p", static_cast<void*>(driver));
    return driver;
}
