/*
 * Tests calls tunnelled through an HTTP gateway, from the small parts up to the whole path:
 * base64, URL splitting, the reply reader, the module that connects on demand, and finally the
 * tunnel module against a stub gateway on the local host. A request is handed to the head of a
 * transport, passes down through the pushed modules to the driver, and its reply comes back
 * through receive(), where failures appear as CORBA exceptions. Settings, cookies and login data
 * travel through the configuration, so tests that need them create a ScopedConfig first. Messages
 * are raw pointers: a test deletes those it keeps or receives, while those it sends pass to the
 * transport.
 */
#include "BcContext.h"
#include "CORBA_Exception.h"
#include "CiTransportConfig.h"
#include "HttpBase64.h"
#include "HttpResponse.h"
#include "HttpTunnelMod.h"
#include "HttpUrl.h"
#include "IoCtrlMsgs.h"
#include "IoLoopbackDrv.h"
#include "IoQueue.h"
#include "PeerSupport.h"
#include "SrgTestSupport.h"
#include "TransportStack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using srgtest::mem;
using srgtest::StubReply;

namespace {

TEST(Base64, Vectors) {
    EXPECT_EQ(base64_encode("abc"), "YWJj");
    EXPECT_EQ(base64_encode("ab"), "YWI=");
    EXPECT_EQ(base64_encode("a"), "YQ==");
    EXPECT_EQ(base64_encode(""), "");
    EXPECT_EQ(base64_encode(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(base64_encode("alice:s3cr=t"), "YWxpY2U6czNjcj10");
    EXPECT_EQ(base64_decode("YWJj"), "abc");
    EXPECT_EQ(base64_decode("YWI="), "ab");
    EXPECT_EQ(base64_decode("YQ=="), "a");
    EXPECT_EQ(base64_decode(""), "");
    // The encoded size includes the closing zero: four characters for each started group of three
    // bytes, plus one. So 3 bytes need 5 and 4 bytes need 9.
    EXPECT_EQ(base64_encoded_size(0), 1u);
    EXPECT_EQ(base64_encoded_size(1), 5u);
    EXPECT_EQ(base64_encoded_size(3), 5u);
    EXPECT_EQ(base64_encoded_size(4), 9u);
    EXPECT_EQ(base64_decoded_length("YQ==", 4), 1u);

    // The first byte is zero, so encoding has to go by the string's length; stopping at a zero
    // would give an empty result.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(base64_decode(base64_encode(all).c_str()), all);

    // "abc" encodes to four characters, but the closing zero needs a fifth place, so the block is
    // refused with -1.
    char small[4];
    EXPECT_EQ(base64_encode_block(reinterpret_cast<const unsigned char*>("abc"), 3, small, 4), -1);
    // Refused: a length not a multiple of 4, "=" outside the last group's end, a blank, and a
    // pad followed by a character in the last group.
    for (const char* bad : {"YQ=", "YQ==YQ==", "YW Jj", "YQ=A", "Y===", "=QAA"}) {
        srgtest::GlobalTraceCapture trace;
        EXPECT_THROW(base64_decode(bad), CORBA_COMM_FAILURE) << bad;
        EXPECT_NE(trace.text().find("base64_decode failed"), std::string::npos) << bad;
    }
}

TEST(HttpUrl, Parts) {
    struct Row {
        const char* text;
        const char *protocol, *host, *port, *path;
    };
    // A missing port follows from the protocol, and a missing path becomes "/". A colon after the
    // first slash belongs to the path, as in "/a:b", and an empty host is accepted.
    const Row rows[] = {
        {"http://gw.example", "http", "gw.example", "80", "/"},
        {"https://gw.example", "https", "gw.example", "443", "/"},
        {"https://gw.example:8443/api/x", "https", "gw.example", "8443", "/api/x"},
        {"http://gw.example/a:b", "http", "gw.example", "80", "/a:b"},
        {"http:///p", "http", "", "80", "/p"},
    };
    for (const Row& row : rows) {
        HttpUrl url;
        url.set(row.text);
        EXPECT_STREQ(url.protocol(), row.protocol) << row.text;
        EXPECT_STREQ(url.host(), row.host) << row.text;
        EXPECT_STREQ(url.port(), row.port) << row.text;
        EXPECT_STREQ(url.path(), row.path) << row.text;
    }
    HttpUrl url;
    // A null URL is no error: it leaves the host null, whereas a text without a known protocol
    // throws. Protocol names must be in lower case.
    url.set(nullptr);
    EXPECT_EQ(url.host(), nullptr);
    EXPECT_THROW(url.set("gw.example/x"), CORBA_COMM_FAILURE);
    EXPECT_THROW(url.set("HTTPS://gw.example"), CORBA_COMM_FAILURE);
    EXPECT_THROW(url.set("ftp://gw.example"), CORBA_COMM_FAILURE);
}

// The lengths of the pieces the reader finds when the bytes arrive in one message.
struct Piece {
    // The header length covers all framing before the body, for a later chunk also the line end
    // that closes the chunk before it. The chunked field is 1 while more chunks are to come and 0
    // once the last one has been read.
    std::int32_t header, body, inChunk, chunked;
};

// Gives the same response object what is left of the bytes, cuts off the length it reports and
// repeats. The fields are copied before clear_piece() resets them for the next piece.
std::vector<Piece> pieces(const std::string& bytes) {
    HttpResponse response;
    std::vector<Piece> found;
    std::string rest = bytes;
    while (!rest.empty()) {
        IoDataMsg* msg = srgtest::dataMsg(rest);
        std::int32_t length = response.message_length(msg);
        delete msg;
        // A negative length means the header is incomplete; a length beyond the rest means that
        // the body is. Both end the walk without recording a piece.
        if (length < 0 || std::size_t(length) > rest.size())
            break;
        found.push_back(
            {response.header_length, response.body_length, response.in_chunk, response.chunked});
        rest.erase(0, std::size_t(length));
        // The chunked state has to survive this call, or the next chunk would be read as a status
        // line.
        response.clear_piece();
    }
    return found;
}

TEST(HttpResponse, PlainAndChunkedPieces) {
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-length: 5\r\n\r\nhello";
    auto p = pieces(plain);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].header, static_cast<std::int32_t>(plain.size() - 5));
    EXPECT_EQ(p[0].body, 5);

    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n";
    p = pieces(head + "hello\r\n0\r\n\r\n");
    ASSERT_EQ(p.size(), 2u);
    // The first chunk's size line counts as header, so the piece's body is exactly "hello".
    EXPECT_EQ(p[0].header, static_cast<std::int32_t>(head.size()));
    EXPECT_EQ(p[0].body, 5);
    EXPECT_EQ(p[0].inChunk, 1);
    // Seven bytes: the line end after "hello" (2), "0" with its line end (3) and the empty line
    // (2).
    EXPECT_EQ(p[1].header, 7);
    EXPECT_EQ(p[1].body, 0);
    EXPECT_EQ(p[1].chunked, 0);

    struct Row {
        const char* name;
        std::string bytes;
        std::int32_t body; // of the first piece
        std::int32_t chunked;
    };
    // In the last row the chunk size wins over the Content-length of 99: 1a is hexadecimal for 26,
    // and the extension after the semicolon is skipped.
    const Row rows[] = {
        {"no blank after the colon", "HTTP/1.1 200 OK\r\nTransfer-Encoding:chunked\r\n\r\n", 0, 0},
        {"two blanks", "HTTP/1.1 200 OK\r\nTransfer-Encoding:  chunked\r\n\r\n", 0, 0},
        {"names in any case",
         "HTTP/1.0 200 OK\r\nCONTENT-type: application/x-http-giop\r\n"
         "content-LENGTH: 3\r\n\r\nabc",
         3, 0},
        {"the usual form", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab", 2, 0},
        {"no length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", 0, 0},
        {"LF alone", "HTTP/1.1 200 OK\nContent-length: 4\n\nabcd", 4, 0},
        {"length and chunked",
         "HTTP/1.1 200 OK\r\nContent-length: 99\r\n"
         "Transfer-Encoding: chunked\r\n\r\n1a;name=x\r\n",
         26, 1},
    };
    for (const Row& row : rows) {
        HttpResponse response;
        // Forty spare bytes complete even the largest body, 26 bytes, and show that a reply
        // without a length does not claim what follows it.
        IoDataMsg* msg = srgtest::dataMsg(row.bytes + std::string(40, 'x'));
        EXPECT_GT(response.message_length(msg), 0) << row.name;
        delete msg;
        EXPECT_EQ(response.body_length, row.body) << row.name;
        EXPECT_EQ(response.chunked, row.chunked) << row.name;
        EXPECT_EQ(response.status, 200) << row.name;
    }
}

TEST(HttpResponse, HeaderArrivingInTwoParts) {
    HttpResponse response;
    IoDataMsg* first = srgtest::dataMsg("HTTP/1.1 200 OK\r\nContent-le");
    // -1 asks for more data, and nothing counts as read: the header is parsed from its start again
    // when the longer message comes.
    EXPECT_EQ(response.message_length(first), -1);
    EXPECT_EQ(response.header_length, 0);
    delete first;
    const std::string whole = "HTTP/1.1 200 OK\r\nContent-length: 5\r\n\r\n";
    IoDataMsg* second = srgtest::dataMsg(whole);
    // The length covers the whole reply, including the 5 body bytes that have not arrived yet. It
    // tells the caller how much to wait for.
    EXPECT_EQ(response.message_length(second), static_cast<std::int32_t>(whole.size() + 5));
    delete second;
}

TEST(HttpResponse, RefusedWithoutAllocatingOrLooping) {
    // The trace texts below name the limit as 1023 characters, so they hold only for this line
    // size.
    ASSERT_EQ(HttpResponse::LINE_SIZE, 1024);
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Row {
        const char* name;
        std::string bytes;
        const char* trace;
    };
    // Several numbers are chosen to look harmless after a cut to fewer bits: 65736 - 65536 and
    // -65336 + 65536 are both 200, and 4294967297 is 2^32 + 1, which would become a length of 1.
    // They must be checked before they are narrowed.
    const Row rows[] = {
        {"no status", "HTTP/1.1\r\n\r\n", "unexpected status line: 'HTTP/1.1'"},
        {"not HTTP", "http/1.1 200 OK\r\n\r\n", "unexpected status line"},
        {"status cut to 16 bits would read as 200", "HTTP/1.1 65736 OK\r\n\r\n",
         "unexpected status line"},
        {"negative status", "HTTP/1.1 -65336 OK\r\n\r\n", "unexpected status line"},
        {"header line over the limit", ok + "X-Long: " + std::string(1100, 'a') + "\r\n\r\n",
         "HTTP header line longer than 1023 characters"},
        {"incomplete line over the limit", ok + "Set-Cookie: " + std::string(2000, 'a'),
         "HTTP header line longer than 1023 characters"},
        {"endless header",
         ok +
             [] {
                 // Each line has 107 bytes, far below the line limit, but 700 of them make 74900
                 // and pass the limit of 65536 on the whole header.
                 std::string s;
                 for (int i = 0; i < 700; ++i)
                     s += "X-A: " + std::string(100, 'b') + "\r\n";
                 return s;
             }(),
         "HTTP header longer than 65536 bytes"},
        {"negative length", ok + "Content-length: -5\r\n\r\n", "negative Content-length"},
        {"two different lengths", ok + "Content-Length: 4\r\nContent-length: 5\r\n\r\n",
         "two different Content-Length headers"},
        {"a list of lengths", ok + "Content-Length: 4, 4\r\n\r\n", "unreadable Content-Length"},
        {"a signed length", ok + "Content-Length: +4\r\n\r\n", "unreadable Content-Length"},
        {"a signed chunk", ok + "Transfer-Encoding: chunked\r\n\r\n+a\r\n", "signed chunk size"},
        {"length beyond the limit", ok + "Content-length: 4294967297\r\n\r\n",
         "Content-length too large"},
        {"negative chunk", ok + "Transfer-Encoding: chunked\r\n\r\n-a\r\n", "negative chunk size"},
        {"chunk beyond the limit", ok + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n",
         "chunk size too large"},
        {"trailer field without a colon", ok + "Transfer-Encoding: chunked\r\n\r\n0\r\nX y\r\n\r\n",
         "unreadable trailer field"},
        {"a CR inside a header line", ok + "Content-\rlength: 4\n\nabcd",
         "HTTP header line with a CR that does not end it"},
        {"a CR inside the status line", "HTTP/1.1 2\r00 OK\r\n\r\n",
         "HTTP header line with a CR that does not end it"},
        {"a blank before the chunk size", ok + "Transfer-Encoding: chunked\r\n\r\n 5\r\n",
         "unreadable chunk size"},
        {"junk after the chunk size", ok + "Transfer-Encoding: chunked\r\n\r\n5 junk\r\n",
         "unreadable chunk size"},
        {"a chunk extension without a name", ok + "Transfer-Encoding: chunked\r\n\r\n5;\r\n",
         "unreadable chunk size"},
        {"base64", ok + "QEL-Authenticate: YQ=\r\n\r\n", "base64_decode failed"},
    };
    for (const Row& row : rows) {
        // A new configuration, trace and response for each row, so that neither a trace line nor a
        // parser state carries over.
        srgtest::ScopedConfig config;
        srgtest::GlobalTraceCapture trace;
        HttpResponse response;
        IoDataMsg* msg = srgtest::dataMsg(row.bytes);
        try {
            response.message_length(msg); // leaves the message to its holder when it refuses
            ADD_FAILURE() << row.name;
        } catch (const CORBA_COMM_FAILURE& e) {
            // The refusals share one minor code, so only the trace tells which rule was broken.
            EXPECT_EQ(e.minor(), CiTransportMinor::BAD_HTTP_REPLY) << row.name;
            EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO)) << row.name;
        }
        delete msg;
        EXPECT_NE(trace.text().find(row.trace), std::string::npos) << row.name;
    }

