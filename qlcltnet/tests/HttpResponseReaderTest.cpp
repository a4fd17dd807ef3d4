/*
 * Feeds raw HTTP/1.x response bytes to HttpResponseReader, without any network, and checks its
 * verdict and what it took from the head and the body. A response starts with reset(), or with
 * resetForTunnel() for a proxy's answer to CONNECT; then feed() takes the bytes in order, and
 * closed() reports the end of the connection where that matters. Most cases are table rows, and
 * several tables are fed byte by byte, in small pieces and whole, because the verdict must not
 * depend on where a read happens to cut. Complete is not final: further bytes can still turn it
 * into Invalid.
 */
#include "HttpResponseReader.h"
#include "ResponseBody.h"

#include <gtest/gtest.h>

namespace {

using R = HttpResponseReader::Result;

// Body and status also count when the result is NeedMore: a response cut short keeps what had
// arrived, such as "half" with status 200.
struct Outcome {
    R result;
    QByteArray body;
    int status;
};

// Feeds all the bytes in pieces of the given size, as a connection brings them, then closes
// it.
Outcome read(const QByteArray& bytes, qsizetype piece, bool head = false, bool close = true) {
    // Only Invalid stops the feeding. After Complete the rest still goes in, which is how extra
    // bytes are found: "helloEXTRA" with length 5, fed byte by byte, is Complete at the "o" and
    // Invalid at the "E". The piece size must be above zero if there are bytes, or the loop would
    // not advance.
    HttpResponseReader reader;
    reader.reset(head);
    R result = R::NeedMore;
    for (qsizetype at = 0; at < bytes.size() && result != R::Invalid; at += piece)
        result = reader.feed(bytes.mid(at, piece));
    // A body without length or chunks is complete only now, as the end of the connection is its
    // end. A refused response is not closed, so that its Invalid stays.
    if (result != R::Invalid && close)
        result = reader.closed();
    return {result, reader.body(), reader.status()};
}

} // namespace

