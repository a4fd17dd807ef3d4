/*
 * Checks which octets CiCDR writes for each kind of value and what it makes of octets it reads. A
 * Writer starts with an empty message and hands back what the put calls left in it; a Reader lays
 * a CiCDR over given octets for the get calls. Some tests pass a Writer's octets to a Reader, so
 * that both directions must agree. Others compare with literal octets, which also shows a mistake
 * made the same way in both directions. Refused calls go through expectSystem, which names the
 * CORBA exception expected.
 */
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CiCDR.h"
#include "OrbTestSupport.h"
#include "SrgTestSupport.h"

#include <cstring>
#include <string>

using namespace orbtest;

namespace {
// The message must be declared before the CiCDR: members are built in declaration order, and cdr
// is given the raw pointer that msg owns. The reverse order would hand it a pointer not yet set.
struct Reader {
    std::unique_ptr<IoDataMsg> msg;
    CiCDR cdr;
    explicit Reader(const Bytes& bytes) : msg(message(bytes)), cdr(msg.get()) {}
};
struct Writer {
    std::unique_ptr<IoDataMsg> msg = message();
    CiCDR cdr{msg.get()};
    Bytes bytes() { return content(*msg); }
};
} // namespace

// Padding brings the offset up to the next multiple of the value's size. With 13 octets written, a
// 4-octet long gets 3 octets of padding and starts at 16, so the message ends at 20; at offset 16
// it needs none.
TEST(Cdr, AlignmentCountsFromTheStartOfTheMessage) {
    struct Case {
        std::uint32_t offset;
        int size;
        std::uint32_t padding;
    } cases[] = {{13, 4, 3}, {12, 8, 4}, {16, 4, 0}, {1, 2, 1}, {15, 8, 1}, {8, 8, 0}};
    for (const Case& c : cases) {
        Writer w;
        // The filler is not zero, so the zero octets checked below can only be padding.
        Bytes lead(c.offset, 0xEE);
        w.cdr.put_octet(lead.data(), c.offset);
        if (c.size == 4) {
            std::int32_t v = 0x01020304;
            w.cdr.put_long(&v, 1);
        } else if (c.size == 8) {
            double v = 1.0;
            w.cdr.put_double(&v, 1);
        } else {
            std::int16_t v = 0x0102;
            w.cdr.put_short(&v, 1);
        }
        Bytes out = w.bytes();
        ASSERT_EQ(out.size(), c.offset + c.padding + c.size) << c.offset;
        for (std::uint32_t i = 0; i < c.padding; ++i)
            EXPECT_EQ(out[c.offset + i], 0) << c.offset;
        // Reading skips the same padding.
        Reader r(out);
        r.cdr.get_octet(lead.data(), c.offset);
        if (c.size == 4) {
            std::int32_t v = 0;
            r.cdr.get_long(&v, 1);
            EXPECT_EQ(v, 0x01020304);
        } else if (c.size == 8) {
            double v = 0;
            r.cdr.get_double(&v, 1);
            EXPECT_EQ(v, 1.0);
        } else {
            std::int16_t v = 0;
            r.cdr.get_short(&v, 1);
            EXPECT_EQ(v, 0x0102);
        }
        // Nothing may be left over: a reader that skipped too little would leave octets here, even
        // if the value happened to match.
        EXPECT_EQ(r.msg->remaining(), 0u) << c.offset;
    }
}

TEST(Cdr, ByteOrderOfReads) {
    // The same four octets give 0x00000102 = 258 read big-endian and 0x02010000 = 33619968 read
    // little-endian.
    Reader big(hex("00000102"));
    big.cdr.set_byte_order(0);
    std::int32_t value = 0;
    big.cdr.get_long(&value, 1);
    EXPECT_EQ(value, 258);
    Reader little(hex("00000102"));
    little.cdr.set_byte_order(1);
    little.cdr.get_long(&value, 1);
    EXPECT_EQ(value, 33619968);

    // Swapped shorts, doubles and long longs; octets and booleans never swap.
    Reader r(hex("00 01 0203 0000 0000 3FF0000000000000 0102030405060708 0102"));
    // The first octet, 0, selects big-endian. The 01 after it is padding before the short at
    // offset 2; the wide character is at 4, two more padding octets follow, and the double starts
    // at 8.
    r.cdr.read_byte_order();
    EXPECT_TRUE(r.cdr.swapped());
    std::int16_t s = 0;
    r.cdr.get_short(&s, 1);
    EXPECT_EQ(s, 0x0203);
    std::uint16_t w = 0;
    r.cdr.get_wchar(&w, 1);
    EXPECT_EQ(w, 0);
    double d = 0;
    r.cdr.get_double(&d, 1);
    EXPECT_EQ(d, 1.0);
    std::uint64_t ll = 0;
    r.cdr.get_ulonglong(&ll, 1);
    EXPECT_EQ(ll, 0x0102030405060708ull);
    unsigned char oct[2];
    r.cdr.get_octet(oct, 2);
    EXPECT_EQ(oct[0], 1);
    EXPECT_EQ(oct[1], 2);
}

