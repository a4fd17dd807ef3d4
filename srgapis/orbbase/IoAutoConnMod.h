#pragma once

#include "IoModuleBase.h"

class IoAddress;

// Connects the stream when data is written to it, and after a lost connection connects again
// and writes what was not confirmed as written. Data waits in the (disabled) down queue while
// the stream is not connected; data written while connected is held until confirmed. A
// failure (an exception coming up) or a close discards everything waiting, and so does a
// second lost connection in a row before anything was confirmed.
class IoAutoConnMod : public IoModuleBase {
public:
    enum State : std::uint32_t { IDLE = 0, CONNECTING = 1, CONNECTED = 2 };

    IoAutoConnMod(IoScheduler* scheduler, BcMemory* memory);
    ~IoAutoConnMod() override;

    const char* name() const override { return "autoconmod"; }
    void putup(IoQueue* q, IoMsg* msg) override;
    void putdown(IoQueue* q, IoMsg* msg) override;
    void handle_timeout() override;
    IoModule* clone() const override;

    virtual std::uint32_t max_attempts() const { return 1; }
    virtual std::uint32_t retry_delay(std::uint32_t attempts) const { return attempts; }

    std::uint32_t state() const { return m_state; }
    std::uint32_t attempts() const { return m_attempts; }
    const IoAddress* saved_address() const { return m_savedAddress; }
    IoQueue* held() const { return m_held; }

private:
    void schedule_connect();
    void connect_attempt();
    void writeHeld(IoMsg* msg);
    void discardWaiting();

    std::uint32_t m_state = IDLE;
    std::uint32_t m_attempts = 0;
    // Connections ended without anything confirmed since the data began to wait.
    std::uint32_t m_reconnects = 0;
    IoAddress* m_savedAddress = nullptr;
    IoQueue* m_held;
};
