// CWEB against the loopback HTTPS server: requests, status lines, encoding, what the log shows,
// and how a request ends when the server or its certificate fails.
#include "CWEB.h"

#include "AppError.h"
#include "HttpsTestServer.h"
#include "IniFile.h"
#include "MLog.h"
#include "NetscapeStatus.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "clsRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Reads the log afresh on each call and gives an empty string when it cannot be opened, so a check
// that something is absent from the log proves little unless another check finds text in it.
QString logText() {
    QFile file(QString::fromLocal8Bit(qgetenv("QUILLORA_HOME")) + QStringLiteral("/QLCltNet.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Gives each test its own home folder, server and event list. Settings go into the ini file before
// a client is made, makeClient routes the client's states into the list, and wait runs the event
// loop and hands the list over. Clients are locals of the test body, so they are gone before the
// list they write to.
class CWEBTest : public ::testing::Test {
protected:
    // A fatal failure in here makes the test framework skip the test body, so no test runs against
    // a server or certificate that is not there.
    void SetUp() override {
        ASSERT_TRUE(TestCertificates::shared().ok())
            << TestCertificates::shared().error().toStdString();
        ASSERT_TRUE(server.start());
        writeIni(QStringLiteral("CAFile"), TestCertificates::shared().caFile());
        writeIni(QStringLiteral("Log"), QStringLiteral(" yes "));
    }

    // ASSERT_TRUE leaves just this helper. A write that fails in the middle of a test marks the
    // test as failed, but the test body goes on with the old setting.
    void writeIni(const QString& key, const QString& value) {
        IniFile ini(home.file(QStringLiteral("QLCltNet.ini")));
        ASSERT_TRUE(ini.writeString(QStringLiteral("General"), key, value));
    }

    // The connection holds a pointer to the fixture, not to the client, so several clients of one
    // test write into the same list. A test with two of them has to wait for one request before it
    // starts the next.
    std::unique_ptr<CWEB> makeClient() {
        auto web = std::make_unique<CWEB>();
        QObject::connect(web.get(), &CWEB::StateChanged,
                         [this](qint16 state) { events.append(state); });
        return web;
    }

    // Waits until the request has ended (10, 11 or 12) and a little longer, so that an
    // event that should not come has its chance. The limit only ends a request that hangs.
    QList<qint16> wait(int afterEndMs = 100) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(60000);
        // Two things end this loop: an end state in the list, or the limit firing, which makes the
        // single-shot timer inactive. In the second case the list comes back without an end state
        // and the caller's comparison fails.
        while (limit.isActive() && !ended())
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // The second stage runs the loop once more for afterEndMs. With 0 the quit comes as soon
        // as the loop handles its timers, which is enough where a late event is not the point of
        // the test.
        QTimer::singleShot(afterEndMs, &loop, &QEventLoop::quit);
        loop.exec();
        // The list is handed over and emptied, so the next call sees just what came after this
        // one. Callers compare the whole list: an extra state before or after the end fails them
        // as well.
        const QList<qint16> seen = events;
        events.clear();
        return seen;
    }
    // As the tests below show, 12 is a reply taken whole, 11 an error with its number in
    // ResponseCode, and 10 a connection that the server closed too early. Other states do not stop
    // the wait.
    bool ended() const {
        for (qint16 e : events)
            if (e == 10 || e == 11 || e == 12)
                return true;
        return false;
    }
    // The path has to bring its own leading slash, since it is simply appended to the server's
    // address.
    QString url(const QString& path) const { return server.baseUrl() + path; }

    TempHome home;
    HttpsTestServer server;
    // Takes the message boxes an error would show, so that no test stops at one, and counts them.
    // Tests that need the count of a single round make another such object inside their loop.
    ScopedMessageAnswers messages;
    QList<qint16> events;
};

} // namespace

TEST_F(CWEBTest, RequestsAsTheOperationAsks) {
    // An empty method makes the route answer whatever operation arrives, so the reply can report
    // the method as the server saw it.
    server.route("", "/echo", [](const RecordedRequest& r) {
        return ScriptedReply::text("got " + r.method + " " + r.body);
    });
    // The first three fields go into Navigate; the last three are what the server must have
    // recorded.
    struct Case {
        const char* operation;
        QString data;
        QString header;
        QByteArray method;
        QByteArray body;
        QByteArray contentType;
    };
    const Case cases[] = {
        {"GET", QStringLiteral("ignored=1"), {}, "GET", {}, {}},
        {"POST",
         QStringLiteral("a=1&b=2"),
         {},
         "POST",
         "a=1&b=2",
         "application/x-www-form-urlencoded"},
        // Only "POST" exactly sends the data.
        {"post", QStringLiteral("a=1"), {}, "post", {}, {}},
        {"POST", QStringLiteral("line\r\n"), QStringLiteral("Content-Type: text/plain\r\n"), "POST",
         "line\r\n", "text/plain"},
    };
    auto web = makeClient();
    ASSERT_TRUE(web->Initialized());
    EXPECT_EQ(web->Component(), QStringLiteral("MSInet"));
    // One client serves all cases in turn. The "post" case follows a real POST, so a body or
    // content type left over from the earlier request would show up in it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/echo?q=1")), QString::fromLatin1(c.operation),
                                c.data, c.header),
                  0);
        EXPECT_EQ(wait(), QList<qint16>{12});
        const RecordedRequest& r = server.requests().last();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, "/echo?q=1");
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("Content-Type"), c.contentType);
        // The echo ties the client's text to the recorded request: for the first case it is "got
        // GET " with nothing after the blank, because the data given to a GET is not sent.
        EXPECT_EQ(web->Data(),
                  QStringLiteral("got ") + QString::fromLatin1(c.method + " " + c.body));
        EXPECT_EQ(web->StatusCode(), QStringLiteral("200"));
        // The name is asked for in small letters and still finds the field. The value is the one
        // ScriptedReply::text puts in when a test sets no headers.
        EXPECT_EQ(web->GetHeader(QStringLiteral("content-type")),
                  QStringLiteral("text/html; charset=iso-8859-1"));
    }
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Data: \r\na=1&b=2"))) << log.toStdString();
    // Data that is not sent is not logged either, so the log cannot suggest that a GET carried it.
    EXPECT_FALSE(log.contains(QStringLiteral("ignored=1")));
    EXPECT_EQ(log.count(QStringLiteral("Data: ")), 2); // the two exact "POST"s
}