// The wire holds 16 octets, A0 to AF, of which ten are kept. Little-endian keeps the last ten in
// order, A6 to AF; big-endian keeps the first ten reversed, so slot[0] is A9 and slot[9] is A0.
TEST(Cdr, LongDoubleKeepsTheTopTenOctets) {
    Bytes wire;
    for (int i = 0; i < 16; ++i)
        wire.push_back(static_cast<unsigned char>(0xA0 + i));
    Reader little(wire);
    unsigned char slot[16];
    std::memset(slot, 0x55, sizeof slot);
    little.cdr.get_longdouble(slot, 1);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(slot[k], 0xA6 + k);
    EXPECT_EQ(slot[10], 0x55); // the rest of the slot untouched
    Reader big(wire);
    big.cdr.set_byte_order(0);
    big.cdr.get_longdouble(slot, 1);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(slot[k], 0xA9 - k);
    // Only reading is supported: a put raises CORBA_NO_IMPLEMENT.
    Writer writer;
    expectSystem<CORBA_NO_IMPLEMENT>([&] { writer.cdr.put_longdouble(slot, 1); }, 0);
}

TEST(Cdr, StringsAndTheirBounds) {
    Writer w;
    w.cdr.put_string("abc", 0);
    w.cdr.put_string("", 0);
    // The length includes the NUL, so "abc" has length 4 and the empty string length 1 with a
    // single zero octet.
    EXPECT_EQ(w.bytes(), hex("04000000 61626300 01000000 00"));
    expectSystem<CORBA_BAD_PARAM>([&] { w.cdr.put_string(nullptr, 0); }, 0x51450009);

    // The bound counts characters without the NUL: 256 of them fit a bound of 256, 257 do not. A
    // bound of 0 means no limit.
    std::string at(256, 'x'), over(257, 'y');
    Writer bounded;
    bounded.cdr.put_string(at.c_str(), 256);
    expectSystem<CORBA_BAD_PARAM>([&] { bounded.cdr.put_string(over.c_str(), 256); }, 0x51450035);
    Writer unbounded;
    unbounded.cdr.put_string(at.c_str(), 0);
    unbounded.cdr.put_string(over.c_str(), 0);
    // The overlong string was written without a bound, so here it is the reader's own check that
    // must refuse it.
    Reader r(unbounded.bytes());
    char* text = r.cdr.get_string(256);
    EXPECT_EQ(text, at);
    // The caller owns the string get_string returns and must release it with CORBA_string_free.
    CORBA_string_free(text);
    expectSystem<CORBA_BAD_PARAM>([&] { CORBA_string_free(r.cdr.get_string(256)); }, 0x51450035);

    // The length counts the closing NUL: a string without it is refused, not cut or read on.
    Reader noNul(hex("03000000 616263"));
    expectSystem<CORBA_MARSHAL>([&] { CORBA_string_free(noNul.cdr.get_string(0)); }, 0x51450031);
    Reader withNul(hex("04000000 61626300"));
    char* abc = withNul.cdr.get_string(0);
    EXPECT_STREQ(abc, "abc");
    CORBA_string_free(abc);

    // A wire length of 0 is the empty string, bounded or not.
    for (std::uint32_t bound : {0u, 5u}) {
        Reader zero(hex("00000000"));
        char* empty = zero.cdr.get_string(bound);
        EXPECT_STREQ(empty, "");
        CORBA_string_free(empty);
    }
}

TEST(Cdr, EnumerationsAndBooleans) {
    // The argument is the number of members, so valid values run from 0 to one less: 4 is refused
    // and 3 accepted. A refused value has still been consumed, which is why the next call gets the
    // 3.
    Reader r(hex("04000000 03000000 00000000"));
    expectSystem<CORBA_BAD_PARAM>([&] { r.cdr.get_enum(4); }, 0x51450034);
    EXPECT_EQ(r.cdr.get_enum(4), 3u);
    expectSystem<CORBA_BAD_PARAM>([&] { r.cdr.get_enum(0); }, 0x51450034);
    Writer w;
    w.cdr.put_enum(3, 4);
    expectSystem<CORBA_BAD_PARAM>([&] { w.cdr.put_enum(4, 4); }, 0x51450034);
    // The refused put left nothing in the message.
    EXPECT_EQ(w.bytes(), hex("03000000"));

    Writer b;
    // Booleans are 32-bit in memory but one octet on the wire. Any nonzero value becomes 1 both
    // ways: 7 is written as 01, and 05 is read as 1.
    const std::int32_t values[] = {0, 7, 1};
    b.cdr.put_boolean(values, 3);
    EXPECT_EQ(b.bytes(), hex("000101"));
    EXPECT_EQ(b.cdr.max_alignment(), 1);
    Reader rb(hex("0005"));
    std::int32_t back[2] = {9, 9};
    rb.cdr.get_boolean(back, 2);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 1);
}

