#include "BcSecret.h"

#include <cctype>
#include <cstring>
#include <vector>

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

// Where the authority of an address written "proto://..." begins, or npos.
std::size_t authorityOf(const std::string& hop) {
    const std::size_t scheme = hop.find("://");
    return scheme == std::string::npos ? scheme : scheme + 3;
}

// An address written "proto://user:password" whose "@" has not come yet: what follows the
// user's colon is no port (a port is digits, maybe a path after them), so the password runs on
// into the next piece, a "!" inside it.
bool passwordOpen(const std::string& hop) {
    const std::size_t authority = authorityOf(hop);
    if (authority == std::string::npos || hop.find('@', authority) != std::string::npos)
        return false;
    std::size_t colon = hop.find(':', authority);
    // An IPv6 address in brackets holds colons of its own.
    if (authority < hop.size() && hop[authority] == '[') {
        const std::size_t close = hop.find(']', authority);
        colon = close == std::string::npos ? close : hop.find(':', close);
    }
    // A colon in the path after the host is no user's.
    if (colon == std::string::npos || hop.find('/', authority) < colon)
        return false;
    std::size_t end = hop.find('/', colon);
    if (end == std::string::npos)
        end = hop.size();
    if (end == colon + 1)
        return false;
    for (std::size_t i = colon + 1; i < end; ++i)
        if (!std::isdigit(static_cast<unsigned char>(hop[i])))
            return true;
    return false;
}

// Whether a piece of a path goes on the hop before it: the hop is an address
// "proto://user:password" whose password has begun and whose "@" has not come, or one whose
// password looks like a port ("proto://user:8080") and the piece ends it with an "@" before any
// "://" of its own.
bool goesOn(const std::string& hop, const std::string& piece) {
    if (passwordOpen(hop))
        return true;
    const std::size_t authority = authorityOf(hop);
    const std::size_t at = piece.find('@');
    return authority != std::string::npos && hop.find('@', authority) == std::string::npos &&
           hop.find(':', authority) != std::string::npos && at != std::string::npos &&
           piece.substr(0, at).find("://") == std::string::npos;
}

// One hop with its password masked: the password follows the first colon of the user part that
// is not a protocol's "://" and ends at the hop's last "@". In a path of several pieces, a piece
// that cannot be a hop (no "://", no "@": what a "!" inside a password left) is masked after
// its first colon; so is an address "proto://user:password" without its host.
std::string maskHop(std::string hop, bool inAPath) {
    std::size_t at = hop.rfind('@');
    if (at == std::string::npos) {
        if (passwordOpen(hop))
            at = hop.size();
        else if (!inAPath || hop.find("://") != std::string::npos)
            return hop;
        else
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
    // Hops are separated by "!", which a password may hold too. A piece without "://" is no hop
    // of its own but the start of the next one's user part ("user:pa!ss@proto://host"), unless
    // it goes on the password of an address "proto://user:pa" before it, whose "@" has not come:
    // every piece up to that "@" is its password.
    std::vector<std::string> hops;
    std::string pending;
    bool hasPending = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('!', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        const bool last = end >= text.size();
        start = end + 1;
        if (!hasPending && !hops.empty() && goesOn(hops.back(), piece)) {
            hops.back() += '!' + piece;
            continue;
        }
        pending = hasPending ? pending + '!' + piece : piece;
        hasPending = true;
        if (piece.find("://") != std::string::npos || last) {
            hops.push_back(pending);
            pending.clear();
            hasPending = false;
        }
    }
    const bool path = text.find('!') != std::string::npos;
    std::string result;
    for (std::size_t i = 0; i < hops.size(); ++i) {
        if (i > 0)
            result += '!';
        result += maskHop(hops[i], path);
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