    // Setting the field by hand puts the reader between two chunks. There it expects the line end
    // of the previous chunk and must refuse the "xx" found in its place.
    HttpResponse chunks;
    chunks.chunked = 1;
    IoDataMsg* msg = srgtest::dataMsg("xx\r\n5\r\n");
    EXPECT_THROW(chunks.message_length(msg), CORBA_COMM_FAILURE);
    delete msg;
}

// The last chunk may carry trailer fields (RFC 9112), which end at the empty line.
TEST(HttpResponse, TrailerFieldsAfterTheLastChunkAreTaken) {
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n";
    for (const std::string trailer : {"X: y\r\n", "X-A: 1\r\nX-B: 2\r\n", "X-C:\n"}) {
        SCOPED_TRACE(trailer);
        auto p = pieces(head + "hello\r\n0\r\n" + trailer + "\r\n");
        ASSERT_EQ(p.size(), 2u);
        // The 5 is the line end after "hello" plus "0" and its line end; the 2 is the empty line
        // that closes the trailer.
        EXPECT_EQ(p[1].header, static_cast<std::int32_t>(5 + trailer.size() + 2));
        EXPECT_EQ(p[1].body, 0);
        EXPECT_EQ(p[1].chunked, 0);
    }
}

// The cookie is stored as it came and the authentication text after decoding. The trace shows only
// a placeholder after the header's name.
TEST(HttpResponse, GatewayHeadersGoToTheConfigurationAndStayOutOfTheTrace) {
    srgtest::ScopedConfig config;
    srgtest::GlobalTraceCapture trace;
    HttpResponse response;
    IoDataMsg* msg = srgtest::dataMsg("HTTP/1.1 200 OK\r\nSet-Cookie: SID=9f8e7d; Path=/\r\n"
                                      "QEL-Authenticate: " +
                                      base64_encode("token=T0p53cr3t") + "\r\n\r\n");
    EXPECT_GT(response.message_length(msg), 0);
    delete msg;
    EXPECT_STREQ(config.context.get_value("", "Cookie-In"), "SID=9f8e7d; Path=/");
    EXPECT_STREQ(config.context.get_value("", "Authentication-Info"), "token=T0p53cr3t");
    std::string log = trace.text();
    EXPECT_NE(log.find("Set-Cookie: <"), std::string::npos);
    EXPECT_EQ(log.find("9f8e7d"), std::string::npos);
    EXPECT_EQ(log.find("T0p53cr3t"), std::string::npos);
    // The encoded form must be missing too, since anyone can decode base64.
    EXPECT_EQ(log.find(base64_encode("token=T0p53cr3t")), std::string::npos);

    // The status is 200, yet this content type is reported as NO_PERMISSION, so a caller can tell
    // a refused session from an unreadable reply.
    HttpResponse refused;
    IoDataMsg* login = srgtest::dataMsg("HTTP/1.1 200 OK\r\nContent-type: "
                                        "application/x-qelweb-auth\r\nContent-length: 0\r\n\r\n");
    EXPECT_THROW(refused.message_length(login), CORBA_NO_PERMISSION);
    delete login;
}

