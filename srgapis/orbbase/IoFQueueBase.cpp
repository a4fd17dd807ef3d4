/*
 * Keeps canput from flickering: with marks 4096 and 2048, a refusal at count 4096 lasts until a
 * call finds 2047 or less.
 */
#include "IoFQueueBase.h"

IoFQueueBase::IoFQueueBase(std::int32_t high, std::int32_t low, BcMemory* memory)
    : IoSQueueBase(memory), m_high(high), m_low(low) {
    if (high <= 0 || low >= high)
        throw IoException(100, 2, "bad watermark");
}

IoQueue* IoFQueueBase::clone() const {
    return new (memory()) IoFQueueBase(HIGH_MARK, LOW_MARK, memory());
}

int IoFQueueBase::canput() {
    int answer = m_full ? (count() < m_low) : (count() < m_high);
    m_full = !answer;
    return answer;
}
