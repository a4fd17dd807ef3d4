// What the gateway (or a balancer in front of it) sends right behind a whole reply, in the same
// read, and a 408 on a connection that stays open. On every way to the gateway (plain or TLS,
// direct, through an HTTP CONNECT proxy or a SOCKS 5 proxy) a whole reply is the answer of its
// call, and the payment ran once; what follows it answers no call, neither that one nor a later
// one: the connection is spent and the next payment goes out on a new one. A 408 that crosses a
// written request on a connection that stays open, or greets a new connection, never tells the
// caller that a payment the gateway runs was not carried out: only a 408 with the connection's
// end, after which the gateway reads nothing, is its refusal.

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
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "SrgException.h"
#include "TestPki.h"

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <poll.h>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace gatewayways;
using Gateway = FakeBankGateway;
using Clock = std::chrono::steady_clock;

const char SUBMIT[] = "submitPayment!8e5137e912f87728de0";
class PaymentSession : public GatewaySession {
public:
    // Only a wait that never ends would reach the reply time-out.
    explicit PaymentSession(const Transport& transport) : GatewaySession(transport, "20000") {}

    // A payment the gateway answers plainly: it is taken as its answer, run once, and it goes
    // out on a new connection when newConnection.
    void payPlainly(const std::string& id, bool newConnection) {
        SCOPED_TRACE("plain payment " + id);
        gateway->answer(SUBMIT, submitted(id));
        const std::size_t before = count(*gateway, SUBMIT);
        const int connection = lastConnection(*gateway);
        Outcome o = pay();
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);
        EXPECT_EQ(count(*gateway, SUBMIT), before + 1);
        if (newConnection) {
            EXPECT_GT(lastConnection(*gateway), connection);
        }
    }

    // The gateway ends the connection after the reply (its close, a reset, a TLS close alert):
    // the test waits until that has reached the client's socket, so that the next payment
    // does not cross it. A connection the client has closed already has nothing to wait for.
    static void awaitTheConnectionsEnd() {
        CiTransport* transport = ci_single_session_transport();
        ASSERT_NE(transport, nullptr);
        const int socket = transport->driver() ? transport->driver()->fd() : -1;
        if (socket < 0)
            return;
        pollfd ended{socket, POLLIN | POLLRDHUP, 0};
        EXPECT_EQ(::poll(&ended, 1, 30000), 1);
    }

    // The gateway is done with the connection of that number: the client has closed it or the
    // gateway has, and every request read on it has been answered.
    void awaitTheGatewayDoneWith(int connection) {
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
        while (gateway->finishedConnections() < connection && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_GE(gateway->finishedConnections(), connection);
    }
};

bool haveProxyFor(const Transport& transport) {
    const char* peer = proxyProgram(transport.way);
    return !peer || srgtest::haveProgram(peer);
}

// What follows the reply in the same write, made from the request the reply answers, and what
// the gateway does with the connection then.
struct Behind {
    std::string name;
    std::function<std::string(const Gateway::Request&)> octets;
    Gateway::After after;
    bool tlsOnly;
};

// A whole response as the gateway would answer the client's next request: a payment taken under
// another id.
std::string strayReply(const Gateway::Request& answered) {
    return Gateway::response(answered, submitted("STRAY"), answered.requestId + 1);
}

