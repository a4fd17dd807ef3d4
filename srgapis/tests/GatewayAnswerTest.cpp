// What the library makes of a gateway's answer once the request was written: a reply for
// another request, replies that cannot be read, the gateway ending its connection after a
// reply, responses whose framing has two readings, exceptions without a text of their own, a
// reply that trickles in, and a large request whose write the gateway makes fail. Each call
// ends within its limits, tells truly how far the server got, and the next call of the session
// goes through.

#include "CallWatchdog.h"
#include "HandlerTestSupport.h"

#include "CiContext.h"
#include "CiCurrent.h"
#include "CiIOR.h"
#include "CiMinorCodes.h"
#include "FileListHandler.h"
#include "HttpTunnelMod.h"
#include "IoCtrlMsgs.h"
#include "IoSSLMod.h"
#include "IoSockAddr.h"
#include "IoStScheduler.h"
#include "IoTcpSockDrv.h"
#include "IoTestSupport.h"
#include "IopTypes.h"
#include "PaymentOrderHandler.h"
#include "PeerSupport.h"
#include "SessionHandler.h"
#include "TestPki.h"
#include "TransportStack.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Gateway = FakeBankGateway;
using Shape = std::function<std::string(const std::string&)>;

const char SUBMIT_OPERATION[] = "submitPayment!8e5137e912f87728de0";
const char UPLOAD_OPERATION[] = "uploadFile!c5e3b97e12962cd81a0";

// A gateway (plain or TLS), the process's ORB pointed at it and the payment handler.
struct AnsweringBank {
    std::unique_ptr<Gateway> gateway;
    orbsupport::OrbSession session;
    CORBA_Object_1_0* reference = nullptr;
    SaragonService_SaragonService_0_0* service = nullptr;
    std::unique_ptr<PaymentOrderHandler> handler;
    std::unique_ptr<FileListHandler> files;

    explicit AnsweringBank(bool tls, const std::string& path = "/adn.test") {
        const srgtest::TestPki& pki = srgtest::TestPki::instance();
        gateway = tls ? std::make_unique<Gateway>(pki.path("server.pem"), pki.path("server.key"))
                      : std::make_unique<Gateway>();
        session.set("ServerProxyURL", gateway->url(tls ? "localhost" : "127.0.0.1", path).c_str());
        // Beyond the calls' watchdog: only the handling of an answer ends a call, unless a test
        // sets a short limit.
        session.set("ReplyTimeout", "600000");
        if (tls) {
            session.set("SuppressSystemCertDir", "yes");
            session.set("CACert", pki.text("ca.pem").c_str());
        } else {
            session.set("AllowPlainHttp", "yes");
        }
        std::string ior = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:Saragon3/SaragonService/SaragonService_0_0:1.0");
        reference = session.orb->string_to_object(ior.c_str());
        service = SaragonService_SaragonService_0_0::_narrow(reference);
        handler = std::make_unique<PaymentOrderHandler>(service);
        files = std::make_unique<FileListHandler>(service);
    }
    ~AnsweringBank() {
        handler.reset();
        files.reset();
        SaragonService_SaragonService_0_0::_release(service);
        CORBA_release(reference);
    }

    std::size_t submits() { return count(SUBMIT_OPERATION); }
    std::size_t count(const char* operation) {
        std::size_t n = 0;
        for (const Gateway::Request& r : gateway->requests())
            n += r.operation == operation;
        return n;
    }

    // A healthy submit on the same session: its payment id arrives, written once.
    void submitsAgain(const std::string& paymentId) {
        gateway->answer(SUBMIT_OPERATION, submittedAs(paymentId));
        std::size_t before = submits();
        NormalSubmitData data;
        EXPECT_NO_THROW(handler->submitPayment(data));
        EXPECT_EQ(std::string(data.getPaymentID()), paymentId);
        EXPECT_EQ(submits(), before + 1);
    }

    // The submit's failure as the caller sees it. A call that waits out the limit of silence
    // ends the test program.
    SaragonException submitFailure() {
        CallWatchdog watchdog(std::chrono::seconds(90));
        NormalSubmitData data;
        return handlertest::saragonFailure([&] { handler->submitPayment(data); });
    }

    // The submit answered with a payment submitted, in the response the shape makes of it.
    void answerSubmitShaped(Shape shape) {
        Gateway::Answer answer = submittedAs("SHAPED");
        answer.shape = std::move(shape);
        gateway->answer(SUBMIT_OPERATION, answer);
    }

    static Gateway::Answer submittedAs(const std::string& id) {
        return Gateway::result([id](QEL_Codec& codec) {
            PaymentHeader_GeneralSubmitData g;
            g.paymentId.id = CORBA_string_dup(id.c_str());
            PaymentHeader_SubmitData d;
            d.general(g);
            d._put(codec);
        });
    }
};

// The 32-bit word of the GIOP message at `at` (from "GIOP"), in the message's byte order,
// replaced by what change makes of it.
Shape giopWord(std::size_t at, std::function<std::uint32_t(std::uint32_t)> change) {
    return [=](std::string r) {
        std::size_t giop = r.find("GIOP");
        bool little = (r[giop + 6] & 1) != 0;
        auto* word = reinterpret_cast<unsigned char*>(&r[giop + at]);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(word[i]) << (little ? 8 * i : 8 * (3 - i));
        value = change(value);
        for (int i = 0; i < 4; ++i)
            word[i] = static_cast<unsigned char>(value >> (little ? 8 * i : 8 * (3 - i)));
        return r;
    };
}

Shape setWord(std::size_t at, std::uint32_t value) {
    return giopWord(at, [value](std::uint32_t) { return value; });
}

// Offsets in a GIOP 1.0 reply without service contexts.
constexpr std::size_t REPLY_ID_AT = 16;
constexpr std::size_t REPLY_STATUS_AT = 20;

Shape messageType(char type) {
    return [type](std::string r) {
        r[r.find("GIOP") + 7] = type;
        return r;
    };
}

// The HTTP header's lines with `from` replaced by `to` (the first time it occurs).
Shape inHeader(const std::string& from, const std::string& to) {
    return [=](std::string r) {
        std::size_t end = r.find("\r\n\r\n");
        std::size_t at = r.find(from);
        if (at == std::string::npos || at > end) {
            ADD_FAILURE() << "no '" << from << "' in the response's header";
            return r;
        }
        return r.replace(at, from.size(), to);
    };
}

