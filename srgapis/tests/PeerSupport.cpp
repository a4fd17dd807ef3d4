#include "PeerSupport.h"

#include "CiTransportConfig.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <strings.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace srgtest {

namespace {

// Ports handed out for programs the tests start; below the kernel's ephemeral range, so neither
// bind to port 0 nor an outgoing connection takes one of them.
constexpr int kFirstTestPort = 20000;
constexpr int kTestPorts = 12000;

bool portBindable(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

} // namespace

namespace {

// The folder of the port locks, shared by the test programs that run side by side: in the
// temporary folder they were started with (a test program moves its own TMPDIR into a folder of
// its own, and tells the one it was given), one per user, since a folder another user made would
// refuse our lock files.
std::string portLockFolder() {
    const char* shared = std::getenv("SRGTEST_SHARED_TMPDIR");
    if (!shared || !*shared)
        shared = std::getenv("TMPDIR");
    const std::string base = shared && *shared ? shared : "/tmp";
    return base + "/srgtest-ports-" + std::to_string(::getuid());
}

struct HeldPort {
    std::string file;
    int fd;
};

std::vector<HeldPort>& heldPorts() {
    static std::vector<HeldPort> held;
    return held;
}

pid_t& portsOwner() {
    static pid_t owner = 0;
    return owner;
}

// Whether the name still leads to the file the descriptor holds: a file another program took
// away (while holding its lock) is no lock any more.
bool stillNamed(int fd, const std::string& file) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The lock file of that name, locked for this process; -1 where another process holds it.
int lockPortFile(const std::string& folder, const std::string& file) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ENOENT) {
            // The folder went with the last program that used it.
            ::mkdir(folder.c_str(), 0700);
            continue;
        }
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        if (stillNamed(fd, file))
            return fd;
        ::close(fd);
    }
    return -1;
}

// Removes a lock file while holding its lock, so that nobody who opened it before takes it.
void removeLocked(const std::string& file, int fd) {
    ::unlink(file.c_str());
    ::close(fd);
}

// At the end of the program that took them: its lock files go, and the folder with the last.
void releasePorts() {
    if (portsOwner() != ::getpid())
        return;
    for (const HeldPort& port : heldPorts())
        removeLocked(port.file, port.fd);
    heldPorts().clear();
    ::rmdir(portLockFolder().c_str());
}

// Lock files that programs killed on the way left: nobody holds them.
void sweepLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string file = folder + "/" + entry->d_name;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, file))
            removeLocked(file, fd);
        else
            ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

int freePort() {
    static std::mutex lock;
    static int next = -1;
    std::lock_guard<std::mutex> guard(lock);
    const std::string folder = portLockFolder();
    ::mkdir(folder.c_str(), 0700);
    if (next < 0) {
        next = static_cast<int>(std::random_device{}() % kTestPorts);
        sweepLeftovers(folder);
    }
    if (portsOwner() != ::getpid()) {
        // A forked child (a death test) takes its own; its parent's stay with the parent.
        heldPorts().clear();
        // Registered after the list is made: it runs before the list goes.
        if (portsOwner() == 0)
            std::atexit(&releasePorts);
        portsOwner() = ::getpid();
    }
    for (int tried = 0; tried < kTestPorts; ++tried) {
        int port = kFirstTestPort + next;
        next = (next + 1) % kTestPorts;
        const std::string file = folder + "/" + std::to_string(port);
        // The lock stays with the open file until this process ends.
        const int fd = lockPortFile(folder, file);
        if (fd < 0)
            continue;
        if (portBindable(port)) {
            heldPorts().push_back({file, fd});
            return port;
        }
        removeLocked(file, fd);
    }
    std::fprintf(stderr, "no free test port between %d and %d\n", kFirstTestPort,
                 kFirstTestPort + kTestPorts - 1);
    std::abort();
}

int listenLoopback(int& port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(s, 8);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    return s;
}

bool waitForPort(int port, pid_t child) {
    // However long a busy machine takes to start the peer: the wait ends when it accepts or
    // has ended, the limit only when it hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (child > 0) {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) ==
                    0 &&
                info.si_pid == child)
                return false;
        }
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool haveProgram(const char* name) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

PeerProcess::PeerProcess(const std::vector<std::string>& argv, int port) : m_port(port) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::setpgid(0, 0);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        if (!std::getenv("SRG_PEER_OUTPUT")) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    if (port && !waitForPort(port, m_pid))
        std::fprintf(stderr, "%s did not open port %d\n", args[0], port);
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        std::fprintf(stderr, "%s ended at its start (status %d)\n", args[0], status);
        m_pid = -1;
    }
}

void stopProcess(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

PeerProcess::~PeerProcess() {
    stopProcess(m_pid);
}

ScopedConfig::ScopedConfig() {
    CiTransportConfig::set_store(&context);
}

ScopedConfig::~ScopedConfig() {
    CiTransportConfig::set_store(nullptr);
}

std::string giopResponse(const std::string& body, const std::string& extraHeaders) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/x-http-giop\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

StubGateway::StubGateway() {
    m_listener = listenLoopback(m_port);
    m_thread = std::thread([this] { run(); });
}

StubGateway::~StubGateway() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::string StubGateway::url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void StubGateway::script(const std::vector<StubReply>& replies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = replies;
    m_next = 0;
}

std::vector<std::string> StubGateway::requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void StubGateway::run() {
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++m_connections;
        while (!m_stop && serve(connection)) {
        }
        ::close(connection);
        ++m_closed;
    }
}

bool StubGateway::waitForClosedConnections(int count, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_closed < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One request and its scripted reply; false when the connection is to end.
bool StubGateway::serve(int connection) {
    std::string request;
    std::size_t headerEnd = std::string::npos;
    std::size_t total = 0;
    char buffer[4096];
    while (!m_stop) {
        if (headerEnd == std::string::npos) {
            headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::size_t length = 0;
                std::size_t at = 0;
                while ((at = request.find("\r\n", at)) != std::string::npos && at < headerEnd) {
                    at += 2;
                    if (::strncasecmp(request.c_str() + at, "Content-Length:", 15) == 0)
                        length = std::strtoul(request.c_str() + at + 15, nullptr, 10);
                }
                total = headerEnd + 4 + length;
            }
        }
        if (headerEnd != std::string::npos && request.size() >= total)
            break;
        pollfd p{connection, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    if (m_stop)
        return false;
    StubReply reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        if (m_next < m_script.size())
            reply = m_script[m_next++];
        else
            reply.parts = {"HTTP/1.1 500 No script\r\nContent-Length: 0\r\n\r\n"};
    }
    for (std::size_t i = 0; i < reply.parts.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::send(connection, reply.parts[i].data(), reply.parts[i].size(), MSG_NOSIGNAL);
    }
    return !reply.closeAfter && !reply.parts.empty();
}

} // namespace srgtest
