#pragma once

#include <cstdint>

class CORBA_Object_1_0;
class IoMsg;

// The marshalling interface every value on the wire goes through. Each basic operation takes
// the first of count elements, so arrays and single values share one call.
class QEL_Codec {
public:
    explicit QEL_Codec(IoMsg* message) : m_message(message) {}
    virtual ~QEL_Codec() = default;
    QEL_Codec(const QEL_Codec&) = delete;
    QEL_Codec& operator=(const QEL_Codec&) = delete;

    virtual void reset();
    virtual void set_message(IoMsg* message) { m_message = message; }
    virtual IoMsg* get_message() const { return m_message; }
    virtual void set_byte_order(unsigned char order) = 0;
    virtual std::uint32_t position() = 0;
    virtual std::int16_t max_alignment() const { return m_maxAlignment; }

    virtual void get_short(std::int16_t* values, std::uint32_t count) = 0;
    virtual void get_long(std::int32_t* values, std::uint32_t count) = 0;
    virtual void get_ushort(std::uint16_t* values, std::uint32_t count) = 0;
    virtual void get_ulong(std::uint32_t* values, std::uint32_t count) = 0;
    virtual void get_float(float* values, std::uint32_t count) = 0;
    virtual void get_double(double* values, std::uint32_t count) = 0;
    virtual void get_boolean(std::int32_t* values, std::uint32_t count) = 0;
    virtual void get_char(char* values, std::uint32_t count) = 0;
    virtual void get_octet(unsigned char* values, std::uint32_t count) = 0;
    virtual void get_longlong(std::int64_t* values, std::uint32_t count) = 0;
    virtual void get_ulonglong(std::uint64_t* values, std::uint32_t count) = 0;
    // Each element is a 16-octet slot; the top 10 octets of the value land in its first 10.
    virtual void get_longdouble(unsigned char* slots, std::uint32_t count) = 0;
    virtual void get_wchar(std::uint16_t* values, std::uint32_t count) = 0;
    virtual std::uint32_t get_enum(std::uint32_t bound) = 0;
    // A new string (free it with CORBA_string_free); bound 0 is unbounded.
    virtual char* get_string(std::uint32_t bound) = 0;

    virtual void put_short(const std::int16_t* values, std::uint32_t count) = 0;
    virtual void put_long(const std::int32_t* values, std::uint32_t count) = 0;
    virtual void put_ushort(const std::uint16_t* values, std::uint32_t count) = 0;
    virtual void put_ulong(const std::uint32_t* values, std::uint32_t count) = 0;
    virtual void put_float(const float* values, std::uint32_t count) = 0;
    virtual void put_double(const double* values, std::uint32_t count) = 0;
    virtual void put_boolean(const std::int32_t* values, std::uint32_t count) = 0;
    virtual void put_char(const char* values, std::uint32_t count) = 0;
    virtual void put_octet(const unsigned char* values, std::uint32_t count) = 0;
    virtual void put_longlong(const std::int64_t* values, std::uint32_t count) = 0;
    virtual void put_ulonglong(const std::uint64_t* values, std::uint32_t count) = 0;
    virtual void put_longdouble(const unsigned char* slots, std::uint32_t count) = 0;
    virtual void put_wchar(const std::uint16_t* values, std::uint32_t count) = 0;
    virtual void put_enum(std::uint32_t value, std::uint32_t bound) = 0;
    virtual void put_string(const char* text, std::uint32_t bound) = 0;

    // An object reference read as an IOR (type id and profiles) through the process's ORB; a
    // new reference, or null for the empty IOR.
    virtual CORBA_Object_1_0* get_object();
    // The reference's IOR, the empty IOR for null.
    virtual void put_object(const CORBA_Object_1_0* reference);

    virtual std::uint32_t get_word() const { return m_word; }
    virtual void set_word(std::uint32_t word) { m_word = word; }

    // Before a sequence of count elements of at least elementSize octets each is allocated:
    // MARSHAL unless the message still holds that many octets.
    void check_available(std::uint64_t count, std::uint32_t elementSize);

protected:
    IoMsg* m_message;
    std::uint32_t m_word = 0;
    std::int16_t m_maxAlignment = -1;
};