std::string contentLengthOf(const std::string& response) {
    std::size_t at = response.find("Content-Length: ") + 16;
    return response.substr(at, response.find("\r\n", at) - at);
}

// The Content-Length line replaced by what line makes of its value.
Shape lengthLine(std::function<std::string(const std::string&)> line) {
    return [=](const std::string& r) {
        std::string value = contentLengthOf(r);
        return inHeader("Content-Length: " + value + "\r\n", line(value))(r);
    };
}

Shape both(Shape first, Shape second) {
    return [=](const std::string& r) { return second(first(r)); };
}

// A reply of status LOCATION_FORWARD with a readable reference (one profile).
Gateway::Answer readableForward() {
    Gateway::Answer answer = Gateway::result([](QEL_Codec& c) {
        IOP_IOR forward;
        forward.type_id = CORBA_string_dup("IDL:Saragon3/SaragonService/SaragonService_0_0:1.0");
        forward.profiles.length(1);
        forward.profiles[0].tag = TAG_INTERNET_IOP;
        forward.profiles[0].profile_data.length(4);
        std::memset(forward.profiles[0].profile_data.get_buffer(), 0, 4);
        forward._put(c);
    });
    answer.shape = setWord(REPLY_STATUS_AT, 3);
    return answer;
}

TEST(GatewayAnswers, ReplyForAnotherRequestEndsTheCallMaybe) {
    srgtest::ApiLogFolder log("7");
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        AnsweringBank bank(tls);
        int id = 0;
        for (Gateway::After after : {Gateway::After::Stall, Gateway::After::Keep}) {
            SCOPED_TRACE(after == Gateway::After::Stall ? "then silent" : "connection kept");
            Gateway::Answer other = AnsweringBank::submittedAs("OTHER");
            other.shape = giopWord(REPLY_ID_AT, [](std::uint32_t v) { return v + 1000; });
            other.after = after;
            bank.gateway->answer(SUBMIT_OPERATION, other);
            std::size_t before = bank.submits();

            SaragonException e = bank.submitFailure();
            int connections = bank.gateway->connections();
            EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED);
            EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
            EXPECT_EQ(e.getMinor(), CiTransportMinor::BAD_GIOP_MESSAGE) << std::hex << e.getMinor();
            EXPECT_EQ(bank.submits(), before + 1);

            // The connection that answered wrongly is not used again.
            bank.submitsAgain("AFTER-" + std::to_string(++id));
            EXPECT_EQ(bank.gateway->connections(), connections + 1);
        }
    }
}

// Octets after the GIOP reply inside its HTTP body (here the start of another message that
// announces a megabyte) are not taken for the start of the next reply, which would then wait
// for them without a limit.
TEST(GatewayAnswers, OctetsAfterTheReplyInItsBodyDoNotHoldTheNextCall) {
    srgtest::ApiLogFolder log("7");
    const std::string tail = std::string("GIOP\x01\x00\x01\x01\x00\x00\x10\x00", 12);
    const Shape longer =
        both(lengthLine([](const std::string& n) {
                 return "Content-Length: " + std::to_string(std::stoul(n) + 12) + "\r\n";
             }),
             [tail](const std::string& r) { return r + tail; });
    AnsweringBank bank(false);
    Gateway::Answer tailed = AnsweringBank::submittedAs("TAILED");
    tailed.shape = longer;
    bank.gateway->answer(SUBMIT_OPERATION, tailed);
    CallWatchdog watchdog(std::chrono::seconds(90));
    NormalSubmitData data;
    EXPECT_NO_THROW(bank.handler->submitPayment(data));
    EXPECT_EQ(std::string(data.getPaymentID()), "TAILED");
    bank.submitsAgain("NEXT");
    EXPECT_EQ(bank.gateway->connections(), 1);
}

TEST(GatewayAnswers, FailureAfterTheRequestWasWrittenTellsHowFarTheServerGot) {
    srgtest::ApiLogFolder log("7");
    using C = SaragonException::Completion;
    const C yes = SaragonException::COMPLETED, no = SaragonException::NOT_COMPLETED,
            maybe = SaragonException::MAYBE_COMPLETED;
    auto result = [](std::function<void(QEL_Codec&)> body) { return Gateway::result(body); };
    auto reshaped = [](Gateway::Answer a, Shape shape) {
        a.shape = std::move(shape);
        return a;
    };
    const std::string paymentException = PaymentService_PaymentServiceException::_static_rep_id();
    struct Row {
        const char* what;
        Gateway::Answer answer;
        C completion;
    } rows[] = {
        // The reply says the server ran the call; its results cannot be read.
        {"results: enum out of range", result([](QEL_Codec& c) {
             std::uint32_t kind = 9;
             c.put_ulong(&kind, 1);
         }),
         yes},
        {"results: string longer than the message", result([](QEL_Codec& c) {
             const std::uint32_t words[2] = {0, 200};
             c.put_ulong(words, 2);
             c.put_octet(reinterpret_cast<const unsigned char*>("abc"), 3);
         }),
         yes},
        {"results cut inside the body", result([](QEL_Codec& c) {
             std::uint32_t kind = 0;
             c.put_ulong(&kind, 1);
             c.put_string("CUT", 0);
         }),
         yes},
        {"empty results", result(nullptr), yes},
        {"user exception cut",
         Gateway::userException(paymentException,
                                [](QEL_Codec& c) {
                                    std::int32_t code = 4711;
                                    c.put_long(&code, 1);
                                }),
         yes},
        // Nothing in the answer says how far the server got.
        {"reply status 77", reshaped(AnsweringBank::submittedAs("X"), setWord(REPLY_STATUS_AT, 77)),
         maybe},
        {"LocateReply", reshaped(AnsweringBank::submittedAs("X"), messageType(4)), maybe},
        {"Request", reshaped(AnsweringBank::submittedAs("X"), messageType(0)), maybe},
        {"CancelRequest", reshaped(AnsweringBank::submittedAs("X"), messageType(2)), maybe},
        {"MessageError", reshaped(AnsweringBank::submittedAs("X"), messageType(6)), maybe},
        {"LOCATION_FORWARD without a reference",
         reshaped(result(nullptr), setWord(REPLY_STATUS_AT, 3)), maybe},
        {"system exception cut",
         reshaped(result([](QEL_Codec& c) { c.put_string("IDL:omg.org/CORBA/TRANSIENT:1.0", 0); }),
                  setWord(REPLY_STATUS_AT, 2)),
         maybe},
        {"system exception with completion 7",
         Gateway::systemException("IDL:omg.org/CORBA/TRANSIENT:1.0", 0x51450002, 7), maybe},
        // The gateway's own word that the call did not run.
        {"LOCATION_FORWARD", readableForward(), no},
        {"system exception completed no",
         Gateway::systemException("IDL:omg.org/CORBA/TRANSIENT:1.0", 0x51450002, 1), no},
        {"system exception completed yes",
         Gateway::systemException("IDL:omg.org/CORBA/TRANSIENT:1.0", 0x51450002, 0), yes},
    };
    AnsweringBank bank(false);
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bank.gateway->answer(SUBMIT_OPERATION, row.answer);
        std::size_t before = bank.submits();
        SaragonException e = bank.submitFailure();
        EXPECT_EQ(e.getCompletion(), row.completion) << e.getCompletionText();
        EXPECT_EQ(e.getErrorCode(), 79999);
        EXPECT_FALSE(e.getMessage().empty());
        EXPECT_EQ(e.getMessage().find("can't describe"), std::string::npos) << e.getMessage();
        EXPECT_EQ(bank.submits(), before + 1);
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }
}

