/*
 * Implements the memory interface with one shared object from instance(), or separate ones from
 * create(). Blocks carry no bookkeeping, so act() reflects just what was reported to the count
 * methods.
 */
#pragma once

#include "BcMemory.h"

// The process-wide manager over the C runtime heap. It adds nothing to the heap; only
// count_alloc and count_free change its statistics.
class BcBaseMemory : public BcMemory {
public:
    static BcBaseMemory* create();
    static BcBaseMemory* instance();

    void* alloc(std::size_t size) override;
    void* alloc_raw(std::size_t size) override;
    void release(void* holder) override;
    void release_raw(void* holder) override;
    // These two interface slots need no work on this heap.
    void spare_hook_a() override {}
    void spare_hook_b() override {}
    void* realloc(void* pointer, std::size_t size) override;
    void* realloc_raw(void* pointer, std::size_t size) override;
    void* alloc_zeroed(std::size_t size) override;
    void* alloc_zeroed_raw(std::size_t size) override;
    char* dup_text(const char* text) override;
    char* alloc_text(std::size_t length) override;
    void release_text(void* holder) override;
    void count_alloc(long bytes) override;
    void count_free(long bytes) override;

    std::int32_t act() const { return m_act; }
    std::uint32_t total() const { return m_total; }

private:
    BcBaseMemory() = default;
    std::int32_t m_act = 0;
    // Starting value that no method changes; it is printed beside m_act in the traces.
    std::uint32_t m_total = 0x1000000;
};
