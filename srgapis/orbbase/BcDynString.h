/*
 * Declares a text buffer that owns its memory through a manager and remembers whether formatting
 * adds to the text or replaces it.
 */
#pragma once

#include "BcMemoryObject.h"

#include <cstdarg>
#include <cstddef>

// A growable text buffer with printf-style formatting that appends (mode 1) or replaces.
class BcDynString : public BcMemoryObject {
public:
    static constexpr std::size_t FORMAT_AREA = 9096;

    BcDynString(int mode, BcMemory* manager);
    BcDynString(std::size_t capacity, int mode, BcMemory* manager);
    BcDynString(const char* text, int mode, BcMemory* manager);
    ~BcDynString() override;

    // Makes room for n characters plus the terminator. When the buffer grows, keep = false empties
    // the text.
    char* reserve(std::size_t n, bool keep);
    char* assign(const char* text);
    char* append(const char* text);
    std::size_t length() const;
    const char* format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* vformat(const char* format, va_list arguments);
    // Null until a first allocation succeeds.
    const char* c_str() const { return m_buffer; }
    std::size_t capacity() const { return m_capacity; }
    int mode() const { return m_mode; }

private:
    char* m_buffer = nullptr;
    // Characters that fit, the terminator not counted.
    std::size_t m_capacity = 0;
    int m_mode;
    BcMemory* m_manager;
};