// The status of the response to a written request, whatever its body carries (here the
// NO_EXCEPTION reply of the call the gateway ran): only the gateway's refusal of the request,
// a status from 300 to 499, says that the call did not run.
TEST(GatewayAnswers, OnlyAStatusFrom300To499AfterTheWrittenRequestIsNotCompleted) {
    srgtest::ApiLogFolder log("7");
    const SaragonException::Completion no = SaragonException::NOT_COMPLETED,
                                       maybe = SaragonException::MAYBE_COMPLETED;
    struct Row {
        const char* status;
        SaragonException::Completion completion;
    } rows[] = {
        {"000 Zero", maybe},    {"042 Odd", maybe},          {"099 Odd", maybe},
        {"201 Created", maybe}, {"202 Accepted", maybe},     {"204 No Content", maybe},
        {"206 Partial", maybe}, {"299 Odd", maybe},          {"300 Multiple", no},
        {"302 Found", no},      {"400 Bad Request", no},     {"404 Not Found", no},
        {"499 Odd", no},        {"500 Server Error", maybe}, {"503 Unavailable", maybe},
        {"599 Odd", maybe},     {"600 Odd", maybe},          {"999 Odd", maybe},
    };
    AnsweringBank bank(false);
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        bank.answerSubmitShaped(inHeader("HTTP/1.1 200 OK", std::string("HTTP/1.1 ") + row.status));
        std::size_t before = bank.submits();
        SaragonException e = bank.submitFailure();
        EXPECT_EQ(e.getCompletion(), row.completion) << e.getCompletionText();
        EXPECT_EQ(e.getMinor(), CiTransportMinor::HTTP_ERROR_STATUS) << std::hex << e.getMinor();
        if (row.completion == maybe) {
            EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
        }
        EXPECT_EQ(bank.submits(), before + 1);
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }
}

// A status line whose code is not exactly three digits after the version is no reply the
// library can read: the gateway has run the request (here it did, and answered with its
// results), so the call may have been carried out and must not be taken as refused, or a
// caller's second try would pay twice.
TEST(GatewayAnswers, AStatusThatIsNotThreeDigitsLeavesTheCallMaybeCompleted) {
    srgtest::ApiLogFolder log("7");
    using namespace std::string_literals;
    const std::string rows[] = {
        "HTTP/1.1 4294967596 Paid", // 2^32 + 300
        "HTTP/1.1 8589934892 Paid", // 2^33 + 300
        "HTTP/1.1 4294967496 OK",   // 2^32 + 200
        "HTTP/1.1 +404 Not Found",   "HTTP/1.1 -404 Not Found", "HTTP/1.1 0404 Not Found",
        "HTTP/1.1 000404 Not Found", "HTTP/1.1 404X Not Found", "HTTP/1.1 404.5 Not Found",
        "HTTP/1.1 40 Not Found",     "HTTP/ 1.1 404 Not Found", "HTTP/1.1404 Not Found",
        "HTTP/11.1 404 Not Found",   "HTTP/1.1 4 04 Not Found",
        "HTTP/1.1 404\0 Not Found"s, // a NUL would end the line early for a C string
    };
    AnsweringBank bank(false);
    int id = 0;
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        bank.answerSubmitShaped(inHeader("HTTP/1.1 200 OK", row));
        std::size_t before = bank.submits();
        SaragonException e = bank.submitFailure();
        EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED) << e.getCompletionText();
        EXPECT_EQ(e.getMinor(), CiTransportMinor::BAD_HTTP_REPLY) << std::hex << e.getMinor();
        EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
        EXPECT_EQ(bank.submits(), before + 1);
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }

    // Three digits with blanks around them, or without a reason, are a status.
    for (const char* line :
         {"HTTP/1.1  404 Not Found", "HTTP/1.1 404", "HTTP/1.1 404\tNot Found"}) {
        SCOPED_TRACE(line);
        bank.answerSubmitShaped(inHeader("HTTP/1.1 200 OK", line));
        SaragonException e = bank.submitFailure();
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED) << e.getCompletionText();
        EXPECT_EQ(e.getMinor(), CiTransportMinor::HTTP_ERROR_STATUS) << std::hex << e.getMinor();
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }
}

TEST(GatewayAnswers, ConnectionTheGatewayEndsAfterItsReplyIsNotUsedAgain) {
    srgtest::ApiLogFolder log("7");
    struct Row {
        const char* what;
        Shape shape;
        bool gatewayCloses;
    } rows[] = {
        {"Connection: close", inHeader("\r\n", "\r\nConnection: close\r\n"), true},
        {"Connection: Keep-Alive, Close", inHeader("\r\n", "\r\nConnection: Keep-Alive, Close\r\n"),
         true},
        {"HTTP/1.0", inHeader("HTTP/1.1 ", "HTTP/1.0 "), true},
        {"HTTP/1.0 with keep-alive",
         inHeader("HTTP/1.1 200 OK\r\n", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n"), false},
    };
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        AnsweringBank bank(tls);
        int id = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            int connections = bank.gateway->connections();
            const int calls = 4;
            for (int i = 0; i < calls; ++i) {
                std::string paymentId = "P-" + std::to_string(++id);
                Gateway::Answer answer = AnsweringBank::submittedAs(paymentId);
                answer.shape = row.shape;
                if (row.gatewayCloses) {
                    // The next request arrives before the close and is never read.
                    answer.after = Gateway::After::Close;
                    answer.closeDelayMs = 50;
                }
                bank.gateway->answer(SUBMIT_OPERATION, answer);
                std::size_t before = bank.submits();
                NormalSubmitData data;
                try {
                    bank.handler->submitPayment(data);
                } catch (const SaragonException& e) {
                    ADD_FAILURE() << "call " << i << ": " << e.getMessage() << " ("
                                  << e.getCompletionText() << ")";
                }
                EXPECT_EQ(std::string(data.getPaymentID()), paymentId);
                EXPECT_EQ(bank.submits(), before + 1);
            }
            if (row.gatewayCloses)
                EXPECT_EQ(bank.gateway->connections(), connections + calls);
            else
                EXPECT_LE(bank.gateway->connections(), connections + 1);
        }
    }
}

