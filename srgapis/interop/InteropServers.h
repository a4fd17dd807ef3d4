#pragma once

#include "SrgTestSupport.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace srginterop {

// A program started by a test. It dies with the test program even when that one crashes,
// and is stopped (then killed, if it does not stop) when the object goes.
class ChildProcess {
public:
    // Output and errors go to the file given.
    ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool running();

private:
    pid_t m_pid = -1;
};

// omniNames on a free loopback port with a data folder of its own.
class NamingServer {
public:
    NamingServer();
    int port() const { return m_port; }
    // False when it did not come up; the reason is in log().
    bool ready() const { return m_ready; }
    std::string log() const;

private:
    bool up() const;

    srgtest::TempDir m_dir;
    std::string m_data;
    int m_port = 0;
    bool m_ready = false;
    std::unique_ptr<ChildProcess> m_process;
};

// The omniORB test bank, its gateway entry registered in the name server.
class BankServer {
public:
    BankServer(const std::string& program, int namingPort, const std::string& esrFile);
    bool ready() const { return !m_entry.empty(); }
    const std::string& entry() const { return m_entry; }
    std::string log() const;

private:
    srgtest::TempDir m_dir;
    std::string m_entry;
    std::unique_ptr<ChildProcess> m_process;
};

} // namespace srginterop
