#pragma once

#include <cstddef>
#include <cstdint>

// The allocator interface through which memory objects obtain and give back their internal
// buffers (texts, arrays, message blocks). A holder is the address of a pointer that a release
// sets to null.
class BcMemory {
public:
    virtual ~BcMemory() = default;
    virtual void* alloc(std::size_t size) = 0;
    virtual void* alloc_raw(std::size_t size) = 0;
    virtual void release(void* holder) = 0;
    virtual void release_raw(void* holder) = 0;
    virtual void spare_hook_a() = 0;
    virtual void spare_hook_b() = 0;
    virtual void* realloc(void* pointer, std::size_t size) = 0;
    virtual void* realloc_raw(void* pointer, std::size_t size) = 0;
    virtual void* alloc_zeroed(std::size_t size) = 0;
    virtual void* alloc_zeroed_raw(std::size_t size) = 0;
    virtual char* dup_text(const char* text) = 0;
    virtual char* alloc_text(std::size_t length) = 0;
    virtual void release_text(void* holder) = 0;
    virtual void count_alloc(long bytes) = 0;
    virtual void count_free(long bytes) = 0;
};
