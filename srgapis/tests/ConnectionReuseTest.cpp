// How long an ordinary gateway's connection serves a session. A chunked response ends with its
// last chunk and trailer, wherever their octets arrive: many servers write the last chunk on its
// own, and the next payment waits for it and goes on the same connection. A gateway that
// announces how long it keeps an idle connection ("Keep-Alive: timeout=") and closes it then:
// a payment made around that time goes on a new connection, runs once and is answered, never
// lost in the gateway's close. On every way to the gateway (plain or TLS, direct, through an
// HTTP CONNECT proxy or a SOCKS 5 proxy).

#include "ApiTestSupport.h"
#include "CallWatchdog.h"

#include "BcBaseMemory.h"
#include "CiORB.h"
#include "CiTransport.h"
#include "FakeBankGateway.h"
#include "GatewaySession.h"
#include "GatewayWays.h"
#include "HttpResponse.h"
#include "HttpTunnelMod.h"
#include "IoDataMsg.h"
#include "PaymentOrderHandler.h"
#include "PaymentSubmitData.h"
#include "PeerSupport.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "SrgException.h"
#include "TestPki.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace gatewayways;
using Gateway = FakeBankGateway;

const char LOGIN[] = "javaLogin!57d63a8112d114ad440";
const char SUBMIT[] = "submitPayment!8e5137e912f87728de0";

bool haveProxyFor(const Transport& transport) {
    const char* peer = proxyProgram(transport.way);
    return !peer || srgtest::haveProgram(peer);
}

// A session logged in to its own gateway, reached the transport's way.
class Session : public GatewaySession {
public:
    using GatewaySession::GatewaySession;
    using GatewaySession::pay;

    // A payment the gateway answers as given.
    Outcome pay(const Gateway::Answer& answer) {
        gateway->answer(SUBMIT, answer);
        return pay();
    }
};

const char LAST_CHUNK[] = "0\r\n\r\n";
const char TRAILER[] = "X-Checksum: 4711\r\n";

// The response with a trailer field in its last chunk.
std::string withTrailer(const std::string& response) {
    return response.substr(0, response.size() - 2) + TRAILER + "\r\n";
}

// Cuts the response into writes at these distances from its end.
std::function<std::vector<std::string>(const std::string&)>
cutFromEnd(std::vector<std::size_t> distances) {
    return [distances](const std::string& response) {
        std::vector<std::string> writes;
        std::size_t at = 0;
        for (std::size_t distance : distances) {
            const std::size_t cut = response.size() - distance;
            writes.push_back(response.substr(at, cut - at));
            at = cut;
        }
        writes.push_back(response.substr(at));
        return writes;
    };
}

// How the gateway writes the end of a chunked response.
struct ChunkedEnd {
    const char* name;
    bool trailer;
    std::vector<std::size_t> cuts; // distances from the response's end where a write ends
    int pauseMs;                   // between the writes
};

const std::size_t LAST = sizeof LAST_CHUNK - 1;
const std::size_t LAST_WITH_TRAILER = LAST + sizeof TRAILER - 1;

const ChunkedEnd CHUNKED_ENDS[] = {
    {"LastChunkInTheSameWrite", false, {}, 0},
    {"LastChunkInItsOwnWrite", false, {LAST}, 30},
    {"LastChunkInItsOwnWriteAtOnce", false, {LAST}, 0},
    {"SplitAfterTheLastChunksSize", false, {LAST, 2}, 30},
    {"SplitInsideTheLastChunksLineEnd", false, {LAST, LAST - 2}, 30},
    {"SplitBeforeTheFinalLineEnd", false, {1}, 30},
    {"TrailerInTheSameWrite", true, {}, 0},
    {"TrailerInItsOwnWrite", true, {LAST_WITH_TRAILER}, 30},
    {"TrailerSplitInsideAField", true, {LAST_WITH_TRAILER, 12, 2}, 30},
};

void PrintTo(const ChunkedEnd& end, std::ostream* os) {
    *os << end.name;
}

class ChunkedReplyEnd : public ::testing::TestWithParam<std::tuple<Transport, ChunkedEnd>> {
protected:
    srgtest::ApiLogFolder log{"7"};
};