// Logins against a gateway that answers every request with "Connection: close" and closes the
// connection 50 ms later: each login and logout goes out on a connection of its own.
TEST(GatewayAnswers, LoginsGoThroughAGatewayThatClosesAfterEveryReply) {
    srgtest::ApiLogFolder log("7");
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway(pki.path("server.pem"), pki.path("server.key"));
    const char resolveStr[] = "resolve_str!3ca25a25122322ace60";
    const char javaLogin[] = "javaLogin!57d63a8112d114ad440";
    const char logout[] = "logout!eb0dce7b12a436d1100";
    const std::string entry =
        orbsupport::iiopIor("srg.example", 2809, "SrgEntry", "IDL:SrgFactory/SrgEntry_1_0:1.0");
    const std::string service = orbsupport::iiopIor("srg.example", 2809, "Service",
                                                    "IDL:SaragonService/SaragonService_0_0:1.0");
    auto closing = [](Gateway::Answer a) {
        a.shape = inHeader("\r\n", "\r\nConnection: close\r\n");
        a.after = Gateway::After::Close;
        a.closeDelayMs = 50;
        return a;
    };
    gateway.answer(resolveStr, closing(Gateway::result([entry](QEL_Codec& c) {
                       CiIOR ior(entry.c_str());
                       IOP_IOR record;
                       record.type_id = CORBA_string_dup(ior.type_id());
                       record.profiles = ior.profiles();
                       record._put(c);
                   })));
    gateway.answer(javaLogin, closing(Gateway::result([service](QEL_Codec& c) {
                       c.put_string(service.c_str(), 0);
                       SessionService_ClientInfo info;
                       info.formOfAddress = CORBA_string_dup("Frau");
                       info.name = CORBA_string_dup("Anna Muster");
                       info.address = CORBA_string_dup("Gasse 1");
                       info.language.name = CORBA_string_dup("Deutsch");
                       info.clientType = 1;
                       info.loginTime = {{14, 12, 2026}, {10, 5, 0}};
                       info.infoText = CORBA_string_dup("");
                       info._put(c);
                       QELWEB_NameValueList values;
                       values._put(c);
                   })));
    gateway.answer(logout, closing(Gateway::result(nullptr)));
    static char program[] = "srgapis_tests";
    static char* arguments[] = {program, nullptr};
    const int logins = 5;
    for (int i = 0; i < logins; ++i) {
        SCOPED_TRACE(i);
        SessionHandler session(1, arguments, SessionHandler::GATEWAY, SessionHandler::NO_PROXY, "",
                               nullptr);
        session.setNewServerAddress(gateway.url("localhost"));
        CiCurrent* current = CiCurrent::instance();
        current->context()->qel_set_value(current, "", "SuppressSystemCertDir", "yes");
        current->context()->qel_set_value(current, "", "SubjectCN", "localhost");
        current->context()->qel_set_value(current, "", "CACert", pki.text("ca.pem").c_str());
        current->context()->qel_set_value(current, "", "ReplyTimeout", "60000");
        current->remove_ref();
        try {
            LoginInfo info =
                session.doLogin("anna", "T0p&secret", "947113", DE, LoginInfo::APPLICATION_0);
            EXPECT_EQ(info.getClientInfo().getAddress().getName(), "Anna Muster");
            session.doLogout();
        } catch (const SaragonException& e) {
            ADD_FAILURE() << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
    }
    // Three requests a session, each read once, each on a connection of its own.
    std::vector<Gateway::Request> requests = gateway.requests();
    EXPECT_EQ(requests.size(), std::size_t(3 * logins));
    EXPECT_EQ(gateway.connections(), 3 * logins);
}

// A chunked response that stops after the chunk that completes its GIOP reply, without its
// last (empty) chunk: the call has its reply, and the connection, whose next octets would be
// read as the rest of that response, is not used again: the next request goes on a new one.
TEST(GatewayAnswers, ChunkedResponseWithoutItsLastChunkEndsItsConnection) {
    srgtest::ApiLogFolder log("7");
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        AnsweringBank bank(tls);
        Gateway::Answer open = AnsweringBank::submittedAs("OPEN");
        open.framing = Gateway::Framing::Chunked;
        open.shape = [](const std::string& r) {
            EXPECT_EQ(r.substr(r.size() - 5), "0\r\n\r\n");
            return r.substr(0, r.size() - 5);
        };
        bank.gateway->answer(SUBMIT_OPERATION, open);
        {
            CallWatchdog watchdog(std::chrono::seconds(90));
            NormalSubmitData data;
            EXPECT_NO_THROW(bank.handler->submitPayment(data));
            EXPECT_EQ(std::string(data.getPaymentID()), "OPEN");
        }
        const int connections = bank.gateway->connections();
        bank.submitsAgain("NEXT");
        EXPECT_EQ(bank.gateway->connections(), connections + 1);
        EXPECT_EQ(bank.submits(), 2u);
    }
}

