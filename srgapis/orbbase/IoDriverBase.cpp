/*
 * Turns messages reaching the bottom of a stream into calls on the connection, and received octets
 * and connection ends into messages going up. Replies to putdown leave through qreply: a confirmed
 * message goes back as the same object, and an IoException becomes an IoExceptMsg. In handle_data
 * the new message takes over the buffer that was read into.
 */
#include "IoDriverBase.h"

#include "IoBufferCache.h"
#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoExceptMsg.h"
#include "IoException.h"
#include "IoMsgHold.h"
#include "IoQueue.h"
#include "IoTraceGroups.h"

void IoDriverBase::putdown(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceDown(), this, "IoDriverBase::putdown");
    // Once handed on, the message is no longer ours to delete.
    IoMsg* owned = msg;
    try {
        switch (msg->type()) {
        case 0:
        case 1:
        case 2: {
            // A write that fails sends its failure up before send returns, where the module
            // above may drop its own hold of the message.
            IoMsgHold hold(msg);
            owned = nullptr;
            std::uint32_t size = msg->size();
            std::uint32_t written = send(size ? msg->data() : nullptr, size, 0);
            // A short write gets no confirmation: if 60 of 100 octets are written, the message is
            // only let go. Confirmations must go up in write order, because IoAutoConnMod drops
            // its oldest held message for each one.
            if (written == size && msg->confirm_requested()) {
                msg->confirm();
                qreply(q, hold.pass());
            } else {
                hold.release();
            }
            break;
        }
        case IoMsg::OPEN:
        case IoMsg::CLOSE:
        case IoMsg::BIND:
        case IoMsg::CONNECT:
            if (msg->type() == IoMsg::OPEN)
                open();
            else if (msg->type() == IoMsg::CLOSE)
                close();
            else if (msg->type() == IoMsg::BIND)
                bind(static_cast<IoAddressMsg*>(msg)->address());
            else
                connect(static_cast<IoAddressMsg*>(msg)->address());
            // Cleared only after the call on the connection has returned: if that call throws, the
            // handlers below still delete the message.
            owned = nullptr;
            if (msg->confirm_requested())
                qreply(q, msg);
            else
                IoMsg::delete_unreferenced(msg);
            break;
        case IoMsg::ADDR_INFO:
        case IoMsg::PEER_ADDR_INFO: {
            IoAddress* address = msg->type() == IoMsg::ADDR_INFO ? local_address() : peer_address();
            owned = nullptr;
            if (address) {
                // The message deletes its address, so it is given a copy and not the pointer the
                // driver returned.
                static_cast<IoAddressMsg*>(msg)->set_address(address->clone());
                qreply(q, msg);
            } else {
                IoMsg::delete_unreferenced(msg);
            }
            break;
        }
        case IoMsg::STACK_INFO:
            owned = nullptr;
            if (msg->confirm_requested())
                qreply(q, msg);
            else
                IoMsg::delete_unreferenced(msg);
            break;
        default:
            owned = nullptr;
            IoMsg::delete_unreferenced(msg);
            break;
        }
    } catch (const IoException& e) {
        IoMsg::delete_unreferenced(owned);
        qreply(q, new (memory()) IoExceptMsg(e, memory()));
    } catch (const IoDisconnectMsg&) {
        IoMsg::delete_unreferenced(owned);
        // Passed on, not turned into an IoExceptMsg: IoAutoConnMod discards its waiting data on an
        // exception coming up, but after a disconnect it may write that data again.
        throw;
    }
}

int IoDriverBase::poll(std::int32_t) {
    IoTraceCall call(ioTraceUp(), this, "IoDriverBase::poll");
    call.leave("= 0");
    return 0;
}

void IoDriverBase::handle_data(std::uint32_t count) {
    IoTraceCall call(ioTraceUp(), this, "IoDriverBase::handle_data", "%lu",
                     static_cast<unsigned long>(count));
    if (count == 0)
        return;
    // A large read reuses the buffer of an earlier message.
    std::uint32_t allocated = 0;
    unsigned char* buffer = IoBufferCache::take(memory(), count, allocated);
    if (!buffer) {
        buffer = static_cast<unsigned char*>(memory()->alloc(count));
        allocated = count;
    }
    IoDataMsg* msg = nullptr;
    try {
        std::uint32_t got = receive(buffer, count, 0);
        msg = new (memory()) IoDataMsg(memory());
        // The message needs both numbers: 20000 octets read into a reused buffer of 32768 give got
        // 20000 and allocated 32768. Once appended, the buffer is the message's, so the pointer is
        // cleared to keep the handler from giving it away too.
        msg->append_buffer(buffer, got, allocated);
        buffer = nullptr;
    } catch (...) {
        if (msg)
            IoMsg::delete_unreferenced(msg);
        IoBufferCache::give(memory(), buffer, allocated);
        throw;
    }
    // Outside the try block, since from here on the message belongs to the modules above, even if
    // they throw.
    putnext(upq(), msg);
}

void IoDriverBase::do_disconnect() {
    IoTraceCall call(ioTraceUp(), this, "IoDriverBase::do_disconnect");
    // Closed before the news goes up, so that a module reacting to it, perhaps by connecting
    // again, finds the old connection gone.
    close();
    putnext(upq(), new (memory()) IoDisconnectMsg(memory()));
}
