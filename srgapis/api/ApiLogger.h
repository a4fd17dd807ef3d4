#pragma once

#include <cstdint>

#include "RWStandIns.h"

// The API layer's own log: "SrgApi.log" in the current folder, entries chosen by the bit
// mask in SRGLOGLEVEL (1 warning, 2 trace, 4 error), read again for every entry.
class ApiLogger {
public:
    enum Level : std::uint32_t { WARNING = 1, TRACE = 2, ERROR = 4 };

    static ApiLogger* Instance();

    void writeToLog(int level, const RWCString& entry);
    void writeToLog(int level, const RWCString& entry, int value);
    // Eight octets a line; the whole dump goes into the file at once, and nothing of it is
    // formatted when the level is not written.
    void writeDump(int level, const void* data, int length);
    // Whether SRGLOGLEVEL asks for entries of the level now.
    static bool isWritten(int level);

    // The entry as it is written: the values of secret pairs (name=value with a password,
    // session or authentication name) are masked.
    static RWCString maskSecrets(const RWCString& entry);

protected:
    ApiLogger() = default;

private:
    static ApiLogger* mInstance;
};

// Entering and leaving entries of traced operations.
inline void srgTraceEnter(const char* name) {
    ApiLogger::Instance()->writeToLog(ApiLogger::TRACE, RWCString("entering ") + name);
}
inline void srgTraceLeave(const char* name) {
    ApiLogger::Instance()->writeToLog(ApiLogger::TRACE, RWCString("leaving ") + name);
}
// One trace entry as it stands.
inline void srgTrace(const char* text) {
    ApiLogger::Instance()->writeToLog(ApiLogger::TRACE, RWCString(text));
}
