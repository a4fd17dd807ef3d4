/*
 * Decides whether a host and port can be used as an address and raises COMM_FAILURE when they
 * cannot. check asks fault for a minor code, traces the reason and raises it; fault combines the
 * smaller tests for control characters, IPv4 octets, other number forms and ports. The order of
 * the tests in fault decides which code is reported when several apply. No state is kept between
 * calls.
 */
#include "NetAddress.h"

#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "IoTraceGroups.h"
#include "NumberText.h"

#include <string>
#include <string_view>

namespace {

// C0 controls and DEL.
bool hasControl(const char* text) {
    if (!text)
        return false;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return true;
    return false;
}

// An octet with a leading zero ("010", "00"): a reader that takes it for octal goes elsewhere.
bool leadingZero(const char* host) {
    for (const char* p = host; *p; ++p) {
        const bool starts = p == host || p[-1] == '.';
        if (starts && p[0] == '0' && p[1] >= '0' && p[1] <= '9')
            return true;
    }
    return false;
}

// The control characters of a text shown as "\xNN" for the trace.
std::string shown(const char* text) {
    std::string out;
    static const char HEX[] = "0123456789ABCDEF";
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // High half first, then low half: a line feed, 0x0A, gives the digits 0 and A.
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

std::uint16_t NetAddress::port(const char* text) {
    // A leading zero is refused as in an IPv4 octet: "037441" would be octal to some readers.
    if (!text || (text[0] == '0' && text[1] != '\0'))
        return 0;
    std::uint64_t value = 0;
    // A sign, another character or a value above 65535 gives 0. The text "0" reads as 0 and so is
    // no port either.
    if (!NumberText::read_unsigned(text, 10, 65535, value))
        return 0;
    return static_cast<std::uint16_t>(value);
}

bool NetAddress::is_number_like_host(const char* host) {
    // Digits and dots alone are left to ipv4, so a true result below means at least one part
    // begins with 0x.
    if (!host || !*host || is_numeric_host(host))
        return false;
    // Every part between dots a decimal, octal or hexadecimal number ("0x7f.0.0.1", "0x7f000001"):
    // the resolver reads it as an IPv4 address, no name server is asked.
    const char* p = host;
    for (;;) {
        const char* start = p;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            p += 2;
            while (NumberText::digit(*p, 16) >= 0)
                ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                ++p;
            // A part without digits makes the host a name: "1.example" passes its first part and
            // stops here at the "e".
            if (p == start)
                return false;
        }
        if (*p == '\0')
            return true;
        if (*p++ != '.')
            return false;
    }
}

bool NetAddress::is_numeric_port(const char* text) {
    // A sign counts as numeric so that "-1" is reported as a bad address, not as a port that is no
    // number.
    return text && ((*text >= '0' && *text <= '9') || *text == '+' || *text == '-');
}

bool NetAddress::is_numeric_host(const char* host) {
    if (!host || !*host)
        return false;
    for (const char* p = host; *p; ++p)
        if ((*p < '0' || *p > '9') && *p != '.')
            return false;
    return true;
}

bool NetAddress::ipv4(const char* host, unsigned char (&octets)[4]) {
    if (!is_numeric_host(host) || leadingZero(host))
        return false;
    const char* p = host;
    for (int i = 0; i < 4; ++i) {
        // "1.2.3" fails here, where the fourth octet needs a dot. An empty octet, as in "1..2.3",
        // is refused by read_unsigned.
        if (i > 0 && *p++ != '.')
            return false;
        const char* start = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        std::uint64_t value = 0;
        if (!NumberText::read_unsigned(std::string_view(start, std::size_t(p - start)), 10, 255,
                                       value))
            return false;
        octets[i] = static_cast<unsigned char>(value);
    }
    // Text after the fourth octet, as in "1.2.3.4.5", is refused.
    return *p == '\0';
}

std::uint32_t NetAddress::fault(const char* host, const char* port, const char* whole) {
    if (hasControl(whole) || hasControl(host) || hasControl(port))
        return CiTransportMinor::ADDRESS_CONTROL_CHARACTER;
    unsigned char octets[4];
    if (is_numeric_host(host) && !ipv4(host, octets))
        return leadingZero(host) ? CiTransportMinor::AMBIGUOUS_ADDRESS
                                 : CiTransportMinor::BAD_ADDRESS;
    if (is_number_like_host(host))
        return CiTransportMinor::AMBIGUOUS_ADDRESS;
    // Has to precede the next test, because port also returns 0 for a leading zero: "080" is
    // ambiguous, while "0" goes on to be a bad address.
    if (is_numeric_port(port) && port[0] == '0' && port[1] >= '0' && port[1] <= '9')
        return CiTransportMinor::AMBIGUOUS_ADDRESS;
    // "70000" gives a bad address and "http" a port that is not a number.
    if (is_numeric_port(port) ? NetAddress::port(port) == 0 : port && *port)
        return is_numeric_port(port) ? CiTransportMinor::BAD_ADDRESS
                                     : CiTransportMinor::PORT_NOT_A_NUMBER;
    return 0;
}

void NetAddress::check(const char* host, const char* port, const char* what, const char* whole) {
    const std::uint32_t minor = fault(host, port, whole);
    if (minor == 0)
        return;
    const char* why = minor == CiTransportMinor::ADDRESS_CONTROL_CHARACTER ? "control character"
                      : minor == CiTransportMinor::AMBIGUOUS_ADDRESS       ? "ambiguous number"
                      : minor == CiTransportMinor::PORT_NOT_A_NUMBER       ? "port not a number"
                                                                           : "out of range";
    // Host and port only: the whole text may carry a proxy's user and password.
    BcTracer::global()->trace(ioTraceIo(), TRACE_ERROR, "%s in the %s (host '%s', port '%s')", why,
                              what, shown(host).c_str(), shown(port).c_str());
    ci_raise<CORBA_COMM_FAILURE>(minor, COMPLETED_NO);
}
