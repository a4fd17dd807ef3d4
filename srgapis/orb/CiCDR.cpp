/*
 * Moves basic values and strings between memory and one message, aligning each to its natural
 * size. Numbers, octets and strings are first tried through a window straight into the message's
 * block, reached by m_fast; without one, _get_aligned_block and _put_aligned_block do the work
 * through the general message calls. With m_swap set, reads reverse the octets of each value and
 * writes of wider values are refused, so the byte order has to be settled before such values are
 * handled. Bad lengths and bounds end in fail, which traces and raises.
 */
#include "CiCDR.h"

#include "BcTracer.h"
#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "IoMsgBase.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the codec writes values as they lie in memory: little-endian hosts only");

namespace {
BcTraceGroup s_cdrCodec("CiCodec");

// Padding is at most alignment - 1, so these 16 octets cover alignments up to 16.
const unsigned char ZEROS[16] = {};

// Traces first because _raise is not expected to return; __builtin_unreachable makes it undefined
// behaviour if it does. Callers put nothing after a call, so whatever they own has to be freed
// before it.
template <class... Args>
[[noreturn]] void fail(const CORBA_SystemException& e, const char* format, Args... args) {
    BcTracer::global()->trace(s_cdrCodec, TRACE_ERROR, format, args...);
    e._trace();
    e._raise();
    __builtin_unreachable();
}
} // namespace

// For a message that is not an IoMsgBase the cast gives null, and the codec then works through the
// IoMsg calls alone.
CiCDR::CiCDR(IoMsg* message) : QEL_Codec(message), m_fast(dynamic_cast<IoMsgBase*>(message)) {}

void CiCDR::reset() {
    QEL_Codec::reset();
    // The direct path stays off until set_message supplies a message, and a stream in the other
    // byte order needs set_byte_order again.
    m_fast = nullptr;
    m_swap = false;
}

std::uint32_t CiCDR::position() {
    return m_message->position();
}

void CiCDR::_align(std::uint16_t alignment, bool writing) {
    // At position 13 with alignment 8 the padding is 3; at position 16 it is 0 and the message is
    // left alone.
    std::uint32_t p = m_message->position();
    noteAlignment(alignment);
    std::uint16_t padding = paddingAt(p, alignment);
    if (padding == 0)
        return;
    if (writing)
        m_message->write(ZEROS, padding);
    else
        m_message->skip(padding);
}

namespace {
// Fixed sizes become plain moves.
inline void copySmall(void* to, const void* from, std::uint32_t n) {
    switch (n) {
    case 0:
        break;
    case 1:
        std::memcpy(to, from, 1);
        break;
    case 2:
        std::memcpy(to, from, 2);
        break;
    case 4:
        std::memcpy(to, from, 4);
        break;
    case 8:
        std::memcpy(to, from, 8);
        break;
    default:
        std::memcpy(to, from, n);
    }
}
} // namespace

void CiCDR::set_message(IoMsg* message) {
    QEL_Codec::set_message(message);
    // Both pointers have to change together: the windows and currentPosition use m_fast, the other
    // calls m_message. m_swap is not set here, so a new byte order needs its own call.
    m_fast = dynamic_cast<IoMsgBase*>(message);
}

void CiCDR::_put_aligned_block(const void* source, std::uint32_t size, std::uint32_t count) {
    std::uint32_t p = currentPosition();
    noteAlignment(static_cast<std::uint16_t>(size));
    std::uint16_t padding = paddingAt(p, static_cast<std::uint16_t>(size));
    std::uint64_t total = std::uint64_t(size) * count;
    // The 64-bit total shows overflow that 32 bits would hide (8 * 0x20000000 would become 0), and
    // taking the padding off the limit keeps their sum within 32 bits.
    if (m_fast && total <= 0xFFFFFFFFu - padding) {
        auto need = static_cast<std::uint32_t>(padding + total);
        if (unsigned char* window = m_fast->append_window(need)) {
            for (std::uint16_t i = 0; i < padding; ++i)
                window[i] = 0;
            copySmall(window + padding, source, static_cast<std::uint32_t>(total));
            m_fast->commit_append(need);
            return;
        }
    }
    // For sizes up to 16 the padding is at most 15, so 31 of the 32 staged octets suffice. An
    // empty block ends here too, writing its padding alone, or nothing if already aligned.
    if (total <= 16) {
        auto need = static_cast<std::uint32_t>(padding + total);
        // Padding and value in one write.
        unsigned char staged[32] = {};
        if (total)
            std::memcpy(staged + padding, source, static_cast<std::size_t>(total));
        if (need)
            m_message->write(staged, need);
        return;
    }
    if (total > 0xFFFFFFFFu)
        fail(CORBA_MARSHAL(0x51450031, COMPLETED_NO), "CiCDR::_put_aligned_block: %llu octets",
             static_cast<unsigned long long>(total));
    if (padding)
        m_message->write(ZEROS, padding);
    m_message->write(source, static_cast<std::uint32_t>(total));
}

