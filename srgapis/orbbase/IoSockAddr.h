/*
 * Keeps a socket address as one unparsed string that users such as the TCP driver split
 * themselves; a clone is a separate object allocated from the same memory.
 */
#pragma once

#include "BcDynString.h"
#include "IoAddress.h"

// A socket address: protocol word, "://", host, ":" and port.
class IoSockAddr : public IoAddress {
public:
    IoSockAddr(const char* protocol, const char* host, std::uint16_t port, BcMemory* memory);
    IoSockAddr(const char* text, BcMemory* memory);

    const char* text() const override { return m_text.c_str() ? m_text.c_str() : ""; }
    std::int32_t kind() const override { return 2; }
    void supply_modules(IoModuleSeq&, IoScheduler*) override {}
    IoAddress* clone() const override;

private:
    BcDynString m_text;
    BcMemory* m_memory;
};
