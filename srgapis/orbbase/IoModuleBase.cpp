/*
 * Links a module into a stream and moves messages along it. Each module owns an up and a down
 * queue; push and pop relink these chains below this module, and putnext follows the link of a
 * queue and hands the message to the putup or putdown of the module it finds there. servup and
 * servdown drain a queue through putnext, and qreply turns a message round.
 */
#include "IoModuleBase.h"

#include "IoException.h"
#include "IoFQueueBase.h"
#include "IoMsg.h"
#include "IoScheduler.h"
#include "IoTraceGroups.h"

#include <poll.h>

IoModuleBase::IoModuleBase(IoScheduler* scheduler, BcMemory* memory)
    : m_memory(memory), m_pushedModules(memory),
      m_upq(new (memory) IoFQueueBase(IoFQueueBase::HIGH_MARK, IoFQueueBase::LOW_MARK, memory)),
      m_downq(new (memory) IoFQueueBase(IoFQueueBase::HIGH_MARK, IoFQueueBase::LOW_MARK, memory)),
      m_scheduler(scheduler) {
    // The owner is how a neighbour's putnext gets from the queue to this module. Registration
    // comes last, when both queues exist.
    m_upq->set_owner(this);
    m_downq->set_owner(this);
    if (m_scheduler)
        m_scheduler->add(this);
}

// Leaves the scheduler while the queues still exist. Modules still recorded in m_pushedModules are
// deleted after this body, by that member's destructor.
IoModuleBase::~IoModuleBase() {
    if (m_scheduler)
        m_scheduler->remove(this);
    delete m_upq;
    delete m_downq;
}

void IoModuleBase::servup(IoQueue* q) {
    // Runs until the queue is empty and does not ask canputnext, so the marks of the next queue do
    // not stop it.
    while (IoMsg* msg = q->get())
        putnext(q, msg);
}

void IoModuleBase::servdown(IoQueue* q) {
    while (IoMsg* msg = q->get())
        putnext(q, msg);
}

void IoModuleBase::putnext(IoQueue* q, IoMsg* msg) {
    const BcTraceGroup& group = q == m_upq ? ioTraceUp() : ioTraceDown();
    IoTraceCall call(group, this, "IoModuleBase::putnext");
    BcTracer* tracer = call.tracer();
    if (!msg)
        return;
    IoQueue* next = q->next();
    if (!next) {
        tracer->trace(group, TRACE_DBG_ME, "putnext of %s(%p) from %s(%p): no successor, deleting",
                      ioText(msg->name()), static_cast<void*>(msg), ioText(name()),
                      static_cast<void*>(this));
        // The stream ends here, but a message that somebody still references lives on.
        IoMsg::delete_unreferenced(msg);
        return;
    }
    IoModule* module = next->owner();
    if (!module) {
        tracer->trace(group, TRACE_DBG_ME, "putnext of %s(%p) from %s(%p) to queue",
                      ioText(msg->name()), static_cast<void*>(msg), ioText(name()),
                      static_cast<void*>(this));
        next->put(msg);
        return;
    }
    if (tracer->enabled(group, TRACE_DBG_ME))
        tracer->trace(group, TRACE_DBG_ME, "putnext of %s(%lu) from %s(%p) to %s(%p)",
                      ioText(msg->name()), static_cast<unsigned long>(msg->num()), ioText(name()),
                      static_cast<const void*>(this), ioText(module->name()),
                      static_cast<void*>(module));
    if (msg->type() == IoMsg::STACK_INFO)
        tracer->trace(group, TRACE_NOTICE, "stack info: %s (%p), %ld heads", ioText(name()),
                      static_cast<const void*>(this), static_cast<long>(heads()));
    // The receiver starts at the first byte, wherever the sender left the position.
    msg->seek(0);
    if (q == m_downq)
        module->putdown(next, msg);
    else
        module->putup(next, msg);
}

// A message that came by the down queue goes on from the up queue, and the other way round; a
// queue of another module is refused.
void IoModuleBase::qreply(IoQueue* q, IoMsg* msg) {
    if (q == m_downq)
        putnext(m_upq, msg);
    else if (q == m_upq)
        putnext(m_downq, msg);
    else
        throw IoException(100, 2, "qreply assertion");
}

