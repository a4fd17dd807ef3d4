/*
 * Keeps a doubly linked list of borrowed pointers below a head node that holds no element. Depths
 * count from the top, so push is an insert at depth 0, and the destructor walks the same below
 * links to hand the elements to the cleanup routine.
 */
#include "BcStack.h"

#include "BcBaseMemory.h"

BcStack::BcStack(Cleanup cleanup, BcMemory* manager)
    : m_head(new (manager) StackNode()), m_cleanup(cleanup),
      m_manager(manager ? manager : BcBaseMemory::instance()) {}

BcStack::~BcStack() {
    StackNode* node = m_head;
    while (node) {
        StackNode* below = node->below;
        // The head carries no element, and null elements are skipped, so the routine is not called
        // with null.
        if (node != m_head && node->element && m_cleanup)
            m_cleanup(node->element);
        delete node;
        node = below;
    }
}

BcStack::StackNode* BcStack::insert(std::uint16_t depth, void* element) {
    StackNode* at = m_head;
    // Stops at the node that will lie above the new one. With three elements, depth 2 stops at the
    // second, and get(2) then finds the new element; depth 4 returns null and changes nothing.
    for (std::uint16_t i = 0; i < depth; ++i) {
        if (!at || !at->below)
            return nullptr;
        at = at->below;
    }
    if (!at)
        return nullptr;
    auto* node = new (m_manager) StackNode();
    if (!node)
        return nullptr;
    node->element = element;
    node->below = at->below;
    node->above = at;
    if (at->below)
        at->below->above = node;
    at->below = node;
    ++m_count;
    return node;
}

void* BcStack::get(std::uint16_t depth) const {
    StackNode* node = m_head->below;
    for (std::uint16_t i = 0; node && i < depth; ++i)
        node = node->below;
    return node ? node->element : nullptr;
}
