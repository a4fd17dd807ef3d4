#include "CallWatchdog.h"

#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "CiTransport.h"
#include "IoExceptMsg.h"
#include "IoFQueueBase.h"
#include "IoLoopbackDrv.h"
#include "IoSockAddr.h"
#include "IoStScheduler.h"
#include "IoTcpSockDrv.h"
#include "IoTestSupport.h"
#include "PeerSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using srgtest::mem;

namespace {

// A socat listener on 127.0.0.1, started and stopped by the test.
class Socat {
public:
    explicit Socat(const std::string& action) : m_port(srgtest::freePort()) {
        std::string listen =
            "TCP-LISTEN:" + std::to_string(m_port) + ",bind=127.0.0.1,reuseaddr,fork";
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execlp("socat", "socat", listen.c_str(), action.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        srgtest::waitForPort(m_port);
    }
    ~Socat() { srgtest::stopProcess(m_pid); }
    int port() const { return m_port; }
    std::string address() const { return "tcp://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_port;
    pid_t m_pid;
};

// A stream: scheduler, TCP driver to the address and the ORB's stream head over it.
struct TcpStream {
    IoStScheduler scheduler{mem()};
    IoSockAddr address;
    IoTcpSockDrv* driver;
    CiTransport* head;
    explicit TcpStream(const std::string& target) : address(target.c_str(), mem()) {
        driver = new IoTcpSockDrv(&scheduler, &address, mem());
        driver->set_receive_mode(0, 0);
        head = new CiTransport(driver, mem());
    }
    ~TcpStream() {
        delete head;
        delete driver;
    }
    // Everything that comes up until n bytes of data have arrived.
    std::string receiveData(std::size_t n) {
        std::string got;
        while (got.size() < n) {
            IoMsg* msg = nullptr;
            head->receive(msg);
            EXPECT_EQ(msg->type(), IoMsg::DATA);
            got += srgtest::text(msg);
            delete msg;
        }
        return got;
    }
};

// Holds the answer to an Open on its way up until a time-out, then passes it on followed by
// a Data message "late".
class HoldOpenAnswer : public IoModuleBase {
public:
    // The answer is held until this many octets of data have gone up past it.
    HoldOpenAnswer(IoScheduler* scheduler, std::uint32_t octets)
        : IoModuleBase(scheduler, mem()), m_wanted(octets) {}
    const char* name() const override { return "holdopen"; }
    IoModule* clone() const override { return nullptr; }
    void putup(IoQueue* q, IoMsg* msg) override {
        if (msg->type() == IoMsg::OPEN) {
            m_held = msg;
            releaseOnceArrived();
            return;
        }
        if (msg->type() == IoMsg::DATA)
            m_seen += msg->size();
        putnext(q, msg);
        releaseOnceArrived();
    }
    void handle_timeout() override {
        set_timeout(NO_TIMEOUT);
        IoMsg* held = m_held;
        m_held = nullptr;
        putnext(upq(), held);
        putnext(upq(), srgtest::dataMsg("late"));
    }

private:
    // On the scheduler's next turn, after what has arrived has gone up.
    void releaseOnceArrived() {
        if (m_held && m_seen >= m_wanted)
            set_timeout(1);
    }
    IoMsg* m_held = nullptr;
    std::uint32_t m_wanted;
    std::uint32_t m_seen = 0;
};

// A message of a type no stream knows.
class StrangeMsg : public IoMsgBase {
public:
    explicit StrangeMsg(bool* deleted) : IoMsgBase(mem()), m_deleted(deleted) {}
    ~StrangeMsg() override { *m_deleted = true; }
    const char* name() const override { return "Strange"; }
    std::int32_t type() const override { return 14; }
    IoMsg* clone(BcMemory*) const override { return nullptr; }
    bool* m_deleted;
};

} // namespace

TEST(TcpDriver, AddressResolution) {
    IoStScheduler scheduler(mem());
    struct Row {
        const char* address;
        std::uint16_t port; // 0: fails
        const char* failure;
        std::int32_t category;
        std::int32_t detail = 5;
    };
    // A port or an IPv4 octet out of range is refused as the address out of range it is, not
    // cut to another one (70000 would be port 4464).
    const char* const commFailure = "IDL:omg.org/CORBA/COMM_FAILURE:1.0";
    const std::int32_t outOfRange = static_cast<std::int32_t>(CiTransportMinor::BAD_ADDRESS);
    const Row rows[] = {
        {"tcp://127.0.0.1:443", 443, nullptr, 0},
        {"tcp://localhost:http", 80, nullptr, 0},
        {"tcp://127.0.0.1:65535", 65535, nullptr, 0},
        {"tcp://255.255.255.255:80", 80, nullptr, 0},
        {"anything://127.0.0.1:8", 8, nullptr, 0},
        {"tcp://127.0.0.1:70000", 0, commFailure, 1, outOfRange},
        {"tcp://127.0.0.1:0", 0, commFailure, 1, outOfRange},
        {"tcp://127.0.0.1:-80", 0, commFailure, 1, outOfRange},
        {"tcp://383.0.0.1:80", 0, commFailure, 1, outOfRange},
        {"tcp://127.1:80", 0, commFailure, 1, outOfRange},
        {"tcp://1.2.3.4.5:80", 0, commFailure, 1, outOfRange},
        {"127.0.0.1:80", 0, "unsupported address '127.0.0.1:80' by TCP socket driver", 100},
        {"tcp://127.0.0.1", 0, "address 'tcp://127.0.0.1' not supported by IoTcpSockDrv", 101},
        {"tcp://127.0.0.1:no-such-service", 0, "unavailable service name 'no-such-service'", 101},
    };
    for (const Row& row : rows) {
        IoSockAddr address(row.address, mem());
        try {
            IoTcpSockDrv driver(&scheduler, &address, mem());
            ASSERT_EQ(row.failure, nullptr) << row.address;
            EXPECT_EQ(ntohs(driver.resolved_address()->sin_port), row.port) << row.address;
            EXPECT_STREQ(driver.address()->text(), row.address);
            if (row.port == 443) {
                EXPECT_EQ(driver.resolved_dump(), "2.0.1.187.127.0.0.1.0.0.0.0.0.0.0.0.");
            }
        } catch (const IoException& e) {
            ASSERT_NE(row.failure, nullptr) << row.address << ": " << e.text();
            EXPECT_STREQ(e.text(), row.failure);
            EXPECT_EQ(e.category(), row.category);
            EXPECT_EQ(e.detail(), row.detail);
        }
    }
}

TEST(TcpDriver, EchoBothWaysThroughTheStreamHead) {
    Socat echo("EXEC:cat");
    TcpStream stream(echo.address());
    EXPECT_EQ(stream.driver->is_open(), 0);
    stream.head->connect();
    EXPECT_EQ(stream.driver->is_open(), 1);
    // A request's last segment must not wait for the peer's delayed acknowledgement.
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(::getsockopt(stream.driver->fd(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    EXPECT_EQ(noDelay, 1);

    // With a confirmation request send returns once every byte is written.
    IoDataMsg* first = srgtest::dataMsg("hello ");
    first->request_confirm();
    stream.head->send(first);
    std::string big(200000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    stream.head->send(srgtest::dataMsg(big));
    EXPECT_EQ(stream.receiveData(6 + big.size()), "hello " + big);
    EXPECT_EQ(stream.head->upq()->count(), 0);
}

TEST(TcpDriver, PeerCloseGivesExactlyOneDisconnectAndAConnectReconnects) {
    Socat closer("EXEC:head -c 5");
    TcpStream stream(closer.address());
    stream.head->connect();
    stream.head->send(srgtest::dataMsg("12345"));
    EXPECT_EQ(stream.receiveData(5), "12345");
    IoMsg* msg = nullptr;
    stream.head->receive(msg);
    ASSERT_EQ(msg->type(), IoMsg::DISCONNECT);
    delete msg;
    EXPECT_EQ(stream.driver->is_open(), 0);
    // Nothing else comes: with the socket closed the wait cannot end.
    try {
        stream.head->receive(msg);
        ADD_FAILURE() << msg->name();
    } catch (const CORBA_COMM_FAILURE& e) {
        EXPECT_EQ(e.minor(), 0x51450002u);
        EXPECT_EQ(e.completed(), 1u);
    }

    stream.head->connect();
    EXPECT_EQ(stream.driver->is_open(), 1);
    stream.head->send(srgtest::dataMsg("abcde"));
    EXPECT_EQ(stream.receiveData(5), "abcde");
}

// A wait that no module limits (nothing awaits a reply with a time-out of its own) still has
// one: once its connection has kept silent as long as a reply may ("ReplyTimeout"), the
// connection is given up and the waiting call fails, maybe completed; the next connect works.
// Another connection of the same scheduler that sits idle meanwhile is no part of the wait and
// stays as it is. The echo, which a busy machine may start slowly, has a limit far beyond it;
// the short one holds only for the wait that nothing answers.
TEST(TcpDriver, AWaitNoModuleLimitsEndsWhenTheConnectionKeptSilentTooLong) {
    srgtest::ScopedConfig config;
    const char* generous = "600000"; // beyond the watchdog
    config.set("ReplyTimeout", generous);
    Socat echo("EXEC:cat");
    TcpStream stream(echo.address());
    stream.head->connect();
    stream.head->send(srgtest::dataMsg("hello"));
    EXPECT_EQ(stream.receiveData(5), "hello");
    IoSockAddr idleAddress(echo.address().c_str(), mem());
    auto* idleDriver = new IoTcpSockDrv(&stream.scheduler, &idleAddress, mem());
    idleDriver->set_receive_mode(0, 0);
    auto* idle = new CiTransport(idleDriver, mem());
    idle->connect();
    CallWatchdog watchdog(std::chrono::seconds(120));
    config.set("ReplyTimeout", "300");
    const auto start = std::chrono::steady_clock::now();
    try {
        IoMsg* msg = nullptr;
        stream.head->receive(msg);
        ADD_FAILURE() << msg->name();
        IoMsg::delete_unreferenced(msg);
    } catch (const CORBA_COMM_FAILURE& e) {
        EXPECT_EQ(e.minor(), CiTransportMinor::TIMEOUT) << std::hex << e.minor();
        EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_MAYBE));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_EQ(stream.driver->is_open(), 0);
    EXPECT_EQ(stream.head->upq()->count(), 0);

    config.set("ReplyTimeout", generous);
    stream.head->connect();
    stream.head->send(srgtest::dataMsg("again"));
    EXPECT_EQ(stream.receiveData(5), "again");

    EXPECT_EQ(idleDriver->is_open(), 1);
    EXPECT_EQ(idle->upq()->count(), 0);
    idle->send(srgtest::dataMsg("still"));
    IoMsg* echoed = nullptr;
    idle->receive(echoed);
    ASSERT_EQ(echoed->type(), IoMsg::DATA);
    EXPECT_EQ(srgtest::text(echoed), "still");
    IoMsg::delete_unreferenced(echoed);
    delete idle;
    delete idleDriver;
}

// A call's wait reads only connections a call waits on. What the peer of an idle connection of
// the same scheduler says meanwhile stays on that connection's socket, where the look before its
// next request finds it: it reaches neither that connection's head nor the waiting call. The
// idle connection's own call reads it.
TEST(TcpDriver, AnIdleConnectionIsNotReadWhileAnotherCallWaits) {
    Socat echo("EXEC:cat");
    Socat speaker("SYSTEM:sleep 0.2; echo spoken; exec cat");
    TcpStream stream(echo.address());
    stream.head->connect();
    IoSockAddr idleAddress(speaker.address().c_str(), mem());
    auto* idleDriver = new IoTcpSockDrv(&stream.scheduler, &idleAddress, mem());
    idleDriver->set_receive_mode(0, 0);
    auto* idle = new CiTransport(idleDriver, mem());
    idle->connect();
    pollfd spoken{idleDriver->fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&spoken, 1, 30000), 1);

    CallWatchdog watchdog(std::chrono::seconds(60));
    stream.head->send(srgtest::dataMsg("hello"));
    EXPECT_EQ(stream.receiveData(5), "hello");
    EXPECT_EQ(idle->upq()->count(), 0);
    char waiting[16];
    EXPECT_EQ(::recv(idleDriver->fd(), waiting, sizeof waiting, MSG_PEEK | MSG_DONTWAIT), 7);

    IoMsg* msg = nullptr;
    idle->receive(msg);
    ASSERT_EQ(msg->type(), IoMsg::DATA);
    EXPECT_EQ(srgtest::text(msg), "spoken\n");
    IoMsg::delete_unreferenced(msg);
    delete idle;
    delete idleDriver;
}

TEST(TcpDriver, DisconnectRaisesInThePlainHead) {
    Socat closer("EXEC:head -c 2");
    IoStScheduler scheduler(mem());
    IoSockAddr address(closer.address().c_str(), mem());
    IoTcpSockDrv driver(&scheduler, &address, mem());
    auto* head = new IoTransportBase(&driver, mem());
    head->connect();
    head->send(srgtest::dataMsg("ab"));
    std::string got;
    IoMsg* msg = nullptr;
    try {
        for (;;) {
            head->receive(msg);
            got += srgtest::text(msg);
            delete msg;
        }
    } catch (const IoException& e) {
        EXPECT_EQ(e.category(), 102);
        EXPECT_EQ(e.detail(), 6);
        EXPECT_EQ(e.completion(), 2);
        EXPECT_STREQ(e.text(), "disconnect received on stream head");
    }
    EXPECT_EQ(got, "ab");
    delete head;
}

TEST(TcpDriver, RefusedConnectRaisesCommFailure) {
    TcpStream stream("tcp://127.0.0.1:" + std::to_string(srgtest::freePort()));
    try {
        stream.head->connect();
        ADD_FAILURE();
    } catch (const CORBA_COMM_FAILURE& e) {
        // A refusal has its own code, so that its own words reach the user.
        EXPECT_EQ(e.minor(), CiTransportMinor::CONNECTION_REFUSED);
        EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO));
    }
    // The failed socket is closed, so it cannot report a false end later.
    EXPECT_EQ(stream.driver->is_open(), 0);
    EXPECT_EQ(stream.head->upq()->count(), 0);
}

TEST(TcpDriver, DataArrivingWhileTheHeadWaitsComesBackFirstInOrder) {
    Socat echo("EXEC:cat");
    TcpStream stream(echo.address());
    stream.head->connect();
    stream.head->push(new HoldOpenAnswer(&stream.scheduler, 6));
    stream.head->send(srgtest::dataMsg("one"));
    stream.head->send(srgtest::dataMsg("two"));
    stream.head->open(); // its answer is held back while the echo arrives
    EXPECT_EQ(stream.head->pending()->count(), 0);
    std::string got;
    while (got.size() < 6) {
        IoMsg* msg = nullptr;
        stream.head->receive(msg);
        got += srgtest::text(msg);
        delete msg;
    }
    EXPECT_EQ(got, "onetwo");
    IoMsg* late = nullptr;
    stream.head->receive(late);
    EXPECT_EQ(srgtest::text(late), "late");
    delete late;
}

TEST(TcpDriver, ControlMessagesAndEmptyData) {
    IoStScheduler scheduler(mem());
    IoSockAddr address("tcp://127.0.0.1:9", mem());
    IoTcpSockDrv driver(&scheduler, &address, mem());
    CiTransport head(&driver, mem());

    // Empty data with a confirmation request and no socket: the failure comes back.
    IoDataMsg* empty = new IoDataMsg(mem());
    empty->request_confirm();
    try {
        head.send(empty);
        ADD_FAILURE();
    } catch (const CORBA_COMM_FAILURE& e) {
        EXPECT_EQ(e.minor(), 0x51450002u);
    }
    // With a socket open the same message is confirmed without any socket call.
    head.open();
    IoDataMsg* again = new IoDataMsg(mem());
    again->request_confirm();
    head.send(again);
    EXPECT_EQ(driver.is_open(), 1);

    // The driver knows no addresses: the questions stay unanswered.
    IoAddress* peer = reinterpret_cast<IoAddress*>(1);
    head.peer_address(nullptr, peer);
    EXPECT_EQ(peer, nullptr);
    IoAddress* local = reinterpret_cast<IoAddress*>(1);
    head.local_address(nullptr, local);
    EXPECT_EQ(local, nullptr);

    // Control messages are not data.
    IoCloseMsg close(mem());
    try {
        head.send(&close);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "invalid usage of IoTransportBase::send (msg type 5)");
    }