// Twenty payments answered with chunked responses whose end comes as the row writes it: each is
// answered right, runs once, and goes on the login's one connection. The next payment waits in
// silence for the end a short while (LAST_CHUNK_WAIT_MS); only a machine so busy that the
// gateway itself fell silent that long between its writes may see a payment go on a new
// connection, and then only after that wait.
TEST_P(ChunkedReplyEnd, TheLastChunkEndsTheResponseWhereverItsOctetsArrive) {
    const Transport& transport = std::get<0>(GetParam());
    const ChunkedEnd& end = std::get<1>(GetParam());
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    Session session(transport, "20000");
    const auto wait = std::chrono::milliseconds(HttpTunnelMod::LAST_CHUNK_WAIT_MS);
    int connection = connectionOf(*session.gateway, LOGIN);
    int lateEnds = 0;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE("payment " + std::to_string(i));
        const std::string id = "PAID-" + std::to_string(i);
        Gateway::Answer answer = submitted(id);
        answer.framing = Gateway::Framing::Chunked;
        if (end.trailer)
            answer.shape = withTrailer;
        if (!end.cuts.empty()) {
            answer.writes = cutFromEnd(end.cuts);
            answer.writesPauseMs = end.pauseMs;
        }
        const auto start = std::chrono::steady_clock::now();
        Outcome o = session.pay(answer);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);
        EXPECT_EQ(count(*session.gateway, SUBMIT), std::size_t(i));
        const std::vector<Gateway::Request> requests = session.gateway->requests();
        ASSERT_GE(requests.size(), 2u);
        if (requests.back().connection == connection)
            continue;
        // The response before this payment's is the one whose end it waited for.
        const Gateway::Request& before = requests[requests.size() - 2];
        EXPECT_GE(took, wait) << "the payment did not wait for the end of the response before";
        // Through a proxy, the proxy's own turns on the processor add silence not seen here.
        if (transport.way == Way::Direct) {
            EXPECT_GE(before.longestSilence, wait)
                << "a new connection though the gateway was silent for only "
                << before.longestSilence.count() << " us";
        }
        connection = requests.back().connection;
        ++lateEnds;
    }
    EXPECT_EQ(session.gateway->connections(), 1 + lateEnds);
    session.logout();
}

std::string
chunkedRowName(const ::testing::TestParamInfo<std::tuple<Transport, ChunkedEnd>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, ChunkedReplyEnd,
                         ::testing::Combine(::testing::ValuesIn(TRANSPORTS),
                                            ::testing::ValuesIn(CHUNKED_ENDS)),
                         chunkedRowName);

class ResponseEndAndConnection : public ::testing::TestWithParam<Transport> {
protected:
    srgtest::ApiLogFolder log{"7"};
};

// The end of a chunked response whose reply was taken does not come as it should: it never
// comes (the gateway falls silent), the gateway closes the connection before it, or sends junk in
// its place, or it says that the connection ends ("Connection: close"). The next payment waits at
// most the limit of silence for it, then goes on a new connection; it runs once and is answered,
// never failed for what happened to the response before it.
TEST_P(ResponseEndAndConnection, AResponseWhoseEndDoesNotComeSendsTheNextPaymentOnANewConnection) {
    const Transport& transport = GetParam();
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    // The payment that waits for an end that never comes waits this long.
    Session session(transport, "4000");
    auto cutEnd = [](const std::string& response) {
        return response.substr(0, response.size() - LAST);
    };
    struct Row {
        const char* name;
        std::function<void(Gateway::Answer&)> shape;
    } rows[] = {
        {"EndNeverComes",
         [&](Gateway::Answer& a) {
             a.shape = cutEnd;
             a.after = Gateway::After::Stall;
         }},
        {"ClosedBeforeTheEnd",
         [&](Gateway::Answer& a) {
             a.shape = cutEnd;
             a.after = Gateway::After::Close;
             a.closeDelayMs = 50;
         }},
        {"JunkInsteadOfTheEnd",
         [&](Gateway::Answer& a) {
             a.shape = [](const std::string& r) {
                 return r.substr(0, r.size() - LAST) + "junk\r\n\r\n";
             };
             a.writes = cutFromEnd({LAST});
             a.writesPauseMs = 30;
         }},
        {"ConnectionCloseWithTheLastChunkInItsOwnWrite",
         [&](Gateway::Answer& a) {
             a.shape = [](const std::string& r) {
                 const std::size_t line = r.find("\r\n") + 2;
                 return r.substr(0, line) + "Connection: close\r\n" + r.substr(line);
             };
             a.writes = cutFromEnd({LAST});
             a.writesPauseMs = 30;
             a.after = Gateway::After::Close;
         }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ++n;
        const std::string id = "PAID-" + std::to_string(n);
        Gateway::Answer answer = submitted(id);
        answer.framing = Gateway::Framing::Chunked;
        row.shape(answer);
        const int before = session.gateway->connections();
        Outcome o = session.pay(answer);
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);

        const std::string next = "NEXT-" + std::to_string(n);
        const std::size_t runs = count(*session.gateway, SUBMIT);
        o = session.pay(submitted(next));
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, next);
        EXPECT_EQ(count(*session.gateway, SUBMIT), runs + 1);
        EXPECT_GT(lastConnection(*session.gateway), before);
    }
    session.logout();
}