// A null queue or a missing successor counts as no room.
int IoModuleBase::canputnext(IoQueue* q) {
    IoQueue* next = q ? q->next() : nullptr;
    return next ? next->canput() : 0;
}

void IoModuleBase::handle_event() {
    throw IoException(100, 1, "IoModuleBase::handle_event not overwritten");
}

void IoModuleBase::handle_exception() {
    throw IoException(100, 1, "IoModuleBase::handle_exception not overwritten");
}

void IoModuleBase::putq(IoQueue* q, IoMsg* msg) {
    q->put(msg);
}

IoMsg* IoModuleBase::getq(IoQueue* q, IoMsg*& msg) {
    msg = q->get();
    return msg;
}

IoMsg* IoModuleBase::getq_wait(IoQueue* q, IoMsg*& msg) {
    msg = q->get();
    if (!msg)
        msg = q->wait_get();
    return msg;
}

void IoModuleBase::set_timeout(std::uint32_t ms) {
    m_timeout = ms;
    if (!m_scheduler)
        throw IoException(100, 1, "timeout without scheduler");
    // The new time-out is already stored when the module is added again, so add meets the new
    // value.
    m_scheduler->remove(this);
    m_scheduler->add(this);
}

// Inserts the module directly below this one: with A above C, pushing B on A gives A, B, C.
void IoModuleBase::push(IoModule* module) {
    BcThreadLockGuard guard(m_lock);
    // Read before link_down overwrites the link to the old neighbour.
    IoModule* below = m_downq->next() ? m_downq->next()->owner() : nullptr;
    BcTracer::global()->trace(ioTraceIo(), TRACE_DBG_ME, "push of %s(%p) between %s(%p) and %s(%p)",
                              ioText(module->name()), static_cast<void*>(module), ioText(name()),
                              static_cast<void*>(this), below ? ioText(below->name()) : "<NIL>",
                              static_cast<void*>(below));
    module->link_up(this);
    link_down(module);
    // Asked after link_up, the head count decides whether the lower side is linked; above 1 those
    // links are left as they are.
    if (module->heads() <= 1) {
        if (below) {
            module->link_down(below);
            below->link_up(module);
        } else {
            module->downq()->set_next(nullptr);
        }
    }
    std::uint32_t length = m_pushedModules.length();
    m_pushedModules.set_length(length + 1);
    m_pushedModules[length] = module;
    module->pushed(this);
}

// Takes off the module pushed last. 1 means that it was unlinked and deleted; 0 means that there
// was none, or that it still has heads and only leaves this list.
int IoModuleBase::pop() {
    std::uint32_t length = m_pushedModules.length();
    if (length == 0)
        return 0;
    IoModule* module = m_pushedModules[length - 1];
    // popped comes first, so the head count that decides on the deletion is the one it leaves
    // behind.
    module->popped(this);
    if (module->heads() == 0) {
        IoQueue* belowQueue = module->downq()->next();
        IoModule* below = belowQueue ? belowQueue->owner() : nullptr;
        if (below) {
            below->link_up(this);
            link_down(below);
        } else {
            m_downq->set_next(belowQueue);
        }
        // The slot goes before the module is deleted, so the list cannot delete it a second time.
        m_pushedModules[length - 1] = nullptr;
        m_pushedModules.set_length(length - 1);
        delete module;
        return 1;
    }
    m_pushedModules[length - 1] = nullptr;
    m_pushedModules.set_length(length - 1);
    return 0;
}

void IoModuleBase::link_up(IoModule* other) {
    m_upq->set_next(other ? other->upq() : nullptr);
}

void IoModuleBase::link_down(IoModule* other) {
    m_downq->set_next(other ? other->downq() : nullptr);
}

IoModule::IdleLook IoModuleBase::look_while_idle() {
    if (upq()->count() > 0)
        return IdleLook::SPOKE;
    const int socket = fd();
    if (socket == INVALID_SOCKET)
        return IdleLook::PASS;
    pollfd p{socket, POLLIN | POLLPRI | POLLRDHUP, 0};
    // The time-out of 0 makes poll return at once. A failed poll gives -1 and so counts as SPOKE
    // too.
    return ::poll(&p, 1, 0) != 0 ? IdleLook::SPOKE : IdleLook::QUIET;
}