// Passes every message on and notes the types going down.
class Recorder : public IoModuleBase {
public:
    explicit Recorder(IoScheduler* scheduler) : IoModuleBase(scheduler, mem()) {}
    const char* name() const override { return "recorder"; }
    IoModule* clone() const override { return nullptr; }
    // Notes "Connect", "Connect@address" or "Data:text" before passing the message on, so the list
    // holds the order in which the module above wrote.
    void putdown(IoQueue* q, IoMsg* msg) override {
        std::string entry = msg->name();
        if (msg->type() == IoMsg::DATA)
            entry += ":" + srgtest::text(msg);
        if (msg->type() == IoMsg::CONNECT)
            if (IoAddress* a = static_cast<IoAddressMsg*>(msg)->address())
                entry += std::string("@") + a->text();
        down.push_back(entry);
        // A clone goes on to the driver while the original, with its control part taken off, stays
        // here. The data still reaches the other side, but the module above gets no confirmation
        // and goes on holding the message.
        if (holdConfirmations && msg->type() == IoMsg::DATA) {
            msg->remove_ctrl(1);
            putnext(q, msg->clone(mem()));
            unconfirmed.push_back(msg);
            return;
        }
        putnext(q, msg);
    }
    std::vector<std::string> down;
    bool holdConfirmations = false;
    // Plain pointers that are not freed here. The module above may have them released after a
    // reconnect or a failure, so they must not be used after that.
    std::vector<IoMsg*> unconfirmed;
};