TEST(HttpResponseReaderTest, FramingAndLimits) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // Whether the request was a HEAD: its reply may state a length, such as 99, yet has no
        // body.
        bool head;
        // The verdict after closed(), so NeedMore here means that the connection ended too early.
        R result;
        QByteArray body;
        int status;
    };
    // The row "chunks" shows the whole path: size 5 with an extension that is ignored, "hello",
    // size 1, "!", size 0, then one trailer line, giving "hello!". "ffffffffffffffff" just fits 64
    // bits and would be -1 if read as signed; "10000000000000000" is one more and would wrap to 0,
    // a false last chunk. A trailer line of the capped rows has 3 + 1000 + 2 = 1005 bytes, so 60
    // of them, 60300 bytes, must pass and 70 of them, 70350 bytes, must not.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, R::Complete, "hello",
         200},
        {"chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\n1\r\n!\r\n0\r\nT: "
         "1\r\n\r\n",
         false, R::Complete, "hello!", 200},
        {"until close", "HTTP/1.1 200 OK\r\n\r\nto the end", false, R::Complete, "to the end", 200},
        // Many chunks to a read, after an interim reply; and a byte past the last one.
        {"interim, then many chunks",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
             QByteArray("3\r\nabc\r\n").repeated(40) + "0\r\n\r\n",
         false, R::Complete, QByteArray("abc").repeated(40), 200},
        {"many chunks, a byte past the end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
             QByteArray("3\r\nabc\r\n").repeated(40) + "0\r\n\r\nX",
         false, R::Invalid, "", 200},
        {"interim first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx", false,
         R::Complete, "x", 201},
        {"HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", true, R::Complete, "", 200},
        {"204", "HTTP/1.1 204 No Content\r\n\r\n", false, R::Complete, "", 204},
        {"single blank", "HTTP/1.0 200\r\nContent-Length: 2\r\n\r\nok", false, R::Complete, "ok",
         200},
        {"two blanks", "HTTP/1.1  200 OK\r\nContent-Length: 2\r\n\r\nok", false, R::Complete, "ok",
         200},
        // A reply without a status is no reply.
        {"no code", "HTTP/1.0\r\nContent-Length: 2\r\n\r\nok", false, R::Invalid, "", 0},
        // Cut short: the server closed before the length or the last chunk.
        {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", false, R::NeedMore,
         "half", 200},
        {"short chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", false,
         R::NeedMore, "hel", 200},
        {"no head", "HTTP/1.1 200 OK\r\nContent-Le", false, R::NeedMore, "", 0},
        // Refused, never allocated.
        {"no status line", "<html>x</html>\r\n\r\n", false, R::Invalid, "", 0},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, R::Invalid, "",
         200},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false,
         R::Invalid, "", 200},
        {"negative chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n",
         false, R::Invalid, "", 200},
        {"huge chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nx",
         false, R::Invalid, "", 200},
        {"chunk without end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabXX",
         false, R::Invalid, "", 200},
        {"length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nok",
         false, R::Invalid, "", 200},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nokk",
         false, R::Invalid, "", 200},
        {"length list", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok", false, R::Invalid, "",
         200},
        {"head too long", "HTTP/1.1 200 OK\r\nX: " + QByteArray(70000, 'a') + "\r\n\r\n", false,
         R::Invalid, "", 0},
        {"length in hex", "HTTP/1.1 200 OK\r\nContent-Length: 0x2\r\n\r\nok", false, R::Invalid, "",
         200},
        {"length a word", "HTTP/1.1 200 OK\r\nContent-Length: lots\r\n\r\nok", false, R::Invalid,
         "", 200},
        {"chunk size past 64 bits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\nx", false,
         R::Invalid, "", 200},
        // A coding other than one "chunked" leaves the end of the body unknown.
        {"unknown coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: xchunkedx\r\n\r\n2\r\nok", false,
         R::Invalid, "", 200},
        {"unknown coding with length",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: xchunkedx\r\n\r\nok", false,
         R::Invalid, "", 200},
        {"compressed chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", false, R::Invalid,
         "", 200},
        {"chunked twice",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n"
         "0\r\n\r\n",
         false, R::Invalid, "", 200},
        // A length is digits only.
        {"length -0", "HTTP/1.1 200 OK\r\nContent-Length: -0\r\n\r\nhello", false, R::Invalid, "",
         200},
        {"length +0", "HTTP/1.1 200 OK\r\nContent-Length: +0\r\n\r\nhello", false, R::Invalid, "",
         200},
        {"length +5", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\nhello", false, R::Invalid, "",
         200},
        {"length with a blank inside", "HTTP/1.1 200 OK\r\nContent-Length: 1 2\r\n\r\nhello", false,
         R::Invalid, "", 200},
        {"chunk size +5", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n+5\r\nhello\r\n",
         false, R::Invalid, "", 200},
        {"chunk size 0x5",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n", false,
         R::Invalid, "", 200},
        // Nothing may follow the stated end: the connection carries one response.
        {"bytes past the length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false,
         R::Invalid, "", 200},
        {"length 0, then a body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nhello", false,
         R::Invalid, "", 200},
        {"data after the last chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\nmore", false,
         R::Invalid, "", 200},
        {"204, then a body", "HTTP/1.1 204 No Content\r\n\r\nhello", false, R::Invalid, "", 204},
        {"HEAD, then a body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, R::Invalid,
         "", 200},
        // No coding is decoded: only "identity" is the data itself.
        {"gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nok", false,
         R::Invalid, "", 200},
        {"identity, then gzip",
         "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Encoding: gzip\r\n"
         "Content-Length: 2\r\n\r\nok",
         false, R::Invalid, "", 200},
        {"identity and gzip in one line",
         "HTTP/1.1 200 OK\r\nContent-Encoding: identity, gzip\r\nContent-Length: 2\r\n\r\nok",
         false, R::Invalid, "", 200},
        {"identity", "HTTP/1.1 200 OK\r\nContent-Encoding: Identity\r\nContent-Length: 2\r\n\r\nok",
         false, R::Complete, "ok", 200},
        // Another protocol altogether.
        {"an HTTP/2 server's first frame", QByteArray("\0\0\x12\x04\0\0\0\0\0\0\x03", 11), false,
         R::Invalid, "", 0},
        {"chunked in capitals",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding:  Chunked \r\n\r\n2\r\nok\r\n0\r\n\r\n", false,
         R::Complete, "ok", 200},
        // Trailer lines are capped like a head, in total, not only each line.
        {"trailers too long",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n" +
             QByteArray("T: " + QByteArray(1000, 'a') + "\r\n").repeated(70) + "\r\n",
         false, R::Invalid, "", 200},
        {"trailers within the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n" +
             QByteArray("T: " + QByteArray(1000, 'a') + "\r\n").repeated(60) + "\r\n",
         false, R::Complete, "ok", 200},
        {"one long trailer line within the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nT: " +
             QByteArray(40000, 'a') + "\r\n\r\n",
         false, R::Complete, "ok", 200},
    };
    for (const Case& c : cases) {
        // Single bytes separate each CR from its LF and split every number; sevens put the cuts at
        // changing places; the whole brings head, body and any surplus in one call.
        for (qsizetype piece : {qsizetype(1), qsizetype(7), c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            const Outcome o = read(c.bytes, piece, c.head);
            EXPECT_EQ(o.result, c.result);
            // After a refusal only the verdict counts: the body and status written in the Invalid
            // rows are not compared.
            if (c.result != R::Invalid) {
                EXPECT_EQ(o.body, c.body);
                EXPECT_EQ(o.status, c.status);
            }
        }
    }
}

