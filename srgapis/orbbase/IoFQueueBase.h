#pragma once

#include "IoSQueueBase.h"

// A queue with flow control: canput refuses from the high mark until the count has fallen
// below the low mark. put never refuses.
class IoFQueueBase : public IoSQueueBase {
public:
    static constexpr std::int32_t HIGH_MARK = 4096;
    static constexpr std::int32_t LOW_MARK = 2048;

    IoFQueueBase(std::int32_t high, std::int32_t low, BcMemory* memory);

    IoQueue* clone() const override;
    int canput() override;

private:
    std::int32_t m_high;
    std::int32_t m_low;
    int m_full = 0;
};
