/*
 * Joins two driver ends in memory, so that streams can be tested without sockets. After pair, send
 * on one end queues a data message on the other end's up queue, and close queues a Disconnect
 * there. An end must be opened before it sends.
 */
#pragma once

#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoDriverBase.h"
#include "IoException.h"
#include "IoQueue.h"

// One end of an in-memory connection: data written here arrives in the peer's up queue, and
// the scheduler serves it up the peer's stream. Closing one end reports Disconnect at the
// other.
class IoLoopbackDrv : public IoDriverBase {
public:
    IoLoopbackDrv(IoScheduler* scheduler, BcMemory* memory) : IoDriverBase(scheduler, memory) {}
    static void pair(IoLoopbackDrv& a, IoLoopbackDrv& b) {
        // The links are plain pointers without ownership. Since close reads the peer's m_open, the
        // peer must still exist when an end is closed.
        a.m_peer = &b;
        b.m_peer = &a;
    }

    const char* name() const override { return "loopback"; }
    int open() override {
        m_open = true;
        return 0;
    }
    void close() override {
        // A repeated close returns here, so the peer gets one Disconnect for each time this end
        // was open.
        if (!m_open)
            return;
        m_open = false;
        // A peer that has already closed is sent nothing: when both ends close, only the first
        // close queues a Disconnect.
        if (m_peer && m_peer->m_open)
            m_peer->upq()->put(new (memory()) IoDisconnectMsg(memory()));
    }
    void bind(IoAddress*) override { throw IoException(100, 2, "loopback: no bind"); }
    void connect(IoAddress*) override { open(); }
    IoDriver* accept() override { throw IoException(100, 2, "loopback: no accept"); }
    void set_listen_number(std::int32_t) override {}
    int is_open() const override { return m_open; }
    std::uint32_t send(const void* bytes, std::uint32_t length, std::uint32_t) override {
        if (!m_open || !m_peer)
            throw IoException(100, 2, "loopback: call open first");
        m_peer->upq()->put(new (memory()) IoDataMsg(bytes, length, memory()));
        return length;
    }
    // Nothing is read through this call; incoming data is already in the up queue, put there by
    // the peer's send.
    std::uint32_t receive(void*, std::uint32_t, std::int32_t) override { return 0; }
    IoAddress* peer_address() const override { return nullptr; }
    IoAddress* local_address() const override { return nullptr; }
    IoDriver* new_driver(int) override { return nullptr; }
    void set_address(IoAddress*) override {}

private:
    IoLoopbackDrv* m_peer = nullptr;
    bool m_open = false;
};