// Runs bodies in several character sets and framings through one client. A reply that names
// iso-8859-1 is read with the Windows meaning of the bytes 0x80 to 0x9F, while a named UTF-8 or
// ISO-8859-15 is followed.
TEST_F(CWEBTest, BodiesInPiecesAndCharacterSets) {
    // The two last bytes are the ones that matter: 0xE9 becomes é, and 0x80 becomes the euro sign,
    // which strict ISO-8859-1 does not have. The 1500 letters before them give the chunked body
    // some length.
    ScriptedReply chunked = ScriptedReply::text(QByteArray(1500, 'x') + "\xe9\x80");
    chunked.chunked = true;
    server.route("GET", "/chunked", chunked);
    ScriptedReply utf8 = ScriptedReply::text("Z\xc3\xbcrich");
    // Assigning the list replaces the default Content-Type instead of adding a second one. Tests
    // that want to keep the default append to the list.
    utf8.headers = {{"Content-Type", "text/plain; charset=UTF-8"}};
    server.route("GET", "/utf8", utf8);
    // The parameter as the standard also allows it: quoted, blanks around "=", no hyphen.
    const char* const utf8Forms[] = {"text/plain; charset=\"utf-8\"", "text/plain; charset = utf-8",
                                     "text/plain;charset=UTF8", "text/plain; charset=\"utf-8;\""};
    // These three bytes differ between the two Latin sets: 0xA4, 0xBD and 0xBE are €, œ and Ÿ
    // here, but ¤, ½ and ¾ in ISO-8859-1. A client that ignored the name would give the wrong
    // text.
    ScriptedReply latin9 = ScriptedReply::text("Preis: 5 \xa4, \xbd\xbe");
    latin9.headers = {{"Content-Type", "text/plain; charset=ISO-8859-15"}};
    server.route("GET", "/latin9", latin9);
    for (const char* form : utf8Forms) {
        ScriptedReply reply = ScriptedReply::text("Zahlung f\xc3\xbcr M\xc3\xbcller");
        reply.headers = {{"Content-Type", form}};
        // The percent-encoded form itself is the path, which gives each spelling a route of its
        // own; the request below has to build the path in the same way to hit it.
        server.route("GET", "/utf8/" + QByteArray(form).toPercentEncoding(), reply);
    }
    server.route("GET", "/empty", ScriptedReply::text(""));
    // A byte at a time: characters and a mark cut between reads come out as in the whole body.
    ScriptedReply trickled = ScriptedReply::text(
        "\xEF\xBB\xBFZ\xC3\xBCrich\xEF\xBB\xBF 5 \xE2\x82\xAC \xF0\x9F\x92\xB6");
    trickled.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    trickled.trickleMs = 1;
    trickled.tricklePiece = 1;
    server.route("GET", "/trickled", trickled);

    auto web = makeClient();
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/trickled"))), 0);
    EXPECT_EQ(wait(), QList<qint16>{12});
    // The mark at the very start is dropped, the same three bytes after "rich" stay as a
    // character. The last character takes four bytes in the body and two units in the string, so a
    // decoder has to carry state across four reads.
    EXPECT_EQ(web->Data(),
              QString::fromUtf8("Z\xC3\xBCrich\xEF\xBB\xBF 5 \xE2\x82\xAC \xF0\x9F\x92\xB6"));
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/chunked"))), 0);
    EXPECT_EQ(wait(), QList<qint16>{12});
    // 1502 bytes give 1502 characters, which also shows that no chunk size or line end got into
    // the text.
    EXPECT_EQ(web->Data(), QString(1500, u'x') + QChar(0xE9) + QChar(0x20AC));
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/utf8"))), 0);
    EXPECT_EQ(wait(), QList<qint16>{12});
    EXPECT_EQ(web->Data(), QStringLiteral("Zürich"));
    for (const char* form : utf8Forms) {
        SCOPED_TRACE(form);
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/utf8/") +
                                    QString::fromLatin1(QByteArray(form).toPercentEncoding()))),
                  0);
        EXPECT_EQ(wait(), QList<qint16>{12});
        // Read with the default character set instead, the name would come out as "MÃ¼ller", so
        // this comparison tells whether the parameter was understood.
        EXPECT_EQ(web->Data(), QStringLiteral("Zahlung für Müller"));
    }
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/latin9"))), 0);
    EXPECT_EQ(wait(), QList<qint16>{12});
    EXPECT_EQ(web->Data(), QStringLiteral("Preis: 5 €, œŸ"));
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/empty"))), 0);
    EXPECT_EQ(wait(), QList<qint16>{12});
    // An empty reply is still a reply: it replaces the text of the request before it. A failed
    // request, in contrast, leaves the earlier text in place.
    EXPECT_EQ(web->Data(), QString());
}