// Without a length or chunks nothing but the end of the connection tells that the body is whole,
// so a connection that broke off must leave NeedMore. With Content-Length: 3 the body is whole
// once "abc" is there, and the way the connection ends no longer matters.
TEST(HttpResponseReaderTest, ABodyToTheEndOfTheConnectionNeedsACleanEnd) {
    const QByteArray untilClose = "HTTP/1.1 200 OK\r\n\r\nto the end";
    const QByteArray withLength = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc";
    for (bool clean : {true, false}) {
        SCOPED_TRACE(clean ? "clean end" : "cut");
        HttpResponseReader reader;
        reader.reset(false);
        ASSERT_EQ(reader.feed(untilClose), R::NeedMore);
        EXPECT_EQ(reader.closed(clean), clean ? R::Complete : R::NeedMore);
        // The same reader is used again without a new object; reset() has to drop the earlier
        // head, body and verdict.
        reader.reset(false);
        ASSERT_EQ(reader.feed(withLength), R::Complete);
        EXPECT_EQ(reader.closed(clean), R::Complete);
    }
}

TEST(HttpResponseReaderTest, HeadAsSentAndCookies) {
    HttpResponseReader reader;
    reader.reset(false);
    ASSERT_EQ(
        reader.feed(
            "HTTP/1.1 200 OK\r\nSet-Cookie: A=1\r\nContent-Type: text/plain; charset=UTF-8\r\n"
            "Set-Cookie: B=2; Path=/\r\nContent-Length: 0\r\n\r\n"),
        R::Complete);
    // The head comes back byte for byte, status line included, in the order sent. It ends with the
    // CR LF of its last field; the empty line that closes the head is not part of it.
    EXPECT_EQ(reader.head(),
              QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: A=1\r\nContent-Type: text/plain; "
                         "charset=UTF-8\r\nSet-Cookie: B=2; Path=/\r\nContent-Length: 0\r\n"));
    EXPECT_TRUE(reader.utf8());
    // Repeated Set-Cookie fields stay separate, in order and with their attributes. Joined by
    // commas they could not be split again, since a cookie's expiry date contains a comma itself.
    EXPECT_EQ(reader.setCookies(), (QList<QByteArray>{"A=1", "B=2; Path=/"}));
}