// Two transports joined by loopback drivers under one scheduler. The members are declared in the
// order they depend on each other: clock, scheduler, drivers. The destructor deletes the
// transports first, while the drivers and the scheduler below them still exist.
struct LoopbackPair {
    srgtest::FakeClock clock;
    IoStScheduler scheduler{mem(), &clock};
    IoLoopbackDrv a{&scheduler, mem()};
    IoLoopbackDrv b{&scheduler, mem()};
    CiTransport* left;
    CiTransport* right;
    Recorder* recorder;
    IoAutoConnMod* autoconn;
    LoopbackPair() {
        IoLoopbackDrv::pair(a, b);
        left = new CiTransport(&a, mem());
        right = new CiTransport(&b, mem());
        // Only the left side connects by itself, so the right one has to be connected here.
        right->connect();
        // The recorder is pushed first and so lies below the auto-connect module, where it sees
        // what that module sends down.
        recorder = new Recorder(&scheduler);
        left->push(recorder);
        autoconn = new IoAutoConnMod(&scheduler, mem());
        left->push(autoconn);
    }
    ~LoopbackPair() {
        delete left;
        delete right;
    }
    // Waiting on the right side also does the left side's pending work, because both share the
    // scheduler. This is what makes the parked data go out in the tests below.
    std::string receiveRight() {
        IoMsg* msg = nullptr;
        right->receive(msg);
        std::string got = srgtest::text(msg);
        delete msg;
        return got;
    }
};

