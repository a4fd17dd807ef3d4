#pragma once

#include <cstdint>

// The one reading of a host and a port that every address given to the library goes through:
// the gateway's URL, a proxy's address, the target a SOCKS proxy is asked for and the TCP
// driver's address. A port is a decimal number from 1 to 65535; a host of digits and dots
// only is an IPv4 address of four decimal octets from 0 to 255. A value beyond would wrap
// around to another address, so it is refused rather than cut.
class NetAddress {
public:
    // The port of a decimal text, or 0 when the text is no port from 1 to 65535.
    static std::uint16_t port(const char* text);
    // The text begins as a number would: a digit or a sign (a service name does not).
    static bool is_numeric_port(const char* text);
    // A host of digits and dots only, which is read as an IPv4 address.
    static bool is_numeric_host(const char* host);
    // The four octets of a numeric host; false when it is not four octets from 0 to 255.
    static bool ipv4(const char* host, unsigned char (&octets)[4]);
    // Raises COMM_FAILURE (BAD_ADDRESS, COMPLETED_NO), traced with what names the address,
    // when a numeric host or a numeric port text is out of range. Names and an empty or
    // absent part are left to the resolver and to the defaults.
    static void check(const char* host, const char* port, const char* what);
};
