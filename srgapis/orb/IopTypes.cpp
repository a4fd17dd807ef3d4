/*
 * Converts object references, profile bodies and the GIOP message header to and from CDR through a
 * QEL_Codec. The order of the calls is the wire layout, so a _put and its _get must change
 * together. The encapsulation templates wrap a record in octets of its own with its own byte
 * order, while the message header's _decode sets the byte order of the codec it reads from.
 */
#include "IopTypes.h"

#include "BcBaseMemory.h"
#include "BcTracer.h"
#include "CiCDR.h"
#include "IoDataMsg.h"

#include <cstring>

void IOP_IOR::_put(QEL_Codec& codec) const {
    codec.put_string(type_id.in(), 0);
    profiles._put(codec);
}

void IOP_IOR::_get(QEL_Codec& codec) {
    type_id = codec.get_string(0);
    profiles._get(codec);
}

// Single octets have neither byte order nor alignment, so a version can be read before anything
// else is known.
void IIOP_Version::_put(QEL_Codec& codec) const {
    codec.put_octet(&major, 1);
    codec.put_octet(&minor, 1);
}

void IIOP_Version::_get(QEL_Codec& codec) {
    codec.get_octet(&major, 1);
    codec.get_octet(&minor, 1);
}

void IIOP_ProfileBody::_put(QEL_Codec& codec) const {
    iiop_version._put(codec);
    codec.put_string(host.in(), 0);
    codec.put_ushort(&port, 1);
    object_key._put(codec);
    // A 1.0 body has no component list: other ORBs refuse one that carries it.
    if (iiop_version.minor != 0)
        components._put(codec);
}

// The version comes first because its minor number decides whether a component list follows. For
// minor 0 components is left untouched, so a reused record keeps its old list.
void IIOP_ProfileBody::_get(QEL_Codec& codec) {
    iiop_version._get(codec);
    host = codec.get_string(0);
    codec.get_ushort(&port, 1);
    object_key._get(codec);
    if (iiop_version.minor != 0)
        components._get(codec);
}

// The version does not steer the layout here: properties are written whatever it says.
void QEL_ProfileBody::_put(QEL_Codec& codec) const {
    version._put(codec);
    codec.put_string(transport.in(), 0);
    object_key._put(codec);
    properties._put(codec);
}

void QEL_ProfileBody::_get(QEL_Codec& codec) {
    version._get(codec);
    transport = codec.get_string(0);
    object_key._get(codec);
    properties._get(codec);
}

// Inside an encapsulation the byte-order octet is followed by one octet of padding, so the whole
// takes 8 octets: 1 + 1 + 3 * 2.
void SSLIOP_SSL::_put(QEL_Codec& codec) const {
    codec.put_ushort(&target_supports, 1);
    codec.put_ushort(&target_requires, 1);
    codec.put_ushort(&port, 1);
}

void SSLIOP_SSL::_get(QEL_Codec& codec) {
    codec.get_ushort(&target_supports, 1);
    codec.get_ushort(&target_requires, 1);
    codec.get_ushort(&port, 1);
}

// Type and size are only placeholders; the sender fills them in before _put.
void GIOP_MessageHeader_1_x::init(unsigned char minor) {
    std::memcpy(magic, "GIOP", 4);
    GIOP_version.major = 1;
    GIOP_version.minor = minor;
    flags = 1;
    message_type = 0;
    message_size = 0;
}

// Twelve octets: 4 + 2 + 1 + 1 + 4, with the size on offset 8. The flags are written as they stand
// and do not change the codec, so its byte order must agree with them.
void GIOP_MessageHeader_1_x::_put(QEL_Codec& codec) const {
    codec.put_char(magic, 4);
    GIOP_version._put(codec);
    codec.put_octet(&flags, 1);
    codec.put_octet(&message_type, 1);
    codec.put_ulong(&message_size, 1);
}

