/*
 * Drives the modules by repeating passes: apply queued adds and removals, run the service routines
 * the queues ask for, and poll the sockets only when none ran, then handle input and expired
 * deadlines. start opens a level and loops until stop has popped it; a routine called from a pass
 * may call start again, which nests a further level over the same entry list. For that reason a
 * new module is first queued and a removed one only marked. update links and frees the entries,
 * and m_walking tells it whether an outer walk still holds pointers into the list.
 */
#include "IoStScheduler.h"

#include "CiMinorCodes.h"
#include "CiTransportConfig.h"
#include "IoException.h"
#include "IoModule.h"
#include "IoQueue.h"
#include "IoTraceGroups.h"
#include "IoTransport.h"

#include <cerrno>
#include <cstring>

namespace {

// Strictly later: a deadline equal to now is not later, so the callers treat it as reached.
bool later(const BcTimeValue& a, const BcTimeValue& b) {
    return a.sec > b.sec || (a.sec == b.sec && a.usec > b.usec);
}

bool same(const BcTimeValue& a, const BcTimeValue& b) {
    return a.sec == b.sec && a.usec == b.usec;
}

// The module belongs to a stream whose head no call waits on: a kept-open connection between
// two calls. Modules without a stream head are not streams' and are always served.
bool idleStream(IoModule* module) {
    // The queue chain is followed up to its last queue, since the owner found there decides
    // whether this is a stream. With any other owner the result is false and the socket is polled
    // as usual.
    IoQueue* top = module->upq();
    while (top->next())
        top = top->next();
    return dynamic_cast<IoTransport*>(top->owner()) && !top->reader_waiting();
}

// Marks a walk over the entries, during which no entry may be freed.
struct WalkGuard {
    // A depth and not a flag, because nested levels walk the same list: the end of an inner walk
    // must not allow entries to be freed while an outer one goes on. The destructor also counts
    // down when a module throws.
    int& depth;
    explicit WalkGuard(int& d) : depth(d) { ++depth; }
    ~WalkGuard() { --depth; }
};

} // namespace

IoStScheduler::IoStScheduler(BcMemory* memory, IoClock* clock)
    : m_memory(memory), m_clock(clock ? clock : IoClock::steady()) {}

// Frees the entries of both lists, linked or still pending; the modules they point to are left
// alone.
IoStScheduler::~IoStScheduler() {
    for (SchedEntry* list : {m_entries, m_pending}) {
        while (SchedEntry* entry = list) {
            list = entry->next;
            delete entry;
        }
    }
}

// A negative microsecond part borrows one second: from 8.7 s to 10.2 s gives 2 s and -500 ms,
// which becomes 1 s and 500 ms, so 1500. A deadline already past, or one too far off for 32 bits,
// yields 32767; callers therefore test with later() first.
std::int32_t IoStScheduler::wait_milliseconds(const BcTimeValue& deadline, const BcTimeValue& now) {
    std::int64_t seconds = std::int64_t(deadline.sec) - now.sec;
    std::int64_t quotient = (std::int64_t(deadline.usec) - now.usec) / 1000;
    if (quotient < 0) {
        quotient += 1000;
        seconds -= 1;
    }
    std::int64_t ms = seconds * 1000 + quotient;
    if (ms < 0 || ms > 0x7FFFFFFF)
        return 32767;
    return static_cast<std::int32_t>(ms);
}

// Pending entries are searched too, and entries marked as removed are found as well. This keeps a
// module to one entry when it is added twice before the next update, or added again after a
// removal.
IoStScheduler::SchedEntry* IoStScheduler::find(IoModule* module) const {
    for (SchedEntry* list : {m_entries, m_pending})
        for (SchedEntry* entry = list; entry; entry = entry->next)
            if (entry->module == module)
                return entry;
    return nullptr;
}

