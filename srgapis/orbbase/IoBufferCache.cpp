/*
 * Keeps a small stock of large message buffers for each thread, so that a later message can reuse
 * one instead of allocating. take removes a buffer from its slot and hands it to the caller; give
 * puts one into a slot or releases it. Slots and byte total change together, which keeps the total
 * equal to the sum of the kept capacities.
 */
#include "IoBufferCache.h"

#include "BcBaseMemory.h"

#include <array>

namespace {

struct Slot {
    unsigned char* buffer = nullptr;
    std::uint32_t capacity = 0;
};

struct Cache {
    std::array<Slot, IoBufferCache::SLOTS> slots;
    std::uint64_t bytes = 0;
    ~Cache() { release(); }
    void release() {
        for (Slot& slot : slots) {
            if (slot.buffer)
                BcBaseMemory::instance()->release(&slot.buffer);
            slot = Slot();
        }
        bytes = 0;
    }
};

// One thread uses a stream; each thread keeps its own buffers, with no lock.
thread_local Cache t_cache;

} // namespace

unsigned char* IoBufferCache::take(BcMemory* memory, std::uint32_t n, std::uint32_t& capacity) {
    if (n < MIN_CAPACITY || memory != BcBaseMemory::instance())
        return nullptr;
    Slot* best = nullptr;
    // The tightest fit wins: with 20000 and 70000 kept, a request for 18000 gets the 20000 buffer
    // and leaves the larger one for a larger request.
    for (Slot& slot : t_cache.slots)
        if (slot.buffer && slot.capacity >= n && (!best || slot.capacity < best->capacity))
            best = &slot;
    if (!best)
        return nullptr;
    unsigned char* buffer = best->buffer;
    capacity = best->capacity;
    t_cache.bytes -= best->capacity;
    *best = Slot();
    return buffer;
}

void IoBufferCache::give(BcMemory* memory, unsigned char*& buffer, std::uint32_t capacity) {
    if (!buffer)
        return;
    if (capacity >= MIN_CAPACITY && memory == BcBaseMemory::instance()) {
        // A free slot, or else the smallest kept buffer when this one is larger.
        Slot* target = nullptr;
        for (Slot& slot : t_cache.slots) {
            if (!slot.buffer) {
                target = &slot;
                break;
            }
            // This choice counts only when no slot is free, since a free slot found later in the
            // loop replaces it.
            if (slot.capacity < capacity && (!target || slot.capacity < target->capacity))
                target = &slot;
        }
        if (target) {
            // A free slot has capacity 0, so the same sum serves for filling and for replacing.
            // Replacing 20000 by 50000 in a total of 100000 gives 130000.
            const std::uint64_t after = t_cache.bytes - target->capacity + capacity;
            if (after <= MAX_BYTES) {
                if (target->buffer)
                    memory->release(&target->buffer);
                target->buffer = buffer;
                target->capacity = capacity;
                t_cache.bytes = after;
                buffer = nullptr;
                return;
            }
        }
    }
    // Also reached when keeping the buffer would exceed MAX_BYTES; the buffers already kept then
    // stay as they are.
    memory->release(&buffer);
}

void IoBufferCache::flush() {
    t_cache.release();
}

std::size_t IoBufferCache::kept() {
    std::size_t count = 0;
    for (const Slot& slot : t_cache.slots)
        if (slot.buffer)
            ++count;
    return count;
}

std::uint64_t IoBufferCache::kept_bytes() {
    return t_cache.bytes;
}
