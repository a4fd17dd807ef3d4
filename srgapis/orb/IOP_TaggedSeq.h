/*
 * Holds tagged octet sequences and moves them through a QEL_Codec. One template serves profiles,
 * components and service contexts: member pointers tell it which fields of the element are the tag
 * and the data. On the wire come the count, then each tag followed by its octets.
 */
#pragma once

#include "CORBA_OctetSeq.h"
#include "CiSequenceIndex.h"
#include "QEL_Codec.h"

#include <cstdint>

struct IOP_TaggedProfile {
    std::uint32_t tag = 0;
    CORBA_OctetSeq profile_data;
};

struct IOP_TaggedComponent {
    std::uint32_t tag = 0;
    CORBA_OctetSeq component_data;
};

struct IOP_ServiceContext {
    std::uint32_t context_id = 0;
    CORBA_OctetSeq context_data;
};

// The sequences of (tag, octets) elements: one implementation for the three kinds.
template <class E, std::uint32_t E::*Tag, CORBA_OctetSeq E::*Data> class IOP_TaggedSeq {
public:
    IOP_TaggedSeq() = default;
    // The member initialisers have already set up an empty sequence, so assignment can work on it.
    IOP_TaggedSeq(const IOP_TaggedSeq& other) { *this = other; }
    IOP_TaggedSeq& operator=(const IOP_TaggedSeq& other) {
        if (this != &other) {
            // Reuses the present buffer when it is large enough; elements are then copied one by
            // one.
            length(other._length);
            for (std::uint32_t i = 0; i < other._length; ++i)
                _buffer[i] = other._buffer[i];
        }
        return *this;
    }
    ~IOP_TaggedSeq() { delete[] _buffer; }

    std::uint32_t length() const { return _length; }
    std::uint32_t maximum() const { return _maximum; }
    // Above the maximum a buffer of exactly n elements takes the old ones over.
    void length(std::uint32_t n) {
        // Shrinking only lowers _length: the elements beyond it stay in the buffer and reappear if
        // the length rises again within the maximum. With a maximum of 4, length(6) allocates six
        // and copies all four, after which references to old elements are invalid.
        if (n > _maximum) {
            E* grown = new E[n];
            for (std::uint32_t i = 0; i < _maximum; ++i)
                grown[i] = _buffer[i];
            delete[] _buffer;
            _buffer = grown;
            _maximum = n;
        }
        _length = n;
    }
    E& operator[](std::uint32_t index) {
        ci_check_sequence_index(index, _length);
        return _buffer[index];
    }
    const E& operator[](std::uint32_t index) const {
        ci_check_sequence_index(index, _length);
        return _buffer[index];
    }

    void _put(QEL_Codec& codec) const {
        codec.put_ulong(&_length, 1);
        for (std::uint32_t i = 0; i < _length; ++i) {
            codec.put_ulong(&(_buffer[i].*Tag), 1);
            (_buffer[i].*Data)._put(codec);
        }
    }
    void _get(QEL_Codec& codec) {
        std::uint32_t n = 0;
        codec.get_ulong(&n, 1);
        // Every element takes at least its tag and its length.
        codec.check_available(n, 8);
        length(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            codec.get_ulong(&(_buffer[i].*Tag), 1);
            (_buffer[i].*Data)._get(codec);
        }
    }

private:
    // _length never exceeds _maximum, the number of elements _buffer really has; _buffer is owned
    // and stays null until a length above zero is set.
    std::uint32_t _length = 0;
    std::uint32_t _maximum = 0;
    E* _buffer = nullptr;
    std::uint32_t _release = 1;
};

using IOP_TaggedProfileSeq =
    IOP_TaggedSeq<IOP_TaggedProfile, &IOP_TaggedProfile::tag, &IOP_TaggedProfile::profile_data>;
using IOP_TaggedComponentSeq = IOP_TaggedSeq<IOP_TaggedComponent, &IOP_TaggedComponent::tag,
                                             &IOP_TaggedComponent::component_data>;
using IOP_ServiceContextList = IOP_TaggedSeq<IOP_ServiceContext, &IOP_ServiceContext::context_id,
                                             &IOP_ServiceContext::context_data>;
