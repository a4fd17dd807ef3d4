#include "CORBA_Exception.h"
#include "HttpTunnelMod.h"
#include "IoSSLMod.h"
#include "PeerSupport.h"
#include "SrgTestSupport.h"
#include "TestPki.h"
#include "TransportStack.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

using srgtest::mem;
using srgtest::TestPki;

namespace {

// openssl s_server on 127.0.0.1 that sends every line back reversed.
struct ReversingServer {
    int port = srgtest::freePort();
    srgtest::PeerProcess process;
    ReversingServer(const char* cert, const std::vector<std::string>& options)
        : process(arguments(cert, options), port) {}
    std::vector<std::string> arguments(const char* cert, const std::vector<std::string>& options) {
        const TestPki& pki = TestPki::instance();
        std::vector<std::string> argv = {"openssl", "s_server",
                                         "-accept", "127.0.0.1:" + std::to_string(port),
                                         "-cert",   pki.path((std::string(cert) + ".pem").c_str()),
                                         "-key",    pki.path((std::string(cert) + ".key").c_str()),
                                         "-rev",    "-quiet"};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }
};

srgtest::TransportStack::Modules sslOnly(const char* host) {
    return [host](IoScheduler* scheduler) {
        auto* ssl = new IoSSLMod(scheduler, mem());
        ssl->set_host(host);
        return std::vector<IoModule*>{ssl};
    };
}

std::string roundTrip(int port, const char* host = "localhost") {
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(port), sslOnly(host));
    stack.head->send(srgtest::dataMsg("hello\n"));
    std::string got;
    while (got.size() < 6)
        got += stack.receive();
    return got;
}

TEST(SslModule, RoundTripWithTls12And13) {
    srgtest::ScopedConfig config;
    config.set("SuppressSystemCertDir", "yes");
    config.set("CACertFile", TestPki::instance().path("ca.pem").c_str());
    for (const char* version : {"-tls1_2", "-tls1_3"}) {
        ReversingServer server("server", {version});
        srgtest::GlobalTraceCapture trace;
        EXPECT_EQ(roundTrip(server.port), "olleh\n") << version;
        EXPECT_NE(trace.text().find(std::string("current cipher: ")), std::string::npos);
    }
}

