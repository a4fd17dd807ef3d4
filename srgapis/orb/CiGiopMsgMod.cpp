#include "CiGiopMsgMod.h"

#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "CiGiopCtrlData.h"
#include "IoExceptMsg.h"
#include "IoTraceGroups.h"

#include <cstring>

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
    if (msg->size() < HEADER_SIZE) {
        // Octets that cannot begin a GIOP message are refused now, not waited on.
        static const char MAGIC[] = "GIOP";
        std::uint32_t known = msg->size() < 4 ? msg->size() : 4;
        if (std::memcmp(msg->data(), MAGIC, known) == 0)
            return -1;
        call.tracer()->trace(ioTraceUp(), TRACE_ERROR, "no GIOP message header");
        auto* refused = new (memory()) CiGiopCtrlData();
        refused->refused = true;
        msg->set_ctrl(refused);
        return static_cast<std::int32_t>(msg->size());
    }
    if (auto* known = dynamic_cast<CiGiopCtrlData*>(msg->ctrl(CiGiopCtrlData::KIND))) {
        if (known->refused)
            return static_cast<std::int32_t>(msg->size());
        return static_cast<std::int32_t>(known->header.message_size + HEADER_SIZE);
    }
    auto* control = new (memory()) CiGiopCtrlData();
    msg->set_ctrl(control);
    std::uint32_t position = msg->position();
    msg->seek(0);
    CiCDR codec(msg);
    bool good = control->header._decode(codec);
    msg->seek(position);
    if (good && control->header.message_size > 0x7FFFFFFFu - HEADER_SIZE) {
        // A size the acquisition's 32-bit length cannot hold is no message this client takes.
        call.tracer()->trace(ioTraceUp(), TRACE_ERROR, "GIOP message size %lu beyond the limit",
                             static_cast<unsigned long>(control->header.message_size));
        good = false;
    }
    if (!good) {
        call.tracer()->trace(ioTraceUp(), TRACE_ERROR, "GIOP_MessageHeader_1_x::_decode");
        // Everything collected goes up as one unit, which passup refuses: nothing of it is
        // read as a message, and the acquisition keeps no octets that nobody owns.
        control->refused = true;
        return static_cast<std::int32_t>(msg->size());
    }
    control->body_offset = HEADER_SIZE;
    auto length = static_cast<std::int32_t>(control->header.message_size + HEADER_SIZE);
    call.leave(" = %ld", static_cast<long>(length));
    return length;
}

void CiGiopMsgMod::passup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceUp(), this, "CiGiopMsgMod::passup");
    auto* control = dynamic_cast<CiGiopCtrlData*>(msg->ctrl(CiGiopCtrlData::KIND));
    if (control && control->refused) {
        IoMsg::delete_unreferenced(msg);
        // Only a reply comes up here: the request went out, and the gateway may have run it.
        CORBA_COMM_FAILURE refusal(0x5145000B, COMPLETED_MAYBE);
        refusal._trace();
        putnext(q, new (memory())
                       IoExceptMsg(1, 0x5145000B, COMPLETED_MAYBE, refusal._rep_id(), memory()));
        return;
    }
    putnext(q, msg);
}