// A gateway that announces a keep-alive time longer than the session's pauses keeps serving it
// on one connection.
TEST_P(ResponseEndAndConnection, AGatewaysAnnouncedKeepAliveTimeKeepsTheConnectionInUse) {
    const Transport& transport = GetParam();
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    Session session(transport, "20000");
    const int connection = connectionOf(*session.gateway, LOGIN);
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE("payment " + std::to_string(i));
        const std::string id = "PAID-" + std::to_string(i);
        Gateway::Answer answer = submitted(id);
        answer.framing = i % 2 ? Gateway::Framing::Length : Gateway::Framing::Chunked;
        answer.shape = [](const std::string& r) {
            const std::size_t line = r.find("\r\n") + 2;
            return r.substr(0, line) + "Keep-Alive: timeout=60, max=100\r\n" + r.substr(line);
        };
        Outcome o = session.pay(answer);
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);
        EXPECT_EQ(lastConnection(*session.gateway), connection);
    }
    EXPECT_EQ(session.gateway->connections(), 1);
    session.logout();
}

// A gateway announces that it keeps an idle connection one second and closes it then, unread
// whatever arrives in its last 600 ms (its timer has run out while the request was on its way).
// Payments made 600 ms to 1.2 s after the last answer, around that close, each go on a new
// connection: each runs once and is answered, never left in doubt by the gateway's close.
TEST_P(ResponseEndAndConnection, APaymentAroundTheGatewaysKeepAliveTimeRunsOnceOnANewConnection) {
    const Transport& transport = GetParam();
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    Session session(transport, "20000");
    // Only the connection of the answer the pause follows is closed at its time: the payment
    // made right after an answer, however late a busy machine lets it go, finds the gateway
    // waiting for it.
    auto keepsOneSecond = [](const std::string& id, Gateway::Framing framing, bool closes) {
        Gateway::Answer answer = submitted(id);
        answer.framing = framing;
        answer.shape = [](const std::string& r) {
            const std::size_t line = r.find("\r\n") + 2;
            return r.substr(0, line) + "Keep-Alive: timeout=1\r\n" + r.substr(line);
        };
        if (closes) {
            answer.idleCloseMs = 1000;
            answer.lateMs = 600;
        }
        return answer;
    };
    int n = 0;
    for (Gateway::Framing framing : {Gateway::Framing::Length, Gateway::Framing::Chunked}) {
        for (int pauseMs : {600, 750, 900, 1200}) {
            SCOPED_TRACE("after " + std::to_string(pauseMs) + " ms");
            ++n;
            // The answer the pause follows.
            Outcome o =
                session.pay(keepsOneSecond("BEFORE-" + std::to_string(n), framing, true));
            ASSERT_TRUE(o.answered) << o;
            // The session sits idle; the gateway's time runs from its answer's last octet,
            // which came before this pause began.
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            const std::string id = "PAID-" + std::to_string(n);
            const std::size_t runs = count(*session.gateway, SUBMIT);
            const int connection = lastConnection(*session.gateway);
            o = session.pay(keepsOneSecond(id, framing, false));
            EXPECT_TRUE(o.answered) << o;
            EXPECT_EQ(o.id, id);
            EXPECT_EQ(count(*session.gateway, SUBMIT), runs + 1);
            EXPECT_GT(lastConnection(*session.gateway), connection);
        }
    }
    EXPECT_EQ(session.gateway->closedOnLateRequests(), 0);
    session.logout();
}

