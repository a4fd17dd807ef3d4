#pragma once

#include "IOP_TaggedSeq.h"

#include <cstdint>

class QEL_Codec;

enum GIOP_ReplyStatusType : std::uint32_t {
    GIOP_NO_EXCEPTION = 0,
    GIOP_USER_EXCEPTION = 1,
    GIOP_SYSTEM_EXCEPTION = 2,
    GIOP_LOCATION_FORWARD = 3
};

// The header of a reply, always read in the 1.0 layout whatever minor version it came with.
struct GIOP_ReplyHeader {
    IOP_ServiceContextList service_context;
    std::uint32_t request_id = 0;
    std::uint32_t reply_status = 0;

    void _get(QEL_Codec& codec);
};
