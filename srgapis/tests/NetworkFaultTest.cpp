// The library against a gateway that stalls, cuts and damages its replies: every call ends
// within its limit, tells whether the server may have run it, and the next call of the same
// session goes through on a new connection.

#include "HandlerTestSupport.h"
#include "CallWatchdog.h"

#include "CiMinorCodes.h"
#include "IoCtrlMsgs.h"
#include "IoSockAddr.h"
#include "IoStScheduler.h"
#include "IoTcpSockDrv.h"
#include "IoTestSupport.h"
#include "IopTypes.h"
#include "PaymentOrderHandler.h"
#include "PeerSupport.h"
#include "ServerConnection.h"
#include "TestPki.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

using Gateway = FakeBankGateway;
using Clock = std::chrono::steady_clock;

const char SUBMIT[] = "submitPayment!8e5137e912f87728de0";
// Between the program's own limits: far beyond the short ones the handshake test sets, below the
// defaults (30 s) that would hold if a setting were not applied.
constexpr auto MARGIN = std::chrono::seconds(20);

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The response with the GIOP header's octet at `at` (from "GIOP") set to value.
std::function<std::string(const std::string&)> giopOctet(std::size_t at, char value) {
    return [=](std::string r) {
        r[r.find("GIOP") + at] = value;
        return r;
    };
}

// The response with the GIOP message size, in the message's byte order, made larger.
std::function<std::string(const std::string&)> giopSize(std::uint32_t extra) {
    return [=](std::string r) {
        std::size_t giop = r.find("GIOP");
        bool little = (r[giop + 6] & 1) != 0;
        auto* size = reinterpret_cast<unsigned char*>(&r[giop + 8]);
        std::uint32_t now = 0;
        for (int i = 0; i < 4; ++i)
            now |= std::uint32_t(size[i]) << (little ? 8 * i : 8 * (3 - i));
        now += extra;
        for (int i = 0; i < 4; ++i)
            size[i] = static_cast<unsigned char>(now >> (little ? 8 * i : 8 * (3 - i)));
        return r;
    };
}

// The response with the other byte order in the GIOP flags: the size read wrongly.
std::string otherByteOrder(std::string r) {
    r[r.find("GIOP") + 6] ^= 1;
    return r;
}

std::function<std::string(const std::string&)> cutBy(std::size_t octets) {
    return [=](const std::string& r) { return r.substr(0, r.size() - octets); };
}

std::function<std::string(const std::string&)> instead(const std::string& response) {
    return [=](const std::string&) { return response; };
}

Gateway::Answer submitted(const char* id) {
    return Gateway::result([id](QEL_Codec& codec) {
        PaymentHeader_GeneralSubmitData g;
        g.paymentId.id = CORBA_string_dup(id);
        PaymentHeader_SubmitData d;
        d.general(g);
        d._put(codec);
    });
}

class NetworkFaultTest : public handlertest::HandlerTest<PaymentOrderHandler> {
protected:
    // The submit through the stub: its system exception, or a failure when it succeeds. A call
    // that waits out a limit beyond the watchdog's ends the test program.
    CORBA_COMM_FAILURE rawSubmitFailure() {
        CallWatchdog watchdog(std::chrono::seconds(90));
        PaymentHeader_SubmitData* raw = nullptr;
        try {
            service->submitPayment(raw);
        } catch (const CORBA_COMM_FAILURE& e) {
            return e;
        } catch (const CORBA_Exception& e) {
            ADD_FAILURE() << "raised " << e._rep_id();
            return CORBA_COMM_FAILURE(0xFFFFFFFFu, COMPLETED_YES);
        }
        delete raw;
        ADD_FAILURE() << "the submit succeeded";
        return CORBA_COMM_FAILURE(0xFFFFFFFFu, COMPLETED_YES);
    }
};

