/*
 * Plays a small HTTP CONNECT or SOCKS 5 proxy on loopback whose conduct on each connection comes
 * from a script. The constructor opens the listener and starts an accept thread, which gives every
 * accepted connection the next step and a worker thread of its own. The worker reads the first
 * handshake part, acts out the step and, for a relay, copies octets both ways until one side ends.
 * Script position and recorded targets are shared under m_mutex. Setting m_stop ends the poll
 * loops, which look at it about every 20 ms, so the destructor can join the threads.
 */
#include "ScriptedProxy.h"

#include "PeerSupport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace srgtest {

namespace {

// Waits for input on the socket; false when the proxy is to stop first.
bool proxyWaitReadable(int fd, const std::atomic<bool>& stop) {
    // The short timeout bounds how long a set stop goes unseen. A timeout (0) or an interrupted
    // poll (-1) goes round again; a hang-up counts as ready, and the caller's next recv reports
    // it.
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0)
            return true;
    }
    return false;
}

// Exactly n more octets appended to out; false when the peer went away first.
bool proxyReadExact(int fd, std::size_t n, std::string& out, const std::atomic<bool>& stop) {
    char buffer[512];
    while (n > 0) {
        if (!proxyWaitReadable(fd, stop))
            return false;
        // Asking for at most n leaves the octets of the next handshake part, or of the TLS stream,
        // in the socket for whoever reads next.
        ssize_t got = ::recv(fd, buffer, std::min(n, sizeof buffer), 0);
        if (got <= 0)
            return false;
        out.append(buffer, static_cast<std::size_t>(got));
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// No resolver is asked: apart from "localhost", host must be dotted IPv4 text, or the result is
// -1. The caller owns the returned socket.
int proxyConnectLoopback(const std::string& host, int port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &a.sin_addr) != 1 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

void proxySend(int fd, const std::string& bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

} // namespace

ScriptedProxy::ScriptedProxy(Kind kind, int port) : m_kind(kind) {
    if (port == 0) {
        m_listener = listenLoopback(m_port);
    } else {
        m_port = port;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listener, 8) != 0)
            std::fprintf(stderr, "the scripted proxy cannot listen on port %d\n", port);
    }
    // Started last, because run() uses m_listener at once.
    m_thread = std::thread([this] { run(); });
}

ScriptedProxy::~ScriptedProxy() {
    // The accept thread is joined before the workers, since run() appends to m_workers; after that
    // join the vector no longer changes while it is walked.
    m_stop = true;
    m_thread.join();
    for (std::thread& worker : m_workers)
        worker.join();
    ::close(m_listener);
}

std::string ScriptedProxy::url() const {
    return std::string(m_kind == Kind::Http ? "http" : "socks5") +
           "://127.0.0.1:" + std::to_string(m_port);
}

void ScriptedProxy::script(const std::vector<Step>& steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = steps;
    m_next = 0;
}

std::vector<std::string> ScriptedProxy::targets() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_targets;
}

void ScriptedProxy::run() {
    while (!m_stop) {
        if (!proxyWaitReadable(m_listener, m_stop))
            break;
        int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++m_connections;
        // A default Step is a relay, which is what a used-up script falls back to.
        Step step;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_next < m_script.size())
                step = m_script[m_next++];
        }
        // The step is captured by value, as script() may replace m_script while the worker runs.
        // Closing the client here covers every return path of serve().
        m_workers.emplace_back([this, client, step] {
            serve(client, step);
            ::close(client);
        });
    }
}

