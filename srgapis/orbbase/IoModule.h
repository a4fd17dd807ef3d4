#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

class IoMsg;
class IoQueue;
class IoScheduler;

// A module of a stream: an up queue towards the head and a down queue towards the driver,
// each leading into the queue of the same direction of the neighbour.
class IoModule : public BcMemoryObject {
public:
    static constexpr int INVALID_SOCKET = -1;
    static constexpr std::uint32_t NO_TIMEOUT = 0xFFFFFFFFu;

    ~IoModule() override = default;

    virtual const char* name() const = 0;
    virtual void pushed(IoModule* onto) = 0;
    virtual void popped(IoModule* from) = 0;
    virtual void putup(IoQueue* q, IoMsg* msg) = 0;
    virtual void putdown(IoQueue* q, IoMsg* msg) = 0;
    virtual void servup(IoQueue* q) = 0;
    virtual void servdown(IoQueue* q) = 0;
    virtual void putnext(IoQueue* q, IoMsg* msg) = 0;
    virtual void qreply(IoQueue* q, IoMsg* msg) = 0;
    virtual int canputnext(IoQueue* q) = 0;
    virtual IoScheduler* scheduler() const = 0;
    virtual int fd() const = 0;
    virtual void handle_event() = 0;
    virtual void handle_exception() = 0;
    virtual IoQueue* upq() const = 0;
    virtual IoQueue* downq() const = 0;
    virtual void putq(IoQueue* q, IoMsg* msg) = 0;
    virtual IoMsg* getq(IoQueue* q, IoMsg*& msg) = 0;
    virtual IoMsg* getq_wait(IoQueue* q, IoMsg*& msg) = 0;
    virtual std::uint32_t timeout() const = 0;
    virtual void set_timeout(std::uint32_t ms) = 0;
    virtual void handle_timeout() = 0;
    // A wait of the scheduler that no module's time-out bounded has seen nothing on this
    // module's socket for the silence limit.
    virtual void handle_silence() = 0;
    // The look, without waiting, at a kept-open connection before a request is written to it:
    // has anything arrived while no call waited? SPOKE: something waits here for the modules
    // above, or the connection has ended; QUIET: nothing does (what concerned this module
    // alone, a TLS session ticket, is taken in); PASS: the module has no say, the modules
    // below it are asked.
    enum class IdleLook { PASS, QUIET, SPOKE };
    virtual IdleLook look_while_idle() = 0;
    virtual void set_tag(void* tag) = 0;
    virtual void* tag() const = 0;
    virtual IoModule* clone() const = 0;
    virtual void push(IoModule* module) = 0;
    virtual int pop() = 0;
    virtual void link_up(IoModule* other) = 0;
    virtual void link_down(IoModule* other) = 0;
    virtual std::int32_t heads() const = 0;
    virtual int is_mux() const = 0;
};
