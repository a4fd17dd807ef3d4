/*
 * Feeds byte pieces of uneven size into an acquisition module and checks where it cuts them into
 * whole units. The module under test gets its length rule from a small subclass, which also
 * records what comes up: finished units in one vector, names of other messages in another. Bytes
 * that do not yet make a unit wait as one message in the upper queue, which the test inspects
 * between calls. The steps build on each other, since every putup continues from the bytes the one
 * before left.
 */
#include "IoAquiMod.h"
#include "IoSQueueBase.h"
#include "IoStScheduler.h"
#include "IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using srgtest::mem;

namespace {

// Units of a 12-byte header whose bytes 8 to 11 give the body length (little-endian).
class FramedMod : public IoAquiMod {
public:
    explicit FramedMod(IoScheduler* scheduler) : IoAquiMod(scheduler, mem()) {}
    const char* name() const override { return "framed"; }
    IoModule* clone() const override { return nullptr; }
    // Gives -1 while the length field cannot be read yet, otherwise header plus body: a body of 4
    // gives 16.
    std::int32_t message_length(IoMsg* msg) override {
        if (msg->size() < 12)
            return -1;
        const unsigned char* h = msg->contiguous(8, 4);
        std::uint32_t body = h[0] | h[1] << 8 | h[2] << 16 | std::uint32_t(h[3]) << 24;
        return static_cast<std::int32_t>(12 + body);
    }
    void passup(IoQueue*, IoMsg* msg) override {
        units.push_back(srgtest::text(msg));
        delete msg;
    }
    void putup_none_data(IoQueue*, IoMsg* msg) override {
        others.push_back(msg->name());
        delete msg;
    }
    std::vector<std::string> units;
    std::vector<std::string> others;
};

// unit('a', 4) is 16 bytes: eight 'a', then 4, 0, 0, 0, then four 'a'.
std::string unit(char fill, std::uint32_t body) {
    std::string u(8, fill);
    for (int i = 0; i < 4; ++i)
        u += static_cast<char>((body >> (8 * i)) & 0xFF);
    return u + std::string(body, fill);
}

// Takes the first message out only to read it and puts it back, so the queue is unchanged
// afterwards.
std::string kept(IoQueue* q) {
    if (q->count() == 0)
        return {};
    IoMsg* msg = q->take_first();
    std::string bytes = srgtest::text(msg);
    q->putback(msg);
    return bytes;
}

} // namespace

TEST(AcquisitionModule, JoinsPiecesAndCutsUnits) {
    srgtest::FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    FramedMod mod(&scheduler);
    EXPECT_EQ(static_cast<IoSQueueBase*>(mod.upq())->state(), IoSQueueBase::DISABLED);

    std::string first = unit('a', 4);
    // The 16 bytes arrive as 5, 7 and 4. After 12 the length is known, but the body is still to
    // come.
    mod.putup(mod.upq(), srgtest::dataMsg(first.substr(0, 5)));
    EXPECT_EQ(kept(mod.upq()), first.substr(0, 5));
    EXPECT_EQ(mod.upq()->wants_service(), 0);
    mod.putup(mod.upq(), srgtest::dataMsg(first.substr(5, 7)));
    EXPECT_EQ(kept(mod.upq()), first.substr(0, 12));
    EXPECT_TRUE(mod.units.empty());

    // A control message passes by while the partial unit waits.
    IoDataMsg* confirmed = srgtest::dataMsg("c");
    confirmed->confirm();
    mod.putup(mod.upq(), confirmed);
    EXPECT_EQ(mod.others, (std::vector<std::string>{"Confirmed-Data"}));
    EXPECT_EQ(mod.upq()->count(), 1);

    mod.putup(mod.upq(), srgtest::dataMsg(first.substr(12)));
    EXPECT_EQ(mod.units, (std::vector<std::string>{first}));
    EXPECT_EQ(mod.upq()->count(), 0);

    std::string two = unit('b', 4), three = unit('c', 4);
    std::string next = unit('d', 0);
    // 16 + 16 + 3 bytes in one message: two units are cut and three bytes stay behind.
    mod.putup(mod.upq(), srgtest::dataMsg(two + three + next.substr(0, 3)));
    EXPECT_EQ(mod.units, (std::vector<std::string>{first, two, three}));
    EXPECT_EQ(kept(mod.upq()), next.substr(0, 3));
    mod.putup(mod.upq(), srgtest::dataMsg(next.substr(3)));
    EXPECT_EQ(mod.units.back(), next);
    EXPECT_EQ(mod.upq()->count(), 0);
    EXPECT_EQ(mod.upq()->wants_service(), 0);
}
