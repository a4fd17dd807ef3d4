#include "InteropServers.h"

#include "PeerSupport.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace srginterop {

namespace {

// Waits up to about five seconds for the condition.
template <class F> bool waitFor(F condition) {
    for (int i = 0; i < 250; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::setpgid(0, 0);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

bool ChildProcess::running() {
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = -1; // ended, and reaped now
    return m_pid > 0;
}

NamingServer::NamingServer() : m_port(srgtest::freePort()) {
    const std::string port = std::to_string(m_port);
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"omniNames", "-start", port, "-datadir", m_dir.path(), "-logdir",
                                 m_dir.path(), "-ORBendPoint", "giop:tcp:127.0.0.1:" + port},
        m_dir.file("omninames.out"));
    m_ready = waitFor([this] {
        return srgtest::readFile(m_dir.file("omninames.out")).find("Root context is IOR:") !=
               std::string::npos;
    });
}

std::string NamingServer::log() const {
    return srgtest::readFile(m_dir.file("omninames.out"));
}

BankServer::BankServer(const std::string& program, int namingPort, const std::string& esrFile) {
    const std::string ready = m_dir.file("entry.ior");
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{program, std::to_string(namingPort), ready, esrFile},
        m_dir.file("testbank.out"));
    if (waitFor([&] { return srgtest::exists(ready) || !m_process->running(); })) {
        std::string text = srgtest::readFile(ready);
        m_entry = text.substr(0, text.find('\n'));
    }
}

std::string BankServer::log() const {
    return srgtest::readFile(m_dir.file("testbank.out"));
}

} // namespace srginterop
