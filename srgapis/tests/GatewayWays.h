#pragma once
// The six ways a session reaches the fake gateway: plain or TLS, each direct, through an HTTP
// CONNECT proxy (tinyproxy) or a SOCKS 5 proxy (microsocks), all on 127.0.0.1; and what the
// tests of a session's payments on them share.

#include "FakeBankGateway.h"
#include "PaymentSubmitData.h"
#include "PeerSupport.h"
#include "QEL_Codec.h"
#include "ServerApi.h"
#include "SrgTestSupport.h"
#include "TestPki.h"
#include "saragon.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace gatewayways {

enum class Way { Direct, Connect, Socks };

struct Transport {
    const char* name;
    bool tls;
    Way way;
};

inline const Transport TRANSPORTS[] = {
    {"PlainDirect", false, Way::Direct},   {"TlsDirect", true, Way::Direct},
    {"PlainConnect", false, Way::Connect}, {"TlsConnect", true, Way::Connect},
    {"PlainSocks", false, Way::Socks},     {"TlsSocks", true, Way::Socks},
};

inline void PrintTo(const Transport& transport, std::ostream* os) {
    *os << transport.name;
}

// The proxy program the way needs, or null for the direct way.
inline const char* proxyProgram(Way way) {
    return way == Way::Socks ? "microsocks" : way == Way::Connect ? "tinyproxy" : nullptr;
}

// A proxy of the kind the way needs, on a free port; none for the direct way.
inline std::unique_ptr<srgtest::PeerProcess> startProxy(Way way, const srgtest::TempDir& dir) {
    if (way == Way::Direct)
        return nullptr;
    int port = srgtest::freePort();
    if (way == Way::Socks)
        return std::make_unique<srgtest::PeerProcess>(
            std::vector<std::string>{"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)},
            port);
    std::string conf = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n";
    if (::geteuid() == 0)
        conf += "User nobody\nGroup nogroup\n";
    std::string file = dir.file("tinyproxy.conf");
    srgtest::writeFile(file, conf);
    return std::make_unique<srgtest::PeerProcess>(
        std::vector<std::string>{"tinyproxy", "-d", "-c", file}, port);
}

inline std::unique_ptr<FakeBankGateway> newGateway(const Transport& transport) {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    return transport.tls
               ? std::make_unique<FakeBankGateway>(pki.path("server.pem"), pki.path("server.key"))
               : std::make_unique<FakeBankGateway>();
}

// The session's gateway, reached the transport's way.
inline void pointAt(ServerApi& api, const Transport& transport, FakeBankGateway& gateway,
                    const srgtest::PeerProcess* proxy) {
    api.setNewProxy(SessionHandler::NO_PROXY, "");
    api.setNewServerAddress(gateway.url(transport.tls ? "localhost" : "127.0.0.1").c_str());
    if (proxy)
        api.setNewProxy(
            transport.way == Way::Socks ? SessionHandler::SOCKS_PROXY : SessionHandler::WEB_PROXY,
            ((transport.way == Way::Socks ? "socks5://127.0.0.1:" : "http://127.0.0.1:") +
             std::to_string(proxy->port()))
                .c_str());
}

// The gateway's answer to a payment: submitted under the id.
inline FakeBankGateway::Answer submitted(const std::string& id) {
    return FakeBankGateway::result([id](QEL_Codec& codec) {
        PaymentHeader_GeneralSubmitData g;
        g.paymentId.id = CORBA_string_dup(id.c_str());
        PaymentHeader_SubmitData d;
        d.general(g);
        d._put(codec);
    });
}

inline std::size_t count(FakeBankGateway& gateway, const std::string& operation) {
    std::size_t n = 0;
    for (const FakeBankGateway::Request& r : gateway.requests())
        n += r.operation == operation;
    return n;
}

// The gateway's number of the connection the first request of the operation came on, or 0.
inline int connectionOf(FakeBankGateway& gateway, const std::string& operation) {
    for (const FakeBankGateway::Request& r : gateway.requests())
        if (r.operation == operation)
            return r.connection;
    return 0;
}

// The gateway's number of the connection the last request came on, or 0.
inline int lastConnection(FakeBankGateway& gateway) {
    std::vector<FakeBankGateway::Request> all = gateway.requests();
    return all.empty() ? 0 : all.back().connection;
}

} // namespace gatewayways
