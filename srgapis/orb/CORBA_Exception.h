#pragma once

#include "CiMinorCodes.h"

#include <cstdint>
#include <exception>

enum CORBA_CompletionStatus : std::uint32_t {
    COMPLETED_YES = 0,
    COMPLETED_NO = 1,
    COMPLETED_MAYBE = 2
};

// Root of the ORB's exceptions; raised by value.
class CORBA_Exception : public std::exception {
public:
    ~CORBA_Exception() override = default;
    [[noreturn]] virtual void _raise() const = 0;
    virtual const char* _rep_id() const = 0;
    virtual void _trace() const = 0;
    const char* what() const noexcept override { return _rep_id(); }
};

// A system exception: minor code, completion status and the class's legacy minor table.
class CORBA_SystemException : public CORBA_Exception {
public:
    CORBA_SystemException(std::uint32_t minor, std::uint32_t completed, const CiMinorRange* legacy)
        : m_minor(minor), m_completed(completed), m_legacy(legacy) {}

    const char* _rep_id() const override { return "SystemException"; }
    void _trace() const override;
    void minor(std::uint32_t minor) { m_minor = minor; }
    std::uint32_t minor() const { return m_minor; }
    void completed(std::uint32_t completed) { m_completed = completed; }
    std::uint32_t completed() const { return m_completed; }
    const char* description() const;
    std::uint32_t _to_legacy_minor();
    std::uint32_t _from_legacy_minor();

private:
    std::uint32_t m_minor;
    std::uint32_t m_completed;
    const CiMinorRange* m_legacy;
};

#define CORBA_SYSTEM_EXCEPTION(NAME)                                                               \
    class CORBA_##NAME : public CORBA_SystemException {                                            \
    public:                                                                                        \
        CORBA_##NAME(std::uint32_t minor, std::uint32_t completed)                                 \
            : CORBA_SystemException(minor, completed, CiLegacyMinors::CORBA_##NAME) {}             \
        explicit CORBA_##NAME(const CORBA_SystemException& other)                                  \
            : CORBA_SystemException(other.minor(), other.completed(),                              \
                                    CiLegacyMinors::CORBA_##NAME) {}                               \
        static const char* _static_rep_id() { return "IDL:omg.org/CORBA/" #NAME ":1.0"; }          \
        const char* _rep_id() const override { return _static_rep_id(); }                          \
        [[noreturn]] void _raise() const override { throw *this; }                                 \
    };

CORBA_SYSTEM_EXCEPTION(UNKNOWN)
CORBA_SYSTEM_EXCEPTION(BAD_PARAM)
CORBA_SYSTEM_EXCEPTION(NO_MEMORY)
CORBA_SYSTEM_EXCEPTION(IMP_LIMIT)
CORBA_SYSTEM_EXCEPTION(COMM_FAILURE)
CORBA_SYSTEM_EXCEPTION(INV_OBJREF)
CORBA_SYSTEM_EXCEPTION(OBJECT_NOT_EXIST)
CORBA_SYSTEM_EXCEPTION(NO_PERMISSION)
CORBA_SYSTEM_EXCEPTION(INTERNAL)
CORBA_SYSTEM_EXCEPTION(MARSHAL)
CORBA_SYSTEM_EXCEPTION(INITIALIZE)
CORBA_SYSTEM_EXCEPTION(NO_IMPLEMENT)
CORBA_SYSTEM_EXCEPTION(BAD_TYPECODE)
CORBA_SYSTEM_EXCEPTION(BAD_OPERATION)
CORBA_SYSTEM_EXCEPTION(NO_RESOURCES)
CORBA_SYSTEM_EXCEPTION(NO_RESPONSE)
CORBA_SYSTEM_EXCEPTION(PERSIST_STORE)
CORBA_SYSTEM_EXCEPTION(BAD_INV_ORDER)
CORBA_SYSTEM_EXCEPTION(TRANSIENT)
CORBA_SYSTEM_EXCEPTION(FREE_MEM)
CORBA_SYSTEM_EXCEPTION(INV_IDENT)
CORBA_SYSTEM_EXCEPTION(INV_FLAG)
CORBA_SYSTEM_EXCEPTION(INTF_REPOS)
CORBA_SYSTEM_EXCEPTION(BAD_CONTEXT)
CORBA_SYSTEM_EXCEPTION(OBJ_ADAPTER)
CORBA_SYSTEM_EXCEPTION(DATA_CONVERSION)
CORBA_SYSTEM_EXCEPTION(INVALID_NAME)

#undef CORBA_SYSTEM_EXCEPTION

// Raises the standard system exception whose repository id is given (UNKNOWN when none is),
// with the minor code (converted from the legacy numbering when asked) and completion status.
[[noreturn]] void ci_raise_system_exception(const char* repositoryId, std::uint32_t minor,
                                            std::uint32_t completed, bool legacy);

// Traces a system exception of the class E and raises it.
template <class E> [[noreturn]] void ci_raise(std::uint32_t minor, std::uint32_t completed) {
    E exception(minor, completed);
    exception._trace();
    throw exception;
}