TEST(AutoConnect, ConnectsFromTheTimeoutAndWritesInOrder) {
    LoopbackPair pair;
    pair.left->send(srgtest::dataMsg("one"));
    pair.left->send(srgtest::dataMsg("two"));
    // Nothing goes down from the write itself.
    EXPECT_TRUE(pair.recorder->down.empty());
    EXPECT_EQ(pair.autoconn->state(), IoAutoConnMod::IDLE);
    EXPECT_EQ(pair.receiveRight(), "one");
    EXPECT_EQ(pair.receiveRight(), "two");
    EXPECT_EQ(pair.recorder->down, (std::vector<std::string>{"Connect", "Data:one", "Data:two"}));
    EXPECT_EQ(pair.autoconn->state(), IoAutoConnMod::CONNECTED);
    // The driver confirmed both: nothing is held.
    EXPECT_EQ(pair.autoconn->held()->count(), 0);
    pair.left->send(srgtest::dataMsg("three"));
    EXPECT_EQ(pair.receiveRight(), "three");
    // Connect and three data messages: the standing connection is used again without a second
    // Connect.
    EXPECT_EQ(pair.recorder->down.size(), 4u);
}

TEST(AutoConnect, ReconnectWritesUnconfirmedBeforeParkedData) {
    LoopbackPair pair;
    pair.recorder->holdConfirmations = true;
    pair.left->send(srgtest::dataMsg("u1"));
    pair.left->send(srgtest::dataMsg("u2"));
    EXPECT_EQ(pair.receiveRight(), "u1");
    EXPECT_EQ(pair.receiveRight(), "u2");
    // Both messages have arrived on the right, but without a confirmation the module must keep
    // them for a possible second writing.
    EXPECT_EQ(pair.autoconn->held()->count(), 2);
    pair.recorder->holdConfirmations = false;

    // The connection ends with two messages unconfirmed; one more is written meanwhile.
    pair.autoconn->putup(pair.autoconn->upq(), new IoDisconnectMsg(mem()));
    pair.left->send(srgtest::dataMsg("p1"));
    EXPECT_EQ(pair.receiveRight(), "u1");
    EXPECT_EQ(pair.receiveRight(), "u2");
    EXPECT_EQ(pair.receiveRight(), "p1");
    // The unconfirmed messages go out before the parked one, which keeps the writer's order. The
    // right side therefore gets "u1" and "u2" twice: at this level data may arrive again after a
    // loss.
    EXPECT_EQ(pair.recorder->down,
              (std::vector<std::string>{"Connect", "Data:u1", "Data:u2", "Connect", "Data:u1",
                                        "Data:u2", "Data:p1"}));
    // The held messages went down again and the driver has confirmed and released them.
}

// A connection that ends again after the reconnect, before anything was confirmed: the data
// is failed to its writer as not carried out, not written into a third connection.
TEST(AutoConnect, SecondLossBeforeAnyConfirmationFailsTheData) {
    LoopbackPair pair;
    pair.recorder->holdConfirmations = true;
    pair.left->send(srgtest::dataMsg("u1"));
    EXPECT_EQ(pair.receiveRight(), "u1");
    pair.autoconn->putup(pair.autoconn->upq(), new IoDisconnectMsg(mem()));
    // The recorder still holds confirmations back, so the second writing of "u1" is unconfirmed as
    // well when the next loss comes.
    EXPECT_EQ(pair.receiveRight(), "u1");
    pair.autoconn->putup(pair.autoconn->upq(), new IoDisconnectMsg(mem()));
    EXPECT_EQ(pair.autoconn->downq()->count(), 0);
    EXPECT_EQ(pair.autoconn->held()->count(), 0);
    EXPECT_EQ(pair.autoconn->state(), IoAutoConnMod::IDLE);
    // Both Disconnects come first, then the failure.
    bool failed = false;
    // At most three receives are needed: one for each Disconnect and one that throws. The bound
    // keeps a missing failure from making the loop endless.
    for (int i = 0; i < 3 && !failed; ++i) {
        IoMsg* msg = nullptr;
        try {
            pair.left->receive(msg);
            EXPECT_EQ(msg->type(), IoMsg::DISCONNECT);
            delete msg;
        } catch (const CORBA_COMM_FAILURE& e) {
            failed = true;
            EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO));
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(pair.recorder->down,
              (std::vector<std::string>{"Connect", "Data:u1", "Connect", "Data:u1"}));
    // The data the recorder kept unconfirmed was deleted when it was failed: nothing to free.
    pair.recorder->unconfirmed.clear();
}

