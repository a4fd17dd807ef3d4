#pragma once

#include "IoMsg.h"

#include <utility>

// A module's hold on a message it has in hand while it passes something on (a write going
// down, a failure going up): a failure that goes up before the call returns may make a module
// above drop its own hold of the same message (the connect-on-demand module drops what waited
// for a connection that failed), which must not free it under the module that has it in hand.
// Every module that keeps a message across a putnext holds it so. The hold ends either by
// release (the message is deleted unless another module still holds it) or by pass (it is
// handed on, to a queue or up or down, and not deleted here).
class IoMsgHold {
public:
    explicit IoMsgHold(IoMsg* msg) : m_msg(msg) {
        if (m_msg)
            m_msg->add_ref();
    }
    ~IoMsgHold() { release(); }
    IoMsgHold(const IoMsgHold&) = delete;
    IoMsgHold& operator=(const IoMsgHold&) = delete;

    void release() {
        if (IoMsg* msg = std::exchange(m_msg, nullptr))
            msg->remove_ref();
    }
    IoMsg* pass() {
        IoMsg* msg = std::exchange(m_msg, nullptr);
        if (msg)
            msg->drop_ref();
        return msg;
    }

private:
    IoMsg* m_msg;
};
