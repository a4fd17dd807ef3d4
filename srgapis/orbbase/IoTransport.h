/*
 * Declares the abstract interface through which a user opens, binds or connects, exchanges
 * messages on and closes a stream of modules, without depending on the class behind it.
 */
#pragma once

#include "IoModuleBase.h"

class IoAddress;
class IoDriver;

// A stream head: the blocking calls of a stream's user.
class IoTransport : public IoModuleBase {
public:
    using IoModuleBase::IoModuleBase;

    virtual void open() = 0;
    virtual void close() = 0;
    virtual void push_address_modules(IoAddress* address) = 0;
    virtual void bind() = 0;
    virtual void bind(IoAddress* address) = 0;
    virtual IoTransport* accept() = 0;
    virtual void connect() = 0;
    virtual void connect(IoAddress* address) = 0;
    virtual void send(IoMsg* msg) = 0;
    virtual void send_to(IoMsg* msg, IoAddress* address) = 0;
    virtual void reply(IoMsg* msg) = 0;
    virtual std::int32_t send_confirmed(IoMsg* msg) = 0;
    virtual void receive(IoMsg*& msg) = 0;
    virtual void receive(IoMsg*& msg, IoAddress*& address) = 0;
    virtual void requeue(IoMsg* msg) = 0;
    // In IoTransportBase a null result means the message is refused, and the caller still has to
    // delete it.
    virtual IoMsg* policy_mapper(IoMsg* msg) = 0;
    // In IoTransportBase a null result means the message has already been deleted, unlike
    // policy_mapper's.
    virtual IoMsg* check_message(IoMsg* msg) = 0;
    virtual void peer_address(IoMsg* msg, IoAddress*& address) = 0;
    virtual void local_address(IoMsg* msg, IoAddress*& address) = 0;
    virtual IoTransport* new_head(IoModule* driver) = 0;
    virtual void attach_head(IoTransport* head) = 0;
    virtual void detach_head(IoTransport* head) = 0;
    virtual void set_parent(IoTransport* parent) = 0;
};