TEST_F(NetworkFaultTest, EveryBrokenReplyEndsTheCallAndTheNextCallGoesThrough) {
    const std::string closeConnection = std::string("GIOP\x01\x00\x00\x05", 8) + be32(0);
    const std::uint32_t lost = CiTransportMinor::CONNECTION_LOST;
    const std::uint32_t bad = CiTransportMinor::BAD_GIOP_MESSAGE;
    const std::uint32_t timedOut = CiTransportMinor::TIMEOUT;
    struct Row {
        const char* what;
        std::function<std::string(const std::string&)> shape;
        Gateway::Framing framing;
        Gateway::After after;
        bool stalls; // only the reply limit ends the wait
        std::uint32_t minor;
        std::uint32_t completed;
    } rows[] = {
        {"stall before the reply", instead(""), Gateway::Framing::Length, Gateway::After::Stall,
         true, timedOut, COMPLETED_MAYBE},
        {"stall inside the headers", [](const std::string& r) { return r.substr(0, 20); },
         Gateway::Framing::Length, Gateway::After::Stall, true, timedOut, COMPLETED_MAYBE},
        {"stall inside the body", cutBy(5), Gateway::Framing::Length, Gateway::After::Stall, true,
         timedOut, COMPLETED_MAYBE},
        {"stall between chunks", cutBy(10), Gateway::Framing::Chunked, Gateway::After::Stall, true,
         timedOut, COMPLETED_MAYBE},
        {"sized reply cut", cutBy(5), Gateway::Framing::Length, Gateway::After::Close, false, lost,
         COMPLETED_MAYBE},
        {"chunked reply cut", cutBy(10), Gateway::Framing::Chunked, Gateway::After::Close, false,
         lost, COMPLETED_MAYBE},
        {"GIOP size beyond the body", giopSize(16), Gateway::Framing::Length, Gateway::After::Keep,
         false, bad, COMPLETED_MAYBE},
        {"GIOP size beyond the chunked body", giopSize(16), Gateway::Framing::Chunked,
         Gateway::After::Keep, false, bad, COMPLETED_MAYBE},
        {"byte order making the size absurd", otherByteOrder, Gateway::Framing::Length,
         Gateway::After::Keep, false, bad, COMPLETED_MAYBE},
        {"fragment flag", [](const std::string& r) { return giopOctet(6, 2)(giopOctet(5, 1)(r)); },
         Gateway::Framing::Length, Gateway::After::Keep, false, bad, COMPLETED_MAYBE},
        {"fragment message", giopOctet(7, 7), Gateway::Framing::Length, Gateway::After::Keep, false,
         bad, COMPLETED_MAYBE},
        {"GIOP CloseConnection",
         instead(Gateway::framed(closeConnection, Gateway::Framing::Length)),
         Gateway::Framing::Length, Gateway::After::Keep, false, CiTransportMinor::GATEWAY_CLOSED,
         COMPLETED_NO},
        {"unreadable HTTP header", instead("HTTP/1.1 200 OK\r\nContent-Length: zz\r\n\r\n"),
         Gateway::Framing::Length, Gateway::After::Keep, false, CiTransportMinor::BAD_HTTP_REPLY,
         COMPLETED_MAYBE},
        {"server error", instead("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"),
         Gateway::Framing::Length, Gateway::After::Keep, false, CiTransportMinor::HTTP_ERROR_STATUS,
         COMPLETED_MAYBE},
    };
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Short for the answers that stall, beyond the watchdog where the answer must end the call.
        session.set("ReplyTimeout", row.stalls ? "300" : "600000");
        Gateway::Answer broken = submitted("BROKEN");
        broken.shape = row.shape;
        broken.framing = row.framing;
        broken.after = row.after;
        gateway.answer(SUBMIT, broken);
        std::size_t before = sent(SUBMIT).size();

        CORBA_COMM_FAILURE failure = rawSubmitFailure();
        EXPECT_EQ(failure.minor(), row.minor) << std::hex << failure.minor();
        EXPECT_EQ(failure.completed(), row.completed);
        // Written once, never again.
        EXPECT_EQ(sent(SUBMIT).size(), before + 1);

        // The same session, a healthy reply: the request written once.
        std::string paymentId = "OK-" + std::to_string(++id);
        gateway.answer(SUBMIT, submitted(paymentId.c_str()));
        int connections = gateway.connections();
        NormalSubmitData data;
        handler->submitPayment(data);
        EXPECT_EQ(data.getPaymentID(), paymentId.c_str());
        EXPECT_EQ(sent(SUBMIT).size(), before + 2);
        // A complete answer, though a failure, leaves the connection in order.
        bool complete = row.minor == CiTransportMinor::HTTP_ERROR_STATUS;
        EXPECT_EQ(gateway.connections(), connections + (complete ? 0 : 1));
    }
}

