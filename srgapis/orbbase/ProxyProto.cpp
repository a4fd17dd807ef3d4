/*
 * Splits a proxy entry into its parts, builds the octets for an HTTP CONNECT or SOCKS 5 proxy and
 * judges the answer. Parts from parse_addr can feed connect_request or socks_request, and the
 * matching reader is then tried on the incoming message until it stops returning -1. The readers
 * keep no progress between calls, so each attempt starts at the reply's first byte again. The
 * credentials flag given to the SOCKS reader has to agree with the block that was sent. Refusals
 * leave as CORBA exceptions, whose type separates a question of credentials from a plain transport
 * failure.
 */
#include "ProxyProto.h"

#include "BcSecret.h"
#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "HttpBase64.h"
#include "HttpResponse.h"
#include "IoMsg.h"
#include "IoTraceGroups.h"
#include "NetAddress.h"

#include <cstring>

namespace ProxyProto {

namespace {

BcTracer* tracer() {
    return BcTracer::global();
}

// Lets the trace tell an absent part from an empty one. The pointer leads into the optional's own
// string, so it holds only while that optional is alive and unchanged.
const char* shown(const std::optional<std::string>& text) {
    return text ? text->c_str() : "<NULL>";
}

// Overwrites the characters before the string gives up its memory. The writes go through a
// volatile pointer, because plain stores to a string about to be destroyed may be dropped by the
// optimizer. The reset comes last, as it ends the buffer's life.
void wipe(std::optional<std::string>& text) {
    if (!text)
        return;
    volatile char* p = text->data();
    for (std::size_t i = 0; i < text->size(); ++i)
        p[i] = 0;
    text.reset();
}

// The format has to hold exactly one %s; callers with nothing to insert pass an empty text for it.
// The switch in parse_connect_reply relies on this function not returning, as its fault cases have
// no break.
[[noreturn]] void commFailure(BcTraceGroup& group, const char* format, const char* text) {
    tracer()->trace(group, TRACE_WARN, format, text);
    ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::PROXY_REFUSED, COMPLETED_NO);
}

// Appends one length octet and then the text, the form SOCKS 5 uses for names and passwords: "abc"
// becomes 03 61 62 63 and an empty text a single 00. The limit of 255 is what one octet can hold;
// a longer text would get a wrapped length, and the proxy would read the rest of the block out of
// step.
void appendLength(std::string& block, const std::string& text, const char* what) {
    if (text.size() > 255) {
        tracer()->trace(proxTraceDown(), TRACE_WARN, "SocksMod: %s longer than 255 bytes", what);
        ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
    }
    block += char(text.size());
    block += text;
}

} // namespace

// Declaring the destructor also means that Address has no implicit move, so passing one on copies
// it, and each copy wipes its own user name and password when it ends.
Address::~Address() {
    wipe(user);
    wipe(password);
}

Address parse_addr(const char* text) {
    tracer()->trace(proxTrace(), TRACE_DBG_HI, "ConnectProtoMod::parse_addr");
    std::string whole = text ? text : "";
    tracer()->trace(proxTrace(), TRACE_DBG_LO, "ConnectProtoMod: parsing '%s'",
                    BcSecret::mask_credentials(whole).c_str());
    Address a;
    std::string r = whole;
    // The last '@' separates the credentials, so a password may contain '@' itself. Below, the
    // first ':' ends the user name, so a password may contain ':' as well, but a user name cannot.
    std::size_t at = whole.rfind('@');
    if (at != std::string::npos) {
        std::string info = whole.substr(0, at);
        r = whole.substr(at + 1);
        std::size_t colon = info.find(':');
        std::string user = colon == std::string::npos ? info : info.substr(0, colon);
        // An empty user name counts as absent, while a password is present as soon as there is a
        // colon: ":pw" gives a password alone, and "ann:" an empty password.
        if (!user.empty())
            a.user = user;
        if (colon != std::string::npos)
            a.password = info.substr(colon + 1);
        volatile char* p = info.data();
        for (std::size_t i = 0; i < info.size(); ++i)
            p[i] = 0;
    }
    std::size_t slashes = r.find("//");
    std::size_t hostStart = std::string::npos;
    std::size_t portStart = std::string::npos;
    if (slashes != std::string::npos) {
        hostStart = slashes + 2;
        std::size_t colon = r.rfind(':');
        if (colon != std::string::npos && colon >= hostStart) {
            a.host = r.substr(hostStart, colon - hostStart);
            a.port = r.substr(colon + 1);
            portStart = colon + 1;
        } else {
            a.host = r.substr(hostStart);
        }
    } else {
        // Without "//" no host is set. A colon with something behind it gives a port, so
        // "http:8080" yields port "8080"; a colon at the very end gives none.
        std::size_t colon = r.rfind(':');
        if (colon != std::string::npos && colon + 1 < r.size()) {
            a.port = r.substr(colon + 1);
            portStart = colon + 1;
        }
    }
    // The first colon ends the protocol unless it lies in the host part or is the one that
    // introduced the port. Thus "//proxy:80" has no protocol, nor has "http:8080", whose only
    // colon was taken for the port, but "http:" has "http".
    std::size_t first = r.find(':');
    if (first != std::string::npos && !(hostStart != std::string::npos && first >= hostStart) &&
        portStart != first + 1)
        a.prot = r.substr(0, first);
    volatile char* p = r.data();
    for (std::size_t i = 0; i < r.size(); ++i)
        p[i] = 0;
    tracer()->trace(proxTrace(), TRACE_DBG_LO,
                    "ConnectProtoMod: parsed prot='%s' host='%s' port='%s'", shown(a.prot),
                    shown(a.host), shown(a.port));
    if (a.user || a.password)
        tracer()->trace(proxTrace(), TRACE_DBG_LO,
                        "ConnectProtoMod: parsed username='%s' password='%s'", shown(a.user),
                        a.password ? BcSecret::MASK : "<NULL>");
    NetAddress::check(a.host ? a.host->c_str() : nullptr, a.port ? a.port->c_str() : nullptr,
                      "proxy's address", text);
    return a;
}

