#pragma once

#include "BcContext.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace srgtest {

// A TCP port on 127.0.0.1 that nobody listens on, kept for this process until it ends. It lies
// below the system's range for ports it hands out itself, and a lock file per port keeps test
// programs running side by side apart, so no other socket takes it between choosing and use.
int freePort();
// A listening socket on 127.0.0.1 at a port the system chooses; the port is returned in port.
int listenLoopback(int& port);
// Waits until something accepts connections on the port, or the child given (when not 0) has
// ended; a minute at most.
bool waitForPort(int port, pid_t child = 0);
// Asks a child program to end and reaps it; one that has not ended after two seconds is
// killed. Some peers lose a SIGTERM that comes while they go back to waiting.
void stopProcess(pid_t pid);

// A program started by the test (a TLS front, a proxy), stopped when the object goes.
class PeerProcess {
public:
    // Starts the program and waits until the port accepts connections (when not 0).
    PeerProcess(const std::vector<std::string>& argv, int port);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    bool running() const { return m_pid > 0; }
    int port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port;
};

// True when the program can be found on the PATH.
bool haveProgram(const char* name);

// A fresh configuration for the transport modules for the life of the object.
class ScopedConfig {
public:
    ScopedConfig();
    ~ScopedConfig();
    void set(const char* name, const char* value) { context.set_value("", name, value); }
    BcContext context;
};

// What the stub gateway does with one request: send the parts in order (a short pause
// between them), then close the connection when asked. With no parts it closes at once.
struct StubReply {
    std::vector<std::string> parts;
    bool closeAfter = false;
};

// A response of status 200 with a GIOP body and the given extra header lines.
std::string giopResponse(const std::string& body, const std::string& extraHeaders = "");

// A loopback HTTP/1.1 server that answers the requests of one connection at a time with the
// replies scripted by the test, in order, and keeps every request it received byte for byte.
class StubGateway {
public:
    StubGateway();
    ~StubGateway();
    StubGateway(const StubGateway&) = delete;
    StubGateway& operator=(const StubGateway&) = delete;

    int port() const { return m_port; }
    std::string url(const char* path = "/gw") const;
    void script(const std::vector<StubReply>& replies);
    std::vector<std::string> requests();
    int connections() const { return m_connections; }
    // Connections this side has closed; a test that needs the close to have come waits for it.
    int closedConnections() const { return m_closed; }
    bool waitForClosedConnections(int count, int timeoutMs = 60000) const;

private:
    void run();
    bool serve(int connection);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_closed{0};
    std::mutex m_mutex;
    std::vector<StubReply> m_script;
    std::size_t m_next = 0;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace srgtest
