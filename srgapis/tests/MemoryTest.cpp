/*
 * Exercises the memory manager's blocks, texts and counters, and the reference counting of objects
 * derived from BcMemoryObject. Most tests use the shared manager from instance(), while the
 * statistics test creates its own so that its byte counts start from a known 0. Log lines are
 * checked through a trace capture set up before the action that writes them.
 */
#include "BcBaseMemory.h"
#include "BcMemoryObject.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using srgtest::GlobalTraceCapture;

namespace {

// Reports its destruction through a flag owned by the test, which can still be read once the
// object is gone. The flag must outlive the probe.
struct Probe : BcMemoryObject {
    explicit Probe(bool* destroyed) : destroyed(destroyed) {}
    ~Probe() override { *destroyed = true; }
    bool* destroyed;
};

} // namespace

TEST(BaseMemory, ReleaseClearsTheHolderAndLeavesANullOneAlone) {
    BcMemory* memory = BcBaseMemory::instance();
    void* block = memory->alloc(16);
    ASSERT_NE(block, nullptr);
    memory->release(&block);
    EXPECT_EQ(block, nullptr);
    memory->release(&block); // a null pointer is left alone
    EXPECT_EQ(block, nullptr);
    char* text = memory->dup_text("x");
    memory->release_text(&text);
    EXPECT_EQ(text, nullptr);
}

TEST(BaseMemory, TextsAndZeroedBlocks) {
    BcMemory* memory = BcBaseMemory::instance();
    // A null text stays null, whereas an empty one yields a real block holding just the
    // terminator.
    EXPECT_EQ(memory->dup_text(nullptr), nullptr);
    char* empty = memory->dup_text("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    char* room = memory->alloc_text(0); // room for the terminator
    ASSERT_NE(room, nullptr);
    room[0] = '\0';
    auto* zeroed = static_cast<unsigned char*>(memory->alloc_zeroed(64));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(zeroed[i], 0) << i;
    // The duplicate goes straight into realloc, so only the grown pointer is left to release.
    char* grown = static_cast<char*>(memory->realloc(memory->dup_text("abc"), 100));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "abc");
    memory->release(&empty);
    memory->release(&room);
    memory->release(&zeroed);
    memory->release(&grown);
}

TEST(BaseMemory, StatisticsLineWhenTheAmountCrossesAStepOf102400Bytes) {
    GlobalTraceCapture capture;
    BcBaseMemory* memory = BcBaseMemory::create(); // counters at 0
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->total(), 16777216u);

    // One byte short of the step, so nothing is logged; the next byte reaches exactly 102400 and
    // counts as a crossing.
    memory->count_alloc(102399);
    EXPECT_EQ(capture.text().find("BaseMem:"), std::string::npos);
    memory->count_alloc(1);
    EXPECT_NE(capture.text().find("6-INFO  : BaseMem: total=16777216, act=102400,  add=1\n"),
              std::string::npos)
        << capture.text();
    memory->count_free(1);
    EXPECT_NE(capture.text().find("BaseMem: total=16777216, act=102399,  free=1\n"),
              std::string::npos);
    // Going from 102399 to 0 stays below the step and adds no line.
    memory->count_free(102399);
    EXPECT_EQ(memory->act(), 0);
    // Two crossings, two lines; staying inside a step writes none.
    std::string text = capture.text();
    std::size_t lines = 0;
    for (std::size_t at = text.find("BaseMem:"); at != std::string::npos;
         at = text.find("BaseMem:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
    // The destructor has to run before its storage is handed back with free.
    memory->~BcBaseMemory();
    std::free(memory);
}

TEST(MemoryObject, FirstNewWithoutManagerCreatesTheBaseManagerOnce) {
    BcBaseMemory* first = BcBaseMemory::instance();
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(BcBaseMemory::instance(), first);
    delete probe;
    EXPECT_TRUE(destroyed);
}

TEST(MemoryObject, LastReleaseDeletes) {
    bool destroyed = false;
    Probe* probe = new (BcBaseMemory::instance()) Probe(&destroyed);
    probe->add_ref();
    probe->add_ref();
    probe->remove_ref();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->ref_count(), 1);
    // The count went 0, 2, 1 and now 0, which deletes the probe, so no delete may follow.
    probe->remove_ref();
    EXPECT_TRUE(destroyed);
}

TEST(MemoryObject, DeletingAnObjectStillReferencedIsReportedAndCompleted) {
    GlobalTraceCapture capture;
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    probe->add_ref();
    probe->add_ref();
    delete probe;
    // Probe's destructor sets the flag before the base destructor logs the count of 2.
    EXPECT_TRUE(destroyed);
    EXPECT_NE(capture.text().find("3-ERROR : BcMemoryObject::~BcMemoryObject: deleting an object "
                                  "with a refCtr != 0 (it's 2). May cause a core !!\n"),
              std::string::npos)
        << capture.text();
}

TEST(MemoryObjectDeathTest, ReleasingAnUnreferencedObjectIsAProgrammingError) {
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    // The death happens in a child process, so this process still owns the probe and must delete
    // it.
    EXPECT_DEATH(probe->remove_ref(), "m_refCtr > 0");
    delete probe;
}
