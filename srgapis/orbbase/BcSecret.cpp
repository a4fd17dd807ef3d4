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

std::string mask_credentials(const std::string& text) {
    std::string result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('!', start);
        if (end == std::string::npos)
            end = text.size();
        std::string segment = text.substr(start, end - start);
        std::size_t at = segment.rfind('@');
        if (at != std::string::npos) {
            // The password follows the first colon of the user part that is not a
            // protocol's "://".
            std::size_t colon = 0;
            while ((colon = segment.find(':', colon)) != std::string::npos && colon < at &&
                   segment.compare(colon, 3, "://") == 0)
                colon += 3;
            if (colon != std::string::npos && colon < at)
                segment = segment.substr(0, colon + 1) + MASK + segment.substr(at);
        }
        result += segment;
        if (end < text.size())
            result += '!';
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