TEST(SslModule, CertificateMatrix) {
    const TestPki& pki = TestPki::instance();
    const std::string ca = pki.text("ca.pem");
    const std::string both = pki.text("ca2.pem") + ca;
    struct Row {
        const char* name;
        const char* serverCert;
        std::vector<std::pair<const char*, std::string>> config;
        std::vector<std::string> serverOptions;
        std::uint32_t refusal; // the failure's minor code; 0: the connection works
        const char* trace;
    };
    const std::string clientCert = pki.path("client.pem"), clientKey = pki.path("client.key");
    const std::string encryptedKey = pki.path("client-enc.key");
    const std::vector<std::string> requireClient = {"-Verify", "1", "-CAfile", pki.path("ca.pem")};
    using namespace CiTransportMinor;
    const Row rows[] = {
        {"host name checked", "server", {{"CACert", ca}}, {}, 0, "not checking for a CN"},
        {"another host",
         "wronghost",
         {{"CACert", ca}},
         {},
         CERTIFICATE_OTHER_HOST,
         "SSL verify [depth 0]"},
        {"two CA certificates", "server", {{"CACert", both}}, {}, 0, "registering cert"},
        {"untrusted CA",
         "server",
         {{"CACert", pki.text("ca2.pem")}},
         {},
         CERTIFICATE_NOT_TRUSTED,
         "unable to get local issuer certificate"},
        {"SubjectCN equal",
         "server",
         {{"CACert", ca}, {"SubjectCN", "localhost"}},
         {},
         0,
         "peer 'localhost' OK"},
        {"SubjectCN in another case",
         "server",
         {{"CACert", ca}, {"SubjectCN", "LOCALHOST"}},
         {},
         CERTIFICATE_OTHER_HOST,
         "peer 'localhost' isn't 'LOCALHOST'"},
        {"two common names",
         "twocn",
         {{"CACert", ca}, {"SubjectCN", "localhost"}},
         {},
         CERTIFICATE_OTHER_HOST,
         "more than one common name in server certificate subject"},
        {"expired",
         "expired",
         {{"CACert", ca}},
         {},
         CERTIFICATE_EXPIRED,
         "certificate has expired"},
        {"expired with the override",
         "expired",
         {{"CACert", ca}, {"IgnoreCertificateExpiration", "1"}},
         {},
         0,
         "ignoring certificate expiration"},
        {"expired with the override as a word",
         "expired",
         {{"CACert", ca}, {"IgnoreCertificateExpiration", "Yes"}},
         {},
         0,
         "ignoring certificate expiration"},
        {"expired with the override switched off",
         "expired",
         {{"CACert", ca}, {"IgnoreCertificateExpiration", "no"}},
         {},
         CERTIFICATE_EXPIRED,
         "certificate has expired"},
        {"client certificate missing",
         "server",
         {{"CACert", ca}},
         requireClient,
         TLS_HANDSHAKE_FAILED,
         "client certificate required but none supplied"},
        {"client certificate",
         "server",
         {{"CACert", ca}, {"ClientCertFile", clientCert}, {"ClientKeyFile", clientKey}},
         requireClient,
         0,
         "providing client cert: /CN=Quillora Client"},
        {"client key under a pass phrase",
         "server",
         {{"CACert", ca}, {"ClientCertFile", clientCert}, {"ClientKeyFile", encryptedKey}},
         requireClient,
         TLS_HANDSHAKE_FAILED,
         "problem reading client key"},
    };
    for (const Row& row : rows) {
        srgtest::ScopedConfig config;
        config.set("SuppressSystemCertDir", "yes");
        for (const auto& [name, value] : row.config)
            config.set(name, value.c_str());
        ReversingServer server(row.serverCert, row.serverOptions);
        srgtest::GlobalTraceCapture trace;
        try {
            EXPECT_EQ(roundTrip(server.port), "olleh\n") << row.name;
            EXPECT_EQ(row.refusal, 0u) << row.name;
        } catch (const CORBA_COMM_FAILURE& e) {
            // Refused before anything was written, with the cause the user can act on.
            EXPECT_EQ(e.minor(), row.refusal) << row.name;
            EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO)) << row.name;
        }
        std::string log = trace.text();
        EXPECT_NE(log.find(row.trace), std::string::npos) << row.name;
        if (std::string(row.name) == "two CA certificates") {
            std::size_t first = log.find("registering cert");
            EXPECT_NE(log.find("registering cert", first + 1), std::string::npos);
        }
    }
}

TEST(SslModule, ConfigurationWithoutCertificatesIsRefused) {
    srgtest::FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    struct Row {
        const char* key;
        const char* value;
        const char* text;
    };
    const Row rows[] = {
        {"CACert", "no certificate here", "X509_STORE_add_cert failed"},
        {"CACertFile", "/nonexistent/ca.pem", "couldn't read ca cert file"},
    };
    for (const Row& row : rows) {
        srgtest::ScopedConfig config;
        config.set(row.key, row.value);
        try {
            IoSSLMod module(&scheduler, mem());
            ADD_FAILURE() << row.key;
        } catch (const IoException& e) {
            EXPECT_STREQ(e.text(), row.text);
            EXPECT_EQ(e.category(), 100);
            EXPECT_EQ(e.detail(), 4);
        }
    }
}

// A TLS front that relays each connection to a plain gateway and, when the gateway closes,
// sends its close alert a little later but keeps the socket open for a second (as some
// servers linger).
class LingeringTlsFront {
public:
    LingeringTlsFront(int gatewayPort) : m_gatewayPort(gatewayPort) {
        const TestPki& pki = TestPki::instance();
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(m_ctx, pki.path("server.pem").c_str());
        SSL_CTX_use_PrivateKey_file(m_ctx, pki.path("server.key").c_str(), SSL_FILETYPE_PEM);
        m_listener = srgtest::listenLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LingeringTlsFront() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_ctx);
    }
    int port() const { return m_port; }
    // Close alerts sent; once one is, it lies in the client's socket (loopback).
    int alertsSent() const { return m_alerts; }