// Turns the module's relative time-out into an absolute deadline. With 1500 ms at 10.7 s the
// microseconds reach 1200000, which carries one second: 10 + 1 + 1 gives 12 s and 200000 us.
// Without a time-out the deadline is reset, and pass does not look at it.
void IoStScheduler::setDeadline(SchedEntry* entry) {
    std::uint32_t ms = entry->module->timeout();
    if (ms == IoModule::NO_TIMEOUT) {
        entry->deadline = BcTimeValue();
        return;
    }
    BcTimeValue now;
    m_clock->now(now);
    std::int64_t usec = std::int64_t(now.usec) + std::int64_t(ms % 1000) * 1000;
    std::int64_t sec = std::int64_t(now.sec) + ms / 1000 + usec / 1000000;
    entry->deadline.sec = static_cast<std::int32_t>(sec);
    entry->deadline.usec = static_cast<std::int32_t>(usec % 1000000);
}

void IoStScheduler::add(IoModule* module) {
    IoTraceCall call(ioTraceIo(), this, "IoStScheduler::add", "mod=%p", static_cast<void*>(module));
    BcThreadLockGuard guard(m_lock);
    // A known module keeps its entry and its place in the list; its deadline starts afresh and a
    // pending removal is cancelled. No update is needed for this, so m_changed stays as it is.
    if (SchedEntry* entry = find(module)) {
        setDeadline(entry);
        entry->removed = false;
        call.tracer()->trace(ioTraceIo(), TRACE_DBG_HI, "%p readded with timeout %lu",
                             static_cast<void*>(module),
                             static_cast<unsigned long>(module->timeout()));
        return;
    }
    // The new entry waits in m_pending until the next update. Its poll index of -1 says that it
    // has no slot in the poll set.
    SchedEntry* entry = new SchedEntry{module, m_pending, -1, false, BcTimeValue()};
    setDeadline(entry);
    m_pending = entry;
    m_changed = true;
    call.tracer()->trace(ioTraceIo(), TRACE_DBG_HI, "%p scheduled for add, timeout %lu",
                         static_cast<void*>(module), static_cast<unsigned long>(module->timeout()));
}

void IoStScheduler::remove(IoModule* module) {
    IoTraceCall call(ioTraceIo(), this, "IoStScheduler::remove", "mod=%p",
                     static_cast<void*>(module));
    BcThreadLockGuard guard(m_lock);
    if (SchedEntry* entry = find(module)) {
        call.tracer()->trace(ioTraceIo(), TRACE_DBG_HI, "%p scheduled for remove",
                             static_cast<void*>(module));
        // Only a mark: a walk may be standing on this entry, and its next pointer must stay valid.
        // The walks skip marked entries, so the module gets no further calls from them, and update
        // frees the entry later.
        entry->removed = true;
        m_changed = true;
    }
}

void IoStScheduler::update() {
    if (!m_changed)
        return;
    BcThreadLockGuard guard(m_lock);
    BcTracer* tracer = BcTracer::global();
    if (m_walking == 0) {
        IoTraceCall call(ioTraceIo(), this, "IoStScheduler::remove_marked");
        // link points at the pointer that leads to the current entry, so the first entry is
        // unlinked in the same way as a later one.
        SchedEntry** link = &m_entries;
        while (SchedEntry* entry = *link) {
            if (entry->removed) {
                tracer->trace(ioTraceIo(), TRACE_DBG_ME, "module %p removed from scheduler loop",
                              static_cast<void*>(entry->module));
                *link = entry->next;
                delete entry;
            } else {
                link = &entry->next;
            }
        }
    }
    {
        IoTraceCall call(ioTraceIo(), this, "IoStScheduler::add_newones");
        // Pending entries are in no walk, so this part also runs while an outer level is walking.
        // New ones go to the front, behind the position of such a walk, which does not visit them.
        // Both lists grow at the head, so modules added as A, B end up as A, B ahead of the older
        // ones.
        while (SchedEntry* entry = m_pending) {
            m_pending = entry->next;
            if (entry->removed) {
                tracer->trace(ioTraceIo(), TRACE_DBG_ME, "module %p already removed again",
                              static_cast<void*>(entry->module));
                delete entry;
                continue;
            }
            tracer->trace(ioTraceIo(), TRACE_DBG_ME, "module %p added to scheduler loop",
                          static_cast<void*>(entry->module));
            entry->next = m_entries;
            m_entries = entry;
        }
    }
    // An outer level is still walking the entries: removed ones are freed after it.
    m_changed = m_walking != 0;
}

