// Feeds arbitrary text to the postal server's reply reader, as a login reply and as an upload
// reply, and to the login message's cleaning; every value read must come from the reply.

#include "CitroniaReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString reply = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const CitroniaReply::Login login = CitroniaReply::ReadLogin(reply);
    if (login.sessionId.size() > reply.size() || login.errorMessage.size() > reply.size() ||
        login.errorNumber.size() > reply.size() || (login.formatError && !login.block))
        std::abort();
    if (!login.sessionId.isEmpty() && !reply.contains(login.sessionId))
        std::abort();
    const CitroniaReply::Upload upload = CitroniaReply::ReadUpload(reply);
    if (upload.errorMessage.size() > reply.size() || (upload.accepted && !upload.block))
        std::abort();
    // Only "(TM)" and line breaks can make the cleaned text longer than the message.
    const QString cleaned = CitroniaReply::CleanMessage(reply);
    if (cleaned.size() > 2 * reply.size() + 4)
        std::abort();
    return 0;
}
