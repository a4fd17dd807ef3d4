/*
 * Compares the CDR encoding of IOP sequences, IIOP profile bodies and the GIOP header with octets
 * written out by hand, then decodes them again. It also covers sequence growth, copying, refused
 * counts and the hex conversion that reference texts depend on.
 */
#include "IopTypes.h"
#include "CiCDR.h"
#include "CiHex.h"
#include "OrbTestSupport.h"

#include <cstring>

using namespace orbtest;

TEST(IopTypes, TaggedSequenceOnTheWire) {
    auto msg = message();
    CiCDR cdr(msg.get());
    IOP_TaggedComponentSeq seq;
    seq.length(1);
    seq[0].tag = 20;
    seq[0].component_data.length(2);
    seq[0].component_data[0] = 1;
    seq[0].component_data[1] = 2;
    seq._put(cdr);
    // Little-endian: count 1, tag 20 (hex 14), data length 2, then the two octets.
    EXPECT_EQ(content(*msg), hex("01000000 14000000 02000000 0102"));

    // Read back in both byte orders; the profiles and contexts share the implementation.
    auto back = message(hex("01000000 14000000 02000000 0102"));
    CiCDR reader(back.get());
    IOP_ServiceContextList contexts;
    contexts._get(reader);
    ASSERT_EQ(contexts.length(), 1u);
    EXPECT_EQ(contexts[0].context_id, 20u);
    EXPECT_EQ(contexts[0].context_data.length(), 2u);
    auto big = message(hex("00000001 00000014 00000002 0102"));
    CiCDR bigReader(big.get());
    // The same three numbers with their high octets first; the reader has to be switched to
    // big-endian before _get, or the count 1 would be read as 16777216.
    bigReader.set_byte_order(0);
    IOP_TaggedProfileSeq profiles;
    profiles._get(bigReader);
    EXPECT_EQ(profiles[0].tag, 20u);
    EXPECT_EQ(profiles[0].profile_data[1], 2);
}

TEST(IopTypes, SequenceIndexGrowthAndHugeCounts) {
    IOP_TaggedProfileSeq seq;
    seq.length(2);
    // With length 2 the valid indexes are 0 and 1, so index 2 is the first one refused.
    expectSystem<CORBA_BAD_PARAM>([&] { (void)seq[2]; }, 0x51450032);
    seq.length(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        seq[i].tag = 100 + i;
        seq[i].profile_data.length(1);
        seq[i].profile_data[0] = static_cast<unsigned char>(i);
    }
    // Shrinking to 1 hides elements 1 and 2 but does not clear them: back at length 3 their tags
    // 101 and 102 and their data are still there, and the maximum has stayed 3.
    seq.length(1);
    seq.length(3);
    EXPECT_EQ(seq.maximum(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seq[i].tag, 100 + i);
        EXPECT_EQ(seq[i].profile_data[0], i);
    }
    seq.length(5);
    EXPECT_EQ(seq[2].tag, 102u);
    IOP_TaggedProfileSeq copy(seq);
    EXPECT_EQ(copy.length(), 5u);
    // Different buffers show a deep copy: a change to one sequence's data cannot reach the other.
    EXPECT_NE(copy[1].profile_data.get_buffer(), seq[1].profile_data.get_buffer());

    // A count no message can hold is refused before any element is made.
    auto msg = message(hex("FFFFFF0F 00000000 00000000"));
    // The count reads as 0x0FFFFFFF, over 268 million elements, while only 8 octets follow. The
    // maximum of 0 below shows that no room was reserved for them.
    CiCDR cdr(msg.get());
    IOP_TaggedComponentSeq huge;
    expectSystem<CORBA_MARSHAL>([&] { huge._get(cdr); }, 0x51450031);
    EXPECT_EQ(huge.maximum(), 0u);
}

TEST(IopTypes, HexEncoderAndDecoder) {
    const unsigned char octets[] = {0x00, 0xab, 0xff};
    char text[7] = {};
    ci_hex_encode(octets, 3, text);
    EXPECT_STREQ(text, "00abff");
    unsigned char back[8] = {};
    // Preset to 99 so that the checks prove the decoder writes the count on success, and sets it
    // to 0 on failure.
    std::uint32_t count = 99;
    EXPECT_TRUE(ci_hex_decode("00ABff", back, count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::memcmp(back, octets, 3), 0);
    struct Bad {
        const char* text;
    } bad[] = {{"0g"}, {"00a"}, {"zz"}, {"00 1"}};
    for (const Bad& b : bad) {
        count = 99;
        EXPECT_FALSE(ci_hex_decode(b.text, back, count)) << b.text;
        EXPECT_EQ(count, 0u) << b.text;
    }
}

TEST(IopTypes, ProfileBodiesAndTheGiopHeader) {
    IIOP_ProfileBody body;
    body.iiop_version.minor = 0;
    // The string member takes over the pointer it is assigned, so it needs a copy from
    // CORBA_string_dup, not a literal.
    body.host = CORBA_string_dup("h");
    body.port = 0x1234;
    body.object_key.length(1);
    body.object_key[0] = 0x4B;
    body.components.length(1);
    body.components[0].tag = TAG_SSL_SEC_TRANS;
    CORBA_OctetSeq data;
    ci_encode_encapsulation(body, data);
    // byte order, version, host, port, key; a 1.0 body has no component list
    EXPECT_EQ(Bytes(data.get_buffer(), data.get_buffer() + data.length()),
              hex("01 0100 00 02000000 6800 3412 01000000 4B"));
    IIOP_ProfileBody back;
    ci_decode_encapsulation(data, back);
    EXPECT_STREQ(back.host.in(), "h");
    EXPECT_EQ(back.port, 0x1234);
    EXPECT_EQ(back.object_key[0], 0x4B);
    EXPECT_EQ(back.components.length(), 0u);

    body.iiop_version.minor = 1;
    ci_encode_encapsulation(body, data);
    // With minor 1 the component list follows. The key octet sits at offset 16, so three pad
    // octets bring the count to 20; then come tag 20 and an empty data length.
    EXPECT_EQ(Bytes(data.get_buffer(), data.get_buffer() + data.length()),
              hex("01 0101 00 02000000 6800 3412 01000000 4B 000000 01000000 14000000 00000000"));
    ci_decode_encapsulation(data, back);
    ASSERT_EQ(back.components.length(), 1u);
    EXPECT_EQ(back.components[0].tag, TAG_SSL_SEC_TRANS);

    auto msg = message();
    CiCDR cdr(msg.get());
    GIOP_MessageHeader_1_x header;
    header.init(1);
    header.message_size = 28;
    header._put(cdr);
    // The letters GIOP, version 1.1, flag 1 for little-endian, message type 0 and the size 28,
    // which is hex 1C.
    EXPECT_EQ(content(*msg), hex("47494F50 0101 01 00 1C000000"));
}
