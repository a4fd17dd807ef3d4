// Feeds arbitrary bytes, cut into pieces, to the reader of the gateway's HTTP responses.

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CiTransportConfig.h"
#include "FuzzSrgTracer.h"
#include "HttpResponse.h"
#include "IoDataMsg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A status taken is the three digits after the version, and nothing but a blank or the line's
// end follows them: a longer number is never cut to another status.
void checkStatus(const std::string& received, std::uint16_t status) {
    std::size_t at = 8;
    if (received.compare(0, 5, "HTTP/") != 0 || received.size() < at + 4)
        std::abort();
    while (received[at] == ' ' || received[at] == '\t')
        ++at;
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = received[at + std::size_t(i)];
        if (c < '0' || c > '9')
            std::abort();
        value = value * 10 + (c - '0');
    }
    const char next = received[at + 3];
    if (value != status || !(next == ' ' || next == '\t' || next == '\r' || next == '\n'))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    if (size == 0)
        return 0;
    // The first byte chooses how the rest arrives: in pieces of 1 to 256 bytes.
    std::size_t step = std::size_t(data[0]) + 1;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    BcMemory* memory = BcBaseMemory::instance();
    HttpResponse response;
    // Its lowest bit: a GIOP reply is awaited (a response without length carries it).
    response.reply_expected = (data[0] & 1) != 0;
    std::string received;
    std::size_t offset = 0;
    bool first = true;
    try {
        while (offset < bytes.size() || !received.empty()) {
            if (offset < bytes.size()) {
                received += bytes.substr(offset, step);
                offset += step;
            }
            auto* msg = new (memory)
                IoDataMsg(received.data(), static_cast<std::uint32_t>(received.size()), memory);
            std::int32_t length = -1;
            try {
                length = response.message_length(msg);
            } catch (...) {
                delete msg; // a refusal leaves the message to its holder
                throw;
            }
            delete msg;
            if (length < 0 || std::size_t(length) > received.size()) {
                if (offset >= bytes.size())
                    break;
                continue;
            }
            if (response.keep_alive_ms < -1 || response.keep_alive_ms > 86400000)
                std::abort();
            if (response.header_length <= 0 || response.body_length < 0 ||
                response.body_length > HttpResponse::MAX_LENGTH ||
                response.header_length > HttpResponse::MAX_HEADER + 2 * HttpResponse::LINE_SIZE)
                std::abort();
            if (first) {
                first = false;
                checkStatus(received, response.status);
            }
            received.erase(0, std::size_t(length));
            response.clear_piece();
        }
    } catch (const CORBA_SystemException&) {
        // A refusal.
    }
    return 0;
}
