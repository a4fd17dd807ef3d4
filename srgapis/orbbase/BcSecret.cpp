#include "BcSecret.h"

#include <cctype>
#include <cstring>

namespace BcSecret {

bool is_secret_name(const char* name) {
    if (!name)
        return false;
    std::string lower;
    for (const char* p = name; *p; ++p)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    static const char* const PARTS[] = {"password",   "passwd",    "pwd",   "secret",
                                        "cookie",     "auth",      "token", "session",
                                        "credential", "passphrase"};
    for (const char* part : PARTS)
        if (lower.find(part) != std::string::npos)
            return true;
    // An inline private key (a key file only names a path).
    return lower == "clientkey" || lower == "privatekey";
}

namespace {

// One hop with its password masked: the password follows the first colon of the user part that
// is not a protocol's "://" and ends at the hop's last "@". In a path of several pieces, a piece
// that cannot be a hop (no "://", no "@": what a "!" inside a password left) is masked after
// its first colon.
std::string maskHop(std::string hop, bool inAPath) {
    std::size_t at = hop.rfind('@');
    if (at == std::string::npos) {
        if (!inAPath || hop.find("://") != std::string::npos)
            return hop;
        at = hop.size();
    }
    std::size_t colon = 0;
    while ((colon = hop.find(':', colon)) != std::string::npos && colon < at &&
           hop.compare(colon, 3, "://") == 0)
        colon += 3;
    if (colon != std::string::npos && colon < at)
        hop = hop.substr(0, colon + 1) + MASK + hop.substr(at);
    return hop;
}

} // namespace

std::string mask_credentials(const std::string& text) {
    // Hops are separated by "!"; a piece without "://" is no hop of its own but the start of
    // the next one's user part (a password with a "!"), and is masked with it.
    std::string result;
    std::string hop;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('!', start);
        if (end == std::string::npos)
            end = text.size();
        hop += text.substr(start, end - start);
        const bool last = end >= text.size();
        if (hop.find("://") != std::string::npos || last) {
            result += maskHop(hop, text.find('!') != std::string::npos);
            if (!last)
                result += '!';
            hop.clear();
        } else {
            hop += '!';
        }
        start = end + 1;
    }
    return result;
}

std::string for_trace(const char* name, const char* value) {
    if (!value)
        return "<NULL>";
    if (is_secret_name(name))
        return MASK;
    if (std::strchr(value, '@'))
        return mask_credentials(value);
    return value;
}

} // namespace BcSecret
