#pragma once

#include <cstdint>

// The one reading of a host and a port that every address given to the library goes through:
// the gateway's URL, a proxy's address, the target a SOCKS proxy is asked for and the TCP
// driver's address. A port is a decimal number from 1 to 65535 and a host of digits and dots
// only is an IPv4 address of four decimal octets from 0 to 255, each without leading zeros
// (which some readers take for octal: 010 would be 8 to a proxy, 10 here). A host of numbers
// in another form ("0x7f.0.0.1") is refused as ambiguous too. A value beyond
// would wrap around to another address, so it is refused rather than cut. No part of an
// address holds a control character: a CR or LF in it would end a request line early.
class NetAddress {
public:
    // The port of a decimal text, or 0 when the text is no port from 1 to 65535 (or has a
    // leading zero).
    static std::uint16_t port(const char* text);
    // The text begins as a number would: a digit or a sign (a service name does not).
    static bool is_numeric_port(const char* text);
    // A host of digits and dots only, which is read as an IPv4 address.
    static bool is_numeric_host(const char* host);
    // Another host the resolver reads as an IPv4 address: parts between dots that are numbers,
    // one of them hexadecimal ("0x7f.0.0.1"). It is refused as ambiguous.
    static bool is_number_like_host(const char* host);
    // The four octets of a numeric host; false when it is not four octets from 0 to 255
    // without leading zeros.
    static bool ipv4(const char* host, unsigned char (&octets)[4]);
    // Why the address cannot be used, as the transport's minor code (BAD_ADDRESS for a port or
    // octet out of range, AMBIGUOUS_ADDRESS for a leading zero or a number in another form,
    // ADDRESS_CONTROL_CHARACTER, PORT_NOT_A_NUMBER), or 0. The whole text the host and port were
    // read from (a URL with its path) is checked for control characters too. Names and an empty or
    // absent part are left to the resolver and to the defaults.
    static std::uint32_t fault(const char* host, const char* port, const char* whole = nullptr);
    // Raises COMM_FAILURE with the fault's minor code (COMPLETED_NO), traced with what names the
    // address, when there is one.
    static void check(const char* host, const char* port, const char* what,
                      const char* whole = nullptr);
};
