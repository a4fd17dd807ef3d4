/*
 * Stores entries in chains hanging from an array of buckets, with hashing, comparing, copying and
 * releasing left to the entry handler. An insert copies key and value, drops an entry with an
 * equal key, links the new node at the head of its chain and may then grow the array. One
 * iteration position is kept in the table itself, so two walks cannot run at once; removals adjust
 * it and growth resets it.
 */
#include "BcHashTable.h"

#include "BcAssert.h"
#include "BcBaseMemory.h"

namespace {
// One less than the largest power of two that does not exceed count.
std::uint32_t maskFor(std::uint32_t count) {
    // A count of 100 stops at 64 and gives mask 63; 16 gives 15 and 1 gives 0. The mask stays
    // below the count, so a masked hash is a valid bucket index.
    std::uint32_t power = 1;
    while (power <= count / 2)
        power <<= 1;
    return power - 1;
}
} // namespace

BcHashTable::BcHashTable(BcHtEntryHandler* handler, std::uint32_t bucketCount, BcMemory* manager)
    : m_handler(handler), m_manager(manager ? manager : BcBaseMemory::instance()) {
    m_bucketCount = bucketCount ? bucketCount : 16;
    m_mask = maskFor(m_bucketCount);
    m_buckets = static_cast<HashNode**>(m_manager->alloc_zeroed(m_bucketCount * sizeof(HashNode*)));
    BC_ASSERT(m_buckets != nullptr);
}

BcHashTable::~BcHashTable() {
    for (std::uint32_t i = 0; i < m_bucketCount; ++i) {
        HashNode* node = m_buckets[i];
        while (node) {
            HashNode* next = node->next;
            if (node->key)
                m_handler->free_key(node->key);
            if (node->value)
                m_handler->free_value(node->value);
            delete node;
            node = next;
        }
    }
    m_manager->release(&m_buckets);
}

// A node leaving its chain must not stay the iteration's next node.
void BcHashTable::forgetPending(HashNode* node, std::uint32_t index) {
    if (m_iterNext != node)
        return;
    m_iterNext = node->next;
    // The node ended its chain. Without this step next() would start the same bucket again from
    // its head and repeat entries.
    if (!m_iterNext)
        m_iterBucket = index + 1;
}

void BcHashTable::addNode(HashNode* node) {
    std::uint32_t index = m_handler->hash(m_mask, node->key);
    HashNode** link = &m_buckets[index];
    while (*link) {
        HashNode* existing = *link;
        // An equal key means replacement: the old entry is unlinked and released, and the count
        // ends up unchanged.
        if (m_handler->compare(existing->key, node->key) == 0) {
            *link = existing->next;
            forgetPending(existing, index);
            if (existing->key)
                m_handler->free_key(existing->key);
            if (existing->value)
                m_handler->free_value(existing->value);
            delete existing;
            --m_entryCount;
            break;
        }
        link = &existing->next;
    }
    node->next = m_buckets[index];
    m_buckets[index] = node;
    ++m_entryCount;
    // With 16 buckets the limit is 12, so the twelfth entry triggers the growth.
    if (m_entryCount >= m_bucketCount * 75 / 100)
        grow();
}

void BcHashTable::grow() {
    HashNode** old = m_buckets;
    std::uint32_t oldCount = m_bucketCount;
    // Doubles the range the mask reaches, not the array size: 100 buckets with mask 63 become 128.
    std::uint32_t newCount = 2 * (m_mask + 1);
    auto** grown = static_cast<HashNode**>(m_manager->alloc_zeroed(newCount * sizeof(HashNode*)));
    if (!grown)
        return; // keep working with the old array, only the chains get longer
    m_buckets = grown;
    m_bucketCount = newCount;
    m_mask = newCount - 1;
    m_entryCount = 0;
    // The chains are rebuilt below, so a pending position would be meaningless; a next() after
    // growth starts again at the first bucket.
    m_iterNext = nullptr;
    m_iterBucket = 0;
    for (std::uint32_t i = 0; i < oldCount; ++i) {
        HashNode* node = old[i];
        while (node) {
            // Saved first, because relinking the node overwrites its next pointer.
            HashNode* next = node->next;
            // Re-added as it is: same key and value, no copy and no release.
            std::uint32_t index = m_handler->hash(m_mask, node->key);
            node->next = m_buckets[index];
            m_buckets[index] = node;
            ++m_entryCount;
            node = next;
        }
    }
    m_manager->release(&old);
}

void BcHashTable::insert(BcHtWord key, BcHtWord value) {
    auto* node = new (m_manager) HashNode();
    BC_ASSERT(node != nullptr);
    // Both copies are made before addNode releases an entry being replaced, so with a copying
    // handler the arguments may point into that entry.
    node->key = m_handler->copy_key(key);
    node->value = m_handler->copy_value(value);
    addNode(node);
}

BcHtWord BcHashTable::find(BcHtWord key) {
    BcHtWord value = nullptr;
    // A null result means either no entry or an entry whose value is null; find_entry tells them
    // apart.
    return find_entry(key, value) ? value : nullptr;
}

bool BcHashTable::find_entry(BcHtWord& key, BcHtWord& value) {
    for (HashNode* node = m_buckets[m_handler->hash(m_mask, key)]; node; node = node->next) {
        if (m_handler->compare(node->key, key) == 0) {
            // The caller's key is swapped for the stored one, which with a copying handler is a
            // different pointer.
            key = node->key;
            value = node->value;
            return true;
        }
    }
    return false;
}

void BcHashTable::remove(BcHtWord key) {
    std::uint32_t index = m_handler->hash(m_mask, key);
    HashNode** link = &m_buckets[index];
    while (*link) {
        HashNode* node = *link;
        if (m_handler->compare(node->key, key) == 0) {
            *link = node->next;
            // Must come before the delete, as it reads the node's next pointer. This is what lets
            // a caller remove the entry that next() has just given, or the one due next.
            forgetPending(node, index);
            if (node->key)
                m_handler->free_key(node->key);
            if (node->value)
                m_handler->free_value(node->value);
            delete node;
            --m_entryCount;
            return;
        }
        link = &node->next;
    }
}

bool BcHashTable::first(BcHtWord& key, BcHtWord& value) {
    m_iterNext = nullptr;
    m_iterBucket = 0;
    return next(key, value);
}

bool BcHashTable::next(BcHtWord& key, BcHtWord& value) {
    HashNode* node = m_iterNext;
    // A pending node continues its chain; without one the search goes on at m_iterBucket, skipping
    // empty buckets. At the end key and value are left untouched.
    if (!node) {
        while (m_iterBucket < m_bucketCount && !m_buckets[m_iterBucket])
            ++m_iterBucket;
        if (m_iterBucket >= m_bucketCount)
            return false;
        node = m_buckets[m_iterBucket];
    }
    key = node->key;
    value = node->value;
    m_iterNext = node->next;
    // The chain is used up, so the next call must begin at the following bucket.
    if (!m_iterNext)
        ++m_iterBucket;
    return true;
}
