#include "IoTcpSockDrv.h"

#include "CiMinorCodes.h"
#include "CiTransportConfig.h"
#include "IoAddress.h"
#include "IoBufferCache.h"
#include "IoCtrlMsgs.h"
#include "IoDataMsg.h"
#include "IoExceptMsg.h"
#include "IoException.h"
#include "IoQueue.h"
#include "IoTraceGroups.h"
#include "NetAddress.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

BcTracer* tcpTracer() {
    return BcTracer::global();
}

std::int64_t wallNs(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000LL + std::int64_t(t.tv_nsec);
}

// A time of the system's wall clock, as the kernel stamps arriving data, on the steady clock.
// The two clocks cannot be read at one instant: the steady clock is read between two readings
// of the wall clock (again while those lie far apart, the process preempted between them), and
// the stamp's age is counted to the later one. A pause between the readings can then only make
// the octets look older, never younger: a connection is never thought idle for less time than
// it was. A stamp from the future (the wall clock set back) is now.
std::chrono::steady_clock::time_point steadyFromWall(const timespec& stamp) {
    constexpr std::int64_t TIGHT_NS = 200000;
    std::chrono::steady_clock::time_point steadyNow;
    std::int64_t after = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        timespec wall{};
        ::clock_gettime(CLOCK_REALTIME, &wall);
        steadyNow = std::chrono::steady_clock::now();
        timespec wallAfter{};
        ::clock_gettime(CLOCK_REALTIME, &wallAfter);
        after = wallNs(wallAfter);
        if (after - wallNs(wall) <= TIGHT_NS)
            break;
    }
    const std::int64_t ageNs = after - wallNs(stamp);
    if (ageNs <= 0)
        return steadyNow;
    return steadyNow - std::chrono::nanoseconds(ageNs);
}

} // namespace

IoTcpSockDrv::IoTcpSockDrv(IoScheduler* scheduler, BcMemory* memory)
    : IoDriverBase(scheduler, memory) {
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "IoTcpSockDrv::IoTcpSockDrv()");
}

IoTcpSockDrv::IoTcpSockDrv(IoScheduler* scheduler, IoAddress* address, BcMemory* memory)
    : IoTcpSockDrv(scheduler, memory) {
    resolve(address ? address->text() : nullptr);
    m_fixedAddress = 1;
    m_address = address->clone();
}

IoTcpSockDrv::~IoTcpSockDrv() {
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "IoTcpSockDrv::~IoTcpSockDrv()");
    close();
    delete m_localAddress;
    delete m_peerAddress;
    delete m_address;
    memory()->release(&m_resolvedAddress);
}

void IoTcpSockDrv::set_receive_mode(int singleReceive, std::int32_t maxReceive) {
    m_singleReceive = singleReceive;
    m_maxReceive = maxReceive;
}

std::string IoTcpSockDrv::resolved_dump() const {
    std::string dump;
    if (!m_resolvedAddress)
        return dump;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_resolvedAddress);
    for (std::size_t i = 0; i < 16; ++i)
        dump += std::to_string(bytes[i]) + ".";
    return dump;
}