TEST(AutoConnect, FailedConnectWaitsForNewDataAndAddressIsKept) {
    srgtest::FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    // The port was free a moment ago and nobody listens on it, so each connection attempt is
    // refused.
    IoSockAddr refused(("tcp://127.0.0.1:" + std::to_string(srgtest::freePort())).c_str(), mem());
    IoTcpSockDrv driver(&scheduler, mem());
    CiTransport head(&driver, mem());
    auto* recorder = new Recorder(&scheduler);
    head.push(recorder);
    auto* autoconn = new IoAutoConnMod(&scheduler, mem());
    head.push(autoconn);

    // A Connect without address leaves the saved one; one with an address replaces it.
    EXPECT_THROW(head.connect(), CORBA_COMM_FAILURE);
    EXPECT_EQ(autoconn->saved_address(), nullptr);
    EXPECT_THROW(head.connect(&refused), CORBA_COMM_FAILURE);
    ASSERT_NE(autoconn->saved_address(), nullptr);
    EXPECT_STREQ(autoconn->saved_address()->text(), refused.text());

    head.send(srgtest::dataMsg("x"));
    IoMsg* msg = nullptr;
    EXPECT_THROW(head.receive(msg), CORBA_COMM_FAILURE);
    EXPECT_EQ(autoconn->state(), IoAutoConnMod::IDLE);
    // One attempt for "x"; the two Connects the test asked for itself do not show in this number,
    // though the recorder has noted them.
    EXPECT_EQ(autoconn->attempts(), 1u);
    // No second attempt by itself: the wait finds nothing to do.
    EXPECT_THROW(head.receive(msg), CORBA_COMM_FAILURE);
    // Two explicit Connects and the one made for "x". The data itself is missing from the list
    // because it waits for a connection that never came.
    EXPECT_EQ(recorder->down.size(), 3u);
    EXPECT_EQ(recorder->down[2], std::string("Connect@") + refused.text());
    // New data starts a new attempt, with a copy of the saved address. The data of the
    // failed attempt was failed to its writer: it is not kept to go out later.
    head.send(srgtest::dataMsg("y"));
    EXPECT_THROW(head.receive(msg), CORBA_COMM_FAILURE);
    EXPECT_EQ(recorder->down.size(), 4u);
    EXPECT_EQ(recorder->down[3], std::string("Connect@") + refused.text());
    // Neither "x" nor "y" is left waiting: each was failed together with its attempt.
    EXPECT_EQ(autoconn->downq()->count(), 0);

    // A Close answer empties both queues and leaves the module idle.
    autoconn->putup(autoconn->upq(), new IoCloseMsg(mem()));
    EXPECT_EQ(autoconn->downq()->count(), 0);
    EXPECT_EQ(autoconn->held()->count(), 0);
    EXPECT_EQ(autoconn->state(), IoAutoConnMod::IDLE);
}

// Returns a factory that builds the tunnel module for a given scheduler. The URL is captured by
// value, so the factory does not depend on the caller's text, which is often a temporary.
srgtest::TransportStack::Modules tunnel(const std::string& url) {
    return [url](IoScheduler* scheduler) {
        return std::vector<IoModule*>{new HttpTunnelMod(url.c_str(), scheduler, mem())};
    };
}

TEST(HttpTunnel, RequestBytesAndOneRequestAtATime) {
    srgtest::ScopedConfig config;
    srgtest::StubGateway gateway;
    gateway.script({{{srgtest::giopResponse("reply-1")}}, {{srgtest::giopResponse("reply-2")}}});
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(gateway.port()),
                                  tunnel(gateway.url("/gw/x")));
    const std::string giop(100, '\x47');
    const std::string target = "IOR:" + std::string(396, 'a');
    // Both requests are handed over before a reply is read. The module has to hold the second back
    // until the first is answered, and both use one connection.
    stack.head->send(srgtest::giopRequest(giop, target));
    stack.head->send(srgtest::giopRequest("second", target));
    EXPECT_EQ(stack.receive(), "reply-1");
    EXPECT_EQ(stack.receive(), "reply-2");
    auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The body is the target, a line end and the GIOP bytes: 400 + 2 + 100 = 502.
    EXPECT_EQ(requests[0], "POST /gw/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 502\r\n\r\n" +
                               target + "\r\n" + giop);
    EXPECT_EQ(gateway.connections(), 1);
}