    // Unknown types and answers nobody waits for are dropped; data is kept.
    bool deleted = false;
    head.putup(head.upq(), new StrangeMsg(&deleted));
    EXPECT_TRUE(deleted);
    head.putup(head.upq(), new IoCloseMsg(mem()));
    EXPECT_EQ(head.upq()->count(), 0);
    head.putup(head.upq(), srgtest::dataMsg("kept"));
    EXPECT_EQ(head.upq()->count(), 1);

    // A second head over the same driver is not linked up.
    CiTransport second(&driver, mem());
    EXPECT_EQ(driver.upq()->next(), head.upq());
}

TEST(TcpDriver, AWriteToAResetPeerReportsDisconnectInsteadOfASignal) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t n = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);

    IoStScheduler scheduler(mem());
    IoSockAddr address(("tcp://127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str(), mem());
    IoTcpSockDrv driver(&scheduler, &address, mem());

    IoFQueueBase above(4096, 2048, mem());
    driver.upq()->set_next(&above);
    driver.connect(nullptr);
    int peer = ::accept(listener, nullptr, nullptr);
    linger reset{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(peer);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string chunk(65536, 'z');
    bool disconnected = false;
    for (int i = 0; i < 50 && !disconnected; ++i) {
        try {
            driver.send(chunk.data(), static_cast<std::uint32_t>(chunk.size()), 0);
        } catch (const IoDisconnectMsg&) {
            disconnected = true;
        }
    }
    EXPECT_TRUE(disconnected);
    EXPECT_EQ(driver.is_open(), 0);
    ASSERT_EQ(above.count(), 1);
    IoMsg* up = above.get();
    EXPECT_EQ(up->type(), IoMsg::DISCONNECT);
    delete up;
    ::close(listener);
}

TEST(TcpDriver, BindRefusesAnAddressInUseAndAcceptsConnections) {
    Socat echo("EXEC:cat");
    IoStScheduler scheduler(mem());
    IoTcpSockDrv driver(&scheduler, mem());
    IoSockAddr busy(echo.address().c_str(), mem());
    try {
        driver.bind(&busy);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_EQ(e.text(), "bind address '" + echo.address() + "' failed, already in use");
        EXPECT_EQ(e.category(), 101);
    }

    int port = srgtest::freePort();
    IoSockAddr free(("tcp://127.0.0.1:" + std::to_string(port)).c_str(), mem());
    driver.bind(&free);
    EXPECT_TRUE(srgtest::waitForPort(port));
    IoDriver* accepted = driver.accept();
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->is_open(), 1);
    delete accepted;
}

TEST(StreamHead, LoopbackPairCarriesDataAndTheEnd) {
    srgtest::FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    IoLoopbackDrv a(&scheduler, mem());
    IoLoopbackDrv b(&scheduler, mem());
    IoLoopbackDrv::pair(a, b);
    auto* left = new CiTransport(&a, mem());
    CiTransport right(&b, mem());
    left->connect();
    right.connect();
    left->send(srgtest::dataMsg("ping"));
    IoMsg* msg = nullptr;
    right.receive(msg);
    EXPECT_EQ(srgtest::text(msg), "ping");
    delete msg;
    right.send(srgtest::dataMsg("pong"));
    left->receive(msg);
    EXPECT_EQ(srgtest::text(msg), "pong");
    delete msg;
    delete left; // closes its end
    right.receive(msg);
    EXPECT_EQ(msg->type(), IoMsg::DISCONNECT);
    delete msg;
}

TEST(StreamHead, FailuresMapToSystemExceptions) {
    struct Row {
        std::int32_t category, detail, completion;
        const char* text;
        const char* repositoryId;
        std::uint32_t minor;
    };
    const Row rows[] = {
        {1, 7, 2, "IDL:omg.org/CORBA/NO_PERMISSION:1.0", "IDL:omg.org/CORBA/NO_PERMISSION:1.0", 7},
        {1, 7, 1, "IDL:omg.org/CORBA/INVALID_NAME:1.0", "IDL:omg.org/CORBA/UNKNOWN:1.0", 7},
        {100, 1, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0x51450002},
        {100, 2, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0x51450002},
        {100, 3, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0x51450002},
        {100, 5, 1, "x", "IDL:omg.org/CORBA/UNKNOWN:1.0", 5},
        {101, 1, 1, "x", "IDL:omg.org/CORBA/UNKNOWN:1.0", 1},
        {102, 1, 1, "x", "IDL:omg.org/CORBA/INTERNAL:1.0", 0x51450102},
        {102, 2, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0x5145000F},
        {102, 3, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0x51450001},
        {102, 4, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0x51450002},
        {102, 5, 1, "x", "IDL:omg.org/CORBA/INTERNAL:1.0", 0x51450104},
        {102, 6, 2, "x", "IDL:omg.org/CORBA/INTERNAL:1.0", 0x51450115},
        {102, 9, 1, "x", "IDL:omg.org/CORBA/UNKNOWN:1.0", 9},
        // The causes a user can mend each keep their own code.
        {101, 5, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", CiTransportMinor::HOST_NOT_RESOLVED},
        {102, IoPeerFailure::REFUSED, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0",
         CiTransportMinor::CONNECTION_REFUSED},
        {102, IoPeerFailure::TLS_HANDSHAKE, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0",
         CiTransportMinor::TLS_HANDSHAKE_FAILED},
        {102, IoPeerFailure::CERTIFICATE_NOT_TRUSTED, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0",
         CiTransportMinor::CERTIFICATE_NOT_TRUSTED},
        {102, IoPeerFailure::CERTIFICATE_EXPIRED, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0",
         CiTransportMinor::CERTIFICATE_EXPIRED},
        {102, IoPeerFailure::CERTIFICATE_OTHER_HOST, 1, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0",
         CiTransportMinor::CERTIFICATE_OTHER_HOST},
        {102, IoPeerFailure::TIMEOUT, 2, "x", "IDL:omg.org/CORBA/COMM_FAILURE:1.0",
         CiTransportMinor::TIMEOUT},
        {7, 4, 1, "x", "IDL:omg.org/CORBA/UNKNOWN:1.0", 4},
    };
    srgtest::FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    IoLoopbackDrv driver(&scheduler, mem());
    CiTransport head(&driver, mem());
    for (const Row& row : rows) {
        head.upq()->put(new IoExceptMsg(row.category, row.detail, row.completion, row.text, mem()));
        try {
            IoMsg* msg = nullptr;
            head.receive(msg);
            ADD_FAILURE() << row.category << "/" << row.detail;
        } catch (const CORBA_SystemException& e) {
            EXPECT_STREQ(e._rep_id(), row.repositoryId) << row.category << "/" << row.detail;
            EXPECT_EQ(e.minor(), row.minor) << row.category << "/" << row.detail;
            EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(row.completion));
        }
    }
}