// A status response of every class, with and without the connection's close, with and without
// a body; the shapes a stray octet, a second reply or the connection's end takes.
std::vector<Behind> behindRows() {
    std::vector<Behind> rows;
    for (const char* status :
         {"100 Continue", "103 Early Hints", "200 OK", "204 No Content", "301 Moved Permanently",
          "404 Not Found", "408 Request Timeout", "503 Service Unavailable"}) {
        for (bool close : {false, true}) {
            for (bool body : {false, true}) {
                std::string text = std::string("HTTP/1.1 ") + status + "\r\n";
                if (close)
                    text += "Connection: close\r\n";
                if (status[0] != '1')
                    text += body ? "Content-Length: 9\r\n" : "Content-Length: 0\r\n";
                text += "\r\n";
                if (body)
                    text += "not here.";
                rows.push_back({"Status" + std::string(status, 3) +
                                    (close ? "ThenClose" : "KeptOpen") + (body ? "WithBody" : ""),
                                [text](const Gateway::Request&) { return text; },
                                close ? Gateway::After::Close : Gateway::After::Keep, false});
            }
        }
    }
    auto fixed = [](const std::string& text) {
        return [text](const Gateway::Request&) { return text; };
    };
    rows.push_back({"LineEnd", fixed("\r\n"), Gateway::After::Keep, false});
    rows.push_back({"Junk", fixed("junk\x01\x7f garbage\r\n"), Gateway::After::Keep, false});
    rows.push_back({"HalfAReply",
                    [](const Gateway::Request& r) {
                        std::string whole = strayReply(r);
                        return whole.substr(0, whole.size() / 2);
                    },
                    Gateway::After::Keep, false});
    rows.push_back({"WholeSecondReply", strayReply, Gateway::After::Keep, false});
    rows.push_back({"Close", nullptr, Gateway::After::Close, false});
    rows.push_back({"Reset", nullptr, Gateway::After::Reset, false});
    rows.push_back({"TlsCloseNotify", nullptr, Gateway::After::CloseNotify, true});
    return rows;
}

struct Framing {
    const char* name;
    Gateway::Framing framing;
};

const Framing FRAMINGS[] = {{"ContentLength", Gateway::Framing::Length},
                            {"Chunked", Gateway::Framing::Chunked}};

void PrintTo(const Framing& framing, std::ostream* os) {
    *os << framing.name;
}

class WholeReply : public ::testing::TestWithParam<std::tuple<Transport, Framing>> {
protected:
    srgtest::ApiLogFolder log{"7"};
};

TEST_P(WholeReply, WhatFollowsItInTheSameReadAnswersNoCallAndSpendsTheConnection) {
    const Transport& transport = std::get<0>(GetParam());
    const Framing& framing = std::get<1>(GetParam());
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(300));
    PaymentSession session(transport);
    int n = 0;
    for (const Behind& row : behindRows()) {
        if (row.tlsOnly && !transport.tls)
            continue;
        SCOPED_TRACE(row.name);
        const std::string id = "PAID-" + std::to_string(++n);
        Gateway::Answer answer = submitted(id);
        answer.framing = framing.framing;
        answer.behind = row.octets;
        answer.after = row.after;
        session.gateway->answer(SUBMIT, answer);
        const std::size_t before = count(*session.gateway, SUBMIT);
        Outcome o = session.pay();
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);
        EXPECT_EQ(count(*session.gateway, SUBMIT), before + 1);
        if (row.after != Gateway::After::Keep) {
            ASSERT_NO_FATAL_FAILURE(session.awaitTheConnectionsEnd());
        }
        // Nothing of it answers the next payment, which goes out on a new connection.
        session.payPlainly("NEXT-" + std::to_string(n), true);
    }
    session.logout();
}

std::string tableRowName(const ::testing::TestParamInfo<std::tuple<Transport, Framing>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, WholeReply,
                         ::testing::Combine(::testing::ValuesIn(TRANSPORTS),
                                            ::testing::ValuesIn(FRAMINGS)),
                         tableRowName);

// A 408 of the gateway or a balancer in front of it.
struct Timeout408 {
    const char* name;
    std::string octets;
    bool close; // the gateway ends the connection after it, reading nothing more
};

const Timeout408 TIMEOUTS[] = {
    {"KeptOpen", "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\n\r\n", false},
    {"KeptOpenWithBody",
     "HTTP/1.1 408 Request Timeout\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\n"
     "idle too long",
     false},
    {"ThenClose", "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
     true},
};

class Timeout408Test : public ::testing::TestWithParam<Transport> {
protected:
    srgtest::ApiLogFolder log{"7"};
};