// Sends status lines of many shapes and compares the three parts the client reports. A code has to
// be exactly three digits here: "0200" is refused as a whole instead of being read as 200 or 020.
TEST_F(CWEBTest, StatusLinePartsComeFromTheReaderOfEachReply) {
    // Each reply follows one of "HTTP/1.1 201 Created": nothing of that one may show.
    struct Case {
        QByteArray line;
        QList<qint16> events;
        QString version, code, info;
    };
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found",
         {12},
         QStringLiteral("HTTP/1.1"),
         QStringLiteral("404"),
         QStringLiteral("Not Found")},
        {"HTTP/1.1 500 Internal Server Error",
         {12},
         QStringLiteral("HTTP/1.1"),
         QStringLiteral("500"),
         QStringLiteral("Internal Server Error")},
        // No reason phrase, or more than one blank: the code all the same.
        {"HTTP/1.1 500", {12}, QStringLiteral("HTTP/1.1"), QStringLiteral("500"), QString()},
        {"HTTP/1.0 200", {12}, QStringLiteral("HTTP/1.0"), QStringLiteral("200"), QString()},
        {"HTTP/1.1 302", {12}, QStringLiteral("HTTP/1.1"), QStringLiteral("302"), QString()},
        {"HTTP/1.1  200 OK",
         {12},
         QStringLiteral("HTTP/1.1"),
         QStringLiteral("200"),
         QStringLiteral("OK")},
        {"HTTP/1.1 404\tNot Found",
         {12},
         QStringLiteral("HTTP/1.1"),
         QStringLiteral("404"),
         QStringLiteral("Not Found")},
        {"HTTP/1.1 302 ", {12}, QStringLiteral("HTTP/1.1"), QStringLiteral("302"), QString()},
        // No code: no reply, and no status at all.
        {"HTTP/1.0", {11}, QString(), QString(), QString()},
        {"HTTP/1.1 OK", {11}, QString(), QString(), QString()},
        {"HTTP/1.1 0200 OK", {11}, QString(), QString(), QString()},
    };
    server.route("GET", "/first", ScriptedReply::text("1", "HTTP/1.1 201 Created"));
    auto web = makeClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.constData());
        // Setting the route again replaces the reply of the round before, so the same path serves
        // each case.
        server.route("GET", "/second", ScriptedReply::text("2", c.line));
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/first"))), 0);
        ASSERT_EQ(wait(0), QList<qint16>{12});
        // This makes sure the earlier status really is in place; without it, empty parts after a
        // refused reply would prove nothing.
        ASSERT_EQ(web->StatusCode(), QStringLiteral("201"));
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/second"))), 0);
        EXPECT_EQ(wait(0), c.events);
        EXPECT_EQ(web->HTTPVersion(), c.version);
        EXPECT_EQ(web->StatusCode(), c.code);
        EXPECT_EQ(web->StatusInfo(), c.info);
        if (c.events == QList<qint16>{12}) {
            EXPECT_EQ(web->Data(), QStringLiteral("2"));
            // The first line of the whole header is the status line as it came, with its double
            // blank, tab or trailing blank, even though the parts above were read without them.
            EXPECT_EQ(web->GetHeader().section(QStringLiteral("\r\n"), 0, 0),
                      QString::fromLatin1(c.line));
        } else {
            // This number also comes back for folded header lines and for doubled lengths in the
            // tests below: the client uses it for a reply it will not take.
            EXPECT_EQ(web->ResponseCode(), 12152);
        }
    }
}

TEST_F(CWEBTest, AFoldedHeaderLineRefusesTheReply) {
    // The client's header lookup reads the fields the reader took: a folded line is refused,
    // never dropped.
    ScriptedReply folded = ScriptedReply::text("x");
    // The line break and the blank inside the value make " gzip" a line of its own on the wire,
    // which is a continuation of the field before it.
    folded.headers = {{"Content-Encoding", "identity\r\n gzip"}};
    server.route("GET", "/folded", folded);
    ScriptedReply plain = ScriptedReply::text("x");
    // Two fields with names that differ in letter case only: the lookup must give the first one.
    // The blanks around "a b" are cut off, the one inside stays.
    plain.headers = {{"X-Trace", " a b "}, {"x-trace", "second"}};
    server.route("GET", "/plain", plain);
    auto web = makeClient();
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/folded"))), 0);
    EXPECT_EQ(wait(0), QList<qint16>{11});
    EXPECT_EQ(web->ResponseCode(), 12152);
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/plain"))), 0);
    EXPECT_EQ(wait(0), QList<qint16>{12});
    EXPECT_EQ(web->GetHeader(QStringLiteral("X-TRACE")), QStringLiteral("a b"));
    // The list assigned above holds no Content-Type, and a field that is not there reads as an
    // empty string, not as an error.
    EXPECT_EQ(web->GetHeader(QStringLiteral("Content-Type")), QString());
}

// The letters and digits and the signs -_.~*!'() stay as they are; the other characters tried here
// become % and two hex digits for each byte.
TEST_F(CWEBTest, URLEncodeVectors) {
    auto web = makeClient();
    // Characters of the Windows Western set are encoded as their one byte, so € gives %80. U+0109
    // is not in that set and goes out as its two UTF-8 bytes, %C4%89.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a b&c"), QStringLiteral("a%20b%26c")},
        {QStringLiteral(" ;/?:@&=+"), QStringLiteral("%20%3B%2F%3F%3A%40%26%3D%2B")},
        {QStringLiteral("Az09-_.~*!'()"), QStringLiteral("Az09-_.~*!'()")},
        // A "%" or "#" would change what the server decodes; so would the bytes beyond ASCII.
        {QStringLiteral("50%#1"), QStringLiteral("50%25%231")},
        {QStringLiteral("\t\r\n"), QStringLiteral("%09%0D%0A")},
        {QStringLiteral("éü€"), QStringLiteral("%E9%FC%80")},
        {QString(QChar(0x0109)), QStringLiteral("%C4%89")},
        {QString(), QString()},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(web->URLEncode(text), encoded) << text.toStdString();
}

TEST_F(CWEBTest, AnEncodedPasswordArrivesAsTyped) {
    server.route("POST", "/login", ScriptedReply::text("ok"));
    auto web = makeClient();
    // The password holds the characters that would break a form: "&" and "=" split fields, "+"
    // reads as a blank, and the literal "%25" would shrink to "%" if its percent sign went out
    // unencoded.
    const QString password = QStringLiteral("p%25 ss#wörd&=+;/?:@");
    // Just the value is encoded. The "=" and "&" that build the form have to stay plain, or the
    // server would see one single field.
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/login")), QStringLiteral("POST"),
                            QStringLiteral("UserID=u1&PassWord=") + web->URLEncode(password)),
              0);
    ASSERT_EQ(wait(), QList<qint16>{12});
    const QList<FormField> form = HttpsTestServer::parseForm(server.requests().last().body);
    // Two fields mean that no "&" of the password arrived as a separator.
    ASSERT_EQ(form.size(), 2);
    EXPECT_EQ(form[1].value, password);
}

