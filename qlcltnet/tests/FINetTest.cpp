// The engine itself, for what CWEB does not let a test reach: the request time-out, the proxy's
// leg and the limit per transfer.
#include "FINet.h"

#include "AppError.h"
#include "ConnectProxyServer.h"
#include "HttpsTestServer.h"
#include "TempHome.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

// The clock starts before Execute(), so it spans the whole request, and the result is bounded on
// both sides: the end may not come before about one second, and the wait gives up at 60 s, half of
// the reply's 120 s. If the time-out never fired, the list of ends would still be empty then and
// the comparison with 11 would fail.
TEST(FINetTest, ARequestThatOutlastsItsTimeOutEndsInError) {
    ASSERT_TRUE(TestCertificates::shared().ok());
    HttpsTestServer server;
    ASSERT_TRUE(server.start());
    // Later than any busy machine delays the one-second time-out.
    ScriptedReply late = ScriptedReply::text("too late");
    late.delayMs = 120000;
    server.route("GET", "/late", late);
    FINet inet;
    inet.setCaCertificates(QSslCertificate::fromPath(TestCertificates::shared().caFile()));
    // A list rather than a flag, so that the comparison below also fails if an end is reported
    // twice before the loop stops.
    QList<qint16> ends;
    QObject::connect(&inet, &FINet::StateChanged, [&](qint16 s) {
        // States below 10 are steps on the way and are left out.
        if (s >= 10)
            ends.append(s);
    });
    inet.URL = QStringLiteral("/late");
    inet.Protocol = FINet::icHTTPS;
    inet.RemoteHost = QStringLiteral("127.0.0.1");
    inet.RemotePort = server.serverPort();
    inet.RequestTimeout = 1;
    QElapsedTimer clock;
    clock.start();
    inet.Execute(QStringLiteral("GET"));
    // Execute() returns while the request is still running; its end arrives through the events the
    // loop below processes.
    EXPECT_TRUE(inet.StillExecuting());
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    while (ends.isEmpty() && clock.elapsed() < 60000)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Ended by its time-out (not by the reply, which comes two minutes later), not before it.
    EXPECT_EQ(ends, QList<qint16>{11});
    EXPECT_EQ(inet.ResponseCode(), 12002);
    // Leaves 100 ms below the nominal 1000 ms, for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_FALSE(inet.StillExecuting());
}

