// The loopback server checked by a client that shares nothing with ours (curl), and its
// body parsers against hand-made bodies.
#include "HttpsTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Runs curl while the server keeps answering on this thread.
struct CurlResult {
    // Stays -1 when curl could not be started.
    int exitCode = -1;
    QByteArray output;
};

// Waiting for curl in one blocking call would starve the server, which needs this thread's event
// loop to accept and answer. So the loop alternates between handling events and short waits for
// the process, for a minute at most.
CurlResult curl(const QStringList& arguments) {
    CurlResult result;
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    if (!process.waitForStarted(60000))
        return result;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short wait also keeps the loop from spinning when no events are pending.
        process.waitForFinished(5);
    }
    result.exitCode = process.exitCode();
    // Standard output only: what curl reports with -sS goes to standard error and does not mix
    // with the reply.
    result.output = process.readAllStandardOutput();
    return result;
}

class HttpsTestServerTest : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test's body from running. The parser tests below do
    // without this fixture, so they run even where curl is missing.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            GTEST_SKIP() << "curl is not installed (scripts/install-deps)";
        ASSERT_TRUE(TestCertificates::shared().ok())
            << TestCertificates::shared().error().toStdString();
        ASSERT_TRUE(server.start());
    }
    // A new server for each test, so the recorded requests start out empty, which the counts below
    // rely on.
    HttpsTestServer server;
};

} // namespace

TEST_F(HttpsTestServerTest, AnswersAScriptedRouteToAClientThatTrustsTheTestCa) {
    server.route("POST", "/net-bin/login", ScriptedReply::text("<!-- ORVEXA STATUS=0 -->"));
    // With -d curl sends a POST with a form body. The route was given without a query, so this
    // also shows that "?lang=d" does not hinder the match.
    const CurlResult r = curl({QStringLiteral("-sS"), QStringLiteral("--cacert"),
                               TestCertificates::shared().caFile(), QStringLiteral("-d"),
                               QStringLiteral("UserID=u1&PassWord=a%26b+c"),
                               server.baseUrl() + QStringLiteral("/net-bin/login?lang=d")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, QByteArray("<!-- ORVEXA STATUS=0 -->"));
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/net-bin/login");
    EXPECT_EQ(request.query, "lang=d");
    const QList<FormField> form = HttpsTestServer::parseForm(request.body);
    ASSERT_EQ(form.size(), 2);
    EXPECT_EQ(form[1].name, QStringLiteral("PassWord"));
    // The body must be split at "&" before %26 is decoded; the other way round "a%26b+c" would
    // fall into two fields.
    EXPECT_EQ(form[1].value, QStringLiteral("a&b c"));
}

TEST_F(HttpsTestServerTest, ClientsThatDoNotTrustTheTestCaAreRefusedTheHandshake) {
    server.route("GET", "/", ScriptedReply::text("x"));
    const CurlResult wrongCa =
        curl({QStringLiteral("-sS"), QStringLiteral("--cacert"),
              TestCertificates::shared().otherCaFile(), server.baseUrl() + QStringLiteral("/")});
    EXPECT_NE(wrongCa.exitCode, 0);
    // The client breaks off during the TLS handshake, before it sends any HTTP, so the server has
    // nothing to record.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpsTestServerTest, ChunkedAndLateRepliesAndAnUnknownPath) {
    ScriptedReply chunked = ScriptedReply::text("a reply longer than one small chunk");
    chunked.chunked = true;
    chunked.delayMs = 300;
    server.route("GET", "/chunked", chunked);
    const QString ca = TestCertificates::shared().caFile();
    QElapsedTimer clock;
    // Started before curl, so the time includes its launch; only the lower bound is checked, as a
    // slow machine may take longer.
    clock.start();
    CurlResult r = curl({QStringLiteral("-sS"), QStringLiteral("--cacert"), ca,
                         server.baseUrl() + QStringLiteral("/chunked")});
    // curl joins the chunks again, so a mistake in their framing would show as an error or a
    // different text.
    EXPECT_EQ(r.output, QByteArray("a reply longer than one small chunk"));
    EXPECT_GE(clock.elapsed(), 300);
    // The body goes to /dev/null and -w prints the status code, so the output is the code alone.
    r = curl({QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
              QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("--cacert"), ca,
              server.baseUrl() + QStringLiteral("/nowhere")});
    EXPECT_EQ(r.output, QByteArray("404"));
}

TEST(HttpsTestServerParsers, FormFields) {
    const QList<FormField> f = HttpsTestServer::parseForm("a=1&b=x+y%26z&empty=&flag&c=%E9t%C3%A9");
    // "empty=" and the bare "flag" count as fields too, which makes five.
    ASSERT_EQ(f.size(), 5);
    EXPECT_EQ(f[1].value, QStringLiteral("x y&z"));
    // Qt compares a null and an empty string as equal, so either passes.
    EXPECT_EQ(f[2].value, QString());
    EXPECT_EQ(f[3].name, QStringLiteral("flag"));
    // Not valid UTF-8 as a whole: read byte by byte.
    EXPECT_EQ(f[4].value, QString::fromLatin1("\xe9t\xc3\xa9"));
    EXPECT_TRUE(HttpsTestServer::parseForm("").isEmpty());
}

TEST(HttpsTestServerParsers, MultipartWellFormedAndBroken) {
    const QByteArray body =
        "--B1\r\n"
        "Content-Disposition: form-data; name=\"mode\"\r\n\r\n"
        "1\r\n"
        "--B1\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"C:\\x.dta\"\r\n"
        "Content-Type: text/plain\r\n\r\n"
        "line1\r\nline2\r\n"
        "--B1--\r\n";
    QList<FormField> fields;
    ASSERT_TRUE(HttpsTestServer::parseMultipart(body, "B1", fields));
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].name, QStringLiteral("mode"));
    EXPECT_FALSE(fields[0].hasFileName);
    // The backslash is kept as part of the name, not read as an escape.
    EXPECT_EQ(fields[1].fileName, QStringLiteral("C:\\x.dta"));
    // The line break before a delimiter belongs to the delimiter: the one inside the value stays,
    // the last one goes.
    EXPECT_EQ(fields[1].value, QStringLiteral("line1\r\nline2"));
    // A closing delimiter alone is a valid body without parts. The list still holds the two fields
    // from before, so this also checks that the parser empties it.
    ASSERT_TRUE(HttpsTestServer::parseMultipart("--B1--\r\n", "B1", fields));
    EXPECT_TRUE(fields.isEmpty());

    // Each body has one defect. Chopping 4 bytes takes the final "--" and its line break, so the
    // end looks like the start of another part; the last body has a disposition without a name.
    const QByteArray broken[] = {
        body.chopped(4),                                 // no closing delimiter
        body + "x",                                      // bytes after the end
        "--B1\r\nno header line\r\n\r\nv\r\n--B1--\r\n", // a part header without ':'
        "--B1\r\nContent-Disposition: inline\r\n\r\nv\r\n--B1--\r\n",
    };
    // Not fatal, so the remaining bodies are still tried after one fails, and the message shows
    // which it was.
    for (const QByteArray& b : broken)
        EXPECT_FALSE(HttpsTestServer::parseMultipart(b, "B1", fields)) << b.constData();
}
