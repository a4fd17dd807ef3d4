// The bridge's rewrite of a tunnelled request for an ORB that knows operations by name only.

#include "TunnelBridge.h"
#include "BcBaseMemory.h"
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CiCDR.h"
#include "IOP_TaggedSeq.h"
#include "IoDataMsg.h"
#include "IopTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes the whole message whatever the current position is, so it can follow a seek(0).
std::string bytes(IoDataMsg& msg) {
    return std::string(reinterpret_cast<const char*>(msg.data()), msg.size());
}

// An octet sequence in CDR form: the count as an unsigned long, then the octets. The object key
// and the principal are both written this way.
void putOctets(CiCDR& codec, const std::string& octets) {
    const std::uint32_t n = static_cast<std::uint32_t>(octets.size());
    codec.put_ulong(&n, 1);
    codec.put_octet(reinterpret_cast<const unsigned char*>(octets.data()), n);
}

// A GIOP 1.0 request as our ORB writes it, with a body of a long and a double (the double
// aligned to 8 from the message's first octet).
std::string request(const std::string& key, const std::string& operation,
                    const std::string& principal, std::uint32_t id, bool responseExpected) {
    IoDataMsg msg(BcBaseMemory::instance());
    CiCDR codec(&msg);
    const unsigned char room[12] = {};
    codec.put_octet(room, 12);
    const std::uint32_t contexts = 0;
    codec.put_ulong(&contexts, 1);
    codec.put_ulong(&id, 1);
    const unsigned char flags[4] = {static_cast<unsigned char>(responseExpected), 0, 0, 0};
    codec.put_octet(flags, 4);
    putOctets(codec, key);
    codec.put_string(operation.c_str(), 0);
    putOctets(codec, principal);
    const std::int32_t count = -17;
    codec.put_long(&count, 1);
    // The double shows a body moved by 4, which the long alone would not. With the body at 61 the
    // long lies at 64 and the double at 72; moved to 65, the long is still found at 68, but the
    // double lies at 76 while a reader looks at 72.
    const double amount = 1234.56;
    codec.put_double(&amount, 1);
    GIOP_MessageHeader_1_x header;
    header.init(0);
    // Taken before the seek, without the 12 octets of the header that is then written into the
    // room at the front.
    header.message_size = msg.size() - 12;
    msg.seek(0);
    CiCDR head(&msg);
    header._put(head);
    return bytes(msg);
}

struct Read {
    bool ok = false;
    std::uint32_t size = 0;
    std::uint32_t id = 0;
    // Neither 0 nor 1, so a flag that was never read cannot pass for a real one.
    unsigned char responseExpected = 9;
    std::string key;
    std::string operation;
    std::string principal;
    std::int32_t count = 0;
    double amount = 0;
};

// Reads the fields in the order in which request() writes them, and so checks a rewritten message
// without using the bridge's own code. A header that is no request returns early with ok still
// false.
Read read(const std::string& giop) {
    Read r;
    IoDataMsg msg(giop.data(), static_cast<std::uint32_t>(giop.size()), BcBaseMemory::instance());
    CiCDR codec(&msg);
    GIOP_MessageHeader_1_x header;
    if (!header._decode(codec) || header.message_type != 0)
        return r;
    r.size = header.message_size;
    IOP_ServiceContextList contexts;
    contexts._get(codec);
    codec.get_ulong(&r.id, 1);
    unsigned char flags[4] = {};
    codec.get_octet(flags, 4);
    r.responseExpected = flags[0];
    CORBA_OctetSeq key;
    key._get(codec);
    r.key.assign(reinterpret_cast<const char*>(key.get_buffer()), key.length());
    CORBA_String_mgr_1_0 operation(codec.get_string(0));
    r.operation = operation.in();
    CORBA_OctetSeq principal;
    principal._get(codec);
    r.principal.assign(reinterpret_cast<const char*>(principal.get_buffer()), principal.length());
    codec.get_long(&r.count, 1);
    codec.get_double(&r.amount, 1);
    // Octets left over count as a failure too, so a body that was moved or copied too long is
    // noticed.
    r.ok = msg.remaining() == 0;
    return r;
}

} // namespace

