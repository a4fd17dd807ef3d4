/*
 * Keeps the content of a message as a singly linked chain of blocks, each with a readable stretch
 * from readptr to writeptr and possibly free room on either side. m_size is the sum of these
 * stretches, and the position is held three ways at once, as block, offset and number, which must
 * agree. Methods that insert or remove bytes therefore end in relocate, which finds block and
 * offset anew. Buffers come from IoBufferCache where it has one, otherwise from the message's
 * memory, and go back through give with their real size.
 */
#include "IoMsgBase.h"

#include "BcAssert.h"
#include "IoBufferCache.h"
#include "IoCtrlData.h"
#include "IoTraceGroups.h"

#include <algorithm>
#include <cstring>

namespace {
// Serial numbers for trace lines; one thread uses the library.
std::uint32_t s_serial = 0;

std::int32_t nextSerial() {
    return static_cast<std::int32_t>(s_serial++);
}
} // namespace

void IoMsg::delete_unreferenced(IoMsg* msg) {
    if (msg && msg->ref_count() == 0)
        delete msg;
}

IoMsgBase::IoMsgBase(BcMemory* memory) : m_memory(memory), m_num(nextSerial()) {
    BcTracer::global()->trace(ioTraceIo(), TRACE_DBG_ME, "msg (num=%ld, ptr=%p) constructed",
                              static_cast<long>(m_num), static_cast<void*>(this));
}

// With null bytes and a non-zero n the block only reserves room and the size is left alone.
IoMsgBase::IoMsgBase(const void* bytes, std::uint32_t n, BcMemory* memory)
    : m_memory(memory), m_num(nextSerial()) {
    if (n != 0) {
        m_blocks = newBlock(std::max(n, DEFAULT_BLOCK_SIZE));
        if (bytes) {
            std::memcpy(m_blocks->writeptr, bytes, n);
            m_blocks->writeptr += n;
            m_size = n;
        }
    }
    BcTracer::global()->trace(ioTraceIo(), TRACE_DBG_ME, "msg (num=%ld, ptr=%p) constructed",
                              static_cast<long>(m_num), static_cast<void*>(this));
}

IoMsgBase::~IoMsgBase() {
    clear();
    IoBufferCache::give(m_memory, m_scratch, m_scratchCapacity);
    m_memory->release(&m_header);
    // The pointer is cleared before the reference is dropped, so the message never points at
    // control data that may be gone.
    if (IoCtrlData* ctrl = m_ctrl) {
        m_ctrl = nullptr;
        ctrl->remove_ref();
    }
    BcTracer::global()->trace(ioTraceIo(), TRACE_DBG_ME, "msg (num=%ld, ptr=%p) destructed",
                              static_cast<long>(m_num), static_cast<void*>(this));
}

// capacity is the size asked for, allocated the real size of the buffer, which may be larger when
// it comes from the cache. growBlock uses the difference, and give needs the real size.
IoMsgBase::Block* IoMsgBase::newBlock(std::uint32_t capacity) {
    Block* block = static_cast<Block*>(m_memory->alloc(sizeof(Block)));
    BC_ASSERT_TEXT(block, "message block: out of memory");
    block->next = nullptr;
    std::uint32_t allocated = 0;
    block->buffer = IoBufferCache::take(m_memory, capacity, allocated);
    if (!block->buffer) {
        block->buffer = static_cast<unsigned char*>(m_memory->alloc(capacity ? capacity : 1));
        allocated = capacity;
    }
    BC_ASSERT_TEXT(block->buffer, "message block: out of memory");
    block->readptr = block->buffer;
    block->writeptr = block->buffer;
    block->capacity = capacity;
    block->allocated = allocated;
    return block;
}

void IoMsgBase::freeBlock(Block* block) {
    IoBufferCache::give(m_memory, block->buffer, block->allocated);
    m_memory->release(&block);
}

