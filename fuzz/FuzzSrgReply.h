#pragma once
// Reading fuzz bytes as a reply of the bank server through the generated readers.

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "IoDataMsg.h"

#include <cstddef>
#include <cstdint>

// False when the reader refuses the bytes (a CORBA system exception); order is the byte order.
template <class T>
bool readSrgReply(const uint8_t* data, size_t size, unsigned char order, T& value) {
    IoDataMsg msg(data, static_cast<std::uint32_t>(size), BcBaseMemory::instance());
    CiCDR cdr(&msg);
    cdr.set_byte_order(order);
    try {
        value._get(cdr);
    } catch (const CORBA_SystemException&) {
        return false;
    }
    return true;
}
