#pragma once

#include "IoException.h"
#include "IoTransportBase.h"

// The ORB's stream head: failures come out as CORBA system exceptions, and a Disconnect is
// handed to the caller like any other message.
class CiTransport : public IoTransportBase {
public:
    CiTransport(IoModule* driver, BcMemory* memory) : IoTransportBase(driver, memory) {}
    ~CiTransport() override = default;

    IoMsg* check_message(IoMsg* msg) override;
    [[noreturn]] static void raise_system_exception(const IoException& e);
    // The COMM_FAILURE minor code of a failure of the connection (category 101 or 102): the
    // cause's own code, 0x51450002 (connection lost) for any other.
    static std::uint32_t comm_failure_minor(std::int32_t category, std::int32_t detail);
};
