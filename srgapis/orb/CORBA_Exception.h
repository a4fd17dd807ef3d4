#pragma once

#include "CiMinorCodes.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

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
    virtual void _print() const = 0;
    const char* what() const noexcept override { return _rep_id(); }
};

// A system exception: minor code, completion status and the class's legacy minor table.
class CORBA_SystemException : public CORBA_Exception {
public:
    CORBA_SystemException(std::uint32_t minor, std::uint32_t completed, const CiMinorRange* legacy)
        : m_minor(minor), m_completed(completed), m_legacy(legacy) {}

    [[noreturn]] void _raise() const override = 0;
    const char* _rep_id() const override { return "SystemException"; }
    void _trace() const override;
    void _print() const override;
    void minor(std::uint32_t minor) { m_minor = minor; }
    std::uint32_t minor() const { return m_minor; }
    void completed(std::uint32_t completed) { m_completed = completed; }
    std::uint32_t completed() const { return m_completed; }
    // The text of the minor code from the installed minor-code files; never fails.
    const char* description() const;
    // What a caller is shown: the description, or, for a minor code no text describes, the
    // exception's name, its minor code and its completion.
    std::string text() const;
    std::uint32_t _to_legacy_minor();
    std::uint32_t _from_legacy_minor();
    const CiMinorRange* legacy_table() const { return m_legacy; }

private:
    std::uint32_t m_minor;
    std::uint32_t m_completed;
    const CiMinorRange* m_legacy;
};

// The repository id "IDL:omg.org/CORBA/<name>:1.0", built at compile time.
template <std::size_t N> struct CiCorbaRepositoryId {
    static constexpr char PREFIX[] = "IDL:omg.org/CORBA/";
    static constexpr char SUFFIX[] = ":1.0";
    char text[sizeof(PREFIX) - 1 + N - 1 + sizeof(SUFFIX)] = {};

    constexpr CiCorbaRepositoryId(const char (&name)[N]) {
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < sizeof(PREFIX); ++i)
            text[at++] = PREFIX[i];
        for (std::size_t i = 0; i + 1 < N; ++i)
            text[at++] = name[i];
        for (std::size_t i = 0; i < sizeof(SUFFIX); ++i)
            text[at++] = SUFFIX[i];
    }
};

// Every system exception class is this template over its repository id and legacy table.
template <CiCorbaRepositoryId RepId, const CiMinorRange* Legacy>
class CORBA_SystemExceptionClass final : public CORBA_SystemException {
public:
    CORBA_SystemExceptionClass(std::uint32_t minor, std::uint32_t completed)
        : CORBA_SystemException(minor, completed, Legacy) {}
    explicit CORBA_SystemExceptionClass(const CORBA_SystemException& other)
        : CORBA_SystemException(other.minor(), other.completed(), Legacy) {}

    static const char* _static_rep_id() { return RepId.text; }
    const char* _rep_id() const override { return RepId.text; }
    [[noreturn]] void _raise() const override { throw *this; }
};

#define CORBA_SYSTEM_EXCEPTION(NAME)                                                               \
    using CORBA_##NAME = CORBA_SystemExceptionClass<#NAME, CiLegacyMinors::CORBA_##NAME>;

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

// Base of the exceptions declared in interface definitions.
class CORBA_UserException : public CORBA_Exception {
public:
    CORBA_UserException() = default;
    CORBA_UserException(const CORBA_UserException&) = default;
    CORBA_UserException& operator=(const CORBA_UserException&) = default;

    void _trace() const override;
    void _print() const override;
};

// A user exception whose repository id the receiving stub does not know; it carries no value.
class CORBA_UnknownUserException : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CORBA/UnknownUserException:1.0"; }
    virtual void* exception() const { return nullptr; }
    virtual void* _exception_type() const { return nullptr; }
};

// Traces the exception, then throws it: how the ORB raises every system exception of its own.
template <class E> [[noreturn]] void ci_throw(const E& exception) {
    exception._trace();
    exception._raise();
}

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