// Makes room for n more bytes after the content, keeping the room before it.
void IoMsgBase::growBlock(Block* block, std::uint32_t n) {
    if (block->roomAfter() >= n)
        return;
    std::uint32_t before = block->roomBefore();
    std::uint32_t length = block->length();
    // With 4 bytes free in front, 10 of content and n = 20 the capacity must be 34; if 64 are
    // allocated, only the number changes and no byte moves.
    std::uint32_t capacity = before + length + n;
    if (capacity <= block->allocated) {
        block->capacity = capacity;
        return;
    }
    std::uint32_t allocated = 0;
    unsigned char* buffer = IoBufferCache::take(m_memory, capacity, allocated);
    if (buffer) {
        // Copied to the same distance from the start, and before the old buffer is given back.
        std::memcpy(buffer + before, block->readptr, length);
        IoBufferCache::give(m_memory, block->buffer, block->allocated);
    } else {
        buffer = static_cast<unsigned char*>(m_memory->realloc(block->buffer, capacity));
        BC_ASSERT_TEXT(buffer, "message block: out of memory");
        allocated = capacity;
    }
    // The old pointers may lead into a buffer that is gone, so all are rebuilt from the saved
    // distance and length.
    block->buffer = buffer;
    block->readptr = buffer + before;
    block->writeptr = block->readptr + length;
    block->capacity = capacity;
    block->allocated = allocated;
}

IoMsgBase::Block* IoMsgBase::lastBlock() const {
    Block* block = m_blocks;
    while (block && block->next)
        block = block->next;
    return block;
}

std::uint32_t IoMsgBase::block_count() const {
    std::uint32_t count = 0;
    for (Block* block = m_blocks; block; block = block->next)
        ++count;
    return count;
}

// A position on the boundary of two blocks belongs to the earlier one, at its end.
bool IoMsgBase::locate(Block* from, std::uint32_t remainder, Block*& block,
                       std::uint32_t& offset) const {
    // With blocks of 5 and 3 bytes, 5 gives the first block at offset 5, 6 gives the second at
    // offset 1, and 9 is not found and leaves the results untouched.
    for (Block* b = from; b; b = b->next) {
        if (remainder <= b->length()) {
            block = b;
            offset = remainder;
            return true;
        }
        remainder -= b->length();
    }
    return false;
}

// The end of the last block has the number m_size; without blocks the position becomes unset, with
// a null block.
void IoMsgBase::setEnd() {
    Block* last = lastBlock();
    if (!last) {
        BC_ASSERT_TEXT(!m_blocks, "!m_list");
        m_curBlock = nullptr;
        m_curOffset = 0;
        m_position = 0;
        return;
    }
    m_curBlock = last;
    m_curOffset = last->length();
    m_position = m_size;
}

// After an insert or a removal the position keeps its number (within the content) and the
// current block and offset are found anew, so that they never point outside a block.
void IoMsgBase::relocate() {
    // A position never set stays unset, so that read and write still choose their own starting
    // point.
    if (m_curBlock)
        seek(std::min(m_position, m_size));
}

// Past the end it stops at the end: 12 in a message of 8 bytes returns 8. The result is the
// position reached, not the one asked for.
std::uint32_t IoMsgBase::seek(std::uint32_t position) {
    Block* block = nullptr;
    std::uint32_t offset = 0;
    if (locate(m_blocks, position, block, offset)) {
        m_curBlock = block;
        m_curOffset = offset;
        m_position = position;
    } else {
        setEnd();
    }
    return m_position;
}

std::uint32_t IoMsgBase::skip(std::int32_t distance) {
    if (!m_curBlock)
        seek(0);
    if (!m_curBlock || distance == 0)
        return m_position;
    if (distance > 0) {
        // Counted from the start of the current block, so the search need not begin at the front:
        // offset 3 in a block of 5 plus 4 is 7, offset 2 in the next block. The sum has 64 bits so
        // that it cannot wrap.
        std::uint64_t target = std::uint64_t(m_curOffset) + std::uint64_t(distance);
        Block* block = nullptr;
        std::uint32_t offset = 0;
        if (target <= 0xFFFFFFFFu &&
            locate(m_curBlock, static_cast<std::uint32_t>(target), block, offset)) {
            m_curBlock = block;
            m_curOffset = offset;
            m_position += static_cast<std::uint32_t>(distance);
        } else {
            setEnd();
        }
        return m_position;
    }
    // Widened before the sign changes, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    std::uint32_t back = static_cast<std::uint32_t>(-static_cast<std::int64_t>(distance));
    // The chain has no way back, so a backward step searches from the front; it stops at 0.
    return seek(back > m_position ? 0 : m_position - back);
}

