// Feeds arbitrary bytes, growing piece by piece, to the readers of HTTP CONNECT and SOCKS 5
// proxy replies.

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "FuzzSrgTracer.h"
#include "IoDataMsg.h"
#include "ProxyProto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    if (size == 0)
        return 0;
    // The first byte chooses the reader (bits 0-1) and the piece size (the rest).
    int reader = data[0] & 3;
    std::size_t step = std::size_t(data[0] >> 2) + 1;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    BcMemory* memory = BcBaseMemory::instance();
    std::size_t offset = 0;
    do {
        offset = offset + step < bytes.size() ? offset + step : bytes.size();
        auto* msg = new (memory) IoDataMsg(bytes.data(), static_cast<std::uint32_t>(offset), memory);
        std::int32_t length = -1;
        try {
            length = reader == 0 ? ProxyProto::parse_connect_reply(msg)
                                 : ProxyProto::parse_socks_reply(msg, reader == 1);
        } catch (const CORBA_SystemException&) {
            delete msg;
            return 0;
        }
        delete msg;
        if (length > std::int32_t(offset) || length == 0 || length < -1)
            std::abort();
        if (reader == 0 && length > 0 && std::uint32_t(length) > ProxyProto::MAX_REPLY_HEADER)
            std::abort();
        if (length > 0)
            return 0;
    } while (offset < bytes.size());
    return 0;
}
