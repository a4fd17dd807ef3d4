/*
 * Keeps a queue's messages in a singly linked list of nodes from the queue's own memory object,
 * with pointers to both ends so that adding at either end needs no walk; no lock is taken here, so
 * callers that share the queue hold m_lock.
 */
#include "IoQueueUnScheduled.h"

#include "BcAssert.h"
#include "IoMsg.h"

IoQueueUnScheduled::~IoQueueUnScheduled() {
    while (IoMsg* msg = take_first())
        IoMsg::delete_unreferenced(msg);
}

void IoQueueUnScheduled::appendNode(IoMsg* msg) {
    Node* node = static_cast<Node*>(m_memory->alloc(sizeof(Node)));
    BC_ASSERT_TEXT(node, "queue node: out of memory");
    node->msg = msg;
    node->next = nullptr;
    if (m_last)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    ++m_count;
}

void IoQueueUnScheduled::prependNode(IoMsg* msg) {
    Node* node = static_cast<Node*>(m_memory->alloc(sizeof(Node)));
    BC_ASSERT_TEXT(node, "queue node: out of memory");
    node->msg = msg;
    node->next = m_first;
    m_first = node;
    if (!m_last)
        m_last = node;
    ++m_count;
}

IoMsg* IoQueueUnScheduled::take_first() {
    Node* node = m_first;
    if (!node)
        return nullptr;
    m_first = node->next;
    // With the last node gone m_last must go too, or the next appendNode would write into a
    // released node.
    if (!m_first)
        m_last = nullptr;
    --m_count;
    IoMsg* msg = node->msg;
    m_memory->release(&node);
    return msg;
}