// The gateway's own word that it did not run the call (a GIOP CloseConnection before any reply,
// a forward to another object) is what the caller reads, not a complaint about the message.
TEST(GatewayAnswers, TheGatewaysWordThatTheCallDidNotRunIsWhatTheCallerReads) {
    srgtest::ApiLogFolder log("7");
    const std::string closeConnection("GIOP\x01\x00\x00\x05\x00\x00\x00\x00", 12);
    Gateway::Answer closing = AnsweringBank::submittedAs("X");
    closing.shape = [closeConnection](const std::string&) {
        return Gateway::framed(closeConnection, Gateway::Framing::Length);
    };
    const Gateway::Answer forwarding = readableForward();
    struct Row {
        const char* what;
        Gateway::Answer answer;
        std::uint32_t minor;
    } rows[] = {
        {"GIOP CloseConnection", closing, CiTransportMinor::GATEWAY_CLOSED},
        {"LOCATION_FORWARD", forwarding, CiTransportMinor::FORWARDED},
    };
    AnsweringBank bank(false);
    const std::string unreadable =
        CORBA_COMM_FAILURE(CiTransportMinor::BAD_GIOP_MESSAGE, COMPLETED_NO).description();
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bank.gateway->answer(SUBMIT_OPERATION, row.answer);
        SaragonException e = bank.submitFailure();
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED) << e.getCompletionText();
        EXPECT_EQ(e.getMinor(), row.minor) << std::hex << e.getMinor();
        EXPECT_NE(e.getMessage(), unreadable);
        EXPECT_EQ(e.getMessage(), CORBA_COMM_FAILURE(row.minor, COMPLETED_NO).description());
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }
}

TEST(GatewayAnswers, ResponseWithTwoReadingsOfItsLengthIsRefusedAtOnce) {
    srgtest::ApiLogFolder log("7");
    const std::uint32_t badHttp = CiTransportMinor::BAD_HTTP_REPLY;
    struct Row {
        const char* what;
        Shape shape;
    } rows[] = {
        {"larger length last", lengthLine([](const std::string& n) {
             return "Content-Length: " + n + "\r\nContent-Length: 100000\r\n";
         })},
        {"smaller length first", lengthLine([](const std::string& n) {
             return "Content-Length: 4\r\nContent-Length: " + n + "\r\n";
         })},
        {"a list of lengths",
         lengthLine([](const std::string& n) { return "Content-Length: " + n + ", 100000\r\n"; })},
        {"a list of the same length", lengthLine([](const std::string& n) {
             return "Content-Length: " + n + ", " + n + "\r\n";
         })},
        {"a signed length",
         lengthLine([](const std::string& n) { return "Content-Length: +" + n + "\r\n"; })},
    };
    AnsweringBank bank(false);
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bank.answerSubmitShaped(row.shape);
        SaragonException e = bank.submitFailure();
        EXPECT_EQ(e.getMinor(), badHttp) << std::hex << e.getMinor();
        EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED);
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }

    // The same length twice leaves no doubt.
    Gateway::Answer twice = AnsweringBank::submittedAs("TWICE");
    twice.shape = lengthLine([](const std::string& n) {
        return "Content-Length: " + n + "\r\nContent-length: " + n + "\r\n";
    });
    bank.gateway->answer(SUBMIT_OPERATION, twice);
    NormalSubmitData data;
    EXPECT_NO_THROW(bank.handler->submitPayment(data));
    EXPECT_EQ(std::string(data.getPaymentID()), "TWICE");
}

// A response without a length ends with the connection: it is taken when its GIOP message is
// whole, and the connection, which can carry nothing more, is not used again.
TEST(GatewayAnswers, ResponseEndedByTheConnectionIsTakenWhenItsMessageIsWhole) {
    srgtest::ApiLogFolder log("7");
    const Shape noLength = lengthLine([](const std::string&) { return std::string(); });
    struct Row {
        const char* what;
        Shape shape;
        Gateway::After after;
        bool taken;
    } rows[] = {
        {"closed after the message", noLength, Gateway::After::Close, true},
        {"left open after the message", noLength, Gateway::After::Stall, true},
        {"closed inside the message",
         both(noLength, [](const std::string& r) { return r.substr(0, r.size() - 5); }),
         Gateway::After::Close, false},
    };
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        AnsweringBank bank(tls);
        int id = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            std::string paymentId = "OPEN-" + std::to_string(++id);
            Gateway::Answer answer = AnsweringBank::submittedAs(paymentId);
            answer.shape = row.shape;
            answer.after = row.after;
            bank.gateway->answer(SUBMIT_OPERATION, answer);
            if (row.taken) {
                CallWatchdog watchdog(std::chrono::seconds(90));
                NormalSubmitData data;
                EXPECT_NO_THROW(bank.handler->submitPayment(data));
                EXPECT_EQ(std::string(data.getPaymentID()), paymentId);
            } else {
                SaragonException e = bank.submitFailure();
                EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED);
            }
            int connections = bank.gateway->connections();
            bank.submitsAgain("NEXT-" + std::to_string(id));
            EXPECT_EQ(bank.gateway->connections(), connections + 1);
        }
    }
}

// Exceptions whose minor code no text describes still tell the caller what they are and how
// far the call went.
TEST(GatewayAnswers, EveryExceptionTheCallerSeesHasWords) {
    srgtest::ApiLogFolder log("7");
    struct Row {
        const char* id;
        std::uint32_t minor;
        std::uint32_t completed;
        const char* name;
        const char* completion;
    } rows[] = {
        {"IDL:omg.org/CORBA/TRANSIENT:1.0", 0x4F4D0001, COMPLETED_NO, "TRANSIENT", "no"},
        {"IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0, COMPLETED_YES, "COMM_FAILURE", "yes"},
        {"IDL:omg.org/CORBA/BAD_PARAM:1.0", 0x51450FFF, COMPLETED_NO, "BAD_PARAM", "no"},
        {"IDL:omg.org/CORBA/NO_SUCH_THING:1.0", 0, COMPLETED_NO, "UNKNOWN", "no"},
    };
    AnsweringBank bank(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        bank.gateway->answer(SUBMIT_OPERATION,
                             Gateway::systemException(row.id, row.minor, row.completed));
        SaragonException e = bank.submitFailure();
        std::string message = e.getMessage();
        EXPECT_EQ(message.find("can't describe"), std::string::npos) << message;
        EXPECT_NE(message.find(row.name), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("completed: ") + row.completion), std::string::npos)
            << message;
    }
}