// Sends secrets in form data, in an address, in a header and in an upload, and looks for the
// masked wording in the log. The masks depend on the key: password keys give PASSWORD, Addition
// and p_strl_nr give ADDITION, p_sess_id gives SESSION.
TEST_F(CWEBTest, SecretsNeverReachTheLog) {
    server.route("", "/s", ScriptedReply::text("ok"));
    struct Case {
        const char* operation;
        QString query;
        QString data;
        QString header;
        QString logged; // must appear in the log
    };
    // An upload has no key and value pairs to mask, so the log gets its length in place of the
    // text. The expected number is taken from this string and follows when the text changes.
    const QString multipart =
        QStringLiteral("--B\r\nContent-Disposition: form-data; name=\"file\"\r\n"
                       "\r\nSECRETFILE\r\n--B--\r\n");
    // In the case with the zero character the length is 4 + 1 + 10 = 15: the zero counts, and it
    // is enough to keep the data out of the log although no multipart header was given.
    const Case cases[] = {
        {"POST",
         {},
         QStringLiteral("UserID=u1&PassWord=SECRET1&Addition=SECRET2&mode=2"),
         {},
         QStringLiteral("UserID=u1&PassWord=PASSWORD&Addition=ADDITION&mode=2")},
        {"POST",
         {},
         QStringLiteral("UserID=u1&PassWord=SECRET3"),
         {},
         QStringLiteral("UserID=u1&PassWord=PASSWORD\r\n")},
        // Every occurrence of either key, in any letter case.
        {"POST",
         {},
         QStringLiteral("PassWord=SECRET4&p_passw=SECRET5&PASSWORD=SECRET6"),
         {},
         QStringLiteral("PassWord=PASSWORD&p_passw=PASSWORD&PASSWORD=PASSWORD")},
        {"GET",
         QStringLiteral("?p_userid=u2&p_passw=SECRET7&p_strl_nr=SECRET8&p_etn_nr=9"),
         {},
         {},
         QStringLiteral("/s?p_userid=u2&p_passw=PASSWORD&p_strl_nr=ADDITION&p_etn_nr=9")},
        {"POST",
         {},
         QStringLiteral("p_sess_id=SECRET9&x=1"),
         {},
         QStringLiteral("p_sess_id=SESSION&x=1")},
        // An uploaded file is not written out, however it is framed.
        {"POST",
         {},
         multipart,
         QStringLiteral("Content-Type: multipart/form-data; boundary=B\r\n"),
         QStringLiteral("(%1 characters, not shown)").arg(multipart.size())},
        {"POST",
         {},
         QStringLiteral("HEAD") + QChar(0) + QStringLiteral("SECRETFILE"),
         {},
         QStringLiteral("(15 characters, not shown)")},
        {"GET",
         {},
         {},
         QStringLiteral("Authorization: Basic SECRETA\r\nX-Trace: 1\r\n"),
         QStringLiteral("Header: Authorization: HIDDEN\r\nX-Trace: 1")},
    };
    auto web = makeClient();
    for (const Case& c : cases) {
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/s") + c.query),
                                QString::fromLatin1(c.operation), c.data, c.header),
                  0);
        ASSERT_EQ(wait(0), QList<qint16>{12});
        // This proves that the request was logged at all. Without it, the search for secrets
        // further down would also pass on an empty log.
        EXPECT_TRUE(logText().contains(c.logged)) << c.logged.toStdString();
    }
    const QString log = logText();
    // The secrets above all begin with the same word and none of the masks contains it, so a
    // single search covers them. A new case has to follow that naming or it goes unchecked.
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET"))) << log.toStdString();
    // What was sent is untouched.
    EXPECT_EQ(server.requests().at(0).body, "UserID=u1&PassWord=SECRET1&Addition=SECRET2&mode=2");
    // Index 7 is the eighth and last case, the one with the Authorization header. A case inserted
    // before it moves the index.
    EXPECT_EQ(server.requests().at(7).header("Authorization"), "Basic SECRETA");
}

// A client runs one request at a time. Navigate returns before the reply is there, and until the
// end state has come, further calls return 35764 and change nothing about the running request.
TEST_F(CWEBTest, ASecondRequestWhileOneRunsIsRefusedAndTheFirstCompletes) {
    ScriptedReply late = ScriptedReply::text("first");
    late.delayMs = 400;
    server.route("GET", "/late", late);
    server.route("", "/other", ScriptedReply::text("second"));
    auto web = makeClient();
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/late"))), 0);
    EXPECT_EQ(web->Navigate(url(QStringLiteral("/other"))), 35764);
    EXPECT_EQ(
        web->Navigate(url(QStringLiteral("/other")), QStringLiteral("POST"), QStringLiteral("a=1")),
        35764);
    // The longer wait leaves room for a second end state, in case a refused call had been started
    // after all. The single entry shows that refused calls raise no state.
    EXPECT_EQ(wait(300), QList<qint16>{12});
    EXPECT_EQ(web->Data(), QStringLiteral("first"));
    // The server's own count confirms it: neither refused request was sent.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(
        logText().contains(QStringLiteral("Navigate Error #35764# Still executing last request")));
    // Once it has ended, the next one goes.
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/other"))), 0);
    EXPECT_EQ(wait(), QList<qint16>{12});
    EXPECT_EQ(web->Data(), QStringLiteral("second"));
}