void IoTcpSockDrv::resolve(const char* text) {
    memory()->release(&m_resolvedAddress);
    std::string address = text ? text : "";
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "extracting info from '%s'", address.c_str());
    std::size_t scheme = address.find("://");
    if (scheme == std::string::npos) {
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, ":// not found in address");
        throw IoException(100, 5, "unsupported address '%s' by TCP socket driver", address.c_str());
    }
    std::size_t hostStart = scheme + 3;
    std::size_t colon = address.find(':', hostStart);
    if (colon == std::string::npos) {
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "unsupported address '%s'", address.c_str());
        throw IoException(101, 5, "address '%s' not supported by IoTcpSockDrv", address.c_str());
    }
    std::string host = address.substr(hostStart, colon - hostStart);
    std::string port = address.substr(colon + 1);

    in_addr ip{};
    // A host the resolver would read as a number in another way than ours is not asked for.
    if (NetAddress::is_number_like_host(host.c_str())) {
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "host '%s' ambiguous", host.c_str());
        throw IoException(1, static_cast<std::int32_t>(NetAddress::fault(host.c_str(), nullptr)), 1,
                          "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
    }
    if (NetAddress::is_numeric_host(host.c_str())) {
        unsigned char octets[4];
        if (!NetAddress::ipv4(host.c_str(), octets)) {
            tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "IPv4 address '%s' not usable",
                               host.c_str());
            throw IoException(1,
                              static_cast<std::int32_t>(NetAddress::fault(host.c_str(), nullptr)),
                              1, "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
        }
        std::memcpy(&ip.s_addr, octets, 4);
    } else {
        tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "gethostbyname[_r](%s)", host.c_str());
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        int status =
            host.empty() ? EAI_NONAME : ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
        if (status != 0 || !found) {
            tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "gethostbyname(%s) failed: %s (%d)",
                               host.c_str(), ::gai_strerror(status), status);
            throw IoException(101, 5, "failed to get IP for host '%s'", host.c_str());
        }
        if (found->ai_family != AF_INET || found->ai_addrlen < sizeof(sockaddr_in)) {
            int family = found->ai_family;
            ::freeaddrinfo(found);
            tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "unsupported address type");
            throw IoException(101, 5, "unsupported address type %d", family);
        }
        ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }

    std::uint16_t networkPort = 0;
    if (NetAddress::is_numeric_port(port.c_str())) {
        const std::uint16_t number = NetAddress::port(port.c_str());
        if (number == 0) {
            tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "port '%s' not usable", port.c_str());
            throw IoException(1,
                              static_cast<std::int32_t>(NetAddress::fault(nullptr, port.c_str())),
                              1, "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
        }
        networkPort = htons(number);
    } else {
        tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "getservbyname[_r](%s)", port.c_str());
        servent entry{};
        servent* result = nullptr;
        char buffer[1024];
        if (port.empty() ||
            ::getservbyname_r(port.c_str(), nullptr, &entry, buffer, sizeof buffer, &result) != 0 ||
            !result) {
            int error = errno;
            tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "getservbyname_r(%s) failed: %s (%d)",
                               port.c_str(), std::strerror(error), error);
            throw IoException(101, 5, "unavailable service name '%s'", port.c_str());
        }
        networkPort = static_cast<std::uint16_t>(result->s_port);
    }

    auto* resolved = static_cast<sockaddr_in*>(memory()->alloc_zeroed(sizeof(sockaddr_in)));
    resolved->sin_family = AF_INET;
    resolved->sin_port = networkPort;
    resolved->sin_addr = ip;
    m_resolvedAddress = resolved;
}

void IoTcpSockDrv::set_address(IoAddress* address) {
    resolve(address ? address->text() : nullptr);
}

void IoTcpSockDrv::takeAddress(IoAddress* address, const char* missingText) {
    if (m_fixedAddress)
        return;
    if (!address) {
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "%s", missingText);
        throw IoException(100, 2, "%s", missingText);
    }
    resolve(address->text());
    IoAddress* copy = address->clone();
    delete m_address;
    m_address = copy;
}

int IoTcpSockDrv::open() {
    if (m_socket != INVALID_SOCKET)
        return m_socket;
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "socket()");
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        int error = errno;
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "socket() failed: %s (%d)",
                           std::strerror(error), error);
        throw IoException(101, 1, "TCP socket create failed (%s, %d)", std::strerror(error), error);
    }
    m_socket = s;
    return m_socket;
}

void IoTcpSockDrv::close() {
    if (m_socket == INVALID_SOCKET)
        return;
    tcpTracer()->trace(ioTraceIo(), TRACE_INFO, "closing %d", m_socket);
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "close[socket]()");
    if (::close(m_socket) != 0) {
        int error = errno;
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "close of TCP socket failed (%s, %d)",
                           std::strerror(error), error);
    }
    m_socket = INVALID_SOCKET;
    m_writeStart.reset();
    m_lastArrival.reset();
}

int IoTcpSockDrv::waitConnected(std::uint32_t limitMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return ETIMEDOUT;
        pollfd p{m_socket, POLLOUT, 0};
        int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0) {
            // A signal does not end the wait, only shortens it.
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ETIMEDOUT;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return errno;
        return error;
    }
}

