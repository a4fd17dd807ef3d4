/*
 * Wraps C runtime calls with null checks, a size limit on allocation and comparison results
 * reduced to -1, 0 or 1. It also keeps a table of process-wide slots, which alloc_global_slot
 * hands out by index and the set and get functions then use, all through one lock object. The
 * formatting functions at the end build strings of any length by measuring first when a small
 * buffer does not suffice.
 */
#include "BcSystem.h"

#include "BcAssert.h"
#include "BcThreadLock.h"
#include "BcTraceGroups.h"
#include "BcTracer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <unistd.h>

namespace {

struct SlotAnchor {
    std::int32_t length;
    BcSystem::GlobalSlot* entries;
};

// Created with the first slot, so an index must come from alloc_global_slot before data is set or
// read.
SlotAnchor* s_anchor = nullptr;
// Slots handed out so far; the anchor's length tells how many entries the table really has.
long s_slotCount = 0; // bcGlobDatSlotCnt

BcThreadLock& globalLock() {
    // Built on first use, so it is ready even when another file's static initialiser asks for a
    // slot.
    static BcThreadLock lock;
    return lock;
}

int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Grows the slot table to the number of slots handed out, clearing the new entries.
void growSlots() {
    // The table may move here, so a pointer or reference to an entry must not be kept across a
    // call.
    auto* entries = static_cast<BcSystem::GlobalSlot*>(BcSystem::realloc(
        s_anchor->entries, static_cast<unsigned long>(s_slotCount) * sizeof(BcSystem::GlobalSlot)));
    BC_ASSERT(entries != nullptr);
    // realloc leaves the added bytes undefined, and set_global_data would otherwise call a garbage
    // cleanup pointer.
    for (long i = s_anchor->length; i < s_slotCount; ++i)
        entries[i] = BcSystem::GlobalSlot{};
    s_anchor->entries = entries;
    s_anchor->length = static_cast<std::int32_t>(s_slotCount);
}

// The name sources of the principal: fixed texts, so that no host or account name of the
// user's machine leaves it.
const char* const PLACEHOLDER_DOMAIN_NAME = "localhost.localdomain";
const char* const PLACEHOLDER_USER_ID = "dummyusr";

} // namespace

namespace BcSystem {

void* alloc(unsigned long size) {
    if (size > MAX_ALLOC_SIZE) {
        BcTracer::global()->trace(
            bcTraceSystem(), TRACE_ERROR,
            "BcSystem::alloc: tried to allocate %lu bytes which is more than MAX_ALLOC_SIZE (=%lu)",
            size, MAX_ALLOC_SIZE);
        return nullptr;
    }
    // A size of 0 becomes one byte, so that null means failure and not an empty block.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        BcTracer::global()->trace(bcTraceSystem(), TRACE_ERROR,
                                  "BcSystem::alloc(%lu) returned NULL", size);
    return block;
}

void* realloc(void* pointer, unsigned long size) {
    if (size > MAX_ALLOC_SIZE) {
        BcTracer::global()->trace(bcTraceSystem(), TRACE_ERROR,
                                  "BcSystem::realloc: tried to allocate %lu bytes which is more "
                                  "than MAX_ALLOC_SIZE (=%lu)",
                                  size, MAX_ALLOC_SIZE);
        return nullptr;
    }
    // On failure the old block stays valid and still belongs to the caller, who must not overwrite
    // the only pointer to it with the result.
    void* block = std::realloc(pointer, size ? size : 1);
    if (!block)
        BcTracer::global()->trace(bcTraceSystem(), TRACE_ERROR,
                                  "BcSystem::realloc(%p,%lu) returned NULL", pointer, size);
    return block;
}

// Takes the address of the caller's pointer, not the pointer itself, and clears it, so a second
// call on the same variable does nothing.
void free(void* holder) {
    if (!holder)
        return;
    void** pointer = static_cast<void**>(holder);
    if (*pointer) {
        std::free(*pointer);
        *pointer = nullptr;
    }
}

// Returns n even when a null argument meant that nothing was copied.
unsigned long memmove(void* dst, const void* src, unsigned long n) {
    if (dst && src && n)
        std::memmove(dst, src, n);
    return n;
}

void memset(void* dst, int byte, unsigned long n) {
    if (dst && n)
        std::memset(dst, byte & 0xFF, n);
}

