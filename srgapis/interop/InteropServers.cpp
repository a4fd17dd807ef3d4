/*
 * Starts the servers an interoperability test talks to as child processes and waits until each
 * shows that it is up. The constructors of NamingServer and BankServer start a ChildProcess, then
 * poll a file that it fills: the log of omniNames, or the ready file of the bank. A child that
 * ends early cuts the wait short, and the test learns of a failed start from ready(), not from an
 * exception. The name server must come first, as the bank registers itself there before it writes
 * its ready file.
 */
#include "InteropServers.h"

#include "PeerSupport.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/stat.h>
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
        // 250 sleeps of 20 ms make the five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null.
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before prctl took effect, and then no signal would come; a
        // changed parent id shows it.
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
    srgtest::stopProcess(m_pid);
}

bool ChildProcess::running() {
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = -1; // ended, and reaped now
    return m_pid > 0;
}

NamingServer::NamingServer() {
    // A port found free may be taken by another test before omniNames binds it: then it
    // ends at once, and another port is tried.
    for (int attempt = 0; attempt < 3 && !m_ready; ++attempt) {
        m_port = srgtest::freePort();
        const std::string port = std::to_string(m_port);
        // A folder of its own each time: omniNames will not start over an earlier log.
        m_data = m_dir.file("names" + std::to_string(attempt));
        ::mkdir(m_data.c_str(), 0700);
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{"omniNames", "-start", port, "-datadir", m_data, "-logdir",
                                     m_data, "-ORBendPoint", "giop:tcp:127.0.0.1:" + port},
            m_data + "/omninames.out");
        // Waiting also ends when the child does, so the log must be asked once more below.
        waitFor([this] { return up() || !m_process->running(); });
        m_ready = up();
        if (!m_ready)
            m_process.reset();
    }
}

bool NamingServer::up() const {
    return log().find("Root context is IOR:") != std::string::npos;
}

std::string NamingServer::log() const {
    return srgtest::readFile(m_data + "/omninames.out");
}

BankServer::BankServer(const std::string& program, int namingPort, const std::string& esrFile) {
    const std::string ready = m_dir.file("entry.ior");
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{program, std::to_string(namingPort), ready, esrFile},
        m_dir.file("testbank.out"));
    if (waitFor([&] { return srgtest::exists(ready) || !m_process->running(); })) {
        // Reached too when the program ended without a ready file; m_entry is then meant to stay
        // empty, which ready() reports.
        std::string text = srgtest::readFile(ready);
        m_entry = text.substr(0, text.find('\n'));
    }
}

std::string BankServer::log() const {
    return srgtest::readFile(m_dir.file("testbank.out"));
}

} // namespace srginterop
