/*
 * Describes, prints and traces CORBA exceptions, and raises a system exception from its repository
 * id. The id also leads to the text: sectionOf() turns it into a section name, under which
 * description() looks up the minor code. text() falls back on a sentence made of name, minor code
 * and completion when there is no such text. ci_raise_system_exception() searches the table of
 * standard exceptions, whose entries each create and raise one concrete type.
 */
#include "CORBA_Exception.h"

#include "BcTracer.h"
#include "CiMinorTexts.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
BcTraceGroup s_base("CiBase");

constexpr const char* CANT_DESCRIBE = "<can't describe exception>";

template <class E>
[[noreturn]] void raiseAs(std::uint32_t minor, std::uint32_t completed, bool legacy) {
    E e(minor, completed);
    // The conversion has to come before _raise(), since nothing after that call runs.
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

// "IDL:omg.org/CORBA/BAD_PARAM:1.0" -> "CORBA_BAD_PARAM".
std::string sectionOf(const char* repositoryId) {
    // The first slash ends the prefix, as in "IDL:omg.org/". An id without a slash gives an empty
    // section, which text() checks for.
    const char* slash = std::strchr(repositoryId, '/');
    std::string section = slash ? slash + 1 : "";
    std::size_t colon = section.find(':');
    if (colon != std::string::npos)
        section.resize(colon);
    std::size_t inner = section.find('/');
    if (inner != std::string::npos)
        section[inner] = '_';
    return section;
}

} // namespace

void CORBA_SystemException::_trace() const {
    BcTracer::global()->trace(s_base, TRACE_NOTICE, "System Exception: %s(%s/minor=%lu(0x%x))",
                              _rep_id(), description(), static_cast<unsigned long>(m_minor),
                              static_cast<unsigned>(m_minor));
}

void CORBA_SystemException::_print() const {
    // Brings out pending trace output before the lines printed here.
    BcTracer::global()->flush_all();
    // Stays for a completion value that is none of the three.
    const char* completion = "unknown";
    switch (m_completed) {
    case COMPLETED_YES:
        completion = "yes";
        break;
    case COMPLETED_NO:
        completion = "no";
        break;
    case COMPLETED_MAYBE:
        completion = "maybe";
        break;
    }
    std::printf("\n");
    std::printf("System exception : %s\n", description());
    std::printf("    id           : %s\n", _rep_id());
    std::printf("    minor code   : %ld (0x%lx)\n", static_cast<long>(m_minor),
                static_cast<unsigned long>(m_minor));
    std::printf("    completed    : %s\n", completion);
    std::fflush(stdout);
}

const char* CORBA_SystemException::description() const {
    // Only minor codes from 0x51450000 to 0x51450FFF have texts. The low 12 bits become the
    // decimal key and the rest selects the set: 0x5145001F looks up key "31" in set 0x51450.
    if ((m_minor & ~0xFFFu) != 0x51450000u)
        return CANT_DESCRIBE;
    std::string key = std::to_string(m_minor & 0xFFFu);
    const char* text =
        CiMinorTexts::instance().lookup(m_minor >> 12, sectionOf(_rep_id()).c_str(), key.c_str());
    return text ? text : CANT_DESCRIBE;
}

std::string CORBA_SystemException::text() const {
    const char* known = description();
    // Comparing pointers is enough, because description() returns this very constant when it finds
    // nothing.
    if (known != CANT_DESCRIBE)
        return known;
    const char* completion = "maybe";
    if (m_completed == COMPLETED_YES)
        completion = "yes";
    else if (m_completed == COMPLETED_NO)
        completion = "no";
    std::string name = sectionOf(_rep_id());
    // True only when the name starts with "CORBA_". BAD_PARAM with minor 7, not completed, ends as
    // "system exception BAD_PARAM (minor code 0x7, completed: no)".
    if (name.rfind("CORBA_", 0) == 0)
        name.erase(0, 6);
    // An id that has no section is shown whole rather than leaving the name blank.
    if (name.empty())
        name = _rep_id();
    char rest[80];
    std::snprintf(rest, sizeof rest, " (minor code 0x%x, completed: %s)",
                  static_cast<unsigned>(m_minor), completion);
    return "system exception " + name + rest;
}

std::uint32_t CORBA_SystemException::_to_legacy_minor() {
    // The stored minor is replaced, so later descriptions and traces work with the converted
    // number.
    m_minor = ci_minor_to_legacy(m_minor, m_legacy);
    return m_minor;
}

std::uint32_t CORBA_SystemException::_from_legacy_minor() {
    m_minor = ci_minor_from_legacy(m_minor, m_legacy);
    return m_minor;
}

void CORBA_UserException::_trace() const {
    BcTracer::global()->trace(s_base, TRACE_NOTICE, "User Exception: %s", _rep_id());
}

void CORBA_UserException::_print() const {
    BcTracer::global()->flush_all();
    std::printf("\n\nUser Exception : no description");
    std::printf("\n    id     : %s", _rep_id());
    std::printf("\nCheck logfile >%s< for more information\n\n", "?");
    std::fflush(stdout);
}

void ci_raise_system_exception(const char* repositoryId, std::uint32_t minor,
                               std::uint32_t completed, bool legacy) {
    // A match does not return, since raiseAs() leaves by the exception. A null id or one not in
    // the table reaches the last line and becomes UNKNOWN with the same minor and completion.
    if (repositoryId)
        for (const Entry& entry : STANDARD)
            if (std::strcmp(entry.id(), repositoryId) == 0)
                entry.raise(minor, completed, legacy);
    raiseAs<CORBA_UNKNOWN>(minor, completed, legacy);
}
