#pragma once

#include <cstdint>

class QEL_Codec;

// A sequence of octets: object keys, principals, profile and service-context data.
class CORBA_OctetSeq {
public:
    CORBA_OctetSeq() = default;
    // Over an existing buffer; the sequence frees it only when release is set.
    CORBA_OctetSeq(std::uint32_t maximum, std::uint32_t length, unsigned char* buffer,
                   bool release = false);
    CORBA_OctetSeq(const CORBA_OctetSeq& other);
    CORBA_OctetSeq& operator=(const CORBA_OctetSeq& other);
    ~CORBA_OctetSeq();

    std::uint32_t length() const { return _length; }
    void length(std::uint32_t n);
    std::uint32_t maximum() const { return _maximum; }
    bool borrowed() const { return _borrowed != 0; }
    unsigned char& operator[](std::uint32_t index);
    const unsigned char& operator[](std::uint32_t index) const;
    unsigned char* get_buffer() { return _buffer; }
    const unsigned char* get_buffer() const { return _buffer; }

    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);

    static unsigned char* allocbuf(std::uint32_t n);
    static void freebuf(unsigned char* buffer);

private:
    std::uint32_t _length = 0;
    std::uint32_t _maximum = 0;
    unsigned char* _buffer = nullptr;
    std::uint32_t _borrowed = 0;
};
