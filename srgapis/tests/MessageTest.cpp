/*
 * Checks messages in two ways: fixed cases with known results, and long random runs compared with
 * a plain byte vector. The fixed cases settle what positioning, inserting, removing, cloning,
 * control data, references and the header must do. runModelCheck applies the same operation to a
 * message and to its Model and then compares size, position and, at intervals, the whole content.
 * The last tests count the buffers in IoBufferCache, which is reached through static calls and
 * outlives a single message, so they flush it before they count.
 */
#include "BcBaseMemory.h"
#include "IoBufferCache.h"
#include "IoCtrlData.h"
#include "IoDataMsg.h"
#include "IoExceptMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

BcMemory* mem() {
    return BcBaseMemory::instance();
}

// A message without blocks has no data pointer, and a string must not be built from null, so that
// case gives an empty string. The length is passed along, so zero bytes inside the content are
// kept. Taking the view also moves a message that has blocks but was never positioned to its end,
// as runModelCheck allows for.
std::string content(IoMsg& msg) {
    const unsigned char* bytes = msg.data();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), msg.size()) : std::string();
}

// Control data that tells when it is deleted.
struct Probe : IoCtrlData {
    explicit Probe(bool* deleted, std::int32_t kind = 1) : m_deleted(deleted), m_kind(kind) {}
    // Writes through the pointer it was given, so the flag has to outlive the probe and the
    // message that holds it.
    ~Probe() override { *m_deleted = true; }
    std::int32_t kind() const override { return m_kind; }
    bool* m_deleted;
    std::int32_t m_kind;
};

} // namespace

