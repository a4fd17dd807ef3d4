#include "IoAutoConnMod.h"

#include "IoAddress.h"
#include "IoCtrlMsgs.h"
#include "IoExceptMsg.h"
#include "IoQueue.h"
#include "IoTraceGroups.h"

IoAutoConnMod::IoAutoConnMod(IoScheduler* scheduler, BcMemory* memory)
    : IoModuleBase(scheduler, memory), m_held(upq()->clone()) {
    // Parked data must not be passed on by the scheduler.
    downq()->autoenable(false);
}

IoAutoConnMod::~IoAutoConnMod() {
    while (IoMsg* msg = downq()->get()) {
        if (msg->is_referenced())
            msg->unref();
        IoMsg::delete_unreferenced(msg);
    }
    while (IoMsg* msg = m_held->take_first()) {
        if (msg->is_referenced())
            msg->unref();
        IoMsg::delete_unreferenced(msg);
    }
    delete m_held;
    delete m_savedAddress;
}

IoModule* IoAutoConnMod::clone() const {
    return new (memory()) IoAutoConnMod(scheduler(), memory());
}

void IoAutoConnMod::discardWaiting() {
    while (IoMsg* parked = downq()->get()) {
        if (parked->is_referenced())
            parked->unref();
        IoMsg::delete_unreferenced(parked);
    }
    while (IoMsg* held = m_held->take_first()) {
        if (held->is_referenced())
            held->unref();
        IoMsg::delete_unreferenced(held);
    }
}

// Holds the message until the driver confirms it and writes it.
void IoAutoConnMod::writeHeld(IoMsg* msg) {
    msg->request_confirm();
    if (!msg->is_referenced())
        msg->ref();
    m_held->put(msg);
    try {
        putnext(downq(), msg);
    } catch (const IoDisconnectMsg&) {
        // The driver has sent the Disconnect up already; the message is queued again.
    }
}

void IoAutoConnMod::putdown(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceDown(), this, "IoAutoConnMod::putdown");
    if (msg->type() == IoMsg::DATA) {
        if (m_state != CONNECTED) {
            q->put(msg);
            q->disable();
            if (m_state == IDLE) {
                m_attempts = 0;
                m_reconnects = 0;
                schedule_connect();
            }
            return;
        }
        writeHeld(msg);
        return;
    }
    if (msg->type() == IoMsg::CONNECT) {
        if (IoAddress* address = static_cast<IoAddressMsg*>(msg)->address()) {
            IoAddress* copy = address->clone();
            delete m_savedAddress;
            m_savedAddress = copy;
        }
    }
    putnext(q, msg);
}

void IoAutoConnMod::putup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceUp(), this, "IoAutoConnMod::putup");
    switch (msg->type()) {
    case IoMsg::CONFIRMED_DATA:
        m_reconnects = 0;
        if (IoMsg* oldest = m_held->take_first())
            if (oldest->is_referenced())
                oldest->unref();
        break;
    case IoMsg::CLOSE:
    case IoMsg::EXCEPTION:
        // A failed connection fails every request waiting on it (the modules above tell
        // their callers so): none of them may be written into the next connection.
        discardWaiting();
        downq()->disable();
        m_state = IDLE;
        m_reconnects = 0;
        if (timeout() != NO_TIMEOUT)
            set_timeout(NO_TIMEOUT);
        break;
    case IoMsg::CONNECT:
        m_state = CONNECTED;
        m_attempts = 0;
        // A connection lost while writing sends everything back to the down queue.
        while (m_state == CONNECTED && downq()->count() > 0)
            writeHeld(downq()->get());
        downq()->disable();
        break;
    case IoMsg::DISCONNECT: {
        while (IoMsg* parked = downq()->get())
            m_held->put(parked);
        // They stay referenced: a module below may still have one in hand.
        while (IoMsg* held = m_held->take_first())
            downq()->put(held);
        downq()->disable();
        m_state = IDLE;
        if (downq()->count() > 0 && (m_reconnects > 0 || max_attempts() <= m_attempts)) {
            // The new connection ended too before anything went through, or the connection
            // ended in its handshake with no attempt left: the data is failed to its writers
            // (nothing of it was carried out) instead of connecting for ever or waiting for a
            // connection that is never tried.
            discardWaiting();
            m_reconnects = 0;
            putnext(q, msg);
            putnext(q, new (memory()) IoExceptMsg(
                           102, 2, 1, "connection ended again before the write", memory()));
            return;
        }
        if (downq()->count() > 0)
            ++m_reconnects;
        schedule_connect();
        break;
    }
    default:
        break;
    }
    putnext(q, msg);
}

void IoAutoConnMod::schedule_connect() {
    if (max_attempts() > m_attempts)
        set_timeout(retry_delay(m_attempts) * 1000);
}

void IoAutoConnMod::handle_timeout() {
    IoTraceCall call(ioTraceDown(), this, "IoAutoConnMod::handle_timeout");
    if (downq()->count() > 0)
        connect_attempt();
}

void IoAutoConnMod::connect_attempt() {
    if (max_attempts() <= m_attempts)
        return;
    auto* connect =
        new (memory()) IoConnectMsg(m_savedAddress ? m_savedAddress->clone() : nullptr, memory());
    connect->request_confirm();
    m_state = CONNECTING;
    ++m_attempts;
    putnext(downq(), connect);
}
