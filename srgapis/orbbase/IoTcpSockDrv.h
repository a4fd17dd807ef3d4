#pragma once

#include "IoDriverBase.h"

#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/types.h>

// The TCP driver: one socket, watched by the scheduler for input; a write waits for room
// within its limits. Addresses are "tcp://host:port" (read by NetAddress).
class IoTcpSockDrv : public IoDriverBase {
public:
    IoTcpSockDrv(IoScheduler* scheduler, BcMemory* memory);
    IoTcpSockDrv(IoScheduler* scheduler, IoAddress* address, BcMemory* memory);
    ~IoTcpSockDrv() override;

    const char* name() const override { return "tcpsockdrv"; }
    int fd() const override { return m_socket; }
    void handle_event() override;
    void handle_exception() override;
    // The connection kept silent while a call waited on it with no other limit: it is given up
    // and the call fails, maybe completed.
    void handle_silence() override;

    int open() override;
    void close() override;
    void bind(IoAddress* address) override;
    void connect(IoAddress* address) override;
    IoDriver* accept() override;
    void set_listen_number(std::int32_t number) override { m_listenNumber = number; }
    int is_open() const override { return m_socket != INVALID_SOCKET; }
    std::uint32_t send(const void* bytes, std::uint32_t length, std::uint32_t flags) override;
    std::uint32_t receive(void* buffer, std::uint32_t length, std::int32_t unused) override;
    IoAddress* peer_address() const override { return m_peerAddress; }
    IoAddress* local_address() const override { return m_localAddress; }
    IoDriver* new_driver(int socket) override;
    void set_address(IoAddress* address) override;
    virtual void set_receive_mode(int singleReceive, std::int32_t maxReceive);

    IoAddress* address() const { return m_address; }
    const sockaddr_in* resolved_address() const { return m_resolvedAddress; }
    // The target in the form the connect trace shows: its 16 raw bytes, each as a decimal
    // number followed by a point.
    std::string resolved_dump() const;
    // True when the peer has closed the connection, shut down its sending half, or reset it.
    bool peer_closed() const;
    // What the peer had sent, unread, when a write of which octets went out failed (a TLS
    // alert refusing the connection); taken once.
    std::string take_unread_at_cut();
    // What waits on an idle connection's socket, read without waiting into octets: 1 when
    // octets were read, 0 when none wait, -1 when the peer has closed the connection, shut
    // down its sending half or reset it (octets before that may have been read). The
    // connection is not ended here.
    int read_idle(std::string& octets);
    // When the octets read last arrived at this host (the kernel's stamp), on the steady
    // clock; now when nothing has been read on the connection.
    std::chrono::steady_clock::time_point last_arrival() const;

    static constexpr std::uint32_t DEFAULT_CONNECT_TIMEOUT_MS = 30000;
    // A write waits for room at most as long as a reply may stay silent ("ReplyTimeout").
    static constexpr std::uint32_t DEFAULT_SEND_TIMEOUT_MS = 120000;
    // The limit on a whole write ("ReplyTotalTimeout"), however steadily the peer reads.
    static constexpr std::uint32_t DEFAULT_WRITE_TOTAL_MS = 600000;
    // Octets of a write that may wait in the socket, not yet sent, when it counts as done.
    static constexpr int UNSENT_LIMIT = 131072;

private:
    // Waits until the connect begun on the non-blocking socket ends; its error, 0 when it
    // connected, ETIMEDOUT when the limit ran out.
    int waitConnected(std::uint32_t limitMs);

    // Ends the connection in a write that failed and raises IoDisconnectMsg to the writer. A
    // write of which nothing went out is reported up as a lost connection (it is written
    // again on the next); once octets of it were written, as the failure of the write,
    // maybe completed, that it was (timed out, or the connection lost).
    [[noreturn]] void failWrite(bool written, bool timedOut, const char* why);
    // recv() that keeps when the octets it read arrived.
    ssize_t recvStamped(void* buffer, std::size_t length, int flags);
    void resolve(const char* text);
    void takeAddress(IoAddress* address, const char* missingText);
    void failBind(const char* call, const char* line, const char* format, int error);

    IoAddress* m_localAddress = nullptr;
    IoAddress* m_peerAddress = nullptr;
    IoAddress* m_address = nullptr;
    sockaddr_in* m_resolvedAddress = nullptr;
    std::int32_t m_listenNumber = 0x7fff;
    int m_socket = INVALID_SOCKET;
    int m_fixedAddress = 0;
    int m_singleReceive = 1;
    std::int32_t m_maxReceive = 0;
    // When the write now going on began: a request passed down in pieces (TLS records) is
    // one write until the peer answers or the connection ends.
    std::optional<std::chrono::steady_clock::time_point> m_writeStart;
    std::string m_unreadAtCut;
    std::optional<std::chrono::steady_clock::time_point> m_lastArrival;
};