TEST(Message, ReadWriteSeekAndSkip) {
    IoDataMsg msg(mem());
    msg.append("0123456789", 10);
    char buffer[100];
    // A read gives what is left when asked for more: 10 of 100 bytes, then 0 with the position
    // still at 10.
    EXPECT_EQ(msg.read(buffer, 100), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(msg.read(buffer, 100), 0u);
    EXPECT_EQ(msg.position(), 10u);

    // The write starts at 5, replaces the five bytes up to the old end and appends the other five,
    // so the size becomes 5 + 10 = 15 without a second block.
    EXPECT_EQ(msg.seek(5), 5u);
    msg.write("abcdefghij", 10);
    EXPECT_EQ(msg.size(), 15u);
    EXPECT_EQ(msg.position(), 15u);
    EXPECT_EQ(content(msg), "01234abcdefghij");
    EXPECT_EQ(msg.block_count(), 1u);

    IoDataMsg ten("0123456789", 10, mem());
    // Both calls return the position they reach, held between 0 and the size: 1000 becomes 10, 5 -
    // 20 becomes 0, and 4 + 100 becomes 10.
    EXPECT_EQ(ten.seek(1000), 10u);
    EXPECT_EQ(ten.seek(5), 5u);
    EXPECT_EQ(ten.skip(-20), 0u);
    EXPECT_EQ(ten.skip(4), 4u);
    EXPECT_EQ(ten.skip(100), 10u);
    EXPECT_EQ(ten.remaining(), 0u);
}

TEST(Message, InsertAndRemoveUseTheRoomOfTheBlock) {
    IoDataMsg msg("ABCDEFGH", 8, mem());
    // The arguments are bytes, length and position, so the two bytes go in front of the C at
    // offset 2.
    msg.insert("xy", 2, 2);
    EXPECT_EQ(content(msg), "ABxyCDEFGH");

    IoDataMsg front("ABCDEFGH", 8, mem());
    // Dropping the first four bytes leaves room for four at the front of the block. The insert at
    // 0 fills it exactly, so no second block is needed.
    front.remove(0, 4);
    EXPECT_EQ(content(front), "EFGH");
    front.insert("1234", 4, 0);
    EXPECT_EQ(content(front), "1234EFGH");
    EXPECT_EQ(front.block_count(), 1u);

    IoDataMsg three("ABCDEFGH", 8, mem());
    // Three bytes go and three come back, which uses up the front room and sets the stage for the
    // prepend below.
    three.remove(0, 3);
    three.insert("xyz", 3, 0);
    EXPECT_EQ(content(three), "xyzDEFGH");
    EXPECT_EQ(three.block_count(), 1u);

    // Without room in front a prepend takes a new block and moves nothing.
    three.insert("<", 1, 0);
    EXPECT_EQ(content(three), "<xyzDEFGH");
    EXPECT_EQ(three.block_count(), 2u);

    IoDataMsg tail("ABCDEFGH", 8, mem());
    // The length is cut at the end of the content: 100 bytes from offset 6 drop just G and H. C
    // and D go next, and a removal at offset 4, which is then the size, changes nothing.
    tail.remove(6, 100);
    tail.remove(2, 2);
    EXPECT_EQ(content(tail), "ABEF");
    tail.remove(4, 1);
    EXPECT_EQ(content(tail), "ABEF");
}

TEST(Message, InsertBeyondTheEndZeroFillsTheGap) {
    IoDataMsg msg("AB", 2, mem());
    msg.insert("Z", 1, 5);
    // Offsets 2 to 4 become zero and Z lands at 5, which makes six bytes. The expected string
    // needs its explicit length, because a plain literal would end at the first zero.
    EXPECT_EQ(msg.size(), 6u);
    EXPECT_EQ(content(msg), std::string("AB\0\0\0Z", 6));

    // Without any block the bytes start the message.
    IoDataMsg empty(mem());
    empty.insert("Z", 1, 5);
    EXPECT_EQ(content(empty), "Z");
}

TEST(Message, WriteAtABlockBoundaryOverwritesTheNextBlock) {
    IoDataMsg msg(mem());
    msg.set_block_size(4);
    msg.append("abc", 3);
    // The buffer comes from the message itself and becomes a block of it with append_block, so the
    // test does not release it.
    void* second = msg.alloc(3);
    std::memcpy(second, "def", 3);
    msg.append_block(second, 3);
    ASSERT_EQ(msg.block_count(), 2u);
    // Offset 3 is both the end of the first block and the start of the second. The write has to
    // replace d and e there; if it extended the first block instead, the content would be abcXYdef
    // and the size 8.
    msg.seek(3);
    msg.write("XY", 2);
    EXPECT_EQ(content(msg), "abcXYf");
    EXPECT_EQ(msg.size(), 6u);
    EXPECT_EQ(msg.position(), 5u);
}

TEST(Message, PositionStaysInsideTheContentAfterRemove) {
    IoDataMsg msg("0123456789", 10, mem());
    // The removal takes offsets 2 to 9, so position 8 no longer exists and is pulled back to the
    // new end at 2. From there a read gives nothing and a write appends.
    msg.seek(8);
    msg.remove(2, 8);
    EXPECT_EQ(msg.position(), 2u);
    char buffer[4];
    EXPECT_EQ(msg.read(buffer, 4), 0u);
    msg.write("ab", 2);
    EXPECT_EQ(content(msg), "01ab");
}

TEST(Message, ContiguousViews) {
    IoDataMsg msg("0123456789", 10, mem());
    // 8 + 4 runs past the ten bytes, and the answer is null rather than a shorter view.
    EXPECT_EQ(msg.contiguous(8, 4), nullptr);
    // Once a position has been set, taking a view leaves it alone. Without one, the view sets it,
    // which runModelCheck covers.
    msg.seek(7);
    const unsigned char* view = msg.contiguous(2, 4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), "2345");
    EXPECT_EQ(msg.position(), 7u);

    IoDataMsg empty(mem());
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(Message, TypesNamesAndClones) {
    struct Row {
        IoMsg* msg;
        std::int32_t type;
        const char* name;
    };
    IoDataMsg data(mem());
    // This form names no completion, and it reads back as 1. The five-argument form further down
    // passes its own, 2, between the detail and the text.
    IoExceptMsg except(102, 2, "connection refused", mem());
    for (const Row& row : {Row{&data, 0, "Data"}, Row{&except, 13, "Exception"}}) {
        EXPECT_EQ(row.msg->type(), row.type);
        EXPECT_STREQ(row.msg->name(), row.name);
    }
    EXPECT_EQ(except.completion(), 1);

    IoDataMsg confirmed("payload", 7, mem());
    // After the request and the confirmation the message reports type 3 in place of 0. Its clone
    // is ordinary data again, with the same bytes but neither the confirmed type nor the request.
    confirmed.request_confirm();
    confirmed.confirm();
    EXPECT_EQ(confirmed.type(), 3);
    EXPECT_STREQ(confirmed.name(), "Confirmed-Data");
    // The clone is a message of its own that the caller has to delete.
    IoMsg* copy = confirmed.clone(mem());
    EXPECT_EQ(copy->type(), 0);
    EXPECT_STREQ(copy->name(), "Data");
    EXPECT_EQ(content(*copy), "payload");
    EXPECT_EQ(copy->confirm_requested(), 0);
    delete copy;

    IoExceptMsg maybe(102, 6, 2, "disconnect received on stream head", mem());
    // clone returns the base type, so the cast is needed to reach the category, detail, completion
    // and text.
    auto* maybeCopy = static_cast<IoExceptMsg*>(maybe.clone(mem()));
    EXPECT_EQ(maybeCopy->category(), 102);
    EXPECT_EQ(maybeCopy->detail(), 6);
    EXPECT_EQ(maybeCopy->completion(), 2);
    EXPECT_STREQ(maybeCopy->text(), "disconnect received on stream head");
    delete maybeCopy;

    EXPECT_NE(data.num(), except.num());
}

TEST(Message, ControlDataAndReferences) {
    bool deleted = false;
    {
        IoDataMsg msg(mem());
        Probe* probe = new Probe(&deleted, 1);
        // Setting the object that is already set must neither delete it as the replaced one nor
        // count it twice, so the reference count stays at 1.
        msg.set_ctrl(probe);
        msg.set_ctrl(probe);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(probe->ref_count(), 1);
        // Lookup and removal go by kind. The probe has kind 1, so asking for kind 2 finds nothing
        // and removing kind 2 leaves it in place, while removing kind 1 drops the last reference
        // and deletes it.
        EXPECT_EQ(msg.ctrl(2), nullptr);
        EXPECT_EQ(msg.ctrl(1), probe);
        msg.remove_ctrl(2);
        EXPECT_EQ(msg.ctrl(1), probe);
        msg.remove_ctrl(1);
        EXPECT_TRUE(deleted);
        // The flag is reset for the other way out: the second probe is still attached when the
        // message is destroyed and has to go with it.
        deleted = false;
        msg.set_ctrl(new Probe(&deleted, 1));
    }
    EXPECT_TRUE(deleted);

    deleted = false;
    IoDataMsg* msg = new IoDataMsg(mem());
    msg->set_ctrl(new Probe(&deleted));
    // While a reference is held, delete_unreferenced leaves the message alone; after unref the
    // same call deletes it. The probe's flag tells the two apart, because the message itself must
    // not be touched after the second call.
    msg->ref();
    EXPECT_EQ(msg->is_referenced(), 1);
    IoMsg::delete_unreferenced(msg);
    EXPECT_FALSE(deleted);
    msg->unref();
    EXPECT_EQ(msg->is_referenced(), 0);
    IoMsg::delete_unreferenced(msg);
    EXPECT_TRUE(deleted);
}

TEST(Message, HeaderFlagsAndLink) {
    IoDataMsg msg(mem());
    const unsigned char* header = msg.set_header("HEAD", 4);
    EXPECT_EQ(std::memcmp(header, "HEAD", 4), 0);
    EXPECT_EQ(msg.header(), header);
    msg.set_flags(0x100);
    // The request adds the bit 0x2 to the flags already set, 0x100 | 0x2 = 0x102, and
    // confirm_requested returns that bit as 2, not as 1.
    msg.request_confirm();
    EXPECT_EQ(msg.flags(), 0x102u);
    EXPECT_EQ(msg.confirm_requested(), 2);
    IoDataMsg other(mem());
    msg.set_next(&other);
    EXPECT_EQ(msg.next(), &other);
    msg.append("x", 1);
    // Clearing drops the content and its blocks, but the header stays at the same address.
    msg.clear();
    EXPECT_EQ(msg.size(), 0u);
    EXPECT_EQ(msg.block_count(), 0u);
    EXPECT_EQ(msg.header(), header);
}

namespace {

// A plain byte vector with the message's position rules, to compare against.
struct Model {
    std::vector<unsigned char> bytes;
    std::uint32_t pos = 0;
    // Stays false until an operation sets a position; until then the message reports 0. It matters
    // which operation comes first, since a write then starts at the end and a read or skip at 0.
    bool positioned = false;
    // Tells a message without blocks from one whose blocks hold no bytes: removing the whole
    // content leaves this true, and only clear resets it.
    bool hasBlocks = false;

    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes.size()); }
    // Without blocks there is nothing to stand on, so the position stays unset whatever p is.
    // Otherwise p is cut to the size.
    void seek(std::uint32_t p) {
        if (!hasBlocks) {
            positioned = false;
            pos = 0;
            return;
        }
        positioned = true;
        pos = std::min(p, size());
    }
    // Follows inserts, removals and moves. A set position keeps its number and does not travel
    // with the bytes around it; it is only cut at the new end, so position 8 becomes 2 when ten
    // bytes shrink to two.
    void relocate() {
        if (positioned)
            pos = std::min(pos, size());
    }
};

