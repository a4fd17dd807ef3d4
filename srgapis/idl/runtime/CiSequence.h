/*
 * Gives the generated data classes owning, growable arrays that write themselves to a QEL_Codec
 * and read themselves back. Whatever the element kind, the data goes through length(n): assignment
 * and _get first set the length, which replaces the buffer only when n exceeds the maximum, and
 * then overwrite the elements in place. Lowering the length frees nothing, so elements past it
 * stay until the buffer goes. The copy constructors reuse the assignment, and on the wire a count
 * precedes the elements.
 */
#pragma once

#include "BcSystem.h"
#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "CiSequenceIndex.h"
#include "QEL_Codec.h"

#include <cstdint>
#include <cstring>
#include <new>

// The sequences of the generated data classes. Every one holds length, maximum, buffer and
// the no-release flag; a buffer that grows moves the old elements by their bytes, so growth
// is one allocation and two block operations whatever the element type.

// Elements are generated structures, unions or sequences (they have _put, _get and
// _wire_min, the fewest octets one element takes on the wire). The buffer carries its element
// count in a word ahead of the first element.
template <class T> class CiSequence {
public:
    CiSequence() = default;
    CiSequence(const CiSequence& other) { *this = other; }
    CiSequence& operator=(const CiSequence& other) {
        if (this != &other) {
            length(other._length);
            for (std::uint32_t i = 0; i < other._length; ++i)
                _buffer[i] = other._buffer[i];
        }
        return *this;
    }
    ~CiSequence() {
        if (!_noRelease && _buffer)
            freebuf(_buffer);
    }

    std::uint32_t length() const { return _length; }
    // Grows to exactly n, with no spare room: raising the length one by one from 0 to 3 allocates
    // three times, setting 3 at once allocates once. A smaller n keeps the buffer and the elements
    // past it, and a later rise within the maximum shows their old values again.
    void length(std::uint32_t n) {
        if (n > _maximum) {
            T* grown = allocbuf(n);
            if (_maximum) {
                // The old elements move by their bytes; their old bytes are cleared, so that
                // destroying them frees nothing the new buffer still holds.
                std::memcpy(static_cast<void*>(grown), static_cast<const void*>(_buffer),
                            sizeof(T) * _maximum);
                T* old = _buffer;
                for (std::uint32_t i = 0; i < _maximum; ++i)
                    new (static_cast<void*>(old + i)) T();
            }
            if (!_noRelease)
                freebuf(_buffer);
            _buffer = grown;
            _maximum = n;
            _noRelease = 0;
        }
        _length = n;
    }
    std::uint32_t maximum() const { return _maximum; }
    bool release() const { return _noRelease == 0; }
    T& operator[](std::uint32_t index) {
        // The bound is _length, not _maximum, so elements left behind by a lowered length do not
        // count as valid.
        ci_check_sequence_index(index, _length);
        return _buffer[index];
    }
    const T& operator[](std::uint32_t index) const {
        ci_check_sequence_index(index, _length);
        return _buffer[index];
    }
    T* get_buffer() { return _buffer; }

    void _put(QEL_Codec& codec) const {
        codec.put_ulong(&_length, 1);
        for (std::uint32_t i = 0; i < _length; ++i)
            _buffer[i]._put(codec);
    }
    void _get(QEL_Codec& codec) {
        std::uint32_t n = 0;
        codec.get_ulong(&n, 1);
        // n comes off the wire, so it is checked against the fewest octets n elements can take
        // before length() allocates for it.
        codec.check_available(n, T::_wire_min);
        length(n);
        for (std::uint32_t i = 0; i < n; ++i)
            _buffer[i]._get(codec);
    }

    // n default-constructed elements after a count word; null when memory runs out.
    static T* allocbuf(std::uint32_t n) {
        // The count needs 4 octets, but the head is at least 8 and at least alignof(T), so that
        // the first element stays aligned: 8 for an alignment of 4 or 8, 16 for an alignment of
        // 16. freebuf computes the same head to find the block again, so both must change
        // together.
        std::size_t head = alignof(T) > sizeof(std::uint64_t) ? alignof(T) : sizeof(std::uint64_t);
        // With std::nothrow a failed allocation comes back as null and can be reported as
        // CORBA_NO_MEMORY instead of std::bad_alloc.
        void* block = ::operator new(head + sizeof(T) * std::size_t(n), std::nothrow);
        if (!block)
            ci_throw(CORBA_NO_MEMORY(0, COMPLETED_NO));
        *static_cast<std::uint32_t*>(block) = n;
        T* first = reinterpret_cast<T*>(static_cast<char*>(block) + head);
        for (std::uint32_t i = 0; i < n; ++i)
            new (static_cast<void*>(first + i)) T();
        return first;
    }
    // Takes only buffers from allocbuf, since it reads the element count from the word ahead of
    // them. It destroys as many elements as were constructed, whatever the sequence's length is by
    // then. Null is accepted, which lets length() call it before a first buffer exists.
    static void freebuf(T* buffer) {
        if (!buffer)
            return;
        std::size_t head = alignof(T) > sizeof(std::uint64_t) ? alignof(T) : sizeof(std::uint64_t);
        char* block = reinterpret_cast<char*>(buffer) - head;
        std::uint32_t n = *reinterpret_cast<std::uint32_t*>(block);
        for (std::uint32_t i = 0; i < n; ++i)
            buffer[i].~T();
        ::operator delete(block);
    }

private:
    std::uint32_t _length = 0;
    std::uint32_t _maximum = 0;
    T* _buffer = nullptr;
    // Nonzero marks a buffer the sequence does not own: neither the destructor nor growth frees
    // it. Growth resets the flag, because the new buffer is the sequence's own.
    std::uint32_t _noRelease = 0;
};