void IoStScheduler::popMarked() {
    // Levels end strictly from the top. When an outer level is stopped while an inner one still
    // runs, its mark waits here until the inner level is popped, and then both go in one sweep.
    while (m_level > 0 && m_levels[static_cast<std::size_t>(m_level - 1)].stopped) {
        m_levels.pop_back();
        --m_level;
    }
}

// A key stops the levels started with it, wherever they lie in the stack; a null key stops the
// innermost one. Without a running level the call does nothing.
void IoStScheduler::stop(const void* key) {
    if (m_level == 0)
        return;
    if (key) {
        for (Level& level : m_levels)
            if (level.key == key)
                level.stopped = true;
    } else {
        m_levels.back().stopped = true;
    }
    popMarked();
}

void IoStScheduler::start(const void* key) {
    IoTraceCall call(ioTraceIo(), this, "IoStScheduler::start");
    // Levels count from 1, so level n is kept at index n - 1, and m_level must stay equal to the
    // size of m_levels.
    std::int32_t myLevel = ++m_level;
    m_levels.push_back(Level{key, false});
    try {
        // A stop made inside a pass is seen when that pass returns. If it took outer levels down
        // as well, m_level is lower still and their loops end in turn.
        while (m_level >= myLevel)
            pass(myLevel);
    } catch (...) {
        call.tracer()->trace(ioTraceIo(), TRACE_DBG_LO,
                             "terminating scheduler loop, because of an exception");
        // A stop may have popped this level before the exception arrived, so it is marked only if
        // it is still there. Nested starts have taken their own levels off on the way out.
        if (m_level >= myLevel) {
            m_levels[static_cast<std::size_t>(myLevel - 1)].stopped = true;
            popMarked();
        }
        throw;
    }
    update();
}

