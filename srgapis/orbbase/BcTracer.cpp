/*
 * Filters messages by the threshold of their group, formats them as lines and sends them to a
 * memory buffer or a log stream, with an optional copy on stderr. Groups register in a linked list
 * and get an index that selects their threshold in the tracer's array. A message that passes is
 * written as header, text and line end under one line lock. Until configure or flush_all runs,
 * text gathers in m_early; after that vwrite has checkLog move, close or open the log file before
 * it writes.
 */
#include "BcTracer.h"

#include "BcBaseMemory.h"
#include "BcContext.h"
#include "BcDynString.h"
#include "BcSystem.h"
#include "BcTraceGroups.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Padded to six characters so that the text after the level lines up.
const char* const LEVEL_NAMES[] = {"EMERG ", "ALERT ", "CRIT  ", "ERROR ", "WARN  ",
                                   "NOTICE", "INFO  ", "DBG_LO", "DBG_ME", "DBG_HI"};

const char* levelName(int level) {
    return level >= 0 && level <= 9 ? LEVEL_NAMES[level] : "?     ";
}

struct GroupRegistry {
    // The newest group comes first, so indexes fall along the list.
    BcTraceGroup* head = nullptr;
    int count = 0;
    std::mutex lock;
};

GroupRegistry& registry() {
    // Built on first use, because groups register from static initialisers whose order across
    // files is not fixed.
    static GroupRegistry groups;
    return groups;
}

// Set once by instance and read without a lock afterwards.
std::atomic<BcTracer*> s_activeTracer{nullptr};
std::mutex s_instanceLock;

BcTracer::LocalTime systemLocalTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm broken{};
    ::localtime_r(&ts.tv_sec, &broken);
    BcTracer::LocalTime t;
    t.year = broken.tm_year + 1900;
    t.month = broken.tm_mon + 1;
    t.day = broken.tm_mday;
    t.hour = broken.tm_hour;
    t.minute = broken.tm_min;
    t.second = broken.tm_sec;
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    return t;
}

std::time_t systemSeconds() {
    return std::time(nullptr);
}

std::FILE* openAppend(const std::string& path, int flags, mode_t mode) {
    // Append mode puts each write at the current end of the file, even with several writers. The
    // mode counts only when the file is created, and the process's umask still reduces it.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | flags, mode);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "a");
    // Without a stream nobody else would close the descriptor.
    if (!file)
        ::close(fd);
    return file;
}

bool usableFolder(const char* folder) {
    // A relative folder would make the log's place depend on the current directory.
    return folder && folder[0] == '/';
}

} // namespace

// ---- groups ----

BcTraceGroup::BcTraceGroup(const char* name, const char* displayName)
    : m_name(name), m_displayName(displayName ? displayName : name) {
    // Fetched before the registry lock is taken, so that a first call builds the tracer outside
    // the locked section.
    BcTracer* tracer = BcTracer::global();
    GroupRegistry& groups = registry();
    {
        std::lock_guard<std::mutex> guard(groups.lock);
        m_index = groups.count++;
        m_next = groups.head;
        groups.head = this;
    }
    // Called after the lock is released, since it reads configuration and may write a trace line.
    if (tracer)
        tracer->group_registered(*this);
}

BcTraceGroup::~BcTraceGroup() {
    GroupRegistry& groups = registry();
    std::lock_guard<std::mutex> guard(groups.lock);
    if (groups.head == this) {
        groups.head = m_next;
        // Gives the top index free again: with groups 0, 1 and 2, removing 2 sets the count to 2,
        // and the next group becomes 2. Removing a group further down leaves the count alone,
        // because higher indexes are still in use.
        groups.count = m_next ? m_next->m_index + 1 : 0;
        return;
    }
    for (BcTraceGroup* g = groups.head; g; g = g->m_next) {
        if (g->m_next == this) {
            g->m_next = m_next;
            return;
        }
    }
}

BcTraceGroup* BcTraceGroup::head() {
    return registry().head;
}
int BcTraceGroup::count() {
    return registry().count;
}

// ---- tracer ----

