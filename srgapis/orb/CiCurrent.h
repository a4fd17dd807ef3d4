#pragma once

#include "CORBA_OctetSeq.h"
#include "CORBA_StringSeq.h"
#include "CiObject.h"

#include <cstdint>

class BcMemory;
class BcStack;
class BcTracer;
class CiContext;
class CiPrincipal;
class IoStScheduler;

// The process's ORB state: configuration context, default section (the application title),
// the program's arguments, the I/O scheduler, the principal stack and the tracer. It is an
// object without ORB, so that it can stand behind the current pseudo object.
class CiCurrent : public CiObject {
public:
    explicit CiCurrent(BcMemory* memory = nullptr);
    ~CiCurrent() override;
    CiCurrent(const CiCurrent&) = delete;
    CiCurrent& operator=(const CiCurrent&) = delete;

    // The process's one state, with one reference taken for the caller.
    static CiCurrent* instance(BcMemory* memory = nullptr);
    // Lets go of the process's state: the next ORB of the process configures itself afresh,
    // as the first one of a new process would. Holders of a reference keep theirs.
    static void release_instance();

    // Configures the process from its arguments and the boot table (texts read three at a
    // time as section, name, value; null-terminated). Raises BAD_PARAM for an option whose
    // value is missing and INITIALIZE for a configuration file that cannot be read.
    void _configure(const CORBA_StringSeq& arguments, const char* const* bootTable = nullptr);
    bool configured() const { return m_configured != 0; }

    void push_principal(CiPrincipal* principal);
    // The principal on top of the stack with one reference taken, or null.
    CiPrincipal* top_principal() const;

    CiContext* context() const { return m_context; }
    const char* default_section() const { return m_defaultSection; }
    const CORBA_StringSeq& arguments() const { return m_arguments; }
    IoStScheduler* scheduler() const { return m_scheduler; }
    const CORBA_OctetSeq& local_node() const { return m_localNode; }
    BcTracer* tracer() const { return m_tracer; }

private:
    void setDefaultSection(const char* section);
    void useContext(CiContext* context);

    BcMemory* m_memory;
    BcTracer* m_tracer;
    std::uint32_t m_configured = 0;
    char* m_defaultSection = nullptr;
    CORBA_StringSeq m_arguments;
    CiContext* m_context = nullptr;
    CORBA_OctetSeq m_localNode;
    BcStack* m_principals;
    IoStScheduler* m_scheduler;
};
