/*
 * Declares the runtime layer that the other classes use for memory, text, time and global slots.
 * Texts returned as non-const char pointers by strdup, progname, gethostname and getusername
 * belong to the caller and go back through free.
 */
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Seconds and microseconds (0 to 999,999).
struct BcTimeValue {
    std::int32_t sec = 0;
    std::int32_t usec = 0;
};

// The thin layer between the library and the C runtime and operating system. A null argument
// never reaches the C runtime.
namespace BcSystem {

// Largest single request in bytes, 16,777,215; alloc and realloc return null above it.
inline constexpr unsigned long MAX_ALLOC_SIZE = 0xFFFFFF;

void* alloc(unsigned long size);
void* realloc(void* pointer, unsigned long size);
// Expects the address of a pointer variable, although the void type accepts a plain pointer
// without complaint.
void free(void* holder);

unsigned long memmove(void* dst, const void* src, unsigned long n);
void memset(void* dst, int byte, unsigned long n);
int memcmp(const void* a, const void* b, unsigned long n);
const char* strstr(const char* text, const char* part);
const char* strchr(const char* text, int c);
char* strcpy(char* dst, const char* src);
char* strdup(const char* text);
unsigned long strlen(const char* text);
int strcmp(const char* a, const char* b);
int strcmpi(const char* a, const char* b);
int strncmp(const char* a, const char* b, unsigned long n);
int strnicmp(const char* a, const char* b, unsigned long n);
char* strtok(char* text, const char* delimiters);
long strtol(const char* text, char** end, int base);
int vsnprintf(char* buffer, unsigned long size, const char* format, va_list arguments);

void now(BcTimeValue& time);
char* progname(const char* path);
[[noreturn]] void exit(int code);
bool is_readable(const char* path);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

using SlotCleanup = void (*)(void* entry);
struct GlobalSlot {
    void* object = nullptr;
    // Called with the address of this entry when set_global_data replaces its contents.
    SlotCleanup cleanup = nullptr;
};
long alloc_global_slot();
void set_global_data(long index, void* object, SlotCleanup cleanup);
void* get_global_data(long index);

char* gethostname();
char* getusername();

} // namespace BcSystem

// printf-style formatting into a std::string (no length limit).
std::string bcFormatV(const char* format, va_list arguments);
// The attribute lets the compiler check the arguments against the format.
std::string bcFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
