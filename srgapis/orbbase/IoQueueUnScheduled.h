/*
 * Storage half of a queue: derived classes wrap appendNode, prependNode and take_first in their
 * own locking and scheduling, as these touch the list without a lock.
 */
#pragma once

#include "BcThreadLock.h"
#include "IoException.h"
#include "IoQueue.h"

// The list of a queue, its successor and owner, and the reader's semaphore.
class IoQueueUnScheduled : public IoQueue {
public:
    explicit IoQueueUnScheduled(BcMemory* memory) : m_memory(memory) {}
    ~IoQueueUnScheduled() override;

    void set_next(IoQueue* next) override { m_next = next; }
    IoQueue* next() const override { return m_next; }
    void set_owner(IoModule* owner) override { m_owner = owner; }
    IoModule* owner() const override { return m_owner; }
    std::int32_t count() const override { return m_count; }
    IoMsg* take_first() override;
    int reader_waiting() const override { return m_readerWaiting; }

protected:
    void appendNode(IoMsg* msg);
    void prependNode(IoMsg* msg);
    BcMemory* memory() const { return m_memory; }

    BcThreadLock m_lock;
    // 1 while a reader is inside wait_get, so that a put knows whether somebody has to be woken.
    int m_readerWaiting = 0;
    BcThreadSema m_sema;

private:
    struct Node {
        IoMsg* msg;
        Node* next;
    };

    IoModule* m_owner = nullptr;
    IoQueue* m_next = nullptr;
    std::int32_t m_count = 0;
    BcMemory* m_memory;
    // Null together with m_first exactly when the queue is empty.
    Node* m_last = nullptr;
    Node* m_first = nullptr;
};