void IoTcpSockDrv::connect(IoAddress* address) {
    takeAddress(address, "IoTcpSockDrv::connect, connection address missing");
    open();
    int noDelay = 1; // a request goes out at once, not after the peer's delayed ACK
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // The kernel stamps what arrives: how long a connection has been idle counts from when
    // the peer's last octets came, not from when this process got round to reading them.
    int stamps = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_TIMESTAMPNS, &stamps, sizeof stamps);
    m_lastArrival.reset();
    tcpTracer()->trace(ioTraceIo(), TRACE_INFO, "connecting %d to %s", m_socket,
                       resolved_dump().c_str());
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "connect()");
    const std::uint32_t limit =
        CiTransportConfig::timeout_ms("ConnectTimeout", DEFAULT_CONNECT_TIMEOUT_MS);
    // The connect runs without blocking so that it has a limit; the socket blocks again
    // afterwards, as its reads and writes expect.
    int flags = ::fcntl(m_socket, F_GETFL, 0);
    if (flags >= 0)
        ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
    int error = 0;
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(m_resolvedAddress),
                  sizeof(sockaddr_in)) != 0) {
        error = errno;
        // An interrupted connect goes on in the background: it is waited for, not repeated.
        if (error == EINPROGRESS || error == EINTR)
            error = waitConnected(limit);
    }
    if (flags >= 0)
        ::fcntl(m_socket, F_SETFL, flags);
    if (error != 0) {
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "connect() failed: %s (%d)",
                           std::strerror(error), error);
        // An unconnected socket would poll as hung up and report a second, false end.
        close();
        if (error == ETIMEDOUT)
            throw IoException(1, static_cast<std::int32_t>(CiTransportMinor::TIMEOUT), 1,
                              "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
        throw IoException(102, error == ECONNREFUSED ? IoPeerFailure::REFUSED : 2,
                          "connection to '%s' failed (%s, %d)", m_address ? m_address->text() : "",
                          std::strerror(error), error);
    }
    // A write is done once its octets are on their way, not when they wait in a send buffer of
    // megabytes: the limits on a write then measure how the peer takes it, and a peer that
    // stops reading fails the write that it does not take.
    int unsent = UNSENT_LIMIT;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
}

void IoTcpSockDrv::failBind(const char* call, const char* line, const char* format, int error) {
    tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "%s() failed: %s (%d)", call,
                       std::strerror(error), error);
    tcpTracer()->trace_errno(ioTraceIo(), TRACE_DBG_LO, "%s", line);
    close();
    const char* text = m_address ? m_address->text() : "";
    if (std::strcmp(call, "listen") == 0)
        throw IoException(101, 1, format, m_listenNumber);
    throw IoException(101, 1, format, text, std::strerror(error), error);
}

void IoTcpSockDrv::bind(IoAddress* address) {
    takeAddress(address, "IoTcpSockDrv::bind, connection address missing");
    open();
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "connect()");
    int probe = ::connect(m_socket, reinterpret_cast<const sockaddr*>(m_resolvedAddress),
                          sizeof(sockaddr_in));
    int probeError = errno;
    tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "connect() failed: %s (%d)",
                       std::strerror(probeError), probeError);
    close();
    if (probe == 0)
        throw IoException(101, 1, "bind address '%s' failed, already in use",
                          m_address ? m_address->text() : "");
    open();
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "setsockopt(SO_REUSEADDR)");
    int on = 1;
    if (::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        failBind("setsockopt", "rebinding socket failed",
                 "address '%s' rebind socket failed (%s, %d)", errno);
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "bind()");
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(m_resolvedAddress),
               sizeof(sockaddr_in)) != 0)
        failBind("bind", "binding socket failed", "address '%s' bind failed (%s, %d)", errno);
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "listen()");
    if (::listen(m_socket, m_listenNumber) != 0)
        failBind("listen", "setting listen number failed", "setting listen number to %d failed",
                 errno);
}

IoDriver* IoTcpSockDrv::accept() {
    tcpTracer()->trace(ioTraceIo(), TRACE_DBG_HI, "accept()");
    int s;
    do
        s = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
    while (s < 0 && errno == EINTR);
    if (s < 0) {
        int error = errno;
        tcpTracer()->trace(ioTraceIo(), TRACE_NOTICE, "accept() failed: %s (%d)",
                           std::strerror(error), error);
        throw IoException(102, 5, "accept failed (%s, %d)", std::strerror(error), error);
    }
    return new_driver(s);
}

IoDriver* IoTcpSockDrv::new_driver(int socket) {
    auto* driver = new (memory()) IoTcpSockDrv(scheduler(), memory());
    if (scheduler())
        driver->set_timeout(timeout());
    driver->set_tag(tag());
    driver->m_socket = socket;
    return driver;
}