// When the octets that wait unread on the session's socket arrived there (the kernel's stamp of
// the last of them, on the wall clock), once some have come; the driver has the socket stamp
// what arrives.
bool arrivalOfWhatWaits(timespec& stamp) {
    CiTransport* way = ci_single_session_transport();
    if (!way)
        return false;
    const int socket = way->driver()->fd();
    pollfd p{socket, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    char octets[65536];
    iovec part{octets, sizeof octets};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(socket, &message, MSG_PEEK | MSG_DONTWAIT) <= 0)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            return true;
        }
    return false;
}

// Sleeps until this long after a time of the wall clock.
void sleepUntilWall(const timespec& from, int ms) {
    timespec until = from;
    until.tv_sec += ms / 1000;
    until.tv_nsec += long(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (::clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// A gateway announcing its keep-alive time that writes each response's last chunk on its own,
// after the reply, and closes the idle connection at that time, unread whatever arrives in its
// last part (lateMs). The client takes the reply and sits idle; only then does the last chunk
// come, and it waits unread on its socket until the next payment. That payment, made the row's
// pause after the last chunk arrived, around the gateway's close, goes on a new connection: the
// idle time runs from when the last chunk arrived, not from when it was read. It runs once and
// is answered, never left in doubt by the close. A gateway slow over the reply before the pause
// changes nothing: the pause still runs from the last chunk's arrival.
struct KeepAliveRow {
    int announced; // seconds, in the Keep-Alive header
    int lateMs;
    int pauseMs; // from the answer to the next payment
    int slowMs = 0; // the gateway's time over the reply before the pause
};

const KeepAliveRow KEEP_ALIVE_ROWS[] = {
    // With one second (0.5 s in use), the times of five seconds scaled down.
    {1, 400, 900},
    {1, 400, 960},
    {1, 400, 992},
    {1, 400, 1000},
    {1, 400, 1008},
    {1, 400, 1040},
    // With five seconds (4 s in use), once.
    {5, 1000, 4500},
    // The reply before the pause comes late.
    {1, 400, 900, 450},
};

void PrintTo(const KeepAliveRow& row, std::ostream* os) {
    *os << "timeout" << row.announced << "_after" << row.pauseMs << "ms";
    if (row.slowMs)
        *os << "_slow" << row.slowMs << "ms";
}

class LastChunkApartAndKeepAlive
    : public ::testing::TestWithParam<std::tuple<Transport, KeepAliveRow>> {
protected:
    srgtest::ApiLogFolder log{"7"};
};

TEST_P(LastChunkApartAndKeepAlive, APaymentAfterTheEndsArrivalRunsOnceOnANewConnection) {
    const Transport& transport = std::get<0>(GetParam());
    const KeepAliveRow& row = std::get<1>(GetParam());
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    Session session(transport, "20000");
    auto keeps = [&row](const std::string& id, bool closes) {
        Gateway::Answer answer = submitted(id);
        answer.framing = Gateway::Framing::Chunked;
        const std::string header = "Keep-Alive: timeout=" + std::to_string(row.announced) + "\r\n";
        answer.shape = [header](const std::string& r) {
            const std::size_t line = r.find("\r\n") + 2;
            return r.substr(0, line) + header + r.substr(line);
        };
        answer.writes = cutFromEnd({LAST});
        if (closes) {
            // The last chunk goes out once the client has taken the reply.
            answer.onCue = true;
            answer.idleCloseMs = row.announced * 1000;
            answer.lateMs = row.lateMs;
            if (row.slowMs) {
                answer.bodyFor = [body = answer.body, ms = row.slowMs](const Gateway::Request&,
                                                                       QEL_Codec& codec) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    body(codec);
                };
            }
        } else {
            answer.writesPauseMs = 30;
        }
        return answer;
    };
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("round " + std::to_string(n));
        Outcome o = session.pay(keeps("BEFORE-" + std::to_string(n), true));
        ASSERT_TRUE(o.answered) << o;
        const int connection = lastConnection(*session.gateway);
        const int written = session.gateway->responsesWritten();
        session.gateway->cue();
        while (session.gateway->responsesWritten() == written)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The pause runs from when the last chunk arrived, as the kernel stamped it.
        timespec arrived{};
        ASSERT_TRUE(arrivalOfWhatWaits(arrived));
        sleepUntilWall(arrived, row.pauseMs);
        const std::string id = "PAID-" + std::to_string(n);
        const std::size_t runs = count(*session.gateway, SUBMIT);
        o = session.pay(keeps(id, false));
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);
        EXPECT_EQ(count(*session.gateway, SUBMIT), runs + 1);
        EXPECT_GT(lastConnection(*session.gateway), connection);
    }
    EXPECT_EQ(session.gateway->closedOnLateRequests(), 0);
    session.logout();
}