// The byte is read as unsigned, so 0xFF comes back as 255 and cannot be mistaken for the -1 that
// means nothing was left.
std::int32_t read_byte(IoMsg* msg) {
    unsigned char c;
    if (msg->read(&c, 1) != 1)
        return -1;
    return c;
}

std::int32_t read_line(IoMsg* msg, char* buffer, std::int32_t size) {
    // A proxy's reply lines are read as the gateway's response lines.
    return HttpResponse::read_line(msg, buffer, size);
}

std::string connect_request(const char* host, const char* port, const char* user,
                            const char* password) {
    // The target as the driver would read it: a port with a leading zero or a host the
    // proxy's resolver reads as another number does not go out as written.
    NetAddress::check(host, port, "address given to the HTTP proxy");
    std::string line = std::string("CONNECT ") + host + ":" + port + " HTTP/1.0";
    tracer()->trace(proxTraceDown(), TRACE_DBG_HI, "%s", line.c_str());
    std::string request = line + "\r\n";
    // The pointers decide, not the texts: an empty user name still produces the header. A missing
    // half is sent as empty, so user "ann" without a password is encoded as "ann:".
    if (user || password) {
        std::string credentials = std::string(user ? user : "") + ":" + (password ? password : "");
        request += "Proxy-authorization: basic " + base64_encode(credentials) + "\r\n";
        volatile char* p = credentials.data();
        for (std::size_t i = 0; i < credentials.size(); ++i)
            p[i] = 0;
        tracer()->trace(proxTraceDown(), TRACE_DBG_HI, "Proxy-authorization: basic %s",
                        BcSecret::MASK);
    }
    // The second line break makes the empty line that ends the request's header; without it the
    // proxy would go on waiting for header lines.
    return request + "\r\n";
}

// Reads the status line and then header lines up to the empty one, and only then acts on the
// status. A refusal is therefore raised once its header is complete; until then the result is -1,
// even if the status is already known.
std::int32_t parse_connect_reply(IoMsg* msg) {
    char line[LINE_SIZE];
    std::uint32_t base = msg->position();
    // The proxy's answer is read line by line as the gateway's response is, by the same
    // reader: a NUL or a CR inside a line, or a line or header over its limit, refuses it.
    auto readLine = [&](const char* incomplete) -> std::int32_t {
        // The base is passed along so that the limit on the header counts from the start of the
        // reply and not from the current line.
        HttpResponse::LineFault fault = HttpResponse::LineFault::NONE;
        std::int32_t n =
            HttpResponse::header_line(msg, line, LINE_SIZE, base, MAX_REPLY_HEADER, fault);
        switch (fault) {
        case HttpResponse::LineFault::NONE:
            break;
        // The figures in these two messages are written out as text. 1023 is LINE_SIZE less the
        // terminator and 16384 is MAX_REPLY_HEADER, so they have to change along with the
        // constants.
        case HttpResponse::LineFault::LINE_TOO_LONG:
            commFailure(proxTraceUp(), "proxy reply line longer than %s characters", "1023");
        case HttpResponse::LineFault::HEADER_TOO_LONG:
            commFailure(proxTraceUp(), "proxy reply header longer than %s bytes", "16384");
        case HttpResponse::LineFault::NUL:
            commFailure(proxTraceUp(), "proxy reply line with a NUL byte%s", "");
        case HttpResponse::LineFault::BARE_CR:
            commFailure(proxTraceUp(), "proxy reply line with a CR that does not end it%s", "");
        }
        if (n < 0)
            tracer()->trace(proxTraceUp(), TRACE_DBG_HI, "%s", incomplete);
        return n;
    };
    if (readLine(" : no complete HTTP version header / status line") < 0)
        return -1;
    // The status has to be taken out now, because the loop below reads the header lines into the
    // same buffer.
    int major = 0, minor = 0, status = 0;
    if (!HttpResponse::read_status_line(line, major, minor, status))
        commFailure(proxTraceUp(), "unexpected status line: '%s'", line);
    tracer()->trace(proxTraceUp(), TRACE_DBG_HI, "%s", line);
    for (;;) {
        std::int32_t n = readLine(" : not an entire header");
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        tracer()->trace(proxTraceUp(), TRACE_DBG_HI, "%s", line);
    }
    // Just 200 opens the way, and other success codes count as refusals. The result covers the
    // header alone, so octets behind it remain in the message as the first ones from the far side.
    if (status == 200)
        return std::int32_t(msg->position() - base);
    tracer()->trace(proxTraceUp(), TRACE_WARN, "unexpected HTTP status %d", int(status));
    // 407 asks for the proxy's credentials, and so does 401, which some proxies answer to
    // wrong ones; any other status refuses the way to the gateway.
    if (status == 401 || status == 407)
        ci_raise<CORBA_NO_PERMISSION>(0, COMPLETED_NO);
    ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::proxy_refused(status), COMPLETED_NO);
}