// The gateway sends its 408 just as the next payment's request arrives, before it reads it. On
// a connection that stays open it then reads the request and runs the payment: the caller
// learns that it may have been carried out, never that it was not. With the connection's end it
// reads nothing: the payment did not run and the caller may safely repeat it. Either way the
// gateway's late answer answers no later payment.
TEST_P(Timeout408Test, A408CrossingTheWrittenRequestIsNoRefusalOfAPaymentThatRuns) {
    const Transport& transport = GetParam();
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    PaymentSession session(transport);
    int n = 0;
    for (const Timeout408& row : TIMEOUTS) {
        SCOPED_TRACE(row.name);
        ++n;
        Gateway::Answer before = submitted("BEFORE-" + std::to_string(n));
        before.crossOctets = row.octets;
        before.crossClose = row.close;
        session.gateway->answer(SUBMIT, before);
        ASSERT_TRUE(session.pay().answered);
        const int crossed = lastConnection(*session.gateway);

        const std::string id = "CROSSED-" + std::to_string(n);
        session.gateway->answer(SUBMIT, submitted(id));
        const std::size_t runs = count(*session.gateway, SUBMIT);
        Outcome o = session.pay();
        // The gateway may read and run the request after the caller's call has ended.
        session.awaitTheGatewayDoneWith(crossed);
        EXPECT_FALSE(o.answered) << o;
        if (row.close) {
            EXPECT_EQ(o.completion, SaragonException::NOT_COMPLETED) << o;
            EXPECT_EQ(count(*session.gateway, SUBMIT), runs);
        } else {
            EXPECT_EQ(o.completion, SaragonException::MAYBE_COMPLETED) << o;
            EXPECT_EQ(o.words, PaymentOrderHandler::MAYBE_SUBMITTED);
            EXPECT_EQ(count(*session.gateway, SUBMIT), runs + 1);
        }
        session.payPlainly("AFTER-" + std::to_string(n), true);
    }
    session.logout();
}

// A new connection greeted with a 408 before its first request is read. However the greeting
// and the request cross, the payment runs at most once; a caller told that it did not run
// finds it not run, and one whose payment ran is never told that it did not.
TEST_P(Timeout408Test, A408GreetingANewConnectionIsNoRefusalOfAPaymentThatRuns) {
    const Transport& transport = GetParam();
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    PaymentSession session(transport);
    int n = 0;
    for (const Timeout408& row : TIMEOUTS) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(row.name) + ", round " + std::to_string(round));
            ++n;
            // The payment before ends its connection: the next one opens a new one.
            Gateway::Answer before = submitted("BEFORE-" + std::to_string(n));
            before.after = Gateway::After::Close;
            session.gateway->answer(SUBMIT, before);
            ASSERT_TRUE(session.pay().answered);
            ASSERT_NO_FATAL_FAILURE(session.awaitTheConnectionsEnd());
            session.gateway->greetNextConnection(row.octets, row.close);

            const std::string id = "GREETED-" + std::to_string(n);
            session.gateway->answer(SUBMIT, submitted(id));
            const std::size_t runs = count(*session.gateway, SUBMIT);
            Outcome o = session.pay();
            // The gateway may read and run the request after the caller's call has ended.
            ASSERT_GT(session.gateway->greetedConnection(), 0);
            session.awaitTheGatewayDoneWith(session.gateway->greetedConnection());
            const std::size_t ran = count(*session.gateway, SUBMIT) - runs;
            EXPECT_LE(ran, 1u) << o;
            if (o.answered) {
                EXPECT_EQ(o.id, id);
            }
            if (ran == 1) {
                EXPECT_NE(o.completion, SaragonException::NOT_COMPLETED) << o;
            } else {
                EXPECT_FALSE(o.answered) << o;
            }
            session.payPlainly("AFTER-" + std::to_string(n), false);
        }
    }
    session.logout();
}

std::string transportName(const ::testing::TestParamInfo<Transport>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, Timeout408Test, ::testing::ValuesIn(TRANSPORTS),
                         transportName);

} // namespace