// Overwrites from the position on and extends the message once the content is used up: 6 bytes
// written at position 2 of 5 replace 3, add 3 and leave a size of 8.
IoMsg* IoMsgBase::write(const void* bytes, std::uint32_t n) {
    if (!m_curBlock) {
        // Without a position, writing begins at the end of the content, whereas read begins at the
        // front.
        seek(m_size);
        if (!m_blocks) {
            m_blocks = newBlock(std::max(n, m_blockSize));
            m_curBlock = m_blocks;
            m_curOffset = 0;
            m_position = 0;
        }
    }
    const auto* source = static_cast<const unsigned char*>(bytes);
    std::uint32_t rest = n;
    while (rest > 0) {
        Block* block = m_curBlock;
        std::uint32_t length = block->length();
        if (m_curOffset < length) {
            // Overwrite the content under the position.
            std::uint32_t count = std::min(length - m_curOffset, rest);
            std::memcpy(block->readptr + m_curOffset, source, count);
            m_curOffset += count;
            m_position += count;
            source += count;
            rest -= count;
            continue;
        }
        if (m_position < m_size) {
            // The content goes on in a later block: overwrite there, never insert here.
            BC_ASSERT_TEXT(block->next, "m_currblock->next");
            m_curBlock = block->next;
            m_curOffset = 0;
            continue;
        }
        std::uint32_t room = block->roomAfter();
        // The content ends here but the block is full. A following block may already exist, since
        // remove leaves emptied blocks in the chain; it is filled before a new one is made.
        if (room == 0) {
            if (!block->next)
                block->next = newBlock(std::max(rest, m_blockSize));
            m_curBlock = block->next;
            m_curOffset = 0;
            continue;
        }
        std::uint32_t count = std::min(room, rest);
        // At this point the offset equals the block's length, so writeptr is exactly where the
        // position stands.
        std::memcpy(block->writeptr, source, count);
        block->writeptr += count;
        m_curOffset += count;
        m_position += count;
        m_size += count;
        source += count;
        rest -= count;
    }
    return this;
}

// Returns fewer than n bytes when the content ends, and 0 for an empty message. The position moves
// on by what was copied, so the next call continues there.
std::uint32_t IoMsgBase::read(void* buffer, std::uint32_t n) {
    if (!m_curBlock)
        seek(0);
    if (!m_curBlock)
        return 0;
    auto* target = static_cast<unsigned char*>(buffer);
    std::uint32_t copied = 0;
    while (copied < n) {
        Block* block = m_curBlock;
        std::uint32_t length = block->length();
        if (m_curOffset < length) {
            std::uint32_t count = std::min(length - m_curOffset, n - copied);
            std::memcpy(target + copied, block->readptr + m_curOffset, count);
            m_curOffset += count;
            m_position += count;
            copied += count;
            continue;
        }
        if (!block->next)
            break;
        m_curBlock = block->next;
        m_curOffset = 0;
    }
    return copied;
}

// Unlike write, this does not carry the position along to the end of the new bytes.
IoMsg* IoMsgBase::append(const void* bytes, std::uint32_t n) {
    return insert(bytes, n, m_size);
}

