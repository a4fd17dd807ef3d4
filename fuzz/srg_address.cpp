// Feeds arbitrary text to the readers of the gateway's and the proxies' addresses: the URL, a
// proxy's address, the target given to a SOCKS proxy and the one reading of host and port they
// share. Whatever they take is in range, unambiguous and free of control characters.

#include "CORBA_Exception.h"
#include "FuzzSrgTracer.h"
#include "HttpUrl.h"
#include "NetAddress.h"
#include "ProxyProto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// No part taken holds a control character.
void checkText(const char* text) {
    for (const char* p = text ? text : ""; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            std::abort();
}

// A port text taken must name that port, in decimal.
void checkPort(const char* text) {
    checkText(text);
    if (!text || !*text)
        return;
    if (!NetAddress::is_numeric_port(text))
        std::abort(); // a service name is not taken
    std::uint16_t port = NetAddress::port(text);
    if (port == 0)
        std::abort();
    unsigned long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9' || value > 65535)
            std::abort();
        value = value * 10 + static_cast<unsigned long>(*p - '0');
    }
    if (value != port)
        std::abort();
}

// A numeric host taken must be four octets of 0 to 255, none with a leading zero.
void checkHost(const char* host) {
    unsigned char octets[4];
    checkText(host);
    if (!host || !NetAddress::is_numeric_host(host))
        return;
    for (const char* p = host; *p; ++p)
        if ((p == host || p[-1] == '.') && p[0] == '0' && p[1] >= '0' && p[1] <= '9')
            std::abort();
    if (!NetAddress::ipv4(host, octets))
        std::abort();
    unsigned long octet = 0;
    int parts = 1;
    for (const char* p = host; *p; ++p) {
        if (*p == '.') {
            if (octet > 255)
                std::abort();
            octet = 0;
            ++parts;
        } else if ((octet = octet * 10 + static_cast<unsigned long>(*p - '0')) > 255) {
            std::abort();
        }
    }
    if (parts != 4)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    try {
        HttpUrl url;
        url.set(text.c_str());
        checkHost(url.host());
        checkPort(url.port());
        checkText(url.path());
    } catch (const CORBA_SystemException&) {
    }
    try {
        ProxyProto::Address a = ProxyProto::parse_addr(text.c_str());
        checkHost(a.host ? a.host->c_str() : nullptr);
        checkPort(a.port ? a.port->c_str() : nullptr);
    } catch (const CORBA_SystemException&) {
    }
    const std::size_t colon = text.rfind(':');
    const std::string host = text.substr(0, colon);
    const std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
    try {
        const std::string block = ProxyProto::socks_connect(host.c_str(), port.c_str());
        checkHost(host.c_str());
        checkPort(port.c_str());
        if (block.size() < 7)
            std::abort();
    } catch (const CORBA_SystemException&) {
    }
    return 0;
}