// The maximum starts at -1 and only grows: the long after the double leaves it at 8.
TEST(Cdr, LargestAlignmentSinceReset) {
    Writer w;
    EXPECT_EQ(w.cdr.max_alignment(), -1);
    std::int32_t l = 1;
    double d = 2;
    w.cdr.put_long(&l, 1);
    EXPECT_EQ(w.cdr.max_alignment(), 4);
    w.cdr.put_double(&d, 1);
    EXPECT_EQ(w.cdr.max_alignment(), 8);
    w.cdr.put_long(&l, 1);
    EXPECT_EQ(w.cdr.max_alignment(), 8);
    // A reset also detaches the message, so a new one must be set before the next put.
    w.cdr.reset();
    EXPECT_EQ(w.cdr.max_alignment(), -1);
    EXPECT_EQ(w.cdr.get_message(), nullptr);
    // The first alignment after a reset counts even when it is smaller.
    auto other = message();
    w.cdr.set_message(other.get());
    unsigned char o = 1;
    w.cdr.put_octet(&o, 1);
    EXPECT_EQ(w.cdr.max_alignment(), 1);
    w.cdr.set_word(42);
    EXPECT_EQ(w.cdr.get_word(), 42u);
}

TEST(Cdr, ShortMessagesAndHugeLengthsRaiseMarshal) {
    // The capture must exist before the failing read, whose trace line is checked below.
    srgtest::GlobalTraceCapture capture;
    Reader three(hex("010203"));
    std::int32_t value = 0;
    expectSystem<CORBA_MARSHAL>([&] { three.cdr.get_long(&value, 1); }, 0x51450031);
    EXPECT_NE(capture.text().find("CiCDR::_get_aligned_block: totSize (4) > remaining (3)"),
              std::string::npos)
        << capture.text();
    Reader swapped(hex("010203"));
    swapped.cdr.set_byte_order(0);
    expectSystem<CORBA_MARSHAL>([&] { swapped.cdr.get_long(&value, 1); }, 0x51450031);
    Reader booleans(hex("01"));
    std::int32_t flags[2];
    expectSystem<CORBA_MARSHAL>([&] { booleans.cdr.get_boolean(flags, 2); }, 0x51450031);

    // Counts beyond the octets received are refused before anything is allocated.
    Reader sequence(hex("F0FFFFFF 0102"));
    CORBA_OctetSeq octets;
    expectSystem<CORBA_MARSHAL>([&] { octets._get(sequence.cdr); }, 0x51450031);
    EXPECT_EQ(octets.maximum(), 0u);
    // This is the largest 32-bit length; adding even 1 to it in 32 bits would wrap to 0.
    Reader string(hex("FFFFFFFF 41"));
    expectSystem<CORBA_MARSHAL>([&] { CORBA_string_free(string.cdr.get_string(0)); }, 0x51450031);
}

TEST(Cdr, OctetSequencesAboveSixtyFourKilobytes) {
    CORBA_OctetSeq big;
    big.length(70000);
    for (std::uint32_t i = 0; i < big.length(); ++i)
        big[i] = static_cast<unsigned char>(i * 7);
    Writer w;
    // The single leading octet forces 3 octets of padding before the 4-octet length, giving 1 + 3
    // + 4 + 70000 = 70008 in all.
    unsigned char lead = 9;
    w.cdr.put_octet(&lead, 1);
    big._put(w.cdr);
    EXPECT_EQ(w.msg->size(), 1u + 3 + 4 + 70000);
    Reader r(w.bytes());
    r.cdr.get_octet(&lead, 1);
    CORBA_OctetSeq back;
    back._get(r.cdr);
    ASSERT_EQ(back.length(), 70000u);
    EXPECT_EQ(std::memcmp(back.get_buffer(), big.get_buffer(), 70000), 0);
    EXPECT_EQ(r.msg->remaining(), 0u);
}

TEST(Cdr, WritingStaysLittleEndian) {
    Writer w;
    w.cdr.write_byte_order();
    EXPECT_EQ(w.bytes(), hex("01"));
    // With big-endian set, a put of a multi-octet value is refused, while a single octet, which
    // has no byte order, still goes through. The refused long adds neither padding nor data, so
    // the message is just 01 02.
    w.cdr.set_byte_order(0);
    std::int32_t value = 1;
    expectSystem<CORBA_BAD_INV_ORDER>([&] { w.cdr.put_long(&value, 1); }, 0);
    unsigned char octet = 2;
    w.cdr.put_octet(&octet, 1);
    EXPECT_EQ(w.bytes(), hex("0102"));
}

// A sequence that never had a buffer is written as its zero length alone, and reading that back
// consumes the whole message.
TEST(Cdr, EmptySequenceWithoutBuffer) {
    CORBA_OctetSeq empty; // no buffer at all
    Writer w;
    empty._put(w.cdr);
    EXPECT_EQ(w.bytes(), hex("00000000"));
    Reader r(w.bytes());
    CORBA_OctetSeq back;
    back._get(r.cdr);
    EXPECT_EQ(back.length(), 0u);
    EXPECT_EQ(r.msg->remaining(), 0u);
}
