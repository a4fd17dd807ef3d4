#pragma once

#include "IoAddress.h"
#include "IoMsgBase.h"

// The control messages between a stream head and its driver.

class IoOpenMsg : public IoMsgBase {
public:
    explicit IoOpenMsg(BcMemory* memory) : IoMsgBase(memory) { request_confirm(); }
    const char* name() const override { return "Open"; }
    std::int32_t type() const override { return OPEN; }
    IoMsg* clone(BcMemory* memory) const override { return new (memory) IoOpenMsg(memory); }
};

class IoCloseMsg : public IoMsgBase {
public:
    explicit IoCloseMsg(BcMemory* memory) : IoMsgBase(memory) { request_confirm(); }
    const char* name() const override { return "Close"; }
    std::int32_t type() const override { return CLOSE; }
    IoMsg* clone(BcMemory* memory) const override { return new (memory) IoCloseMsg(memory); }
};

// A message that owns an address (or none).
class IoAddressMsg : public IoMsgBase {
public:
    IoAddressMsg(IoAddress* address, BcMemory* memory) : IoMsgBase(memory), m_address(address) {}
    ~IoAddressMsg() override { delete m_address; }
    IoAddress* address() const { return m_address; }
    // Replaces the address; the message owns the new one.
    void set_address(IoAddress* address);
    // Hands the address over; the message keeps none.
    IoAddress* take_address();

protected:
    IoAddress* cloneAddress() const { return m_address ? m_address->clone() : nullptr; }

private:
    IoAddress* m_address;
};

class IoBindMsg : public IoAddressMsg {
public:
    IoBindMsg(IoAddress* address, BcMemory* memory) : IoAddressMsg(address, memory) {}
    const char* name() const override { return "Bind"; }
    std::int32_t type() const override { return BIND; }
    IoMsg* clone(BcMemory* memory) const override {
        return new (memory) IoBindMsg(cloneAddress(), memory);
    }
};

class IoConnectMsg : public IoAddressMsg {
public:
    IoConnectMsg(IoAddress* address, BcMemory* memory) : IoAddressMsg(address, memory) {
        request_confirm();
    }
    const char* name() const override { return "Connect"; }
    std::int32_t type() const override { return CONNECT; }
    IoMsg* clone(BcMemory* memory) const override {
        return new (memory) IoConnectMsg(cloneAddress(), memory);
    }
};

// The end of a connection. A driver whose write fails raises a copy of one.
class IoDisconnectMsg : public IoMsgBase {
public:
    explicit IoDisconnectMsg(BcMemory* memory) : IoMsgBase(memory) {}
    IoDisconnectMsg(const IoDisconnectMsg& other) : IoMsgBase(other.memory()) {}
    const char* name() const override { return "Disconnect"; }
    std::int32_t type() const override { return DISCONNECT; }
    IoMsg* clone(BcMemory* memory) const override { return new (memory) IoDisconnectMsg(memory); }
};

// A question for the local address; the answer comes back in the same message.
class IoAddrInfoMsg : public IoAddressMsg {
public:
    IoAddrInfoMsg(IoMsg* subject, BcMemory* memory)
        : IoAddressMsg(nullptr, memory), m_subject(subject) {}
    const char* name() const override { return "AddrInfo"; }
    std::int32_t type() const override { return ADDR_INFO; }
    IoMsg* clone(BcMemory* memory) const override {
        return new (memory) IoAddrInfoMsg(m_subject, memory);
    }
    IoMsg* subject() const { return m_subject; }

private:
    IoMsg* m_subject;
};

// The same for the peer's address.
class IoPeerAddrInfoMsg : public IoAddrInfoMsg {
public:
    IoPeerAddrInfoMsg(IoMsg* subject, BcMemory* memory) : IoAddrInfoMsg(subject, memory) {}
    const char* name() const override { return "PeerAddrInfo"; }
    std::int32_t type() const override { return PEER_ADDR_INFO; }
    IoMsg* clone(BcMemory* memory) const override {
        return new (memory) IoPeerAddrInfoMsg(subject(), memory);
    }
};
