#pragma once

#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace srgtest {

// Runs a test in a fresh current folder (where the API log goes) with SRGLOGLEVEL set as
// given (nullptr: unset).
class ApiLogFolder {
public:
    explicit ApiLogFolder(const char* mask) : m_env("SRGLOGLEVEL", mask) {
        char buffer[4096];
        m_old = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
        if (::chdir(m_dir.path().c_str()) != 0)
            ADD_FAILURE() << "chdir failed";
    }
    ~ApiLogFolder() {
        if (::chdir(m_old.c_str()) != 0)
            ADD_FAILURE() << "chdir back failed";
    }
    std::string path() const { return m_dir.file("SrgApi.log"); }
    std::string text() const { return readFile(path()); }
    // The entries: each starts with a line feed.
    std::vector<std::string> entries() const {
        std::vector<std::string> result;
        std::string all = text();
        std::size_t pos = 0;
        while ((pos = all.find('\n', pos)) != std::string::npos) {
            std::size_t next = all.find('\n', pos + 1);
            result.push_back(
                all.substr(pos + 1, next == std::string::npos ? next : next - pos - 1));
            pos = pos + 1;
        }
        return result;
    }
    // The entries' texts after the time stamp and level word.
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const std::string& e : entries()) {
            // "Www Mmm dd hh:mm:ss yyyy" is 24 characters.
            std::string rest = e.size() > 24 ? e.substr(24) : e;
            for (const char* word : {" WARNING: ", " TRACE: ", " ERROR: "})
                if (rest.rfind(word, 0) == 0) {
                    rest = rest.substr(std::string(word).size());
                    break;
                }
            result.push_back(rest);
        }
        return result;
    }
    void clear() const { writeFile(path(), ""); }

private:
    TempDir m_dir;
    ScopedEnv m_env;
    std::string m_old;
};

// A fixture with the log on every level.
class ApiTest : public ::testing::Test {
protected:
    ApiLogFolder log{"7"};
};

} // namespace srgtest
