#include "NetAddress.h"

#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "IoTraceGroups.h"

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
    if (!is_numeric_host(host))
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

void NetAddress::check(const char* host, const char* port, const char* what) {
    unsigned char octets[4];
    const bool badHost = is_numeric_host(host) && !ipv4(host, octets);
    const bool badPort = is_numeric_port(port) && NetAddress::port(port) == 0;
    if (!badHost && !badPort)
        return;
    BcTracer::global()->trace(ioTraceIo(), TRACE_ERROR, "%s '%s' out of range in the %s",
                              badPort ? "port" : "IPv4 address", badPort ? port : host, what);
    ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_ADDRESS, COMPLETED_NO);
}