TEST(TunnelBridge, RewriteCutsTheTagMapsTheKeyAndKeepsTheBodyAligned) {
    const std::string naming("Naming\0", 7);
    // The literal is split after \x01 because the "2" that follows would otherwise be read as part
    // of the hex escape. The length 17 keeps the zeros inside and at the end.
    const std::string principal("\0\0\0\x01"
                                "2.1.2.1\0anna\0",
                                17);
    struct Row {
        const char* operation;
        const char* expected;
        std::string key;
        const char* newKey; // null: the key stays
    };
    // Operation names of one to seven letters give different padding after the string. The row
    // with the empty key and the new key "NameService" makes the header longer, and "_is_a" has no
    // tag to cut.
    const Row rows[] = {
        {"resolve_str!3ca25a25122322ace60", "resolve_str", naming, "NameService"},
        {"javaLogin!57d63a8112d114ad440", "javaLogin", "SrgEntry", nullptr},
        {"getAccountList_1_1!8a325a3b12a4faada80", "getAccountList_1_1", "key", nullptr},
        {"a!b", "a", "k", nullptr},
        {"ab!c", "ab", "k", nullptr},
        {"abc!d", "abc", "k", nullptr},
        {"abcd!e", "abcd", "k", nullptr},
        {"abcde!f", "abcde", "", "NameService"},
        {"abcdef!g", "abcdef", "k", nullptr},
        {"abcdefg!h", "abcdefg", "k", nullptr},
        {"_is_a", "_is_a", "k", nullptr},
    };
    for (const Row& row : rows) {
        // Shortening the principal from 17 to 10 octets puts the body at eight successive offsets,
        // one for each remainder modulo 8. The same counter varies the request id and switches the
        // response flag.
        for (std::size_t cut = 0; cut < 8; ++cut) {
            SCOPED_TRACE(std::string(row.operation) + " principal " + std::to_string(cut));
            const std::string ours = principal.substr(0, principal.size() - cut);
            const std::string in = request(row.key, row.operation, ours, 4711 + cut, cut % 2);
            // Checks the input first, so that a mistake in request() is not blamed on the rewrite.
            ASSERT_TRUE(read(in).ok);
            const std::string newKey = row.newKey ? row.newKey : "";
            TunnelBridge::Rewritten rewritten;
            ASSERT_TRUE(
                TunnelBridge::rewriteRequest(in, row.newKey ? &newKey : nullptr, rewritten));
            const std::string& out = rewritten.giop;
            EXPECT_EQ(rewritten.operation, row.expected);
            EXPECT_EQ(rewritten.responseExpected, cut % 2 == 1);
            const Read r = read(out);
            ASSERT_TRUE(r.ok) << "the rewritten request does not read back whole";
            EXPECT_EQ(r.size + 12, out.size());
            EXPECT_EQ(r.id, 4711 + cut);
            EXPECT_EQ(r.responseExpected, cut % 2);
            EXPECT_EQ(r.key, row.newKey ? newKey : row.key);
            EXPECT_EQ(r.operation, row.expected);
            // Only blanks are added to the principal.
            EXPECT_EQ(r.principal.substr(0, ours.size()), ours);
            EXPECT_EQ(r.principal.find_first_not_of(' ', ours.size()), std::string::npos);
            // At most seven blanks are ever needed, since eight would bring the body back to the
            // same remainder.
            EXPECT_LT(r.principal.size(), ours.size() + 8);
            EXPECT_EQ(r.count, -17);
            EXPECT_EQ(r.amount, 1234.56);
        }
    }
}

TEST(TunnelBridge, RewriteRefusesWhatIsNoWholeGiopRequest) {
    const std::string good = request("k", "op!tag", "p", 1, true);
    std::string reply = good;
    // Octet 7 of the header is the message type, and octet 5, changed below, is the minor version.
    reply[7] = 1; // a Reply
    // One octet is missing, so the size in the header no longer fits the length.
    std::string shorter = good.substr(0, good.size() - 1);
    std::string giop12 = good;
    giop12[5] = 2;
    // The first two are too short for a header; "HTTP/1.1 200" has exactly 12 octets and fails by
    // its content.
    for (const std::string& bad : {std::string(), std::string("GIOP"), std::string("HTTP/1.1 200"),
                                   reply, shorter, giop12}) {
        TunnelBridge::Rewritten rewritten;
        EXPECT_FALSE(TunnelBridge::rewriteRequest(bad, nullptr, rewritten));
    }
    // The unchanged message is accepted, so the refusals of its three variants come from the one
    // change made to each.
    TunnelBridge::Rewritten rewritten;
    EXPECT_TRUE(TunnelBridge::rewriteRequest(good, nullptr, rewritten));
}
