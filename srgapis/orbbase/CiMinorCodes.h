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

// COMM_FAILURE minor codes the transport raises for failures of its own.
namespace CiTransportMinors {
// A connect, a TLS or proxy handshake, or the wait for a reply ran out of time.
constexpr std::uint32_t TIMED_OUT = 0x51450040;
// The reply could not be read as GIOP over HTTP (framing, sizes, unsupported flags).
constexpr std::uint32_t BAD_REPLY = 0x5145000B;
// The connection ended before the reply was complete.
constexpr std::uint32_t CONNECTION_LOST = 0x51450002;
} // namespace CiTransportMinors
