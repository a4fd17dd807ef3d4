#pragma once

#include "CORBA_Exception.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_Request_1_0.h"
#include "QEL_Codec.h"

#include <cstddef>
#include <cstdint>

// What the generated stubs share: user exceptions matched by repository id, the request
// released on every path of a synchronous operation, the union's refusal.

// A user exception a receive half knows: its repository id and the function that reads its
// members from the reply and throws it.
struct CiUserExceptionType {
    const char* repositoryId;
    void (*readAndRaise)(QEL_Codec& codec); // does not return
};

// Reads the repository id of a user-exception reply and raises the first listed exception
// whose id equals it byte for byte; any other id raises CORBA_UnknownUserException.
[[noreturn]] void ci_raise_user_exception(QEL_Codec& codec, const CiUserExceptionType* const* types,
                                          std::size_t count);

// Called in the handler of an exception raised while a reply was read: the server answered,
// so the call has run there. A system exception (results that cannot be read) is raised again
// with COMPLETED_YES; a user exception goes on as it is.
[[noreturn]] void ci_raise_reply_failure();

// BAD_PARAM 0x51450038, traced: a union branch that is not the selected one, or an unset
// union marshalled.
[[noreturn]] void ci_raise_union_branch();

// Raises NO_MEMORY when an object reference yields no request.
CORBA_Request_1_0* ci_checked_request(CORBA_Request_1_0* request);

// Releases the request of a synchronous operation, whatever the receive half does.
class CiRequestHolder {
public:
    explicit CiRequestHolder(CORBA_Request_1_0* request) : m_request(request) {}
    ~CiRequestHolder() { CORBA_release(m_request); }
    CiRequestHolder(const CiRequestHolder&) = delete;
    CiRequestHolder& operator=(const CiRequestHolder&) = delete;
    CORBA_Request_1_0* get() const { return m_request; }

private:
    CORBA_Request_1_0* m_request;
};

// An owned interface reference held by a generated value (a naming exception's context):
// copies are duplicates, destruction releases.
template <class I> class CiObjectMember {
public:
    CiObjectMember() = default;
    CiObjectMember(const CiObjectMember& other) : m_ptr(I::_duplicate(other.m_ptr)) {}
    CiObjectMember& operator=(const CiObjectMember& other) {
        if (this != &other) {
            I* copy = I::_duplicate(other.m_ptr);
            I::_release(m_ptr);
            m_ptr = copy;
        }
        return *this;
    }
    // Adopts the reference.
    CiObjectMember& operator=(I* reference) {
        if (reference != m_ptr) {
            I::_release(m_ptr);
            m_ptr = reference;
        }
        return *this;
    }
    ~CiObjectMember() { I::_release(m_ptr); }
    I* in() const { return m_ptr; }
    operator I*() const { return m_ptr; }

    void _put(QEL_Codec& codec) const { codec.put_object(m_ptr); }
    void _get(QEL_Codec& codec) {
        CORBA_Object_1_0* read = codec.get_object();
        I* narrowed = nullptr;
        try {
            narrowed = I::_narrow(read);
        } catch (...) {
            CORBA_release(read);
            throw;
        }
        CORBA_release(read);
        *this = narrowed;
    }

private:
    I* m_ptr = nullptr;
};

// The holder of an interface reference (the X_var of every interface): owns one proxy,
// duplicates on copy, releases what it held when it is given another and when it goes.
template <class I> class CiInterfaceVar {
public:
    CiInterfaceVar() = default;
    // Adopts the reference.
    CiInterfaceVar(I* reference) : m_ptr(reference) {}
    CiInterfaceVar(const CiInterfaceVar& other) : m_ptr(I::_duplicate(other.m_ptr)) {}
    CiInterfaceVar& operator=(I* reference) {
        if (reference != m_ptr) {
            I::_release(m_ptr);
            m_ptr = reference;
        }
        return *this;
    }
    CiInterfaceVar& operator=(const CiInterfaceVar& other) {
        if (other.m_ptr != m_ptr) {
            I* copy = I::_duplicate(other.m_ptr);
            I::_release(m_ptr);
            m_ptr = copy;
        }
        return *this;
    }
    ~CiInterfaceVar() { I::_release(m_ptr); }

    I* in() const { return m_ptr; }
    I*& inout() { return m_ptr; }
    // Gives the reference up to the caller.
    I* _retn() {
        I* reference = m_ptr;
        m_ptr = nullptr;
        return reference;
    }
    I* operator->() const { return m_ptr; }
    operator I*() const { return m_ptr; }

private:
    I* m_ptr = nullptr;
};
