#pragma once

#include "BcMemory.h"

#include <cstddef>
#include <cstdint>

// Large message buffers kept for the next message of the same thread. Without them every call
// of some tens of kilobytes gives its buffers back to the heap, the C runtime hands the top of
// the heap back to the system, and the next call asks for it and faults it in again.
//
// Only buffers of the process's base memory manager are kept: it lives as long as the process,
// so a buffer can still be released through it when the thread ends.
class IoBufferCache {
public:
    // Smaller buffers are cheap to allocate and not kept.
    static constexpr std::uint32_t MIN_CAPACITY = 16 * 1024;
    static constexpr std::size_t SLOTS = 8;
    static constexpr std::uint64_t MAX_BYTES = 4 * 1024 * 1024;

    // A kept buffer of at least n octets (the smallest that fits) with its capacity, or null.
    static unsigned char* take(BcMemory* memory, std::uint32_t n, std::uint32_t& capacity);
    // Keeps the buffer for a later take, or releases it through memory; buffer is null after.
    static void give(BcMemory* memory, unsigned char*& buffer, std::uint32_t capacity);
    // Releases every kept buffer of the calling thread.
    static void flush();
    // Buffers and octets kept by the calling thread.
    static std::size_t kept();
    static std::uint64_t kept_bytes();
};
