/*
 * Checks how a proxy address is split into parts, how the CONNECT and SOCKS requests are built,
 * and how a proxy's reply is judged, all on in-memory strings. Requests are compared byte for
 * byte, either as text or as hex pairs. Replies are wrapped in a message and handed to a parser
 * with three kinds of result: the length of the complete reply, -1 while more bytes are needed, or
 * a CORBA exception that says why the proxy refused. Most tests walk a table of rows and name the
 * failing row through SCOPED_TRACE. Some also capture the trace, to see that useful text gets
 * there and that passwords do not.
 */
#include "ProxyProto.h"
#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "HttpBase64.h"
#include "IoDataMsg.h"
#include "IoTestSupport.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ProxyProto;

// Writes each byte as two upper-case digits with one space between bytes, so "\x05\x01" becomes
// "05 01". The loop variable is unsigned char because a negative char would index outside the
// digits table.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Reads two hex digits and skips one separator per step, so a trailing space is harmless and an
// empty or one-character text gives no bytes. The separators must be exactly one character wide,
// or the pairs drift out of step.
std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        out += char(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

using Msg = std::unique_ptr<IoDataMsg>;
// The returned pointer owns the message. The tests lend it to a parser with get(), so the message
// is still deleted here at the end of its scope.
Msg msgOf(const std::string& bytes) {
    return Msg(srgtest::dataMsg(bytes));
}

std::string opt(const std::optional<std::string>& s) {
    return s ? "'" + *s + "'" : "none";
}

TEST(ProxyAddress, Parts) {
    struct Case {
        const char* text;
        const char* prot;
        const char* host;
        const char* port;
        const char* user;
        const char* password;
    } cases[] = {
        {"http://proxy:8080", "'http'", "'proxy'", "'8080'", "none", "none"},
        {"https://proxy", "'https'", "'proxy'", "none", "none", "none"},
        {"socks5://10.1.2.3:1080", "'socks5'", "'10.1.2.3'", "'1080'", "none", "none"},
        {"//proxy:3128", "none", "'proxy'", "'3128'", "none", "none"},
        {"proxy:8080", "none", "none", "'8080'", "none", "none"},
        {"http:proxy:8080", "'http'", "none", "'8080'", "none", "none"},
        {"http://proxy:", "'http'", "'proxy'", "''", "none", "none"},
        {"anna:pa:ss@http://proxy:8080", "'http'", "'proxy'", "'8080'", "'anna'", "'pa:ss'"},
        {"anna@socks5://gate", "'socks5'", "'gate'", "none", "'anna'", "none"},
        {":secret@socks://gate:1081", "'socks'", "'gate'", "'1081'", "none", "'secret'"},
        {"a@b@http://p", "'http'", "'p'", "none", "'a@b'", "none"},
        {"", "none", "none", "none", "none", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Address a = parse_addr(c.text);
        EXPECT_EQ(opt(a.prot), c.prot);
        EXPECT_EQ(opt(a.host), c.host);
        EXPECT_EQ(opt(a.port), c.port);
        EXPECT_EQ(opt(a.user), c.user);
        EXPECT_EQ(opt(a.password), c.password);
    }
}

TEST(ProxyAddress, PasswordStaysOutOfTheTrace) {
    srgtest::GlobalTraceCapture trace;
    Address a = parse_addr("anna:T0p53cr3t@http://proxy:8080");
    // Proves that the password was really parsed, so its absence from the log below cannot come
    // from a parse that missed it.
    EXPECT_EQ(*a.password, "T0p53cr3t");
    std::string log = trace.text();
    // The user name must be in the log, which shows that the capture saw this call. Without that,
    // the next check would also pass on an empty log.
    EXPECT_NE(log.find("username='anna'"), std::string::npos);
    EXPECT_EQ(log.find("T0p53cr3t"), std::string::npos);
}

TEST(ConnectRequest, BytesAndMaskedAuthorization) {
    EXPECT_EQ(connect_request("srv", "443", nullptr, nullptr), "CONNECT srv:443 HTTP/1.0\r\n\r\n");
    // 24 characters of request line plus two CR LF pairs make 28, so no terminating NUL or other
    // extra byte is sent.
    EXPECT_EQ(connect_request("srv", "443", nullptr, nullptr).size(), 28u);
    // A null password still leaves the colon after the user: "anna:" is what gets encoded.
    EXPECT_EQ(connect_request("srv", "443", "anna", nullptr),
              "CONNECT srv:443 HTTP/1.0\r\nProxy-authorization: basic " + base64_encode("anna:") +
                  "\r\n\r\n");
    srgtest::GlobalTraceCapture trace;
    std::string request = connect_request("10.0.0.1", "8443", "anna", "T0p53cr3t");
    std::string encoded = base64_encode("anna:T0p53cr3t");
    EXPECT_EQ(request, "CONNECT 10.0.0.1:8443 HTTP/1.0\r\nProxy-authorization: basic " + encoded +
                           "\r\n\r\n");
    std::string log = trace.text();
    EXPECT_NE(log.find("CONNECT 10.0.0.1:8443 HTTP/1.0"), std::string::npos);
    // Base64 can be reversed by anyone, so the encoded credentials must stay out of the trace just
    // as the plain password must.
    EXPECT_EQ(log.find(encoded), std::string::npos);
    EXPECT_EQ(log.find("T0p53cr3t"), std::string::npos);
}

// The target of CONNECT and of a SOCKS connect is read as the driver reads an address: a port
// with a leading zero or a host that a resolver reads as a number in another form is refused,
// never sent as written.
TEST(ConnectRequest, AnAmbiguousTargetIsRefusedBeforeItIsSent) {
    struct Row {
        const char* host;
        const char* port;
    } rows[] = {
        {"127.0.0.1", "037441"}, {"127.0.0.1", "00443"}, {"0x7f.0.0.1", "443"}, {"0X7F.1", "443"},
        {"0x7f000001", "443"},   {"127.0.0.010", "443"}, {"1.0x2.3.4", "443"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.host) + ":" + row.port);
        // Each row goes through both ways of building a request, first CONNECT and then SOCKS, so
        // the two cannot come to differ in which targets they accept.
        for (int socks = 0; socks < 2; ++socks) {
            try {
                if (socks)
                    socks_connect(row.host, row.port);
                else
                    connect_request(row.host, row.port, nullptr, nullptr);
                // Reached only when no exception came. ADD_FAILURE does not throw, so the
                // remaining rows still run.
                ADD_FAILURE() << "sent";
            } catch (const CORBA_COMM_FAILURE& e) {
                EXPECT_EQ(e.minor(), CiTransportMinor::AMBIGUOUS_ADDRESS) << std::hex << e.minor();
            }
        }
    }
    // Names that only begin like numbers are names.
    EXPECT_EQ(connect_request("0xbank.example", "443", nullptr, nullptr),
              "CONNECT 0xbank.example:443 HTTP/1.0\r\n\r\n");
    // Four leading numeric labels do not make an address when another label follows.
    EXPECT_EQ(connect_request("1.2.3.4.example", "443", nullptr, nullptr),
              "CONNECT 1.2.3.4.example:443 HTTP/1.0\r\n\r\n");
}

TEST(ConnectReply, AcceptedRefusedAndIncomplete) {
    enum Outcome { ACCEPT, WAIT, NO_PERMISSION, COMM_FAILURE };
    struct Case {
        std::string bytes;
        Outcome outcome;
        // Counts the bytes up to and including the blank line, not what follows. In the first row
        // the status line is 35 characters and two CR LF pairs make 39, so GIOP stays outside the
        // count. WAIT rows hold -1, and rows that expect an exception do not use this field.
        std::int32_t length;
        // Rows that leave this out expect the general refusal code. A row for a status such as 502
        // gives PROXY_STATUS + 502 instead, while 999 stays with the general code.
        std::uint32_t minor = CiTransportMinor::PROXY_REFUSED;
    } cases[] = {
        {"HTTP/1.0 200 Connection established\r\n\r\nGIOP", ACCEPT, 39},
        {"HTTP/1.1 200 OK\r\nProxy-agent: x\r\nVia: y\r\n\r\n", ACCEPT, 43},
        {"HTTP/1.0 200 OK\n\n", ACCEPT, 17},
        // The answer is read by the gateway's header-line reader: a line ends at its CR LF or
        // LF, and a CR anywhere else or a NUL refuses it ("2\r00" and "200\0" are no 200).
        {"HTTP/1.0 200 OK\r\n\r\r\n", COMM_FAILURE, 0},
        {"HTTP/1.0 2\r00 OK\r\n\r\n", COMM_FAILURE, 0},
        {std::string("HTTP/1.0 200\0 OK\r\n\r\n", 21), COMM_FAILURE, 0},
        {"HTTP/1.0 200 OK\r\nVia: \rx\r\n\r\n", COMM_FAILURE, 0},
        {std::string("HTTP/1.0 200 OK\r\nVia: x\0y\r\n\r\n", 30), COMM_FAILURE, 0},
        {"HTTP/1.0  200\r\n\r\n", ACCEPT, 17},
        {"HTTP/1.0 200 OK\r\n", WAIT, -1},
        {"HTTP/1.0 200 O", WAIT, -1},
        {"", WAIT, -1},
        {"HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n", WAIT, -1},
        {"HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n",
         NO_PERMISSION, 0},
        {"HTTP/1.1 401 No\r\n\r\n", NO_PERMISSION, 0},
        // Every other status refuses the way to the gateway, with its status in the code.
        {"HTTP/1.1 403 Filtered\r\n\r\n", COMM_FAILURE, 0, CiTransportMinor::PROXY_STATUS + 403},
        {"HTTP/1.0 502 Bad Gateway\r\n\r\n", COMM_FAILURE, 0, CiTransportMinor::PROXY_STATUS + 502},
        {"HTTP/1.0 500 Unable to connect\r\n\r\n", COMM_FAILURE, 0,
         CiTransportMinor::PROXY_STATUS + 500},
        {"HTTP/1.0 302 Found\r\n\r\n", COMM_FAILURE, 0, CiTransportMinor::PROXY_STATUS + 302},
        {"HTTP/1.0 999 Odd\r\n\r\n", COMM_FAILURE, 0},
        {std::string("\x05\x00\x05\x00\x00\x01\n", 7), COMM_FAILURE, 0},
        {"HTTP/1.0\r\n", COMM_FAILURE, 0},
        {"HTTP/x.0 200\r\n", COMM_FAILURE, 0},
        // Over the limits: refused at once, complete or not.
        {"HTTP/1.0 200 OK\r\nX: " + std::string(5000, 'a') + "\r\n\r\n", COMM_FAILURE, 0},
        {"HTTP/1.0 200 OK\r\nX: " + std::string(5000, 'a'), COMM_FAILURE, 0},
    };
    std::string manyLines = "HTTP/1.0 200 OK\r\n";
    // Each added line is 905 bytes, much shorter than the 5000-character ones in the table, so
    // here it is the sum of the lines that passes MAX_REPLY_HEADER. No blank line is added, so the
    // text is still an incomplete header.
    while (manyLines.size() <= MAX_REPLY_HEADER)
        manyLines += "X: " + std::string(900, 'b') + "\r\n";
    int index = 0;
    for (const Case& c : cases) {
        // Rows are reported by their position from zero, so a row inserted in the table shifts the
        // numbers of those after it.
        SCOPED_TRACE(index++);
        Msg msg = msgOf(c.bytes);
        switch (c.outcome) {
        case ACCEPT:
        case WAIT:
            // Waiting is an ordinary return value, -1, and not an exception, so both outcomes
            // share one comparison.
            EXPECT_EQ(parse_connect_reply(msg.get()), c.length);
            break;
        case NO_PERMISSION:
            EXPECT_THROW(parse_connect_reply(msg.get()), CORBA_NO_PERMISSION);
            break;
        case COMM_FAILURE:
            try {
                parse_connect_reply(msg.get());
                ADD_FAILURE();
            } catch (const CORBA_COMM_FAILURE& e) {
                EXPECT_EQ(e.minor(), c.minor) << std::hex << e.minor();
            }
            break;
        }
    }
    // The oversized header must be refused even before its end arrives; waiting for more would let
    // it grow without bound. The second message adds the blank line and must be refused as well.
    Msg many = msgOf(manyLines);
    EXPECT_THROW(parse_connect_reply(many.get()), CORBA_COMM_FAILURE);
    Msg manyComplete = msgOf(manyLines + "\r\n");
    EXPECT_THROW(parse_connect_reply(manyComplete.get()), CORBA_COMM_FAILURE);
}

TEST(SocksRequest, Bytes) {
    // The greeting 05 01 00 offers one method, no authentication, and the connect request follows
    // in the same buffer: type 03 for a name, length 03, "srv", then the port with its high byte
    // first, 443 being 01 BB.
    EXPECT_EQ(hex(socks_request("srv", "443", nullptr, nullptr)),
              "05 01 00 05 01 00 03 03 73 72 76 01 BB");
    srgtest::GlobalTraceCapture trace;
    EXPECT_EQ(hex(socks_request("10.1.2.3", "1080", nullptr, nullptr)),
              "05 01 00 05 01 00 01 0A 01 02 03 04 38");
    EXPECT_EQ(trace.text().find("too short/long"), std::string::npos);
    EXPECT_EQ(trace.text().find("loopback"), std::string::npos);
    // With a user the greeting offers method 02, and the user and password, each behind a length
    // byte, follow at once without waiting for the proxy's choice.
    EXPECT_EQ(hex(socks_request("srv", "80", "ab", "xyz")),
              "05 01 02 01 02 61 62 03 78 79 7A 05 01 00 03 03 73 72 76 00 50");
    // A null password is sent as a length of zero, not left out.
    EXPECT_EQ(hex(socks_request("srv", "80", "ab", nullptr)),
              "05 01 02 01 02 61 62 00 05 01 00 03 03 73 72 76 00 50");
    EXPECT_EQ(hex(socks_request("127.0.0.1", "1", nullptr, nullptr)),
              "05 01 00 05 01 00 01 7F 00 00 01 00 01");
    EXPECT_NE(trace.text().find("connecting to a loopback address"), std::string::npos);
    EXPECT_EQ(trace.text().find("xyz"), std::string::npos);
    // An IPv4 address that is not four octets from 0 to 255, or a port out of range, is
    // refused: cut, it would name another address.
    for (const auto& [host, port] :
         std::vector<std::pair<const char*, const char*>>{{"1.2.3.4.5", "1"},
                                                          {"10.300", "1"},
                                                          {"383.0.0.1", "1080"},
                                                          {"127.0.0.1", "70000"},
                                                          {"127.0.0.1", "0"},
                                                          {"127.0.0.1", "-1"},
                                                          {"srv", "4294968376"}}) {
        // The values are picked so that cutting them would give something plausible: 383 is 256 +
        // 127 and would become 127, and 4294968376 is 2^32 + 1080 and would become port 1080.
        SCOPED_TRACE(std::string(host) + ":" + port);
        try {
            socks_request(host, port, nullptr, nullptr);
            ADD_FAILURE() << "sent";
        } catch (const CORBA_COMM_FAILURE& e) {
            EXPECT_EQ(e.minor(), CiTransportMinor::BAD_ADDRESS);
            // COMPLETED_NO tells the caller that the operation was not carried out.
            EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO));
        }
    }
    // Lengths that a one-byte field cannot hold are refused, not cut.
    std::string longText(256, 'h');
    // Host, user and password each have their own length byte, so each is tried with 256
    // characters, one more than it can hold.
    EXPECT_THROW(socks_request(longText.c_str(), "1", nullptr, nullptr), CORBA_BAD_PARAM);
    EXPECT_THROW(socks_request("srv", "1", longText.c_str(), nullptr), CORBA_BAD_PARAM);
    EXPECT_THROW(socks_request("srv", "1", "u", longText.c_str()), CORBA_BAD_PARAM);
    // 255 is the longest host that fits: 3 bytes of greeting, 4 of request head, 1 length byte,
    // 255 of name and 2 of port make 265.
    EXPECT_EQ(socks_request(std::string(255, 'h').c_str(), "1", nullptr, nullptr).size(), 265u);
}

