/*
 * Builds the address text from its parts or takes it ready-made, treating null strings as empty; a
 * clone is constructed anew from that text.
 */
#include "IoSockAddr.h"

IoSockAddr::IoSockAddr(const char* protocol, const char* host, std::uint16_t port, BcMemory* memory)
    : m_text(0, memory), m_memory(memory) {
    m_text.format("%s://%s:%u", protocol ? protocol : "", host ? host : "",
                  static_cast<unsigned>(port));
}

IoSockAddr::IoSockAddr(const char* text, BcMemory* memory)
    : m_text(text ? text : "", 0, memory), m_memory(memory) {}

IoAddress* IoSockAddr::clone() const {
    return new (m_memory) IoSockAddr(text(), m_memory);
}
