/*
 * A growable octet buffer that either owns its memory or borrows it from someone else. Copying and
 * decoding both set the length first, which makes room, and then fill the buffer. Growing past the
 * maximum moves a borrowed sequence to memory of its own; until then writes go to the owner's
 * buffer.
 */
#include "CORBA_OctetSeq.h"

#include "BcSystem.h"
#include "CORBA_Exception.h"
#include "CiSequenceIndex.h"
#include "QEL_Codec.h"

#include <cstring>

CORBA_OctetSeq::CORBA_OctetSeq(std::uint32_t maximum, std::uint32_t length, unsigned char* buffer,
                               bool release)
    : _length(length), _maximum(maximum), _buffer(buffer), _borrowed(release ? 0 : 1) {}

// The members start out empty, so the assignment allocates an owned buffer of exactly the other's
// length.
CORBA_OctetSeq::CORBA_OctetSeq(const CORBA_OctetSeq& other) {
    *this = other;
}

CORBA_OctetSeq& CORBA_OctetSeq::operator=(const CORBA_OctetSeq& other) {
    if (this != &other) {
        length(other._length);
        if (other._length)
            std::memcpy(_buffer, other._buffer, other._length);
    }
    return *this;
}

CORBA_OctetSeq::~CORBA_OctetSeq() {
    if (!_borrowed)
        freebuf(_buffer);
    _buffer = nullptr;
}

unsigned char* CORBA_OctetSeq::allocbuf(std::uint32_t n) {
    auto* buffer = static_cast<unsigned char*>(BcSystem::alloc(n));
    if (!buffer)
        ci_throw(CORBA_NO_MEMORY(0, COMPLETED_NO));
    return buffer;
}

void CORBA_OctetSeq::freebuf(unsigned char* buffer) {
    BcSystem::free(&buffer);
}

// Shrinking keeps buffer and maximum. Growing copies the whole old maximum, not just the current
// length: with maximum 4, length(2) and then length(10) still carries over all four octets, and
// the last six are left for the caller to fill.
void CORBA_OctetSeq::length(std::uint32_t n) {
    if (n > _maximum) {
        unsigned char* grown = allocbuf(n);
        if (_maximum)
            std::memcpy(grown, _buffer, _maximum);
        // A borrowed buffer still belongs to its owner: it is neither cleared nor freed, and
        // the sequence owns the copy from now on.
        if (!_borrowed) {
            // Wipes the old octets so that they do not linger in freed heap memory.
            if (_buffer)
                std::memset(_buffer, 0, _maximum);
            freebuf(_buffer);
        }
        _buffer = grown;
        _maximum = n;
        _borrowed = 0;
    }
    _length = n;
}

unsigned char& CORBA_OctetSeq::operator[](std::uint32_t index) {
    ci_check_sequence_index(index, _length);
    return _buffer[index];
}

const unsigned char& CORBA_OctetSeq::operator[](std::uint32_t index) const {
    ci_check_sequence_index(index, _length);
    return _buffer[index];
}

void CORBA_OctetSeq::_put(QEL_Codec& codec) const {
    codec.put_ulong(&_length, 1);
    codec.put_octet(_buffer, _length);
}

void CORBA_OctetSeq::_get(QEL_Codec& codec) {
    std::uint32_t n = 0;
    codec.get_ulong(&n, 1);
    // The count comes from the stream, so it is checked against the data before length(n)
    // allocates memory for it.
    codec.check_available(n, 1);
    length(n);
    codec.get_octet(_buffer, n);
}
