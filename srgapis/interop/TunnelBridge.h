#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

// The gateway's part of the tunnel for tests against a foreign ORB: accepts the library's
// HTTP/1.1 requests (over TLS when given a certificate), checks the login text, and forwards
// each tunnelled GIOP request over plain IIOP to the server its target reference names. The
// naming service's reference of the gateway (vendor profile, key "Naming\0") goes to the
// name server given. The operation's tag ("name!tag") is cut, since the target ORB knows
// operations by name only; the body keeps its alignment.
class TunnelBridge {
public:
    struct Forwarded {
        std::string operation; // as forwarded, without the tag
        std::string host;
        int port = 0;
    };

    TunnelBridge(const std::string& certificateFile, const std::string& keyFile,
                 std::string namingHost, int namingPort, std::string user, std::string password);
    ~TunnelBridge();
    TunnelBridge(const TunnelBridge&) = delete;
    TunnelBridge& operator=(const TunnelBridge&) = delete;

    int port() const { return m_port; }
    // "https://<host>:<port><path>" (http without TLS).
    std::string url(const std::string& host, const std::string& path = "/adn.test") const;

    std::vector<Forwarded> forwarded();
    // The next request for the operation (name without tag) is forwarded and carried out,
    // but the connection to the client is closed instead of answering: a connection lost
    // while the reply was on its way.
    void dropReplyTo(const std::string& operation);
    int refusals() const { return m_refusals; }
    int connections() const { return m_connections; }

    struct Rewritten {
        std::string giop;
        std::string operation; // without its tag
        bool responseExpected = false;
    };
    // The request rewritten for the target ORB: operation without its tag, the object key
    // replaced when key is not null, the principal lengthened by blanks so that the body
    // starts at the same offset modulo 8. False when the octets are no GIOP 1.0 request.
    static bool rewriteRequest(const std::string& giop, const std::string* key, Rewritten& out);

private:
    struct Upstream {
        int socket = -1;
    };

    void run();
    void serve(int socket, int number);
    std::string respond(const std::string& head, const std::string& body, bool& drop);
    bool loginAccepted(const std::string& head) const;
    // The reply, or empty when the server could not be reached or closed without one.
    std::string exchange(const std::string& host, int port, const std::string& request,
                         bool responseExpected);

    int m_listener = -1;
    int m_port = 0;
    SSL_CTX* m_tls = nullptr;
    std::string m_namingHost;
    int m_namingPort;
    std::string m_user;
    std::string m_password;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_refusals{0};
    std::mutex m_mutex; // the forwarded list and the upstream connections
    std::map<std::string, Upstream> m_upstream;
    std::vector<Forwarded> m_forwarded;
    std::string m_dropReplyTo;
    std::mutex m_threadsMutex;
    std::vector<std::thread> m_threads;
    std::thread m_thread;
};