bool GIOP_MessageHeader_1_x::_decode(QEL_Codec& codec) {
    static BcTraceGroup s_iop("CiIop");
    BcTracer* tracer = BcTracer::global();
    tracer->enter(s_iop, this, "GIOP_MessageHeader_1_x::_decode", "_mb=%p",
                  static_cast<void*>(codec.get_message()));
    unsigned char octets[8];
    // These eight octets are read singly because the byte order is not known until the flags among
    // them are.
    codec.get_octet(octets, 8);
    std::memcpy(magic, octets, 4);
    GIOP_version.major = octets[4];
    GIOP_version.minor = octets[5];
    if (std::memcmp(magic, "GIOP", 4) != 0) {
        // The fifth character stays zero and ends the string for the trace; unprintable octets
        // become "?".
        char shown[5] = {};
        std::memcpy(shown, magic, 4);
        for (char& c : shown)
            if (c && (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e))
                c = '?';
        tracer->trace(s_iop, TRACE_ERROR,
                      "GIOP_MessageHeader_1_x::_decode: bad magic '%s' instead of 'GIOP'", shown);
        tracer->leave(s_iop, nullptr);
        return false;
    }
    if (GIOP_version.major != 1) {
        tracer->trace(s_iop, TRACE_ERROR,
                      "GIOP_MessageHeader_1_x::_decode: bad version.major %d instead of %d",
                      GIOP_version.major, 1);
        tracer->leave(s_iop, nullptr);
        return false;
    }
    // In 1.0 the octet is a boolean byte order; from 1.1 on only bit 0 tells it.
    flags = GIOP_version.minor == 0 ? (octets[6] != 0 ? 1 : 0) : octets[6];
    message_type = octets[7];
    // Must come before the size is read: octets 01 00 00 00 are 1 in little-endian but 16777216 in
    // big-endian. Flags 2 means little-endian in 1.0, where any nonzero octet became 1, but
    // big-endian from 1.1 on.
    codec.set_byte_order(flags & 1);
    codec.get_ulong(&message_size, 1);
    tracer->trace(s_iop, TRACE_DBG_LO,
                  "GIOP_MessageHeader_1_x::_decode: flags=%d, message_type=%d, message_size=%lu",
                  flags, message_type, static_cast<unsigned long>(message_size));
    tracer->leave(s_iop, nullptr);
    return true;
}

template <class Record> void ci_encode_encapsulation(const Record& record, CORBA_OctetSeq& out) {
    IoDataMsg msg(BcBaseMemory::instance());
    CiCDR cdr(&msg);
    // Written first so that the record's alignment counts from this octet.
    cdr.write_byte_order();
    record._put(cdr);
    out.length(msg.size());
    if (msg.size())
        std::memcpy(out.get_buffer(), msg.data(), msg.size());
}

template <class Record> void ci_decode_encapsulation(const CORBA_OctetSeq& data, Record& record) {
    IoDataMsg msg(data.get_buffer(), data.length(), BcBaseMemory::instance());
    CiCDR cdr(&msg);
    // Sets the order for this codec alone; the enclosing message may use the other one.
    cdr.read_byte_order();
    record._get(cdr);
}

// The template bodies are visible only in this source, so a further record type needs its own pair
// of lines here or it will not link.
template void ci_encode_encapsulation(const IIOP_ProfileBody&, CORBA_OctetSeq&);
template void ci_encode_encapsulation(const QEL_ProfileBody&, CORBA_OctetSeq&);
template void ci_encode_encapsulation(const SSLIOP_SSL&, CORBA_OctetSeq&);
template void ci_decode_encapsulation(const CORBA_OctetSeq&, IIOP_ProfileBody&);
template void ci_decode_encapsulation(const CORBA_OctetSeq&, QEL_ProfileBody&);
template void ci_decode_encapsulation(const CORBA_OctetSeq&, SSLIOP_SSL&);
