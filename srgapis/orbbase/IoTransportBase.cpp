/*
 * Implements the stream head, which turns messages passing between modules into blocking calls.
 * Opening, closing, binding and connecting each build a control message and give it to waitfor,
 * which sends it down and reads the upper queue until the expected type arrives. Other messages
 * met on the way are parked in m_pending and put back afterwards. putup filters what comes from
 * below, using m_awaitedNumber to recognise answers, and receive hands queued messages to the
 * user.
 */
#include "IoTransportBase.h"

#include "BcBaseMemory.h"
#include "IoAddress.h"
#include "IoCtrlMsgs.h"
#include "IoExceptMsg.h"
#include "IoException.h"
#include "IoQueue.h"
#include "IoTraceGroups.h"

IoTransportBase::IoTransportBase(IoModule* driver, BcMemory* memory)
    : IoTransport(driver->scheduler(), memory), m_driver(driver),
      m_childHeads(BcBaseMemory::instance()), m_pending(upq()->clone()) {
    link_down(driver);
    if (!driver->upq()->next())
        driver->link_up(this);
    else
        BcTracer::global()->trace(ioTraceIo(), TRACE_INFO,
                                  "driver not linked up, because its already in use. Make sure "
                                  "to push an up mux to share it.");
}

IoTransportBase::~IoTransportBase() {
    // A destructor must not throw: a close that fails leaves the stream as it is.
    try {
        IoTransportBase::close();
    } catch (...) {
        BcTracer::global()->trace(ioTraceIo(), TRACE_NOTICE, "close of stream head failed");
        // A close that throws has not reached its own pop loop, so the pushed modules are taken
        // off here.
        while (m_pushedModules.length() > 0)
            pop();
    }
    // The driver may be linked to something else, as the constructor leaves an existing link
    // alone; that link must not be cut.
    if (m_driver->upq()->next() == upq())
        m_driver->upq()->set_next(nullptr);
    // attach_head on the parent sets m_parent. Such a head deletes its driver; a head without a
    // parent leaves the driver alone.
    if (m_parent) {
        m_parent->detach_head(this);
        delete m_driver;
    }
    delete m_pending;
}

void IoTransportBase::putup(IoQueue* q, IoMsg* msg) {
    // Address answers bypass the queue: the address is taken out before the message is deleted,
    // and askAddress picks it up from m_addressReply.
    if (msg->type() == IoMsg::ADDR_INFO || msg->type() == IoMsg::PEER_ADDR_INFO) {
        delete m_addressReply;
        m_addressReply = static_cast<IoAddressMsg*>(msg)->take_address();
        IoMsg::delete_unreferenced(msg);
        return;
    }
    if (!policy_mapper(msg)) {
        IoMsg::delete_unreferenced(msg);
        return;
    }
    // requeue is virtual, so a derived head can redirect messages nobody is waiting for; in this
    // class both branches end in putq.
    if (!upq()->reader_waiting() && msg->num() != m_awaitedNumber)
        requeue(msg);
    else
        putq(q, msg);
}

void IoTransportBase::putdown(IoQueue*, IoMsg* msg) {
    putnext(downq(), msg);
}

// Messages stay queued until the user takes them.
void IoTransportBase::servup(IoQueue* q) {
    q->disable();
}

void IoTransportBase::restore_pending() {
    if (m_pending->count() == 0)
        return;
    // Messages still in the upper queue are moved behind the parked ones, which were taken
    // earlier, so the older ones come out first again.
    while (IoMsg* msg = upq()->get())
        m_pending->put(msg);
    while (IoMsg* msg = m_pending->get())
        upq()->put(msg);
}