bool ScriptedProxy::readTarget(int client, const std::string& first, std::string& host, int& port) {
    if (m_kind == Kind::Http) {
        // "CONNECT host:port HTTP/1.0"
        std::size_t space = first.find(' ');
        std::size_t end = first.find(' ', space + 1);
        // For "CONNECT localhost:443 HTTP/1.0", space is 7 and end is 21, so 13 characters from 8
        // give "localhost:443"; the last colon then splits host and port.
        std::string target = first.substr(space + 1, end - space - 1);
        std::size_t colon = target.rfind(':');
        host = target.substr(0, colon);
        port = std::atoi(target.c_str() + colon + 1);
        return true;
    }
    // The connect request: version, command, reserved, address type, address, port.
    std::string in;
    if (!proxyReadExact(client, 4, in, m_stop))
        return false;
    std::size_t addressLength = 4;
    if (in[3] == 3) {
        if (!proxyReadExact(client, 1, in, m_stop))
            return false;
        // The cast keeps a name length above 127 from turning negative.
        addressLength = static_cast<unsigned char>(in[4]);
    }
    std::size_t at = in.size();
    if (!proxyReadExact(client, addressLength + 2, in, m_stop))
        return false;
    if (in[3] == 3) {
        host = in.substr(at, addressLength);
    } else {
        char text[INET_ADDRSTRLEN];
        ::inet_ntop(AF_INET, in.data() + at, text, sizeof text);
        host = text;
    }
    auto portAt = reinterpret_cast<const unsigned char*>(in.data() + at + addressLength);
    // The port comes high octet first: 0x01 0xbb gives 256 + 187 = 443.
    port = portAt[0] << 8 | portAt[1];
    return true;
}

void ScriptedProxy::serve(int client, const Step& step) {
    std::string first;
    if (m_kind == Kind::Http) {
        // Reading octet by octet stops right behind the blank line, so nothing the client sends
        // after it is swallowed.
        while (first.find("\r\n\r\n") == std::string::npos)
            if (!proxyReadExact(client, 1, first, m_stop))
                return;
    } else if (!proxyReadExact(client, 2, first, m_stop) ||
               !proxyReadExact(client, static_cast<unsigned char>(first[1]), first, m_stop)) {
        return;
    }
    switch (step.what) {
    case Step::Relay:
        break;
    case Step::Close:
        return;
    case Step::Answer:
        proxySend(client, step.bytes);
        return;
    case Step::AnswerTwice: {
        proxySend(client, step.bytes);
        std::string next;
        if (proxyReadExact(client, 1, next, m_stop))
            proxySend(client, step.later);
        return;
    }
    case Step::Partial:
    case Step::Stall: {
        proxySend(client, step.bytes);
        // Reads on and answers nothing until the client gives up.
        std::string ignored;
        while (proxyReadExact(client, 1, ignored, m_stop))
            ignored.clear();
        return;
    }
    }
    const bool http = m_kind == Kind::Http;
    for (int waited = 0; waited < step.pauseMs && !m_stop; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The method choice (version 5, no authentication) must go out before readTarget(), because a
    // SOCKS client sends its connect request after it. The explicit length keeps the zero octet.
    if (!http)
        proxySend(client, std::string("\x05\x00", 2));
    std::string host;
    int port = 0;
    if (!readTarget(client, first, host, port))
        return;
    int target = proxyConnectLoopback(host, port);
    if (target < 0) {
        proxySend(client, http ? "HTTP/1.0 502 Bad Gateway\r\n\r\n"
                               : std::string("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        return;
    }
    {
        // Recorded before the success answer, so a client that has got through finds its target
        // already listed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_targets.push_back(host + ":" + std::to_string(port));
    }
    if (http)
        proxySend(client, "HTTP/1.0 200 Connection established\r\n\r\n");
    else if (step.boundIPv6)
        // Bound to 2001:db8::1, port 443.
        proxySend(client, std::string("\x05\x00\x00\x04\x20\x01\x0d\xb8", 8) +
                              std::string(11, '\0') + std::string("\x01\x01\xbb", 3));
    else
        proxySend(client, std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
    char buffer[16384];
    while (!m_stop) {
        pollfd p[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
        if (::poll(p, 2, 20) <= 0)
            continue;
        bool ended = false;
        for (int i = 0; i < 2 && !ended; ++i) {
            if (!p[i].revents)
                continue;
            ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
            // 1 - i picks the other side. A close, an error or a short send ends the relay in both
            // directions.
            ended = n <= 0 ||
                    ::send(p[1 - i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n;
        }
        if (ended)
            break;
    }
    ::close(target);
}

} // namespace srgtest