// Lets the server hang up once before any reply and once inside the body. Both end in state 10,
// the text of the last good request stays readable, and the status does not: text and status
// follow different rules after a failure.
TEST_F(CWEBTest, AServerThatClosesEarlyGivesDisconnectedAndKeepsThePreviousData) {
    server.route("GET", "/ok", ScriptedReply::text("previous", "HTTP/1.1 202 Accepted"));
    ScriptedReply noReply;
    noReply.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
    ScriptedReply halfBody = ScriptedReply::text("0123456789");
    halfBody.misbehave = ScriptedReply::Misbehave::CloseInBody;
    server.route("GET", "/noreply", noReply);
    server.route("GET", "/half", halfBody);
    auto web = makeClient();
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/ok"))), 0);
    ASSERT_EQ(wait(), QList<qint16>{12});
    for (const char* path : {"/noreply", "/half"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(web->Navigate(url(QString::fromLatin1(path))), 0);
        EXPECT_EQ(wait(), QList<qint16>{10});
        EXPECT_EQ(web->Data(), QStringLiteral("previous"));
        // The status was the earlier request's: this one has none.
        EXPECT_EQ(web->StatusCode(), QString());
        EXPECT_EQ(web->StatusInfo(), QString());
        EXPECT_EQ(web->HTTPVersion(), QString());
    }
    // State 10 shows no message box, unlike state 11, so the caller has to react to the state
    // itself.
    EXPECT_EQ(messages.count(), 0);
}

// Without a length, the end of the connection is the only sign that a body is complete. TLS marks
// a proper end with a close notification, so a connection that drops without it may have lost the
// rest.
TEST_F(CWEBTest, ABodyWithoutLengthIsWholeOnlyWhenTheServerEndedTheSecureChannel) {
    server.route("GET", "/ok", ScriptedReply::text("previous", "HTTP/1.1 202 Accepted"));
    struct Case {
        const char* name;
        bool untilClose;
        ScriptedReply::Misbehave misbehave;
        QList<qint16> events;
    };
    // The first two cases send the same bytes and differ only in how the connection ends, which is
    // what decides between 12 and 10.
    const Case cases[] = {
        {"to the end, closed properly", true, ScriptedReply::Misbehave::None, {12}},
        {"to the end, cut", true, ScriptedReply::Misbehave::DropWithoutCloseNotify, {10}},
        // The length says where the body ends; how the connection ends does not matter.
        {"with its length, cut", false, ScriptedReply::Misbehave::DropWithoutCloseNotify, {12}},
    };
    const QByteArray body = QByteArray("0123456789\r\n").repeated(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedReply reply = ScriptedReply::text(body);
        reply.untilClose = c.untilClose;
        reply.misbehave = c.misbehave;
        server.route("GET", "/body", reply);
        // A new client per case, so the connection and the text of one round have no part in the
        // next.
        auto web = makeClient();
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/ok"))), 0);
        ASSERT_EQ(wait(0), QList<qint16>{12});
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/body"))), 0);
        EXPECT_EQ(wait(), c.events);
        if (c.events == QList<qint16>{12}) {
            EXPECT_EQ(web->Data(), QString::fromLatin1(body));
            EXPECT_EQ(web->StatusCode(), QStringLiteral("200"));
        } else {
            EXPECT_EQ(web->Data(), QStringLiteral("previous")); // nothing of the cut reply
            // No status of the earlier request stands in for the cut one's.
            EXPECT_EQ(web->StatusCode(), QString());
        }
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(CWEBTest, AResponseThatGivesItsLengthTwiceIsRefused) {
    // The first length is 5 each time. Even the harmless-looking pair 5 and 5 is refused, so the
    // rule is about giving the length twice and not about the two values differing.
    for (const QByteArray& second : {QByteArray("5"), QByteArray("7")}) {
        SCOPED_TRACE(second.toStdString());
        // The body has seven characters, so 5 would give "hello" and 7 the whole text: taking
        // either length would produce a plausible reply, and the check for empty data would catch
        // it.
        ScriptedReply reply = ScriptedReply::text("hello12");
        reply.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("5")));
        reply.headers.append(qMakePair(QByteArray("Content-Length"), second));
        server.route("GET", "/twice", reply);
        ScopedMessageAnswers boxes;
        auto web = makeClient();
        ASSERT_EQ(web->Navigate(url(QStringLiteral("/twice"))), 0);
        EXPECT_EQ(wait(), QList<qint16>{11});
        EXPECT_EQ(web->ResponseCode(), 12152);
        EXPECT_EQ(web->Data(), QString());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("Host Error #12152 ")));
    }
}

// Sets the limit to one second and tries three servers against it: one that is slow but steady,
// one that is silent, and one that sends nothing but interim replies. Just the first may succeed.
TEST_F(CWEBTest, TheTimeOutCountsSilenceNotTheWholeTransfer) {
    writeIni(QStringLiteral("RequestTimeout"), QStringLiteral("1"));
    // Three seconds of body in small pieces: three times the limit, never a second of silence.
    ScriptedReply slow = ScriptedReply::text(QByteArray(1200, 'v'));
    // 1200 bytes in pieces of 40 are 30 pieces, at 100 ms each about three seconds. The pause
    // between pieces is a tenth of the limit, which leaves room for a busy machine.
    slow.trickleMs = 100;
    slow.tricklePiece = 40;
    server.route("GET", "/slow", slow);
    ScriptedReply stalled = ScriptedReply::text("late");
    // The silence lasts four times the limit, so the time-out has to come first.
    stalled.delayMs = 4000;
    server.route("GET", "/stalled", stalled);
    auto web = makeClient();
    EXPECT_EQ(web->RequestTimeout(), 1);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/slow"))), 0);
    EXPECT_EQ(wait(0), QList<qint16>{12});
    // The lower bound is below the three seconds planned, but twice the limit. If the body came at
    // once, the test would say nothing about the limit.
    EXPECT_GE(clock.elapsed(), 2000); // it really outlasted the limit
    EXPECT_EQ(web->Data(), QString(1200, u'v'));
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/stalled"))), 0);
    EXPECT_EQ(wait(0), QList<qint16>{11});
    EXPECT_EQ(web->ResponseCode(), 12002);
    // One box in total: the stalled request raised it and the slow one raised none.
    EXPECT_EQ(messages.count(), 1);
    // Interim replies, however many, are no answer: they do not hold the request open.
    ScriptedReply continues = ScriptedReply::text("never");
    // The interim replies come every 300 ms, well inside the one-second limit. If they restarted
    // the count, this request would never time out.
    continues.interimEveryMs = 300;
    server.route("POST", "/continues", continues);
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/continues")), QStringLiteral("POST"),
                            QStringLiteral("a=1")),
              0);
    EXPECT_EQ(wait(0), QList<qint16>{11});
    EXPECT_EQ(web->ResponseCode(), 12002);
    EXPECT_EQ(messages.count(), 2);
    // Outside the range, or no number: the default.
    for (const char* value : {"0", "abc", "99999"}) {
        writeIni(QStringLiteral("RequestTimeout"), QString::fromLatin1(value));
        // Each value gets a new client, which reads the ini file as it now stands.
        EXPECT_EQ(makeClient()->RequestTimeout(), 60) << value;
    }
}

// Checks the second limit, the one on the whole transfer. The limit on silence keeps its default
// of 60 seconds here, so it cannot be what ends the request.
TEST_F(CWEBTest, AServerThatKeepsTricklingIsHeldNoLongerThanTheTransferTimeout) {
    // 64 bytes every 50 ms: never silent, whole only after 15 s; the limit is one second.
    ScriptedReply slow = ScriptedReply::text(QByteArray(64 * 300, 'x'));
    slow.trickleMs = 50;
    server.route("GET", "/slow", slow);
    writeIni(QStringLiteral("TransferTimeout"), QStringLiteral("1"));
    auto web = makeClient();
    EXPECT_EQ(web->TransferTimeout(), 1);
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/slow"))), 0);
    EXPECT_EQ(wait(0), QList<qint16>{11});
    // Both limits report the same number, so a caller cannot tell from it which of them ended the
    // request.
    EXPECT_EQ(web->ResponseCode(), 12002);
    // The part of the body that had arrived is not handed out.
    EXPECT_EQ(web->Data(), QString());
    for (const char* value : {"0", "abc", "86401", ""}) {
        writeIni(QStringLiteral("TransferTimeout"), QString::fromLatin1(value));
        EXPECT_EQ(makeClient()->TransferTimeout(), 900) << value;
    }
}

