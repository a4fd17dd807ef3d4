/*
 * Owns a heap copy of a text through BcSystem's strdup and free, with null standing for no text.
 */
#include "BcString.h"

#include "BcSystem.h"

BcString::BcString(const char* text) : m_text(BcSystem::strdup(text)) {}

BcString::~BcString() {
    BcSystem::free(&m_text);
}

BcString::BcString(const BcString& other) : m_text(BcSystem::strdup(other.m_text)) {}

BcString& BcString::operator=(const BcString& other) {
    if (this != &other)
        *this = other.m_text;
    return *this;
}

const char* BcString::operator=(const char* text) {
    if (text == m_text)
        return m_text;
    // Copied before the old text is freed, because the argument may point into the middle of that
    // text.
    char* copy = BcSystem::strdup(text);
    BcSystem::free(&m_text);
    m_text = copy;
    return m_text;
}
