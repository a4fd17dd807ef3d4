/*
 * Declares a table interface over untyped words and its chained implementation. What a key or
 * value means, and who owns it, is decided by the handler passed to the constructor, which the
 * table calls until its destructor has released the last entry.
 */
#pragma once

#include "BcHtEntryHandler.h"
#include "BcMemoryObject.h"

#include <cstdint>

class BcHashTableBase : public BcMemoryObject {
public:
    ~BcHashTableBase() override = default;
    virtual void insert(BcHtWord key, BcHtWord value) = 0;
    virtual BcHtWord find(BcHtWord key) = 0;
    virtual void remove(BcHtWord key) = 0;
    virtual bool first(BcHtWord& key, BcHtWord& value) = 0;
    virtual bool next(BcHtWord& key, BcHtWord& value) = 0;
    virtual bool find_entry(BcHtWord& key, BcHtWord& value) = 0;
};

// Chained buckets over a power-of-two mask, doubling at three quarters load. The handler is
// not owned; its owner deletes it after the table.
class BcHashTable : public BcHashTableBase {
public:
    // One entry in a chain, holding the words that the handler's copy calls returned.
    struct HashNode : BcMemoryObject {
        HashNode* next = nullptr;
        BcHtWord key = nullptr;
        BcHtWord value = nullptr;
    };

    BcHashTable(BcHtEntryHandler* handler, std::uint32_t bucketCount, BcMemory* manager);
    ~BcHashTable() override;

    void insert(BcHtWord key, BcHtWord value) override;
    BcHtWord find(BcHtWord key) override;
    void remove(BcHtWord key) override;
    bool first(BcHtWord& key, BcHtWord& value) override;
    bool next(BcHtWord& key, BcHtWord& value) override;
    // On success both arguments are overwritten with the stored words; on a miss they stay as they
    // were.
    bool find_entry(BcHtWord& key, BcHtWord& value) override;

    std::uint32_t mask() const { return m_mask; }
    std::uint32_t bucket_count() const { return m_bucketCount; }
    std::uint32_t entry_count() const { return m_entryCount; }

private:
    void addNode(HashNode* node);
    void grow();
    void forgetPending(HashNode* node, std::uint32_t index);

    // A power of two less one, always below m_bucketCount.
    std::uint32_t m_mask = 0;
    std::uint32_t m_bucketCount = 0;
    std::uint32_t m_entryCount = 0;
    HashNode** m_buckets = nullptr;
    // Next node within the current chain, or null when the walk goes on at the head of bucket
    // m_iterBucket.
    HashNode* m_iterNext = nullptr;
    std::uint32_t m_iterBucket = 0;
    BcHtEntryHandler* m_handler;
    BcMemory* m_manager;
};