std::vector<unsigned char> randomBytes(std::mt19937& rng, std::uint32_t n) {
    std::vector<unsigned char> out(n);
    for (auto& b : out)
        b = static_cast<unsigned char>(rng());
    return out;
}

std::string show(const std::vector<unsigned char>& v) {
    return std::string(v.begin(), v.end());
}

// scale multiplies the lengths written, inserted, removed and the block sizes.
void runModelCheck(unsigned seed, int steps, std::uint32_t scale = 1) {
    std::mt19937 rng(seed);
    // Gives 0 to bound, both included. The largest 32-bit value is not allowed as bound, because
    // bound + 1 would wrap to 0 and become the divisor.
    auto pick = [&](std::uint32_t bound) {
        return static_cast<std::uint32_t>(rng() % (bound + 1));
    };
    std::vector<IoDataMsg*> msgs;
    Model models[2];
    for (int i = 0; i < 2; ++i) {
        msgs.push_back(new IoDataMsg(mem()));
        // With scale 1 the block sizes run from 1 to 9 bytes while a write brings up to 12, so
        // operations often cross block boundaries.
        msgs[i]->set_block_size((1 + pick(8)) * scale);
    }
    for (int step = 0; step < steps; ++step) {
        int which = static_cast<int>(rng() % 2);
        IoDataMsg& msg = *msgs[which];
        Model& m = models[which];
        // The gap between two bounds is the share of a branch in a hundred draws: 18 for write, 16
        // for insert, 14 for remove, and so on down to 2 for clear.
        std::uint32_t op = rng() % 100;
        std::string what;
        if (op < 18) {
            std::uint32_t n = pick(12) * scale;
            auto bytes = randomBytes(rng, n);
            what = "write " + std::to_string(n);
            msg.write(bytes.data(), n);
            // A write without a position goes to the end and leaves a position behind. hasBlocks
            // has to be set first, since seek would otherwise leave the model unpositioned. This
            // holds for a write of no bytes too.
            if (!m.positioned) {
                m.hasBlocks = true;
                m.seek(m.size());
            }
            for (std::uint32_t i = 0; i < n; ++i, ++m.pos) {
                if (m.pos < m.size())
                    m.bytes[m.pos] = bytes[i];
                else
                    m.bytes.push_back(bytes[i]);
            }
        } else if (op < 34) {
            std::uint32_t n = pick(10) * scale;
            // In about one draw of eight the position may lie up to three bytes behind the end,
            // which brings in the zero-filled gap.
            std::uint32_t p = pick(m.size() + (rng() % 8 == 0 ? 3 : 0));
            auto bytes = randomBytes(rng, n);
            what = "insert " + std::to_string(n) + " at " + std::to_string(p);
            msg.insert(bytes.data(), n, p);
            // An insert of no bytes does nothing, not even fill the gap in front of a position
            // behind the end.
            if (n > 0) {
                if (!m.hasBlocks) {
                    m.bytes = bytes;
                    m.hasBlocks = true;
                } else {
                    if (p > m.size())
                        m.bytes.resize(p, 0);
                    m.bytes.insert(m.bytes.begin() + p, bytes.begin(), bytes.end());
                }
                m.relocate();
            }
        } else if (op < 48) {
            // The start may be the end itself or one behind it, where nothing is removed, and the
            // length may run over the end, where it is cut.
            std::uint32_t p = pick(m.size() + 1);
            std::uint32_t n = pick(14) * scale;
            what = "remove " + std::to_string(n) + " at " + std::to_string(p);
            msg.remove(p, n);
            if (p < m.size() && n > 0) {
                std::uint32_t end = std::min(m.size(), p + n);
                m.bytes.erase(m.bytes.begin() + p, m.bytes.begin() + end);
                m.relocate();
            }
        } else if (op < 56) {
            std::uint32_t p = pick(m.size() + 4);
            what = "seek " + std::to_string(p);
            EXPECT_EQ(msg.seek(p), m.hasBlocks ? std::min(p, m.size()) : 0u) << what;
            m.seek(p);
        } else if (op < 63) {
            std::int32_t d = static_cast<std::int32_t>(pick(20)) - 10;
            what = "skip " + std::to_string(d);
            std::uint32_t got = msg.skip(d);
            // A skip without a position counts from 0, unlike a write. If there are no blocks,
            // seek leaves the model unpositioned and the expected result is 0.
            if (!m.positioned)
                m.seek(0);
            if (m.positioned) {
                // Signed 64 bits let a step back past the start become negative and clamp to 0. In
                // unsigned 32 bits, 3 - 5 would turn into a huge number and clamp to the size.
                std::int64_t target = std::int64_t(m.pos) + d;
                m.pos = static_cast<std::uint32_t>(
                    std::clamp<std::int64_t>(target, 0, std::int64_t(m.size())));
            }
            EXPECT_EQ(got, m.pos) << what;
        } else if (op < 76) {
            std::uint32_t n = pick(16);
            what = "read " + std::to_string(n);
            // The extra byte gives the buffer a real address when n is 0.
            std::vector<unsigned char> buffer(n + 1);
            std::uint32_t got = msg.read(buffer.data(), n);
            if (!m.positioned)
                m.seek(0);
            std::uint32_t expected = m.positioned ? std::min(n, m.size() - m.pos) : 0;
            // The count has to agree before the bytes are compared, because got is then used as a
            // length into the model's vector.
            ASSERT_EQ(got, expected) << what << " seed " << seed << " step " << step;
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, m.bytes.begin() + m.pos))
                << what;
            m.pos += got;
        } else if (op < 84) {
            // A move needs at least one byte, so an empty message skips the rest of the step,
            // including the checks at its end. Otherwise p + n stays within the size: with 10
            // bytes and p = 7, n is 1 to 3.
            if (m.size() == 0)
                continue;
            std::uint32_t p = pick(m.size() - 1);
            std::uint32_t n = 1 + pick(m.size() - p - 1);
            int otherIndex = 1 - which;
            what = "move " + std::to_string(n) + " at " + std::to_string(p);
            msg.move_to(p, n, msgs[otherIndex]);
            Model& o = models[otherIndex];
            // Moving bytes out positions an unpositioned source at p + n, and relocate then cuts
            // that to what is left. With 10 bytes, p = 2 and n = 8, the position is first 10 and
            // ends as 2.
            if (!m.positioned) {
                m.positioned = true;
                m.pos = p + n;
            }
            std::vector<unsigned char> moved(m.bytes.begin() + p, m.bytes.begin() + p + n);
            m.bytes.erase(m.bytes.begin() + p, m.bytes.begin() + p + n);
            m.relocate();
            // The target receives the bytes at its end and stays unpositioned if it was so before.
            if (!o.hasBlocks) {
                o.bytes = moved;
                o.hasBlocks = true;
            } else {
                o.bytes.insert(o.bytes.end(), moved.begin(), moved.end());
            }
            o.relocate();
        } else if (op < 92) {
            std::uint32_t p = pick(m.size() + 2);
            std::uint32_t n = pick(m.size() + 2);
            what = "contiguous " + std::to_string(n) + " at " + std::to_string(p);
            const unsigned char* view = msg.contiguous(p, n);
            // The sum alone decides, so a view of no bytes that starts behind the end is null as
            // well.
            if (std::uint64_t(p) + n > m.size()) {
                EXPECT_EQ(view, nullptr) << what;
            } else {
                if (n > 0) {
                    ASSERT_NE(view, nullptr) << what;
                    EXPECT_TRUE(std::equal(view, view + n, m.bytes.begin() + p)) << what;
                }
                // The first view of an unpositioned message leaves the position right behind the
                // viewed bytes.
                if (!m.positioned && m.hasBlocks) {
                    m.positioned = true;
                    m.pos = p + n;
                }
            }
        } else if (op < 98) {
            std::uint32_t n = pick(6) * scale;
            auto bytes = randomBytes(rng, n);
            what = "append_block " + std::to_string(n);
            // The buffer is obtained from the message, filled, and then handed over as a block at
            // the end, without touching the position. A block of no bytes still counts as one;
            // memcpy is left out for it because an empty vector may have a null data pointer.
            void* buffer = msg.alloc(n);
            if (n)
                std::memcpy(buffer, bytes.data(), n);
            msg.append_block(buffer, n);
            m.bytes.insert(m.bytes.end(), bytes.begin(), bytes.end());
            m.hasBlocks = true;
        } else {
            what = "clear";
            // A fresh Model has no bytes, blocks or position, which is the state clear must
            // restore.
            msg.clear();
            m = Model();
        }
        // A difference ends the run at once: later arguments are drawn from the model's size, so
        // going on would only pile up errors that follow from the first.
        ASSERT_EQ(msg.size(), m.size()) << what << " seed " << seed << " step " << step;
        ASSERT_EQ(msg.position(), m.positioned ? m.pos : 0u)
            << what << " seed " << seed << " step " << step;
        // The whole view sets the position of an unpositioned message. Taken after every step, it
        // would hide the states in which read, write and skip choose their own starting point.
        if (step % 7 == 0) {
            // A whole view, with its effect on an unpositioned message.
            const unsigned char* view = msg.data();
            std::vector<unsigned char> got;
            if (view)
                got.assign(view, view + msg.size());
            ASSERT_EQ(show(got), show(m.bytes)) << what << " seed " << seed << " step " << step;
            if (!m.positioned && m.hasBlocks) {
                m.positioned = true;
                m.pos = m.size();
            }
        }
    }
    for (IoDataMsg* msg : msgs)
        delete msg;
}

} // namespace

