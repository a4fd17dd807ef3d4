/*
 * Reads and changes configuration values in a reference-counted BcContext store, masking secrets
 * wherever a value is traced. A base context fills its store from a table; _new_child stacks
 * another context on it, linking the two stores before loading the child's from a file. Typed
 * reads and the single-key lookup take the default section from CiCurrent when none is given. A
 * context keeps a reference to its store, and a child also one to its parent, until destruction.
 */
#include "CiContext.h"

#include "BcAssert.h"
#include "BcBaseMemory.h"
#include "BcContext.h"
#include "BcSecret.h"
#include "BcStringSequence.h"
#include "BcSystem.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CORBA_StringSeq.h"
#include "CiCurrent.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {
BcTraceGroup s_ctx("CiCtx");

// Passing null for %s is undefined, so traces get a placeholder.
const char* shownText(const char* text) {
    return text ? text : "<NULL>";
}
} // namespace

CiContext::CiContext(CiCurrent* current, const char* const* table, BcMemory* memory)
    : m_memory(memory ? memory : BcBaseMemory::instance()), m_store(new BcContext(m_memory)) {
    m_store->add_ref();
    if (!table)
        return;
    std::size_t count = 0;
    while (table[count])
        ++count;
    // The table is measured before any value is stored, so 7 entries are refused with none
    // applied. The store is released by hand because the destructor does not run for a constructor
    // that throws.
    if (count % 3 != 0) {
        // The last triple is incomplete: an index beyond the table.
        m_store->remove_ref();
        ci_throw(CORBA_BAD_PARAM(0x51450032, COMPLETED_NO));
    }
    for (std::size_t i = 0; i < count; i += 3)
        qel_set_value(current, table[i], table[i + 1], table[i + 2]);
}

// The parent must not be null. The reference taken on it keeps it and its store alive as long as
// the child, and the destructor gives it back.
CiContext::CiContext(const char* fileName, CiContext* parent, BcMemory* memory)
    : m_memory(memory), m_name(BcSystem::strdup(fileName)), m_parent(parent),
      m_store(new BcContext(memory)) {
    m_store->add_ref();
    m_parent->add_ref();
    m_parent->m_store->attach_child(m_store);
}

CiContext::~CiContext() {
    BcSystem::free(&m_name);
    if (m_store)
        m_store->remove_ref();
    if (m_parent)
        m_parent->remove_ref();
}

const char* CiContext::defaultSection(CiCurrent* current) const {
    // Gives an empty text rather than null, since the single-key lookup builds a std::string from
    // it.
    const char* section = current ? current->default_section() : nullptr;
    return section ? section : "";
}

// The value as traces may show it: masked for secret names and for the login section.
std::string CiContext::shown(const char* section, const char* name, const char* value) {
    if (!value)
        return "<NULL>";
    // The entry QelwebAuthInfo in the empty section holds the name of the login section. If it is
    // "Auth", values of section "AUTH" are masked whatever their names, as case is ignored;
    // elsewhere BcSecret decides by name.
    const char* login = m_store->get_value("", "QelwebAuthInfo");
    if (login && *login && section && ::strcasecmp(login, section) == 0)
        return BcSecret::MASK;
    return BcSecret::for_trace(name, value);
}

const char* CiContext::qel_get_value(CiCurrent*, const char* section, const char* name) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_ctx, this, "CiContext::qel_get_value", "section=%s, name=%s",
                  shownText(section), shownText(name));
    const char* value = m_store->get_value(section, name);
    // shown makes a further lookup and builds a string, so it runs only when the level is traced.
    if (tracer->enabled(s_ctx, TRACE_DBG_HI))
        tracer->leave(s_ctx, "= %s", shown(section, name, value).c_str());
    return value;
}

const char* CiContext::qel_get_value(CiCurrent* current, const char* key) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_ctx, this, "CiContext::qel_get_value", "name=%s", shownText(key));
    std::string section = defaultSection(current);
    std::string name = key ? key : "";
    // The first "::" splits the key: "a::b::c" is name "b::c" in section "a", and "::x" is "x" in
    // the empty section, not the default one. A null key becomes an empty name.
    std::size_t colons = name.find("::");
    if (colons != std::string::npos) {
        section = name.substr(0, colons);
        name = name.substr(colons + 2);
    }
    const char* value = m_store->get_value(section.c_str(), name.c_str());
    if (tracer->enabled(s_ctx, TRACE_DBG_HI))
        tracer->leave(s_ctx, "=%s", shown(section.c_str(), name.c_str(), value).c_str());
    return value;
}

