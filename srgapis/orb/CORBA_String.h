#pragma once

#include <cstdint>

// ORB strings: NUL-terminated texts on the process heap. Every text the ORB or the codec
// hands out is freed with CORBA_string_free.
char* CORBA_string_alloc(std::uint32_t length);
char* CORBA_string_dup(const char* text);
void CORBA_string_free(char* text);

// An owned string member of generated structures, exceptions and unions.
class CORBA_String_mgr_1_0 {
public:
    CORBA_String_mgr_1_0() = default;
    CORBA_String_mgr_1_0(char* text) : m_ptr(text) {}
    CORBA_String_mgr_1_0(const CORBA_String_mgr_1_0& other);
    CORBA_String_mgr_1_0& operator=(char* text);
    CORBA_String_mgr_1_0& operator=(const CORBA_String_mgr_1_0& other);
    ~CORBA_String_mgr_1_0();

    operator const char*() const { return m_ptr; }
    const char* in() const { return m_ptr; }
    char*& inout() { return m_ptr; }

private:
    char* m_ptr = nullptr;
};

// Stands for one slot of a string sequence; assigning a text stores a copy of it.
class CORBA_String_sem_1_0 {
public:
    CORBA_String_sem_1_0(char** slot, std::uint32_t release) : m_slot(slot), m_release(release) {}
    CORBA_String_sem_1_0& operator=(const char* text);
    CORBA_String_sem_1_0& operator=(const CORBA_String_sem_1_0& other) {
        return *this = static_cast<const char*>(*other.m_slot);
    }
    ~CORBA_String_sem_1_0() = default;

    operator const char*() const { return *m_slot; }
    const char* in() const { return *m_slot; }

private:
    char** m_slot;
    std::uint32_t m_release;
};