TEST(SocksReply, AcceptedRefusedAndInPieces) {
    struct Case {
        const char* bytes;
        // Tells the parser whether a user and password went out with the request. If so, a
        // two-byte answer to them is part of the reply, even where the proxy chose method 00, as
        // in the row of length 14 that begins 05 00 01 00.
        bool credentials;
        // A length covers the whole reply: 2 bytes of method choice, 4 of head, 4 of IPv4 address
        // and 2 of port make 12, and the 47 49 behind them is not counted. "GSSAPI" and "RULESET"
        // are used too; like "CONNECT", they stand for a CORBA_COMM_FAILURE with its own minor
        // code.
        const char* outcome; // a length, "wait", "NO_PERMISSION", "COMM_FAILURE" or "CONNECT"
    } cases[] = {
        {"05 00 05 00 00 01 0A 00 00 01 04 38 47 49", false, "12"},
        {"05 02 01 00 05 00 00 01 0A 00 00 01 04 38", true, "14"},
        {"05 00 05 00 00 03 03 61 62 63 00 50", false, "12"},
        {"05 00 01 00 05 00 00 01 0A 00 00 01 04 38", true, "14"},
        {"05 00 05 00 00 01 0A 00 00 01 04", false, "wait"},
        {"05 00 05 00 00 03 03 61 62", false, "wait"},
        {"05 02 01", true, "wait"},
        {"05", false, "wait"},
        {"05 FF", false, "COMM_FAILURE"},
        {"04 00", false, "COMM_FAILURE"},
        {"05 00 04 00", false, "COMM_FAILURE"},
        {"05 02", false, "NO_PERMISSION"},
        // GSS-API and the proxy's rules are no question of a password: each has its own code.
        {"05 01", true, "GSSAPI"},
        {"05 01", false, "GSSAPI"},
        {"05 03", false, "COMM_FAILURE"},
        {"05 02 01 01", true, "NO_PERMISSION"},
        {"05 00 05 02 00 01", false, "RULESET"},
        {"05 00 05 05 00 01", false, "CONNECT"},
        {"05 00 05 01", false, "CONNECT"},
        // An IPv6 bound address (RFC 1928) is skipped as the others are: 16 octets.
        {"05 00 05 00 00 04 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 01 BB 47", false,
         "24"},
        {"05 02 01 00 05 00 00 04 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 01 BB", true,
         "26"},
        {"05 00 05 00 00 04 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 01", false, "wait"},
        {"05 00 05 00 00 04 00", false, "wait"},
        {"05 00 05 00 00 00 00", false, "COMM_FAILURE"},
        {"05 00 05 00 00 02 00", false, "COMM_FAILURE"},
        {"05 00 05 00 00 05 00", false, "COMM_FAILURE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Msg msg = msgOf(unhex(std::string(c.bytes) + " "));
        std::string outcome = c.outcome;
        if (outcome == "NO_PERMISSION") {
            EXPECT_THROW(parse_socks_reply(msg.get(), c.credentials), CORBA_NO_PERMISSION);
        } else if (outcome == "COMM_FAILURE") {
            try {
                parse_socks_reply(msg.get(), c.credentials);
                ADD_FAILURE();
            } catch (const CORBA_COMM_FAILURE& e) {
                EXPECT_EQ(e.minor(), CiTransportMinor::PROXY_REFUSED);
            }
        } else if (outcome == "CONNECT" || outcome == "GSSAPI" || outcome == "RULESET") {
            // A new outcome word needs a place both in the condition above and in this choice,
            // since whatever is not matched here is taken as RULESET.
            const std::uint32_t minor = outcome == "CONNECT"  ? SOCKS_CONNECT_FAILED
                                        : outcome == "GSSAPI" ? CiTransportMinor::SOCKS_GSSAPI
                                                              : CiTransportMinor::SOCKS_NOT_ALLOWED;
            try {
                parse_socks_reply(msg.get(), c.credentials);
                ADD_FAILURE();
            } catch (const CORBA_COMM_FAILURE& e) {
                EXPECT_EQ(e.minor(), minor) << std::hex << e.minor();
            }
        } else {
            // Takes "wait" and the numeric outcomes. The exception is caught so that an unexpected
            // refusal is reported with its repository id for this row and the later rows still
            // run.
            try {
                EXPECT_EQ(parse_socks_reply(msg.get(), c.credentials),
                          outcome == "wait" ? -1 : std::stoi(outcome));
            } catch (const CORBA_SystemException& e) {
                ADD_FAILURE() << "refused: " << e._rep_id();
            }
        }
    }
    srgtest::GlobalTraceCapture trace;
    // Reply code 05 has to appear in the trace as readable text, since the exception's minor code
    // is the same for the different connect failures in the table.
    Msg refused = msgOf(unhex("05 00 05 05 00 01 "));
    EXPECT_THROW(parse_socks_reply(refused.get(), false), CORBA_COMM_FAILURE);
    EXPECT_NE(trace.text().find("SOCKS connect failed: Connection refused"), std::string::npos);
    // A code without a text of its own gets a fallback string, not a null pointer.
    EXPECT_STREQ(socks_reply_text(9), "don't know why");
    // Every prefix of a complete reply waits.
    std::string whole = unhex("05 02 01 00 05 00 00 03 04 61 62 63 64 01 BB ");
    // Cuts the 15-byte reply at lengths 0 to 14, so it ends inside every field once. At 8 bytes
    // the address type has come but the length of the name has not, and the parser must not read
    // past the end to find it.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        Msg piece = msgOf(whole.substr(0, n));
        EXPECT_EQ(parse_socks_reply(piece.get(), true), -1) << n;
    }
}

} // namespace
