/*
 * Carries payload octets along a stream; confirm changes only the type, so the object that went
 * down as data can come back up as its own confirmation.
 */
#pragma once

#include "IoMsgBase.h"

// Payload bytes; type 0 ("Data") until confirm, then 3 ("Confirmed-Data").
class IoDataMsg : public IoMsgBase {
public:
    explicit IoDataMsg(BcMemory* memory) : IoMsgBase(memory) {}
    IoDataMsg(const void* bytes, std::uint32_t n, BcMemory* memory) : IoMsgBase(bytes, n, memory) {}

    const char* name() const override;
    std::int32_t type() const override { return m_dataType; }
    IoMsg* clone(BcMemory* memory) const override;
    void confirm() override { m_dataType = CONFIRMED_DATA; }

private:
    std::int32_t m_dataType = DATA;
};
