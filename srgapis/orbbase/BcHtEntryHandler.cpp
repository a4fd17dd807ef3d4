/*
 * Gives the untyped words of a hash table their meaning as texts or numbers. The table asks for a
 * masked hash to pick a bucket and for a comparison to find the entry in it, so keys that compare
 * equal must hash alike. The text handlers build on one another, from borrowing to copying keys
 * and then values.
 */
#include "BcHtEntryHandler.h"

#include "BcBaseMemory.h"

#include <cstdint>

std::uint32_t BcHtEntryHandler::text_hash(std::uint32_t mask, const char* key) {
    std::uint32_t result = 0;
    if (!key)
        return 0;
    int shift = 0;
    for (const char* p = key; *p; ++p) {
        // Each byte as a signed 8-bit number, so bytes from 0x80 set the high bits too.
        auto value = static_cast<std::int32_t>(static_cast<std::int8_t>(*p));
        // The shift runs through 0, 1, 2, 3, so order matters: "ab" gives 0x61 ^ 0xC4 = 0xA5,
        // bucket 5 under mask 15, while "ba" gives 0xA0, bucket 0.
        result ^= static_cast<std::uint32_t>(value) << shift;
        shift = (shift + 1) & 3;
    }
    return result & mask;
}

int BcHtEntryHandler::text_compare(const char* key1, const char* key2) {
    // A null key equals nothing, not even another null.
    if (!key1 || !key2)
        return -1;
    const auto* a = reinterpret_cast<const unsigned char*>(key1);
    const auto* b = reinterpret_cast<const unsigned char*>(key2);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

std::uint32_t BcHtEhBcString::hash(std::uint32_t mask, BcHtWord key) const {
    return text_hash(mask, static_cast<const char*>(key));
}

int BcHtEhBcString::compare(BcHtWord key1, BcHtWord key2) const {
    return text_compare(static_cast<const char*>(key1), static_cast<const char*>(key2));
}

BcHtEhBcStringDup::BcHtEhBcStringDup(BcMemory* keyManager)
    : m_keyManager(keyManager ? keyManager : BcBaseMemory::instance()) {}

BcHtWord BcHtEhBcStringDup::copy_key(BcHtWord key) {
    return key ? m_keyManager->dup_text(static_cast<const char*>(key)) : nullptr;
}

void BcHtEhBcStringDup::free_key(BcHtWord key) {
    // Release clears only this local copy of the pointer; the table deletes the node holding the
    // other one right afterwards.
    if (key)
        m_keyManager->release(&key);
}

BcHtEhBcStringCopy::BcHtEhBcStringCopy(BcMemory* keyManager, BcMemory* valueManager)
    : BcHtEhBcStringDup(keyManager),
      m_valueManager(valueManager ? valueManager : BcBaseMemory::instance()) {}

BcHtWord BcHtEhBcStringCopy::copy_value(BcHtWord value) {
    return value ? m_valueManager->dup_text(static_cast<const char*>(value)) : nullptr;
}

void BcHtEhBcStringCopy::free_value(BcHtWord value) {
    if (value)
        m_valueManager->release(&value);
}

void BcHtEhBcStringList::free_value(BcHtWord value) {
    // The word must have been stored as a BcMemoryObject pointer, as the cast from void* adjusts
    // nothing; the virtual destructor does the rest.
    delete static_cast<BcMemoryObject*>(value);
}

std::uint32_t BcHtEhUlong::hash(std::uint32_t mask, BcHtWord key) const {
    // The two lowest bits are dropped, so 20 to 23 share bucket 5 under mask 15; compare still
    // tells them apart.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key) >> 2) & mask;
}

int BcHtEhUlong::compare(BcHtWord key1, BcHtWord key2) const {
    auto a = reinterpret_cast<std::uintptr_t>(key1);
    auto b = reinterpret_cast<std::uintptr_t>(key2);
    return a < b ? -1 : (a > b ? 1 : 0);
}