TEST(FINetTest, TheCallersUserAgentAndAcceptReplaceOursInsteadOfDoublingThem) {
    ASSERT_TRUE(TestCertificates::shared().ok());
    struct Case {
        // Header lines as Execute() takes them: CR LF between two lines, none after the last.
        const char* headers;
        QByteArray agent;
        QByteArray accept;
        QByteArray encoding; // a body is asked for as it is, unless the caller says otherwise
    };
    const Case cases[] = {
        {"", "Quillora", "*/*", "identity"},
        {"User-Agent: QUILLORA\r\nAccept: text/html", "QUILLORA", "text/html", "identity"},
        {"user-agent: other\r\naccept-encoding: gzip", "other", "*/*", "gzip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        HttpsTestServer server;
        ASSERT_TRUE(server.start());
        server.route("GET", "/page", ScriptedReply::text("ok"));
        FINet inet;
        inet.setCaCertificates(QSslCertificate::fromPath(TestCertificates::shared().caFile()));
        bool done = false;
        // Once set, the flag stays set: a state below 10 arriving later cannot clear it.
        QObject::connect(&inet, &FINet::StateChanged, [&](qint16 s) { done |= s >= 10; });
        inet.URL = QStringLiteral("/page");
        inet.Protocol = FINet::icHTTPS;
        inet.RemoteHost = QStringLiteral("127.0.0.1");
        inet.RemotePort = server.serverPort();
        inet.Execute(QStringLiteral("GET"), nullptr, QString::fromLatin1(c.headers));
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        while (!done && clock.elapsed() < 60000) // ends at the reply; the limit only at a hang
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // An ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(server.requests().size(), 1);
        QList<QByteArray> agents, accepts, encodings;
        // Collects all values of a name instead of stopping at the first, since a doubled header
        // is the very thing looked for. Names are compared whole, so Accept does not also pick up
        // Accept-Encoding.
        for (const auto& [name, value] : server.requests().first().headers) {
            if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
                agents << value.trimmed();
            if (name.compare("Accept", Qt::CaseInsensitive) == 0)
                accepts << value.trimmed();
            if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
                encodings << value.trimmed();
        }
        // The lists must hold exactly one element: a header sent twice gives two, a missing one
        // gives none, and both fail here.
        EXPECT_EQ(agents, QList<QByteArray>{c.agent});
        EXPECT_EQ(accepts, QList<QByteArray>{c.accept});
        EXPECT_EQ(encodings, QList<QByteArray>{c.encoding});
    }
}

namespace {

// One request of the engine to the test server, through a proxy when one is given; waits for
// its end (10, 11 or 12).
struct Exchange {
    // Stays empty when Execute() threw, and when no end came within the 30 s that exchange()
    // waits.
    QList<qint16> ends;
    QString text;
    // The number of the AppError if Execute() threw, otherwise the engine's ResponseCode(), which
    // is 0 after a reply that came through.
    long code = 0;
    int proxyStatus = 0;
};

// Blocks until the engine reports an end, so callers can compare plain values. A new FINet is made
// per call, so no state passes from one exchange to the next; what accumulates is on the side of
// the servers the caller passes in. The last argument is the engine's time-out in seconds, which a
// caller lowers where silence is expected.
Exchange exchange(HttpsTestServer& server, const QNetworkProxy& proxy, const QString& path,
                  long silence = 10) {
    FINet inet;
    inet.setCaCertificates(QSslCertificate::fromPath(TestCertificates::shared().caFile()));
    inet.setProxy(proxy);
    Exchange result;
    QObject::connect(&inet, &FINet::StateChanged, [&](qint16 s) {
        if (s >= 10)
            result.ends.append(s);
    });
    inet.URL = path;
    inet.Protocol = FINet::icHTTPS;
    inet.RemoteHost = QStringLiteral("127.0.0.1");
    inet.RemotePort = server.serverPort();
    inet.RequestTimeout = silence;
    try {
        inet.Execute(QStringLiteral("GET"));
    } catch (const AppError& e) {
        // A request refused at the start reports no end, so waiting would only run into the limit;
        // text and proxyStatus keep their defaults.
        result.code = e.Number;
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    // The 30 s are longer than either time-out used here, 1 s and 10 s, so the engine's own end
    // comes first.
    while (result.ends.isEmpty() && clock.elapsed() < 30000)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    result.text = inet.TakeText();
    result.code = inet.ResponseCode();
    result.proxyStatus = inet.ProxyStatus();
    return result;
}

} // namespace

TEST(FINetTest, AProxysAnswerToConnectIsReadByTheResponseReader) {
    // The proxy answers as scripted; only a valid 2xx opens the tunnel. Anything else ends the
    // request before a byte of it reached the server, and says the proxy was the cause.
    ASSERT_TRUE(TestCertificates::shared().ok());
    using Then = ConnectProxyServer::Then;
    // Many refused rows still say Then::Tunnel: the proxy is willing to go on, so the refusal has
    // to come from the engine's reading of the answer. The codes split by whether a whole answer
    // came: none, half of one or silence gives 12165, an answer that is malformed or not 2xx gives
    // 12166. The proxy's status is passed on only from a well-formed refusal, so 403 gives 403,
    // while "+200" gives 0.
    const struct {
        const char* name;
        QByteArray answer;
        Then then;
        long code;       // 0: the reply came through the tunnel
        int proxyStatus; // after 12166
    } cases[] = {
        {"established", "HTTP/1.1 200 Connection established\r\n\r\n", Then::Tunnel, 0, 0},
        {"no reason phrase", "HTTP/1.1 200\r\n\r\n", Then::Tunnel, 0, 0},
        {"HTTP/1.0, two blanks", "HTTP/1.0  200 OK\r\nProxy-Agent: x\r\n\r\n", Then::Tunnel, 0, 0},
        {"an interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n",
         Then::Tunnel, 0, 0},
        {"status 0200", "HTTP/1.1 0200 OK\r\n\r\n", Then::Tunnel, 12166, 0},
        {"status +200", "HTTP/1.1 +200 OK\r\n\r\n", Then::Tunnel, 12166, 0},
        {"status 20", "HTTP/1.1 20 OK\r\n\r\n", Then::Tunnel, 12166, 0},
        {"no status", "HTTP/1.1\r\n\r\n", Then::Tunnel, 12166, 0},
        {"LF-only head", "HTTP/1.1 200 OK\n\n", Then::Tunnel, 12166, 0},
        {"a folded line", "HTTP/1.1 200 OK\r\nVia: a\r\n b\r\n\r\n", Then::Tunnel, 12166, 0},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Then::Tunnel, 12166, 0},
        {"bytes before the client spoke", "HTTP/1.1 200 OK\r\n\r\nHTTP/1.1 200 OK\r\n\r\n",
         Then::Tunnel, 12166, 0},
        {"403", "HTTP/1.1 403 Forbidden\r\nContent-Length: 6\r\n\r\nno way", Then::Close, 12166,
         403},
        {"502 without a reason", "HTTP/1.1 502\r\nContent-Length: 0\r\n\r\n", Then::Close, 12166,
         502},
        {"407", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", Then::Close, 12166, 407},
        {"a 302 is no tunnel", "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", Then::Close, 12166,
         302},
        {"closed before an answer", "", Then::Close, 12165, 0},
        {"half an answer, then closed", "HTTP/1.1 200 Conn", Then::Close, 12165, 0},
        {"silent", "", Then::Silent, 12165, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and a new proxy per row, so that the counts of requests below start at
        // zero.
        HttpsTestServer server;
        ASSERT_TRUE(server.start());
        server.route("GET", "/page", ScriptedReply::text("through"));
        ConnectProxyServer proxy;
        ASSERT_TRUE(proxy.start());
        proxy.answer = c.answer;
        proxy.then = c.then;
        // One second of time-out is what ends the "silent" row.
        const Exchange e = exchange(server,
                                    QNetworkProxy(QNetworkProxy::HttpProxy,
                                                  QStringLiteral("127.0.0.1"), proxy.serverPort()),
                                    QStringLiteral("/page"), 1);
        // Exactly one CONNECT: a refused answer must not make the engine try again. It also guards
        // first() below.
        ASSERT_EQ(proxy.seen().size(), 1);
        EXPECT_EQ(proxy.seen().first().requestLine,
                  "CONNECT 127.0.0.1:" + QByteArray::number(server.serverPort()) + " HTTP/1.1");
        // Row "403" has code 12166, so it expects the end 11, an empty text and no request at the
        // server; "established" has code 0 and expects 12, "through" and one request. The cast is
        // needed because braces do not allow narrowing an int that is no constant.
        EXPECT_EQ(e.ends, QList<qint16>{qint16(c.code ? 11 : 12)});
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.proxyStatus, c.proxyStatus);
        EXPECT_EQ(e.text, c.code ? QString() : QStringLiteral("through"));
        EXPECT_EQ(server.requests().size(), c.code ? 0 : 1);
    }
}

TEST(FINetTest, AProxyIsReachedOrNotAndGetsItsCredentials) {
    ASSERT_TRUE(TestCertificates::shared().ok());
    HttpsTestServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/page", ScriptedReply::text("through"));
    ConnectProxyServer proxy;
    ASSERT_TRUE(proxy.start());
    // The password contains a percent sign and a colon: it must arrive without being decoded, and
    // the user name ends at the first colon.
    proxy.credentials = "anna:s3cr%t:x";
    const auto through = [&proxy](const QString& user, const QString& password) {
        return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                             proxy.serverPort(), user, password);
    };
    // Right, wrong and no credentials.
    Exchange e = exchange(server, through(QStringLiteral("anna"), QStringLiteral("s3cr%t:x")),
                          QStringLiteral("/page"));
    EXPECT_EQ(e.ends, QList<qint16>{12});
    EXPECT_EQ(e.text, QStringLiteral("through"));
    // The empty password stands for no credentials at all, as the user name is then left empty
    // too. Both rounds must end with the proxy's 407.
    for (const QString& password : {QStringLiteral("wrong"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        e = exchange(server,
                     through(password.isEmpty() ? QString() : QStringLiteral("anna"), password),
                     QStringLiteral("/page"));
        EXPECT_EQ(e.ends, QList<qint16>{11});
        EXPECT_EQ(e.code, 12166);
        EXPECT_EQ(e.proxyStatus, 407);
    }
    // Still the one request of the first exchange: neither refusal let anything through to the
    // server.
    EXPECT_EQ(server.requests().size(), 1);
    // A port nobody listens on.
    QTcpServer closed;
    // Port 0 lets the system choose a free port; closing the listener again leaves a number at
    // which a connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    e = exchange(server, QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port),
                 QStringLiteral("/page"));
    EXPECT_EQ(e.ends, QList<qint16>{11});
    EXPECT_EQ(e.code, 12165);
    // A kind the engine does not speak is refused before anything starts.
    e = exchange(
        server,
        QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxy.serverPort()),
        QStringLiteral("/page"));
    // No end together with a code is what exchange() returns when Execute() threw.
    EXPECT_TRUE(e.ends.isEmpty());
    EXPECT_EQ(e.code, 12165);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(FINetTest, ATricklingServerIsHeldNoLongerThanTheTransferLimit) {
    // 64 bytes every 50 ms: never silent, and whole only after 15 s.
    ASSERT_TRUE(TestCertificates::shared().ok());
    HttpsTestServer server;
    ASSERT_TRUE(server.start());
    // 64 * 300 = 19200 bytes, so 300 pieces at 50 ms each make up the 15 s.
    ScriptedReply slow = ScriptedReply::text(QByteArray(64 * 300, 'x'));
    slow.trickleMs = 50;
    server.route("GET", "/slow", slow);
    server.route("GET", "/quick", ScriptedReply::text("quick"));
    FINet inet;
    inet.setCaCertificates(QSslCertificate::fromPath(TestCertificates::shared().caFile()));
    QList<qint16> ends;
    QObject::connect(&inet, &FINet::StateChanged, [&](qint16 s) {
        if (s >= 10)
            ends.append(s);
    });
    inet.Protocol = FINet::icHTTPS;
    inet.RemoteHost = QStringLiteral("127.0.0.1");
    inet.RemotePort = server.serverPort();
    // The time-out for silence is set far above the limit for the whole transfer, so the end after
    // "/slow" can only come from the limit.
    inet.RequestTimeout = 60;
    inet.TransferLimit = 1;
    // The same engine runs both requests, the slow one first: the quick one shows that the limit,
    // its flag and the error code do not carry over.
    for (const char* path : {"/slow", "/quick"}) {
        SCOPED_TRACE(path);
        const bool slowOne = QByteArray(path) == "/slow";
        // Without this the second round would find the 11 of the first, skip its loop and check a
        // request still running.
        ends.clear();
        inet.URL = QString::fromLatin1(path);
        inet.Execute(QStringLiteral("GET"));
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        while (ends.isEmpty() && clock.elapsed() < 60000)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(ends, QList<qint16>{qint16(slowOne ? 11 : 12)});
        EXPECT_EQ(inet.ResponseCode(), slowOne ? 12002 : 0);
        // A transfer over its limit ends with 12002, the same code as a silent server; this flag
        // tells the two apart.
        EXPECT_EQ(inet.TransferLimitReached(), slowOne);
        // What had trickled in before the limit is not handed out as text.
        EXPECT_EQ(inet.TakeText(), slowOne ? QString() : QStringLiteral("quick"));
    }
}
