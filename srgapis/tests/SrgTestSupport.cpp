#include "SrgTestSupport.h"

#include "BcContext.h"
#include "BcTracer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace srgtest {

namespace {
// Every temporary folder of a test program, and of the children its death tests start (which
// end with _Exit and remove nothing themselves), lies in one folder of the program's own,
// removed as the program ends.
struct RunFolder {
    std::string path;
    pid_t owner = 0;
    RunFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : base) /
                               "srgapis-run-XXXXXX")
                                  .string();
        if (!::mkdtemp(pattern.data()))
            return;
        path = pattern;
        owner = ::getpid();
        // What the test programs running side by side share (the locks of their ports) stays
        // in the folder they were given, for this program and the programs it starts.
        ::setenv("SRGTEST_SHARED_TMPDIR", (error ? std::filesystem::path("/tmp") : base).c_str(),
                 0);
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~RunFolder() {
        if (path.empty() || ::getpid() != owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
RunFolder g_runFolder;
} // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "srgapis-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    m_owner = ::getpid();
}

TempDir::~TempDir() {
    // A forked child (a death test) that ends with exit runs the destructors of static
    // folders too: only the process that made a folder removes it.
    if (::getpid() != m_owner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

namespace {
struct GlobalLog {
    TempDir dir;
    BcContext config;
    std::string path;
    GlobalLog() {
        path = dir.file("srgtests.log");
        config.set_value("srgtests", "LogFile", path.c_str());
        config.set_value("srgtests", "FlushLogByClose", "yes");
        config.set_value("srgtests", "ThresholdBase", "5");
        config.set_value("srgtests", "BcMemory", "4");
        config.set_value("srgtests", "BcSystem", "4");
        config.set_value("srgtests", "BcConfig", "3");
        config.set_value("srgtests", "exc", "1");
        // The transport modules' own lines, secrets masked, down to their debug level.
        for (const char* group :
             {"http", "http-up", "http-down", "prox", "prox-up", "prox-down", "ssl", "CiTransportConfig"})
            config.set_value("srgtests", group, "4");
        BcTracer::global()->configure(&config, "srgtests");
    }
};
// The log's folder, for its removal as the program ends.
std::string g_logFolder;
pid_t g_logOwner = 0;

void removeLogFolder() {
    // A forked child that ends with exit leaves its parent's folder alone.
    if (g_logFolder.empty() || ::getpid() != g_logOwner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(g_logFolder, ignored);
}

GlobalLog& globalLog() {
    // Lives as long as the tracer that uses it; its folder goes as the program ends, after
    // the tests' last trace line.
    static GlobalLog* log = [] {
        GlobalLog* made = new GlobalLog();
        g_logFolder = made->dir.path();
        g_logOwner = ::getpid();
        std::atexit(&removeLogFolder);
        return made;
    }();
    return *log;
}
} // namespace

const std::string& GlobalTraceCapture::logPath() {
    return globalLog().path;
}

GlobalTraceCapture::GlobalTraceCapture() : m_start(readFile(logPath()).size()) {}

std::string GlobalTraceCapture::text() const {
    return readFile(logPath()).substr(m_start);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (old)
        m_old = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

} // namespace srgtest