void IoTransportBase::waitfor(IoMsg* msg, std::int32_t type, const char* name) {
    IoTraceCall call(ioTraceDown(), this, "IoTransportBase::waitfor", "%ld, %s",
                     static_cast<long>(type), ioText(name));
    BcTracer* tracer = call.tracer();
    // Read now, because the message is handed on below and may no longer exist when the number is
    // needed.
    std::int32_t number = msg->num();
    try {
        // Set before the message goes down: an answer may come up while putnext is still running,
        // and policy_mapper would drop it if its number were not awaited.
        m_awaitedNumber = number;
        msg->request_confirm();
        putnext(downq(), msg);
        for (;;) {
            m_awaitedNumber = number;
            IoMsg* got = nullptr;
            getq_wait(upq(), got);
            m_awaitedNumber = NO_MESSAGE;
            // Only the type is compared; policy_mapper has checked the number for those types it
            // ties to one.
            if (got->type() == type) {
                tracer->trace(ioTraceDown(), TRACE_DBG_ME, "%s message received", ioText(name));
                IoMsg::delete_unreferenced(got);
                break;
            }
            // An exception message is thrown from here and ends the wait; a null result, a
            // disconnect while closing, just continues it.
            if (IoMsg* kept = check_message(got)) {
                tracer->trace(ioTraceDown(), TRACE_DBG_ME, "unxpected message '%s' received",
                              ioText(kept->name()));
                m_pending->put(kept);
            }
        }
    } catch (...) {
        m_awaitedNumber = NO_MESSAGE;
        // The parked messages go back on failure too, or a later receive would not find them.
        restore_pending();
        throw;
    }
    restore_pending();
}

void IoTransportBase::open() {
    waitfor(new (memory()) IoOpenMsg(memory()), IoMsg::OPEN, "open");
}

void IoTransportBase::close() {
    // Set before the wait, so that check_message swallows a disconnect arriving during the close
    // instead of throwing.
    m_closing = 1;
    waitfor(new (memory()) IoCloseMsg(memory()), IoMsg::CLOSE, "close");
    // The modules come off after the answer, since the close message and its answer travel through
    // them.
    while (m_pushedModules.length() > 0)
        pop();
}

void IoTransportBase::push_address_modules(IoAddress* address) {
    // A stack that already has pushed modules is kept, so a connect after a bind does not push a
    // second set.
    if (!address || m_pushedModules.length() > 0)
        return;
    IoModuleSeq modules(memory());
    address->supply_modules(modules, scheduler());
    for (std::uint32_t i = 0; i < modules.length(); ++i) {
        IoModule* module = modules[i];
        // The slot is emptied before the stack takes the module, so the sequence no longer refers
        // to it. Index 0 is pushed first and ends up lowest.
        modules[i] = nullptr;
        push(module);
    }
}

void IoTransportBase::bind() {
    waitfor(new (memory()) IoBindMsg(nullptr, memory()), IoMsg::BIND, "bind");
}

void IoTransportBase::bind(IoAddress* address) {
    push_address_modules(address);
    waitfor(new (memory()) IoBindMsg(address ? address->clone() : nullptr, memory()), IoMsg::BIND,
            "bind");
}

// Nothing in this library produces the accept notice a listening stream would need.
IoTransport* IoTransportBase::accept() {
    throw IoException(100, 2, "IoTransportBase::accept: no accept notice in this library");
}

void IoTransportBase::connect() {
    IoTraceCall call(ioTraceIo(), this, "IoTransportBase::connect");
    waitfor(new (memory()) IoConnectMsg(nullptr, memory()), IoMsg::CONNECT, "connect");
}

void IoTransportBase::connect(IoAddress* address) {
    push_address_modules(address);
    // The message gets a clone; the caller keeps its address and may delete it afterwards, as
    // reply does.
    waitfor(new (memory()) IoConnectMsg(address ? address->clone() : nullptr, memory()),
            IoMsg::CONNECT, "connect");
}

void IoTransportBase::send(IoMsg* msg) {
    std::int32_t type = msg->type();
    if (type < 0 || type > 2)
        throw IoException(100, 2, "invalid usage of IoTransportBase::send (msg type %ld)",
                          static_cast<long>(type));
    if (msg->confirm_requested())
        waitfor(msg, IoMsg::CONFIRMED_DATA, "data");
    else
        putnext(downq(), msg);
}

void IoTransportBase::send_to(IoMsg* msg, IoAddress* address) {
    // One lock spans both steps, so another send_to cannot connect elsewhere between this connect
    // and its send.
    BcThreadLockGuard guard(m_headLock);
    connect(address);
    send(msg);
}

void IoTransportBase::reply(IoMsg* msg) {
    IoAddress* address = nullptr;
    peer_address(msg, address);
    if (!address)
        throw IoException(100, 2, "message reply failed, cannot get peername");
    try {
        send_to(msg, address);
    } catch (...) {
        delete address;
        throw;
    }
    delete address;
}

