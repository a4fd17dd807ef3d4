/*
 * Checks the hash table together with its entry handlers: how buckets and mask follow from the
 * count asked for, when the table grows, how keys are hashed and compared, and who owns keys and
 * values. The table keeps untyped words, and the handler given to its constructor decides whether
 * they are numbers, copied texts or owned objects. A counting memory under the copying handler
 * lets a test balance copies against releases. Handlers are declared before their table because
 * the table's destructor still gives entries back through them.
 */
#include "BcBaseMemory.h"
#include "BcHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {

// Counts the copies a handler makes and gives back.
struct CountingMemory : BcMemory {
    BcMemory* base = BcBaseMemory::instance();
    int texts = 0;
    int released = 0;
    void* alloc(std::size_t size) override { return base->alloc(size); }
    void* alloc_raw(std::size_t size) override { return base->alloc_raw(size); }
    // The holder is the address of the pointer, not the block. A holder of null is passed on but
    // not counted, so live() falls only for a real block.
    void release(void* holder) override {
        if (holder && *static_cast<void**>(holder))
            ++released;
        base->release(holder);
    }
    void release_raw(void* holder) override { release(holder); }
    void spare_hook_a() override {}
    void spare_hook_b() override {}
    void* realloc(void* p, std::size_t size) override { return base->realloc(p, size); }
    void* realloc_raw(void* p, std::size_t size) override { return base->realloc(p, size); }
    void* alloc_zeroed(std::size_t size) override { return base->alloc_zeroed(size); }
    void* alloc_zeroed_raw(std::size_t size) override { return base->alloc_zeroed(size); }
    char* dup_text(const char* text) override {
        ++texts;
        return base->dup_text(text);
    }
    char* alloc_text(std::size_t length) override { return base->alloc_text(length); }
    void release_text(void* holder) override { release(holder); }
    void count_alloc(long) override {}
    void count_free(long) override {}
    // Zero means balanced. Only dup_text() adds to it; blocks from the alloc functions are not
    // counted when made.
    int live() const { return texts - released; }
};

// Packs a number into the pointer type, so it fits only where the handler does not follow the word
// as an address.
BcHtWord word(std::uintptr_t n) {
    return reinterpret_cast<BcHtWord>(n);
}
BcHtWord text(const char* t) {
    return const_cast<char*>(t);
}

} // namespace

// With 40 the largest power of two is 32, so the mask is 31 and a masked hash does not reach
// buckets 32 to 39. A count of 0 stands for 16.
TEST(HashTable, MaskIsBelowTheLargestPowerOfTwoNotAboveTheCount) {
    BcHtEhUlong handler;
    struct Case {
        std::uint32_t count, buckets, mask;
    } cases[] = {{0, 16, 15}, {16, 16, 15}, {40, 40, 31}, {200, 200, 127},
                 {8, 8, 7},   {1, 1, 0},    {3, 3, 1}};
    for (const Case& c : cases) {
        BcHashTable table(&handler, c.count, nullptr);
        EXPECT_EQ(table.bucket_count(), c.buckets) << c.count;
        EXPECT_EQ(table.mask(), c.mask) << c.count;
    }
}

// The table grows on the insert that fills three quarters of its buckets: 40 buckets grow at 30
// entries to 64, and those at 48 to 128.
TEST(HashTable, GrowthPoints) {
    BcHtEhUlong handler;
    struct Case {
        std::uint32_t count;
        std::uint32_t firstGrowthAt, firstMask, secondGrowthAt, secondMask;
    } cases[] = {{0, 12, 31, 24, 63}, {200, 150, 255, 192, 511}, {40, 30, 63, 48, 127}};
    for (const Case& c : cases) {
        BcHashTable table(&handler, c.count, nullptr);
        std::uint32_t initialMask = table.mask();
        for (std::uint32_t n = 1; n <= c.secondGrowthAt; ++n) {
            // Keys go in steps of 4 because this handler hashes 4 and 5 alike.
            table.insert(word(n * 4), word(n));
            std::uint32_t expected = n < c.firstGrowthAt    ? initialMask
                                     : n < c.secondGrowthAt ? c.firstMask
                                                            : c.secondMask;
            ASSERT_EQ(table.mask(), expected) << "count " << c.count << ", entry " << n;
            // Before the first growth a count of 40 has mask 31 but 40 buckets, hence the larger
            // of the two numbers.
            ASSERT_EQ(table.bucket_count(), expected + 1 > c.count ? expected + 1 : c.count);
        }
        EXPECT_EQ(table.entry_count(), c.secondGrowthAt);
        for (std::uint32_t n = 1; n <= c.secondGrowthAt; ++n)
            EXPECT_EQ(table.find(word(n * 4)), word(n));
    }
}

