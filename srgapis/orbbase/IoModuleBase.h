#pragma once

#include "BcThreadLock.h"
#include "IoModule.h"
#include "IoModuleSeq.h"

// Queue wiring, pass-through defaults, time-outs and the insertion and removal of modules
// below this one.
class IoModuleBase : public IoModule {
public:
    IoModuleBase(IoScheduler* scheduler, BcMemory* memory);
    ~IoModuleBase() override;
    IoModuleBase(const IoModuleBase&) = delete;
    IoModuleBase& operator=(const IoModuleBase&) = delete;

    void pushed(IoModule*) override {}
    void popped(IoModule*) override {}
    void putup(IoQueue* q, IoMsg* msg) override { putnext(q, msg); }
    void putdown(IoQueue* q, IoMsg* msg) override { putnext(q, msg); }
    void servup(IoQueue* q) override;
    void servdown(IoQueue* q) override;
    void putnext(IoQueue* q, IoMsg* msg) override;
    void qreply(IoQueue* q, IoMsg* msg) override;
    int canputnext(IoQueue* q) override;
    IoScheduler* scheduler() const override { return m_scheduler; }
    int fd() const override { return INVALID_SOCKET; }
    void handle_event() override;
    void handle_exception() override;
    IoQueue* upq() const override { return m_upq; }
    IoQueue* downq() const override { return m_downq; }
    void putq(IoQueue* q, IoMsg* msg) override;
    IoMsg* getq(IoQueue* q, IoMsg*& msg) override;
    IoMsg* getq_wait(IoQueue* q, IoMsg*& msg) override;
    std::uint32_t timeout() const override { return m_timeout; }
    void set_timeout(std::uint32_t ms) override;
    void handle_timeout() override {}
    // Without a connection of its own the module has nothing to end.
    void handle_silence() override {}
    // Anything in the up queue is speech; a module with a socket has the last say: octets,
    // the peer's end of sending or a reset there are speech.
    IdleLook look_while_idle() override;
    void set_tag(void* tag) override { m_tag = tag; }
    void* tag() const override { return m_tag; }
    void push(IoModule* module) override;
    int pop() override;
    void link_up(IoModule* other) override;
    void link_down(IoModule* other) override;
    std::int32_t heads() const override { return 0; }
    int is_mux() const override { return 0; }

    BcMemory* memory() const { return m_memory; }
    IoModuleSeq& pushed_modules() { return m_pushedModules; }

protected:
    BcMemory* m_memory;
    IoModuleSeq m_pushedModules;
    void* m_tag = nullptr;
    std::uint32_t m_timeout = NO_TIMEOUT;
    IoQueue* m_upq;
    IoQueue* m_downq;
    IoScheduler* m_scheduler;
    BcThreadLock m_lock;
};