std::string
keepAliveRowName(const ::testing::TestParamInfo<std::tuple<Transport, KeepAliveRow>>& info) {
    const KeepAliveRow& row = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).name) + "_Timeout" +
           std::to_string(row.announced) + "After" + std::to_string(row.pauseMs) + "ms" +
           (row.slowMs ? "SlowReply" + std::to_string(row.slowMs) + "ms" : std::string());
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, LastChunkApartAndKeepAlive,
                         ::testing::Combine(::testing::ValuesIn(TRANSPORTS),
                                            ::testing::ValuesIn(KEEP_ALIVE_ROWS)),
                         keepAliveRowName);

// A response's end that never comes (the gateway falls silent after the reply) holds the next
// payment only a short while, not the whole limit of silence for a reply: it goes on a new
// connection, runs once and is answered. So does every payment after it whose response ends the
// same way. The limit of silence lies far beyond the watchdog's: a payment held for it would end
// the test program.
TEST_P(ResponseEndAndConnection, AMissingResponseEndHoldsTheNextPaymentOnlyAShortWhile) {
    const Transport& transport = GetParam();
    if (!haveProxyFor(transport))
        GTEST_SKIP() << proxyProgram(transport.way) << " is not installed";
    CallWatchdog watchdog(std::chrono::seconds(120));
    Session session(transport, "600000");
    auto endless = [](const std::string& id) {
        Gateway::Answer answer = submitted(id);
        answer.framing = Gateway::Framing::Chunked;
        answer.shape = [](const std::string& r) { return r.substr(0, r.size() - LAST); };
        answer.after = Gateway::After::Stall;
        return answer;
    };
    Outcome o = session.pay(endless("FIRST"));
    ASSERT_TRUE(o.answered) << o;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("payment " + std::to_string(i));
        const std::string id = "PAID-" + std::to_string(i);
        const int connection = lastConnection(*session.gateway);
        o = session.pay(endless(id));
        EXPECT_TRUE(o.answered) << o;
        EXPECT_EQ(o.id, id);
        EXPECT_EQ(count(*session.gateway, SUBMIT), std::size_t(i) + 1);
        EXPECT_GT(lastConnection(*session.gateway), connection);
    }
    session.gateway->answer(SUBMIT, submitted("LAST"));
    session.logout();
}

// The segments the client sends on its connection to the gateway, seen as they leave: a packet
// socket on the loopback device is handed each one within the call that sends it, before the
// gateway's side takes it in.
class ClientSegments {
public:
    ClientSegments() : m_socket(::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        // Without a protocol, nothing comes until watch() binds it.
        if (m_socket < 0)
            m_why = std::strerror(errno);
    }
    ~ClientSegments() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    ClientSegments(const ClientSegments&) = delete;
    ClientSegments& operator=(const ClientSegments&) = delete;

    // Why packets cannot be watched (packet sockets are for root), or empty.
    const std::string& why() const { return m_why; }

