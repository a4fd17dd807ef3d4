#pragma once

#include "BcMemoryObject.h"
#include "BcThreadLock.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

class BcContext;
class BcDynString;

// Trace levels; TRACE_MAX is a threshold only.
enum BcTraceLevel {
    TRACE_EMERG = 0,
    TRACE_ALERT = 1,
    TRACE_CRIT = 2,
    TRACE_ERROR = 3,
    TRACE_WARN = 4,
    TRACE_NOTICE = 5,
    TRACE_INFO = 6,
    TRACE_DBG_LO = 7,
    TRACE_DBG_ME = 8,
    TRACE_DBG_HI = 9,
    TRACE_MAX = 10
};

// One per source file; its name is also the configuration key of its threshold offset.
class BcTraceGroup {
public:
    explicit BcTraceGroup(const char* name, const char* displayName = nullptr);
    ~BcTraceGroup();
    BcTraceGroup(const BcTraceGroup&) = delete;
    BcTraceGroup& operator=(const BcTraceGroup&) = delete;

    int index() const { return m_index; }
    const char* name() const { return m_name; }
    const char* display_name() const { return m_displayName; }
    BcTraceGroup* next() const { return m_next; }

    static BcTraceGroup* head();
    static int count();

private:
    int m_index = -1;
    const char* m_name;
    const char* m_displayName;
    BcTraceGroup* m_next = nullptr;
};

// The one log writer of the library. Lines go to an in-memory buffer until configure, then
// to the log file; TRACESTDERR copies everything to standard error. The ORB is single-threaded,
// but a server in the same process (a test gateway, the interop bridge) decodes with the same
// classes on a thread of its own, so each line and the log file are written under one lock.
class BcTracer : public BcMemoryObject {
public:
    explicit BcTracer(BcMemory* manager);
    ~BcTracer() override;

    static BcTracer* instance(BcMemory* manager);
    static BcTracer* global();

    void trace(const BcTraceGroup& group, int level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void vtrace(const BcTraceGroup& group, int level, const char* format, va_list arguments);
    void trace_errno(const BcTraceGroup& group, int level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void enter(const BcTraceGroup& group, const void* self, const char* method, const char* format,
               ...) __attribute__((format(printf, 5, 6)));
    void leave(const BcTraceGroup& group, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    void not_implemented(const BcTraceGroup& group, const char* className, const char* method);
    int threshold(const BcTraceGroup& group) const;
    bool enabled(const BcTraceGroup& group, int level) const { return threshold(group) >= level; }

    void configure(BcContext* context, const char* programName);
    void flush_all();

    void deeper() { ++m_depth; }
    void shallower() {
        int depth = m_depth.load();
        while (depth > 0 && !m_depth.compare_exchange_weak(depth, depth - 1)) {
        }
    }
    int depth() const { return m_depth; }

    // Called by each group as it registers.
    void group_registered(const BcTraceGroup& group);

    // Broken-down local time of a line's header.
    struct LocalTime {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    };
    // Seams for tests: the clock of the line headers, the seconds clock of the open and move
    // intervals, and the process id.
    void set_clock(std::function<LocalTime()> localTime, std::function<std::time_t()> seconds);
    void set_pid(long pid) { m_pid = pid; }

    const char* log_path() const { return m_logPath.empty() ? nullptr : m_logPath.c_str(); }
    bool file_mode() const { return m_fileMode; }
    bool configured() const { return m_configured; }
    int threshold_base() const { return m_base; }
    const char* program_name() const { return m_programName.c_str(); }
    int file_access_mode() const { return m_creationMode; }
    bool flush_by_close() const { return m_closeAfterLine; }

    // Where the log goes when its own path cannot be opened: the user's runtime folder, else
    // the temporary folder.
    static std::string fallback_folder();

private:
    void writeHeader(const BcTraceGroup* group, const char* displayName, int level, int base);
    void write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vwrite(const char* format, va_list arguments);
    void flushLine();
    void checkLog();
    void moveCheck();
    void openLog();
    void closeLog();
    void setGroupThreshold(const BcTraceGroup& group);
    void growThresholds(int count);
    const char* sectionValue(const char* key);
    bool sectionBoolean(const char* key, int& value);

    // Fixed room, so that a group registering on one thread never moves the table another
    // thread is reading; groups beyond it trace at the base threshold.
    static constexpr int MAX_GROUPS = 512;
    std::array<std::atomic<int>, MAX_GROUPS> m_thresholds{};
    std::atomic<int> m_thresholdCount{0};
    std::atomic<int> m_depth{0};
    std::recursive_mutex m_lineLock;
    std::FILE* m_log = nullptr;
    BcDynString* m_early = nullptr;
    std::string m_logPath;
    std::string m_debugProfile;
    bool m_hasDebugProfile = false;
    std::string m_programName = "?";
    long m_reopenInterval = 60;
    long m_moveInterval = 0;
    std::time_t m_lastOpen = 0;
    std::time_t m_lastMove = 0;
    long m_versions = 0;
    bool m_fileMode = true;
    bool m_stderrCopy = false;
    int m_base = TRACE_NOTICE;
    bool m_closeAfterLine = false;
    int m_creationMode = 0664;
    BcContext* m_config = nullptr;
    BcThreadLock m_lock;
    bool m_configured = false;
    bool m_logIsFallback = false;
    BcMemory* m_manager;
    long m_pid;
    std::function<LocalTime()> m_localTime;
    std::function<std::time_t()> m_seconds;
};

// Made at the start of a traced method: entry and exit lines are indented by the depth.
class BcTraceScope {
public:
    BcTraceScope() : m_tracer(BcTracer::global()) { m_tracer->deeper(); }
    explicit BcTraceScope(BcTracer& tracer) : m_tracer(&tracer) { m_tracer->deeper(); }
    ~BcTraceScope() { m_tracer->shallower(); }
    BcTraceScope(const BcTraceScope&) = delete;
    BcTraceScope& operator=(const BcTraceScope&) = delete;
    BcTracer* tracer() const { return m_tracer; }

private:
    BcTracer* m_tracer;
};
