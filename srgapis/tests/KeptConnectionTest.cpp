// A kept-open connection on which the gateway (or a balancer in front of it) spoke while the
// client sat idle between two calls: a 408, a line end, junk, half a reply, a reply nobody asked
// for, or its close. On every way to the gateway (plain or TLS, direct, through an HTTP CONNECT
// proxy or a SOCKS 5 proxy) the next payment goes out on a new connection, the gateway runs it
// once and the caller reads the gateway's own answer; nothing said on the old connection answers
// it, nor ends a call of another session meanwhile, and every call and the logout end within
// their limits.

#include "ApiTestSupport.h"
#include "CallWatchdog.h"

#include "CiORB.h"
#include "CiTransport.h"
#include "FakeBankGateway.h"
#include "PaymentOrderHandler.h"
#include "PaymentSubmitData.h"
#include "PeerSupport.h"
#include "QEL_Codec.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "SrgException.h"
#include "TestPki.h"
#include "saragon.h"

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Gateway = FakeBankGateway;
using Clock = std::chrono::steady_clock;

const char LOGIN[] = "javaLogin!57d63a8112d114ad440";
const char SUBMIT[] = "submitPayment!8e5137e912f87728de0";
const char LOGOUT[] = "logout!eb0dce7b12a436d1100";
// Far beyond the short limits the test sets, far below the defaults.
constexpr auto MARGIN = std::chrono::seconds(20);

char program[] = "srgapis_tests";
char* arguments[] = {program, nullptr};

enum class Way { Direct, Connect, Socks };

struct Transport {
    const char* name;
    bool tls;
    Way way;
};

const Transport TRANSPORTS[] = {
    {"PlainDirect", false, Way::Direct},   {"TlsDirect", true, Way::Direct},
    {"PlainConnect", false, Way::Connect}, {"TlsConnect", true, Way::Connect},
    {"PlainSocks", false, Way::Socks},     {"TlsSocks", true, Way::Socks},
};

Gateway::Answer submitted(const std::string& id) {
    return Gateway::result([id](QEL_Codec& codec) {
        PaymentHeader_GeneralSubmitData g;
        g.paymentId.id = CORBA_string_dup(id.c_str());
        PaymentHeader_SubmitData d;
        d.general(g);
        d._put(codec);
    });
}

// What the gateway says on the idle connection, made from the request it answered last.
struct Speech {
    const char* name;
    std::function<std::string(const Gateway::Request&)> octets;
    bool close;
};

// A whole response, as the gateway would answer the client's next request: a payment taken
// under another id.
std::string unaskedReply(const Gateway::Request& answered) {
    return Gateway::response(answered, submitted("STRAY"), answered.requestId + 1);
}