void IoStScheduler::pass(std::int32_t myLevel) {
    update();
    BcTracer* tracer = BcTracer::global();
    // The queue counts are gathered for the trace alone, so the walk is skipped when that trace
    // level is off.
    if (tracer->enabled(ioTraceIo(), TRACE_DBG_ME)) {
        for (SchedEntry* e = m_entries; e; e = e->next) {
            if (e->removed)
                continue;
            IoModule* m = e->module;
            long up = m->upq()->count(), down = m->downq()->count();
            if (up && down)
                tracer->trace(ioTraceIo(), TRACE_DBG_ME, "module %s(%p): upq=%ld, downq=%ld",
                              ioText(m->name()), static_cast<void*>(m), up, down);
            else if (up)
                tracer->trace(ioTraceIo(), TRACE_DBG_ME, "module %s(%p): upq=%ld",
                              ioText(m->name()), static_cast<void*>(m), up);
            else if (down)
                tracer->trace(ioTraceIo(), TRACE_DBG_ME, "module %s(%p): downq=%ld",
                              ioText(m->name()), static_cast<void*>(m), down);
            else
                tracer->trace(ioTraceIo(), TRACE_DBG_ME, "module %s(%p)", ioText(m->name()),
                              static_cast<void*>(m));
        }
    }
    BcTimeValue now;
    m_clock->now(now);

    bool served = false;
    {
        WalkGuard walking(m_walking);
        // Upward service runs over the whole list before downward service. A module removed by one
        // of these calls is skipped from then on, because the mark is tested again for each entry.
        for (SchedEntry* e = m_entries; e; e = e->next) {
            if (!e->removed && e->module->upq()->wants_service()) {
                tracer->trace(ioTraceUp(), TRACE_DBG_ME, "calling servup");
                e->module->servup(e->module->upq());
                served = true;
            }
        }
        for (SchedEntry* e = m_entries; e; e = e->next) {
            if (!e->removed && e->module->downq()->wants_service()) {
                tracer->trace(ioTraceDown(), TRACE_DBG_ME, "calling servdown");
                e->module->servdown(e->module->downq());
                served = true;
            }
        }
    }
    // A service routine may have put messages on other queues. They are served in a new pass
    // before any wait, as polling now could block with work still to do.
    if (served)
        return;

    long visited = 0, pollable = 0;
    int sockets = 0;
    // -1 means that no module limits the wait, 0 that a deadline is already reached. Otherwise
    // this becomes the shortest time left: deadlines 1200 ms and 300 ms away give 300.
    std::int32_t waitMs = -1;
    for (SchedEntry* e = m_entries; e; e = e->next) {
        e->pollIndex = -1;
        if (e->removed)
            continue;
        IoModule* m = e->module;
        ++visited;
        int fd = m->fd();
        // What the peer of an idle connection says is not read in another call's wait: it
        // stays on that socket, where the look before the connection's next request finds it
        // and the connection is spent. Read here, it could end or answer the waiting call.
        if (fd != IoModule::INVALID_SOCKET && !idleStream(m)) {
            // sockets is at most equal to the size here, so one growth by 16 is enough. Slots
            // beyond sockets may hold old values, but poll is given the count and does not look at
            // them.
            if (m_pollSet.size() <= static_cast<std::size_t>(sockets))
                m_pollSet.resize(m_pollSet.size() + 16);
            m_pollSet[static_cast<std::size_t>(sockets)] = IoPollEntry{fd, IoClock::POLL_READ, 0};
            e->pollIndex = sockets++;
            ++pollable;
        }
        if (m->timeout() != IoModule::NO_TIMEOUT && waitMs != 0) {
            if (!later(e->deadline, now)) {
                waitMs = 0;
            } else {
                std::int32_t ms = wait_milliseconds(e->deadline, now);
                if (waitMs == -1 || ms < waitMs)
                    waitMs = ms;
            }
        }
    }

    // With no socket and no time-out, nothing could ever wake this thread again. A level that is
    // still running fails instead of hanging; one that was stopped meanwhile just returns.
    if (sockets == 0 && waitMs == -1) {
        if (m_level >= myLevel) {
            tracer->trace(ioTraceIo(), TRACE_NOTICE,
                          "scheduler statistics: %ld mods, %ld pollable, %d polled", visited,
                          pollable, sockets);
            throw IoException(100, 3, "scheduler would block (level %ld)",
                              static_cast<long>(myLevel));
        }
        return;
    }

    // No wait is without a limit: when no module's time-out bounds it, the wait for input lasts
    // at most as long as a reply may keep silent ("ReplyTimeout").
    const bool silenceLimit = waitMs == -1;
    if (silenceLimit)
        waitMs = static_cast<std::int32_t>(
            CiTransportConfig::timeout_ms("ReplyTimeout", DEFAULT_SILENCE_LIMIT_MS));

    tracer->trace(ioTraceIo(), TRACE_DBG_ME, "calling poll with %ld fds, timout %ld ",
                  static_cast<long>(sockets), static_cast<long>(waitMs));
    int n = m_clock->poll(m_pollSet.data(), sockets, waitMs);
    if (n < 0) {
        // errno is saved first, since the trace call may change it.
        int error = errno;
        tracer->trace(ioTraceIo(), TRACE_DBG_LO, "poll failed (nfds=%d, to=%d)", sockets,
                      static_cast<int>(waitMs));
        if (error != EINTR) {
            // A lasting failure would make the loop spin without waiting.
            if (++m_pollFailures >= POLL_FAILURE_LIMIT) {
                m_pollFailures = 0;
                throw IoException(101, 1, "poll failed (%s, %d)", std::strerror(error), error);
            }
            // Below the limit a failed poll is simply tried again by the next pass. The counter
            // goes back to zero when a poll succeeds, so only failures with no success between
            // them add up.
            return;
        }
        errno = 0;
        // A signal does not end the silence: its wait begins again.
        if (silenceLimit)
            return;
        BcTimeValue then;
        m_clock->now(then);
        std::int64_t passed =
            (std::int64_t(then.sec) - now.sec) * 1000 + (std::int64_t(then.usec) - now.usec) / 1000;
        now = then;
        if (passed > waitMs)
            return;
        // An interrupted wait that had a module's time-out goes on like a poll that found nothing,
        // so the walk below still checks the deadlines.
        n = 0;
    } else {
        m_pollFailures = 0;
        tracer->trace(ioTraceIo(), TRACE_DBG_ME, "poll returned with %ld events, timout %ld ",
                      static_cast<long>(n), static_cast<long>(waitMs));
    }
    if (n == 0 && silenceLimit) {
        endSilentWait(myLevel);
        return;
    }
    // The clock is read again because the poll took time: deadlines reached during the wait are
    // handled in this same pass.
    m_clock->now(now);

    WalkGuard walking(m_walking);
    for (SchedEntry* e = m_entries; e; e = e->next) {
        IoModule* m = e->module;
        if (n > 0 && e->pollIndex >= 0 &&
            m_pollSet[static_cast<std::size_t>(e->pollIndex)].revents != 0) {
            IoPollEntry& entry = m_pollSet[static_cast<std::size_t>(e->pollIndex)];
            // The bits are worked off on a copy, and whatever is left after the known ones is
            // reported as unhandled. Reading comes before hang-up, so input that arrived together
            // with the peer's end is taken before the module is told of that end.
            std::int16_t events = entry.revents;
            tracer->trace(ioTraceIo(), TRACE_DBG_ME, "event %d on fd %d, module %p, timout %ld ",
                          static_cast<int>(events), static_cast<int>(entry.fd),
                          static_cast<void*>(m), static_cast<long>(waitMs));
            // A module removed during this pass may be gone: it gets no further call.
            if (!e->removed && (events & IoClock::POLL_READ)) {
                events &= ~IoClock::POLL_READ;
                m->handle_event();
            }
            for (std::int16_t bit :
                 {IoClock::POLL_HANGUP, IoClock::POLL_ERROR, IoClock::POLL_INVALID}) {
                if (!e->removed && (events & bit)) {
                    events &= ~bit;
                    m->handle_exception();
                }
            }
            if (events && !e->removed && m->fd() != IoModule::INVALID_SOCKET)
                throw IoException(100, 2, "unhandled scheduler events on fd %ld",
                                  static_cast<long>(entry.fd));
            // n counts the sockets with events not yet matched to an entry. It must reach zero by
            // the end of the walk, or poll reported something no entry accounts for.
            --n;
        }
        if (!e->removed && m->timeout() != IoModule::NO_TIMEOUT && !later(e->deadline, now)) {
            tracer->trace(ioTraceIo(), TRACE_DBG_ME, "timeout on module %s (%p)", ioText(m->name()),
                          static_cast<void*>(m));
            // The old deadline shows whether the handler armed a new one. If it is unchanged, the
            // time-out is switched off; otherwise the expired deadline would make every following
            // pass wait 0 ms and fire again.
            BcTimeValue before = e->deadline;
            m->handle_timeout();
            if (!e->removed && same(e->deadline, before))
                m->set_timeout(IoModule::NO_TIMEOUT);
        }
    }
    if (n > 0)
        throw IoException(100, 2, "unhandled scheduler events (%ld)", static_cast<long>(n));
}

void IoStScheduler::endSilentWait(std::int32_t myLevel) {
    BcTracer::global()->trace(ioTraceIo(), TRACE_NOTICE,
                              "nothing arrived within the silence limit and no module limits the "
                              "wait: its connections are given up");
    {
        // Each connection waited on ends the way its module ends a connection that kept silent
        // too long; the failure goes up to the waiting call.
        WalkGuard walking(m_walking);
        // Only entries with a slot in the last poll set are told, so idle streams, which were left
        // out of it, keep their connections.
        for (SchedEntry* e = m_entries; e; e = e->next)
            if (!e->removed && e->pollIndex >= 0)
                e->module->handle_silence();
    }
    // A wait that none of them ended fails here: it is never begun again without a limit.
    if (m_level >= myLevel)
        throw IoException(1, static_cast<std::int32_t>(CiTransportMinor::TIMEOUT), 2,
                          "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
}