BcTracer::BcTracer(BcMemory* manager)
    : m_manager(manager ? manager : BcBaseMemory::instance()), m_pid(::getpid()),
      m_localTime(systemLocalTime), m_seconds(systemSeconds) {
    // Collects lines until the configuration tells where the log belongs.
    m_early = new (m_manager) BcDynString(static_cast<std::size_t>(8096), 1, m_manager);
    growThresholds(BcTraceGroup::count() > 0 ? BcTraceGroup::count() : 1);
    if (std::getenv("TRACEBOOT")) {
        m_base = TRACE_MAX;
        writeHeader(nullptr, "Config", TRACE_DBG_HI, 0);
        write("%s\n", "BcTracer: TRACEBOOT is set");
        writeHeader(nullptr, "Config", TRACE_DBG_HI, 0);
        write("%s\n", "BcTracer: enable bootstrap tracing, set treshold to TRACE_MAX");
        flushLine();
    }
    if (std::getenv("TRACESTDERR"))
        m_stderrCopy = true;
    // Repeated for the whole array, because growThresholds filled its entries before TRACEBOOT
    // could raise the base.
    for (std::atomic<int>& threshold : m_thresholds)
        threshold = m_base;
}

BcTracer::~BcTracer() {
    // The standard streams belong to the process and stay open.
    if (m_log != stdout && m_log != stderr)
        closeLog();
    delete m_early;
}

// The manager matters only for the call that creates the tracer; later calls return the existing
// one.
BcTracer* BcTracer::instance(BcMemory* manager) {
    BcTracer* tracer = s_activeTracer.load(std::memory_order_acquire);
    if (tracer)
        return tracer;
    std::lock_guard<std::mutex> guard(s_instanceLock);
    // Checked again under the lock, as another thread may have created the tracer in between. The
    // release store below pairs with the acquire load above, so a reader sees a fully built
    // object.
    tracer = s_activeTracer.load(std::memory_order_relaxed);
    if (!tracer) {
        tracer = new (manager) BcTracer(manager);
        s_activeTracer.store(tracer, std::memory_order_release);
    }
    return tracer;
}

BcTracer* BcTracer::global() {
    return instance(BcBaseMemory::instance());
}

void BcTracer::set_clock(std::function<LocalTime()> localTime,
                         std::function<std::time_t()> seconds) {
    // An empty function leaves the current clock in place, so either one can be replaced alone.
    if (localTime)
        m_localTime = std::move(localTime);
    if (seconds)
        m_seconds = std::move(seconds);
}

std::string BcTracer::fallback_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (usableFolder(runtime))
        return runtime;
    const char* temp = std::getenv("TMPDIR");
    if (usableFolder(temp))
        return temp;
    return "/tmp";
}

void BcTracer::growThresholds(int count) {
    int known = m_thresholdCount.load();
    if (count <= known)
        return;
    // Entries are filled before the count is raised, so a reader that sees the new count finds
    // them set. The count may pass MAX_GROUPS while the array does not, which is why threshold
    // tests both.
    for (int i = known; i < count && i < MAX_GROUPS; ++i)
        m_thresholds[static_cast<std::size_t>(i)] = m_base;
    m_thresholdCount = count;
}

