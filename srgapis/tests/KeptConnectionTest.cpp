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
#include "GatewaySession.h"
#include "GatewayWays.h"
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
#include <openssl/ssl.h>
#include <ostream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace gatewayways;
using Gateway = FakeBankGateway;
using Clock = std::chrono::steady_clock;

const char LOGIN[] = "javaLogin!57d63a8112d114ad440";
const char SUBMIT[] = "submitPayment!8e5137e912f87728de0";
const char LOGOUT[] = "logout!eb0dce7b12a436d1100";

char program[] = "srgapis_tests";
char* arguments[] = {program, nullptr};

// What the gateway says on the idle connection, made from the request it answered last.
struct Speech {
    const char* name;
    std::function<std::string(const Gateway::Request&)> octets;
    bool close;
    // A TLS 1.3 session ticket, which carries nothing for a call (nothing over plain TCP).
    bool ticket;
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
     false, false},
    {"Status408ThenClose",
     [](const Gateway::Request&) {
         return std::string("HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                            "Content-Length: 0\r\n\r\n");
     },
     true, false},
    {"LineEnd", [](const Gateway::Request&) { return std::string("\r\n"); }, false, false},
    {"Junk", [](const Gateway::Request&) { return std::string("junk\x01\x7f garbage\r\n"); },
     false, false},
    {"HalfAReply",
     [](const Gateway::Request& r) {
         std::string whole = unaskedReply(r);
         return whole.substr(0, whole.size() / 2);
     },
     false, false},
    {"WholeSecondReply", unaskedReply, false, false},
    {"Close", nullptr, true, false},
    // Nothing said: the connection stays in use.
    {"Silent", nullptr, false, false},
    // A record without data: the connection stays in use.
    {"SessionTicket", nullptr, false, true},
};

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
    login.idleTicket = speech.ticket;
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
    // The connection stays in use after a ticket, once it has reached the client's socket.
    const bool ticket = speech.ticket && transport.tls;
    if (speaks || ticket) {
        ASSERT_NO_FATAL_FAILURE(awaitSpeech(*gateway, ci_single_session_transport()));
    }

    // The payment goes out on a new connection, not on the one that spoke (a connection that
    // said nothing is used again); the gateway runs it once and the caller reads the gateway's
    // answer to it. So do the calls after it.
    const int payments = 3;
    for (int i = 1; i <= payments; ++i) {
        SCOPED_TRACE("payment " + std::to_string(i));
        const std::string id = "PAID-" + std::to_string(i);
        gateway->answer(SUBMIT, submitted(id));
        NormalSubmitData data;
        try {
            api.getPaymentOrderHandler()->submitPayment(data);
        } catch (const SaragonException& e) {
            ADD_FAILURE() << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
        EXPECT_EQ(count(*gateway, SUBMIT), std::size_t(i));
        EXPECT_EQ(std::string(data.getPaymentID()), id);
    }
    if (speaks)
        EXPECT_GT(connectionOf(*gateway, SUBMIT), connectionOf(*gateway, LOGIN));
    else
        EXPECT_EQ(connectionOf(*gateway, SUBMIT), connectionOf(*gateway, LOGIN));

    try {
        api.getSessionHandler()->doLogout();
    } catch (const SaragonException& e) {
        ADD_FAILURE() << "logout: " << e.getMessage() << " (" << e.getCompletionText() << ")";
    }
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
    login.idleTicket = speech.ticket;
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
        try {
            api.getPaymentOrderHandler()->submitPayment(data);
        } catch (const SaragonException& e) {
            ADD_FAILURE() << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
        EXPECT_EQ(count(gateway, SUBMIT), nth);
        EXPECT_EQ(std::string(data.getPaymentID()), id);
    };
    // The first session's connection was closed by the second's login (another gateway): this
    // payment opens a new one, which the next payment uses again. The idle session's gateway
    // may speak during either.
    pay(*first, *waited, "PAID-FIRST-1", 1);

    const bool speaks = speech.octets || speech.close;
    // What the idle session's gateway said waits on its socket before the other's payment.
    if (speaks || (speech.ticket && transport.tls)) {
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
        try {
            api->getSessionHandler()->doLogout();
        } catch (const SaragonException& e) {
            ADD_FAILURE() << "logout: " << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
        EXPECT_EQ(count(*gateway, LOGOUT), 1u);
    }
    for (Gateway* gateway : {waited.get(), idle.get()})
        for (const Gateway::Request& r : gateway->requests())
            EXPECT_EQ(r.error, "") << r.operation;
}

// A TLS record the gateway sends while the client sits idle between two payments, on a TLS 1.2
// or a TLS 1.3 connection, and whether it spends the connection: what only renews keys or
// sessions leaves it in use; a request for a new handshake, an alert, data, a record cut short
// or one that cannot be read spends it, and the next payment goes on a new connection.
struct IdleRecordRow {
    const char* name;
    Gateway::Answer::IdleRecord record;
    int tls; // the newest version the gateway speaks
    bool spends;
};

using IdleRecord = Gateway::Answer::IdleRecord;

const IdleRecordRow IDLE_RECORDS[] = {
    {"HelloRequestTls12", IdleRecord::HelloRequest, TLS1_2_VERSION, true},
    {"SessionTicketTls13", IdleRecord::Ticket, TLS1_3_VERSION, false},
    {"KeyUpdateTls13", IdleRecord::KeyUpdate, TLS1_3_VERSION, false},
    {"KeyUpdateRequestedTls13", IdleRecord::KeyUpdateRequested, TLS1_3_VERSION, false},
    {"CloseNotifyTls12", IdleRecord::CloseNotify, TLS1_2_VERSION, true},
    {"CloseNotifyTls13", IdleRecord::CloseNotify, TLS1_3_VERSION, true},
    {"DataRecordTls12", IdleRecord::DataRecord, TLS1_2_VERSION, true},
    {"DataRecordTls13", IdleRecord::DataRecord, TLS1_3_VERSION, true},
    {"HalfRecordTls12", IdleRecord::HalfRecord, TLS1_2_VERSION, true},
    {"HalfRecordTls13", IdleRecord::HalfRecord, TLS1_3_VERSION, true},
    {"UnreadableRecordTls12", IdleRecord::UnreadableRecord, TLS1_2_VERSION, true},
    {"UnreadableRecordTls13", IdleRecord::UnreadableRecord, TLS1_3_VERSION, true},
};

void PrintTo(const IdleRecordRow& row, std::ostream* os) {
    *os << row.name;
}

const Transport TLS_TRANSPORTS[] = {
    {"TlsDirect", true, Way::Direct},
    {"TlsConnect", true, Way::Connect},
    {"TlsSocks", true, Way::Socks},
};

class IdleTlsRecord : public ::testing::TestWithParam<std::tuple<Transport, IdleRecordRow>> {
protected:
    srgtest::ApiLogFolder log{"7"};
};

// After the record has reached the client's socket, three payments: each runs once and is
// answered right without waiting out any limit, on the same connection or on a new one as the
// record says; the logout ends well too.
TEST_P(IdleTlsRecord, TheNextPaymentRunsOnceOnTheConnectionTheRecordLeaves) {
    const Transport& transport = std::get<0>(GetParam());
    const IdleRecordRow& row = std::get<1>(GetParam());
    const char* peer = proxyProgram(transport.way);
    if (peer && !srgtest::haveProgram(peer))
        GTEST_SKIP() << peer << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(90));
    GatewaySession session(transport, "20000", row.tls);

    Gateway::Answer first = submitted("FIRST");
    first.idleRecord = row.record;
    // Sent once the client has taken the reply, so that it waits on the idle connection.
    first.onCue = true;
    session.gateway->answer(SUBMIT, first);
    Outcome o = session.pay();
    ASSERT_TRUE(o.answered) << o;
    const int spoken = lastConnection(*session.gateway);

    session.gateway->cue();
    while (session.gateway->spokeWhileIdle() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(session.gateway->spokeWhileIdle(), 1);
    CiTransport* way = ci_single_session_transport();
    ASSERT_NE(way, nullptr);
    pollfd arrived{way->driver()->fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, -1), 1);

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("payment " + std::to_string(i));
        const std::string id = "PAID-" + std::to_string(i);
        session.gateway->answer(SUBMIT, submitted(id));
        srgtest::GlobalTraceCapture trace;
        o = session.pay();
        // No wait of the way's ran out: the payment waited for nothing but its answer.
        EXPECT_EQ(trace.text().find("::handle_timeout"), std::string::npos) << trace.text();
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);
        EXPECT_EQ(count(*session.gateway, SUBMIT), std::size_t(i) + 1);
        if (i == 1) {
            if (row.spends)
                EXPECT_GT(lastConnection(*session.gateway), spoken);
            else
                EXPECT_EQ(lastConnection(*session.gateway), spoken);
        }
    }
    session.logout();
}

std::string
idleRecordName(const ::testing::TestParamInfo<std::tuple<Transport, IdleRecordRow>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryTlsTransport, IdleTlsRecord,
                         ::testing::Combine(::testing::ValuesIn(TLS_TRANSPORTS),
                                            ::testing::ValuesIn(IDLE_RECORDS)),
                         idleRecordName);

std::string rowName(const ::testing::TestParamInfo<std::tuple<Transport, Speech>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, KeptConnection,
                         ::testing::Combine(::testing::ValuesIn(TRANSPORTS),
                                            ::testing::ValuesIn(SPEECHES)),
                         rowName);

} // namespace
