#pragma once

#include "BcSystem.h"
#include "BcThreadLock.h"
#include "IoClock.h"
#include "IoScheduler.h"

#include <cstdint>
#include <vector>

// The single-thread scheduler: a pass runs the wanted service routines; when none ran it
// polls the modules' sockets until the nearest time-out and handles input and time-outs. The
// socket of a stream no call waits on (an idle kept-open connection) is not polled: what
// arrives there is left to the look before that stream's next request.
class IoStScheduler : public IoScheduler {
public:
    explicit IoStScheduler(BcMemory* memory, IoClock* clock = nullptr);
    ~IoStScheduler() override;
    IoStScheduler(const IoStScheduler&) = delete;
    IoStScheduler& operator=(const IoStScheduler&) = delete;

    void start(const void* key) override;
    void stop(const void* key) override;
    void add(IoModule* module) override;
    void remove(IoModule* module) override;
    int is_threaded() const override { return 0; }

    std::int32_t level() const { return m_level; }
    IoClock* clock() const { return m_clock; }

    // Whole milliseconds from now until a later deadline.
    static std::int32_t wait_milliseconds(const BcTimeValue& deadline, const BcTimeValue& now);
    // Consecutive failed polls after which the loop gives up.
    static constexpr int POLL_FAILURE_LIMIT = 100;
    // The longest wait for input that no module's time-out bounds, unless "ReplyTimeout" sets
    // another: a wait without any limit is never made.
    static constexpr std::uint32_t DEFAULT_SILENCE_LIMIT_MS = 120000;

private:
    struct SchedEntry {
        IoModule* module;
        SchedEntry* next;
        std::int32_t pollIndex;
        bool removed;
        BcTimeValue deadline;
    };
    struct Level {
        const void* key;
        bool stopped;
    };

    void pass(std::int32_t myLevel);
    // The wait without a module's limit has seen no input for the silence limit.
    void endSilentWait(std::int32_t myLevel);
    void update();
    void popMarked();
    SchedEntry* find(IoModule* module) const;
    void setDeadline(SchedEntry* entry);

    std::int32_t m_level = 0;
    BcThreadLock m_lock;
    SchedEntry* m_entries = nullptr;
    SchedEntry* m_pending = nullptr;
    BcMemory* m_memory;
    bool m_changed = false;
    std::vector<IoPollEntry> m_pollSet;
    std::vector<Level> m_levels;
    IoClock* m_clock;
    int m_walking = 0;
    int m_pollFailures = 0;
};
