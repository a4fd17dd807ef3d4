/*
 * Carries one accepted socket of a test peer, plain or under TLS, and makes the TLS context and
 * the loopback listener such a peer starts from. The receive timeout set in the constructor shapes
 * the rest: a wait that runs out becomes 0 from a read and one more turn of the handshake loop. On
 * a TLS connection start has to succeed before read and write, which need the session's keys. The
 * raw calls use the same descriptor beneath the session, so their octets are neither encrypted nor
 * decrypted.
 */
#include "ServerConnection.h"

#include <openssl/ssl.h>

#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

ServerConnection::ServerConnection(int socket, SSL_CTX* tls) : m_socket(socket) {
    // 50000 microseconds, 50 ms. OpenSSL reads through the same descriptor, so the limit also
    // bounds each wait inside SSL_accept and SSL_read.
    timeval timeout{0, 50000};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (tls) {
        m_ssl = SSL_new(tls);
        SSL_set_fd(m_ssl, m_socket);
    }
}

ServerConnection::~ServerConnection() {
    // The session ends before the descriptor is closed, because SSL_shutdown may still write its
    // alert there. SSL_set_fd does not make the session close the socket.
    if (m_ssl) {
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
    ::close(m_socket);
}

bool ServerConnection::start(const std::atomic<bool>& stop) {
    if (!m_ssl)
        return true;
    while (!stop) {
        int r = SSL_accept(m_ssl);
        if (r == 1)
            return true;
        int e = SSL_get_error(m_ssl, r);
        // A wait that ran out is no failure: the loop looks at stop and resumes the same
        // handshake.
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE &&
            !(e == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK)))
            return false;
    }
    return false;
}

long ServerConnection::read(char* buffer, int size) {
    if (m_ssl) {
        int n = SSL_read(m_ssl, buffer, size);
        if (n > 0)
            return n;
        int e = SSL_get_error(m_ssl, n);
        if (e == SSL_ERROR_WANT_READ ||
            (e == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK)))
            return 0;
        return -1;
    }
    ssize_t n = ::recv(m_socket, buffer, static_cast<std::size_t>(size), 0);
    if (n > 0)
        return n;
    // recv gives 0 at an orderly end, which falls through to -1, since 0 here means that nothing
    // came in time.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return -1;
}

bool ServerConnection::write(const std::string& octets) {
    if (octets.empty())
        return true;
    if (m_ssl)
        return SSL_write(m_ssl, octets.data(), static_cast<int>(octets.size())) > 0;
    // MSG_NOSIGNAL turns a write to a client that has gone into an error instead of a SIGPIPE that
    // would end the process.
    return ::send(m_socket, octets.data(), octets.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(octets.size());
}

bool ServerConnection::send_ticket() {
    if (!m_ssl || SSL_version(m_ssl) != TLS1_3_VERSION || SSL_new_session_ticket(m_ssl) != 1)
        return false;
    // The ticket goes out with the next handshake step, which here is nothing else.
    return SSL_do_handshake(m_ssl) == 1;
}

bool ServerConnection::send_key_update(bool requested) {
    if (!m_ssl || SSL_version(m_ssl) != TLS1_3_VERSION ||
        SSL_key_update(m_ssl, requested ? SSL_KEY_UPDATE_REQUESTED
                                        : SSL_KEY_UPDATE_NOT_REQUESTED) != 1)
        return false;
    // SSL_key_update only schedules the message; this step writes it.
    return SSL_do_handshake(m_ssl) == 1;
}

bool ServerConnection::send_hello_request() {
    if (!m_ssl || SSL_version(m_ssl) != TLS1_2_VERSION || SSL_renegotiate(m_ssl) != 1)
        return false;
    return SSL_do_handshake(m_ssl) == 1;
}

bool ServerConnection::write_raw(const std::string& octets) {
    return ::send(m_socket, octets.data(), octets.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(octets.size());
}

void ServerConnection::close_notify() {
    if (!m_ssl)
        return;
    SSL_shutdown(m_ssl);
    // Sent once: the destructor does not send it again.
    SSL_set_quiet_shutdown(m_ssl, 1);
}

void ServerConnection::reset_at_end() {
    if (m_ssl)
        SSL_set_quiet_shutdown(m_ssl, 1);
    // Lingering for zero seconds makes close drop unsent data and send RST.
    linger reset{1, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

long ServerConnection::read_raw(char* buffer, int size) {
    ssize_t n = ::recv(m_socket, buffer, static_cast<std::size_t>(size), 0);
    if (n > 0)
        return n;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return -1;
}

SSL_CTX* ServerTlsContext(const std::string& peer, const std::string& certificateFile,
                          const std::string& keyFile) {
    if (certificateFile.empty())
        return nullptr;
    SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
    if (!tls || SSL_CTX_use_certificate_chain_file(tls, certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        // SSL_CTX_free accepts null, so a failed SSL_CTX_new can share this path.
        SSL_CTX_free(tls);
        throw std::runtime_error(peer + ": certificate or key not usable");
    }
    return tls;
}

int ListenOnLoopback(const std::string& peer, int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener, 8) != 0) {
        if (listener >= 0)
            ::close(listener);
        throw std::runtime_error(peer + ": cannot listen on loopback");
    }
    // The address was bound with port 0, so the port the system chose has to be read back.
    socklen_t n = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    return listener;
}