int memcmp(const void* a, const void* b, unsigned long n) {
    if (n == 0 || a == b)
        return 0;
    // A null block sorts before one that is not null.
    if (!a || !b)
        return a ? 1 : -1;
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    for (unsigned long i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

const char* strstr(const char* text, const char* part) {
    if (!text || !part)
        return nullptr;
    return std::strstr(text, part);
}

const char* strchr(const char* text, int c) {
    if (!text)
        return nullptr;
    return std::strchr(text, c);
}

// There is no bound: dst needs room for the text and its terminator.
char* strcpy(char* dst, const char* src) {
    if (!dst || !src)
        return nullptr;
    return std::strcpy(dst, src);
}

char* strdup(const char* text) {
    if (!text)
        return nullptr;
    return ::strdup(text);
}

unsigned long strlen(const char* text) {
    return text ? std::strlen(text) : 0;
}

int strcmp(const char* a, const char* b) {
    if (!a && !b)
        return 0;
    // The answer is -1 whichever side is null, so here it tells that the texts differ, not which
    // comes first.
    if (!a || !b)
        return -1;
    return sign(std::strcmp(a, b)); // strcmp compares as unsigned char
}

int strcmpi(const char* a, const char* b) {
    if (!a && !b)
        return 0;
    if (!a || !b)
        return -1;
    return sign(::strcasecmp(a, b));
}

int strncmp(const char* a, const char* b, unsigned long n) {
    if (!a && !b)
        return 0;
    if (!a || !b)
        return -1;
    return sign(std::strncmp(a, b, n));
}

int strnicmp(const char* a, const char* b, unsigned long n) {
    if (!a && !b)
        return 0;
    if (!a || !b)
        return -1;
    return sign(::strncasecmp(a, b, n));
}

char* strtok(char* text, const char* delimiters) {
    if (!delimiters)
        return nullptr;
    // A null text continues the previous one. The position lives in the C runtime and the
    // delimiters are overwritten in the text, so two texts cannot be split in turns.
    return std::strtok(text, delimiters);
}

long strtol(const char* text, char** end, int base) {
    // The end pointer is left untouched in this case, so a caller that reads it must set it
    // beforehand.
    if (!text)
        return 0;
    return std::strtol(text, end, base);
}

int vsnprintf(char* buffer, unsigned long size, const char* format, va_list arguments) {
    if (!format)
        return 0;
    // Returns the length the full text needs, which may be larger than the buffer.
    return std::vsnprintf(buffer, size, format, arguments);
}

void now(BcTimeValue& time) {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    time.sec = static_cast<std::int32_t>(ts.tv_sec);
    // Cut to whole milliseconds: 123,456,789 ns gives 123 and then 123,000 microseconds.
    time.usec = static_cast<std::int32_t>(ts.tv_nsec / 1000000) * 1000;
}

// Takes the bare program name from a command line. For "/opt/a.b/run.sh -x" the scan stops at the
// blank, begin moves past the last slash to "run.sh", and the first dot ends the name at "run".
// The caller owns the result.
char* progname(const char* path) {
    if (!path)
        return nullptr;
    const char* stop = path;
    while (*stop && *stop != ' ' && *stop != '\t')
        ++stop;
    // Linux paths use '/', so it separates folders as the backslash does.
    const char* begin = path;
    for (const char* p = path; p < stop; ++p)
        if (*p == '\\' || *p == '/')
            begin = p + 1;
    // Searched from the start of the name, so dots in folder names do not count; a name that
    // begins with a dot gives an empty text.
    const char* end = begin;
    while (end < stop && *end != '.')
        ++end;
    std::size_t n = static_cast<std::size_t>(end - begin);
    char* name = static_cast<char*>(std::malloc(n + 1));
    if (!name)
        return nullptr;
    std::memcpy(name, begin, n);
    name[n] = '\0';
    return name;
}

void exit(int code) {
    BcTracer::global()->trace(bcTraceSystem(), TRACE_INFO, "BcSystem::exit(%d)", code & 255);
    // Only the low eight bits reach the system: 256 ends as 0 and -1 as 255.
    std::exit(code & 255);
}

bool is_readable(const char* path) {
    return path && ::access(path, R_OK) == 0;
}

int printf(const char* format, ...) {
    if (!format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    int n = std::vprintf(format, arguments);
    va_end(arguments);
    return n;
}

long alloc_global_slot() {
    BcThreadLockGuard guard(globalLock());
    if (!s_anchor) {
        s_anchor = static_cast<SlotAnchor*>(alloc(sizeof(SlotAnchor)));
        BC_ASSERT(s_anchor != nullptr);
        s_anchor->length = 0;
        s_anchor->entries = nullptr;
    }
    // Indexes count up from 0 and are not given back, so an index stays valid for the rest of the
    // run.
    long index = s_slotCount++;
    growSlots();
    return index;
}

void set_global_data(long index, void* object, SlotCleanup cleanup) {
    BcThreadLockGuard guard(globalLock());
    BC_ASSERT_TEXT(s_anchor != nullptr, "anchor != NULL");
    BC_ASSERT_TEXT(index >= 0 && index < s_slotCount, "idx < bcGlobDatSlotCnt");
    if (index >= s_anchor->length)
        growSlots();
    GlobalSlot& entry = s_anchor->entries[index];
    // The cleanup receives the entry, not the object, and runs while the entry still holds the old
    // object. It also runs when the same object is set again.
    if (entry.cleanup)
        entry.cleanup(&entry);
    entry.object = object;
    entry.cleanup = cleanup;
}

void* get_global_data(long index) {
    BcThreadLockGuard guard(globalLock());
    BC_ASSERT_TEXT(s_anchor != nullptr, "anchor != NULL");
    BC_ASSERT_TEXT(index >= 0 && index < s_slotCount, "idx < bcGlobDatSlotCnt");
    if (index < 0 || index >= s_anchor->length)
        return nullptr;
    return s_anchor->entries[index].object;
}

char* gethostname() {
    BcTraceScope scope;
    BcTracer* tracer = scope.tracer();
    tracer->enter(bcTraceSystem(), nullptr, "BcSystem::gethostname", nullptr);
    // The caller owns the copy, here and in getusername.
    char* name = strdup(PLACEHOLDER_DOMAIN_NAME);
    tracer->leave(bcTraceSystem(), "= %s", name);
    return name;
}

char* getusername() {
    BcTraceScope scope;
    BcTracer* tracer = scope.tracer();
    tracer->enter(bcTraceSystem(), nullptr, "BcSystem::getusername", nullptr);
    char* name = strdup(PLACEHOLDER_USER_ID);
    tracer->leave(bcTraceSystem(), "= %s", name);
    return name;
}

} // namespace BcSystem

std::string bcFormatV(const char* format, va_list arguments) {
    if (!format)
        return {};
    char small[512];
    va_list copy;
    // The first pass uses up its argument list, so it works on a copy and the original remains for
    // a second pass.
    va_copy(copy, arguments);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // Up to 511 characters fit beside the terminator. A result of 600 takes the second pass, which
    // writes 600 characters and puts the terminator on the string's own closing null.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string bcFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = bcFormatV(format, arguments);
    va_end(arguments);
    return text;
}
