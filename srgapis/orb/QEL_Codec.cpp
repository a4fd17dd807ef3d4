#include "QEL_Codec.h"

#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "IoMsg.h"

namespace {
BcTraceGroup s_codec("CiCodec");
} // namespace

void QEL_Codec::reset() {
    m_message = nullptr;
    m_maxAlignment = -1;
}

void QEL_Codec::check_available(std::uint64_t count, std::uint32_t elementSize) {
    std::uint64_t needed = count * elementSize;
    std::uint64_t left = m_message ? m_message->remaining() : 0;
    if (needed > left) {
        BcTracer::global()->trace(
            s_codec, TRACE_ERROR, "QEL_Codec: %llu elements announced, only %llu octets left",
            static_cast<unsigned long long>(count), static_cast<unsigned long long>(left));
        ci_throw(CORBA_MARSHAL(0x51450031, COMPLETED_NO));
    }
}