// A reply that keeps flowing is not cut, however long it takes in all: the limit is one of
// silence. The pause between pieces is a twentieth of it; the reply as a whole takes longer
// than the limit. A machine so busy that the gateway itself fell silent as long as the limit
// between two pieces may see the reply cut, as the limit says.
TEST_F(NetworkFaultTest, ASlowButFlowingReplyIsNotCut) {
    const auto limit = std::chrono::milliseconds(2000);
    session.set("ReplyTimeout", std::to_string(limit.count()).c_str());
    Gateway::Answer slow = submitted("SLOW");
    slow.pieces = 25;
    slow.pauseMs = 100;
    gateway.answer(SUBMIT, slow);
    NormalSubmitData data;
    const Clock::time_point start = Clock::now();
    std::string failure;
    try {
        handler->submitPayment(data);
    } catch (const SaragonException& e) {
        failure = e.getMessage();
    }
    const std::vector<Gateway::Request> submitted = sent(SUBMIT);
    ASSERT_EQ(submitted.size(), 1u);
    if (submitted.front().longestSilence >= limit)
        GTEST_SKIP() << "the gateway itself was silent for "
                     << submitted.front().longestSilence.count() << " us";
    EXPECT_EQ(failure, "");
    EXPECT_EQ(data.getPaymentID(), "SLOW");
    EXPECT_GT(Clock::now() - start, limit);
}

// The gateway reads the payment, runs it and the connection ends before any answer: the
// caller learns that it may have been submitted, and it is not sent a second time.
TEST_F(NetworkFaultTest, PaymentCutAfterTheServerReadItIsMaybeSubmitted) {
    gateway.answer(SUBMIT, Gateway::disconnect());
    NormalSubmitData data;
    SaragonException e = handlertest::saragonFailure([&] { handler->submitPayment(data); });
    EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED);
    EXPECT_STREQ(e.getCompletionText(), "maybe completed");
    EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
    EXPECT_EQ(e.getErrorCode(), 79999);
    EXPECT_EQ(e.getID(), "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
    EXPECT_EQ(sent(SUBMIT).size(), 1u);
    EXPECT_EQ(data.getPaymentID(), "");

    // A stalled answer after the limit: maybe submitted too.
    session.set("ReplyTimeout", "300");
    Gateway::Answer stalled = submitted("LATE");
    stalled.shape = instead("");
    stalled.after = Gateway::After::Stall;
    gateway.answer(SUBMIT, stalled);
    e = handlertest::saragonFailure([&] { handler->submitPayment(data); });
    EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED);
    EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
    EXPECT_EQ(e.getMinor(), CiTransportMinor::TIMEOUT);
    EXPECT_EQ(sent(SUBMIT).size(), 2u);

    // The server's own refusal was carried out there: completed, its own text.
    gateway.answer(SUBMIT,
                   Gateway::userException(PaymentService_PaymentServiceException::_static_rep_id(),
                                          [](QEL_Codec& c) {
                                              PaymentService_PaymentServiceException x;
                                              x.errorCode = 4711;
                                              x.errorText = CORBA_string_dup("Konto gesperrt");
                                              x.errorDetail = CORBA_string_dup("");
                                              x._put(c);
                                          }));
    e = handlertest::saragonFailure([&] { handler->submitPayment(data); });
    EXPECT_EQ(e.getCompletion(), SaragonException::COMPLETED);
    EXPECT_EQ(e.getMessage(), "Konto gesperrt");

    // A refusal of the call itself, before it ran: not completed, its own text.
    gateway.answer(SUBMIT, Gateway::systemException("IDL:omg.org/CORBA/COMM_FAILURE:1.0", 2, 1));
    e = handlertest::saragonFailure([&] { handler->submitPayment(data); });
    EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED);
    EXPECT_NE(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);

    gateway.answer(SUBMIT, submitted("AFTER"));
    handler->submitPayment(data);
    EXPECT_EQ(data.getPaymentID(), "AFTER");
    EXPECT_EQ(sent(SUBMIT).size(), 5u);
}

// A peer that does not take the connection, or takes it and answers nothing: the connect's or
// the handshake's own limit ends the call, and nothing was written, so nothing was run.
// A listener on 127.0.0.1 whose queue of accepted connections is full: a further connect
// stays unanswered until the listener accepts one.
struct StalledListener {
    int listener = -1;
    int filler = -1;
    int port = 0;
    StalledListener() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 0) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no listener";
        port = ntohs(address.sin_port);
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "the filler did not connect";
    }
    ~StalledListener() {
        ::close(filler);
        ::close(listener);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
};

std::atomic<int> s_signals{0};
void countSignal(int) {
    ++s_signals;
}

