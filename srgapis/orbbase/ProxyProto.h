#pragma once

#include <cstdint>
#include <optional>
#include <string>

class IoMsg;

// The proxy protocols without the stream: address parsing, the handshakes sent to HTTP
// CONNECT and SOCKS 5 proxies and the readers of their replies. Readers start at the message's
// read position and return -1 while the reply is incomplete, its length once it is complete
// and accepted, or raise a CORBA system exception when the proxy refuses.
namespace ProxyProto {

// One proxy entry: [user[:password]@]prot://host[:port]. Absent parts stay empty.
struct Address {
    std::optional<std::string> prot;
    std::optional<std::string> host;
    std::optional<std::string> port;
    std::optional<std::string> user;
    std::optional<std::string> password;
    ~Address();
};

Address parse_addr(const char* text);

// The next byte as 0 to 255, or -1 when none is left (position unchanged).
std::int32_t read_byte(IoMsg* msg);
// Reads up to and including the next LF as the gateway's response lines are read
// (HttpResponse::read_line): the count of the line's bytes, or -1 (position restored) when no
// LF follows. The buffer keeps at most size - 1 of them, terminated.
std::int32_t read_line(IoMsg* msg, char* buffer, std::int32_t size);

// Size of the line buffer of a CONNECT reply, and the most its header may take.
inline constexpr std::int32_t LINE_SIZE = 1024;
inline constexpr std::uint32_t MAX_REPLY_HEADER = 16384;

// "CONNECT host:port HTTP/1.0" with basic proxy authorization when a user name or password
// is given.
std::string connect_request(const char* host, const char* port, const char* user,
                            const char* password);
std::int32_t parse_connect_reply(IoMsg* msg);

// Minor code of a SOCKS connect that the server could not make.
inline constexpr std::uint32_t SOCKS_CONNECT_FAILED = 0x5145000F;

// Method offer, credentials (when a user name or password is given) and connect request in one
// block. Host names, user names and passwords over 255 bytes are refused with BAD_PARAM.
std::string socks_request(const char* host, const char* port, const char* user,
                          const char* password);
// The three parts of that block, for servers that read one part per reply they send.
std::string socks_method_offer(bool credentials);
std::string socks_credentials(const char* user, const char* password);
std::string socks_connect(const char* host, const char* port);
// parts, when given, receives how many replies ahead of the connect reply were complete.
std::int32_t parse_socks_reply(IoMsg* msg, bool credentials, std::int32_t* parts = nullptr);
const char* socks_reply_text(std::int32_t code);

} // namespace ProxyProto
