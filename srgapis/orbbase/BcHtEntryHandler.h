#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

// Keys and values of a hash table are machine words; the entry handler gives them meaning.
using BcHtWord = void*;

class BcHtEntryHandler : public BcMemoryObject {
public:
    ~BcHtEntryHandler() override = default;
    virtual std::uint32_t hash(std::uint32_t mask, BcHtWord key) const = 0;
    virtual int compare(BcHtWord key1, BcHtWord key2) const = 0;
    virtual BcHtWord copy_key(BcHtWord key) = 0;
    virtual void free_key(BcHtWord key) = 0;
    virtual BcHtWord copy_value(BcHtWord value) = 0;
    virtual void free_value(BcHtWord value) = 0;

    // The text hash and comparison shared by the text handlers.
    static std::uint32_t text_hash(std::uint32_t mask, const char* key);
    static int text_compare(const char* key1, const char* key2);
};

// Texts borrowed: neither keys nor values are copied or released.
class BcHtEhBcString : public BcHtEntryHandler {
public:
    std::uint32_t hash(std::uint32_t mask, BcHtWord key) const override;
    int compare(BcHtWord key1, BcHtWord key2) const override;
    BcHtWord copy_key(BcHtWord key) override { return key; }
    void free_key(BcHtWord) override {}
    BcHtWord copy_value(BcHtWord value) override { return value; }
    void free_value(BcHtWord) override {}
};

// Keys copied through a manager, values borrowed.
class BcHtEhBcStringDup : public BcHtEhBcString {
public:
    explicit BcHtEhBcStringDup(BcMemory* keyManager);
    BcHtWord copy_key(BcHtWord key) override;
    void free_key(BcHtWord key) override;

protected:
    BcMemory* m_keyManager;
};

// Keys and values copied, each through its manager.
class BcHtEhBcStringCopy : public BcHtEhBcStringDup {
public:
    BcHtEhBcStringCopy(BcMemory* keyManager, BcMemory* valueManager);
    BcHtWord copy_value(BcHtWord value) override;
    void free_value(BcHtWord value) override;

private:
    BcMemory* m_valueManager;
};

// Keys borrowed; each value is a memory object owned by the table.
class BcHtEhBcStringList : public BcHtEhBcString {
public:
    void free_value(BcHtWord value) override;
};

// Plain unsigned numbers as keys.
class BcHtEhUlong : public BcHtEntryHandler {
public:
    std::uint32_t hash(std::uint32_t mask, BcHtWord key) const override;
    int compare(BcHtWord key1, BcHtWord key2) const override;
    BcHtWord copy_key(BcHtWord key) override { return key; }
    void free_key(BcHtWord) override {}
    BcHtWord copy_value(BcHtWord value) override { return value; }
    void free_value(BcHtWord) override {}
};