const unsigned char* CiCDR::_get_aligned_block(void* destination, std::uint32_t size,
                                               std::uint32_t count) {
    // The size is counted in 64 bits: a 16-bit count would read the wrong number of octets
    // for a block above 64 KiB.
    std::uint64_t total = std::uint64_t(size) * count;
    std::uint32_t p = currentPosition();
    noteAlignment(static_cast<std::uint16_t>(size));
    std::uint16_t padding = paddingAt(p, static_cast<std::uint16_t>(size));
    // Only copies are served here; a request for a view takes the general path. Without a window
    // nothing is committed, and the checks below decide.
    if (destination && m_fast && total <= 0xFFFFFFFFu - padding) {
        auto need = static_cast<std::uint32_t>(padding + total);
        if (const unsigned char* window = m_fast->read_window(need)) {
            copySmall(destination, window + padding, static_cast<std::uint32_t>(total));
            m_fast->commit_read(need);
            return nullptr;
        }
    }
    // Checked before anything is read, so a short message never leaves a half-filled value.
    std::uint32_t remaining = m_message->remaining();
    // Keeps the unsigned subtraction from wrapping: with 2 octets remaining and 3 of padding, 0
    // are available, not 4294967295.
    std::uint32_t available = remaining > padding ? remaining - padding : 0;
    if (total > available)
        fail(CORBA_MARSHAL(0x51450031, COMPLETED_NO),
             "CiCDR::_get_aligned_block: totSize (%lu) > remaining (%lu)",
             static_cast<unsigned long>(total), static_cast<unsigned long>(available));
    if (padding)
        m_message->skip(padding);
    if (destination) {
        std::uint32_t read =
            total ? m_message->read(destination, static_cast<std::uint32_t>(total)) : 0;
        if (read != total)
            fail(CORBA_MARSHAL(0x51450031, COMPLETED_NO),
                 "CiCDR::_get_aligned_block: totSize (%lu) != sizeRead (%lu)",
                 static_cast<unsigned long>(total), static_cast<unsigned long>(read));
        return nullptr;
    }
    // A view on a message not read yet moves its offset: the offset is set explicitly.
    std::uint32_t at = m_message->position();
    const unsigned char* view = m_message->contiguous(at, static_cast<std::uint32_t>(total));
    m_message->seek(at + static_cast<std::uint32_t>(total));
    return view;
}

void CiCDR::getSwapped(void* destination, std::uint32_t size, std::uint32_t count) {
    if (!m_swap) {
        _get_aligned_block(destination, size, count);
        return;
    }
    // Octets are reversed within each element while the elements keep their order: 00 00 01 02
    // becomes 02 01 00 00, which is 258 on the host. The length is checked before the destination
    // is touched.
    const unsigned char* view = _get_aligned_block(nullptr, size, count);
    auto* out = static_cast<unsigned char*>(destination);
    for (std::uint32_t i = 0; i < count; ++i, view += size, out += size)
        for (std::uint32_t k = 0; k < size; ++k)
            out[k] = view[size - 1 - k];
}

// Reached from checkWritable when m_swap is set and the element is wider than one octet. Values go
// out as they lie in memory, which would contradict the chosen order; single octets have none.
void CiCDR::refuseWrite(std::uint32_t size) {
    fail(CORBA_BAD_INV_ORDER(0, COMPLETED_NO),
         "CiCDR: cannot write in the peer's byte order (element size %lu)",
         static_cast<unsigned long>(size));
}

// The numeric getters share this pattern: getOne copies a size fixed at compile time, getBlock
// takes the other counts. A count of 0 still aligns: zero shorts at position 3 move it to 4.
void CiCDR::get_short(std::int16_t* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<2>(values, count);
}
void CiCDR::get_long(std::int32_t* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<4>(values, count);
}
void CiCDR::get_ushort(std::uint16_t* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<2>(values, count);
}
void CiCDR::get_ulong(std::uint32_t* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<4>(values, count);
}
void CiCDR::get_float(float* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<4>(values, count);
}
void CiCDR::get_double(double* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<8>(values, count);
}
void CiCDR::get_longlong(std::int64_t* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<8>(values, count);
}
void CiCDR::get_ulonglong(std::uint64_t* values, std::uint32_t count) {
    if (count == 1)
        getOne(values);
    else
        getBlock<8>(values, count);
}
void CiCDR::get_char(char* values, std::uint32_t count) {
    _get_aligned_block(values, 1, count);
}
void CiCDR::get_octet(unsigned char* values, std::uint32_t count) {
    if (count == 0) {
        noteAlignment(1);
        return;
    }
    if (m_fast) {
        noteAlignment(1);
        if (const unsigned char* window = m_fast->read_window(count)) {
            std::memcpy(values, window, count);
            m_fast->commit_read(count);
            return;
        }
    }
    _get_aligned_block(values, 1, count);
}