private:
    void run() {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                relay(client);
        }
    }
    void relay(int client) {
        SSL* ssl = SSL_new(m_ctx);
        SSL_set_fd(ssl, client);
        int gateway = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(m_gatewayPort));
        if (SSL_accept(ssl) == 1 &&
            ::connect(gateway, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            char buffer[4096];
            while (!m_stop) {
                pollfd p[2] = {{client, POLLIN, 0}, {gateway, POLLIN, 0}};
                if (SSL_pending(ssl) == 0 && ::poll(p, 2, 20) <= 0)
                    continue;
                if (SSL_pending(ssl) > 0 || (p[0].revents & (POLLIN | POLLHUP))) {
                    int n = SSL_read(ssl, buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    ::send(gateway, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
                }
                if (p[1].revents & (POLLIN | POLLHUP)) {
                    ssize_t n = ::recv(gateway, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        // Late enough that the client has read the reply before.
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        SSL_shutdown(ssl);
                        ++m_alerts;
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                        break;
                    }
                    SSL_write(ssl, buffer, static_cast<int>(n));
                }
            }
        }
        ::close(gateway);
        SSL_free(ssl);
        ::close(client);
    }

    SSL_CTX* m_ctx = nullptr;
    int m_gatewayPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_alerts{0};
    std::thread m_thread;
};

// Waits up to a minute for done(), which a busy machine may take long to bring about.
bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Whether the front's close has reached the client's idle connection: closed on this side
// (which it is once the TLS module has read the close alert), or the alert or the end of the
// connection waits in the client's socket. A front may answer the gateway's close with its
// alert and then keep the connection until the client answers, so the end itself need not
// come while the client is idle; the reply was read whole, so whatever waits is the close.
// The client's own socket, not a look at every connection of the machine: another program's
// connection to a port of the same number can stay established for as long as it likes.
bool closeHasCome(int socket) {
    if (socket < 0)
        return true;
    pollfd p{socket, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

srgtest::TransportStack::Modules tlsTunnel(const std::string& url) {
    return [url](IoScheduler* scheduler) {
        auto* ssl = new IoSSLMod(scheduler, mem());
        auto* tunnel = new HttpTunnelMod(url.c_str(), scheduler, mem());
        ssl->set_host(tunnel->url().host());
        return std::vector<IoModule*>{ssl, tunnel};
    };
}

TEST(SslModule, WholeTunnelOverTls) {
    const TestPki& pki = TestPki::instance();
    srgtest::ScopedConfig config;
    config.set("SuppressSystemCertDir", "yes");
    config.set("CACertFile", pki.path("ca.pem").c_str());
    srgtest::StubGateway gateway;
    int port = srgtest::freePort();
    srgtest::PeerProcess front(
        {"socat",
         "OPENSSL-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork,cert=" +
             pki.path("server.pem") + ",key=" + pki.path("server.key") + ",verify=0",
         "TCP:127.0.0.1:" + std::to_string(gateway.port())},
        port);
    srgtest::StubReply closeAfter{{srgtest::giopResponse("zero")}, true};
    srgtest::StubReply dropped{{}, true}; // the connection ends with the request written
    gateway.script({closeAfter,
                    {{srgtest::giopResponse("one")}},
                    dropped,
                    {{srgtest::giopResponse("three")}}});
    const std::string url = "https://localhost:" + std::to_string(port) + "/gw";
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(port), tlsTunnel(url));
    EXPECT_EQ(stack.call("0"), "zero");
    // The gateway closed the idle connection: the next request goes over a new connection.
    ASSERT_TRUE(waitUntil([&] { return closeHasCome(stack.driver->fd()); })); // the close has come
    EXPECT_EQ(stack.call("1"), "one");
    try {
        stack.call("2");
        ADD_FAILURE();
    } catch (const CORBA_COMM_FAILURE& e) {
        EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_MAYBE));
    }
    // The next request connects again; the one that failed is not sent again.
    EXPECT_EQ(stack.call("3"), "three");
    auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].back(), static_cast<char>('0' + i));
    EXPECT_EQ(gateway.connections(), 3);
    EXPECT_EQ(requests[0].substr(0, 36), "POST /gw HTTP/1.1\r\nHost: localhost\r\n");
}

