#pragma once

#include "CORBA_String.h"

#include <cstdint>

// A sequence of ORB strings: argument lists, configuration listings, authorization pairs.
class CORBA_StringSeq {
public:
    CORBA_StringSeq() = default;
    explicit CORBA_StringSeq(std::uint32_t maximum);
    // Over an existing array (an argument vector): borrowed unless release is set.
    CORBA_StringSeq(std::uint32_t count, char** array, bool release = false);
    CORBA_StringSeq(const CORBA_StringSeq& other);
    CORBA_StringSeq& operator=(const CORBA_StringSeq& other);
    ~CORBA_StringSeq();

    std::uint32_t length() const { return _length; }
    void length(std::uint32_t n);
    std::uint32_t maximum() const { return _maximum; }
    bool borrowed() const { return _borrowed != 0; }
    CORBA_String_sem_1_0 operator[](std::uint32_t index);
    const char* operator[](std::uint32_t index) const;

    static char** allocbuf(std::uint32_t n);

private:
    void freeAll();

    std::uint32_t _length = 0;
    std::uint32_t _maximum = 0;
    char** _buffer = nullptr;
    std::uint32_t _borrowed = 0;
};