TEST_F(CWEBTest, ALargeBodyIsHeldOnceAsText) {
    // The client runs in a process of its own, whose peak memory is its alone. A body of
    // 16 MiB may add its text (two bytes a character) and the read buffers, no copy of it: its
    // bytes held beside its text, or its text twice, would pass half a body over the text.
    constexpr qsizetype size = 16 * 1024 * 1024;
    // One line is 24 bytes long, and 16 MiB is not a multiple of that. Rounding up gives 699051
    // lines or 16777224 bytes, and left() cuts the 8 extra ones. Each byte becomes one character,
    // so the count of characters must equal the size.
    const QByteArray line = "Zahlung \xE4\xF6\xFC \x80 1'234.50\r\n";
    const QByteArray body = line.repeated(size / line.size() + 1).left(size);
    ASSERT_EQ(body.size(), size);
    // The chunk is framed by hand: the size in hex, 1000000, then the body, then the closing chunk
    // of size 0. It arrives as one chunk of the full size, the case in which a reader could be
    // tempted to collect it before decoding.
    ScriptedReply oneChunk =
        ScriptedReply::text(QByteArray::number(size, 16) + "\r\n" + body + "\r\n0\r\n\r\n");
    oneChunk.headers = {{"Transfer-Encoding", "chunked"}};
    oneChunk.untilClose = true; // the chunks are written out here
    const struct {
        const char* name;
        ScriptedReply reply;
    } cases[] = {
        {"length", ScriptedReply::text(body)},
        {"one chunk", oneChunk},
    };
    // The probe fetches this one first, so that libraries, certificates and the connection code
    // are loaded before it takes its first reading and do not count as growth.
    server.route("GET", "/small", ScriptedReply::text("small"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/large", c.reply);
        QProcess probe;
        // The probe inherits the environment of this process, and with it the home folder, where
        // it finds the CA file that SetUp wrote.
        probe.start(QStringLiteral(QL_BODY_PROBE),
                    {url(QStringLiteral("/small")), url(QStringLiteral("/large"))});
        ASSERT_TRUE(probe.waitForStarted(60000));
        QElapsedTimer clock;
        clock.start();
        // This process keeps handling its events while the probe runs, which a blocking wait for
        // the probe would prevent. After 300 seconds the loop gives up and the next check fails.
        while (probe.state() != QProcess::NotRunning && clock.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(probe.state(), QProcess::NotRunning);
        const QByteArray output = probe.readAllStandardOutput().trimmed();
        ASSERT_EQ(probe.exitCode(), 0) << output.toStdString();
        const QList<QByteArray> numbers = output.split(' ');
        ASSERT_EQ(numbers.size(), 3) << output.toStdString();
        // The probe prints the peak before and after in KiB, hence the factor 1024. A peak never
        // falls, so the difference is not negative.
        const qint64 grownBytes = (numbers[1].toLongLong() - numbers[0].toLongLong()) * 1024;
        EXPECT_EQ(numbers[2].toLongLong(), size);
        // The bound is 2.5 times the body, 40 MiB: 32 MiB for the text and 8 MiB to spare. The
        // bytes kept beside the text would need 48 MiB, the text twice 64 MiB.
        EXPECT_LE(grownBytes, 2 * size + size / 2)
            << "peak grew by " << double(grownBytes) / size << " times the body";
    }
}

TEST_F(CWEBTest, TheClientsOwnWordingReplacesTheHostErrorBox) {
    auto web = makeClient();
    QList<qint32> asked;
    // The client asks this function for a text by error number. An empty answer means that the
    // engine's own wording is shown, which the second request below relies on.
    web->setErrorText([&asked](qint32 number) {
        asked << number;
        return number == 12029 ? QStringLiteral("Le serveur est injoignable.") : QString();
    });
    // A port nobody listens on: the connection is refused.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the socket again leaves a number that was
    // valid a moment ago and that nobody now serves.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    ASSERT_EQ(web->Navigate(QStringLiteral("https://127.0.0.1:%1/x").arg(port)), 0);
    EXPECT_EQ(wait(0), QList<qint16>{11});
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().prompt, QStringLiteral("Le serveur est injoignable."));
    // A number the client has no text for keeps the engine's.
    ScriptedReply reply = ScriptedReply::text("x");
    // Two different lengths are used merely as a quick way to a second error number, one for which
    // the function above has no text.
    reply.headers = {{"Content-Length", "1"}, {"Content-Length", "2"}};
    server.route("GET", "/bad", reply);
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/bad"))), 0);
    EXPECT_EQ(wait(0), QList<qint16>{11});
    ASSERT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.last().prompt.startsWith(QStringLiteral("Host Error #12152 ")));
    // The function was asked once for each error, in order. The extra parentheses keep the comma
    // in the braces from splitting the macro's arguments.
    EXPECT_EQ(asked, (QList<qint32>{12029, 12152}));
    // The log keeps the number even when the box shows the replaced text, so the cause of the
    // error can still be found.
    EXPECT_TRUE(logText().contains(QStringLiteral("Error #12029 "))) << logText().toStdString();
}

