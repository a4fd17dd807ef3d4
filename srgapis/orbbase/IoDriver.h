#pragma once

#include "IoModuleBase.h"

class IoAddress;

// The bottom module of a stream: it turns control messages into calls on its connection,
// writes data and sends what arrives up the stream.
class IoDriver : public IoModuleBase {
public:
    using IoModuleBase::IoModuleBase;

    virtual int open() = 0;
    virtual void close() = 0;
    virtual void bind(IoAddress* address) = 0;
    virtual void connect(IoAddress* address) = 0;
    virtual IoDriver* accept() = 0;
    virtual void set_listen_number(std::int32_t number) = 0;
    virtual int is_open() const = 0;
    virtual std::uint32_t send(const void* bytes, std::uint32_t length, std::uint32_t flags) = 0;
    virtual std::uint32_t receive(void* buffer, std::uint32_t length, std::int32_t unused) = 0;
    virtual int poll(std::int32_t timeoutMs) = 0;
    virtual void handle_data(std::uint32_t count) = 0;
    virtual IoAddress* peer_address() const = 0;
    virtual IoAddress* local_address() const = 0;
    virtual IoDriver* new_driver(int socket) = 0;
    virtual void do_disconnect() = 0;
    virtual void set_address(IoAddress* address) = 0;
};