TEST(SslModule, CloseAlertOnAnIdleConnectionLeadsToANewConnection) {
    const TestPki& pki = TestPki::instance();
    srgtest::ScopedConfig config;
    config.set("SuppressSystemCertDir", "yes");
    config.set("CACertFile", pki.path("ca.pem").c_str());
    srgtest::StubGateway gateway;
    LingeringTlsFront front(gateway.port());
    srgtest::StubReply closeAfter{{srgtest::giopResponse("first")}, true};
    gateway.script({closeAfter, {{srgtest::giopResponse("second")}}});
    const std::string url = "https://localhost:" + std::to_string(front.port()) + "/gw";
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(front.port()),
                                  tlsTunnel(url));
    EXPECT_EQ(stack.call("1"), "first");
    ASSERT_TRUE(waitUntil([&] { return front.alertsSent() == 1; })); // the alert has come
    EXPECT_EQ(stack.call("2"), "second");
    EXPECT_EQ(gateway.connections(), 2);
    EXPECT_EQ(gateway.requests().size(), 2u);
}

// A TLS 1.3 server that requires a client certificate and, when none comes, holds its
// refusal until the client's request has begun to arrive: then it sends the alert (or, with
// alert false, nothing) and resets the connection, with the client still writing.
class LateRefusingServer {
public:
    explicit LateRefusingServer(bool alert) : m_alert(alert) {
        const TestPki& pki = TestPki::instance();
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_min_proto_version(m_ctx, TLS1_3_VERSION);
        SSL_CTX_use_certificate_chain_file(m_ctx, pki.path("server.pem").c_str());
        SSL_CTX_use_PrivateKey_file(m_ctx, pki.path("server.key").c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_load_verify_locations(m_ctx, pki.path("ca.pem").c_str(), nullptr);
        SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        m_listener = srgtest::listenLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LateRefusingServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_ctx);
    }
    int port() const { return m_port; }

private:
    void run() {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                serve(client);
        }
    }
    // Feeds what the client sent into the engine; false when nothing more comes.
    bool readSome(int client, BIO* in, std::size_t& total) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return false;
        char buffer[16384];
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        BIO_write(in, buffer, static_cast<int>(n));
        total += static_cast<std::size_t>(n);
        return true;
    }
    void serve(int client) {
        SSL* ssl = SSL_new(m_ctx);
        BIO* in = BIO_new(BIO_s_mem());
        BIO* out = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl, in, out);
        SSL_set_accept_state(ssl);
        auto flush = [&] {
            char buffer[16384];
            int n;
            while ((n = BIO_read(out, buffer, sizeof buffer)) > 0)
                ::send(client, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        };
        std::size_t total = 0;
        bool going = true;
        while (going) {
            int r = SSL_do_handshake(ssl);
            if (r == 1 || SSL_get_error(ssl, r) != SSL_ERROR_WANT_READ)
                break; // refused: the alert waits in the output
            flush();
            going = readSome(client, in, total);
        }
        // Far more than the handshake: octets of the request have come.
        while (going && total < 65536)
            going = readSome(client, in, total);
        if (m_alert)
            flush();
        // Closed with the request unread: the client's write meets a reset.
        linger off{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &off, sizeof off);
        SSL_free(ssl);
        ::close(client);
    }

    bool m_alert;
    SSL_CTX* m_ctx = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// With TLS 1.3 the client's handshake is done before the server has checked the client's
// certificate, and the request is on its way when the refusal comes. A refusal says the
// connection was never taken: the call did not run. A reset without one may have cut a
// request the server had taken.
TEST(SslModule, RefusalAfterTheRequestBeganEndsTheCallNotRun) {
    struct Row {
        const char* name;
        bool alert;
        std::uint32_t minor;
        std::uint32_t completed;
    };
    using namespace CiTransportMinor;
    const Row rows[] = {
        {"missing client certificate refused", true, TLS_HANDSHAKE_FAILED, COMPLETED_NO},
        {"reset without an alert", false, WRITE_CUT, COMPLETED_MAYBE},
    };
    for (const Row& row : rows) {
        srgtest::ScopedConfig config;
        config.set("SuppressSystemCertDir", "yes");
        config.set("CACertFile", TestPki::instance().path("ca.pem").c_str());
        LateRefusingServer server(row.alert);
        srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(server.port()),
                                      sslOnly("localhost"));
        try {
            // Larger than what the sockets between hold: the write is still going on.
            stack.head->send(srgtest::dataMsg(std::string(16 << 20, 'r')));
            stack.receive();
            ADD_FAILURE() << row.name;
        } catch (const CORBA_COMM_FAILURE& e) {
            EXPECT_EQ(e.minor(), row.minor) << row.name;
            EXPECT_EQ(e.completed(), row.completed) << row.name;
        }
    }
}

} // namespace
