#pragma once

#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "IOP_TaggedSeq.h"

#include <cstdint>

class QEL_Codec;

constexpr std::uint32_t TAG_INTERNET_IOP = 0;
constexpr std::uint32_t QEL_VENDOR_ID = 0x51454C00;
constexpr std::uint32_t TAG_SSL_SEC_TRANS = 20;

struct IOP_IOR {
    CORBA_String_mgr_1_0 type_id;
    IOP_TaggedProfileSeq profiles;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

struct IIOP_Version {
    unsigned char major = 1;
    unsigned char minor = 0;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

struct IIOP_ProfileBody {
    IIOP_Version iiop_version;
    CORBA_String_mgr_1_0 host;
    std::uint16_t port = 0;
    CORBA_OctetSeq object_key;
    IOP_TaggedComponentSeq components;
    // The component list is written and read only for a minor version above 0.
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

struct QEL_ProfileBody {
    IIOP_Version version;
    CORBA_String_mgr_1_0 transport;
    CORBA_OctetSeq object_key;
    CORBA_OctetSeq properties;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

struct SSLIOP_SSL {
    std::uint16_t target_supports = 0;
    std::uint16_t target_requires = 0;
    std::uint16_t port = 0;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

struct GIOP_MessageHeader_1_x {
    char magic[4] = {};
    IIOP_Version GIOP_version;
    unsigned char flags = 0;
    unsigned char message_type = 0;
    std::uint32_t message_size = 0;
    // "GIOP", version 1.minor, flags 1 (little-endian), size 0.
    void init(unsigned char minor);
    void _put(QEL_Codec& codec) const;
    // Reads the 12 octets and sets the codec's byte order from the flags; false (after the
    // error trace) for a magic other than "GIOP" or a major version other than 1.
    bool _decode(QEL_Codec& codec);
};

// An encapsulation: the byte-order octet, then the record, in octets of their own (alignment
// counted from the byte-order octet).
template <class Record> void ci_encode_encapsulation(const Record& record, CORBA_OctetSeq& out);
template <class Record> void ci_decode_encapsulation(const CORBA_OctetSeq& data, Record& record);
