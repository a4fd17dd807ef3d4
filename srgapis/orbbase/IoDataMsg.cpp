#include "IoDataMsg.h"

const char* IoDataMsg::name() const {
    return m_dataType == CONFIRMED_DATA ? "Confirmed-Data" : "Data";
}

// A clone is new data: unconfirmed, without header, flags, link or control data.
IoMsg* IoDataMsg::clone(BcMemory* memory) const {
    auto* self = const_cast<IoDataMsg*>(this);
    return new (memory) IoDataMsg(self->data(), size(), memory);
}