void CiCDR::get_boolean(std::int32_t* values, std::uint32_t count) {
    std::uint32_t remaining = m_message->remaining();
    // A boolean is one octet in the message and 32 bits in memory, so it is widened from a view
    // instead of copied. Octets other than 0 read as 1: 00 05 01 gives 0, 1, 1.
    if (count > remaining)
        fail(CORBA_MARSHAL(0x51450031, COMPLETED_NO),
             "CiCDR::_get_aligned_block: totSize (%lu) > remaining (%lu)",
             static_cast<unsigned long>(count), static_cast<unsigned long>(remaining));
    std::uint32_t at = m_message->position();
    const unsigned char* view = m_message->contiguous(at, count);
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = view[i] ? 1 : 0;
    m_message->seek(at + count);
}

void CiCDR::get_longdouble(unsigned char* slots, std::uint32_t count) {
    const unsigned char* view = _get_aligned_block(nullptr, 16, count);
    for (std::uint32_t i = 0; i < count; ++i, view += 16, slots += 16)
        for (int k = 0; k < 10; ++k)
            slots[k] = m_swap ? view[9 - k] : view[6 + k];
}

void CiCDR::get_wchar(std::uint16_t* values, std::uint32_t count) {
    // Each character is swapped by get_ushort when needed. A count of 0 reads nothing and, unlike
    // get_ushort with 0, does not align.
    for (std::uint32_t i = 0; i < count; ++i)
        get_ushort(values + i, 1);
}

std::uint32_t CiCDR::get_enum(std::uint32_t bound) {
    std::uint32_t value = 0;
    get_ulong(&value, 1);
    // The bound is exclusive: a bound of 3 admits 0 to 2. The value has already been consumed when
    // the exception is raised.
    if (value >= bound)
        fail(CORBA_BAD_PARAM(0x51450034, COMPLETED_NO),
             "CiCDR::get_enum, val: %lu, upper bound: %lu", static_cast<unsigned long>(value),
             static_cast<unsigned long>(bound));
    return value;
}

char* CiCDR::get_string(std::uint32_t bound) {
    std::uint32_t length = 0;
    get_ulong(&length, 1);
    // A length of 0 (no NUL at all) is read as the empty string, before any bound check.
    if (length == 0) {
        char* empty = CORBA_string_alloc(0);
        empty[0] = '\0';
        return empty;
    }
    // The bound leaves out the NUL that length counts: "abc" arrives with length 4 and fits a
    // bound of 3. A bound of 0 sets no limit. The subtraction cannot wrap, as length 0 has
    // returned above.
    if (bound != 0 && length - 1 > bound)
        fail(CORBA_BAD_PARAM(0x51450035, COMPLETED_NO),
             "CiCDR::get_string called for a string with len %lu, but bound is %lu",
             static_cast<unsigned long>(length), static_cast<unsigned long>(bound));
    std::uint32_t left = m_fast ? m_fast->IoMsgBase::remaining() : m_message->remaining();
    if (length > left)
        check_available(length, 1);
    char* text = CORBA_string_alloc(length);
    if (!text)
        fail(CORBA_NO_MEMORY(0, COMPLETED_NO), "CiCDR::get_string: no memory for %lu octets",
             static_cast<unsigned long>(length));
    // No holder owns the buffer yet, so an exception from the read has to free it on the way out.
    try {
        get_octet(reinterpret_cast<unsigned char*>(text), length);
    } catch (...) {
        CORBA_string_free(text);
        throw;
    }
    // The length counts the closing NUL: a string without it is cut or has another length
    // than the one sent.
    if (text[length - 1] != '\0') {
        CORBA_string_free(text);
        fail(CORBA_MARSHAL(0x51450031, COMPLETED_NO),
             "CiCDR::get_string: a string of length %lu without its closing NUL",
             static_cast<unsigned long>(length));
    }
    // CORBA_string_alloc leaves room for a NUL beyond length, so this index is inside the buffer.
    // The caller owns the text and frees it with CORBA_string_free.
    text[length] = '\0';
    return text;
}