bool CiContext::qel_get_long(CiCurrent* current, const char* section, const char* name,
                             long& value) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    // A null section selects the default one, which is how the overload without a section works.
    // qel_get_value with a section passes null on unchanged.
    return m_store->get_long(section ? section : defaultSection(current), name, value);
}

bool CiContext::qel_get_long(CiCurrent* current, const char* name, long& value) {
    return qel_get_long(current, nullptr, name, value);
}

bool CiContext::qel_get_boolean(CiCurrent* current, const char* section, const char* name,
                                int& value) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    return m_store->get_boolean(section ? section : defaultSection(current), name, value);
}

bool CiContext::qel_get_boolean(CiCurrent* current, const char* name, int& value) {
    return qel_get_boolean(current, nullptr, name, value);
}

void CiContext::qel_set_value(CiCurrent*, const char* section, const char* name,
                              const char* value) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    BcTracer* tracer = BcTracer::global();
    if (tracer->enabled(s_ctx, TRACE_DBG_HI))
        tracer->enter(s_ctx, this, "CiContext::qel_set_value", "section=%s, name=%s, value=%s",
                      shownText(section), shownText(name), shown(section, name, value).c_str());
    m_store->set_value(section, name, value);
    tracer->leave(s_ctx, nullptr);
}

void CiContext::qel_set_unsigned(CiCurrent*, const char* section, const char* name, bool flag) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_ctx, this, "CiContext::qel_set_unsigned", "section=%s, name=%s, value=%s",
                  shownText(section), shownText(name), flag ? "TRUE" : "FALSE");
    // Stored as "1" or "0", although the trace shows TRUE or FALSE.
    m_store->set_value(section, name, flag ? "1" : "0");
    tracer->leave(s_ctx, nullptr);
}

void CiContext::qel_get_section(CiCurrent*, const char* section, CORBA_StringSeq& pairs) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    BcStringSequence* list = m_store->get_section(section);
    // A section without a list empties the caller's sequence instead of leaving old entries in it.
    std::uint32_t n = list ? list->length() : 0;
    pairs.length(n);
    for (std::uint32_t i = 0; i < n; ++i)
        pairs[i] = (*list)[i];
}

CiContext* CiContext::_new_child(CiCurrent* current, const char* fileName) {
    BcTracer::global()->enter(s_ctx, this, "CiContext::_new_child", "file=%s", shownText(fileName));
    auto* child = new CiContext(fileName, this, m_memory);
    // Taken before loading, so that the catch has a reference to give back when _load_from throws;
    // on success it passes to the caller.
    child->add_ref();
    try {
        child->_load_from(current, fileName);
    } catch (...) {
        child->remove_ref();
        throw;
    }
    BcTracer::global()->leave(s_ctx, "= %p", static_cast<void*>(child));
    return child;
}

void CiContext::_load_from(CiCurrent*, const char* fileName) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    // A failed load is traced with the store's own error and then raised, so _new_child never
    // returns a child whose file did not load.
    if (!m_store->load(fileName)) {
        BcTracer* tracer = BcTracer::global();
        tracer->trace(s_ctx, TRACE_ERROR, "CiContext::_load_from: %s", shownText(fileName));
        tracer->trace(s_ctx, TRACE_ERROR, "%s", shownText(m_store->last_error()));
        ci_throw(CORBA_INITIALIZE(0x5145000C, COMPLETED_NO));
    }
}

void CiContext::_save_to(CiCurrent*, const char* destination) {
    BC_ASSERT_TEXT(m_store != nullptr, "m_bcCtx != 0");
    // Unlike a failed load, a failed save is only traced: no exception tells the caller.
    if (!m_store->save(destination))
        BcTracer::global()->trace(s_ctx, TRACE_ERROR, "CiContext::_save_to: %s",
                                  shownText(m_store->last_error()));
}
