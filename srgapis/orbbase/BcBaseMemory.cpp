/*
 * Serves memory straight from malloc, calloc and realloc; the _raw forms forward to the plain
 * ones. Allocating or releasing does not touch the statistics: those move through count_alloc and
 * count_free, which trace when the running count enters another step.
 */
#include "BcBaseMemory.h"

#include "BcTraceGroups.h"
#include "BcTracer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
BcBaseMemory* s_instance = nullptr;
constexpr long STATISTICS_STEP = 102400;
} // namespace

// Uses malloc and placement new, so no manager has to exist before the first one. Each call builds
// a separate object and does not set s_instance.
BcBaseMemory* BcBaseMemory::create() {
    void* storage = std::malloc(sizeof(BcBaseMemory));
    if (!storage)
        return nullptr;
    return new (storage) BcBaseMemory();
}

BcBaseMemory* BcBaseMemory::instance() {
    // A failed create leaves s_instance null, so the next call tries again.
    if (!s_instance)
        s_instance = create();
    return s_instance;
}

void* BcBaseMemory::alloc(std::size_t size) {
    return std::malloc(size);
}
void* BcBaseMemory::alloc_raw(std::size_t size) {
    return alloc(size);
}

// Takes the address of the caller's pointer, not the pointer itself: release(&p) frees the block
// and nulls p, which makes a second release harmless.
void BcBaseMemory::release(void* holder) {
    if (!holder)
        return;
    void** pointer = static_cast<void**>(holder);
    if (*pointer) {
        std::free(*pointer);
        *pointer = nullptr;
    }
}
void BcBaseMemory::release_raw(void* holder) {
    release(holder);
}
// On failure the result is null and the old block stays allocated, so keep the old pointer until
// the result is checked.
void* BcBaseMemory::realloc(void* pointer, std::size_t size) {
    return std::realloc(pointer, size);
}
void* BcBaseMemory::realloc_raw(void* pointer, std::size_t size) {
    return realloc(pointer, size);
}
void* BcBaseMemory::alloc_zeroed(std::size_t size) {
    // A size of 0 becomes 1, so null means failure here.
    return std::calloc(1, size ? size : 1);
}
void* BcBaseMemory::alloc_zeroed_raw(std::size_t size) {
    return alloc_zeroed(size);
}

char* BcBaseMemory::dup_text(const char* text) {
    if (!text)
        return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

// The length excludes the terminator: 5 gives 6 bytes, uninitialised.
char* BcBaseMemory::alloc_text(std::size_t length) {
    return static_cast<char*>(std::malloc(length + 1));
}
void BcBaseMemory::release_text(void* holder) {
    release(holder);
}

void BcBaseMemory::count_alloc(long bytes) {
    long before = m_act;
    m_act = static_cast<std::int32_t>(m_act + bytes);
    // Going from 102000 to 102500 changes the quotient from 0 to 1 and is traced; another 500
    // bytes stays at 1 and is not.
    if (before / STATISTICS_STEP != m_act / STATISTICS_STEP)
        BcTracer::global()->trace(bcTraceMemory(), TRACE_INFO,
                                  "BaseMem: total=%ld, act=%d,  add=%ld",
                                  static_cast<long>(m_total), m_act, bytes);
}

void BcBaseMemory::count_free(long bytes) {
    long before = m_act;
    m_act = static_cast<std::int32_t>(m_act - bytes);
    if (before / STATISTICS_STEP != m_act / STATISTICS_STEP)
        BcTracer::global()->trace(bcTraceMemory(), TRACE_INFO,
                                  "BaseMem: total=%ld, act=%d,  free=%ld",
                                  static_cast<long>(m_total), m_act, bytes);
}