TEST(HttpTunnel, LoginCookieAndServerLocation) {
    srgtest::ScopedConfig config;
    // The value names the configuration section with the login fields; here that is "login".
    config.context.set_value("", "QelwebAuthInfo", "login");
    config.context.set_value("login", "user", "alice");
    config.context.set_value("login", "pass", "s3cr&t=1");
    config.set("Cookie-Out", "SID=42");
    config.set("DynamicServerLocation", "/elsewhere");
    config.set("AllowPlainHttp", "yes"); // the stub is a plain test gateway
    srgtest::StubGateway gateway;
    gateway.script({{{srgtest::giopResponse("ok", "Set-Cookie: SID=43\r\n")}}});
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(gateway.port()),
                                  tunnel(gateway.url().c_str()));
    srgtest::GlobalTraceCapture trace;
    EXPECT_EQ(stack.call("G", "IOR:01"), "ok");
    // Values are escaped before encoding, so the "&" and "=" in the password cannot be taken for
    // separators: they become %26 and %3d. Each pair ends with "&", the last one too.
    const std::string login = base64_encode("user=alice&pass=s3cr%26t%3d1&");
    EXPECT_EQ(gateway.requests().at(0),
              "POST /elsewhere HTTP/1.1\r\nHost: 127.0.0.1\r\nQEL-Authorization: " + login +
                  "\r\nCookie: SID=42\r\nContent-Length: 9\r\n\r\nIOR:01\r\nG");
    // The cookie received goes to "Cookie-In", while the one sent comes from "Cookie-Out".
    EXPECT_STREQ(config.context.get_value("", "Cookie-In"), "SID=43");
    std::string log = trace.text();
    EXPECT_NE(log.find("QEL-Authorization: <"), std::string::npos);
    EXPECT_EQ(log.find(login), std::string::npos);
    // This one search covers both the cookie sent, 42, and the one received, 43.
    EXPECT_EQ(log.find("SID=4"), std::string::npos);
    EXPECT_NE(log.find("login sent to the gateway without encryption"), std::string::npos);

    // An empty location means the URL's path; no login section means no login line.
    config.set("DynamicServerLocation", "");
    config.set("QelwebAuthInfo", "");
    config.set("Cookie-Out", "");
    gateway.script({{{srgtest::giopResponse("ok2")}}});
    // The same stack now sends a different request, so these settings are read for each request
    // and not once when the module is made.
    EXPECT_EQ(stack.call("H", "IOR:01"), "ok2");
    EXPECT_EQ(gateway.requests().at(1),
              "POST /gw HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 9\r\n\r\nIOR:01\r\nH");
}

// A login goes over plain http only where the setting for test gateways allows it by a true
// value; otherwise nothing reaches the gateway and the caller learns why.
TEST(HttpTunnel, LoginOverPlainHttpOnlyWhereATestGatewayIsAllowed) {
    struct Row {
        const char* allow; // nullptr: not set
        bool sent;
    };
    // The value is compared as a whole, ignoring case and blanks around it: " true " allows the
    // login, "yesno" does not. Unset and empty both refuse.
    const Row rows[] = {{nullptr, false}, {"no", false},    {"0", false},    {"", false},
                        {"false", false}, {"yes", true},    {"YES", true},   {"1", true},
                        {"True", true},   {" true ", true}, {"yesno", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.allow ? row.allow : "<unset>");
        srgtest::ScopedConfig config;
        config.context.set_value("", "QelwebAuthInfo", "login");
        config.context.set_value("login", "user", "alice");
        if (row.allow)
            config.set("AllowPlainHttp", row.allow);
        srgtest::StubGateway gateway;
        gateway.script({{{srgtest::giopResponse("ok")}}});
        srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(gateway.port()),
                                      tunnel(gateway.url().c_str()));
        try {
            EXPECT_EQ(stack.call("G", "IOR:01"), "ok");
            EXPECT_TRUE(row.sent);
        } catch (const CORBA_BAD_PARAM& e) {
            EXPECT_FALSE(row.sent);
            EXPECT_EQ(e.minor(), CiTransportMinor::PLAIN_HTTP_REFUSED);
            EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO));
        }
        // For a refused login the count must be zero: the check comes before anything is written,
        // which is also why the call is reported as not carried out.
        EXPECT_EQ(gateway.requests().size(), row.sent ? 1u : 0u);
    }
}

