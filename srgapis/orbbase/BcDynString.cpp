/*
 * Keeps one null-terminated text in a buffer obtained from a memory manager and grows it on
 * demand. Assigning and appending call reserve and then copy only if the capacity suffices, so a
 * failed growth leaves the earlier text in place. Formatting builds its result in a stack area and
 * hands it to append or assign, as the mode says.
 */
#include "BcDynString.h"

#include "BcBaseMemory.h"
#include "BcSystem.h"

#include <cstdio>
#include <cstring>

BcDynString::BcDynString(int mode, BcMemory* manager)
    : m_mode(mode), m_manager(manager ? manager : BcBaseMemory::instance()) {}

BcDynString::BcDynString(std::size_t capacity, int mode, BcMemory* manager)
    : BcDynString(mode, manager) {
    reserve(capacity, false);
}

BcDynString::BcDynString(const char* text, int mode, BcMemory* manager)
    : BcDynString(mode, manager) {
    assign(text);
}

BcDynString::~BcDynString() {
    m_manager->release(&m_buffer);
}

char* BcDynString::reserve(std::size_t n, bool keep) {
    if (n < m_capacity)
        return m_buffer;
    bool hadBuffer = m_buffer != nullptr;
    // One byte more than the capacity, for the terminator: reserve(8, true) asks for 9 bytes and
    // records a capacity of 8.
    char* grown = static_cast<char*>(m_manager->realloc(m_buffer, n + 1));
    if (!grown)
        return m_buffer;
    m_buffer = grown;
    // A fresh block holds no text yet, so it is terminated even when keep is set; append would
    // otherwise copy behind garbage.
    if (!hadBuffer || !keep)
        m_buffer[0] = '\0';
    m_capacity = n;
    return m_buffer;
}

char* BcDynString::assign(const char* text) {
    if (!text)
        text = "";
    std::size_t n = std::strlen(text);
    if (text >= m_buffer && m_buffer && text <= m_buffer + m_capacity) {
        // Assigning a part of the own buffer: keep it while the buffer may move.
        char* copy = BcSystem::strdup(text);
        reserve(n + 1, false);
        if (m_buffer && n + 1 <= m_capacity + 1)
            std::memcpy(m_buffer, copy, n + 1);
        BcSystem::free(&copy);
        return m_buffer;
    }
    reserve(n + 1, false);
    if (m_buffer && n <= m_capacity)
        std::memcpy(m_buffer, text, n + 1);
    return m_buffer;
}

char* BcDynString::append(const char* text) {
    if (!text)
        text = "";
    std::size_t len = length();
    std::size_t n = std::strlen(text);
    reserve(len + n + 1, true);
    // With 3 characters held and 4 added, 8 are reserved and 5 bytes go to offset 3, terminator
    // included.
    if (m_buffer && len + n <= m_capacity)
        std::memcpy(m_buffer + len, text, n + 1);
    return m_buffer;
}

std::size_t BcDynString::length() const {
    return m_buffer ? std::strlen(m_buffer) : 0;
}

const char* BcDynString::format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const char* result = vformat(format, arguments);
    va_end(arguments);
    return result;
}

const char* BcDynString::vformat(const char* format, va_list arguments) {
    char area[FORMAT_AREA];
    area[0] = '\0';
    // A longer result is cut to 9095 characters. The separate area lets an argument point into
    // this object's own buffer.
    if (format)
        std::vsnprintf(area, sizeof area, format, arguments);
    if (m_mode == 1)
        append(area);
    else
        assign(area);
    return m_buffer;
}