// Version 5, a count of one, and that one method: 2 for user name and password, 0 for none.
// Offering a single method lets socks_request send the following parts without waiting for the
// server's choice. The octets are added as chars, since a literal "\x00" would append nothing.
std::string socks_method_offer(bool credentials) {
    std::string block;
    block += '\x05';
    block += '\x01';
    block += credentials ? '\x02' : '\x00';
    return block;
}

// The leading 1 is the version of the user name exchange, which is numbered apart from SOCKS 5
// itself. User "ann" with password "pw" gives 01 03 61 6E 6E 02 70 77.
std::string socks_credentials(const char* user, const char* password) {
    std::string block;
    block += '\x01';
    appendLength(block, user ? user : "", "user name");
    appendLength(block, password ? password : "", "password");
    return block;
}

// Starts with version 5, command 1 (connect) and a reserved zero, followed by address type,
// address and port. A numeric IPv4 host goes out as type 1 with four octets; other hosts go as
// type 3 with a length octet, which leaves resolving the name to the proxy.
std::string socks_connect(const char* host, const char* port) {
    std::string block;
    block += '\x05';
    block += '\x01';
    block += '\x00';
    // The target in the form the driver would connect to: nothing out of range is cut to
    // another address.
    NetAddress::check(host, port, "address given to the SOCKS proxy");
    const std::uint16_t portNumber = NetAddress::port(port);
    unsigned char octets[4];
    if (NetAddress::ipv4(host, octets)) {
        block += '\x01';
        block.append(reinterpret_cast<const char*>(octets), 4);
        // A loopback address means the proxy's own machine there, hence the hint in the trace. The
        // request is still built.
        if (octets[0] == 127)
            tracer()->trace(proxTraceDown(), TRACE_INFO,
                            "SocksMod: connecting to a loopback address; possibly not allowed by "
                            "SOCKS server");
    } else {
        block += '\x03';
        appendLength(block, host, "host name");
    }
    // The port goes out high octet first: 443 is 0x01BB and becomes 01 BB.
    block += char(portNumber >> 8);
    block += char(portNumber & 0xFF);
    tracer()->trace(proxTraceDown(), TRACE_DBG_HI, "SOCKS 5 connect to %s:%s", host, port);
    return block;
}

std::string socks_request(const char* host, const char* port, const char* user,
                          const char* password) {
    // An empty but non-null user name or password counts as given. The reader has to be told the
    // same, since credentials bring one more reply.
    bool credentials = user || password;
    return socks_method_offer(credentials) +
           (credentials ? socks_credentials(user, password) : std::string()) +
           socks_connect(host, port);
}

// The code is the index into the table, so the order of the texts matters: 5 gives "Connection
// refused", while 9 or a negative code gets the fallback.
const char* socks_reply_text(std::int32_t code) {
    static const char* const texts[] = {"succeeded",
                                        "general SOCKS server failure",
                                        "connection not allowed by ruleset",
                                        "Network unreachable",
                                        "Host unreachable",
                                        "Connection refused",
                                        "TTL expired",
                                        "Command not supported",
                                        "Address type not supported"};
    return code >= 0 && code <= 8 ? texts[code] : "don't know why";
}