TEST_F(CWEBTest, AServerTheClientCannotVerifyEndsInError) {
    struct Case {
        const char* name;
        QString caFile; // empty: the system's store, which does not hold the test CA
        QString host;
    };
    const Case cases[] = {
        {"another CA", TestCertificates::shared().otherCaFile(), QStringLiteral("127.0.0.1")},
        {"system store", QString(), QStringLiteral("127.0.0.1")},
    };
    server.route("", "/", ScriptedReply::text("must not be read"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini(home.file(QStringLiteral("QLCltNet.ini")));
        // SetUp wrote the test CA into the file, so the key has to be removed for the client to
        // fall back to the system's store.
        if (c.caFile.isEmpty())
            ini.removeKey(QStringLiteral("General"), QStringLiteral("CAFile"));
        else
            ini.writeString(QStringLiteral("General"), QStringLiteral("CAFile"), c.caFile);
        ScopedMessageAnswers boxes;
        auto web = makeClient();
        ASSERT_EQ(
            web->Navigate(QStringLiteral("https://%1:%2/").arg(c.host).arg(server.serverPort())),
            0);
        EXPECT_EQ(wait(), QList<qint16>{11});
        EXPECT_EQ(web->ResponseCode(), 12045);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("Host Error #12045 ")))
            << boxes.last().prompt.toStdString();
        // The mask leaves the icon bits of the box style and drops the bits for the buttons, so
        // the check holds whatever buttons the box has.
        EXPECT_EQ(boxes.last().style & 0xF0, int(MQLGlobal::vbCritical));
        EXPECT_EQ(web->Data(), QString());
    }
    // The certificate is checked during the handshake, before a request goes out: the server saw
    // none, so no address or data reached a host that was not verified.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CWEBTest, PortsAndSchemes) {
    auto web = makeClient();
    EXPECT_EQ(web->Navigate(QStringLiteral("https://127.0.0.1:65536/x")), 6);
    EXPECT_EQ(web->Navigate(QStringLiteral("https://127.0.0.1:0/x")), 6);
    EXPECT_EQ(web->Navigate(QStringLiteral("https://127.0.0.1:8o/x")), 13);
    EXPECT_EQ(web->Navigate(QStringLiteral("ftp://127.0.0.1/x")), 12006);
    EXPECT_EQ(web->Navigate(QStringLiteral("https://127.0.0.1")), 12007); // no "/" after the host
    // A request refused at the call raises no state. Code that waits for an end state must look at
    // the return value first, or it waits for nothing.
    EXPECT_TRUE(events.isEmpty());
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Navigate Error #6# Overflow")));
    EXPECT_TRUE(log.contains(QStringLiteral("Navigate Error #13# Type mismatch")));
    // The test server's port is an ephemeral one, above 32767 on Linux: every other test
    // shows that such ports work.
    server.route("GET", "/x", ScriptedReply::text("x"));
    // The scheme in capitals works too, because the split compares it in upper case, and the same
    // client is still usable after five refusals.
    ASSERT_EQ(web->Navigate(QStringLiteral("HTTPS://127.0.0.1:%1/x").arg(server.serverPort())), 0);
    EXPECT_EQ(wait(), QList<qint16>{12});
}

TEST_F(CWEBTest, CookiesTheServerSetsGoBackToIt) {
    ScriptedReply login = ScriptedReply::text("in");
    // Appending keeps the default Content-Type beside the cookie.
    login.headers.append(
        qMakePair(QByteArray("Set-Cookie"), QByteArray("SID=abc123; Path=/; Secure; HttpOnly")));
    server.route("POST", "/login", login);
    server.route("GET", "/next", ScriptedReply::text("next"));
    auto web = makeClient();
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/next"))), 0);
    ASSERT_EQ(wait(0), QList<qint16>{12});
    // The request before the login carries no cookie, so the one seen later can only come from the
    // login's reply.
    EXPECT_EQ(server.requests().last().header("Cookie"), QByteArray());
    ASSERT_EQ(
        web->Navigate(url(QStringLiteral("/login")), QStringLiteral("POST"), QStringLiteral("a=1")),
        0);
    ASSERT_EQ(wait(0), QList<qint16>{12});
    ASSERT_EQ(web->Navigate(url(QStringLiteral("/next"))), 0);
    ASSERT_EQ(wait(0), QList<qint16>{12});
    // Just the name and the value go back; Path, Secure and HttpOnly are instructions to the
    // client and are not sent.
    EXPECT_EQ(server.requests().last().header("Cookie"), QByteArray("SID=abc123"));
    // Another object is another session.
    auto other = makeClient();
    ASSERT_EQ(other->Navigate(url(QStringLiteral("/next"))), 0);
    ASSERT_EQ(wait(0), QList<qint16>{12});
    EXPECT_EQ(server.requests().last().header("Cookie"), QByteArray());
}

