#include "CiGiopMsgMod.h"

#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "CiGiopCtrlData.h"
#include "IoTraceGroups.h"

namespace {
constexpr std::uint32_t HEADER_SIZE = 12;
}

CiGiopMsgMod::CiGiopMsgMod(IoScheduler* scheduler, BcMemory* memory)
    : IoAquiMod(scheduler, memory) {
    IoTraceCall call(ioTraceIo(), this, "CiGiopMsgMod::CiGiopMsgMod",
                     "IoScheduler = %p, BcMemory = %p", static_cast<void*>(scheduler),
                     static_cast<void*>(memory));
}

IoModule* CiGiopMsgMod::clone() const {
    return new (memory()) CiGiopMsgMod(scheduler(), memory());
}

void CiGiopMsgMod::putdown(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceDown(), this, "CiGiopMsgMod::putdown");
    if (msg->type() == IoMsg::DATA && msg->size() >= HEADER_SIZE) {
        GIOP_MessageHeader_1_x header;
        header.init(0);
        header.message_size = msg->size() - HEADER_SIZE;
        // The module above left 12 zero octets at the start; the header overwrites them.
        msg->seek(0);
        CiCDR codec(msg);
        header._put(codec);
        msg->seek(0);
    }
    putnext(q, msg);
}

std::int32_t CiGiopMsgMod::message_length(IoMsg* msg) {
    IoTraceCall call(ioTraceUp(), this, "CiGiopMsgMod::message_length");
    if (msg->size() < HEADER_SIZE)
        return -1;
    if (auto* known = dynamic_cast<CiGiopCtrlData*>(msg->ctrl(CiGiopCtrlData::KIND)))
        return static_cast<std::int32_t>(known->header.message_size + HEADER_SIZE);
    auto* control = new (memory()) CiGiopCtrlData();
    msg->set_ctrl(control);
    std::uint32_t position = msg->position();
    msg->seek(0);
    CiCDR codec(msg);
    bool good = control->header._decode(codec);
    msg->seek(position);
    if (!good) {
        call.tracer()->trace(ioTraceUp(), TRACE_ERROR, "GIOP_MessageHeader_1_x::_decode");
        ci_raise<CORBA_COMM_FAILURE>(0x5145000B, COMPLETED_NO);
    }
    control->body_offset = HEADER_SIZE;
    // A size the 32-bit length of the acquisition base cannot hold is no GIOP message we take.
    if (control->header.message_size > 0x7FFFFFFFu - HEADER_SIZE) {
        call.tracer()->trace(ioTraceUp(), TRACE_ERROR,
                             "GIOP message size %lu beyond the limit",
                             static_cast<unsigned long>(control->header.message_size));
        ci_raise<CORBA_COMM_FAILURE>(0x5145000B, COMPLETED_NO);
    }
    auto length = static_cast<std::int32_t>(control->header.message_size + HEADER_SIZE);
    call.leave(" = %ld", static_cast<long>(length));
    return length;
}

void CiGiopMsgMod::passup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceUp(), this, "CiGiopMsgMod::passup");
    putnext(q, msg);
}
