#pragma once

#include "BcThreadLock.h"
#include "IoTransport.h"

// The stream head: control messages go down and the call waits, by running the scheduler,
// until the answer comes back; failures are raised as IoException.
class IoTransportBase : public IoTransport {
public:
    IoTransportBase(IoModule* driver, BcMemory* memory);
    ~IoTransportBase() override;

    const char* name() const override { return "transp"; }
    IoModule* clone() const override { return nullptr; }
    void putup(IoQueue* q, IoMsg* msg) override;
    void putdown(IoQueue* q, IoMsg* msg) override;
    void servup(IoQueue* q) override;

    void open() override;
    void close() override;
    void push_address_modules(IoAddress* address) override;
    void bind() override;
    void bind(IoAddress* address) override;
    IoTransport* accept() override;
    void connect() override;
    void connect(IoAddress* address) override;
    // Data of type 0, 1 or 2; any other message stays the caller's and is refused.
    void send(IoMsg* msg) override;
    void send_to(IoMsg* msg, IoAddress* address) override;
    void reply(IoMsg* msg) override;
    std::int32_t send_confirmed(IoMsg* msg) override;
    void receive(IoMsg*& msg) override;
    void receive(IoMsg*& msg, IoAddress*& address) override;
    void requeue(IoMsg* msg) override;
    IoMsg* policy_mapper(IoMsg* msg) override;
    IoMsg* check_message(IoMsg* msg) override;
    void peer_address(IoMsg* msg, IoAddress*& address) override;
    void local_address(IoMsg* msg, IoAddress*& address) override;
    IoTransport* new_head(IoModule* driver) override;
    void attach_head(IoTransport* head) override;
    void detach_head(IoTransport* head) override;
    void set_parent(IoTransport* parent) override { m_parent = parent; }

    IoModule* driver() const { return m_driver; }
    IoQueue* pending() const { return m_pending; }

protected:
    void waitfor(IoMsg* msg, std::int32_t type, const char* name);
    void restore_pending();
    void askAddress(IoMsg* question, IoAddress*& address);

    IoModule* m_driver;
    IoModuleSeq m_childHeads;
    IoAddress* m_addressReply = nullptr;
    BcThreadLock m_headLock;
    IoTransport* m_parent = nullptr;
    // Message numbers start at 0, so "none" is a number no message has.
    static constexpr std::int32_t NO_MESSAGE = -1;
    std::int32_t m_awaitedNumber = NO_MESSAGE;
    IoQueue* m_pending;
    int m_closing = 0;
};