// A failed ASSERT leaves runModelCheck but not this loop, so the remaining seeds still run.
TEST(Message, BehavesLikeAByteVectorUnderRandomOperations) {
    for (unsigned seed : {1u, 2u, 3u, 17u, 4711u, 20240601u})
        runModelCheck(seed, 20000);
}

// Blocks of tens of kilobytes: buffers kept from earlier messages are taken, grown in place
// and given back while the content stays what a byte vector holds.
TEST(Message, LargeBlocksFromKeptBuffersBehaveLikeAByteVector) {
    IoBufferCache::flush();
    // With scale 3001 the block sizes run from 3001 to 27009 bytes, and a single write brings up
    // to 12 * 3001 = 36012.
    for (unsigned seed : {5u, 99u, 31337u})
        runModelCheck(seed, 1500, 3001);
    // The limits are checked on what the runs left behind, before flush has to empty the cache.
    EXPECT_LE(IoBufferCache::kept(), IoBufferCache::SLOTS);
    EXPECT_LE(IoBufferCache::kept_bytes(), IoBufferCache::MAX_BYTES);
    IoBufferCache::flush();
    EXPECT_EQ(IoBufferCache::kept(), 0u);
}

namespace {

// Counts the buffers it hands out and gets back.
struct TallyMemory : BcMemory {
    BcMemory* base = BcBaseMemory::instance();
    int live = 0;
    void* alloc(std::size_t size) override {
        ++live;
        return base->alloc(size);
    }
    void* alloc_raw(std::size_t size) override { return alloc(size); }
    // Receives the address of the pointer to the buffer, not the buffer. The count comes first
    // because it depends on the pointer still being in the holder; a null one stands for no buffer
    // and is not counted.
    void release(void* holder) override {
        if (holder && *static_cast<void**>(holder))
            --live;
        base->release(holder);
    }
    void release_raw(void* holder) override { release(holder); }
    void spare_hook_a() override {}
    void spare_hook_b() override {}
    // Resizing an existing buffer leaves the number of buffers as it was; only a call with null
    // creates a new one.
    void* realloc(void* p, std::size_t size) override {
        if (!p)
            ++live;
        return base->realloc(p, size);
    }
    void* realloc_raw(void* p, std::size_t size) override { return realloc(p, size); }
    void* alloc_zeroed(std::size_t size) override {
        ++live;
        return base->alloc_zeroed(size);
    }
    void* alloc_zeroed_raw(std::size_t size) override { return alloc_zeroed(size); }
    char* dup_text(const char* text) override {
        ++live;
        return base->dup_text(text);
    }
    char* alloc_text(std::size_t length) override {
        ++live;
        return base->alloc_text(length);
    }
    void release_text(void* holder) override { release(holder); }
    void count_alloc(long) override {}
    void count_free(long) override {}
};

} // namespace

