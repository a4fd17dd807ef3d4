/*
 * Lets a message queue decide by a small state machine whether its owner's service routine should
 * run. Putting a message or reading one raises an event under m_lock, and wants_service then
 * answers from the state and the count. A put also wakes a reader blocked in wait_get, which for a
 * single-threaded scheduler means stopping the run that wait_get started. The queue owns the
 * messages in it and deletes them on flush or destruction.
 */
#include "IoSQueueBase.h"

#include "BcBaseMemory.h"
#include "IoExceptMsg.h"
#include "IoFQueueBase.h"
#include "IoModule.h"
#include "IoScheduler.h"
#include "IoTraceGroups.h"

namespace {

const IoStateName QUEUE_STATES[] = {{IoSQueueBase::DISABLED, "disabled"},
                                    {IoSQueueBase::DISABLEDAUTO, "disabledauto"},
                                    {IoSQueueBase::ENABLED, "enabled"},
                                    {IoSQueueBase::ENABLEDAUTO, "enabledauto"},
                                    {-1, nullptr}};

const IoStateName QUEUE_EVENTS[] = {{IoSQueueBase::EV_ENABLE, "enable"},
                                    {IoSQueueBase::EV_DISABLE, "disable"},
                                    {IoSQueueBase::EV_PUT, "put"},
                                    {IoSQueueBase::EV_GET, "get"},
                                    {IoSQueueBase::EV_AUTOENABLE, "autoenable"},
                                    {IoSQueueBase::EV_NOAUTOENABLE, "noautoenable"},
                                    {-1, nullptr}};

using Q = IoSQueueBase;
// The event -1 row of a state takes the events that have no row of their own. In an auto state a
// put enables and a get disables: disabledauto, put, enabledauto, get, disabledauto. A queue in
// plain enabled goes to disabled on its first get, and a put alone does not bring it back.
const IoStateTransition QUEUE_TRANSITIONS[] = {
    {Q::DISABLED, Q::EV_ENABLE, Q::ENABLED, nullptr},
    {Q::DISABLED, Q::EV_AUTOENABLE, Q::DISABLEDAUTO, nullptr},
    {Q::DISABLED, -1, Q::DISABLED, nullptr},
    {Q::DISABLEDAUTO, Q::EV_ENABLE, Q::ENABLEDAUTO, nullptr},
    {Q::DISABLEDAUTO, Q::EV_PUT, Q::ENABLEDAUTO, nullptr},
    {Q::DISABLEDAUTO, Q::EV_NOAUTOENABLE, Q::DISABLED, nullptr},
    {Q::DISABLEDAUTO, -1, Q::DISABLEDAUTO, nullptr},
    {Q::ENABLED, Q::EV_DISABLE, Q::DISABLED, nullptr},
    {Q::ENABLED, Q::EV_GET, Q::DISABLED, nullptr},
    {Q::ENABLED, Q::EV_AUTOENABLE, Q::ENABLEDAUTO, nullptr},
    {Q::ENABLED, -1, Q::ENABLED, nullptr},
    {Q::ENABLEDAUTO, Q::EV_DISABLE, Q::DISABLEDAUTO, nullptr},
    {Q::ENABLEDAUTO, Q::EV_GET, Q::DISABLEDAUTO, nullptr},
    {Q::ENABLEDAUTO, Q::EV_NOAUTOENABLE, Q::ENABLED, nullptr},
    {Q::ENABLEDAUTO, -1, Q::ENABLEDAUTO, nullptr},
    {-1, -1, -1, nullptr}};

// Clears the reader's flag however the wait ends.
struct ReaderFlag {
    int& flag;
    explicit ReaderFlag(int& f) : flag(f) { flag = 1; }
    ~ReaderFlag() { flag = 0; }
};

} // namespace

IoStateTab* IoSQueueBase::state_table() {
    static IoStateTab* table = new IoStateTab(QUEUE_TRANSITIONS, QUEUE_STATES, QUEUE_EVENTS, false,
                                              BcBaseMemory::instance());
    return table;
}

IoSQueueBase::IoSQueueBase(BcMemory* memory)
    : IoQueueUnScheduled(memory), IoState(state_table(), DISABLEDAUTO) {}

IoSQueueBase::~IoSQueueBase() {
    flush();
}