void IoTcpSockDrv::failWrite(bool written, bool timedOut, const char* why) {
    tcpTracer()->trace(ioTraceDown(), TRACE_NOTICE, "%s", why);
    m_unreadAtCut.clear();
    if (written && m_socket != INVALID_SOCKET) {
        // What the peer said before its end (a TLS alert) may tell whether it took the
        // request at all; it is kept for the module above, as the close drops it.
        char buffer[4096];
        while (m_unreadAtCut.size() < 65536) {
            ssize_t n = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            m_unreadAtCut.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close();
    if (!written) {
        // Nothing of it went out: the modules above write it again on a new connection.
        do_disconnect();
        throw IoDisconnectMsg(memory());
    }
    // Part of the request went out, which the peer may have begun to act on: the modules
    // above fail it (maybe completed) and write nothing of it again.
    const std::uint32_t minor =
        timedOut ? CiTransportMinor::WRITE_TIMEOUT : CiTransportMinor::WRITE_CUT;
    putnext(upq(), new (memory()) IoExceptMsg(1, static_cast<std::int32_t>(minor), 2,
                                              "IDL:omg.org/CORBA/COMM_FAILURE:1.0", memory()));
    throw IoDisconnectMsg(memory());
}

std::uint32_t IoTcpSockDrv::send(const void* bytes, std::uint32_t length, std::uint32_t flags) {
    IoTraceCall call(ioTraceDown(), this, "IoTcpSockDrv::send", "%p, %ld, %08x", bytes,
                     static_cast<long>(length), static_cast<unsigned>(flags));
    if (m_socket == INVALID_SOCKET) {
        tcpTracer()->trace(ioTraceDown(), TRACE_NOTICE, "send before open");
        throw IoException(100, 2, "IoTcpSockDrv::send: call open first");
    }
    using Clock = std::chrono::steady_clock;
    // A peer that has gone must not end the process with a signal; a peer that takes nothing
    // must not hold the write longer than its limits.
    const int sendFlags = MSG_NOSIGNAL | MSG_DONTWAIT | ((flags & 2) ? MSG_OOB : 0);
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::uint32_t rest = length;
    // A request passed down in pieces (TLS records) is one write: octets of it went out before
    // this piece when the write began before it.
    const bool continuing = m_writeStart.has_value();
    // A connection the peer closed while it was idle (a gateway's keep-alive time-out) ends
    // here, before anything is written to it: whatever is written then is written again
    // after the next connect, instead of being lost in a closing socket.
    if (length > 0 && peer_closed())
        failWrite(continuing, false, "peer closed the connection before the write");
    if (!continuing)
        m_writeStart = Clock::now();
    // The peer may leave the write without room for as long as a reply may be silent
    // ("ReplyTimeout"); the whole write, all its pieces, may take as long as a whole reply
    // ("ReplyTotalTimeout"), however steadily the peer reads a trickle of it.
    const auto silence = std::chrono::milliseconds(
        CiTransportConfig::timeout_ms("ReplyTimeout", DEFAULT_SEND_TIMEOUT_MS));
    const Clock::time_point end =
        *m_writeStart + std::chrono::milliseconds(CiTransportConfig::timeout_ms(
                            "ReplyTotalTimeout", DEFAULT_WRITE_TOTAL_MS));
    Clock::time_point progress = Clock::now();
    while (rest > 0) {
        const bool written = continuing || rest < length;
        if (Clock::now() >= end)
            failWrite(written, true, "send() not done within ReplyTotalTimeout");
        tcpTracer()->trace(ioTraceDown(), TRACE_DBG_HI, "send(%d)", static_cast<int>(rest));
        ssize_t n = ::send(m_socket, p, rest, sendFlags);
        if (n > 0) {
            p += n;
            rest -= static_cast<std::uint32_t>(n);
            progress = Clock::now();
            continue;
        }
        int error = n < 0 ? errno : EPIPE;
        if (error == EINTR)
            continue;
        if (error != EAGAIN && error != EWOULDBLOCK) {
            tcpTracer()->trace(ioTraceDown(), TRACE_NOTICE, "send() failed: %s (%d)",
                               std::strerror(error), error);
            failWrite(written, false, "send() failed");
        }
        const Clock::time_point now = Clock::now();
        if (now >= progress + silence)
            failWrite(written, true, "send() found no room within the time limit");
        const long long wait =
            std::chrono::ceil<std::chrono::milliseconds>(std::min(end, progress + silence) - now)
                .count();
        pollfd room{m_socket, POLLOUT, 0};
        // Room, the peer's end (the next send says which) or the limit; never a wait without one.
        if (::poll(&room, 1, static_cast<int>(std::clamp(wait, 0LL, 0x7FFFFFFFLL))) < 0 &&
            errno != EINTR)
            failWrite(written, false, "poll() for room failed");
    }
    call.leave("= %lu", static_cast<unsigned long>(length));
    return length;
}

std::uint32_t IoTcpSockDrv::receive(void* buffer, std::uint32_t length, std::int32_t) {
    IoTraceCall call(ioTraceUp(), this, "IoTcpSockDrv::receive");
    if (m_socket == INVALID_SOCKET) {
        tcpTracer()->trace(ioTraceUp(), TRACE_NOTICE, "receive before open");
        throw IoException(100, 2, "IoTcpSockDrv::receive: call open first");
    }
    std::uint32_t wanted = length;
    if (m_maxReceive > 0 && static_cast<std::uint32_t>(m_maxReceive) < length)
        wanted = static_cast<std::uint32_t>(m_maxReceive);
    auto* p = static_cast<unsigned char*>(buffer);
    std::uint32_t got = 0;
    while (got < wanted) {
        tcpTracer()->trace(ioTraceUp(), TRACE_DBG_HI, "recv(%d)", static_cast<int>(wanted - got));
        ssize_t n = recvStamped(p + got, wanted - got, 0);
        if (n < 0) {
            int error = errno;
            if (error == EINTR) {
                tcpTracer()->trace(ioTraceUp(), TRACE_DBG_HI, "recv() interrupted, restarting");
                continue;
            }
            tcpTracer()->trace(ioTraceUp(), TRACE_NOTICE, "recv() failed: %s (%d)",
                               std::strerror(error), error);
            close();
            do_disconnect();
            throw IoException(102, 4, "recv failed (%s, %d)", std::strerror(error), error);
        }
        if (n == 0) {
            tcpTracer()->trace(ioTraceUp(), TRACE_NOTICE, "recv(): disconnect");
            close();
            do_disconnect();
            throw IoException(102, 4, "recv(): disconnect");
        }
        tcpTracer()->trace(ioTraceUp(), TRACE_DBG_HI, "received %d", static_cast<int>(n));
        // The peer answers: the write before this is over.
        m_writeStart.reset();
        got += static_cast<std::uint32_t>(n);
        if (m_singleReceive)
            break;
    }
    return got;
}

ssize_t IoTcpSockDrv::recvStamped(void* buffer, std::size_t length, int flags) {
    iovec part{buffer, length};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(m_socket, &message, flags);
    if (n <= 0)
        return n;
    std::optional<std::chrono::steady_clock::time_point> arrival;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS &&
            c->cmsg_len >= CMSG_LEN(sizeof(timespec))) {
            timespec stamp;
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            arrival = steadyFromWall(stamp);
        }
    }
    // Without a stamp (none asked for on this socket), the octets are taken as come now.
    const auto now = std::chrono::steady_clock::now();
    m_lastArrival = arrival ? std::min(*arrival, now) : now;
    return n;
}

