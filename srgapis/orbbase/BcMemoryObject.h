#pragma once

#include "BcMemory.h"

#include <cstddef>
#include <cstdint>

// Base of every object of the ORB and its I/O framework: a reference count for the handles
// the ORB hands out, and a check at destruction that no handle is left.
class BcMemoryObject {
public:
    struct RefCountNotZeroHookDummyException {};

    BcMemoryObject() = default;
    BcMemoryObject(const BcMemoryObject&) : m_refCtr(0) {}
    BcMemoryObject& operator=(const BcMemoryObject&) { return *this; }
    virtual ~BcMemoryObject();

    // The object's own storage comes from the C runtime heap; the manager is handed to the
    // constructor separately. A null result skips construction (no exception).
    static void* operator new(std::size_t size, BcMemory* manager) noexcept;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* pointer) noexcept;
    static void operator delete(void* pointer, BcMemory* manager) noexcept;

    // A 32-bit count: a 16-bit one wraps after 32,767 holders and frees a live object.
    std::int32_t ref_count() const { return m_refCtr; }
    void add_ref() { ++m_refCtr; }
    // Drops one reference; deletes the object when the last one goes.
    void remove_ref();
    // Drops one reference and leaves the object to its owner, who deletes it when it is no
    // longer referenced.
    void drop_ref();

private:
    std::int32_t m_refCtr = 0;
};
