// The engine itself, for what CWEB does not let a test reach: the request time-out.
#include "FINet.h"

#include "HttpsTestServer.h"
#include "TempHome.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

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
    QList<qint16> ends;
    QObject::connect(&inet, &FINet::StateChanged, [&](qint16 s) {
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
    EXPECT_TRUE(inet.StillExecuting());
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    while (ends.isEmpty() && clock.elapsed() < 60000)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Ended by its time-out (not by the reply, which comes two minutes later), not before it.
    EXPECT_EQ(ends, QList<qint16>{11});
    EXPECT_EQ(inet.ResponseCode(), 12002);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_FALSE(inet.StillExecuting());
}

TEST(FINetTest, TheCallersUserAgentAndAcceptReplaceOursInsteadOfDoublingThem) {
    ASSERT_TRUE(TestCertificates::shared().ok());
    struct Case {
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
        QObject::connect(&inet, &FINet::StateChanged, [&](qint16 s) { done |= s >= 10; });
        inet.URL = QStringLiteral("/page");
        inet.Protocol = FINet::icHTTPS;
        inet.RemoteHost = QStringLiteral("127.0.0.1");
        inet.RemotePort = server.serverPort();
        inet.Execute(QStringLiteral("GET"), nullptr, QString::fromLatin1(c.headers));
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        while (!done && clock.elapsed() < 5000)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        ASSERT_EQ(server.requests().size(), 1);
        QList<QByteArray> agents, accepts, encodings;
        for (const auto& [name, value] : server.requests().first().headers) {
            if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
                agents << value.trimmed();
            if (name.compare("Accept", Qt::CaseInsensitive) == 0)
                accepts << value.trimmed();
            if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
                encodings << value.trimmed();
        }
        EXPECT_EQ(agents, QList<QByteArray>{c.agent});
        EXPECT_EQ(accepts, QList<QByteArray>{c.accept});
        EXPECT_EQ(encodings, QList<QByteArray>{c.encoding});
    }
}
