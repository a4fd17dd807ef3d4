#include "GIOP_ReplyHeader.h"
#include "GIOP_RequestHeader.h"
#include "GiopSupport.h"
#include "OrbTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using giop::bytes;
using giop::GiopStack;
using giop::le32;

const char OPERATION[] = "logout!eb0dce7b12a436d1100";

// The request header up to the operation's NUL for key "abc", id 0x01020304 and the
// operation above, laid out by hand from the wire tables.
std::string headerUpToOperation(std::uint32_t messageSize) {
    return bytes("47494f50 0100 01 00") + le32(messageSize) + bytes("01000000 004c4551 0e000000") +
           std::string("ver#=1030100;\0", 14) + bytes("0000") + bytes("04030201 01 000000") +
           bytes("03000000 616263 00") + bytes("1b000000") + std::string(OPERATION) +
           std::string(1, '\0');
}

TEST(GiopRequest, GoldenBytesOfWholeRequests) {
    struct Case {
        const char* name;
        bool withDouble;
        std::string expected;
    } cases[] = {
        {"empty body", false,
         headerUpToOperation(105) + bytes("00") + bytes("19000000 00000001") +
             std::string("2.1.2.1\0u1\0bank\0h1.\0\0", 21)},
        // A double forces alignment 8: the header ends at 117, three blanks after the version
        // text bring it to 120, and the principal's length grows from 25 to 28.
        {"double", true,
         headerUpToOperation(116) + bytes("00") + bytes("1c000000 00000001") +
             std::string("2.1.2.1   \0u1\0bank\0h1.\0\0", 24) + bytes("000000000000f83f")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiopStack stack;
        CiRequest* request = stack.request(OPERATION, 0x01020304);
        if (c.withDouble) {
            double value = 1.5;
            request->codec()->put_double(&value, 1);
        }
        request->send_deferred(stack.current);
        stack.driver->after(1, giop::reply(0x01020304, 0));
        request->get_response(stack.current);
        EXPECT_EQ(stack.driver->sent, c.expected);
        EXPECT_EQ(request->reply_status(), CiRequest::NO_EXCEPTION);
        request->remove_ref();
    }
}

TEST(GiopRequest, PaddingOnlyForAlignmentsAboveOne) {
    struct Case {
        const char* name;
        int kind; // 0: octets only, 1: a long, 2: nothing
        std::uint32_t principalLength;
    } cases[] = {{"octets", 0, 25}, {"long", 1, 28}, {"no body", 2, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiopStack stack("");
        // Empty key: its length at 48, the operation's length directly at 52; "_is_a" has
        // 5 characters: length 6, ends at 62, principal length at 64, end 93.
        CiRequest* request = stack.request("_is_a", 7);
        if (c.kind == 0) {
            unsigned char octets[3] = {1, 2, 3};
            request->codec()->put_octet(octets, 3);
        } else if (c.kind == 1) {
            std::int32_t value = -1;
            request->codec()->put_long(&value, 1);
        }
        request->send_deferred(stack.current);
        stack.driver->after(1, giop::reply(7, 0));
        request->get_response(stack.current);
        const std::string& sent = stack.driver->sent;
        ASSERT_GE(sent.size(), 68u);
        EXPECT_EQ(sent.substr(48, 4), le32(0));
        EXPECT_EQ(sent.substr(52, 4), le32(6));
        EXPECT_EQ(sent.substr(64, 4), le32(c.principalLength));
        std::uint32_t bodyAt = 68 + c.principalLength;
        EXPECT_EQ(sent.size() - bodyAt, c.kind == 0 ? 3u : c.kind == 1 ? 4u : 0u);
        if (c.kind == 1) {
            EXPECT_EQ(bodyAt % 4, 0u);
        }
        request->remove_ref();
    }
}

TEST(GiopReply, RepliesMatchedByIdWhateverTheirOrder) {
    GiopStack stack;
    CiRequest* first = stack.request("one", 100);
    CiRequest* second = stack.request("two", 101);
    first->send_deferred(stack.current);
    second->send_deferred(stack.current);
    EXPECT_EQ(stack.proto->pending_count(), 2u);
    // Both replies in one read, the second request's first.
    stack.driver->after(2, giop::reply(101, 0, le32(22)) + giop::reply(100, 0, le32(11)));
    first->get_response(stack.current);
    second->get_response(stack.current);
    std::uint32_t got = 0;
    first->codec()->get_ulong(&got, 1);
    EXPECT_EQ(got, 11u);
    second->codec()->get_ulong(&got, 1);
    EXPECT_EQ(got, 22u);
    EXPECT_EQ(stack.proto->pending_count(), 0u);
    first->remove_ref();
    second->remove_ref();
}

TEST(GiopReply, HeaderInPiecesAndUnknownIdEndsTheConnection) {
    GiopStack stack;
    CiRequest* request = stack.request("op", 5);
    request->send_deferred(stack.current);
    std::string answer = giop::reply(5, 0, le32(77));
    // The answer with its header cut after 5 and 12 octets.
    stack.driver->after(1, answer.substr(0, 5));
    stack.driver->after(1, answer.substr(5, 7));
    stack.driver->after(1, answer.substr(12));
    request->get_response(stack.current);
    std::uint32_t got = 0;
    request->codec()->get_ulong(&got, 1);
    EXPECT_EQ(got, 77u);
    request->remove_ref();

    // A reply nobody waits for, even with the answer behind it: the connection does not
    // answer what was asked. The request went out, so the server may have run it.
    CiRequest* next = stack.request("op", 6);
    stack.driver->after(2, giop::reply(999, 0) + giop::reply(6, 0, le32(78)));
    next->send_deferred(stack.current);
    orbtest::expectSystem<CORBA_COMM_FAILURE>([&] { next->get_response(stack.current); },
                                              0x5145000B, COMPLETED_MAYBE);
    EXPECT_EQ(stack.proto->pending_count(), 0u);
    next->remove_ref();
}

TEST(GiopReply, SystemAndUserExceptions) {
    GiopStack stack;
    CiRequest* request = stack.request("op", 9);
    request->send_deferred(stack.current);
    stack.driver->after(
        1, giop::reply(9, 2,
                       // The id's 39 octets end at 67: one octet of padding before the minor code.
                       giop::cdrString("IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0") +
                           std::string(1, '\0') + le32(5) + le32(1)));
    try {
        request->get_response(stack.current);
        ADD_FAILURE() << "no exception";
    } catch (const CORBA_OBJECT_NOT_EXIST& e) {
        EXPECT_EQ(e.minor(), 5u);
        EXPECT_EQ(e.completed(), COMPLETED_NO);
    }
    request->remove_ref();

    // A big-endian user exception: the stub reads the repository id through the codec.
    CiRequest* user = stack.request("op", 10);
    EXPECT_EQ(user->reply_status(), CiRequest::NO_REPLY);
    std::string id = "IDL:Saragon3/Global/TechnicalException:1.0";
    stack.driver->after(2, giop::reply(10, 1,
                                       giop::be32(static_cast<std::uint32_t>(id.size() + 1)) + id +
                                           std::string(1, '\0'),
                                       true));
    user->send_deferred(stack.current);
    user->get_response(stack.current);
    EXPECT_EQ(user->reply_status(), CiRequest::USER_EXCEPTION);
    CORBA_String_mgr_1_0 got(user->codec()->get_string(0));
    EXPECT_STREQ(got.in(), id.c_str());
    user->remove_ref();
}

TEST(GiopReply, BrokenRepliesRaiseInTheCaller) {
    struct Case {
        const char* name;
        std::string reply;
        std::uint32_t minor;
        bool marshal;
    } cases[] = {
        {"status 4", giop::reply(3, 4), 0x51450034, false},
        {"ends after the context count", bytes("47494f50 01000101 04000000 00000000"), 0x51450031,
         true},
        {"context count beyond the message", bytes("47494f50 01000101 08000000 ffffff0f 03000000"),
         0x51450031, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiopStack stack;
        CiRequest* request = stack.request("op", 3);
        request->send_deferred(stack.current);
        stack.driver->after(1, c.reply);
        // The request went out: an answer that cannot be read leaves open whether it ran.
        if (c.marshal)
            orbtest::expectSystem<CORBA_MARSHAL>([&] { request->get_response(stack.current); },
                                                 c.minor, COMPLETED_MAYBE);
        else
            orbtest::expectSystem<CORBA_BAD_PARAM>([&] { request->get_response(stack.current); },
                                                   c.minor, COMPLETED_MAYBE);
        request->remove_ref();
    }
}

TEST(GiopReply, BadMagicAndVersionsOfTheMessageHeader) {
    struct Case {
        const char* name;
        std::string header;
        bool accepted;
    } cases[] = {
        {"magic", bytes("47494f58 01000101"), false},
        {"version 2.0", bytes("47494f50 02000101"), false},
        {"version 1.2", bytes("47494f50 01020101"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiopStack stack;
        CiRequest* request = stack.request("op", 4);
        request->send_deferred(stack.current);
        std::string body = le32(0) + le32(4) + le32(0);
        stack.driver->after(1, c.header + le32(static_cast<std::uint32_t>(body.size())) + body);
        if (c.accepted)
            EXPECT_NO_THROW(request->get_response(stack.current));
        else
            // The reply came after the request went out: the server may have run it.
            orbtest::expectSystem<CORBA_COMM_FAILURE>([&] { request->get_response(stack.current); },
                                                      0x5145000B, COMPLETED_MAYBE);
        request->remove_ref();
    }
}

TEST(GiopReply, ByteOrderOfFlags) {
    // Minor 0: any non-zero flags octet is little-endian; from minor 1 only bit 0 counts.
    struct Case {
        unsigned char minor;
        unsigned char flags;
        bool little;
    } cases[] = {{0, 2, true}, {1, 2, false}, {1, 3, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.minor) * 10 + c.flags);
        GiopStack stack;
        CiRequest* request = stack.request("op", 258);
        request->send_deferred(stack.current);
        auto u32 = c.little ? le32 : giop::be32;
        std::string body = u32(0) + u32(258) + u32(0);
        std::string header = std::string("GIOP\x01", 5) + static_cast<char>(c.minor) +
                             static_cast<char>(c.flags) + '\x01';
        stack.driver->after(1, header + u32(static_cast<std::uint32_t>(body.size())) + body);
        request->get_response(stack.current);
        EXPECT_EQ(request->reply_status(), CiRequest::NO_EXCEPTION);
        request->remove_ref();
    }
}

TEST(GiopReply, LostConnectionFailsWrittenRequestsWithoutResending) {
    GiopStack stack;
    CiRequest* request = stack.request("submitPayment!0", 12);
    request->send_deferred(stack.current);
    // The request is written once the stream is connected; then the connection ends.
    stack.driver->after(1, giop::reply(4444, 0));
    stack.driver->after(1, "");
    try {
        request->get_response(stack.current);
        ADD_FAILURE() << "no exception";
    } catch (const CORBA_COMM_FAILURE& e) {
        EXPECT_EQ(e.completed(), COMPLETED_MAYBE);
    }
    EXPECT_EQ(stack.proto->pending_count(), 0u);
    std::size_t written = stack.driver->sent.size();
    EXPECT_GT(written, 0u);
    request->remove_ref();

    // The stream serves the next request over a new connection; the failed one is not sent
    // again.
    CiRequest* next = stack.request("op", 13);
    next->send_deferred(stack.current);
    stack.driver->after(2, giop::reply(13, 0));
    next->get_response(stack.current);
    EXPECT_EQ(stack.driver->connects, 2);
    std::string again = stack.driver->sent.substr(written);
    EXPECT_EQ(again.substr(40, 4), le32(13));
    EXPECT_EQ(again.substr(60, 3), std::string("op\0", 3));
    next->remove_ref();
}

TEST(GiopHeaders, ReplyHeaderWithTwoContextsAndBigEndianId) {
    std::string octets = giop::be32(2) + giop::be32(7) + giop::be32(3) + "abc" + std::string(1, 0) +
                         giop::be32(8) + giop::be32(1) + "z" + std::string(3, 0) +
                         bytes("00000102") + giop::be32(3);
    auto msg = orbtest::message(orbtest::Bytes(octets.begin(), octets.end()));
    CiCDR codec(msg.get());
    codec.set_byte_order(0);
    GIOP_ReplyHeader header;
    header._get(codec);
    EXPECT_EQ(header.service_context.length(), 2u);
    EXPECT_EQ(header.request_id, 258u);
    EXPECT_EQ(header.reply_status, 3u);
    EXPECT_EQ(codec.position(), octets.size());
}

TEST(GiopHeaders, RequestHeaderFields) {
    GIOP_RequestHeader header;
    header.request_id = 258;
    header.response_expected = 2;
    header.operation = CORBA_string_dup("getData");
    auto msg = orbtest::message();
    CiCDR codec(msg.get());
    header._put(codec);
    std::string got(reinterpret_cast<const char*>(msg->data()), msg->size());
    // No contexts, id, response 1 (from 2), reserved, empty key, "getData" of length 8,
    // then the empty principal on the next multiple of 4.
    EXPECT_EQ(got, le32(0) + le32(258) + bytes("01000000") + le32(0) + le32(8) + "getData" +
                       std::string(1, 0) + le32(0));
    GIOP_RequestHeader missing;
    orbtest::expectSystem<CORBA_BAD_PARAM>(
        [&] {
            auto m = orbtest::message();
            CiCDR c(m.get());
            missing._put(c);
        },
        0x51450009);
}

} // namespace

namespace {

TEST(GiopReply, UnreadableOctetsFailEveryWaitingRequest) {
    GiopStack stack;
    CiRequest* first = stack.request("one", 21);
    CiRequest* second = stack.request("two", 22);
    stack.driver->after(2, bytes("47494f58 01000101 00000000"));
    first->send_deferred(stack.current);
    second->send_deferred(stack.current);
    orbtest::expectSystem<CORBA_COMM_FAILURE>([&] { first->get_response(stack.current); },
                                              0x5145000B, COMPLETED_MAYBE);
    // Nothing stays registered for a reply that cannot come, and the second caller does not
    // wait for one.
    EXPECT_EQ(stack.proto->pending_count(), 0u);
    orbtest::expectSystem<CORBA_COMM_FAILURE>([&] { second->get_response(stack.current); },
                                              0x5145000B, COMPLETED_MAYBE);
    first->remove_ref();
    second->remove_ref();
}

} // namespace
