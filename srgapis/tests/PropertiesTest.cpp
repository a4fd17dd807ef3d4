#include "CORBA_OctetSeq.h"
#include "CiProperties.h"
#include "OrbTestSupport.h"

#include <cstring>
#include <string>

using namespace orbtest;

namespace {
CORBA_OctetSeq octetsOf(const std::string& text, bool withNul = true) {
    CORBA_OctetSeq seq;
    seq.length(static_cast<std::uint32_t>(text.size() + (withNul ? 1 : 0)));
    std::memcpy(seq.get_buffer(), text.c_str(), seq.length());
    return seq;
}
std::string textOf(const CORBA_OctetSeq& seq) {
    return std::string(reinterpret_cast<const char*>(seq.get_buffer()), seq.length());
}
} // namespace

TEST(Properties, TextFormOfEachType) {
    CiProperties props;
    props.put_long("ver#", 0x1030100);
    CORBA_OctetSeq data;
    props.gen_component_data(data);
    EXPECT_EQ(textOf(data), std::string("ver#=1030100;\0", 14));

    props.put_string("hst$", "a;b\\c");
    auto* sid = new CORBA_OctetSeq();
    sid->length(2);
    (*sid)[0] = 0x0F;
    (*sid)[1] = 0xA0;
    props.put_opaque("sid@", sid);
    EXPECT_EQ(sid, nullptr);
    props.gen_component_data(data);
    // Elements added one by one come newest first.
    EXPECT_EQ(textOf(data), std::string("sid@=0fa0;hst$=a\\;b\\\\c;ver#=1030100;") + '\0');

    CiProperties back;
    back.from_component_data(data);
    EXPECT_TRUE(back.equals(props));
    char* host = nullptr;
    ASSERT_EQ(back.get_string("hst$", host), 0);
    EXPECT_STREQ(host, "a;b\\c");
    std::int32_t version = 0;
    EXPECT_EQ(back.get_long("ver#", version), 0);
    EXPECT_EQ(version, 0x1030100);
    CORBA_OctetSeq* opaque = nullptr;
    ASSERT_EQ(back.get_opaque("sid@", opaque), 0);
    EXPECT_EQ(opaque->length(), 2u);
    EXPECT_EQ((*opaque)[1], 0xA0);

    CiProperties empty;
    empty.gen_component_data(data);
    EXPECT_EQ(data.length(), 0u);
    CORBA_OctetSeq nul = octetsOf("");
    empty.from_component_data(nul);
    EXPECT_EQ(empty.count(), 0u);
}

TEST(Properties, ReadingBooleansUnknownTypesAndEscapes) {
    struct Case {
        const char* text;
        const char* expected; // the set written back, newest first is not the rule here
        std::uint32_t count;
    } cases[] = {
        {"cb!=T;tra!=F;", "cb!=T;tra!=F;", 2},
        {"cb!=Yes;", "cb!=F;", 1},                     // only 'T' is true
        {"a#=1;b%=x;c$=y;", "a#=1;c$=y;", 2},          // unknown type left out
        {"s$=\\\\\\\\;n#=2;", "s$=\\\\\\\\;n#=2;", 2}, // a value of two backslashes
        {"s$=x\\;y;", "s$=x\\;y;", 1},
        {"n#=FFFFFFFF;", "n#=FFFFFFFF;", 1}, // negative values round trip
        {"o@=abc;", "o@=ab;", 1},            // the odd digit is dropped
        {"a#=1;b#=2", "a#=1;", 1},           // no ';' after the last value: it ends there
        {"a#=1;bc;d#=3;", "a#=1;", 1},       // a name without '=' ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CiProperties props;
        props.from_component_data(octetsOf(c.text));
        EXPECT_EQ(props.count(), c.count);
        // Read order is text order; write order is list order: equal here.
        CORBA_OctetSeq data;
        props.gen_component_data(data);
        EXPECT_EQ(textOf(data), std::string(c.expected) + '\0');
    }
    CiProperties props;
    props.from_component_data(octetsOf("s$=\\\\\\\\;"));
    char* text = nullptr;
    ASSERT_EQ(props.get_string("s$", text), 0);
    EXPECT_STREQ(text, "\\\\");
    std::int32_t flag = 5;
    EXPECT_EQ(props.get_boolean("s$", flag), 1);
    EXPECT_EQ(flag, 5);
}

TEST(Properties, PutReplacesAndComparisonIgnoresOrder) {
    CiProperties a;
    a.put_string("hst$", "one");
    a.put_string("hst$", "two");
    EXPECT_EQ(a.count(), 1u);
    a.put_long("hst#", 7); // same letters, another type: another property
    EXPECT_EQ(a.count(), 2u);
    std::int32_t value = 0;
    EXPECT_EQ(a.get_long("hst$", value), 1);
    EXPECT_EQ(a.get_long("hst#", value), 0);
    EXPECT_EQ(value, 7);

    CiProperties b;
    b.put_long("hst#", 7);
    b.put_string("hst$", "two");
    EXPECT_TRUE(a.equals(b));
    b.put_long("por#", 1);
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.contains(b));
    EXPECT_FALSE(b.contains(a));
    CiProperties c;
    c.put_string("hst$", "TWO");
    c.put_long("hst#", 7);
    EXPECT_FALSE(a.equals(c));
}