TEST(HashTable, TextHashAndComparison) {
    EXPECT_EQ(BcHtEntryHandler::text_hash(15, "abc"), 9u);
    EXPECT_EQ(BcHtEntryHandler::text_hash(127, "abc"), 41u);
    EXPECT_EQ(BcHtEntryHandler::text_hash(127, ""), 0u);
    // Bytes from 0x80 count as negative numbers: all high bits set before masking.
    EXPECT_EQ(BcHtEntryHandler::text_hash(0xFFFFFFFF, "\xE9"), 0xFFFFFFE9u);
    EXPECT_EQ(BcHtEntryHandler::text_compare("a", "a"), 0);
    EXPECT_EQ(BcHtEntryHandler::text_compare("a", "B"), 1); // case-sensitive, by byte
    // Here bytes compare as unsigned, 0x61 below 0xE9, although the hash takes 0xE9 as negative.
    EXPECT_EQ(BcHtEntryHandler::text_compare("a", "\xE9"), -1);
    // Null on either side gives -1, so the result says "different" and not which comes first.
    EXPECT_EQ(BcHtEntryHandler::text_compare(nullptr, "a"), -1);
    EXPECT_EQ(BcHtEntryHandler::text_compare("a", nullptr), -1);

    BcHtEhUlong numbers;
    EXPECT_EQ(numbers.hash(15, word(4)), numbers.hash(15, word(5)));
    EXPECT_NE(numbers.hash(15, word(4)), numbers.hash(15, word(8)));
    EXPECT_EQ(numbers.compare(word(4), word(5)), -1);
    EXPECT_EQ(numbers.compare(word(5), word(4)), 1);
}

TEST(HashTable, CopiesAreMadeAndReleasedByTheHandler) {
    // Both memories outlive the table, so the balance can still be read after its destructor has
    // run.
    CountingMemory keys, values;
    {
        BcHtEhBcStringCopy handler(&keys, &values);
        BcHashTable table(&handler, 0, nullptr);
        char key[] = "k";
        char value[] = "v1";
        table.insert(key, value);
        key[0] = 'x'; // the table holds its own copies
        value[1] = '9';
        EXPECT_STREQ(static_cast<const char*>(table.find(text("k"))), "v1");

        table.insert(text("k"), text("v2")); // replaces: old copies released, count kept
        EXPECT_EQ(table.entry_count(), 1u);
        EXPECT_EQ(keys.live(), 1);
        EXPECT_EQ(values.live(), 1);
        EXPECT_STREQ(static_cast<const char*>(table.find(text("k"))), "v2");

        // The key goes in as the text to look for and comes back as the table's own pointer.
        BcHtWord foundKey = text("k");
        BcHtWord foundValue = nullptr;
        EXPECT_TRUE(table.find_entry(foundKey, foundValue));
        EXPECT_NE(foundKey, text("k")); // the stored key
        EXPECT_STREQ(static_cast<const char*>(foundKey), "k");

        EXPECT_EQ(table.find(text("absent")), nullptr);
        table.remove(text("absent"));
        EXPECT_EQ(table.entry_count(), 1u);
        // A null value still makes an entry, but find() alone cannot tell it from a missing key.
        table.insert(text("n"), nullptr);
        EXPECT_EQ(table.find(text("n")), nullptr);
        table.remove(text("k"));
        // The key "n" is left; its null value was never counted as a copy.
        EXPECT_EQ(keys.live(), 1);
        EXPECT_EQ(values.live(), 0);
    }
    EXPECT_EQ(keys.live(), 0); // the destructor gives back what is left
    EXPECT_EQ(values.live(), 0);
}

TEST(HashTable, IterationVisitsEveryEntryOnceAndEmptiesWithFirst) {
    BcHtEhBcStringDup handler(nullptr);
    BcHashTable table(&handler, 8, nullptr);
    BcHtWord key = nullptr;
    BcHtWord value = nullptr;
    EXPECT_FALSE(table.first(key, value));

    std::map<std::string, int> seen;
    const char* names[] = {"a", "b", "c", "abc", "cba", "q", "zz", "longer key", "x1", "x2"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        table.insert(text(names[i]), word(i + 1));
    for (bool more = table.first(key, value); more; more = table.next(key, value))
        ++seen[static_cast<const char*>(key)];
    EXPECT_EQ(seen.size(), std::size(names));
    for (auto& [name, count] : seen)
        EXPECT_EQ(count, 1) << name;

    std::size_t removed = 0;
    while (table.first(key, value)) {
        // The name is copied before remove() takes away the entry the key belongs to. Each round
        // starts again with first(), as the walk's current entry is gone.
        std::string name = static_cast<const char*>(key);
        table.remove(text(name.c_str()));
        ++removed;
    }
    EXPECT_EQ(removed, std::size(names));
    EXPECT_EQ(table.entry_count(), 0u);
}

TEST(HashTable, OwnedListsAreDeletedWithTheirEntries) {
    struct Owned : BcMemoryObject {
        explicit Owned(int* deletions) : deletions(deletions) {}
        ~Owned() override { ++*deletions; }
        int* deletions;
    };
    int deletions = 0;
    {
        BcHtEhBcStringList handler;
        BcHashTable table(&handler, 4, nullptr);
        table.insert(text("a"), new Owned(&deletions));
        table.insert(text("b"), new Owned(&deletions));
        table.insert(text("a"), new Owned(&deletions)); // replaces and deletes the first
        EXPECT_EQ(deletions, 1);
        table.remove(text("b"));
        EXPECT_EQ(deletions, 2);
    }
    // Three objects, three deletions: the replaced "a", the removed "b", and the second "a" with
    // the table.
    EXPECT_EQ(deletions, 3);
}