std::chrono::steady_clock::time_point IoTcpSockDrv::last_arrival() const {
    return m_lastArrival ? *m_lastArrival : std::chrono::steady_clock::now();
}

std::string IoTcpSockDrv::take_unread_at_cut() {
    std::string unread;
    unread.swap(m_unreadAtCut);
    return unread;
}

bool IoTcpSockDrv::peer_closed() const {
    // A peer that has shut down its sending half cannot answer what is written now, even
    // with bytes of its own still unread (a TLS close alert).
    pollfd p{m_socket, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    char byte;
    ssize_t n = ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

int IoTcpSockDrv::read_idle(std::string& octets) {
    if (m_socket == INVALID_SOCKET)
        return -1;
    int result = 0;
    for (;;) {
        pollfd p{m_socket, POLLIN | POLLPRI | POLLRDHUP, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready < 0 ? -1 : result;
        if (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL | POLLPRI))
            return -1;
        char buffer[4096];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return result;
        if (n <= 0)
            return -1;
        octets.append(buffer, static_cast<std::size_t>(n));
        result = 1;
        // A peer that keeps sending is speaking, whatever it sends.
        if (octets.size() > 65536)
            return -1;
    }
}

void IoTcpSockDrv::handle_event() {
    IoTraceCall call(ioTraceUp(), this, "IoTcpSockDrv::handle_event");
    // One read takes a whole reply of the usual size: a round trip costs as few system calls
    // as can be. Only what fills the first block makes the driver ask for the rest's size.
    unsigned char first[8192];
    std::uint32_t wanted = sizeof first;
    if (m_maxReceive > 0 && static_cast<std::uint32_t>(m_maxReceive) < wanted)
        wanted = static_cast<std::uint32_t>(m_maxReceive);
    tcpTracer()->trace(ioTraceUp(), TRACE_DBG_HI, "recv(%d)", static_cast<int>(wanted));
    ssize_t n;
    do
        n = recvStamped(first, wanted, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return; // nothing to read after all
        tcpTracer()->trace(ioTraceUp(), TRACE_NOTICE,
                           "recv() error: %s (%d); considered as disconnect", std::strerror(error),
                           error);
        handle_exception();
        return;
    }
    if (n == 0) {
        tcpTracer()->trace(ioTraceUp(), TRACE_DBG_HI, "recv(): disconnect");
        handle_exception();
        return;
    }
    // The peer answers: the write before this is over.
    m_writeStart.reset();
    // What was read is acknowledged now, not after the delayed-ACK time: a peer that holds
    // its next small write until then (Nagle's rule: the end of a response written on its
    // own) sends it at once.
    int quick = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
    auto got = static_cast<std::uint32_t>(n);
    int more = 0;
    if (got == wanted && (m_maxReceive <= 0 || !m_singleReceive)) {
        tcpTracer()->trace(ioTraceUp(), TRACE_DBG_HI, "ioctlsocket(SOCKNREAD)");
        if (::ioctl(m_socket, FIONREAD, &more) != 0 || more < 0)
            more = 0;
    }
    if (m_maxReceive > 0 &&
        static_cast<std::uint32_t>(more) + got > static_cast<std::uint32_t>(m_maxReceive))
        more = m_maxReceive - static_cast<std::int32_t>(got);
    tcpTracer()->trace(ioTraceUp(), TRACE_DBG_HI, "received %d, %d more waiting",
                       static_cast<int>(got), more);
    std::uint32_t total = got + static_cast<std::uint32_t>(more);
    std::uint32_t allocated = 0;
    unsigned char* buffer = IoBufferCache::take(memory(), total, allocated);
    if (!buffer) {
        buffer = static_cast<unsigned char*>(memory()->alloc(total));
        allocated = total;
    }
    std::memcpy(buffer, first, got);
    IoDataMsg* msg = nullptr;
    try {
        if (more > 0)
            got += receive(buffer + got, static_cast<std::uint32_t>(more), 0);
        msg = new (memory()) IoDataMsg(memory());
        msg->append_buffer(buffer, got, allocated);
        buffer = nullptr;
    } catch (const IoException&) {
        // The connection has already been reported as ended.
        if (msg)
            IoMsg::delete_unreferenced(msg);
        IoBufferCache::give(memory(), buffer, allocated);
        return;
    } catch (...) {
        if (msg)
            IoMsg::delete_unreferenced(msg);
        IoBufferCache::give(memory(), buffer, allocated);
        throw;
    }
    putnext(upq(), msg);
}

void IoTcpSockDrv::handle_exception() {
    close();
    putnext(upq(), new (memory()) IoDisconnectMsg(memory()));
}

void IoTcpSockDrv::handle_silence() {
    if (m_socket == INVALID_SOCKET)
        return;
    // Only a connection a call waits on has kept silent too long; an idle one may stay so.
    IoQueue* top = upq();
    while (top->next())
        top = top->next();
    if (!top->reader_waiting())
        return;
    tcpTracer()->trace(ioTraceUp(), TRACE_NOTICE,
                       "nothing arrived within the silence limit: the connection is given up");
    close();
    // Whatever was written on it may have reached the peer.
    putnext(upq(),
            new (memory()) IoExceptMsg(1, static_cast<std::int32_t>(CiTransportMinor::TIMEOUT), 2,
                                       "IDL:omg.org/CORBA/COMM_FAILURE:1.0", memory()));
}