TEST(HttpResponseReaderTest, CharsetInEveryFormTheStandardAllows) {
    using C = HttpResponseReader::Charset;
    // Only a real parameter named charset counts. In name="charset=utf-8" the word is part of
    // another parameter's quoted value, and an escaped quote does not end such a value, so both
    // leave the charset Unnamed. An empty value is Unnamed as well. Readers are lenient about the
    // value: single quotes, blanks around the equals sign, and a comma or a semicolon after the
    // label do no harm.
    const struct {
        const char* contentType;
        C charset;
    } cases[] = {
        {"text/plain; charset=utf-8", C::Utf8},
        {"text/plain; charset=UTF-8", C::Utf8},
        {"text/plain; charset=\"utf-8\"", C::Utf8},
        {"text/plain; charset=UTF8", C::Utf8},
        {"text/plain; charset = utf-8", C::Utf8},
        {"text/plain;format=flowed;CHARSET=\"UTF-8\"", C::Utf8},
        {"text/plain; charset=iso-8859-1", C::Other},
        {"text/plain", C::Unnamed},
        {"text/plain; name=\"charset=utf-8\"", C::Unnamed},
        {"text/plain; name=\"a;charset=utf-8\"", C::Unnamed},
        {"text/plain; name=\"a\\\";charset=utf-8\"; x=1", C::Unnamed},
        {"text/plain; charset=utf-16", C::Codec},
        {"text/plain; charset='utf-8'", C::Utf8},
        {"text/plain; charset=utf-8,", C::Utf8},
        {"text/plain; charset=utf-8, text/html", C::Utf8},
        {"text/plain; charset='iso-8859-1'", C::Other},
        // A semicolon inside the quotes belongs to the value, not to the next parameter.
        {"text/plain; charset=\"utf-8;\"", C::Utf8},
        {"text/html; name=\"x;y\"; charset=\"utf-8\"", C::Utf8},
        // Latin-9 is not Latin-1: its A4 is the euro sign.
        {"text/plain; charset=ISO-8859-15", C::Latin9},
        {"text/plain; charset=\"iso-8859-15\"", C::Latin9},
        {"text/plain; charset=latin9", C::Latin9},
        {"text/plain; charset=", C::Unnamed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        HttpResponseReader reader;
        reader.reset(false);
        ASSERT_EQ(reader.feed("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(c.contentType) +
                              "\r\nContent-Length: 0\r\n\r\n"),
                  R::Complete);
        EXPECT_EQ(reader.charset(), c.charset);
        // The shortcut has to agree with charset() in all rows: it is true for Utf8 and false for
        // Other, Codec, Latin9 and Unnamed.
        EXPECT_EQ(reader.utf8(), c.charset == C::Utf8);
    }
}

// The charset a head names reads the body: any one the system's codecs know; a label that none
// knows says nothing, and the body's own declaration or the bytes decide; a label ends before
// a "/".
TEST(HttpResponseReaderTest, TheHeadsCharsetReadsTheBodyWhenACodecKnowsIt) {
    // The three "x-bank-default" rows show the order of the fallbacks. The first body declares
    // UTF-8 itself. The second declares nothing, but C3 BC is valid UTF-8 and is read as "ü". In
    // the third, FC cannot stand in UTF-8, so the bytes are read as Windows-1252, where FC is "ü"
    // and 80 is the euro sign. The UTF-16 body is given with its size of 4, since it contains zero
    // bytes at which a plain literal would end.
    const struct {
        const char* contentType;
        QByteArray body;
        QString text;
    } cases[] = {
        {"text/html; charset=windows-1250", "\x8a\xe8 \x9a\xf8\xed\xe8 \x80",
         QStringLiteral("Šč šříč €")},
        {"text/html; charset=cp1250", "\x8a\xe8", QStringLiteral("Šč")},
        {"text/html; charset=\"ISO-8859-2\"", "\xa9\xe8", QStringLiteral("Šč")},
        {"text/html; charset=koi8-r", "\xe2\xc1\xce\xcb", QStringLiteral("Банк")},
        {"text/plain; charset=utf-16le", QByteArray("Z\0\xfc\0", 4), QStringLiteral("Zü")},
        {"text/html; charset=utf-8/", "St\xc3\xb6rung", QStringLiteral("Störung")},
        {"text/html; charset=x-bank-default", "<meta charset=\"utf-8\">St\xc3\xb6rung",
         QStringLiteral("<meta charset=\"utf-8\">Störung")},
        {"text/html; charset=x-bank-default", "Z\xc3\xbcrich", QStringLiteral("Zürich")},
        {"text/html; charset=x-bank-default", "Z\xfcrich \x80", QStringLiteral("Zürich €")},
        {"text/html; charset=locale", "Z\xc3\xbcrich", QStringLiteral("Zürich")},
        // Latin-1 and ASCII are read as Windows-1252, as before.
        {"text/html; charset=iso-8859-1", "\x80\xfc", QStringLiteral("€ü")},
        {"text/html; charset=us-ascii", "\x80", QStringLiteral("€")},
        {"text/html; charset=windows-1252", "\x80", QStringLiteral("€")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        HttpResponseReader reader;
        reader.reset(false);
        // The length is computed from the body, so a row can be changed without counting; a wrong
        // one would give NeedMore or Invalid instead of Complete.
        ASSERT_EQ(reader.feed("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(c.contentType) +
                              "\r\nContent-Length: " + QByteArray::number(c.body.size()) +
                              "\r\n\r\n" + c.body),
                  R::Complete);
        // The reader only keeps bytes and the charset's class; turning them into text is a second
        // step, and this checks both together.
        EXPECT_EQ(ResponseBody::textOf(reader.body(), reader.charset()), c.text);
    }
}

TEST(HttpResponseReaderTest, TheStatusLinesPartsComeFromHere) {
    // A status is exactly three digits after the version, then blanks (spaces or tabs, one or
    // more) and the reason phrase, which may be missing. Nothing else is a status.
    const struct {
        QByteArray line;
        int status; // 0: refused
        QByteArray version;
        QByteArray reason;
    } cases[] = {
        {"HTTP/1.1 200 OK", 200, "HTTP/1.1", "OK"},
        {"HTTP/1.1 200", 200, "HTTP/1.1", ""},
        {"HTTP/1.1  200 OK", 200, "HTTP/1.1", "OK"},
        {"HTTP/1.1 500", 500, "HTTP/1.1", ""},
        {"HTTP/1.1 404\tNot Found", 404, "HTTP/1.1", "Not Found"},
        {"HTTP/1.1 302 ", 302, "HTTP/1.1", ""},
        {"HTTP/1.0 204 No Content", 204, "HTTP/1.0", "No Content"},
        {"HTTP/1.1 500 Internal Server Error", 500, "HTTP/1.1", "Internal Server Error"},
        {"HTTP/1.1", 0, {}, {}},
        {"HTTP/1.1 ", 0, {}, {}},
        {"HTTP/1.1 OK", 0, {}, {}},
        {"HTTP/1.1 000 Zero", 0, {}, {}},
        {"HTTP/1.1 099", 0, {}, {}},
        {"HTTP/1.1 0200 OK", 0, {}, {}},
        {"HTTP/1.1 +200 OK", 0, {}, {}},
        {"HTTP/1.1 2000", 0, {}, {}},
        {"HTTP/1.1 200OK", 0, {}, {}},
        {"HTTP/1.1200 OK", 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.constData());
        HttpResponseReader reader;
        reader.reset(false);
        const R result = reader.feed(c.line + "\r\nContent-Length: 0\r\n\r\n");
        // A refused status line leaves nothing behind: status() stays 0 instead of holding digits
        // read so far. The row's version and reason are not compared.
        if (c.status == 0) {
            EXPECT_EQ(result, R::Invalid);
            EXPECT_EQ(reader.refusal(), HttpResponseReader::Refusal::NotHttp);
            EXPECT_EQ(reader.status(), 0);
            continue;
        }
        EXPECT_EQ(result, R::Complete);
        EXPECT_EQ(reader.status(), c.status);
        EXPECT_EQ(reader.version(), c.version);
        EXPECT_EQ(reader.reason(), c.reason);
    }
}

TEST(HttpResponseReaderTest, AFoldedOrBrokenHeaderLineIsRefusedNeverDropped) {
    // A line that continues the one before it, a line end that is not CR LF, a line that is no
    // field: each would be read otherwise by another reader on the way.
    const struct {
        // Two examples of what readers could disagree on: with "identity" and a folded "gzip", one
        // that drops the second line takes the body as plain, one that joins the lines does not.
        // With the tab before "Content-Length: 5", one reader sees that as the rest of X-A and
        // uses length 2, another sees two lengths. The same rules hold for interim replies and for
        // trailer lines after the last chunk.
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"identity, folded gzip",
         "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\n gzip\r\nContent-Length: 2\r\n\r\nok"},
        {"chunked, folded gzip",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n , gzip\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
        {"folded length", "HTTP/1.1 200 OK\r\nContent-Length:\r\n 2\r\n\r\nok"},
        {"folded with a tab",
         "HTTP/1.1 200 OK\r\nX-A: 1\r\n\tContent-Length: 5\r\nContent-Length: 2\r\n\r\nok"},
        {"folded status line", "HTTP/1.1 200\r\n OK\r\nContent-Length: 2\r\n\r\nok"},
        {"LF-only head", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok"},
        {"one bare LF", "HTTP/1.1 200 OK\r\nX-A: 1\nContent-Length: 2\r\n\r\nok"},
        {"a bare CR", "HTTP/1.1 200 OK\r\nX-A: 1\rContent-Length: 2\r\n\r\nok"},
        {"status line ended by LF", "HTTP/1.1 200 OK\nContent-Length: 2\r\n\r\nok"},
        {"a line without a colon", "HTTP/1.1 200 OK\r\ngzip\r\nContent-Length: 2\r\n\r\nok"},
        {"a line without a name", "HTTP/1.1 200 OK\r\n: gzip\r\nContent-Length: 2\r\n\r\nok"},
        {"folded in an interim reply", "HTTP/1.1 100 Continue\r\nX-A: 1\r\n b\r\n\r\nHTTP/1.1 200 "
                                       "OK\r\nContent-Length: 2\r\n\r\nok"},
        {"a folded trailer line",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nT: 1\r\n x\r\n\r\n"},
        {"a trailer line without a colon",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\ngzip\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // A fold shows only in the first byte of the next line, and a bare CR only in the byte
        // after it, so pieces of one byte check that the reader remembers across calls what the
        // last byte was.
        for (qsizetype piece : {qsizetype(1), qsizetype(7), c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            HttpResponseReader reader;
            reader.reset(false);
            R result = R::NeedMore;
            // Refused from the bytes alone, without waiting for the connection's end.
            for (qsizetype at = 0; at < c.bytes.size() && result != R::Invalid; at += piece)
                result = reader.feed(c.bytes.mid(at, piece));
            EXPECT_EQ(result, R::Invalid);
            // Malformed even where the broken line is the status line, as in "folded status line":
            // the start was HTTP, so this is kept apart from NotHttp.
            EXPECT_EQ(reader.refusal(), HttpResponseReader::Refusal::Malformed);
        }
    }
    // Blanks around a value, and one between a name and its colon, are no folding.
    HttpResponseReader reader;
    reader.reset(false);
    // Complete although the blanks are there: the name ends before the blank and the value is
    // trimmed on both sides, so the length is 2 and "ok" fills it.
    ASSERT_EQ(reader.feed("HTTP/1.1 200 OK\r\nContent-Length :  2 \r\nX-Empty:\r\n\r\nok"),
              R::Complete);
    // Fields are looked up without regard to case, here in lower case and below in capitals.
    EXPECT_EQ(reader.field("content-length"), QByteArray("2"));
    EXPECT_EQ(reader.field("X-EMPTY"), QByteArray());
    // Needed beside the check above: an empty QByteArray would also equal a missing field's, so
    // the count is what shows that X-Empty was kept.
    EXPECT_EQ(reader.fields().size(), 2);
}

// After resetForTunnel() the response ends with its head: lengths and codings are neither obeyed
// nor refused, so "Content-Length: 5" with nothing after it is Complete. What follows the head is
// judged by the status. After a 407 it is the proxy's error page and is ignored. After a 200 it
// would be data inside the tunnel, where the client has to speak first, as TLS does, so it makes
// the answer Invalid.
TEST(HttpResponseReaderTest, AProxysAnswerToConnectIsItsHeadAlone) {
    const struct {
        const char* name;
        QByteArray bytes;
        R result;
        int status;
    } cases[] = {
        {"established", "HTTP/1.1 200 Connection established\r\n\r\n", R::Complete, 200},
        {"no reason phrase", "HTTP/1.1 200\r\n\r\n", R::Complete, 200},
        {"framing fields are not the tunnel's",
         "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Encoding: gzip\r\n\r\n", R::Complete,
         200},
        {"an interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n",
         R::Complete, 200},
        {"a refusal with its page", "HTTP/1.1 407 Auth\r\nContent-Length: 5\r\n\r\nnope!",
         R::Complete, 407},
        {"head not complete", "HTTP/1.1 200 OK\r\n", R::NeedMore, 0},
        {"0200", "HTTP/1.1 0200 OK\r\n\r\n", R::Invalid, 0},
        {"+200", "HTTP/1.1 +200 OK\r\n\r\n", R::Invalid, 0},
        {"LF-only", "HTTP/1.1 200 OK\n\n", R::Invalid, 0},
        {"folded", "HTTP/1.1 200 OK\r\nVia: a\r\n b\r\n\r\n", R::Invalid, 0},
        {"bytes in the tunnel before the client spoke", "HTTP/1.1 200 OK\r\n\r\nHTTP/1.1 200",
         R::Invalid, 0},
    };
    for (const auto& c : cases) {
        for (qsizetype piece : {qsizetype(1), qsizetype(5), c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            HttpResponseReader reader;
            reader.resetForTunnel();
            R result = R::NeedMore;
            // Goes on after Complete, so that the surplus bytes of the last row are seen even when
            // they come in a later call than the head.
            for (qsizetype at = 0; at < c.bytes.size() && result != R::Invalid; at += piece)
                result = reader.feed(c.bytes.mid(at, piece));
            EXPECT_EQ(result, c.result);
            // The status is compared for complete answers alone; the 0 in the other rows is not
            // checked.
            if (c.result == R::Complete) {
                EXPECT_EQ(reader.status(), c.status);
            }
            // Holds for all rows, the 407 with its page included: a body never comes out of a
            // tunnel's answer.
            EXPECT_TRUE(reader.body().isEmpty());
        }
    }
}

TEST(HttpResponseReaderTest, ARefusalSaysWhy) {
    using W = HttpResponseReader::Refusal;
    // Some rows are chosen for their numbers. 4294967496 is 2^32 + 200, which would pass as status
    // 200 if it wrapped in 32 bits. 268435457 and the chunk size 10000001 in hex are the same
    // number, one byte more than 256 MiB, so that the cap is met in both kinds of framing. The
    // frame is given with its size of 11, because it begins with zero bytes.
    const struct {
        const char* name;
        QByteArray bytes;
        // NotHttp is for a start that is no valid status line, Framing for a length or an end that
        // does not fit, TooLarge for a size over the cap, and Coding for a content coding other
        // than identity.
        W why;
    } cases[] = {
        {"an HTTP/2 server's first frame", QByteArray("\0\0\x12\x04\0\0\0\0\0\0\x03", 11),
         W::NotHttp},
        {"a page without a head", "<html>x</html>\r\n\r\n", W::NotHttp},
        // A status code is exactly three digits: any other reading of these is a guess.
        {"status +200", "HTTP/1.1 +200 OK\r\nContent-Length: 0\r\n\r\n", W::NotHttp},
        {"status 0200", "HTTP/1.1 0200 OK\r\nContent-Length: 0\r\n\r\n", W::NotHttp},
        {"status 200X", "HTTP/1.1 200X OK\r\nContent-Length: 0\r\n\r\n", W::NotHttp},
        {"status 4294967496", "HTTP/1.1 4294967496 OK\r\nContent-Length: 0\r\n\r\n", W::NotHttp},
        {"status 20", "HTTP/1.1 20 OK\r\nContent-Length: 0\r\n\r\n", W::NotHttp},
        {"version without digits", "HTTP/ 1.1 200 OK\r\nContent-Length: 0\r\n\r\n", W::NotHttp},
        {"interim +100", "HTTP/1.1 +100 Continue\r\n\r\n", W::NotHttp},
        {"length +0", "HTTP/1.1 200 OK\r\nContent-Length: +0\r\n\r\nx", W::Framing},
        {"bytes past the length", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxy", W::Framing},
        {"length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 268435457\r\n\r\n",
         W::TooLarge},
        {"chunk over the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000001\r\n",
         W::TooLarge},
        {"identity, then gzip",
         "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Encoding: gzip\r\n\r\n",
         W::Coding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponseReader reader;
        reader.reset(false);
        // One call has to be enough: closed() is not called, and the oversized rows are refused on
        // the stated size, before any of the body has come.
        EXPECT_EQ(reader.feed(c.bytes), R::Invalid);
        EXPECT_EQ(reader.refusal(), c.why);
    }
    HttpResponseReader reader;
    reader.reset(false);
    ASSERT_EQ(reader.feed("HTTP/1.1 200 OK\r\nContent-Encoding: identity, x-gzip\r\n\r\n"),
              R::Invalid);
    // Names the one coding that cannot be accepted, not the whole field: "identity" before it in
    // the list is left out.
    EXPECT_EQ(reader.refusedCoding(), QByteArray("x-gzip"));
}

// A server could send interim replies without end, so a caller that watches progress() must not
// take them for an advance. The bytes go in one at a time because a reply that is still incomplete
// must not count for a moment either.
TEST(HttpResponseReaderTest, InterimRepliesInPiecesAreNoProgress) {
    HttpResponseReader reader;
    reader.reset(false);
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    // Three rounds, as the count must stay at 0 also when one interim reply follows another.
    for (int round = 0; round < 3; ++round)
        for (char c : interim) {
            ASSERT_EQ(reader.feed(QByteArray(1, c)), R::NeedMore);
            ASSERT_EQ(reader.progress(), 0);
        }
    // The real reply shows progress from its status line on, before its head is complete.
    ASSERT_EQ(reader.feed("HTTP/1.1 200 OK\r\n"), R::NeedMore);
    // The status line's 15 characters and its CR LF make 17; the bytes of the interim replies
    // before it are not included.
    EXPECT_EQ(reader.progress(), 17);
    ASSERT_EQ(reader.feed("Content-Length: 2\r\n\r\nok"), R::Complete);
    // The second piece has 17 characters of field, two CR LF and the 2 bytes of body, together 23.
    // Head and body thus count alike, in bytes received, for a total of 40.
    EXPECT_EQ(reader.progress(), 17 + 23);
}
