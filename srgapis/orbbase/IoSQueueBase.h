#pragma once

#include "IoQueueUnScheduled.h"
#include "IoStateTab.h"

// A queue whose state machine decides whether the scheduler runs its owner's service routine:
// states disabled, disabledauto, enabled, enabledauto.
class IoSQueueBase : public IoQueueUnScheduled, public IoState {
public:
    enum QueueState : std::int32_t { DISABLED = 0, DISABLEDAUTO = 1, ENABLED = 2, ENABLEDAUTO = 3 };
    enum QueueEvent : std::int32_t {
        EV_ENABLE = 0,
        EV_DISABLE = 1,
        EV_PUT = 2,
        EV_GET = 3,
        EV_AUTOENABLE = 4,
        EV_NOAUTOENABLE = 5
    };

    explicit IoSQueueBase(BcMemory* memory);
    ~IoSQueueBase() override;

    IoQueue* clone() const override;
    void put(IoMsg* msg) override;
    void putback(IoMsg* msg) override;
    IoMsg* get() override;
    IoMsg* wait_get() override;
    void flush() override;
    int canput() override;
    void enable() override;
    void disable() override;
    int wants_service() const override;
    void autoenable(bool on) override;
    std::int32_t messagetoevent(IoMsg* msg) override;

    // The one table of all queues, made on first use and kept.
    static IoStateTab* state_table();

private:
    void wakeReader();
};
