#include "CORBA_Exception.h"

#include "BcTracer.h"

#include <cstring>

namespace {
BcTraceGroup s_base("CiBase");

template <class E>
[[noreturn]] void raiseAs(std::uint32_t minor, std::uint32_t completed, bool legacy) {
    E e(minor, completed);
    if (legacy)
        e._from_legacy_minor();
    e._raise();
}

struct Entry {
    const char* (*id)();
    void (*raise)(std::uint32_t, std::uint32_t, bool);
};

#define ENTRY(NAME)                                                                                \
    { &CORBA_##NAME::_static_rep_id, &raiseAs<CORBA_##NAME> }
// The standard system exceptions (INVALID_NAME is none of them).
const Entry STANDARD[] = {
    ENTRY(UNKNOWN),       ENTRY(BAD_PARAM),      ENTRY(NO_MEMORY),        ENTRY(IMP_LIMIT),
    ENTRY(COMM_FAILURE),  ENTRY(INV_OBJREF),     ENTRY(OBJECT_NOT_EXIST), ENTRY(NO_PERMISSION),
    ENTRY(INTERNAL),      ENTRY(MARSHAL),        ENTRY(INITIALIZE),       ENTRY(NO_IMPLEMENT),
    ENTRY(BAD_TYPECODE),  ENTRY(BAD_OPERATION),  ENTRY(NO_RESOURCES),     ENTRY(NO_RESPONSE),
    ENTRY(PERSIST_STORE), ENTRY(BAD_INV_ORDER),  ENTRY(TRANSIENT),        ENTRY(FREE_MEM),
    ENTRY(INV_IDENT),     ENTRY(INV_FLAG),       ENTRY(INTF_REPOS),       ENTRY(BAD_CONTEXT),
    ENTRY(OBJ_ADAPTER),   ENTRY(DATA_CONVERSION)};
#undef ENTRY

} // namespace

void CORBA_SystemException::_trace() const {
    BcTracer::global()->trace(s_base, TRACE_NOTICE, "System Exception: %s(%s/minor=%lu(0x%x))",
                              _rep_id(), description(), static_cast<unsigned long>(m_minor),
                              static_cast<unsigned>(m_minor));
}

// No minor-code text file is read yet: every code is described as unknown.
const char* CORBA_SystemException::description() const {
    return "<can't describe exception>";
}

std::uint32_t CORBA_SystemException::_to_legacy_minor() {
    m_minor = ci_minor_to_legacy(m_minor, m_legacy);
    return m_minor;
}

std::uint32_t CORBA_SystemException::_from_legacy_minor() {
    m_minor = ci_minor_from_legacy(m_minor, m_legacy);
    return m_minor;
}

void ci_raise_system_exception(const char* repositoryId, std::uint32_t minor,
                               std::uint32_t completed, bool legacy) {
    if (repositoryId)
        for (const Entry& entry : STANDARD)
            if (std::strcmp(entry.id(), repositoryId) == 0)
                entry.raise(minor, completed, legacy);
    raiseAs<CORBA_UNKNOWN>(minor, completed, legacy);
}
