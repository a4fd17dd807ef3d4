#pragma once

#include <cstdint>

// A pair says that the legacy codes from its legacy start up to the next pair's (exclusive)
// correspond, in order, to the vendor codes from its vendor start. A table ends with a pair
// whose legacy start is 0.
struct CiMinorRange {
    std::uint32_t legacy;
    std::uint32_t vendor;
};

std::uint32_t ci_minor_from_legacy(std::uint32_t code, const CiMinorRange* table);
std::uint32_t ci_minor_to_legacy(std::uint32_t code, const CiMinorRange* table);

// The range table of each system exception class.
namespace CiLegacyMinors {
extern const CiMinorRange CORBA_UNKNOWN[];
extern const CiMinorRange CORBA_BAD_PARAM[];
extern const CiMinorRange CORBA_NO_MEMORY[];
extern const CiMinorRange CORBA_IMP_LIMIT[];
extern const CiMinorRange CORBA_COMM_FAILURE[];
extern const CiMinorRange CORBA_INV_OBJREF[];
extern const CiMinorRange CORBA_NO_PERMISSION[];
extern const CiMinorRange CORBA_INTERNAL[];
extern const CiMinorRange CORBA_MARSHAL[];
extern const CiMinorRange CORBA_INITIALIZE[];
extern const CiMinorRange CORBA_NO_IMPLEMENT[];
extern const CiMinorRange CORBA_BAD_TYPECODE[];
extern const CiMinorRange CORBA_BAD_OPERATION[];
extern const CiMinorRange CORBA_NO_RESOURCES[];
extern const CiMinorRange CORBA_NO_RESPONSE[];
extern const CiMinorRange CORBA_PERSIST_STORE[];
extern const CiMinorRange CORBA_BAD_INV_ORDER[];
extern const CiMinorRange CORBA_TRANSIENT[];
extern const CiMinorRange CORBA_FREE_MEM[];
extern const CiMinorRange CORBA_INV_IDENT[];
extern const CiMinorRange CORBA_INV_FLAG[];
extern const CiMinorRange CORBA_INTF_REPOS[];
extern const CiMinorRange CORBA_BAD_CONTEXT[];
extern const CiMinorRange CORBA_OBJ_ADAPTER[];
extern const CiMinorRange CORBA_DATA_CONVERSION[];
extern const CiMinorRange CORBA_OBJECT_NOT_EXIST[];
extern const CiMinorRange CORBA_INVALID_NAME[];
} // namespace CiLegacyMinors

// Vendor minor codes of the transport's failures, one for each cause a user can act on; the
// description table (CiMinorTexts) gives each its text. Failures of a connection that never
// carried the request are COMPLETED_NO.
namespace CiTransportMinor {
// COMM_FAILURE
constexpr std::uint32_t WRITE_FAILED = 0x51450001;
constexpr std::uint32_t CONNECTION_LOST = 0x51450002;
constexpr std::uint32_t BAD_GIOP_MESSAGE = 0x5145000B;
constexpr std::uint32_t CONNECT_FAILED = 0x5145000F;
constexpr std::uint32_t TLS_HANDSHAKE_FAILED = 0x51450070;
constexpr std::uint32_t CERTIFICATE_NOT_TRUSTED = 0x51450071;
constexpr std::uint32_t CERTIFICATE_EXPIRED = 0x51450072;
constexpr std::uint32_t CERTIFICATE_OTHER_HOST = 0x51450073;
constexpr std::uint32_t CONNECTION_REFUSED = 0x51450074;
constexpr std::uint32_t HOST_NOT_RESOLVED = 0x51450075;
constexpr std::uint32_t PROXY_REFUSED = 0x51450076;
constexpr std::uint32_t TIMEOUT = 0x51450077;
constexpr std::uint32_t HTTP_ERROR_STATUS = 0x51450078;
constexpr std::uint32_t BAD_HTTP_REPLY = 0x51450079;
constexpr std::uint32_t BAD_GATEWAY_URL = 0x5145007A;
// A write that ended without the whole request written, after some of it went out.
constexpr std::uint32_t WRITE_TIMEOUT = 0x5145007C;
constexpr std::uint32_t WRITE_CUT = 0x5145007D;
// The gateway's own word that it did not run the request.
constexpr std::uint32_t GATEWAY_CLOSED = 0x5145007E;
constexpr std::uint32_t FORWARDED = 0x5145007F;
// A port or an IPv4 octet out of range in the gateway's or a proxy's address.
constexpr std::uint32_t BAD_ADDRESS = 0x51450080;
// An IPv4 octet or a port with a leading zero, read as decimal by some and as octal by others,
// or a host of numbers in another form (hexadecimal) that a resolver reads as an address.
constexpr std::uint32_t AMBIGUOUS_ADDRESS = 0x51450081;
// A control character (CR, LF, ...) anywhere in the gateway's or a proxy's address.
constexpr std::uint32_t ADDRESS_CONTROL_CHARACTER = 0x51450082;
// A port given as anything but digits (a service name).
constexpr std::uint32_t PORT_NOT_A_NUMBER = 0x51450083;
// The SOCKS proxy's rules do not allow the connection to the gateway (reply code 2).
constexpr std::uint32_t SOCKS_NOT_ALLOWED = 0x51450084;
// The SOCKS proxy asks for GSS-API authentication (method 1), which the library does not offer.
constexpr std::uint32_t SOCKS_GSSAPI = 0x51450085;
// The proxy did not answer the handshake within its limit ("ProxyHandshakeTimeout").
constexpr std::uint32_t PROXY_TIMEOUT = 0x51450086;
// BAD_PARAM
constexpr std::uint32_t PLAIN_HTTP_REFUSED = 0x5145007B;
// A setting that is a number is not a decimal number within its range; one code per setting,
// whose text names it.
constexpr std::uint32_t BAD_CONNECT_TIMEOUT = 0x51450087;
constexpr std::uint32_t BAD_SSL_HANDSHAKE_TIMEOUT = 0x51450088;
constexpr std::uint32_t BAD_PROXY_HANDSHAKE_TIMEOUT = 0x51450089;
constexpr std::uint32_t BAD_REPLY_TIMEOUT = 0x5145008A;
constexpr std::uint32_t BAD_REPLY_TOTAL_TIMEOUT = 0x5145008B;
constexpr std::uint32_t BAD_VERIFY_DEPTH = 0x5145008C;
constexpr std::uint32_t BAD_SSL_TIMEOUT = 0x5145008D;
constexpr std::uint32_t BAD_SOCK_MAX_RECEIVE = 0x5145008E;
// COMM_FAILURE: a proxy answered CONNECT with an HTTP status other than 200, 401 and 407; the code
// carries the status (PROXY_STATUS + status, for statuses 100 to 599).
constexpr std::uint32_t PROXY_STATUS = 0x51450400;
constexpr std::uint32_t proxy_refused(long status) {
    return status >= 100 && status <= 599 ? PROXY_STATUS + std::uint32_t(status) : PROXY_REFUSED;
}
// The HTTP status a refusal's code carries, or 0.
constexpr int proxy_status(std::uint32_t minor) {
    return minor >= PROXY_STATUS + 100 && minor <= PROXY_STATUS + 599 ? int(minor - PROXY_STATUS)
                                                                      : 0;
}
} // namespace CiTransportMinor