const Speech SPEECHES[] = {
    {"Status408KeptOpen",
     [](const Gateway::Request&) {
         return std::string("HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\n\r\n");
     },
     false},
    {"Status408ThenClose",
     [](const Gateway::Request&) {
         return std::string("HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                            "Content-Length: 0\r\n\r\n");
     },
     true},
    {"LineEnd", [](const Gateway::Request&) { return std::string("\r\n"); }, false},
    {"Junk", [](const Gateway::Request&) { return std::string("junk\x01\x7f garbage\r\n"); },
     false},
    {"HalfAReply",
     [](const Gateway::Request& r) {
         std::string whole = unaskedReply(r);
         return whole.substr(0, whole.size() / 2);
     },
     false},
    {"WholeSecondReply", unaskedReply, false},
    {"Close", nullptr, true},
    // Nothing said: the connection stays in use.
    {"Silent", nullptr, false},
};

void PrintTo(const Transport& transport, std::ostream* os) {
    *os << transport.name;
}
void PrintTo(const Speech& speech, std::ostream* os) {
    *os << speech.name;
}

class KeptConnection : public ::testing::TestWithParam<std::tuple<Transport, Speech>> {
protected:
    srgtest::ApiLogFolder log{"7"};
    const srgtest::TestPki& pki = srgtest::TestPki::instance();

    ~KeptConnection() override {
        for (const char* name : {"WebProxyAddr", "SocksAddr", "AllowPlainHttp", "ReplyTimeout",
                                 "multisession", "start_new_session"})
            srgcli_test::setContextValue("", name, "");
    }

    // A proxy of the kind asked for, on a free port; none for the direct way.
    std::unique_ptr<srgtest::PeerProcess> startProxy(Way way, const srgtest::TempDir& dir) {
        if (way == Way::Direct)
            return nullptr;
        int port = srgtest::freePort();
        if (way == Way::Socks)
            return std::make_unique<srgtest::PeerProcess>(
                std::vector<std::string>{"microsocks", "-i", "127.0.0.1", "-p",
                                         std::to_string(port)},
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

    std::unique_ptr<Gateway> newGateway(const Transport& transport) {
        return transport.tls
                   ? std::make_unique<Gateway>(pki.path("server.pem"), pki.path("server.key"))
                   : std::make_unique<Gateway>();
    }

    // The session's gateway, reached the transport's way.
    static void pointAt(ServerApi& api, const Transport& transport, Gateway& gateway,
                        const srgtest::PeerProcess* proxy) {
        api.setNewProxy(SessionHandler::NO_PROXY, "");
        api.setNewServerAddress(gateway.url(transport.tls ? "localhost" : "127.0.0.1").c_str());
        if (proxy)
            api.setNewProxy(
                transport.way == Way::Socks ? SessionHandler::SOCKS_PROXY
                                            : SessionHandler::WEB_PROXY,
                ((transport.way == Way::Socks ? "socks5://127.0.0.1:" : "http://127.0.0.1:") +
                 std::to_string(proxy->port()))
                    .c_str());
    }

    // The client sits idle until what the gateway said has reached the transport's socket.
    static void awaitSpeech(Gateway& gateway, CiTransport* transport) {
        const Clock::time_point spoken = Clock::now() + std::chrono::seconds(30);
        while (gateway.spokeWhileIdle() == 0 && Clock::now() < spoken)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(gateway.spokeWhileIdle(), 1);
        ASSERT_NE(transport, nullptr);
        pollfd arrived{transport->driver()->fd(), POLLIN, 0};
        ASSERT_EQ(::poll(&arrived, 1, 30000), 1);
    }

    static std::size_t count(Gateway& gateway, const char* operation) {
        std::size_t n = 0;
        for (const Gateway::Request& r : gateway.requests())
            n += r.operation == operation;
        return n;
    }
    static int connectionOf(Gateway& gateway, const char* operation) {
        for (const Gateway::Request& r : gateway.requests())
            if (r.operation == operation)
                return r.connection;
        return 0;
    }
};

TEST_P(KeptConnection, WhatTheGatewaySaidWhileTheClientWasIdleAnswersNoLaterCall) {
    const Transport& transport = std::get<0>(GetParam());
    const Speech& speech = std::get<1>(GetParam());
    const char* peer = transport.way == Way::Socks     ? "microsocks"
                       : transport.way == Way::Connect ? "tinyproxy"
                                                       : nullptr;
    if (peer && !srgtest::haveProgram(peer))
        GTEST_SKIP() << peer << " is not installed";

    std::unique_ptr<Gateway> gateway = newGateway(transport);
    srgcli_test::answerEntryAndLogin(*gateway);
    Gateway::Answer login = srgcli_test::loginAnswer();
    login.idleOctets = speech.octets;
    login.closeAfterIdle = speech.close;
    gateway->answer(LOGIN, login);
    gateway->answer(LOGOUT, Gateway::result(nullptr));
    srgtest::TempDir dir;
    std::unique_ptr<srgtest::PeerProcess> proxy = startProxy(transport.way, dir);

    int argc = 1;
    ServerApi api(argc, arguments, SessionHandler::GATEWAY);
    pointAt(api, transport, *gateway, proxy.get());
    if (transport.tls)
        srgcli_test::trustTestGateway(pki);
    else
        srgcli_test::setContextValue("", "AllowPlainHttp", "yes");
    // Short, so that a call that waits for what never comes ends within the test.
    srgcli_test::setContextValue("", "ReplyTimeout", "5000");

    CallWatchdog watchdog(std::chrono::seconds(90));
    ASSERT_NO_THROW(api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0));

    const bool speaks = speech.octets || speech.close;
    if (speaks) {
        ASSERT_NO_FATAL_FAILURE(awaitSpeech(*gateway, ci_single_session_transport()));
    }

    // The payment goes out on a new connection, not on the one that spoke (a connection that
    // said nothing is used again); the gateway runs it once and the caller reads the gateway's
    // answer to it. So do the calls after it.
    const int payments = 3;
    Clock::time_point start;
    for (int i = 1; i <= payments; ++i) {
        SCOPED_TRACE("payment " + std::to_string(i));
        const std::string id = "PAID-" + std::to_string(i);
        gateway->answer(SUBMIT, submitted(id));
        NormalSubmitData data;
        start = Clock::now();
        try {
            api.getPaymentOrderHandler()->submitPayment(data);
        } catch (const SaragonException& e) {
            ADD_FAILURE() << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
        EXPECT_LT(Clock::now() - start, MARGIN);
        EXPECT_EQ(count(*gateway, SUBMIT), std::size_t(i));
        EXPECT_EQ(std::string(data.getPaymentID()), id);
    }
    if (speaks)
        EXPECT_GT(connectionOf(*gateway, SUBMIT), connectionOf(*gateway, LOGIN));
    else
        EXPECT_EQ(connectionOf(*gateway, SUBMIT), connectionOf(*gateway, LOGIN));

    start = Clock::now();
    try {
        api.getSessionHandler()->doLogout();
    } catch (const SaragonException& e) {
        ADD_FAILURE() << "logout: " << e.getMessage() << " (" << e.getCompletionText() << ")";
    }
    EXPECT_LT(Clock::now() - start, MARGIN);
    EXPECT_EQ(count(*gateway, LOGOUT), 1u);
    for (const Gateway::Request& r : gateway->requests())
        EXPECT_EQ(r.error, "") << r.operation;
}

// Two sessions on the library's one scheduler, each with its own gateway and connection: the
// first on the single-session transport, the second on a multi-session one. The second's gateway
// speaks while that session is idle; the first session's payments, whose waits run the scheduler
// both connections share, end as their own gateway ran them. Then the second session's payment
// goes out on a new connection (on the same one where its gateway said nothing) and ends as that
// gateway ran it, and both logouts end within their limits.
TEST_P(KeptConnection, WhatAnIdleSessionsGatewaySaysEndsNoCallOfAnotherSession) {
    const Transport& transport = std::get<0>(GetParam());
    const Speech& speech = std::get<1>(GetParam());
    const char* peer = transport.way == Way::Socks     ? "microsocks"
                       : transport.way == Way::Connect ? "tinyproxy"
                                                       : nullptr;
    if (peer && !srgtest::haveProgram(peer))
        GTEST_SKIP() << peer << " is not installed";

    std::unique_ptr<Gateway> waited = newGateway(transport);
    std::unique_ptr<Gateway> idle = newGateway(transport);
    for (Gateway* gateway : {waited.get(), idle.get()}) {
        srgcli_test::answerEntryAndLogin(*gateway);
        gateway->answer(LOGOUT, Gateway::result(nullptr));
    }
    Gateway::Answer login = srgcli_test::loginAnswer();
    login.idleOctets = speech.octets;
    login.closeAfterIdle = speech.close;
    idle->answer(LOGIN, login);
    srgtest::TempDir dir;
    std::unique_ptr<srgtest::PeerProcess> proxy = startProxy(transport.way, dir);

    int argc = 1;
    auto session = [&](Gateway& gateway) {
        auto api = std::make_unique<ServerApi>(argc, arguments, SessionHandler::GATEWAY);
        pointAt(*api, transport, gateway, proxy.get());
        return api;
    };
    CallWatchdog watchdog(std::chrono::seconds(120));
    std::unique_ptr<ServerApi> first = session(*waited);
    if (transport.tls)
        srgcli_test::trustTestGateway(pki);
    else
        srgcli_test::setContextValue("", "AllowPlainHttp", "yes");
    srgcli_test::setContextValue("", "ReplyTimeout", "5000");
    ASSERT_NO_THROW(first->doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0));
    // The second session gets a transport of its own.
    srgcli_test::setContextValue("", "multisession", "y");
    srgcli_test::setContextValue("", "start_new_session", "y");
    std::unique_ptr<ServerApi> second = session(*idle);
    ASSERT_NO_THROW(second->doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0));
    CiTransport* single = ci_single_session_transport();
    CiTransport* multi = ci_multi_session_transport();
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(single, multi);

    auto pay = [&](ServerApi& api, Gateway& gateway, const std::string& id, std::size_t nth) {
        SCOPED_TRACE("payment " + id);
        gateway.answer(SUBMIT, submitted(id));
        NormalSubmitData data;
        const Clock::time_point start = Clock::now();
        try {
            api.getPaymentOrderHandler()->submitPayment(data);
        } catch (const SaragonException& e) {
            ADD_FAILURE() << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
        EXPECT_LT(Clock::now() - start, MARGIN);
        EXPECT_EQ(count(gateway, SUBMIT), nth);
        EXPECT_EQ(std::string(data.getPaymentID()), id);
    };
    // The first session's connection was closed by the second's login (another gateway): this
    // payment opens a new one, which the next payment uses again. The idle session's gateway
    // may speak during either.
    pay(*first, *waited, "PAID-FIRST-1", 1);

    const bool speaks = speech.octets || speech.close;
    // What the idle session's gateway said waits on its socket before the other's payment.
    if (speaks) {
        ASSERT_NO_FATAL_FAILURE(awaitSpeech(*idle, multi));
    }

    pay(*first, *waited, "PAID-FIRST-2", 2);
    EXPECT_EQ(count(*idle, SUBMIT), 0u);
    pay(*second, *idle, "PAID-SECOND", 1);
    EXPECT_EQ(count(*waited, SUBMIT), 2u);
    if (speaks)
        EXPECT_GT(connectionOf(*idle, SUBMIT), connectionOf(*idle, LOGIN));
    else
        EXPECT_EQ(connectionOf(*idle, SUBMIT), connectionOf(*idle, LOGIN));

    for (auto [api, gateway] : {std::pair{first.get(), waited.get()}, {second.get(), idle.get()}}) {
        SCOPED_TRACE(api == first.get() ? "first logout" : "second logout");
        const Clock::time_point start = Clock::now();
        try {
            api->getSessionHandler()->doLogout();
        } catch (const SaragonException& e) {
            ADD_FAILURE() << "logout: " << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
        EXPECT_LT(Clock::now() - start, MARGIN);
        EXPECT_EQ(count(*gateway, LOGOUT), 1u);
    }
    for (Gateway* gateway : {waited.get(), idle.get()})
        for (const Gateway::Request& r : gateway->requests())
            EXPECT_EQ(r.error, "") << r.operation;
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Transport, Speech>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, KeptConnection,
                         ::testing::Combine(::testing::ValuesIn(TRANSPORTS),
                                            ::testing::ValuesIn(SPEECHES)),
                         rowName);

} // namespace