// Two settings decide which engine a client gets: the component name in the ini file and the
// browser path among the options. "inet" in any letter case and with blanks around it wins even
// over a Netscape path.
TEST_F(CWEBTest, EngineChoice) {
    struct Case {
        const char* component;
        const char* browserDirectory; // nullptr: no setting
        bool initialized;
    };
    const Case cases[] = {
        {"  inet ", "C:\\Programs\\Netscape\\NETSCAPE.EXE", true},
        {"", nullptr, true},
        {"anything", nullptr, true},
        {"Netscape Navigator", nullptr, true},
        {"", "C:\\Programs\\Communicator\\Program\\NetScape.exe", true},
        // The polling engine only, and its component cannot be made: the object is dead.
        {"NETSCAPE NAVIGATOR", "no component", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        writeIni(QStringLiteral("Component"), QString::fromLatin1(c.component));
        clsRegistry options;
        ASSERT_TRUE(options.Initialize(HKEY_LOCAL_MACHINE,
                                       QStringLiteral("Software\\vandel\\Quillora\\9.0\\Options")));
        // "no component" is no path but a marker in the table: it leaves the browser setting empty
        // and writes a ProgId that cannot be created.
        const bool noComponent = c.browserDirectory && !qstrcmp(c.browserDirectory, "no component");
        options.SetString(QStringLiteral("Browser Directory"),
                          c.browserDirectory && !noComponent
                              ? QString::fromLatin1(c.browserDirectory)
                              : QString());
        // Written in each round, since the file outlives the round and the name from one case
        // would otherwise reach the next.
        IniFile(home.file(QStringLiteral("QLCltNet.ini")))
            .writeString(QStringLiteral("Netscape"), QStringLiteral("ProgId"),
                         noComponent ? QStringLiteral("No.Such.Component")
                                     : QStringLiteral("Netscape.Network.1"));
        CWEB web;
        EXPECT_EQ(web.Initialized(), c.initialized);
        if (c.initialized) {
            // The same choice worked out from the table: not "inet", and either "Netscape" in the
            // component name or a browser path. "anything" without a path therefore ends as
            // MSInet.
            const bool netscape =
                QString::fromLatin1(c.component).trimmed().toUpper() != QStringLiteral("INET") &&
                (QString::fromLatin1(c.component)
                     .contains(QStringLiteral("Netscape"), Qt::CaseInsensitive) ||
                 c.browserDirectory);
            EXPECT_EQ(web.Component(),
                      netscape ? QStringLiteral("Netscape") : QStringLiteral("MSInet"));
            continue;
        }
        // The unary plus turns each lambda into a plain function pointer. Without it the four
        // would have four different types and could not stand in one list.
        for (auto call : {+[](CWEB& w) { w.Navigate(QStringLiteral("https://127.0.0.1/")); },
                          +[](CWEB& w) { w.URLEncode(QStringLiteral("a")); },
                          +[](CWEB& w) { w.Component(); }, +[](CWEB& w) { w.Data(); }}) {
            try {
                call(web);
                // Reached only when the call did not throw. A dead client has to raise 91 on each
                // of these calls instead of returning an empty value.
                ADD_FAILURE() << "no error 91";
            } catch (const AppError& e) {
                EXPECT_EQ(e.Number, 91);
            }
        }
    }
}

// Runs the other engine through the same interface. It differs in several ways: "post" in small
// letters sends its data, "PUT" goes out as GET, and a 404 ends as state 11 with 404 as the
// response code.
TEST_F(CWEBTest, ThePollingEngine) {
    writeIni(QStringLiteral("Component"), QStringLiteral("NETSCAPE NAVIGATOR"));
    IniFile(home.file(QStringLiteral("QLCltNet.ini")))
        .writeString(QStringLiteral("Netscape"), QStringLiteral("Interval"), QStringLiteral("100"));
    server.route("", "/echo", [](const RecordedRequest& r) {
        return ScriptedReply::text("got " + r.method + " " + r.body);
    });
    server.route("GET", "/created", ScriptedReply::text("made", "HTTP/1.1 201 Created"));
    server.route("GET", "/missing",
                 ScriptedReply::text("<html>no</html>", "HTTP/1.1 404 Not Found"));
    ScriptedReply closes;
    closes.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
    server.route("GET", "/closes", closes);
    // Which fields are checked depends on the event: after 12 the data and the status, after 11
    // only the response code and the message box.
    struct Case {
        const char* path;
        const char* operation;
        QList<qint16> events;
        QString data;        // after 12
        QString statusCode;  // after 12
        QString statusInfo;  // after 12
        qint32 responseCode; // after 11
        QByteArray method;   // as the server saw it ("" when nothing arrived)
    };
    const Case cases[] = {
        {"/echo",
         "GET",
         {12},
         QStringLiteral("got GET "),
         QStringLiteral("200"),
         QStringLiteral("OK"),
         0,
         "GET"},
        // Any letter case of post posts the data; other operations are GETs.
        {"/echo",
         "post",
         {12},
         QStringLiteral("got POST a=1"),
         QStringLiteral("200"),
         QStringLiteral("OK"),
         0,
         "POST"},
        {"/echo",
         "PUT",
         {12},
         QStringLiteral("got GET "),
         QStringLiteral("200"),
         QStringLiteral("OK"),
         0,
         "GET"},
        // The server's own code, never a blanket 200.
        {"/created",
         "GET",
         {12},
         QStringLiteral("made"),
         QStringLiteral("201"),
         QStringLiteral("Not Info for error# 201"),
         0,
         "GET"},
        {"/missing", "GET", {11}, {}, {}, {}, 404, "GET"},
        {"/closes", "GET", {11}, {}, {}, {}, 0, "GET"},
    };
    auto web = makeClient();
    ASSERT_TRUE(web->Initialized());
    EXPECT_EQ(web->Component(), QStringLiteral("Netscape"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.operation);
        ScopedMessageAnswers boxes;
        // Counted before the call, so that the check below proves exactly one new request. The
        // engine polls repeatedly, and a poll must not turn into a second request.
        const qsizetype before = server.requests().size();
        ASSERT_EQ(web->Navigate(url(QString::fromLatin1(c.path)), QString::fromLatin1(c.operation),
                                QStringLiteral("a=1")),
                  0);
        EXPECT_EQ(wait(), c.events);
        ASSERT_EQ(server.requests().size(), before + 1);
        EXPECT_EQ(server.requests().last().method, c.method);
        if (c.events == QList<qint16>{12}) {
            EXPECT_EQ(web->Data(), c.data);
            EXPECT_EQ(web->StatusCode(), c.statusCode);
            EXPECT_EQ(web->StatusInfo(), c.statusInfo);
            EXPECT_EQ(boxes.count(), 0);
        } else {
            EXPECT_EQ(web->ResponseCode(), c.responseCode);
            ASSERT_EQ(boxes.count(), 1);
            // The whole text is compared: this engine shows the number alone. A server that closes
            // without a reply leaves 0, so the box then reads "Host Error #0".
            EXPECT_EQ(boxes.last().prompt, QStringLiteral("Host Error #%1").arg(c.responseCode));
        }
    }
    EXPECT_EQ(web->ResponseInfo(), QString()); // the last one failed without a server status
    EXPECT_EQ(web->GetHeader(), QString());
    EXPECT_EQ(web->HTTPVersion(), QString());
    // A request the component refuses is not started, and nothing follows.
    EXPECT_EQ(web->Navigate(QStringLiteral("ftp://127.0.0.1/x")), -1);
    QEventLoop settle;
    // The interval of 100 written at the top is raised to 500 ms, the lowest allowed, so 700 ms
    // cover at least one poll in case one had been started.
    QTimer::singleShot(700, &settle, &QEventLoop::quit); // longer than a poll
    settle.exec();
    EXPECT_TRUE(events.isEmpty());
    // A wrong CA fails as an error.
    writeIni(QStringLiteral("CAFile"), TestCertificates::shared().otherCaFile());
    // The new CA setting needs a new client; the one above was made with the right CA.
    auto untrusting = makeClient();
    ScopedMessageAnswers boxes;
    ASSERT_EQ(untrusting->Navigate(url(QStringLiteral("/echo"))), 0);
    EXPECT_EQ(wait(), QList<qint16>{11});
    EXPECT_EQ(boxes.count(), 1);
}

TEST(NetscapeStatus, IntervalAndTexts) {
    // Numbers are held between 500 and 2500: "100" gives 500 and "9000" gives 2500. Text that is
    // no number, or none at all, gives 1000. "-5" is a number, so it is raised to 500 and does not
    // fall back to the default.
    const std::pair<const char*, int> intervals[] = {
        {"100", 500},   {"9000", 2500}, {"abc", 1000}, {"1000", 1000},
        {" 750 ", 750}, {"", 1000},     {"-5", 500},
    };
    for (const auto& [text, ms] : intervals)
        EXPECT_EQ(NetscapePollInterval(QString::fromLatin1(text)), ms) << text;
    EXPECT_EQ(NetscapeStatusText(406), QStringLiteral("Acceptable"));
    EXPECT_EQ(NetscapeStatusText(407), QStringLiteral("Authentification Required"));
    EXPECT_EQ(NetscapeStatusText(505), QStringLiteral("HTTP Version not supported"));
    EXPECT_EQ(NetscapeStatusText(302), QStringLiteral("Not Info for error# 302"));
}
