#pragma once

#include "BcMemoryObject.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <exception>

// Base of the library's exceptions.
class BcException : public BcMemoryObject {
public:
    ~BcException() override = default;
};

// A failure inside the I/O framework: category (100 usage or internal state, 101 local system
// service, 102 connection to the peer), detail code, completion status (1 not completed,
// 2 maybe completed) and a text of at most 511 characters. Raised by value.
class IoException : public BcException, public std::exception {
public:
    static constexpr std::size_t TEXT_SIZE = 512;

    IoException(std::int32_t category, std::int32_t detail, std::int32_t completion,
                const char* format, ...) __attribute__((format(printf, 5, 6)));
    IoException(std::int32_t category, std::int32_t detail, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    IoException(const IoException& other);
    IoException& operator=(const IoException& other);
    ~IoException() override = default;

    std::int32_t category() const { return m_category; }
    std::int32_t detail() const { return m_detail; }
    std::int32_t completion() const { return m_completion; }
    const char* text() const { return m_text; }
    const char* what() const noexcept override { return m_text; }

private:
    void init(const char* format, va_list arguments);

    std::int32_t m_category;
    std::int32_t m_detail;
    std::int32_t m_completion;
    char m_text[TEXT_SIZE];
};

// Detail codes of category 102 (connection to the peer) that name the cause, so that the
// caller learns what to mend.
namespace IoPeerFailure {
constexpr std::int32_t REFUSED = 20;
constexpr std::int32_t TLS_HANDSHAKE = 21;
constexpr std::int32_t CERTIFICATE_NOT_TRUSTED = 22;
constexpr std::int32_t CERTIFICATE_EXPIRED = 23;
constexpr std::int32_t CERTIFICATE_OTHER_HOST = 24;
constexpr std::int32_t TIMEOUT = 25;
} // namespace IoPeerFailure

// Taken at fixed places by the framework; with one thread it does nothing.
class BcThreadSema {
public:
    virtual ~BcThreadSema() = default;
    virtual void wait() {}
    virtual void post() {}
    virtual int is_valid() const { return 1; }
};