// Reads up to three replies in a row: the chosen method, the verdict on the credentials if there
// were any, and the connect reply. Without credentials and with an IPv4 address that is 2 + 4 + 4
// + 2 = 12 octets. Each refusal is raised as soon as its octet is there, without waiting for the
// rest.
std::int32_t parse_socks_reply(IoMsg* msg, bool credentials, std::int32_t* parts) {
    std::uint32_t base = msg->position();
    std::int32_t partsDummy = 0;
    std::int32_t& done = parts ? *parts : partsDummy;
    // Counted anew on each call, as parsing starts from the beginning each time. A caller that
    // sends part by part can read progress from it even when the result is -1.
    done = 0;
    auto next = [&](std::int32_t& b) {
        b = read_byte(msg);
        return b >= 0;
    };
    auto incomplete = [&]() {
        tracer()->trace(proxTraceUp(), TRACE_DBG_HI, " : no complete SOCKS header");
        return -1;
    };
    auto checkVersion = [&](std::int32_t version) {
        if (version != 5) {
            tracer()->trace(proxTraceUp(), TRACE_WARN, "unexpected SOCKS server version '%d'",
                            int(version));
            ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::PROXY_REFUSED, COMPLETED_NO);
        }
    };
    auto warn = [&](const char* text) { tracer()->trace(proxTraceUp(), TRACE_WARN, "%s", text); };
    std::int32_t version, method;
    if (!next(version))
        return incomplete();
    checkVersion(version);
    if (!next(method))
        return incomplete();
    if (method == 0xFF) {
        warn("SOCKS server rejected our SOCKS method");
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::PROXY_REFUSED, COMPLETED_NO);
    } else if (method == 0) {
        tracer()->trace(proxTraceUp(), TRACE_DBG_LO,
                        "SOCKS server says OK, no authentication required");
    } else if (method == 2) {
        if (!credentials) {
            warn("SOCKS server wants username authentication but we don't have it");
            ci_raise<CORBA_NO_PERMISSION>(0, COMPLETED_NO);
        }
        tracer()->trace(proxTraceUp(), TRACE_DBG_LO,
                        "SOCKS server wants username authentication and we have it");
    } else if (method == 1) {
        // No credentials would help: this is no question for the proxy's password.
        warn("SOCKS server even wants GSS API authentication but we don't know how");
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::SOCKS_GSSAPI, COMPLETED_NO);
    } else {
        warn("unsupported SOCKS method");
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::PROXY_REFUSED, COMPLETED_NO);
    }
    done = 1;
    std::int32_t b;
    // This reply opens with the version of the user name exchange and not with 5, so checkVersion
    // is not applied to it. A status other than 0 is a refusal.
    if (credentials) {
        std::int32_t status;
        if (!next(b) || !next(status))
            return incomplete();
        if (status != 0) {
            warn("SOCKS server authentication failed");
            ci_raise<CORBA_NO_PERMISSION>(0, COMPLETED_NO);
        }
        tracer()->trace(proxTraceUp(), TRACE_DBG_LO, "SOCKS server accepted our authentication");
        done = 2;
    }
    std::int32_t code;
    if (!next(version))
        return incomplete();
    checkVersion(version);
    if (!next(code))
        return incomplete();
    // Checked before the address is read, so a failure does not depend on the remaining octets
    // having arrived.
    if (code != 0) {
        tracer()->trace(proxTraceUp(), TRACE_WARN, "SOCKS connect failed: %s",
                        socks_reply_text(code));
        // The proxy's rules refuse the target: no credentials would help either.
        if (code == 2)
            ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::SOCKS_NOT_ALLOWED, COMPLETED_NO);
        ci_raise<CORBA_COMM_FAILURE>(SOCKS_CONNECT_FAILED, COMPLETED_NO);
    }
    std::int32_t type;
    if (!next(b) || !next(type))
        return incomplete();
    std::int32_t skip;
    if (type == 1) {
        skip = 4;
    } else if (type == 4) {
        // The address the proxy bound for the connection is only skipped: an IPv6 one is as
        // good as any, as a proxy on a host with IPv6 answers.
        skip = 16;
    } else if (type == 3) {
        // A name is preceded by its length in one octet: with 9 there, the loop below skips 9
        // octets and the 2 of the port.
        if (!next(skip))
            return incomplete();
    } else {
        warn("unsupported address from SOCKS server");
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::PROXY_REFUSED, COMPLETED_NO);
    }
    for (std::int32_t i = 0; i < skip + 2; ++i)
        if (!next(b))
            return incomplete();
    tracer()->trace(proxTraceUp(), TRACE_DBG_LO, "SOCKS connect done");
    return std::int32_t(msg->position() - base);
}

} // namespace ProxyProto
