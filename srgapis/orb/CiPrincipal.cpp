/*
 * Builds the octets that identify the calling process and compares them between principals.
 * ci_createLocalNode flattens five texts into one node; ci_addLocalNode appends the node held by
 * the current state to a principal, writing the header in front of the first.
 */
#include "CiPrincipal.h"

#include "BcSystem.h"
#include "BcTracer.h"
#include "CiContext.h"
#include "CiCurrent.h"

#include <cstring>
#include <string>

namespace {
BcTraceGroup s_sec("CiSec");
} // namespace

bool CiPrincipal::_equal(const CiPrincipal& other) const {
    // Comparing lengths first keeps memcmp within both buffers, and empty data is equal without
    // touching a buffer.
    return m_data.length() == other.m_data.length() &&
           (m_data.length() == 0 ||
            std::memcmp(m_data.get_buffer(), other.m_data.get_buffer(), m_data.length()) == 0);
}

void ci_createLocalNode(CiCurrent* current, CORBA_OctetSeq& node) {
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_sec, nullptr, "CiPrincipal::ci_createLocalNode", "node=%p",
                  static_cast<void*>(&node));
    char* user = BcSystem::getusername();
    char* host = BcSystem::gethostname();
    const char* appId = current && current->context()
                            ? current->context()->qel_get_value(current, "Config", "appId")
                            : nullptr;
    // Missing values become empty texts, so the node has five fields in fixed order.
    const char* texts[5] = {"2.1.2.1", user ? user : "", appId ? appId : "", host ? host : "", ""};
    tracer->trace(s_sec, TRACE_DBG_LO, "Principal.types    = '%s'", texts[0]);
    tracer->trace(s_sec, TRACE_DBG_LO, "Principal.userId   = '%s'", texts[1]);
    tracer->trace(s_sec, TRACE_DBG_LO, "Principal.applId   = '%s'", texts[2]);
    tracer->trace(s_sec, TRACE_DBG_LO, "Principal.hostname = '%s'", texts[3]);
    tracer->trace(s_sec, TRACE_DBG_LO, "Principal.custId   = '%s'", texts[4]);
    std::string octets;
    // The NUL is added even for an empty text. User "bob", no application and host "pc" give 8 + 4
    // + 1 + 3 + 1 = 17 octets.
    for (const char* text : texts) {
        octets += text;
        octets += '\0';
    }
    node.length(static_cast<std::uint32_t>(octets.size()));
    std::memcpy(node.get_buffer(), octets.data(), octets.size());
    // The texts array points into these two strings, so they are freed only after the copying.
    BcSystem::free(&user);
    BcSystem::free(&host);
    tracer->leave(s_sec, nullptr);
}

void ci_addLocalNode(CiCurrent* current, CiPrincipal*& principal, BcMemory* memory) {
    BcTracer::global()->enter(s_sec, nullptr, "CiPrincipal::ci_addLocalNode", "pr=%p",
                              static_cast<void*>(principal));
    // The new principal is handed back through the reference parameter.
    if (!principal)
        principal = new CiPrincipal(memory);
    const CORBA_OctetSeq& node = current->local_node();
    CORBA_OctetSeq& data = principal->m_data;
    std::uint32_t at = data.length();
    // The first node sets the length afresh and starts at offset 4; later ones start at the old
    // end. Two nodes of 17 octets bring the data to 21, then 38, under the same header.
    if (principal->m_nodeCount == 0) {
        static const unsigned char HEADER[4] = {0, 0, 0, 1};
        data.length(4 + node.length());
        std::memcpy(data.get_buffer(), HEADER, 4);
        at = 4;
    } else {
        data.length(at + node.length());
    }
    if (node.length())
        std::memcpy(data.get_buffer() + at, node.get_buffer(), node.length());
    ++principal->m_nodeCount;
    BcTracer::global()->leave(s_sec, nullptr);
}