// A reply that keeps trickling in is cut by the limit on the whole reply, though no silence
// between its pieces reaches the limit of silence (far beyond the whole's, however slow the
// machine).
TEST(GatewayAnswers, TrickleIsCutByTheLimitOnTheWholeReply) {
    srgtest::ApiLogFolder log("7");
    AnsweringBank bank(false);
    bank.session.set("ReplyTotalTimeout", "500");
    Gateway::Answer trickle = AnsweringBank::submittedAs("TRICKLE");
    trickle.pieces = 25;
    trickle.pauseMs = 100; // two and a half seconds in all
    bank.gateway->answer(SUBMIT_OPERATION, trickle);
    SaragonException e = bank.submitFailure();
    EXPECT_EQ(e.getMinor(), CiTransportMinor::TIMEOUT) << std::hex << e.getMinor();
    EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED);
    EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);

    // A reply within both limits goes through.
    bank.session.set("ReplyTotalTimeout", "20000");
    Gateway::Answer flowing = AnsweringBank::submittedAs("FLOWING");
    flowing.pieces = 5;
    flowing.pauseMs = 100;
    bank.gateway->answer(SUBMIT_OPERATION, flowing);
    NormalSubmitData data;
    EXPECT_NO_THROW(bank.handler->submitPayment(data));
    EXPECT_EQ(std::string(data.getPaymentID()), "FLOWING");
}