std::int32_t IoTransportBase::send_confirmed(IoMsg* msg) {
    std::int32_t type = msg->type();
    // Refusal is reported by returning the type, which is never 0 here: type 5 returns 5, while 0
    // means the message was passed down. Nothing is waited for.
    if (type < 0 || type > 2)
        return type;
    msg->confirm();
    putnext(downq(), msg);
    return 0;
}

void IoTransportBase::receive(IoMsg*& msg) {
    msg = nullptr;
    while (!msg) {
        IoMsg* got = nullptr;
        getq_wait(upq(), got);
        // Tested again because m_awaitedNumber may have changed since putup: an answer numbered 7,
        // queued while 7 was awaited, is dropped once that wait is over.
        if (!policy_mapper(got)) {
            IoMsg::delete_unreferenced(got);
            continue;
        }
        msg = check_message(got);
    }
}

void IoTransportBase::receive(IoMsg*& msg, IoAddress*& address) {
    address = nullptr;
    receive(msg);
    if (msg)
        peer_address(msg, address);
}

void IoTransportBase::requeue(IoMsg* msg) {
    putq(upq(), msg);
}

IoMsg* IoTransportBase::policy_mapper(IoMsg* msg) {
    // The cast turns a negative type into a large number, so -1 becomes 4294967295 and the single
    // test below refuses it.
    auto type = static_cast<std::uint32_t>(msg->type());
    if (type > 13) {
        BcTracer::global()->trace(ioTraceIo(), TRACE_WARN,
                                  "IoTransportBase::policy_mapper: unsuported message type %lu "
                                  "(%lu)",
                                  static_cast<unsigned long>(type),
                                  static_cast<unsigned long>(msg->num()));
        return nullptr;
    }
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9:
    case 13:
        return msg;
    default:
        // The remaining types count as answers and pass only while their number is awaited.
        return msg->num() == m_awaitedNumber ? msg : nullptr;
    }
}

IoMsg* IoTransportBase::check_message(IoMsg* msg) {
    if (msg->type() == IoMsg::EXCEPTION) {
        auto* failure = static_cast<IoExceptMsg*>(msg);
        // The details are copied into the exception before the message that holds them is deleted.
        IoException e(failure->category(), failure->detail(), failure->completion(), "%s",
                      failure->text());
        IoMsg::delete_unreferenced(msg);
        throw e;
    }
    if (msg->type() == IoMsg::DISCONNECT) {
        IoMsg::delete_unreferenced(msg);
        if (m_closing)
            return nullptr;
        throw IoException(102, 6, 2, "disconnect received on stream head");
    }
    return msg;
}

void IoTransportBase::askAddress(IoMsg* question, IoAddress*& address) {
    BcThreadLockGuard guard(m_headLock);
    delete m_addressReply;
    m_addressReply = nullptr;
    // There is no wait here: the answer has to come up through putup before putnext returns.
    // Otherwise address becomes null, which reply tests for. The caller owns the address it
    // receives.
    putnext(downq(), question);
    address = m_addressReply;
    m_addressReply = nullptr;
}

void IoTransportBase::peer_address(IoMsg* msg, IoAddress*& address) {
    askAddress(new (memory()) IoPeerAddrInfoMsg(msg, memory()), address);
}

void IoTransportBase::local_address(IoMsg* msg, IoAddress*& address) {
    askAddress(new (memory()) IoAddrInfoMsg(msg, memory()), address);
}

IoTransport* IoTransportBase::new_head(IoModule* driver) {
    return new (memory()) IoTransportBase(driver, memory());
}

void IoTransportBase::attach_head(IoTransport* head) {
    head->set_parent(this);
    std::uint32_t length = m_childHeads.length();
    m_childHeads.set_length(length + 1);
    m_childHeads[length] = head;
}

void IoTransportBase::detach_head(IoTransport* head) {
    for (std::uint32_t i = 0; i < m_childHeads.length(); ++i) {
        if (m_childHeads[i] == head) {
            // The slot is cleared rather than removed, so the sequence keeps its length and its
            // users must expect null entries.
            m_childHeads[i] = nullptr;
            return;
        }
    }
}