IoQueue* IoSQueueBase::clone() const {
    // Only the memory object carries over; the copy starts empty, in disabledauto, without owner
    // or successor.
    return new (memory()) IoSQueueBase(memory());
}

void IoSQueueBase::put(IoMsg* msg) {
    IoTraceCall call(ioTraceQueue(), this, "IoSQueueBase::put");
    {
        BcThreadLockGuard guard(m_lock);
        appendNode(msg);
        event(EV_PUT);
    }
    // Outside the lock, as the woken reader takes it again in its get.
    wakeReader();
}

void IoSQueueBase::putback(IoMsg* msg) {
    IoTraceCall call(ioTraceQueue(), this, "IoSQueueBase::putback");
    {
        BcThreadLockGuard guard(m_lock);
        prependNode(msg);
        // Counts as a put, so an auto queue is enabled again; a service routine that cannot go on
        // calls disable after putback, not before.
        event(EV_PUT);
    }
    wakeReader();
}

IoMsg* IoSQueueBase::get() {
    IoTraceCall call(ioTraceQueue(), this, "IoSQueueBase::get");
    IoMsg* msg = nullptr;
    {
        BcThreadLockGuard guard(m_lock);
        msg = take_first();
        // An empty read at the end of a service run re-enables an auto-enabling queue.
        event(msg ? EV_GET : EV_PUT);
    }
    call.leave(" = %p", static_cast<void*>(msg));
    return msg;
}

void IoSQueueBase::wakeReader() {
    if (!m_readerWaiting)
        return;
    IoScheduler* scheduler = owner() ? owner()->scheduler() : nullptr;
    if (scheduler && !scheduler->is_threaded())
        scheduler->stop(this);
    else
        m_sema.post();
}

IoMsg* IoSQueueBase::wait_get() {
    ReaderFlag waiting(m_readerWaiting);
    IoScheduler* scheduler = owner() ? owner()->scheduler() : nullptr;
    if (!scheduler || scheduler->is_threaded()) {
        // With one thread nothing can arrive while this read waits: it would wait for ever.
        BcThreadLockGuard guard(m_lock);
        if (IoMsg* msg = get())
            return msg;
        return new (BcBaseMemory::instance())
            IoExceptMsg(100, 3, "queue read would block (no scheduler)", BcBaseMemory::instance());
    }
    IoMsg* msg = nullptr;
    while (!msg) {
        try {
            // Runs the scheduler until wakeReader stops it for this queue. The get may still come
            // back empty, hence the loop; an IoException ends the wait and is handed to the reader
            // as a message.
            scheduler->start(this);
        } catch (const IoException& e) {
            return new (BcBaseMemory::instance()) IoExceptMsg(e, BcBaseMemory::instance());
        }
        msg = get();
    }
    return msg;
}

void IoSQueueBase::flush() {
    IoTraceCall call(ioTraceQueue(), this, "IoSQueueBase::flush");
    // The loop asks count rather than reading until null, since an empty get would raise EV_PUT
    // and enable an auto queue that holds nothing.
    while (count() > 0)
        IoMsg::delete_unreferenced(get());
}

int IoSQueueBase::canput() {
    IoModule* module = owner();
    return module && next() ? module->canputnext(this) : 0;
}

void IoSQueueBase::enable() {
    IoTraceCall call(ioTraceQueue(), this, "IoSQueueBase::enable");
    event(EV_ENABLE);
}

void IoSQueueBase::disable() {
    IoTraceCall call(ioTraceQueue(), this, "IoSQueueBase::disable");
    event(EV_DISABLE);
}

void IoSQueueBase::autoenable(bool on) {
    IoTraceCall call(ioTraceQueue(), this, "IoSQueueBase::autoenable", "%s", on ? "TRUE" : "FALSE");
    event(on ? EV_AUTOENABLE : EV_NOAUTOENABLE);
}

int IoSQueueBase::wants_service() const {
    // The state alone is not enough: an empty read leaves an auto queue enabled with nothing to
    // serve.
    return count() > 0 && (m_state == ENABLED || m_state == ENABLEDAUTO) ? 1 : 0;
}

std::int32_t IoSQueueBase::messagetoevent(IoMsg*) {
    throw IoException(100, 2, "IoSQueueBase::messagetoevent(IoMsg*): not implemented");
}
