/*
 * Allocates, copies and frees ORB strings, and gives them two kinds of holder: one that owns its
 * text and one that writes through to a sequence slot. Assigning a char* to the owner hands the
 * text over, while the other assignments store a copy.
 */
#include "CORBA_String.h"

#include "BcSystem.h"

// One byte more than asked, for the terminator: a length of 5 allocates 6.
char* CORBA_string_alloc(std::uint32_t length) {
    return static_cast<char*>(BcSystem::alloc(static_cast<unsigned long>(length) + 1));
}

char* CORBA_string_dup(const char* text) {
    if (!text)
        return nullptr;
    unsigned long length = BcSystem::strlen(text);
    char* copy = CORBA_string_alloc(static_cast<std::uint32_t>(length));
    if (copy)
        BcSystem::memmove(copy, text, length + 1);
    return copy;
}

void CORBA_string_free(char* text) {
    if (text)
        BcSystem::free(&text);
}

CORBA_String_mgr_1_0::CORBA_String_mgr_1_0(const CORBA_String_mgr_1_0& other)
    : m_ptr(CORBA_string_dup(other.m_ptr)) {}

// Takes ownership of the text without copying. Assigning the pointer already held must not free
// it, hence the comparison.
CORBA_String_mgr_1_0& CORBA_String_mgr_1_0::operator=(char* text) {
    if (text != m_ptr)
        CORBA_string_free(m_ptr);
    m_ptr = text;
    return *this;
}

CORBA_String_mgr_1_0& CORBA_String_mgr_1_0::operator=(const CORBA_String_mgr_1_0& other) {
    if (this != &other)
        *this = CORBA_string_dup(other.m_ptr);
    return *this;
}

CORBA_String_mgr_1_0::~CORBA_String_mgr_1_0() {
    CORBA_string_free(m_ptr);
    m_ptr = nullptr;
}

CORBA_String_sem_1_0& CORBA_String_sem_1_0::operator=(const char* text) {
    // Copied before the old text goes, so that a slot's own text can be assigned to it.
    char* copy = CORBA_string_dup(text);
    // Without the release flag the old text belongs to the array's owner and is left alone.
    if (m_release && *m_slot)
        CORBA_string_free(*m_slot);
    *m_slot = copy;
    return *this;
}
