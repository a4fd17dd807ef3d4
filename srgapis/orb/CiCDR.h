#pragma once

#include "IoMsgBase.h"
#include "QEL_Codec.h"

#include <cstring>

// The Common Data Representation over one message: writes little-endian, reads either byte
// order, aligns to the natural size counted from offset 0 of the message.
class CiCDR : public QEL_Codec {
public:
    explicit CiCDR(IoMsg* message);

    void reset() override;
    void set_message(IoMsg* message) override;
    void set_byte_order(unsigned char order) override { m_swap = order != 1; }
    std::uint32_t position() override;

    void get_short(std::int16_t* values, std::uint32_t count) override;
    void get_long(std::int32_t* values, std::uint32_t count) override;
    void get_ushort(std::uint16_t* values, std::uint32_t count) override;
    void get_ulong(std::uint32_t* values, std::uint32_t count) override;
    void get_float(float* values, std::uint32_t count) override;
    void get_double(double* values, std::uint32_t count) override;
    void get_boolean(std::int32_t* values, std::uint32_t count) override;
    void get_char(char* values, std::uint32_t count) override;
    void get_octet(unsigned char* values, std::uint32_t count) override;
    void get_longlong(std::int64_t* values, std::uint32_t count) override;
    void get_ulonglong(std::uint64_t* values, std::uint32_t count) override;
    void get_longdouble(unsigned char* slots, std::uint32_t count) override;
    void get_wchar(std::uint16_t* values, std::uint32_t count) override;
    std::uint32_t get_enum(std::uint32_t bound) override;
    char* get_string(std::uint32_t bound) override;

    void put_short(const std::int16_t* values, std::uint32_t count) override;
    void put_long(const std::int32_t* values, std::uint32_t count) override;
    void put_ushort(const std::uint16_t* values, std::uint32_t count) override;
    void put_ulong(const std::uint32_t* values, std::uint32_t count) override;
    void put_float(const float* values, std::uint32_t count) override;
    void put_double(const double* values, std::uint32_t count) override;
    void put_boolean(const std::int32_t* values, std::uint32_t count) override;
    void put_char(const char* values, std::uint32_t count) override;
    void put_octet(const unsigned char* values, std::uint32_t count) override;
    void put_longlong(const std::int64_t* values, std::uint32_t count) override;
    void put_ulonglong(const std::uint64_t* values, std::uint32_t count) override;
    void put_longdouble(const unsigned char* slots, std::uint32_t count) override;
    void put_wchar(const std::uint16_t* values, std::uint32_t count) override;
    void put_enum(std::uint32_t value, std::uint32_t bound) override;
    void put_string(const char* text, std::uint32_t bound) override;

    // The byte-order octet at the start of every encapsulation.
    void read_byte_order();
    void write_byte_order();
    bool swapped() const { return m_swap; }

    void _align(std::uint16_t alignment, bool writing);
    // Reads count elements of size octets into destination; without one, returns a view of
    // the octets and moves past them.
    const unsigned char* _get_aligned_block(void* destination, std::uint32_t size,
                                            std::uint32_t count);
    void _put_aligned_block(const void* source, std::uint32_t size, std::uint32_t count);

private:
    void getSwapped(void* destination, std::uint32_t size, std::uint32_t count);
    // The largest alignment is -1 right after a reset, so the first alignment always becomes
    // it: the first-use rule without a test of its own.
    void noteAlignment(std::uint16_t alignment) {
        auto a = static_cast<std::int16_t>(alignment);
        if (a > m_maxAlignment)
            m_maxAlignment = a;
    }
    void checkWritable(std::uint32_t size) {
        if (m_swap && size > 1)
            refuseWrite(size);
    }
    [[noreturn]] void refuseWrite(std::uint32_t size);
    std::uint32_t currentPosition() const {
        return m_fast ? m_fast->IoMsgBase::position() : m_message->position();
    }
    // One value of a basic type through the message's block directly when it can.
    template <class T> void putOne(const T& value) {
        if (m_fast && !m_swap) {
            std::uint32_t p = m_fast->IoMsgBase::position();
            noteAlignment(sizeof(T));
            std::uint16_t padding = paddingAt(p, sizeof(T));
            if (unsigned char* window = m_fast->append_window(padding + sizeof(T))) {
                // The padding is shorter than the value: one fixed-size clear covers it.
                std::memset(window, 0, sizeof(T));
                std::memcpy(window + padding, &value, sizeof(T));
                m_fast->commit_append(padding + sizeof(T));
                return;
            }
        }
        checkWritable(sizeof(T));
        _put_aligned_block(&value, sizeof(T), 1);
    }
    // count elements of Size octets through the message's block directly when it can.
    template <std::uint32_t Size> void putBlock(const void* values, std::uint32_t count) {
        if (m_fast && !m_swap && count <= 0x0FFFFFFFu) {
            std::uint32_t p = m_fast->IoMsgBase::position();
            noteAlignment(Size);
            std::uint16_t padding = paddingAt(p, Size);
            std::uint32_t total = Size * count;
            if (unsigned char* window = m_fast->append_window(padding + total)) {
                if (total >= Size)
                    std::memset(window, 0, Size);
                if (total)
                    std::memcpy(window + padding, values, total);
                m_fast->commit_append(padding + total);
                return;
            }
        }
        checkWritable(Size);
        _put_aligned_block(values, Size, count);
    }
    template <std::uint32_t Size> void getBlock(void* values, std::uint32_t count) {
        if (m_fast && !m_swap && count <= 0x0FFFFFFFu) {
            std::uint32_t p = m_fast->IoMsgBase::position();
            noteAlignment(Size);
            std::uint16_t padding = paddingAt(p, Size);
            std::uint32_t total = Size * count;
            if (const unsigned char* window = m_fast->read_window(padding + total)) {
                if (total)
                    std::memcpy(values, window + padding, total);
                m_fast->commit_read(padding + total);
                return;
            }
        }
        getSwapped(values, Size, count);
    }
    template <class T> void getOne(T* value) {
        if (m_fast && !m_swap) {
            std::uint32_t p = m_fast->IoMsgBase::position();
            noteAlignment(sizeof(T));
            std::uint16_t padding = paddingAt(p, sizeof(T));
            if (const unsigned char* window = m_fast->read_window(padding + sizeof(T))) {
                std::memcpy(value, window + padding, sizeof(T));
                m_fast->commit_read(padding + sizeof(T));
                return;
            }
        }
        getSwapped(value, sizeof(T), 1);
    }
    // Octets from offset p to the next multiple of alignment (a power of two), in 16 bits.
    static std::uint16_t paddingAt(std::uint32_t p, std::uint16_t alignment) {
        return static_cast<std::uint16_t>((0u - p) & (alignment - 1u));
    }

    bool m_swap = false;
    // The message's block chain, for the direct path of single values (null for other kinds).
    IoMsgBase* m_fast = nullptr;
};