// A peer that reads a trickle is never silent for long: the whole write has its limit too.
TEST(GatewayAnswers, WriteToAPeerThatReadsATrickleEndsWithinTheWholeLimit) {
    // One write, and a request passed down in pieces as TLS passes its records: the limit
    // counts from the first piece, not again with each.
    for (const std::uint32_t piece : {64u << 20, 16u << 10}) {
        SCOPED_TRACE(piece);
        srgtest::ScopedConfig config;
        config.set("ReplyTimeout", "1000");
        config.set("ReplyTotalTimeout", "500");
        int port = 0;
        int listener = srgtest::listenLoopback(port);
        IoStScheduler scheduler(srgtest::mem());
        IoSockAddr address(("tcp://127.0.0.1:" + std::to_string(port)).c_str(), srgtest::mem());
        IoTcpSockDrv driver(&scheduler, &address, srgtest::mem());
        driver.connect(nullptr);
        int peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        std::atomic<bool> stop{false};
        // Steady enough that no piece waits long for room, too slow for the whole in time.
        std::thread reader([&] {
            std::vector<char> buffer(64u << 10);
            while (!stop) {
                if (::recv(peer, buffer.data(), buffer.size(), MSG_DONTWAIT) == 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::string request(64u << 20, 'x');
        {
            CallWatchdog watchdog(std::chrono::seconds(90));
            EXPECT_THROW(
                for (std::size_t at = 0; at < request.size(); at += piece) driver.send(
                    request.data() + at,
                    static_cast<std::uint32_t>(std::min<std::size_t>(piece, request.size() - at)),
                    0),
                IoDisconnectMsg);
        }
        EXPECT_FALSE(driver.is_open());
        stop = true;
        reader.join();
        ::close(peer);
        ::close(listener);
    }
}

// A request larger than the socket buffers, whose write the gateway makes fail: the
// connection closed or reset after 64 KiB, never read, or read a trickle for longer than the
// write may take. The call ends at once with what happened; the gateway may have read part of
// the request, so it is not written again, and the next call goes out on a new connection.
TEST(GatewayAnswers, WriteTheGatewayMakesFailEndsTheCallAndIsNotRepeated) {
    srgtest::ApiLogFolder log("7");
    struct Ending {
        const char* what;
        Gateway::Intake intake;
        const char* replyTimeout;
        const char* totalTimeout;
        std::uint32_t minor;
    } endings[] = {
        {"closed after 64 KiB", Gateway::Intake::CloseAfter64K, "60000", "60000",
         CiTransportMinor::WRITE_CUT},
        {"reset after 64 KiB", Gateway::Intake::ResetAfter64K, "60000", "60000",
         CiTransportMinor::WRITE_CUT},
        {"never read", Gateway::Intake::NeverRead, "300", "60000", CiTransportMinor::WRITE_TIMEOUT},
        {"read a trickle", Gateway::Intake::Trickle, "60000", "300",
         CiTransportMinor::WRITE_TIMEOUT},
    };
    const std::size_t sizes[] = {1u << 20, 2u << 20, FileListHandler::MAX_UPLOAD - 1};
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        AnsweringBank bank(tls);
        int id = 0;
        for (const Ending& ending : endings) {
            SCOPED_TRACE(ending.what);
            for (std::size_t size : sizes) {
                SCOPED_TRACE(size);
                bank.session.set("ReplyTimeout", ending.replyTimeout);
                bank.session.set("ReplyTotalTimeout", ending.totalTimeout);
                bank.gateway->failNextIntake(ending.intake);
                const int connections = bank.gateway->connections();
                const std::size_t uploads = bank.count(UPLOAD_OPERATION);
                const std::string order(size, 'x');
                SaragonException e;
                {
                    CallWatchdog watchdog(std::chrono::seconds(90));
                    e = handlertest::saragonFailure([&] {
                        bank.files->uploadDTAFile(PaymentFile("BIG", SINGLE_NOTIFICATION, order));
                    });
                }
                EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED)
                    << e.getMessage() << " (" << e.getCompletionText() << ")";
                EXPECT_EQ(e.getErrorCode(), 79999);
                EXPECT_EQ(e.getMinor(), ending.minor)
                    << std::hex << e.getMinor() << " " << e.getMessage();
                EXPECT_EQ(e.getMessage(),
                          CORBA_COMM_FAILURE(ending.minor, COMPLETED_MAYBE).description());

                // The next call: a new connection, and the failed request was not written again.
                const std::string name = "NEXT-" + std::to_string(++id);
                Gateway::Answer uploaded = Gateway::result([name](QEL_Codec& c) {
                    FileTransferService_UploadResult r;
                    std::memcpy(r.fileNr, name.c_str(), name.size());
                    r._put(c);
                });
                // The gateway ends that connection too: the next row's write opens a new one.
                uploaded.shape = inHeader("\r\n", "\r\nConnection: close\r\n");
                uploaded.after = Gateway::After::Close;
                bank.gateway->answer(UPLOAD_OPERATION, uploaded);
                bank.session.set("ReplyTimeout", "60000");
                bank.session.set("ReplyTotalTimeout", "60000");
                try {
                    CallWatchdog watchdog(std::chrono::seconds(90));
                    UploadReport report = bank.files->uploadDTAFile(
                        PaymentFile("SMALL", SINGLE_NOTIFICATION, "01 small order\r\n"));
                    EXPECT_EQ(report.getFileName(), name);
                } catch (const SaragonException& next) {
                    ADD_FAILURE() << "the next call: " << next.getMessage() << " ("
                                  << next.getCompletionText() << ")";
                }
                EXPECT_EQ(bank.gateway->connections(), connections + 2);
                EXPECT_EQ(bank.count(UPLOAD_OPERATION), uploads + 1);
            }
        }
    }
}

// A large request whose write the peer cuts after 64 KiB (closed or reset), with each module
// that holds the message in hand while it writes it between the connect-on-demand module and
// the socket: the failure goes up before the write returns, the connect-on-demand module drops
// what waited for the connection, and the module that wrote frees nothing of it again (run
// under AddressSanitizer, a use after free ends the test). The call ends with the write's
// failure, maybe completed.
TEST(GatewayAnswers, AWriteThePeerCutsFreesNothingTwice) {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    struct Row {
        const char* what;
        bool tls;
        bool tunnel;
    } rows[] = {
        {"the TCP driver", false, false},
        {"TLS", true, false},
        {"the HTTP tunnel", false, true},
        {"the HTTP tunnel over TLS", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (Gateway::Intake intake :
             {Gateway::Intake::CloseAfter64K, Gateway::Intake::ResetAfter64K}) {
            SCOPED_TRACE(intake == Gateway::Intake::CloseAfter64K ? "closed" : "reset");
            srgtest::ScopedConfig config;
            config.set("SuppressSystemCertDir", "yes");
            config.set("CACert", pki.text("ca.pem").c_str());
            config.set("AllowPlainHttp", "yes");
            config.set("ReplyTimeout", "20000");
            config.set("ReplyTotalTimeout", "20000");
            std::unique_ptr<Gateway> gateway =
                row.tls ? std::make_unique<Gateway>(pki.path("server.pem"), pki.path("server.key"))
                        : std::make_unique<Gateway>();
            gateway->failNextIntake(intake);
            const std::string url = gateway->url(row.tls ? "localhost" : "127.0.0.1");
            srgtest::TransportStack stack(
                "tcp://127.0.0.1:" + std::to_string(gateway->port()), [&](IoScheduler* scheduler) {
                    std::vector<IoModule*> modules;
                    if (row.tls) {
                        auto* ssl = new IoSSLMod(scheduler, srgtest::mem());
                        ssl->set_host("localhost");
                        modules.push_back(ssl);
                    }
                    if (row.tunnel)
                        modules.push_back(
                            new HttpTunnelMod(url.c_str(), scheduler, srgtest::mem()));
                    return modules;
                });
            CallWatchdog watchdog(std::chrono::seconds(90));
            stack.head->send(srgtest::giopRequest(std::string(1u << 20, 'x')));
            std::uint32_t completion = COMPLETED_NO;
            std::uint32_t minor = 0;
            try {
                IoMsg* msg = nullptr;
                stack.head->receive(msg);
                ADD_FAILURE() << "a message came up: " << msg->name();
                IoMsg::delete_unreferenced(msg);
            } catch (const CORBA_COMM_FAILURE& e) {
                completion = e.completed();
                minor = e.minor();
            }
            EXPECT_EQ(completion, static_cast<std::uint32_t>(COMPLETED_MAYBE));
            EXPECT_TRUE(minor == CiTransportMinor::WRITE_CUT) << std::hex << minor;
        }
    }
}

// The response's text from the first chunk's end on: the chunk-size line of the second chunk and
// all after it.
std::size_t secondChunkAt(const std::string& r) {
    std::size_t at = r.find("\r\n\r\n") + 4;
    std::size_t lineEnd = r.find("\r\n", at);
    std::size_t size = std::stoul(r.substr(at, lineEnd - at), nullptr, 16);
    return lineEnd + 2 + size + 2;
}

// The chunk-size line of the second chunk replaced by line.
Shape secondChunkLine(const std::string& line) {
    return [line](std::string r) {
        std::size_t at = secondChunkAt(r);
        return r.replace(at, r.find("\r\n", at) - at, line);
    };
}

// One network read holds a whole reply (or a 100 Continue, or a first chunk) and then octets
// the tunnel refuses: what went up before them belongs to the modules above, and the refusal
// frees nothing of it (under AddressSanitizer a second free ends the test; without it the client
// may crash). A reply passed up whole is the call's answer; the connection, whose next octets
// cannot be read, ends, and the next call goes through on a new one. A trailer field after the
// last chunk is legal and taken.
TEST(GatewayAnswers, OctetsRefusedAfterWhatWentUpInTheSameReadFreeNothingTwice) {
    srgtest::ApiLogFolder log("7");
    using F = Gateway::Framing;
    const std::string badStatus = "HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n";
    const std::string continued = "HTTP/1.1 100 Continue\r\n\r\n";
    struct Row {
        const char* what;
        F framing;
        Shape shape;
        bool taken;     // the reply is the call's answer
        bool keepsLine; // the connection stays in use
    } rows[] = {
        {"stray CR LF after a Content-Length reply", F::Length,
         [](const std::string& r) { return r + "\r\n"; }, true, false},
        {"chunked reply with a trailer field", F::Chunked,
         [](const std::string& r) {
             return r.substr(0, r.size() - 5) + "0\r\nX-Checksum: 4711\r\n\r\n";
         },
         true, true},
        {"trailer field with a CR inside", F::Chunked,
         [](const std::string& r) { return r.substr(0, r.size() - 5) + "0\r\nX-A: \r1\r\n\r\n"; },
         true, false},
        {"junk after a Content-Length reply", F::Length,
         [](const std::string& r) { return r + "junk\r\n"; }, true, false},
        {"bad status line after a Content-Length reply", F::Length,
         [badStatus](const std::string& r) { return r + badStatus; }, true, false},
        {"junk after a chunked reply", F::Chunked,
         [](const std::string& r) { return r + "junk\r\n"; }, true, false},
        {"bad status line after a chunked reply", F::Chunked,
         [badStatus](const std::string& r) { return r + badStatus; }, true, false},
        {"bad chunk-size line after the first chunk", F::Chunked, secondChunkLine("zz"), false,
         false},
        {"100 Continue, then a bad status line", F::Continue100,
         [continued](const std::string& r) {
             return continued + "HTTP/1.1 2x0 OK\r\n" +
                    r.substr(r.find("\r\n", continued.size()) + 2);
         },
         false, false},
        {"100 Continue, then a stray CR LF", F::Continue100,
         [continued](const std::string& r) {
             return continued + "\r\n" + r.substr(continued.size());
         },
         false, false},
    };
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        AnsweringBank bank(tls);
        int id = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            Gateway::Answer answer = AnsweringBank::submittedAs("SHAPED");
            answer.framing = row.framing;
            answer.shape = row.shape;
            bank.gateway->answer(SUBMIT_OPERATION, answer);
            const std::size_t before = bank.submits();
            if (row.taken) {
                CallWatchdog watchdog(std::chrono::seconds(90));
                NormalSubmitData data;
                EXPECT_NO_THROW(bank.handler->submitPayment(data));
                EXPECT_EQ(std::string(data.getPaymentID()), "SHAPED");
            } else {
                SaragonException e = bank.submitFailure();
                EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED)
                    << e.getCompletionText();
                EXPECT_EQ(e.getMinor(), CiTransportMinor::BAD_HTTP_REPLY)
                    << std::hex << e.getMinor();
                EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
            }
            EXPECT_EQ(bank.submits(), before + 1);
            const int connections = bank.gateway->connections();
            bank.submitsAgain("NEXT-" + std::to_string(++id));
            EXPECT_EQ(bank.gateway->connections(), connections + (row.keepsLine ? 0 : 1));
        }
    }
}

