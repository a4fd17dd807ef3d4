#pragma once

#include "BcSystem.h"

#include <cstdint>
#include <poll.h>
#include <vector>

// A socket the scheduler waits on: the events asked for and the events returned.
struct IoPollEntry {
    std::int32_t fd;
    std::int16_t events;
    std::int16_t revents;
};

// The scheduler's time and its wait: steady time (it never jumps with the wall clock), and
// poll(2) for the sockets. Tests put a clock of their own in its place.
class IoClock {
public:
    enum PollEvents : std::int16_t {
        POLL_READ = 1,
        POLL_PRIORITY = 2,
        POLL_WRITE = 4,
        POLL_ERROR = 8,
        POLL_HANGUP = 16,
        POLL_INVALID = 32
    };

    virtual ~IoClock() = default;

    virtual void now(BcTimeValue& time);
    // Waits up to timeoutMs (-1: without limit) for the entries' events. Returns the number of
    // entries with returned events, 0 on time-out, -1 with errno set on failure. Without
    // entries it sleeps for the time-out.
    virtual int poll(IoPollEntry* entries, int count, std::int32_t timeoutMs);

    static IoClock* steady();

private:
    std::vector<struct pollfd> m_fds;
};
