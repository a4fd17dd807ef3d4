/*
 * Declares a string array that releases its texts through the same manager that allocated them, so
 * a text from another allocator must not be stored in it. Copying is disabled because two owners
 * would release the same texts.
 */
#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

// A growable array of texts owned by the sequence (allocated by the caller from the
// sequence's manager).
class BcStringSequence : public BcMemoryObject {
public:
    explicit BcStringSequence(BcMemory* manager);
    BcStringSequence(std::uint32_t capacity, BcMemory* manager);
    ~BcStringSequence() override;
    BcStringSequence(const BcStringSequence&) = delete;
    BcStringSequence& operator=(const BcStringSequence&) = delete;

    std::uint32_t length() const { return _len; }
    void length(std::uint32_t n);
    std::uint32_t capacity() const { return m_capacity; }
    char*& operator[](std::uint32_t index);
    const char* operator[](std::uint32_t index) const;
    void keep(bool flag) { m_keep = flag; }
    BcMemory* manager() const { return m_manager; }

private:
    std::uint32_t _len = 0;
    std::uint32_t m_capacity = 0;
    char** m_slots = nullptr;
    // When set, the destructor leaves both the texts and the slot array allocated.
    bool m_keep = false;
    BcMemory* m_manager;
};
