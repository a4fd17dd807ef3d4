/*
 * Holds owned texts in an array of pointers whose used length and capacity are kept apart. Growing
 * moves the pointers to a larger zeroed array, while shrinking only lowers the length.
 */
#include "BcStringSequence.h"

#include "BcAssert.h"
#include "BcBaseMemory.h"

#include <cstring>

BcStringSequence::BcStringSequence(BcMemory* manager)
    : m_manager(manager ? manager : BcBaseMemory::instance()) {}

BcStringSequence::BcStringSequence(std::uint32_t capacity, BcMemory* manager)
    : BcStringSequence(manager) {
    if (capacity > 0) {
        m_slots = static_cast<char**>(m_manager->alloc_zeroed(capacity * sizeof(char*)));
        BC_ASSERT(m_slots != nullptr);
        m_capacity = capacity;
    }
}

BcStringSequence::~BcStringSequence() {
    if (m_keep)
        return;
    // Walks the capacity and not the length, so texts left behind by a shortened length are
    // released too.
    for (std::uint32_t i = 0; i < m_capacity; ++i)
        if (m_slots[i])
            m_manager->release(&m_slots[i]);
    m_manager->release(&m_slots);
}

void BcStringSequence::length(std::uint32_t n) {
    if (n > m_capacity) {
        // Grows to exactly n slots without spare room; the zeroed tail marks the new slots as
        // empty.
        auto** slots = static_cast<char**>(m_manager->alloc_zeroed(n * sizeof(char*)));
        BC_ASSERT(slots != nullptr);
        if (m_slots) {
            std::memcpy(slots, m_slots, m_capacity * sizeof(char*));
            std::memset(m_slots, 0, m_capacity * sizeof(char*));
            m_manager->release(&m_slots);
        }
        m_slots = slots;
        m_capacity = n;
    }
    _len = n;
}

// Hands out the slot itself. Overwriting it does not release the old text, and growing makes the
// reference invalid.
char*& BcStringSequence::operator[](std::uint32_t index) {
    BC_ASSERT(index < _len);
    return m_slots[index];
}

const char* BcStringSequence::operator[](std::uint32_t index) const {
    BC_ASSERT(index < _len);
    return m_slots[index];
}