// Signals arrive every few milliseconds while the connect waits for a listener that accepts
// late: the connect waits on and succeeds instead of failing with the interruption.
TEST(TcpConnect, SignalsDuringTheConnectDoNotEndIt) {
    srgtest::ScopedConfig config;
    config.set("ConnectTimeout", "20000");
    StalledListener peer;
    IoStScheduler scheduler(srgtest::mem());
    IoSockAddr address(("tcp://" + peer.address()).c_str(), srgtest::mem());
    IoTcpSockDrv driver(&scheduler, &address, srgtest::mem());

    struct sigaction action {};
    struct sigaction before {};
    action.sa_handler = countSignal; // no SA_RESTART: every signal interrupts the wait
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &action, &before), 0);
    itimerval every{{0, 5000}, {0, 5000}};
    ::setitimer(ITIMER_REAL, &every, nullptr);
    s_signals = 0;
    // Room in the queue after a while: the client's repeated SYN is taken then.
    std::thread accepter([&] {
        // The signals go to the connecting thread.
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        while (s_signals < 20)
            std::this_thread::yield();
        ::close(::accept(peer.listener, nullptr, nullptr));
    });
    EXPECT_NO_THROW(driver.connect(nullptr));
    accepter.join();
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &before, nullptr);
    EXPECT_GE(s_signals.load(), 20);
    EXPECT_TRUE(driver.is_open());
}

using HandshakeLimitTest = srgtest::ApiTest;

TEST_F(HandshakeLimitTest, SilentPeerEndsTheConnectOrHandshakeWithinItsLimit) {
    int port = 0;
    int listener = ListenOnLoopback("silent peer", port);
    const std::string peer = "127.0.0.1:" + std::to_string(port);
    StalledListener stalled;
    struct Row {
        const char* what;
        const char* limitKey;
        std::string url;
        std::string proxy;
        std::uint32_t minor; // a silent proxy is named as such
    } rows[] = {
        {"TCP connect", "ConnectTimeout", "http://" + stalled.address() + "/adn.test", "",
         CiTransportMinor::TIMEOUT},
        {"TLS handshake", "SSLHandshakeTimeout", "https://" + peer + "/adn.test", "",
         CiTransportMinor::TIMEOUT},
        {"proxy handshake", "ProxyHandshakeTimeout", "http://srg.example:80/adn.test",
         "http://" + peer, CiTransportMinor::PROXY_TIMEOUT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        orbsupport::OrbSession session;
        session.set("ServerProxyURL", row.url.c_str());
        if (!row.proxy.empty())
            session.set("WebProxyAddr", row.proxy.c_str());
        session.set(row.limitKey, "300");
        session.set("SuppressSystemCertDir", "yes");
        session.set("CACert", srgtest::TestPki::instance().text("ca.pem").c_str());
        std::string ior = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:Saragon3/SaragonService/SaragonService_0_0:1.0");
        CORBA_Object_1_0* reference = session.orb->string_to_object(ior.c_str());
        auto* service = SaragonService_SaragonService_0_0::_narrow(reference);
        Clock::time_point start = Clock::now();
        try {
            PaymentHeader_SubmitData* raw = nullptr;
            service->submitPayment(raw);
            delete raw;
            ADD_FAILURE() << "the submit succeeded";
        } catch (const CORBA_COMM_FAILURE& e) {
            EXPECT_EQ(e.minor(), row.minor) << std::hex << e.minor();
            EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO));
        }
        EXPECT_LT(Clock::now() - start, MARGIN);
        SaragonService_SaragonService_0_0::_release(service);
        CORBA_release(reference);
    }
    ::close(listener);
}

// A peer that takes the connection and stops reading while a large request is written: the
// write ends after the limit of silence instead of waiting for room for ever.
TEST(TcpSend, PeerThatStopsReadingEndsTheWriteWithinTheLimit) {
    srgtest::ScopedConfig config;
    config.set("ReplyTimeout", "300");
    int port = 0;
    int listener = ListenOnLoopback("peer that does not read", port);
    IoStScheduler scheduler(srgtest::mem());
    IoSockAddr address(("tcp://127.0.0.1:" + std::to_string(port)).c_str(), srgtest::mem());
    IoTcpSockDrv driver(&scheduler, &address, srgtest::mem());
    driver.connect(nullptr);
    // Accepted (the queue holds it) and never read: the windows fill up. The write's other
    // limits lie beyond the watchdog.
    std::string request(64u << 20, 'x');
    CallWatchdog watchdog(std::chrono::seconds(60));
    EXPECT_THROW(driver.send(request.data(), static_cast<std::uint32_t>(request.size()), 0),
                 IoDisconnectMsg);
    EXPECT_FALSE(driver.is_open());
    ::close(listener);
}

} // namespace
