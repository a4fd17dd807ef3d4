#pragma once

#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "IOP_TaggedSeq.h"

#include <cstdint>

class QEL_Codec;

// The header between the GIOP message header and the arguments of a request, in the 1.0
// layout with the three reserved octets of 1.1, which fall on the 1.0 alignment gap.
struct GIOP_RequestHeader {
    IOP_ServiceContextList service_context;
    std::uint32_t request_id = 0;
    std::int32_t response_expected = 1;
    unsigned char reserved[3] = {0, 0, 0};
    CORBA_OctetSeq object_key;
    CORBA_String_mgr_1_0 operation;
    CORBA_OctetSeq requesting_principal;

    void _put(QEL_Codec& codec) const;
    // Everything before the principal: the request module places the principal itself.
    void _put_up_to_principal(QEL_Codec& codec) const;
};
