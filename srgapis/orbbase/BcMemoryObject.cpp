/*
 * Provides heap storage and reference counting for the objects derived from this base. Storage
 * comes from malloc whichever form of new is used, so either delete can simply free it.
 */
#include "BcMemoryObject.h"

#include "BcAssert.h"
#include "BcBaseMemory.h"
#include "BcTraceGroups.h"
#include "BcTracer.h"

#include <cstdlib>

BcMemoryObject::~BcMemoryObject() {
    // Reached with zero through remove_ref, which counts down before deleting. A direct delete
    // with references left is traced and still goes ahead.
    if (m_refCtr != 0) {
        BcTracer::global()->trace(bcTraceMemory(), TRACE_ERROR,
                                  "BcMemoryObject::~BcMemoryObject: deleting an object with a "
                                  "refCtr != 0 (it's %d). May cause a core !!",
                                  static_cast<int>(m_refCtr));
        // Raised and caught at once, so that a debugger stopping on exceptions halts here.
        try {
            throw RefCountNotZeroHookDummyException();
        } catch (const RefCountNotZeroHookDummyException&) {
        }
    }
}

void* BcMemoryObject::operator new(std::size_t size, BcMemory*) noexcept {
    // malloc(0) may return null, which would look like a failed allocation.
    return std::malloc(size ? size : 1);
}

void* BcMemoryObject::operator new(std::size_t size) noexcept {
    return operator new(size, BcBaseMemory::instance());
}

void BcMemoryObject::operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void BcMemoryObject::operator delete(void* pointer, BcMemory*) noexcept {
    std::free(pointer);
}

void BcMemoryObject::remove_ref() {
    BC_ASSERT(m_refCtr > 0);
    // The object may be gone after this, so a caller must not touch it without another reference.
    if (--m_refCtr == 0)
        delete this;
}

void BcMemoryObject::drop_ref() {
    BC_ASSERT(m_refCtr > 0);
    --m_refCtr;
}
