// Feeds arbitrary bytes, cut into pieces, to the reader of the gateway's HTTP responses.

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CiTransportConfig.h"
#include "HttpResponse.h"
#include "IoDataMsg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    try {
        while (offset < bytes.size() || !received.empty()) {
            if (offset < bytes.size()) {
                received += bytes.substr(offset, step);
                offset += step;
            }
            auto* msg = new (memory)
                IoDataMsg(received.data(), static_cast<std::uint32_t>(received.size()), memory);
            std::int32_t length = response.message_length(msg);
            delete msg;
            if (length < 0 || std::size_t(length) > received.size()) {
                if (offset >= bytes.size())
                    break;
                continue;
            }
            if (response.header_length <= 0 || response.body_length < 0 ||
                response.body_length > HttpResponse::MAX_LENGTH ||
                response.header_length > HttpResponse::MAX_HEADER + 2 * HttpResponse::LINE_SIZE)
                std::abort();
            received.erase(0, std::size_t(length));
            response.clear_piece();
        }
    } catch (const CORBA_SystemException&) {
        // A refusal; the reader has deleted the message.
    }
    return 0;
}