int BcTracer::threshold(const BcTraceGroup& group) const {
    int index = group.index();
    if (index >= 0 && index < MAX_GROUPS && index < m_thresholdCount.load())
        return m_thresholds[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    // Groups without an entry of their own follow the base.
    return m_base;
}

void BcTracer::group_registered(const BcTraceGroup& group) {
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    growThresholds(group.index() + 1);
    // The index may have belonged to a destroyed group, and growThresholds leaves known entries
    // alone, so the old value is replaced before the configuration is read.
    if (group.index() >= 0 && group.index() < MAX_GROUPS)
        m_thresholds[static_cast<std::size_t>(group.index())] = m_base;
    setGroupThreshold(group);
}

void BcTracer::setGroupThreshold(const BcTraceGroup& group) {
    if (group.index() < 0)
        return;
    growThresholds(group.index() + 1);
    // The configured number is added to the base: base 5 with 2 gives 7, with -2 gives 3. Without
    // a configuration the offset stays 0.
    long offset = 0;
    if (m_config) {
        // Only one section is asked; unlike sectionValue, a debug profile without this group does
        // not fall back to the program's section.
        const char* section = m_hasDebugProfile ? m_debugProfile.c_str() : m_programName.c_str();
        m_config->get_long(section, group.name(), offset);
    }
    int value = static_cast<int>(m_base + offset);
    if (group.index() < MAX_GROUPS)
        m_thresholds[static_cast<std::size_t>(group.index())] = value;
    trace(bcTraceTracer(), TRACE_DBG_HI, "BcTracer: treshold %d for group %s", value,
          group.name() ? group.name() : "<NULL>");
}

// ---- lines ----

void BcTracer::writeHeader(const BcTraceGroup* group, const char* displayName, int level,
                           int base) {
    LocalTime t = m_localTime();
    const char* shown = group ? group->display_name() : displayName;
    // Milliseconds are shown as six digits, so 7 ms prints as 007000. Program and group names are
    // padded or cut to ten characters to keep the columns aligned.
    write("%d/%02d/%02d %02d:%02d:%02d.%06lu %-10.10s %-10.10s %05ld %d-%s: ", t.year, t.month,
          t.day, t.hour, t.minute, t.second, static_cast<unsigned long>(t.millisecond) * 1000,
          m_programName.c_str(), shown ? shown : "<NULL>", m_pid, level, levelName(level));
    // Three blanks for each step. At depth 2 a plain line is indented by six, while enter and
    // leave pass a base of 1 and get three, so the braces stand one step outside their contents.
    int steps = m_depth - base;
    if (steps > 0)
        write("%*s", steps * 3, "");
}

void BcTracer::trace(const BcTraceGroup& group, int level, const char* format, ...) {
    if (threshold(group) < level)
        return;
    va_list arguments;
    va_start(arguments, format);
    vtrace(group, level, format, arguments);
    va_end(arguments);
}

void BcTracer::vtrace(const BcTraceGroup& group, int level, const char* format, va_list arguments) {
    // Tested again because vtrace can also be called directly.
    if (threshold(group) < level)
        return;
    // Held until the line is flushed, so lines of different threads do not mix. It is recursive
    // because configure holds it while it traces.
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    writeHeader(&group, nullptr, level, 0);
    if (format && *format)
        vwrite(format, arguments);
    write("\n");
    flushLine();
}

void BcTracer::trace_errno(const BcTraceGroup& group, int level, const char* format, ...) {
    // Saved first, since the calls below may change errno.
    int error = errno;
    if (threshold(group) < level)
        return;
    char buffer[256];
    // This variant returns the text, which need not lie in the buffer, so the result is used and
    // not the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    writeHeader(&group, nullptr, level, 0);
    if (format && *format) {
        va_list arguments;
        va_start(arguments, format);
        vwrite(format, arguments);
        va_end(arguments);
    }
    write("\n");
    // The error goes on a second line with its own header, after the caller's message.
    writeHeader(&group, nullptr, level, 0);
    write("(errno = %d) => %s\n", error, text ? text : "<NULL>");
    flushLine();
}

void BcTracer::enter(const BcTraceGroup& group, const void* self, const char* method,
                     const char* format, ...) {
    if (threshold(group) < TRACE_DBG_HI)
        return;
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    writeHeader(&group, nullptr, TRACE_DBG_HI, 1);
    write("%s(", method ? method : "<NULL>");
    bool hasArguments = format && *format;
    if (self)
        write("self=%p", self);
    if (self && hasArguments)
        write(", ");
    if (hasArguments) {
        va_list arguments;
        va_start(arguments, format);
        vwrite(format, arguments);
        va_end(arguments);
    }
    // Opens a brace that the matching leave closes; a method that skips leave on some path
    // unbalances the trace.
    write(") {\n");
    flushLine();
}

void BcTracer::leave(const BcTraceGroup& group, const char* format, ...) {
    if (threshold(group) < TRACE_DBG_HI)
        return;
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    writeHeader(&group, nullptr, TRACE_DBG_HI, 1);
    write("} ");
    if (format && *format) {
        va_list arguments;
        va_start(arguments, format);
        vwrite(format, arguments);
        va_end(arguments);
    }
    write("\n");
    flushLine();
}

void BcTracer::not_implemented(const BcTraceGroup& group, const char* className,
                               const char* method) {
    // Compares with 0 and not with the alert level, so a group at 1 or higher reports the call.
    if (threshold(group) <= 0)
        return;
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    writeHeader(&group, nullptr, TRACE_ALERT, 0);
    write("abstract method %s has not been implemented for class %s\n", method ? method : "<NULL>",
          className ? className : "<NULL>");
    flushLine();
}

void BcTracer::write(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vwrite(format, arguments);
    va_end(arguments);
}

void BcTracer::vwrite(const char* format, va_list arguments) {
    va_list copy;
    // Formatting uses up the list, and the text may be needed twice: for the buffer or log, and
    // for stderr.
    va_copy(copy, arguments);
    if (m_early) {
        m_early->vformat(format, arguments);
    } else {
        // Runs for each piece of text and so reopens a log that flushLine closed.
        checkLog();
        if (m_log)
            std::vfprintf(m_log, format, arguments);
    }
    if (m_stderrCopy)
        std::vfprintf(stderr, format, copy);
    va_end(copy);
}

void BcTracer::flushLine() {
    if (!m_log)
        return;
    std::fflush(m_log);
    // File mode is required, so a stream that is not a log file stays open. The next write opens
    // the file again in append mode.
    if (m_fileMode && m_closeAfterLine)
        closeLog();
    else if (m_stderrCopy)
        std::fflush(stderr);
}

// ---- the log file ----

void BcTracer::closeLog() {
    if (m_log) {
        std::fclose(m_log);
        m_log = nullptr;
    }
}

void BcTracer::checkLog() {
    BcThreadLockGuard guard(m_lock);
    // Comes first because it may close the log; the code below then opens a new file under the old
    // name.
    moveCheck();
    if (m_log) {
        // Opening again by path after a while picks up a file that was renamed or deleted from
        // outside.
        if (m_fileMode && m_seconds() - m_lastOpen > m_reopenInterval)
            closeLog();
        if (m_log)
            return;
    }
    if (m_fileMode && !m_logPath.empty())
        openLog();
}

void BcTracer::openLog() {
    // The fallback lies in a folder that others may write to: never follow a link there, and
    // keep the file to its owner.
    if (m_logIsFallback) {
        m_log = openAppend(m_logPath, O_NOFOLLOW, 0600);
    } else {
        m_log = openAppend(m_logPath, 0, 0666);
        if (!m_log) {
            // Replaces the configured path for good, so later openings go straight to the
            // fallback.
            m_logPath = fallback_folder() + "/" + m_programName + ".log";
            m_logIsFallback = true;
            m_log = openAppend(m_logPath, O_NOFOLLOW, 0600);
        }
    }
    // Also set when the opening failed. That does not delay a retry, since the interval is tested
    // only for an open log.
    m_lastOpen = m_seconds();
}

void BcTracer::moveCheck() {
    if (!m_fileMode || m_logPath.empty() || m_moveInterval == 0)
        return;
    std::time_t now = m_seconds();
    if (!(now - m_lastMove > m_moveInterval))
        return;
    // An open stream would go on writing to the renamed file.
    closeLog();
    // Works from the oldest down so that no version is overwritten before it has moved. With three
    // versions, .2 becomes .3, .1 becomes .2 and the log becomes .1; the former .3 is replaced.
    for (long k = m_versions; k >= 1; --k) {
        std::string source =
            k > 1 ? bcFormat("%s.%lu", m_logPath.c_str(), static_cast<unsigned long>(k - 1))
                  : m_logPath;
        std::string target = bcFormat("%s.%lu", m_logPath.c_str(), static_cast<unsigned long>(k));
        struct stat info {};
        // lstat looks at a link itself and not at its target. A missing version is passed over,
        // while anything but a regular file ends the renaming.
        if (::lstat(source.c_str(), &info) != 0)
            continue;
        if (!S_ISREG(info.st_mode))
            break;
        ::rename(source.c_str(), target.c_str());
    }
    m_lastMove = now;
}

// ---- configuration ----

const char* BcTracer::sectionValue(const char* key) {
    const char* value = nullptr;
    // The debug profile wins, and the program's own section fills in keys it lacks.
    if (m_hasDebugProfile)
        value = m_config->get_value(m_debugProfile.c_str(), key);
    if (!value)
        value = m_config->get_value(m_programName.c_str(), key);
    return value;
}

bool BcTracer::sectionBoolean(const char* key, int& value) {
    if (m_hasDebugProfile && m_config->get_boolean(m_debugProfile.c_str(), key, value))
        return true;
    return m_config->get_boolean(m_programName.c_str(), key, value);
}

void BcTracer::configure(BcContext* context, const char* programName) {
    if (!context || !programName)
        return;
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    BcThreadLockGuard guard(m_lock);
    if (m_configured)
        return;
    // Set before any tracing, so a nested or later call returns without configuring again.
    m_configured = true;
    BcTraceScope scope(*this);
    enter(bcTraceTracer(), this, "BcTracer::configure", "cfg=%p, progname=%s",
          static_cast<void*>(context), programName);

    m_programName = programName;
    m_config = context;
    const char* profile = context->get_value(programName, "DebugProfile");
    m_hasDebugProfile = profile != nullptr;
    m_debugProfile = profile ? profile : "";

    const char* logDir = sectionValue("LogDir");
    const char* logFile = sectionValue("LogFile");
    std::string logDirText = logDir ? logDir : "";
    std::string logFileText = logFile ? logFile : "";
    const char* moveInterval = sectionValue("LogFileMoveInterval");
    const char* reopenInterval = sectionValue("LogFileReopenInterval");
    const char* versions = sectionValue("MaxLogFileVersions");
    const char* access = sectionValue("LogFileAccess");
    std::string accessText = access ? access : "";
    bool hasAccess = access != nullptr;

    // LogFile wins over LogDir. With only LogDir "/var/log" and program "demo", the path becomes
    // "/var/log/demo.log"; with neither it stays empty.
    if (logFile && *logFile) {
        const char* p = logFileText.c_str();
        while (*p == ' ' || *p == '\t')
            ++p;
        m_logPath = p;
        // A leading bar only switches file output off; no command is ever started from
        // configuration.
        if (*p == '|')
            m_fileMode = false;
    } else if (logDir && *logDir) {
        m_logPath = bcFormat("%s/%s.log", logDirText.c_str(), m_programName.c_str());
    } else {
        m_logPath.clear();
    }

    if (reopenInterval) {
        long value = std::strtol(reopenInterval, nullptr, 10);
        // Text without a number reads as 0 and leaves the present interval alone.
        if (value > 0)
            m_reopenInterval = value;
    }
    if (moveInterval)
        m_moveInterval = std::strtol(moveInterval, nullptr, 10);
    if (versions)
        m_versions = std::strtol(versions, nullptr, 10);

    int flag = 0;
    // Unless a move at startup is asked for, the last move counts as now, so the first one waits
    // for a full interval.
    if (!sectionBoolean("LogFileMoveAtStartup", flag) || !flag)
        m_lastMove = m_seconds();
    flag = 0;
    m_closeAfterLine = sectionBoolean("FlushLogByClose", flag) && flag;

    unsigned long base = 0;
    bool haveBase =
        m_hasDebugProfile && context->get_ulong(m_debugProfile.c_str(), "ThresholdBase", base);
    if (!haveBase)
        haveBase = context->get_ulong(m_programName.c_str(), "ThresholdBase", base);
    if (!haveBase)
        base = TRACE_NOTICE;

    if (hasAccess) {
        if (accessText == "other")
            m_creationMode = 0666;
        else if (accessText == "group")
            m_creationMode = 0664;
        else if (accessText == "owner")
            m_creationMode = 0644;
        else
            m_creationMode = 0664;
        trace(bcTraceTracer(), TRACE_DBG_ME, "Logfile will be created with filemode %lo",
              static_cast<unsigned long>(m_creationMode));
    }
    trace(bcTraceTracer(), TRACE_DBG_HI, "begin tracing with DebugProfile \"%s\"",
          m_hasDebugProfile ? m_debugProfile.c_str() : "<NULL>");

    // Levels run from 0 to 9; a larger base is taken as the maximum.
    m_base = base <= 9 ? static_cast<int>(base) : TRACE_MAX;
    trace(bcTraceTracer(), TRACE_DBG_HI, "threshold base is set to %d ", m_base);

    // Reaches the groups that registered before the configuration was known; later ones get their
    // threshold through group_registered.
    for (BcTraceGroup* group = BcTraceGroup::head(); group; group = group->next())
        setGroupThreshold(*group);

    BcDynString* early = m_early;
    // Cleared before writing, otherwise vwrite would append the text to the buffer it comes from.
    m_early = nullptr;
    if (early) {
        if (early->length() > 0) {
            // Released because the write below takes the same lock in checkLog.
            guard.release();
            // Passed as an argument and not as the format, so percent signs in the gathered text
            // stay as they are.
            write("%s", early->c_str());
            flushLine();
        }
        delete early;
    }
    leave(bcTraceTracer(), nullptr);
}

void BcTracer::flush_all() {
    std::lock_guard<std::recursive_mutex> line(m_lineLock);
    // Only a tracer without a log path of its own falls back; with FlushLogByClose the
    // configured log is closed between lines and must keep receiving them.
    if (!m_log && !m_programName.empty() && m_logPath.empty() && m_fileMode) {
        m_logPath = bcFormat("%s/%s.log", fallback_folder().c_str(), m_programName.c_str());
        m_logIsFallback = true;
    }
    // Ends the buffering even when configure has not run; later lines go directly to the log.
    if (m_early) {
        BcDynString* early = m_early;
        m_early = nullptr;
        if (early->length() > 0)
            write("%s", early->c_str());
        delete early;
    }
    if (m_log)
        std::fflush(m_log);
}
