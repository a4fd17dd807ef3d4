#pragma once

#include "IoDriver.h"

// What every driver shares: the dispatch of messages coming down, the reading of available
// input into Data messages and the report of a lost connection.
class IoDriverBase : public IoDriver {
public:
    using IoDriver::IoDriver;

    void putdown(IoQueue* q, IoMsg* msg) override;
    void servdown(IoQueue*) override {}
    IoModule* clone() const override { return nullptr; }
    int poll(std::int32_t timeoutMs) override;
    void handle_data(std::uint32_t count) override;
    void do_disconnect() override;
};
