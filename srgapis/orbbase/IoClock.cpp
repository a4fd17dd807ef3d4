/*
 * Supplies a steady time and a wait on sockets, translating between the event bits of IoPollEntry
 * and those of poll(2). The array m_fds keeps its storage from one call to the next, so calls of
 * poll on one object must not overlap.
 */
#include "IoClock.h"

#include <chrono>
#include <poll.h>

void IoClock::now(BcTimeValue& time) {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    // Whole seconds and the rest: 12345678 microseconds become sec 12 and usec 345678.
    time.sec = static_cast<std::int32_t>(micros / 1000000);
    time.usec = static_cast<std::int32_t>(micros % 1000000);
}

int IoClock::poll(IoPollEntry* entries, int count, std::int32_t timeoutMs) {
    if (count <= 0)
        return ::poll(nullptr, 0, timeoutMs);
    m_fds.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        short wanted = 0;
        if (entries[i].events & POLL_READ)
            wanted |= POLLIN;
        if (entries[i].events & POLL_WRITE)
            wanted |= POLLOUT;
        if (entries[i].events & POLL_PRIORITY)
            wanted |= POLLPRI;
        m_fds[i] = {entries[i].fd, wanted, 0};
        // Cleared before the wait, because a time-out or a failure returns before the second loop
        // and must not leave events of an earlier call.
        entries[i].revents = 0;
    }
    int n = ::poll(m_fds.data(), m_fds.size(), timeoutMs);
    if (n <= 0)
        return n;
    for (int i = 0; i < count; ++i) {
        short got = m_fds[i].revents;
        std::int16_t events = 0;
        // A hang-up or an error reads as input, as a select would report it: the module's
        // own read then finds the end of the connection or the error.
        if (got & (POLLIN | POLLHUP | POLLERR))
            events |= POLL_READ;
        if (got & POLLOUT)
            events |= POLL_WRITE;
        if (got & POLLPRI)
            events |= POLL_PRIORITY;
        if (got & POLLNVAL)
            events |= POLL_INVALID;
        entries[i].revents = events;
    }
    return n;
}

IoClock* IoClock::steady() {
    static IoClock clock;
    return &clock;
}