    // Watches the IPv4 TCP segments from the connected socket's address to its peer's.
    ::testing::AssertionResult watch(int connected) {
        sockaddr_in self{}, peer{};
        socklen_t length = sizeof self;
        if (::getsockname(connected, reinterpret_cast<sockaddr*>(&self), &length) != 0 ||
            self.sin_family != AF_INET)
            return ::testing::AssertionFailure() << "not an IPv4 socket";
        length = sizeof peer;
        if (::getpeername(connected, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            return ::testing::AssertionFailure() << "not connected";
        const std::uint16_t from = ntohs(self.sin_port), to = ntohs(peer.sin_port);
        sock_filter code[] = {
            // Sent, not received (only a watcher of every protocol sees what is sent).
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(SKF_AD_OFF + SKF_AD_PKTTYPE)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PACKET_OUTGOING, 0, 10),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(SKF_AD_OFF + SKF_AD_PROTOCOL)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ETH_P_IP, 0, 8),
            BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 9), // the IP header's protocol
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_TCP, 0, 6),
            BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0), // the IP header's length
            BPF_STMT(BPF_LD | BPF_H | BPF_IND, 0),  // source port
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, from, 0, 3),
            BPF_STMT(BPF_LD | BPF_H | BPF_IND, 2), // destination port
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, to, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, 128), // the headers are enough
            BPF_STMT(BPF_RET | BPF_K, 0),
        };
        sock_fprog filter{static_cast<unsigned short>(std::size(code)), code};
        sockaddr_ll device{};
        device.sll_family = AF_PACKET;
        device.sll_protocol = htons(ETH_P_ALL);
        device.sll_ifindex = static_cast<int>(::if_nametoindex("lo"));
        if (::setsockopt(m_socket, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter) != 0 ||
            ::bind(m_socket, reinterpret_cast<sockaddr*>(&device), sizeof device) != 0)
            return ::testing::AssertionFailure() << std::strerror(errno);
        return ::testing::AssertionSuccess();
    }

    // Takes the segments sent since the last call; true when data went out since then and the
    // last of it was followed by an acknowledgement of more than that data acknowledged: what
    // the peer answered has been acknowledged.
    bool answerAcknowledged() {
        bool sent = false;
        unsigned char packet[128];
        sockaddr_ll from{};
        socklen_t length = sizeof from;
        ssize_t n;
        while ((n = ::recvfrom(m_socket, packet, sizeof packet, MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length)) > 0) {
            length = sizeof from;
            // The device hands each segment to its watchers once as it sends it, once more as
            // it receives it.
            const std::size_t ip = (packet[0] & 0x0Fu) * 4u;
            if (from.sll_pkttype != PACKET_OUTGOING || std::size_t(n) < ip + 20)
                continue;
            const unsigned char* tcp = packet + ip;
            const long data = long((packet[2] << 8) | packet[3]) - long(ip) - (tcp[12] >> 4) * 4;
            const std::uint32_t ack = (std::uint32_t(tcp[8]) << 24) |
                                      (std::uint32_t(tcp[9]) << 16) |
                                      (std::uint32_t(tcp[10]) << 8) | tcp[11];
            if (data != 0) {
                sent = true;
                m_dataAck = ack;
                m_acknowledged = false;
            } else if ((tcp[13] & 0x10) && std::int32_t(ack - m_dataAck) > 0) {
                m_acknowledged = true;
            }
        }
        return sent && m_acknowledged;
    }

private:
    int m_socket;
    std::string m_why;
    std::uint32_t m_dataAck = 0;
    bool m_acknowledged = false;
};

// A gateway that does not switch Nagle's rule off holds a last chunk it writes on its own until
// the client has acknowledged the reply before it. The client acknowledges a reply as it reads
// it: when the payment's answer is handed up, the acknowledgement has left, and the last chunk
// comes without waiting for the client's delayed acknowledgement. Direct only: through a
// proxy, the proxy's acknowledgements to the gateway are not the client's.
class NaglingGateway : public ::testing::TestWithParam<Transport> {
protected:
    // No trace: it would slow the client, and an answer taken after the delayed-acknowledgement
    // time has been acknowledged by its timer.
    srgtest::ApiLogFolder log{"0"};
};

