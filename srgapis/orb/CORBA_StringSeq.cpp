/*
 * An array of string pointers that is either owned together with its texts or borrowed, as an
 * argument vector is. Elements are written through a slot object that copies the text and knows
 * whether the old one may be freed. Growing a borrowed sequence turns it into an owned one with
 * its own copies.
 */
#include "CORBA_StringSeq.h"

#include "BcSystem.h"
#include "CORBA_Exception.h"
#include "CiSequenceIndex.h"

#include <cstring>

CORBA_StringSeq::CORBA_StringSeq(std::uint32_t maximum)
    : _maximum(maximum), _buffer(maximum ? allocbuf(maximum) : nullptr) {}

CORBA_StringSeq::CORBA_StringSeq(std::uint32_t count, char** array, bool release)
    : _length(count), _maximum(count), _buffer(array), _borrowed(release ? 0 : 1) {}

CORBA_StringSeq::CORBA_StringSeq(const CORBA_StringSeq& other) {
    *this = other;
}

CORBA_StringSeq& CORBA_StringSeq::operator=(const CORBA_StringSeq& other) {
    if (this != &other) {
        length(other._length);
        // Goes through the slot object, so each text is duplicated and the two sequences share
        // none.
        for (std::uint32_t i = 0; i < other._length; ++i)
            (*this)[i] = other._buffer[i];
    }
    return *this;
}

CORBA_StringSeq::~CORBA_StringSeq() {
    freeAll();
}

void CORBA_StringSeq::freeAll() {
    if (_borrowed || !_buffer)
        return;
    // Runs to the maximum, not the length, because shortening leaves texts in the slots above:
    // after length(2) on four filled slots, all four are still freed here. Slots never filled are
    // null, which CORBA_string_free accepts.
    for (std::uint32_t i = 0; i < _maximum; ++i)
        CORBA_string_free(_buffer[i]);
    BcSystem::free(&_buffer);
}

char** CORBA_StringSeq::allocbuf(std::uint32_t n) {
    auto* buffer =
        static_cast<char**>(BcSystem::alloc(static_cast<unsigned long>(n) * sizeof(char*)));
    if (!buffer)
        ci_throw(CORBA_NO_MEMORY(0, COMPLETED_NO));
    // The slots must start out null, since slot assignment and freeAll treat a non-null pointer as
    // a text to free.
    std::memset(buffer, 0, static_cast<std::size_t>(n) * sizeof(char*));
    return buffer;
}

void CORBA_StringSeq::length(std::uint32_t n) {
    if (n > _maximum) {
        char** grown = allocbuf(n);
        if (_borrowed) {
            // The texts of a borrowed array stay with their owner; the sequence copies them
            // and owns the copies from now on.
            for (std::uint32_t i = 0; i < _maximum; ++i)
                grown[i] = CORBA_string_dup(_buffer[i]);
        } else if (_buffer) {
            // An owned array hands its pointers to the new one, so texts keep their addresses and
            // just the old array is freed.
            std::memcpy(grown, _buffer, static_cast<std::size_t>(_maximum) * sizeof(char*));
            std::memset(_buffer, 0, static_cast<std::size_t>(_maximum) * sizeof(char*));
            BcSystem::free(&_buffer);
        }
        _buffer = grown;
        _maximum = n;
        _borrowed = 0;
    }
    _length = n;
}

CORBA_String_sem_1_0 CORBA_StringSeq::operator[](std::uint32_t index) {
    ci_check_sequence_index(index, _length);
    // A borrowed sequence passes 0, so that assigning to an element does not free the owner's
    // text.
    return CORBA_String_sem_1_0(&_buffer[index], _borrowed ? 0 : 1);
}

const char* CORBA_StringSeq::operator[](std::uint32_t index) const {
    ci_check_sequence_index(index, _length);
    return _buffer[index];
}
