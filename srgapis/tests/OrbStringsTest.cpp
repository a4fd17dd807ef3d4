/*
 * Pins down the ownership rules of the CORBA strings and sequences and of the counted-object
 * holder: who frees a buffer, when a copy is deep and when growth reallocates. The tests are
 * independent and work on objects of their own. Those with borrowed buffers let the sequence die
 * in an inner scope and then check that the owner's data is untouched.
 */
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CORBA_StringSeq.h"
#include "CiBaseObj.h"
#include "OrbTestSupport.h"

#include <cstring>

using namespace orbtest;

TEST(OrbStrings, AllocDupFreeAndTheOwnedMember) {
    EXPECT_EQ(CORBA_string_dup(nullptr), nullptr);
    CORBA_string_free(nullptr);
    char* copy = CORBA_string_dup("abc");
    EXPECT_STREQ(copy, "abc");
    CORBA_String_mgr_1_0 member;
    EXPECT_EQ(member.in(), nullptr);
    member = copy; // adopts the very pointer
    EXPECT_EQ(member.in(), copy);
    char* other = CORBA_string_dup("xyz");
    member = other; // frees "abc"
    EXPECT_EQ(member.in(), other);
    // Copying the member duplicates the text, so each of the two frees its own.
    CORBA_String_mgr_1_0 duplicate(member);
    EXPECT_NE(duplicate.in(), other);
    EXPECT_STREQ(duplicate.in(), "xyz");
    member = member; // no double free
    EXPECT_STREQ(member.in(), "xyz");
}

TEST(OrbStrings, OctetSequenceBoundsGrowthAndCopies) {
    CORBA_OctetSeq seq;
    seq.length(3);
    for (unsigned char i = 0; i < 3; ++i)
        seq[i] = static_cast<unsigned char>(10 + i);
    EXPECT_EQ(seq[2], 12);
    expectSystem<CORBA_BAD_PARAM>([&] { (void)seq[3]; }, 0x51450032);
    const CORBA_OctetSeq& constant = seq;
    expectSystem<CORBA_BAD_PARAM>([&] { (void)constant[3]; }, 0x51450032);
    seq.length(5); // grows to exactly 5, keeping the first octets
    EXPECT_EQ(seq.maximum(), 5u);
    EXPECT_EQ(seq[0], 10);
    EXPECT_EQ(seq[2], 12);
    seq.length(0); // shrinking keeps the buffer
    EXPECT_EQ(seq.maximum(), 5u);
    // Lengthening within the maximum of 5 reallocates nothing and clears nothing, so the old
    // octets show again.
    seq.length(3);
    EXPECT_EQ(seq[1], 11);
    CORBA_OctetSeq copy(seq);
    EXPECT_EQ(copy.length(), 3u);
    EXPECT_EQ(copy[2], 12);
    EXPECT_NE(copy.get_buffer(), seq.get_buffer());

    // Growing a borrowed buffer copies it and leaves the owner's octets alone.
    unsigned char owner[2] = {7, 8};
    {
        CORBA_OctetSeq borrowed(2, 2, owner);
        borrowed.length(4);
        EXPECT_FALSE(borrowed.borrowed());
        EXPECT_EQ(borrowed[1], 8);
    }
    EXPECT_EQ(owner[0], 7);
    EXPECT_EQ(owner[1], 8);
}

TEST(OrbStrings, StringSequenceOverArgumentsAndDeepCopies) {
    char first[] = "C:\\apps\\bank.exe";
    char second[] = "-ORB_CFGdump";
    char* argv[] = {first, second};
    {
        CORBA_StringSeq args(2, argv);
        EXPECT_TRUE(args.borrowed());
        EXPECT_STREQ(args[1], "-ORB_CFGdump");
        CORBA_StringSeq copy;
        copy = args;
        EXPECT_STREQ(copy[0], first);
        EXPECT_NE(static_cast<const char*>(copy[0]), first);
        expectSystem<CORBA_BAD_PARAM>([&] { (void)copy[2]; }, 0x51450032);
        args.length(3); // the caller's texts are copied, never freed
        EXPECT_STREQ(args[0], first);
        EXPECT_EQ(args[2], nullptr);
    }
    EXPECT_EQ(argv[0], first);
    EXPECT_STREQ(argv[1], "-ORB_CFGdump");

    // A single number sets the capacity only; the length starts at 0 and must be raised before a
    // slot is used.
    CORBA_StringSeq owned(2);
    EXPECT_EQ(owned.length(), 0u);
    EXPECT_EQ(owned.maximum(), 2u);
    owned.length(2);
    owned[0] = "one";
    owned[1] = "two";
    owned[0] = owned[0]; // a slot's own text
    EXPECT_STREQ(owned[0], "one");
    owned.length(3);
    EXPECT_EQ(owned.maximum(), 3u);
    EXPECT_STREQ(owned[1], "two");
    owned.length(1);
    EXPECT_EQ(owned.maximum(), 3u);
}

namespace {
// Reports its destruction through a flag outside itself, so the test need not touch a freed
// object.
struct Counted : CiBaseObj {
    explicit Counted(bool* gone) : m_gone(gone) {}
    ~Counted() override { *m_gone = true; }
    bool* m_gone;
};
} // namespace

// A holder takes over a count instead of adding one, hence one add_ref for each of the two
// holders. The inner scope brings the count from 2 to 1, and first.release() brings it to 0 and
// deletes the object.
TEST(OrbStrings, HolderReleasesTheLastReference) {
    bool gone = false;
    auto* object = new Counted(&gone);
    object->add_ref();
    object->add_ref();
    CiBaseObj_var first(object);
    {
        CiBaseObj_var second(object);
        EXPECT_FALSE(object->_deletable());
    }
    EXPECT_FALSE(gone);
    first.release();
    EXPECT_TRUE(gone);
    EXPECT_EQ(first.get(), nullptr);
    first.release(); // null: nothing
}

// An object nobody has counted is already deletable, so a release has no count to give back and
// ends the process with the assertion text.
TEST(OrbStringsDeathTest, ReleasingADeletableObjectStops) {
    bool gone = false;
    EXPECT_DEATH(
        {
            CiBaseObj_var holder(new Counted(&gone));
            holder.release();
        },
        "obj->_deletable");
}
