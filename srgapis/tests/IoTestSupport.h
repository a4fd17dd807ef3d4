/*
 * Gives scheduler tests a clock they control, a module with pluggable handlers and short
 * conversions between strings and data messages. FakeClock stands in for real waiting: it records
 * each requested time-out and moves its own time on, so timer tests run without delay. The
 * messages and modules made here use the one memory object that mem returns.
 */
#pragma once

#include "BcBaseMemory.h"
#include "IoClock.h"
#include "IoDataMsg.h"
#include "IoModuleBase.h"

#include <functional>
#include <string>
#include <vector>

namespace srgtest {

inline BcMemory* mem() {
    return BcBaseMemory::instance();
}

// Time that moves only when the scheduler sleeps: a wait without sockets advances it by the
// time-out at once. Waits on sockets are real.
class FakeClock : public IoClock {
public:
    BcTimeValue time{1000, 500};
    std::vector<std::int32_t> waits;

    void now(BcTimeValue& t) override { t = time; }
    int poll(IoPollEntry* entries, int count, std::int32_t timeoutMs) override {
        waits.push_back(timeoutMs);
        // Without entries the real poll gets a time-out of 0 and returns at once; with entries it
        // really waits. If either ends with no event, the time below moves on by the full
        // time-out. A negative time-out leaves the time as it is.
        int n = IoClock::poll(entries, count, count ? timeoutMs : 0);
        if (n == 0 && timeoutMs > 0)
            advance(timeoutMs);
        return n;
    }
    void advance(std::int32_t ms) {
        // The sum is made in 64 bits and whole seconds are carried over: from 1000 s and 500 usec,
        // 1500 ms gives 1500500 usec, so 1001 s and 500500 usec, and elapsed returns 1500.
        std::int64_t usec = std::int64_t(time.usec) + std::int64_t(ms) * 1000;
        time.sec += static_cast<std::int32_t>(usec / 1000000);
        time.usec = static_cast<std::int32_t>(usec % 1000000);
    }
    // Milliseconds since the clock's start.
    std::int64_t elapsed() const {
        return (std::int64_t(time.sec) - 1000) * 1000 + (std::int64_t(time.usec) - 500) / 1000;
    }
};

// A module whose handlers are set by the test; it notes when it is deleted.
class TestModule : public IoModuleBase {
public:
    TestModule(const char* name, IoScheduler* scheduler, bool* deleted = nullptr)
        : IoModuleBase(scheduler, mem()), m_name(name), m_deleted(deleted) {}
    ~TestModule() override {
        // The flag belongs to the test and must outlive the module.
        if (m_deleted)
            *m_deleted = true;
    }
    const char* name() const override { return m_name.c_str(); }
    IoModule* clone() const override { return nullptr; }
    int fd() const override { return socket; }
    void handle_timeout() override {
        // Counted before the handler runs, so onTimeout already sees its own call in the count.
        ++timeouts;
        if (onTimeout)
            onTimeout();
    }
    void handle_event() override {
        ++events;
        if (onEvent)
            onEvent();
        else
            IoModuleBase::handle_event();
    }

    int socket = INVALID_SOCKET;
    int timeouts = 0;
    int events = 0;
    std::function<void()> onTimeout;
    std::function<void()> onEvent;

private:
    std::string m_name;
    bool* m_deleted;
};

inline std::string text(IoMsg* msg) {
    const unsigned char* bytes = msg->data();
    // A message without data gives an empty string, since a string must not be built from a null
    // pointer.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), msg->size()) : std::string();
}

inline IoDataMsg* dataMsg(const std::string& bytes) {
    return new (mem()) IoDataMsg(bytes.data(), static_cast<std::uint32_t>(bytes.size()), mem());
}

} // namespace srgtest
