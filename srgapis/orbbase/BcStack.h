#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

// A linked stack of borrowed elements; the cleanup routine is called for each element when
// the stack is destroyed. There is no pop.
class BcStack : public BcMemoryObject {
public:
    using Cleanup = void (*)(void* element);

    struct StackNode : BcMemoryObject {
        StackNode* below = nullptr;
        StackNode* above = nullptr;
        void* element = nullptr;
    };

    BcStack(Cleanup cleanup, BcMemory* manager);
    ~BcStack() override;
    BcStack(const BcStack&) = delete;
    BcStack& operator=(const BcStack&) = delete;

    StackNode* insert(std::uint16_t depth, void* element);
    StackNode* push(void* element) { return insert(0, element); }
    void* get(std::uint16_t depth) const;
    std::uint16_t count() const { return m_count; }

private:
    StackNode* m_head;
    Cleanup m_cleanup;
    std::uint16_t m_count = 0;
    BcMemory* m_manager;
};
