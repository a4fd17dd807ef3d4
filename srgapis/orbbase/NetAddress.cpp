#include "NetAddress.h"

#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "IoTraceGroups.h"

#include <string>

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
    if (!text || !*text)
        return 0;
    std::uint32_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + std::uint32_t(*p - '0');
        if (value > 65535)
            return 0;
    }
    return static_cast<std::uint16_t>(value);
}

bool NetAddress::is_numeric_port(const char* text) {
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
        if (i > 0 && *p++ != '.')
            return false;
        std::uint32_t value = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (++digits > 3)
                return false;
            value = value * 10 + std::uint32_t(*p - '0');
        }
        if (digits == 0 || value > 255)
            return false;
        octets[i] = static_cast<unsigned char>(value);
    }
    return *p == '\0';
}

std::uint32_t NetAddress::fault(const char* host, const char* port, const char* whole) {
    if (hasControl(whole) || hasControl(host) || hasControl(port))
        return CiTransportMinor::ADDRESS_CONTROL_CHARACTER;
    unsigned char octets[4];
    if (is_numeric_host(host) && !ipv4(host, octets))
        return leadingZero(host) ? CiTransportMinor::AMBIGUOUS_ADDRESS
                                 : CiTransportMinor::BAD_ADDRESS;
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
                      : minor == CiTransportMinor::AMBIGUOUS_ADDRESS       ? "leading zero"
                      : minor == CiTransportMinor::PORT_NOT_A_NUMBER       ? "port not a number"
                                                                           : "out of range";
    // Host and port only: the whole text may carry a proxy's user and password.
    BcTracer::global()->trace(ioTraceIo(), TRACE_ERROR, "%s in the %s (host '%s', port '%s')", why,
                              what, shown(host).c_str(), shown(port).c_str());
    ci_raise<CORBA_COMM_FAILURE>(minor, COMPLETED_NO);
}
