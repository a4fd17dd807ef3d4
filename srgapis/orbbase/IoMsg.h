/*
 * Sets the contract between the modules of a stream and the messages they pass on. The content is
 * reached in two ways: write, read, seek and skip work at one shared position, while append,
 * insert, remove and contiguous take their place from the arguments or the end. A receiver tells
 * messages apart by type, and a reference keeps a message from being deleted where its path ends.
 */
#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

class IoCtrlData;

// What travels through a stream: a chain of byte blocks with a read/write position, a header
// block, flags and control data. Ownership passes with every hand-over.
class IoMsg : public BcMemoryObject {
public:
    enum Type : std::int32_t {
        DATA = 0,
        CONFIRMED_DATA = 3,
        OPEN = 4,
        CLOSE = 5,
        BIND = 6,
        CONNECT = 7,
        DISCONNECT = 8,
        ACCEPT = 9,
        ADDR_INFO = 10,
        PEER_ADDR_INFO = 11,
        STACK_INFO = 12,
        EXCEPTION = 13
    };
    // REFERENCED is set by ref and cleared by unref, but whether a message may be deleted is
    // decided by its reference count.
    enum Flags : std::uint32_t { REFERENCED = 1, CONFIRM = 2 };

    ~IoMsg() override = default;

    virtual const char* name() const = 0;
    virtual std::int32_t num() const = 0;
    virtual std::int32_t type() const = 0;
    virtual void set_block_size(std::uint32_t size) = 0;
    virtual IoMsg* write(const void* bytes, std::uint32_t n) = 0;
    virtual std::uint32_t read(void* buffer, std::uint32_t n) = 0;
    virtual std::uint32_t seek(std::uint32_t position) = 0;
    virtual std::uint32_t skip(std::int32_t distance) = 0;
    virtual IoMsg* clone(BcMemory* memory) const = 0;
    virtual IoMsg* append(const void* bytes, std::uint32_t n) = 0;
    virtual IoMsg* insert(const void* bytes, std::uint32_t n, std::uint32_t position) = 0;
    virtual IoMsg* remove(std::uint32_t position, std::uint32_t n) = 0;
    virtual IoMsg* move_to(std::uint32_t position, std::uint32_t n, IoMsg* other) = 0;
    virtual IoMsg* clear() = 0;
    virtual void* alloc(std::uint32_t n) = 0;
    // Takes over the buffer, which the message later releases itself; it should therefore come
    // from alloc of the same message.
    virtual IoMsg* append_block(void* buffer, std::uint32_t n) = 0;
    // Null when the range is not wholly inside the content. In IoMsgBase the result is a copy that
    // the next call may overwrite.
    virtual const unsigned char* contiguous(std::uint32_t position, std::uint32_t n) = 0;
    virtual const unsigned char* data() = 0;
    virtual std::uint32_t size() const = 0;
    virtual std::uint32_t remaining() const = 0;
    virtual std::uint32_t position() const = 0;
    virtual void set_next(IoMsg* next) = 0;
    virtual IoMsg* next() const = 0;
    virtual void set_flags(std::uint32_t flags) = 0;
    virtual std::uint32_t flags() const = 0;
    virtual const unsigned char* set_header(const void* bytes, std::uint32_t n) = 0;
    virtual const unsigned char* header() const = 0;
    virtual void ref() = 0;
    virtual void unref() = 0;
    virtual int is_referenced() const = 0;
    virtual void request_confirm() = 0;
    virtual int confirm_requested() const = 0;
    virtual IoCtrlData* set_ctrl(IoCtrlData* ctrl) = 0;
    virtual void remove_ctrl(std::int32_t kind) = 0;
    virtual IoCtrlData* ctrl(std::int32_t kind) const = 0;
    // Data messages only: marks the message as written (Confirmed-Data).
    virtual void confirm() = 0;

    // Deletes a message that nobody holds a reference to.
    static void delete_unreferenced(IoMsg* msg);
};