TEST_P(NaglingGateway, ALastChunkWrittenApartComesWithoutWaitingForADelayedAck) {
    const Transport& transport = GetParam();
    ClientSegments segments;
    if (!segments.why().empty())
        GTEST_SKIP() << "the client's segments cannot be watched: " << segments.why();
    CallWatchdog watchdog(std::chrono::seconds(120));
    Session session(transport, "20000");
    const int connection = connectionOf(*session.gateway, LOGIN);
    CiTransport* way = ci_single_session_transport();
    ASSERT_NE(way, nullptr);
    ASSERT_TRUE(segments.watch(way->driver()->fd()));
    int unacknowledged = 0;
    for (int i = 0; i < 100; ++i) {
        const std::string id = "PAID-" + std::to_string(i);
        Gateway::Answer answer = submitted(id);
        answer.framing = Gateway::Framing::Chunked;
        answer.writes = cutFromEnd({LAST});
        Outcome o = session.pay(answer);
        ASSERT_TRUE(o.answered) << "payment " << i << ": " << o;
        ASSERT_EQ(o.id, id);
        if (!segments.answerAcknowledged())
            ++unacknowledged;
    }
    EXPECT_EQ(unacknowledged, 0) << "of 100 answers, so many were handed up before the client "
                                    "had acknowledged them";
    EXPECT_EQ(count(*session.gateway, SUBMIT), 100u);
    EXPECT_EQ(lastConnection(*session.gateway), connection);
    session.logout();
}

std::string transportName(const ::testing::TestParamInfo<Transport>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, ResponseEndAndConnection, ::testing::ValuesIn(TRANSPORTS),
                         transportName);

const Transport DIRECT_TRANSPORTS[] = {
    {"PlainDirect", false, Way::Direct},
    {"TlsDirect", true, Way::Direct},
};

INSTANTIATE_TEST_SUITE_P(Direct, NaglingGateway, ::testing::ValuesIn(DIRECT_TRANSPORTS),
                         transportName);

// The timeout a "Keep-Alive" header announces, as gateways write it.
TEST(KeepAliveHeader, TheAnnouncedTimeoutIsReadAndAnythingElseAnnouncesNone) {
    struct Row {
        const char* value;
        std::int64_t ms;
    } rows[] = {
        {" timeout=5, max=100", 5000},
        {" max=100, timeout=5", 5000},
        {"timeout=5", 5000},
        {" TimeOut = 15 ", 15000},
        {" timeout=\"5\"", 5000},
        {" timeout=0", 0},
        {" timeout=75", 75000},
        {" timeout=99999999999999999999", 86400000},
        {" max=100", -1},
        {"", -1},
        {" timeout=", -1},
        {" timeout=5s", -1},
        {" timeout=-1", -1},
        {" timeout=+5", -1},
        {" timeout=1.5", -1},
        {" timeouts=5", -1},
        {" timeout", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HttpResponse::keep_alive_timeout_ms(row.value), row.ms)
            << "'" << row.value << "'";

    // Read from the response's header; the shorter of two holds; a response without one
    // announces none.
    auto announced = [](const std::string& head) {
        HttpResponse response;
        const std::string text = head + "Content-Length: 0\r\n\r\n";
        BcMemory* memory = BcBaseMemory::instance();
        auto* msg =
            new (memory) IoDataMsg(text.data(), static_cast<std::uint32_t>(text.size()), memory);
        EXPECT_EQ(response.message_length(msg), std::int32_t(text.size()));
        delete msg;
        return response.keep_alive_ms;
    };
    EXPECT_EQ(announced("HTTP/1.1 200 OK\r\nKeep-Alive: timeout=5, max=99\r\n"), 5000);
    EXPECT_EQ(announced("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nkeep-alive: timeout=3\r\n"),
              3000);
    EXPECT_EQ(announced("HTTP/1.1 200 OK\r\nKeep-Alive: timeout=9\r\nKeep-Alive: timeout=4\r\n"),
              4000);
    EXPECT_EQ(announced("HTTP/1.1 200 OK\r\n"), -1);

    // The connection is used for that time less the way there: a second, at most half of it.
    EXPECT_EQ(HttpTunnelMod::keep_alive_usable_ms(5000), 4000);
    EXPECT_EQ(HttpTunnelMod::keep_alive_usable_ms(75000), 74000);
    EXPECT_EQ(HttpTunnelMod::keep_alive_usable_ms(1000), 500);
    EXPECT_EQ(HttpTunnelMod::keep_alive_usable_ms(0), 0);
}

} // namespace
