#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

class BcContext;

namespace srgtest {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    pid_t m_owner = 0;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool exists(const std::string& path);

// The process-wide tracer, configured once for the test program with its log in a
// temporary folder (closed after every line). A capture reads what was written since it
// was made.
class GlobalTraceCapture {
public:
    GlobalTraceCapture();
    std::string text() const;
    static const std::string& logPath();

private:
    std::size_t m_start;
};

// Sets an environment variable for the life of the object and restores the old state.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string m_name;
    std::string m_old;
    bool m_had;
};

} // namespace srgtest