TEST(HttpTunnel, ContinueChunkedOnewayAndRefusals) {
    srgtest::ScopedConfig config;
    srgtest::StubGateway gateway;
    // The first 60 characters end just after the size line of the second chunk, so "fgh" arrives
    // apart from the size that announces it.
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "5\r\nabcde\r\n3\r\nfgh\r\n0\r\n\r\n";
    gateway.script({
        {{"HTTP/1.1 100 Continue\r\n\r\n", srgtest::giopResponse("after-100")}},
        {{chunked.substr(0, 60), chunked.substr(60)}},
        {{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}},
        {{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"}},
        {{"HTTP/1.1 200 OK\r\nContent-Type: application/x-qelweb-auth\r\nContent-Length: "
          "0\r\n\r\n"}},
        {{srgtest::giopResponse("last")}},
    });
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(gateway.port()),
                                  tunnel(gateway.url().c_str()));
    // The interim 100 reply is passed over; the call gets the reply that follows it.
    EXPECT_EQ(stack.call("a"), "after-100");
    // Each chunk comes up as a message of its own, so the call returns the first and a further
    // receive() gets the second.
    EXPECT_EQ(stack.call("b"), "abcde");
    EXPECT_EQ(stack.receive(), "fgh");
    // A oneway call's empty reply confirms the request: the next one is sent.
    stack.head->send(srgtest::giopRequest("c"));
    // The oneway request "c" took the empty reply, so "d" meets the 404. Its 9 body bytes must be
    // read off the connection too, or they would be taken for the start of the next reply.
    EXPECT_THROW(stack.call("d"), CORBA_COMM_FAILURE);
    EXPECT_THROW(stack.call("e"), CORBA_NO_PERMISSION);
    EXPECT_EQ(stack.call("f"), "last");
    EXPECT_EQ(gateway.requests().size(), 6u);
    // Six requests, two of them failed, over one connection: an error reply that was read to its
    // end does not cost the connection.
    EXPECT_EQ(gateway.connections(), 1);
}

// The scheduler's time as a process that gets no turn for a minute just as the gateway's reply
// arrives: once a wait has found input, the time is a minute later.
class LateClock : public IoClock {
public:
    void now(BcTimeValue& time) override {
        IoClock::now(time);
        time.sec += m_lateSeconds;
    }
    // The jump comes after the real wait has returned with something ready, so the input was in
    // time and only the scheduler's view is late. It happens once; from then on the clock stays 60
    // seconds ahead.
    int poll(IoPollEntry* entries, int count, std::int32_t timeoutMs) override {
        const int n = IoClock::poll(entries, count, timeoutMs);
        if (n > 0 && m_late == 0)
            m_late = m_lateSeconds = 60;
        return n;
    }
    int late() const { return m_late; }

private:
    std::int32_t m_lateSeconds = 0;
    int m_late = 0;
};

// The reply arrived within the silence limit but is read only after it has passed: the
// gateway did not keep silent, and its reply is the call's answer, not a time-out. The limit on
// the whole reply, kept on the steady clock, is not reached.
TEST(HttpTunnel, AReplyWaitingWhenTheSilenceLimitIsReachedIsReadNotCut) {
    srgtest::ScopedConfig config;
    // One second, far below the minute the clock jumps, so the silence limit has clearly passed
    // when the reply is read.
    config.set("ReplyTimeout", "1000");
    srgtest::StubGateway gateway;
    gateway.script({{{srgtest::giopResponse("in time")}}, {{srgtest::giopResponse("next")}}});
    LateClock clock;
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(gateway.port()),
                                  tunnel(gateway.url().c_str()), &clock);
    EXPECT_EQ(stack.call("1"), "in time");
    // Makes sure the jump took place; without it the call would succeed and prove nothing.
    EXPECT_EQ(clock.late(), 60);
    EXPECT_EQ(stack.call("2"), "next");
    EXPECT_EQ(gateway.connections(), 1);
}

TEST(HttpTunnel, IdleCloseReconnectsAndAWrittenRequestIsNeverSentTwice) {
    srgtest::ScopedConfig config;
    srgtest::StubGateway gateway;
    StubReply closeAfter{{srgtest::giopResponse("first")}, true};
    StubReply dropped{{}, true}; // the connection ends with the request written
    gateway.script({closeAfter,
                    {{srgtest::giopResponse("second")}},
                    dropped,
                    {{srgtest::giopResponse("fourth")}}});
    srgtest::TransportStack stack("tcp://127.0.0.1:" + std::to_string(gateway.port()),
                                  tunnel(gateway.url().c_str()));
    EXPECT_EQ(stack.call("1"), "first");
    // Waits until the gateway has really closed, so that the second request meets a finished
    // connection and not one still closing.
    ASSERT_TRUE(gateway.waitForClosedConnections(1)); // the gateway has closed (loopback: at once)
    EXPECT_EQ(stack.call("2"), "second");
    EXPECT_EQ(gateway.connections(), 2);
    try {
        stack.call("3");
        ADD_FAILURE();
    } catch (const CORBA_COMM_FAILURE& e) {
        // The request was written before the connection ended, so the gateway may have carried it
        // out. The outcome is therefore reported as unknown and the request is not repeated.
        EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_MAYBE));
    }
    EXPECT_EQ(stack.call("4"), "fourth");
    auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 4u);
    // The body's last byte is the digit given to call(), so exactly four requests ending in 1 to 4
    // show that "3" went out once.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(requests[i].back(), static_cast<char>('1' + i));
    // The first connection served "1", the second "2" and "3", the third "4".
    EXPECT_EQ(gateway.connections(), 3);
}

} // namespace