// Strings of at most Bound characters (0: unbounded) in a plain array of string pointers.
template <std::uint32_t Bound> class CiStringSequence {
public:
    CiStringSequence() = default;
    CiStringSequence(const CiStringSequence& other) { *this = other; }
    CiStringSequence& operator=(const CiStringSequence& other) {
        if (this != &other) {
            length(other._length);
            for (std::uint32_t i = 0; i < other._length; ++i) {
                // Duplicating comes first, so the slot's old string is still intact should that
                // step throw.
                char* copy = CORBA_string_dup(other._buffer[i]);
                CORBA_string_free(_buffer[i]);
                _buffer[i] = copy;
            }
        }
        return *this;
    }
    ~CiStringSequence() {
        if (!_noRelease && _buffer) {
            // Runs to _maximum, not _length: after the length drops from 5 to 2, the strings in
            // slots 2 to 4 are still owned here.
            for (std::uint32_t i = 0; i < _maximum; ++i)
                CORBA_string_free(_buffer[i]);
            freebuf(_buffer);
        }
    }

    std::uint32_t length() const { return _length; }
    void length(std::uint32_t n) {
        if (n > _maximum) {
            char** grown = allocbuf(n);
            if (_maximum)
                std::memcpy(grown, _buffer, sizeof(char*) * _maximum);
            // freebuf drops only the array of pointers; the strings themselves now belong to the
            // new array.
            if (!_noRelease)
                freebuf(_buffer);
            _buffer = grown;
            _maximum = n;
            _noRelease = 0;
        }
        _length = n;
    }
    std::uint32_t maximum() const { return _maximum; }
    // The returned helper gets the address of the slot and the ownership flag, so it must not be
    // kept across a growth, which frees the array the slot lies in.
    CORBA_String_sem_1_0 operator[](std::uint32_t index) {
        ci_check_sequence_index(index, _length);
        return CORBA_String_sem_1_0(&_buffer[index], _noRelease == 0);
    }
    const char* operator[](std::uint32_t index) const {
        ci_check_sequence_index(index, _length);
        return _buffer[index];
    }

    void _put(QEL_Codec& codec) const {
        codec.put_ulong(&_length, 1);
        for (std::uint32_t i = 0; i < _length; ++i)
            codec.put_string(_buffer[i], Bound);
    }
    void _get(QEL_Codec& codec) {
        std::uint32_t n = 0;
        codec.get_ulong(&n, 1);
        // A CORBA string starts with its four-octet length, so n strings take at least 4 * n
        // octets.
        codec.check_available(n, 4);
        length(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            // The text is read before the slot's old string is freed, so a read that throws leaves
            // that string in place.
            char* text = codec.get_string(Bound);
            CORBA_string_free(_buffer[i]);
            _buffer[i] = text;
        }
    }

    static char** allocbuf(std::uint32_t n) {
        // The trailing () makes the pointers null, so a slot that was never filled holds no stray
        // address when it is freed or replaced.
        auto** buffer = new (std::nothrow) char*[n ? n : 1]();
        if (!buffer)
            ci_throw(CORBA_NO_MEMORY(0, COMPLETED_NO));
        return buffer;
    }
    static void freebuf(char** buffer) { delete[] buffer; }

private:
    std::uint32_t _length = 0;
    std::uint32_t _maximum = 0;
    char** _buffer = nullptr;
    std::uint32_t _noRelease = 0;
};