// The numeric putters mirror the getters, with putOne and putBlock falling back to
// _put_aligned_block. When m_swap is set, both refuse before the message is touched.
void CiCDR::put_short(const std::int16_t* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<2>(values, count);
}
void CiCDR::put_long(const std::int32_t* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<4>(values, count);
}
void CiCDR::put_ushort(const std::uint16_t* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<2>(values, count);
}
void CiCDR::put_ulong(const std::uint32_t* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<4>(values, count);
}
void CiCDR::put_float(const float* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<4>(values, count);
}
void CiCDR::put_double(const double* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<8>(values, count);
}
void CiCDR::put_longlong(const std::int64_t* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<8>(values, count);
}
void CiCDR::put_ulonglong(const std::uint64_t* values, std::uint32_t count) {
    if (count == 1)
        putOne(*values);
    else
        putBlock<8>(values, count);
}
void CiCDR::put_char(const char* values, std::uint32_t count) {
    _put_aligned_block(values, 1, count);
}
void CiCDR::put_octet(const unsigned char* values, std::uint32_t count) {
    if (count == 0) {
        noteAlignment(1);
        return;
    }
    if (m_fast) {
        noteAlignment(1);
        if (unsigned char* window = m_fast->append_window(count)) {
            std::memcpy(window, values, count);
            m_fast->commit_append(count);
            return;
        }
    }
    _put_aligned_block(values, 1, count);
}

void CiCDR::put_boolean(const std::int32_t* values, std::uint32_t count) {
    if (count == 0)
        return;
    noteAlignment(1);
    unsigned char octets[64];
    while (count > 0) {
        // The values are narrowed through a fixed buffer: 150 booleans go out as writes of 64, 64
        // and 22. At alignment 1 the chunks join without padding.
        std::uint32_t chunk = count < sizeof(octets) ? count : sizeof(octets);
        for (std::uint32_t i = 0; i < chunk; ++i)
            octets[i] = values[i] ? 1 : 0;
        m_message->write(octets, chunk);
        values += chunk;
        count -= chunk;
    }
}

void CiCDR::put_longdouble(const unsigned char*, std::uint32_t) {
    fail(CORBA_NO_IMPLEMENT(0, COMPLETED_NO), "CiCDR::put_longdouble: %s",
         "writing a long double is not supported");
}

void CiCDR::put_wchar(const std::uint16_t* values, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        put_ushort(values + i, 1);
}

void CiCDR::put_enum(std::uint32_t value, std::uint32_t bound) {
    // Checked before anything is written, with the same exclusive bound as get_enum.
    if (value >= bound)
        fail(CORBA_BAD_PARAM(0x51450034, COMPLETED_NO),
             "CiCDR::put_enum, val: %lu, upper bound: %lu", static_cast<unsigned long>(value),
             static_cast<unsigned long>(bound));
    put_ulong(&value, 1);
}

void CiCDR::put_string(const char* text, std::uint32_t bound) {
    if (!text)
        fail(CORBA_BAD_PARAM(0x51450009, COMPLETED_NO), "%s",
             "invalid usage of CiCDR::put_string, NULL string passed");
    std::size_t length = std::strlen(text);
    if (bound != 0 && bound < length)
        fail(CORBA_BAD_PARAM(0x51450035, COMPLETED_NO),
             "CiCDR::put_string called for a string with len %lu, but bound is %lu",
             static_cast<unsigned long>(length), static_cast<unsigned long>(bound));
    auto wire = static_cast<std::uint32_t>(length + 1);
    // The cap on length keeps padding + 4 + wire from wrapping in 32 bits. With m_swap set,
    // put_ulong below refuses before any text is written.
    if (m_fast && !m_swap && length < 0xFFFF0000u) {
        // Length and text in one go when the block has the room.
        std::uint32_t p = m_fast->IoMsgBase::position();
        noteAlignment(4);
        std::uint16_t padding = paddingAt(p, 4);
        if (unsigned char* window = m_fast->append_window(padding + 4 + wire)) {
            // Padding is at most 3, so clearing four octets covers it and the length overwrites
            // the rest. At position 6, "abc" takes 2 octets of padding, 4 of length and 4 of text,
            // ending at 16.
            std::memset(window, 0, 4);
            std::memcpy(window + padding, &wire, 4);
            std::memcpy(window + padding + 4, text, wire);
            m_fast->commit_append(padding + 4 + wire);
            noteAlignment(1);
            return;
        }
    }
    put_ulong(&wire, 1);
    put_octet(reinterpret_cast<const unsigned char*>(text), wire);
}

void CiCDR::read_byte_order() {
    unsigned char order = 0;
    // A single octet reads the same in either order, so the current m_swap does not matter here. 1
    // selects little-endian, other values select swapping.
    get_octet(&order, 1);
    set_byte_order(order);
}

void CiCDR::write_byte_order() {
    // Constant because the putters write little-endian only. m_swap is left alone, so after
    // reading a swapped stream it has to be set back before wider values are written.
    const unsigned char order = 1;
    put_octet(&order, 1);
}
