#include "ServerConnection.h"

#include <openssl/ssl.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

ServerConnection::ServerConnection(int socket, SSL_CTX* tls) : m_socket(socket) {
    timeval timeout{0, 50000};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (tls) {
        m_ssl = SSL_new(tls);
        SSL_set_fd(m_ssl, m_socket);
    }
}

ServerConnection::~ServerConnection() {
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
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return -1;
}

void ServerConnection::write(const std::string& octets) {
    if (m_ssl)
        SSL_write(m_ssl, octets.data(), static_cast<int>(octets.size()));
    else
        ::send(m_socket, octets.data(), octets.size(), MSG_NOSIGNAL);
}