// Characters or octets (E is char or unsigned char) in a plain array; Reserve octets are
// allocated by the default constructor, so contents up to that size are read in place.
template <class E, std::uint32_t Reserve = 0> class CiOctetSequence {
public:
    // With a Reserve of 256, lengths up to 256 stay in the first buffer and length(257) moves to
    // one of 257. A Reserve of 0 allocates nothing until the first growth.
    CiOctetSequence() {
        if (Reserve) {
            _buffer = allocbuf(Reserve);
            _maximum = Reserve;
        }
    }
    // Delegating gives the copy its own reserve. Once that constructor has finished, the
    // destructor runs even if the assignment throws, so the buffer is freed.
    CiOctetSequence(const CiOctetSequence& other) : CiOctetSequence() { *this = other; }
    CiOctetSequence& operator=(const CiOctetSequence& other) {
        if (this != &other) {
            length(other._length);
            // Two empty sequences may both have a null buffer, and memcpy must not be given null
            // pointers even for zero octets.
            if (other._length)
                std::memcpy(_buffer, other._buffer, other._length);
        }
        return *this;
    }
    ~CiOctetSequence() {
        if (!_noRelease)
            freebuf(_buffer);
    }

    std::uint32_t length() const { return _length; }
    void length(std::uint32_t n) {
        if (n > _maximum) {
            E* grown = allocbuf(n);
            if (_maximum) {
                std::memcpy(grown, _buffer, _maximum);
                // The old contents are overwritten with zeros once they are copied.
                std::memset(_buffer, 0, _maximum);
            }
            if (!_noRelease)
                freebuf(_buffer);
            _buffer = grown;
            _maximum = n;
            _noRelease = 0;
        }
        _length = n;
    }
    std::uint32_t maximum() const { return _maximum; }
    E& operator[](std::uint32_t index) {
        ci_check_sequence_index(index, _length);
        return _buffer[index];
    }
    const E& operator[](std::uint32_t index) const {
        ci_check_sequence_index(index, _length);
        return _buffer[index];
    }
    E* get_buffer() { return _buffer; }
    const E* get_buffer() const { return _buffer; }

    void _put(QEL_Codec& codec) const {
        codec.put_ulong(&_length, 1);
        // static_cast<E>(-1) is negative for a signed char and 255 for unsigned char, which
        // selects put_char or put_octet. if constexpr discards the other call, whose pointer type
        // would not match.
        if constexpr (sizeof(E) == 1 && static_cast<E>(-1) < 0)
            codec.put_char(_buffer, _length);
        else
            codec.put_octet(_buffer, _length);
    }
    void _get(QEL_Codec& codec) {
        std::uint32_t n = 0;
        codec.get_ulong(&n, 1);
        codec.check_available(n, 1);
        length(n);
        if constexpr (sizeof(E) == 1 && static_cast<E>(-1) < 0)
            codec.get_char(_buffer, n);
        else
            codec.get_octet(_buffer, n);
    }

    static E* allocbuf(std::uint32_t n) {
        auto* buffer = static_cast<E*>(BcSystem::alloc(n ? n : 1));
        if (!buffer)
            ci_throw(CORBA_NO_MEMORY(0, COMPLETED_NO));
        return buffer;
    }
    static void freebuf(E* buffer) {
        // BcSystem::free takes the address of the pointer. That is this function's own copy, so
        // the caller's pointer keeps its value and has to be replaced, as length() does.
        if (buffer)
            BcSystem::free(&buffer);
    }

private:
    std::uint32_t _length = 0;
    std::uint32_t _maximum = 0;
    E* _buffer = nullptr;
    std::uint32_t _noRelease = 0;
};

// Fixed arrays of N characters in a plain array of N-character elements.
template <std::uint32_t N> class CiCharArraySequence {
public:
    CiCharArraySequence() = default;
    CiCharArraySequence(const CiCharArraySequence& other) { *this = other; }
    CiCharArraySequence& operator=(const CiCharArraySequence& other) {
        if (this != &other) {
            length(other._length);
            if (other._length)
                std::memcpy(_buffer, other._buffer, std::size_t(N) * other._length);
        }
        return *this;
    }
    ~CiCharArraySequence() {
        if (!_noRelease)
            delete[] _buffer;
    }

    std::uint32_t length() const { return _length; }
    void length(std::uint32_t n) {
        if (n > _maximum) {
            // The cast makes the product a std::size_t instead of a 32-bit value, and the ()
            // zeroes characters that nobody has written yet.
            char* grown = new (std::nothrow) char[std::size_t(N) * n]();
            if (!grown)
                ci_throw(CORBA_NO_MEMORY(0, COMPLETED_NO));
            if (_maximum)
                std::memcpy(grown, _buffer, std::size_t(N) * _maximum);
            if (!_noRelease)
                delete[] _buffer;
            _buffer = grown;
            _maximum = n;
            _noRelease = 0;
        }
        _length = n;
    }
    std::uint32_t maximum() const { return _maximum; }
    // The N characters of element index (no terminator).
    char* operator[](std::uint32_t index) {
        ci_check_sequence_index(index, _length);
        // With N = 10, element 2 starts at offset 20.
        return _buffer + std::size_t(N) * index;
    }
    const char* operator[](std::uint32_t index) const {
        ci_check_sequence_index(index, _length);
        return _buffer + std::size_t(N) * index;
    }

    void _put(QEL_Codec& codec) const {
        codec.put_ulong(&_length, 1);
        for (std::uint32_t i = 0; i < _length; ++i)
            codec.put_char(_buffer + std::size_t(N) * i, N);
    }
    void _get(QEL_Codec& codec) {
        std::uint32_t n = 0;
        codec.get_ulong(&n, 1);
        // The arrays carry no length of their own on the wire, so n elements take N characters
        // each.
        codec.check_available(n, N);
        length(n);
        for (std::uint32_t i = 0; i < n; ++i)
            codec.get_char(_buffer + std::size_t(N) * i, N);
    }

private:
    std::uint32_t _length = 0;
    std::uint32_t _maximum = 0;
    char* _buffer = nullptr;
    std::uint32_t _noRelease = 0;
};