IoMsg* IoMsgBase::insert(const void* bytes, std::uint32_t n, std::uint32_t position) {
    if (n == 0)
        return this;
    if (!m_blocks) {
        m_blocks = newBlock(std::max(n, m_blockSize));
        std::memcpy(m_blocks->writeptr, bytes, n);
        m_blocks->writeptr += n;
        m_size = n;
        relocate();
        return this;
    }
    // Position 10 in a message of 8 leaves a gap of 2, so the size becomes 10 + n.
    if (position > m_size) {
        // The gap is zero-filled: its bytes may go out on the network.
        std::uint32_t hole = position - m_size;
        BC_ASSERT_TEXT(hole < 0x00ffffff, "hole < 0x00ffffff");
        Block* last = lastBlock();
        growBlock(last, hole + n);
        std::memset(last->writeptr, 0, hole);
        std::memcpy(last->writeptr + hole, bytes, n);
        last->writeptr += hole + n;
        m_size += hole + n;
        relocate();
        return this;
    }
    Block* block = nullptr;
    std::uint32_t offset = 0;
    // The position is at most m_size, so a block is found. Between two blocks it is the end of the
    // earlier one, and the bytes then go behind that block's content.
    locate(m_blocks, position, block, offset);
    std::uint32_t length = block->length();
    if (offset == 0 && length > 0) {
        // An earlier removal at the front leaves room there, and the prepend then only moves
        // readptr back.
        if (block->roomBefore() >= n) {
            block->readptr -= n;
            std::memcpy(block->readptr, bytes, n);
        } else if (block == m_blocks) {
            // A prepend that does not fit takes a new block instead of moving the content.
            Block* front = newBlock(std::max(n, m_blockSize));
            std::memcpy(front->writeptr, bytes, n);
            front->writeptr += n;
            front->next = m_blocks;
            m_blocks = front;
        } else {
            Block* before = m_blocks;
            while (before->next != block)
                before = before->next;
            growBlock(before, n);
            std::memcpy(before->writeptr, bytes, n);
            before->writeptr += n;
        }
    } else if (offset < length) {
        growBlock(block, n);
        // The areas can overlap, hence memmove. Inserting 3 bytes at offset 2 of 5 shifts the last
        // 3 from offset 2 to 5. growBlock has to come first, since it may change readptr.
        std::memmove(block->readptr + offset + n, block->readptr + offset, length - offset);
        std::memcpy(block->readptr + offset, bytes, n);
        block->writeptr += n;
    } else {
        growBlock(block, n);
        std::memcpy(block->writeptr, bytes, n);
        block->writeptr += n;
    }
    m_size += n;
    // The number stays, not the byte: after 4 bytes are inserted at 0, a reader at 6 meets again
    // what used to be at 2.
    relocate();
    return this;
}

// A count reaching past the end is cut at the end of the content. Across blocks of 5 and 4 bytes,
// removing 4 at position 3 takes the last 2 of the first and the first 2 of the second.
IoMsg* IoMsgBase::remove(std::uint32_t position, std::uint32_t n) {
    if (position >= m_size || n == 0)
        return this;
    Block* block = nullptr;
    std::uint32_t offset = 0;
    locate(m_blocks, position, block, offset);
    while (n > 0 && block) {
        std::uint32_t length = block->length();
        // Zero when the position is the end of a block; the removal then starts in the next one.
        std::uint32_t count = std::min(length - offset, n);
        if (count > 0) {
            // At the front only readptr moves, which leaves room for a later prepend.
            if (offset == 0 && count < length) {
                block->readptr += count;
            } else if (offset + count == length) {
                // A block removed as a whole ends up here too; it stays in the chain with length 0
                // until clear frees it.
                block->writeptr -= count;
            } else {
                std::memmove(block->readptr + offset, block->readptr + offset + count,
                             length - offset - count);
                block->writeptr -= count;
            }
            m_size -= count;
            n -= count;
        }
        block = block->next;
        offset = 0;
    }
    relocate();
    return this;
}

IoMsg* IoMsgBase::move_to(std::uint32_t position, std::uint32_t n, IoMsg* other) {
    if (!other || other == this || n == 0)
        return this;
    // The bytes are copied to the scratch buffer first, and remove does not touch that, so they
    // are still there for the append. A range not wholly inside the content moves nothing.
    const unsigned char* bytes = contiguous(position, n);
    if (!bytes)
        return this;
    remove(position, n);
    other->append(bytes, n);
    return this;
}

// Drops the content and the position only; header, control data, flags and scratch buffer stay.
IoMsg* IoMsgBase::clear() {
    while (Block* block = m_blocks) {
        // The link is read before the block that holds it is freed.
        m_blocks = block->next;
        freeBlock(block);
    }
    m_size = 0;
    m_position = 0;
    m_curBlock = nullptr;
    m_curOffset = 0;
    return this;
}