namespace {

// The content read from the start, without a contiguous view (which takes a buffer of its own).
std::string readAll(IoMsg& msg) {
    std::string out(msg.size(), '\0');
    // The position may stand anywhere, so it goes to 0 first, and it is at the end afterwards.
    // Cutting the string to the count read makes a short read show up as a difference.
    msg.seek(0);
    out.resize(msg.read(out.data(), msg.size()));
    return out;
}

} // namespace

TEST(MessageBuffers, ALargeMessageLeavesItsBufferToTheNextOne) {
    IoBufferCache::flush();
    const std::string first(64 * 1024, 'a');
    const std::string second(40 * 1024, 'b');
    {
        // The buffer is given up when the message is destroyed, so this scope has to close before
        // the cache is counted.
        IoDataMsg msg(mem());
        msg.write(first.data(), std::uint32_t(first.size()));
        EXPECT_EQ(readAll(msg), first);
    }
    ASSERT_EQ(IoBufferCache::kept(), 1u);
    const std::uint64_t kept = IoBufferCache::kept_bytes();
    EXPECT_GE(kept, first.size());
    {
        IoDataMsg msg(mem());
        msg.write(second.data(), std::uint32_t(second.size()));
        // The kept buffer has at least 64 KB and 40 KB are needed, so the message takes it over
        // and the cache is empty while the message lives.
        EXPECT_EQ(IoBufferCache::kept(), 0u);
        // Only what was written: nothing of the earlier message shows.
        EXPECT_EQ(msg.size(), second.size());
        EXPECT_EQ(readAll(msg), second);
        // Growing within the buffer it got keeps the content.
        msg.insert("xyz", 3, 10);
        EXPECT_EQ(readAll(msg), second.substr(0, 10) + "xyz" + second.substr(10));
        EXPECT_EQ(msg.block_count(), 1u);
    }
    EXPECT_EQ(IoBufferCache::kept(), 1u);
    // The same number of bytes comes back, so the second message, insert included, did not
    // exchange the buffer for another size.
    EXPECT_EQ(IoBufferCache::kept_bytes(), kept);
    IoBufferCache::flush();
}