// A line of the response ends only at its CR LF (or LF): a CR anywhere else is no line end a
// reader may drop, or "4\r04" would read as 404 after a payment the gateway ran, and the retry
// would pay again. The reply is refused, maybe completed.
TEST(GatewayAnswers, ACarriageReturnInsideALineRefusesTheReply) {
    srgtest::ApiLogFolder log("7");
    using F = Gateway::Framing;
    auto status = [](const std::string& line) { return inHeader("HTTP/1.1 200 OK", line); };
    struct Row {
        const char* what;
        F framing;
        Shape shape;
    } rows[] = {
        {"4 CR 04", F::Length, status("HTTP/1.1 4\r04 Paid")},
        {"40 CR 4", F::Length, status("HTTP/1.1 40\r4 Paid")},
        {"CR 404", F::Length, status("HTTP/1.1 \r404 Paid")},
        {"4 CR CR 04", F::Length, status("HTTP/1.1 4\r\r04 Paid")},
        {"version with a CR", F::Length, status("HTTP/1.\r1 404 Paid")},
        {"3 CR 02", F::Length, status("HTTP/1.1 3\r02 Found")},
        {"2 CR 00", F::Length, status("HTTP/1.1 2\r00 OK")},
        {"CR in a header name", F::Length, inHeader("Content-Type:", "Content-\rType:")},
        {"CR in the length's value", F::Length,
         lengthLine([](const std::string& n) { return "Content-Length: " + n + "\r0\r\n"; })},
        {"CR in the Connection header", F::Length,
         inHeader("Content-Type:", "Connection: clo\rse\r\nContent-Type:")},
        {"CR in a chunk-size line", F::Chunked, secondChunkLine("1\r0")},
    };
    AnsweringBank bank(false);
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Gateway::Answer answer = AnsweringBank::submittedAs("X");
        answer.framing = row.framing;
        answer.shape = row.shape;
        bank.gateway->answer(SUBMIT_OPERATION, answer);
        const std::size_t before = bank.submits();
        SaragonException e = bank.submitFailure();
        EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED) << e.getCompletionText();
        EXPECT_EQ(e.getMinor(), CiTransportMinor::BAD_HTTP_REPLY) << std::hex << e.getMinor();
        EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
        EXPECT_EQ(bank.submits(), before + 1);
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }
}

// A chunk-size line is hexadecimal digits, then chunk extensions or nothing: a blank in front
// or anything else after the digits is no size another reader would read alike. Extensions are
// taken.
TEST(GatewayAnswers, AChunkSizeLineIsItsDigitsAndExtensionsOnly) {
    srgtest::ApiLogFolder log("7");
    struct Row {
        const char* what;
        std::function<std::string(const std::string&)> line; // of the second chunk's size
        bool taken;
    } rows[] = {
        {"blank in front", [](const std::string& n) { return " " + n; }, false},
        {"junk after the size", [](const std::string& n) { return n + " junk"; }, false},
        {"junk right after the size", [](const std::string& n) { return n + "g"; }, false},
        {"blank after the size", [](const std::string& n) { return n + " "; }, false},
        {"0x in front", [](const std::string& n) { return "0x" + n; }, false},
        {"empty extension", [](const std::string& n) { return n + ";"; }, false},
        {"extension", [](const std::string& n) { return n + ";name"; }, true},
        {"extension with blanks and a value",
         [](const std::string& n) { return n + " ; name = value;other=\"a b\""; }, true},
        {"leading zeros", [](const std::string& n) { return "000" + n; }, true},
    };
    AnsweringBank bank(false);
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Gateway::Answer answer = AnsweringBank::submittedAs("CHUNKED");
        answer.framing = Gateway::Framing::Chunked;
        answer.shape = [&row](std::string r) {
            std::size_t at = secondChunkAt(r);
            std::size_t end = r.find("\r\n", at);
            return r.replace(at, end - at, row.line(r.substr(at, end - at)));
        };
        bank.gateway->answer(SUBMIT_OPERATION, answer);
        if (row.taken) {
            CallWatchdog watchdog(std::chrono::seconds(90));
            NormalSubmitData data;
            EXPECT_NO_THROW(bank.handler->submitPayment(data));
            EXPECT_EQ(std::string(data.getPaymentID()), "CHUNKED");
        } else {
            SaragonException e = bank.submitFailure();
            EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED)
                << e.getCompletionText();
            EXPECT_EQ(e.getMinor(), CiTransportMinor::BAD_HTTP_REPLY) << std::hex << e.getMinor();
        }
        bank.submitsAgain("NEXT-" + std::to_string(++id));
    }
}

// A blank in the gateway's path would end the request target early: it goes as %20, and the
// gateway finds the same path.
TEST(GatewayAnswers, ABlankInTheGatewaysPathIsSentEncoded) {
    srgtest::ApiLogFolder log("7");
    AnsweringBank bank(false, "/adn test/x");
    bank.submitsAgain("PATH");
    ASSERT_FALSE(bank.gateway->requests().empty());
    EXPECT_EQ(bank.gateway->requests().back().path, "/adn%20test/x");
    EXPECT_EQ(bank.gateway->requests().back().head.rfind("POST /adn%20test/x HTTP/1.1\r\n", 0), 0u);
}

} // namespace