// Asking for 0 bytes still allocates 1.
void* IoMsgBase::alloc(std::uint32_t n) {
    return m_memory->alloc(n ? n : 1);
}

IoMsg* IoMsgBase::append_block(void* buffer, std::uint32_t n) {
    return append_buffer(buffer, n, n);
}

// Takes the buffer over without copying; its first n bytes must already be content, and allocated
// must be its real size for the later give. The position does not move, so a reader at the old end
// goes on into this block.
IoMsg* IoMsgBase::append_buffer(void* buffer, std::uint32_t n, std::uint32_t allocated) {
    Block* block = static_cast<Block*>(m_memory->alloc(sizeof(Block)));
    BC_ASSERT_TEXT(block, "message block: out of memory");
    block->next = nullptr;
    block->buffer = static_cast<unsigned char*>(buffer);
    block->readptr = block->buffer;
    block->writeptr = block->buffer + n;
    block->capacity = n;
    block->allocated = allocated;
    if (Block* last = lastBlock())
        last->next = block;
    else
        m_blocks = block;
    m_size += n;
    return this;
}

const unsigned char* IoMsgBase::contiguous(std::uint32_t position, std::uint32_t n) {
    // In 32 bits, position 0xFFFFFFFF plus 2 would wrap to 1 and pass the check.
    if (std::uint64_t(position) + n > m_size)
        return nullptr;
    // The scratch buffer is reused and only ever replaced by a larger one, so a result holds until
    // the next call or the end of the message.
    if (m_scratchCapacity < n) {
        // What the scratch held is not kept: the read below fills it.
        std::uint32_t allocated = 0;
        unsigned char* scratch = IoBufferCache::take(m_memory, n, allocated);
        if (scratch) {
            IoBufferCache::give(m_memory, m_scratch, m_scratchCapacity);
        } else {
            scratch = static_cast<unsigned char*>(m_memory->realloc(m_scratch, n));
            BC_ASSERT_TEXT(scratch, "message scratch: out of memory");
            allocated = n;
        }
        m_scratch = scratch;
        m_scratchCapacity = allocated;
    }
    // seek and read below move the position; one that was set is put back, so a reader in progress
    // notices nothing.
    Block* savedBlock = m_curBlock;
    std::uint32_t savedOffset = m_curOffset;
    std::uint32_t savedPosition = m_position;
    seek(position);
    read(m_scratch, n);
    if (savedBlock) {
        m_curBlock = savedBlock;
        m_curOffset = savedOffset;
        m_position = savedPosition;
    }
    return m_scratch;
}

// The old header is released first, so bytes must not point into it. Null bytes leave the new
// header unfilled, and n is not kept: whoever reads the header must know its length.
const unsigned char* IoMsgBase::set_header(const void* bytes, std::uint32_t n) {
    m_memory->release(&m_header);
    m_header = static_cast<unsigned char*>(m_memory->alloc(n ? n : 1));
    if (m_header && bytes)
        std::memcpy(m_header, bytes, n);
    return m_header;
}

void IoMsgBase::ref() {
    m_flags |= REFERENCED;
    add_ref();
}

void IoMsgBase::unref() {
    m_flags &= ~std::uint32_t(REFERENCED);
    drop_ref();
}

IoCtrlData* IoMsgBase::set_ctrl(IoCtrlData* ctrl) {
    // The new reference is taken before the old one is dropped, so setting the same object again
    // cannot destroy it.
    if (ctrl)
        ctrl->add_ref();
    IoCtrlData* old = m_ctrl;
    m_ctrl = ctrl;
    if (old)
        old->remove_ref();
    return ctrl;
}

// Control data of another kind stays in place.
void IoMsgBase::remove_ctrl(std::int32_t kind) {
    if (m_ctrl && m_ctrl->kind() == kind) {
        IoCtrlData* old = m_ctrl;
        m_ctrl = nullptr;
        old->remove_ref();
    }
}

// There is one slot, whatever the kind: after set_ctrl with a second kind, asking for the first
// gives null.
IoCtrlData* IoMsgBase::ctrl(std::int32_t kind) const {
    return m_ctrl && m_ctrl->kind() == kind ? m_ctrl : nullptr;
}