TEST(MessageBuffers, FewLargeBuffersOfTheBaseManagerAreKept) {
    IoBufferCache::flush();
    {
        // Small ones go back to the heap.
        IoDataMsg msg(mem());
        const std::string small(IoBufferCache::MIN_CAPACITY - 1, 's');
        msg.write(small.data(), std::uint32_t(small.size()));
    }
    EXPECT_EQ(IoBufferCache::kept(), 0u);
    {
        // All twenty messages live until the vector goes, so buffers for 20 MB of content are
        // given up in one go and both limits of the cache have to hold.
        std::vector<std::unique_ptr<IoDataMsg>> many;
        const std::string large(1024 * 1024, 'l');
        for (int i = 0; i < 20; ++i) {
            many.push_back(std::make_unique<IoDataMsg>(mem()));
            many.back()->write(large.data(), std::uint32_t(large.size()));
        }
    }
    EXPECT_GE(IoBufferCache::kept(), 1u);
    EXPECT_LE(IoBufferCache::kept(), IoBufferCache::SLOTS);
    EXPECT_LE(IoBufferCache::kept_bytes(), IoBufferCache::MAX_BYTES);
    IoBufferCache::flush();

    // Another manager's buffers all go back to it, at once.
    TallyMemory tally;
    {
        // The write, the large insert and the view over the whole content make the message request
        // buffers in several ways. At 100 KB their size would qualify for the cache, so what keeps
        // them out is the manager they came from.
        IoDataMsg msg(&tally);
        const std::string large(100 * 1024, 'o');
        msg.write(large.data(), std::uint32_t(large.size()));
        msg.insert(large.data(), std::uint32_t(large.size()), 5);
        EXPECT_NE(msg.contiguous(0, msg.size()), nullptr);
    }
    EXPECT_EQ(IoBufferCache::kept(), 0u);
    EXPECT_EQ(tally.live, 0);
}
