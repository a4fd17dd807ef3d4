#pragma once

#include "IoAquiMod.h"

// Frames GIOP messages: writes the 12-octet message header in front of every request going
// down, and tells the acquisition base how long the message arriving is, so that pieces are
// joined and surplus octets start the next message.
class CiGiopMsgMod : public IoAquiMod {
public:
    CiGiopMsgMod(IoScheduler* scheduler, BcMemory* memory);

    const char* name() const override { return "CiGiopMsgMod"; }
    void putdown(IoQueue* q, IoMsg* msg) override;
    std::int32_t message_length(IoMsg* msg) override;
    void passup(IoQueue* q, IoMsg* msg) override;
    IoModule* clone() const override;
};
