/*
 * Moves ownership of an address into and out of a message, deleting one that is replaced.
 */
#include "IoCtrlMsgs.h"

void IoAddressMsg::set_address(IoAddress* address) {
    // Deleting here would leave the message with a dangling pointer.
    if (address == m_address)
        return;
    delete m_address;
    m_address = address;
}

IoAddress* IoAddressMsg::take_address() {
    IoAddress* address = m_address;
    m_address = nullptr;
    return address;
}
