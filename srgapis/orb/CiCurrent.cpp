/*
 * Keeps one shared CiCurrent in a process-wide global slot and builds its configuration from the
 * command line and configuration files. instance() creates the object on first use and hands out
 * counted references; release_instance() empties the slot. _configure must run before the context,
 * default section, local node or principal are of use: it stacks a base context, then a local
 * file, then an application file, each becoming m_context, and only then sets up the tracer and
 * pushes the principal. top_principal() later gives that principal to the code that writes request
 * headers.
 */
#include "CiCurrent.h"

#include "BcAssert.h"
#include "BcBaseMemory.h"
#include "BcContext.h"
#include "BcStack.h"
#include "BcSystem.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiContext.h"
#include "CiPrincipal.h"
#include "CiTransportConfig.h"
#include "IoStScheduler.h"

#include <cstring>

namespace {
BcTraceGroup s_cur("CiCur");

// Handed to the principal stack as its element release; it gives back the reference push_principal
// took.
void releasePrincipal(void* element) {
    static_cast<CiPrincipal*>(element)->remove_ref();
}

// Gives back the slot's own reference, the one instance() took before storing the object. The slot
// is cleared first, so nothing reached from the destructor can find the dying object in it.
void releaseSlot(void* entry) {
    auto* slot = static_cast<BcSystem::GlobalSlot*>(entry);
    if (auto* current = static_cast<CiCurrent*>(slot->object)) {
        slot->object = nullptr;
        current->remove_ref();
    }
}

// The options that take a value: the key under Config, the error text and the minor code.
struct ValueOption {
    const char* option;
    const char* key;
    const char* missing;
    std::uint32_t minor;
};
// _configure walks this table, so a new option with a value needs only a row here.
const ValueOption VALUE_OPTIONS[] = {
    {"-ORB_CFGfile", "localInifile", "initFramework Inifile missing", 0x51450024},
    {"-ORB_CFGtitle", "title", "initFramework Inititle missing", 0x51450025},
    {"-ORB_CFGappId", "appId", "initFramework appid missing", 0x51450020},
    {"-ORB_CFGhost", "LDAPhost", "initFramework CFG hostname missing", 0x51450039},
    {"-ORB_CFGport", "LDAPport", "initFramework CFG port missing", 0x5145003A},
    {"-ORB_CFGbaseDn", "LDAPbaseDn", "initFramework CFG base dn missing", 0x5145003D},
    {"-ORB_CFGappVer", "appVersion", "initFramework appver missing", 0x5145003B},
    {"-ORB_CFGappInst", "appInstance", "initFramework appinst missing", 0x5145003C},
};

// Character by character, '#' on either side standing for any one character.
bool matchesWildcard(const char* argument, const char* pattern) {
    // The argument "-ORB_CFGsock" passes against "-ORB_CFGs#ck"; "-ORB_CFGsocks" gets through the
    // loop too, but its left-over "s" makes the final test fail.
    for (; *argument && *pattern; ++argument, ++pattern)
        if (*argument != *pattern && *argument != '#' && *pattern != '#')
            return false;
    return *argument == '\0' && *pattern == '\0';
}

#ifndef QL_PLATFORM_TEXT
#define QL_PLATFORM_TEXT "Linux x86_64, g++"
#endif
} // namespace

CiCurrent::CiCurrent(BcMemory* memory)
    : CiObject(nullptr, memory), m_memory(memory ? memory : BcBaseMemory::instance()),
      m_tracer(BcTracer::instance(m_memory)),
      m_principals(new (m_memory) BcStack(&releasePrincipal, m_memory)),
      m_scheduler(new (m_memory) IoStScheduler(m_memory)) {}

CiCurrent::~CiCurrent() {
    BcSystem::free(&m_defaultSection);
    if (m_context)
        m_context->remove_ref();
    delete m_principals;
    delete m_scheduler;
}

namespace {
long currentSlot() {
    static long slot = BcSystem::alloc_global_slot();
    return slot;
}
} // namespace

CiCurrent* CiCurrent::instance(BcMemory* memory) {
    const long slot = currentSlot();
    auto* current = static_cast<CiCurrent*>(BcSystem::get_global_data(slot));
    if (!current) {
        // Only a call that finds the slot empty uses memory. Such a call takes two references, one
        // for the slot and one for the caller.
        current = new (memory) CiCurrent(memory);
        current->add_ref();
        BcSystem::set_global_data(slot, current, &releaseSlot);
    }
    current->add_ref();
    return current;
}

void CiCurrent::release_instance() {
    // The transports read the configuration through its store: they must not keep it.
    CiTransportConfig::set_store(nullptr);
    CiTransportConfig::set_application(nullptr);
    BcSystem::set_global_data(currentSlot(), nullptr, nullptr);
}

void CiCurrent::setDefaultSection(const char* section) {
    // Copied before the old text is freed, because section may be m_defaultSection itself.
    char* copy = BcSystem::strdup(section);
    BcSystem::free(&m_defaultSection);
    m_defaultSection = copy;
}

// Takes over the caller's reference instead of adding one, so a caller with a bare new object must
// add it first, as _configure does for the base context.
void CiCurrent::useContext(CiContext* context) {
    if (m_context)
        m_context->remove_ref();
    m_context = context;
}

