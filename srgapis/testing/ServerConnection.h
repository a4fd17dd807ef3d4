#pragma once

#include <atomic>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

// One accepted connection on the server side of a test peer, with or without TLS. Reads wait
// at most 50 ms, so that the peer's thread can see that it is to stop.
class ServerConnection {
public:
    // Takes the socket over; tls null for a plain connection.
    ServerConnection(int socket, SSL_CTX* tls);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // False when the handshake fails or stop is set first.
    bool start(const std::atomic<bool>& stop);
    // Octets read; 0 for a wait that ran out; -1 at the end of the connection.
    long read(char* buffer, int size);
    // False when the client has gone.
    bool write(const std::string& octets);
    // With TLS 1.3: sends a new session ticket, a record that carries no application data.
    // False when none could be sent.
    bool send_ticket();
    // With TLS 1.3: sends a key update, asking the client to update its keys too or not.
    bool send_key_update(bool requested);
    // With TLS 1.2: asks the client to renegotiate (a HelloRequest).
    bool send_hello_request();
    // Octets written on the socket itself, below TLS.
    bool write_raw(const std::string& octets);
    // With TLS: sends the close alert (close_notify) and leaves the TCP connection open.
    void close_notify();
    // The connection ends with a reset (RST) when it is destroyed, without a TLS close alert.
    void reset_at_end();
    // Octets read from the socket itself, below TLS (what the client sends after the close
    // alert is not read as TLS); 0 for a wait that ran out; -1 at the end of the connection.
    long read_raw(char* buffer, int size);

private:
    int m_socket;
    SSL* m_ssl = nullptr;
};

// The server TLS context of a test peer from its certificate chain and key; null when
// certificateFile is empty (a plain peer). Throws naming the peer when they are not usable.
SSL_CTX* ServerTlsContext(const std::string& peer, const std::string& certificateFile,
                          const std::string& keyFile);

// A listening socket on a free port of 127.0.0.1; its port goes to port. Throws naming the peer.
int ListenOnLoopback(const std::string& peer, int& port);
