#pragma once

#include "IoMsg.h"

// The block chain behind every message class; the classes add name, type and clone.
class IoMsgBase : public IoMsg {
public:
    static constexpr std::uint32_t DEFAULT_BLOCK_SIZE = 4096;

    explicit IoMsgBase(BcMemory* memory);
    IoMsgBase(const void* bytes, std::uint32_t n, BcMemory* memory);
    IoMsgBase(const IoMsgBase&) = delete;
    IoMsgBase& operator=(const IoMsgBase&) = delete;
    ~IoMsgBase() override;

    std::int32_t num() const override { return m_num; }
    void set_block_size(std::uint32_t size) override { m_blockSize = size; }
    IoMsg* write(const void* bytes, std::uint32_t n) override;
    std::uint32_t read(void* buffer, std::uint32_t n) override;
    std::uint32_t seek(std::uint32_t position) override;
    std::uint32_t skip(std::int32_t distance) override;
    IoMsg* append(const void* bytes, std::uint32_t n) override;
    IoMsg* insert(const void* bytes, std::uint32_t n, std::uint32_t position) override;
    IoMsg* remove(std::uint32_t position, std::uint32_t n) override;
    IoMsg* move_to(std::uint32_t position, std::uint32_t n, IoMsg* other) override;
    IoMsg* clear() override;
    void* alloc(std::uint32_t n) override;
    IoMsg* append_block(void* buffer, std::uint32_t n) override;
    // append_block for a buffer of allocated octets, of which the first n hold the content.
    IoMsg* append_buffer(void* buffer, std::uint32_t n, std::uint32_t allocated);
    const unsigned char* contiguous(std::uint32_t position, std::uint32_t n) override;
    const unsigned char* data() override { return contiguous(0, m_size); }
    std::uint32_t size() const override { return m_size; }
    std::uint32_t remaining() const override { return m_size - m_position; }
    std::uint32_t position() const override { return m_position; }
    void set_next(IoMsg* next) override { m_next = next; }
    IoMsg* next() const override { return m_next; }
    void set_flags(std::uint32_t flags) override { m_flags = flags; }
    std::uint32_t flags() const override { return m_flags; }
    const unsigned char* set_header(const void* bytes, std::uint32_t n) override;
    const unsigned char* header() const override { return m_header; }
    void ref() override;
    void unref() override;
    int is_referenced() const override { return (m_flags & REFERENCED) ? 1 : 0; }
    void request_confirm() override { m_flags |= CONFIRM; }
    int confirm_requested() const override { return (m_flags & CONFIRM) ? 2 : 0; }
    IoCtrlData* set_ctrl(IoCtrlData* ctrl) override;
    void remove_ctrl(std::int32_t kind) override;
    IoCtrlData* ctrl(std::int32_t kind) const override;
    void confirm() override {}

    BcMemory* memory() const { return m_memory; }

    // Direct access for the codec's single values: room for n octets at the current position
    // when it is the end of the message and its block has the room, else null (use write);
    // commit_append then counts them as written.
    unsigned char* append_window(std::uint32_t n) {
        if (m_curBlock && m_position == m_size && m_curOffset == m_curBlock->length() &&
            m_curBlock->roomAfter() >= n)
            return m_curBlock->writeptr;
        return nullptr;
    }
    void commit_append(std::uint32_t n) {
        m_curBlock->writeptr += n;
        m_curOffset += n;
        m_position += n;
        m_size += n;
    }
    // The next n octets when they lie in the current block, else null (use read); commit_read
    // then moves past them.
    const unsigned char* read_window(std::uint32_t n) const {
        if (m_curBlock && m_curBlock->length() - m_curOffset >= n)
            return m_curBlock->readptr + m_curOffset;
        return nullptr;
    }
    void commit_read(std::uint32_t n) {
        m_curOffset += n;
        m_position += n;
    }
    // Number of blocks in the chain, empty ones included (for tests of the layout).
    std::uint32_t block_count() const;

private:
    struct Block {
        Block* next;
        unsigned char* buffer;
        unsigned char* readptr;
        unsigned char* writeptr;
        std::uint32_t capacity;
        std::uint32_t allocated; // of buffer; capacity may grow up to it in place
        std::uint32_t length() const { return static_cast<std::uint32_t>(writeptr - readptr); }
        std::uint32_t roomBefore() const { return static_cast<std::uint32_t>(readptr - buffer); }
        std::uint32_t roomAfter() const {
            return static_cast<std::uint32_t>(buffer + capacity - writeptr);
        }
    };

    Block* newBlock(std::uint32_t capacity);
    void freeBlock(Block* block);
    void growBlock(Block* block, std::uint32_t n);
    Block* lastBlock() const;
    bool locate(Block* from, std::uint32_t remainder, Block*& block, std::uint32_t& offset) const;
    void setEnd();
    void relocate();

    BcMemory* m_memory;
    std::int32_t m_num;
    IoMsg* m_next = nullptr;
    std::uint32_t m_flags = 0;
    std::uint32_t m_size = 0;
    unsigned char* m_header = nullptr;
    Block* m_blocks = nullptr;
    std::uint32_t m_blockSize = DEFAULT_BLOCK_SIZE;
    Block* m_curBlock = nullptr;
    std::uint32_t m_curOffset = 0;
    std::uint32_t m_position = 0;
    unsigned char* m_scratch = nullptr;
    std::uint32_t m_scratchCapacity = 0;
    IoCtrlData* m_ctrl = nullptr;
};