void CiCurrent::_configure(const CORBA_StringSeq& arguments, const char* const* bootTable) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_cur, this, "CiCurrent::_configure", nullptr);
    m_configured = 1;

    // The default section is the program's name, "unknown" without arguments.
    const char* first = arguments.length() > 0 ? arguments[0] : nullptr;
    char* program = first ? BcSystem::progname(first) : nullptr;
    setDefaultSection(program ? program : "unknown");
    BcSystem::free(&program);

    auto* base = new (m_memory) CiContext(this, bootTable, m_memory);
    base->add_ref();
    useContext(base);
    m_context->qel_set_value(this, "default", "FlushLogByClose", "yes");

    bool dump = false;
    if (arguments.length() == 0) {
        m_arguments.length(1);
        m_arguments[0] = "unknown";
    } else {
        m_arguments = arguments;
        for (std::uint32_t i = 1; i < arguments.length(); ++i) {
            const char* argument = arguments[i];
            if (!argument)
                continue;
            // An option with a value swallows the argument after it: "-ORB_CFGtitle -ORB_CFGdump"
            // sets the title to "-ORB_CFGdump" and requests no dump. As the last argument it
            // raises BAD_PARAM.
            const ValueOption* option = nullptr;
            for (const ValueOption& o : VALUE_OPTIONS)
                if (std::strcmp(argument, o.option) == 0)
                    option = &o;
            if (option) {
                if (i + 1 >= arguments.length()) {
                    tracer->trace(s_cur, TRACE_ERROR, "%s", option->missing);
                    ci_throw(CORBA_BAD_PARAM(option->minor, COMPLETED_NO));
                }
                // The value is the next argument, whatever it looks like.
                m_context->qel_set_value(this, "Config", option->key, arguments[++i]);
            } else if (std::strcmp(argument, "-ORB_CFGdump") == 0) {
                dump = true;
            } else if (matchesWildcard(argument, "-ORB_CFGs#ck")) {
                m_context->qel_set_unsigned(this, "Config", "sock", true);
            }
        }
    }

    // The title has to be settled before appId, which falls back to the default section: program
    // "sales" with neither option gets appId "sales", with title "Orders" it gets "Orders". A
    // title in a file read below no longer changes the default section.
    if (const char* title = m_context->qel_get_value(this, "Config", "title"))
        setDefaultSection(title);
    if (!m_context->qel_get_value(this, "Config", "appId"))
        m_context->qel_set_value(this, "Config", "appId", m_defaultSection);

    int allowLocal = 0;
    if (m_context->qel_get_boolean(this, "Config", "allowLocalConfig", allowLocal) && allowLocal) {
        const char* local = m_context->qel_get_value(this, "Config", "localInifile");
        if (local && BcSystem::is_readable(local)) {
            // Copied because the text came from the context that useContext is about to release,
            // and it is still needed afterwards.
            std::string file = local;
            useContext(m_context->_new_child(this, file.c_str()));
            m_context->qel_set_value(this, "ConfigTrace", "LocalConfig", file.c_str());
            tracer->trace(s_cur, TRACE_DBG_LO, "[ConfigTrace] LocalConfig=%s", file.c_str());
        }
    } else {
        m_context->qel_set_value(this, "ConfigTrace", "LocalConfig", "no (not allowed)");
        tracer->trace(s_cur, TRACE_DBG_LO, "[ConfigTrace] LocalConfig=no");
    }

    // Looked up through the current context, which is the local file's child if one was read, so
    // the application file stacks on top of it.
    const char* application = m_context->qel_get_value(this, m_defaultSection, "AppIniFile");
    if (application) {
        std::string file = application;
        useContext(m_context->_new_child(this, file.c_str()));
        m_context->qel_set_value(this, "ConfigTrace", "ApplConfig", file.c_str());
        tracer->trace(s_cur, TRACE_DBG_LO, "[ConfigTrace] ApplConfig=%s", file.c_str());
    } else {
        m_context->qel_set_value(this, "ConfigTrace", "ApplConfig", "no (not configured)");
        tracer->trace(s_cur, TRACE_DBG_LO, "[ConfigTrace] ApplConfig=no");
    }

    // Comes after both files, so that their settings can reach the tracer.
    m_tracer->configure(m_context->store(), m_defaultSection);
    tracer->trace(s_cur, TRACE_INFO, "Pindrel Version: %s", "1.2.14");
    tracer->trace(s_cur, TRACE_INFO, "Pindrel Date: %s", "$Date: 2000/08/21 08:39:29 $");
    tracer->trace(s_cur, TRACE_INFO, "Pindrel Platform:%s", QL_PLATFORM_TEXT);

    ci_createLocalNode(this, m_localNode);
    CiPrincipal* principal = nullptr;
    ci_addLocalNode(this, principal, m_memory);
    push_principal(principal);

    // Left until the end so that the saved context includes what the steps above added; the
    // process then exits and _configure does not return.
    if (dump) {
        m_context->_save_to(this, "stdio");
        BcSystem::exit(0);
    }
    tracer->leave(s_cur, nullptr);
}

void CiCurrent::push_principal(CiPrincipal* principal) {
    BC_ASSERT_TEXT(principal != nullptr, "prin");
    BcTracer::global()->enter(s_cur, this, "CiCurrent::push_principal", "prin=%p",
                              static_cast<void*>(principal));
    principal->add_ref();
    m_principals->push(principal);
    BcTracer::global()->leave(s_cur, nullptr);
}

CiPrincipal* CiCurrent::top_principal() const {
    auto* principal = static_cast<CiPrincipal*>(m_principals->get(0));
    if (principal)
        principal->add_ref();
    return principal;
}
