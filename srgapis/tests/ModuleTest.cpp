/*
 * Checks how linked modules hand messages on and how the scheduler runs modules. A message leaves
 * through a queue's successor, and the module owning that queue receives it in putup or putdown
 * and becomes responsible for deleting it. The scheduler tests set time-outs, call start and let
 * handlers record what happens until stop ends the level; with nothing to wait for, start throws.
 * Time is read from a FakeClock, so firing times can be compared exactly.
 */
#include "IoCtrlData.h"
#include "IoFQueueBase.h"
#include "IoStScheduler.h"
#include "IoTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using srgtest::FakeClock;
using srgtest::mem;
using srgtest::TestModule;

namespace {

// The flag is written when the message gives up its control data, which shows a deletion without
// touching the message.
struct DeleteProbe : IoCtrlData {
    explicit DeleteProbe(bool* deleted) : m_deleted(deleted) {}
    ~DeleteProbe() override { *m_deleted = true; }
    std::int32_t kind() const override { return 1; }
    bool* m_deleted;
};

// Records what reaches it, in either direction.
class Sink : public TestModule {
public:
    using TestModule::TestModule;
    // Takes over the message: text and position are copied before the delete, since nothing of it
    // may be used afterwards.
    void putup(IoQueue* q, IoMsg* msg) override {
        ups.push_back(srgtest::text(msg));
        positions.push_back(msg->position());
        lastQueue = q;
        delete msg;
    }
    void putdown(IoQueue* q, IoMsg* msg) override {
        downs.push_back(srgtest::text(msg));
        lastQueue = q;
        delete msg;
    }
    std::vector<std::string> ups, downs;
    std::vector<std::uint32_t> positions;
    IoQueue* lastQueue = nullptr;
};

} // namespace

TEST(Modules, PutnextDeliversResetsPositionOrDeletes) {
    TestModule top("top", nullptr);
    Sink below("below", nullptr);
    // The two directions are linked by separate calls, and a message can travel only in a
    // direction that has been linked.
    below.link_up(&top); // below's up queue leads into top's
    top.link_down(&below);

    IoDataMsg* msg = srgtest::dataMsg("abcdef");
    // The position is moved off the start before the message is handed on; the receiver must still
    // see the whole text.
    msg->seek(4);
    top.putnext(top.downq(), msg);
    ASSERT_EQ(below.downs.size(), 1u);
    EXPECT_EQ(below.downs[0], "abcdef");
    EXPECT_EQ(below.lastQueue, below.downq());

    // The head's up queue has no successor: the message is deleted.
    bool deleted = false;
    IoDataMsg* orphan = srgtest::dataMsg("x");
    orphan->set_ctrl(new DeleteProbe(&deleted));
    top.putnext(top.upq(), orphan);
    EXPECT_TRUE(deleted);
    // The answer 0 tells a caller beforehand that there is no successor, the case in which putnext
    // has just deleted the message.
    EXPECT_EQ(top.canputnext(top.upq()), 0);
    EXPECT_EQ(top.canputnext(top.downq()), 1);

    // A successor queue without an owner takes the message itself.
    IoFQueueBase loose(4096, 2048, mem());
    top.upq()->set_next(&loose);
    top.putnext(top.upq(), srgtest::dataMsg("queued"));
    ASSERT_EQ(loose.count(), 1);
    // get passes the message to the caller, who has to delete it.
    IoMsg* got = loose.get();
    EXPECT_EQ(srgtest::text(got), "queued");
    delete got;

    // qreply turns a message round; another module's queue is refused.
    Sink above("above", nullptr);
    top.upq()->set_next(above.upq());
    // A reply on the down queue leaves through the up queue and reaches above; a reply on the up
    // queue goes down to below.
    top.qreply(top.downq(), srgtest::dataMsg("back up"));
    ASSERT_EQ(above.ups.size(), 1u);
    EXPECT_EQ(above.ups[0], "back up");
    top.qreply(top.upq(), srgtest::dataMsg("back down"));
    ASSERT_EQ(below.downs.size(), 2u);
    // The refused call throws before it takes the message over, so the test still owns it and
    // deletes it at the end.
    IoDataMsg* foreign = srgtest::dataMsg("f");
    try {
        top.qreply(below.upq(), foreign);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "qreply assertion");
        EXPECT_EQ(e.detail(), 2);
    }
    delete foreign;
}

TEST(Modules, PushBuildsTheStackBothWaysAndPopRelinks) {
    TestModule head("H", nullptr);
    TestModule driver("D", nullptr);
    // The two ends are joined first. Each push then goes in directly below the head, so the module
    // pushed last is the first one a message going down meets.
    head.link_down(&driver);
    driver.link_up(&head);
    bool aDeleted = false, bDeleted = false;
    auto* a = new TestModule("A", nullptr, &aDeleted);
    auto* b = new TestModule("B", nullptr, &bDeleted);
    head.push(a);
    head.push(b);

    // down: H -> B -> A -> D; up: D -> A -> B -> H
    EXPECT_EQ(head.downq()->next(), b->downq());
    EXPECT_EQ(b->downq()->next(), a->downq());
    EXPECT_EQ(a->downq()->next(), driver.downq());
    EXPECT_EQ(driver.downq()->next(), nullptr);
    EXPECT_EQ(driver.upq()->next(), a->upq());
    EXPECT_EQ(a->upq()->next(), b->upq());
    EXPECT_EQ(b->upq()->next(), head.upq());
    EXPECT_EQ(head.upq()->next(), nullptr);
    EXPECT_EQ(head.pushed_modules().length(), 2u);

    // pop deletes the module pushed last and joins its neighbours in both directions. It returns 1
    // for a module removed and 0 when none is left.
    EXPECT_EQ(head.pop(), 1);
    EXPECT_TRUE(bDeleted);
    EXPECT_FALSE(aDeleted);
    EXPECT_EQ(head.downq()->next(), a->downq());
    EXPECT_EQ(a->upq()->next(), head.upq());
    EXPECT_EQ(a->downq()->next(), driver.downq());
    EXPECT_EQ(head.pop(), 1);
    EXPECT_TRUE(aDeleted);
    EXPECT_EQ(head.downq()->next(), driver.downq());
    EXPECT_EQ(driver.upq()->next(), head.upq());
    EXPECT_EQ(head.pop(), 0);

    // Modules still pushed go with the module they were pushed on.
    bool cDeleted = false;
    {
        TestModule owner("O", nullptr);
        owner.push(new TestModule("C", nullptr, &cDeleted));
    }
    EXPECT_TRUE(cDeleted);
}

TEST(Modules, DefaultsAndMisuse) {
    TestModule module("M", nullptr);
    try {
        // The call throws, yet the value has been stored by then, as the check after the handler
        // shows.
        module.set_timeout(10);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "timeout without scheduler");
        EXPECT_EQ(e.detail(), 1);
    }
    EXPECT_EQ(module.timeout(), 10u);
    try {
        module.handle_event();
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "IoModuleBase::handle_event not overwritten");
        EXPECT_EQ(e.category(), 100);
        EXPECT_EQ(e.detail(), 1);
    }
    EXPECT_THROW(module.handle_exception(), IoException);
    try {
        // Nothing has been pushed, so the length is 0 and even index 0 is out of range.
        module.pushed_modules()[0];
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "IoModuleSeq::operator[]: index >= _len");
    }
    int tagValue = 0;
    EXPECT_EQ(module.tag(), nullptr);
    module.set_tag(&tagValue);
    EXPECT_EQ(module.tag(), &tagValue);
}

TEST(Scheduler, WouldBlockWithNothingToWaitFor) {
    FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    TestModule module("M", &scheduler);
    try {
        // The module has neither a socket nor a time-out, so waiting could never end. The text
        // names the level that start had entered, and that level has to be left again when the
        // exception passes through.
        scheduler.start(&module);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_EQ(e.category(), 100);
        EXPECT_EQ(e.detail(), 3);
        EXPECT_STREQ(e.text(), "scheduler would block (level 1)");
    }
    EXPECT_EQ(scheduler.level(), 0);
}

TEST(Scheduler, TimeoutsFireOnceUnlessRearmed) {
    FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    TestModule once("once", &scheduler);
    TestModule twice("twice", &scheduler);
    std::vector<std::int64_t> fired;
    once.onTimeout = [&] { fired.push_back(clock.elapsed()); };
    twice.onTimeout = [&] {
        fired.push_back(clock.elapsed());
        if (twice.timeouts == 1)
            twice.set_timeout(100);
        else
            scheduler.stop(&scheduler);
    };
    // twice is due at 20 and once at 50. Set again for 100 while the clock shows 20, twice fires
    // once more at 120 and stops the loop. once is not set again, so its time-out reads NO_TIMEOUT
    // after firing.
    once.set_timeout(50);
    twice.set_timeout(20);
    // The argument is a key that a later stop has to match; its address is what counts, so the
    // scheduler can serve as its own key.
    scheduler.start(&scheduler);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{20, 50, 120}));
    EXPECT_EQ(once.timeouts, 1);
    EXPECT_EQ(once.timeout(), IoModule::NO_TIMEOUT);
    EXPECT_EQ(twice.timeouts, 2);
    EXPECT_EQ(scheduler.level(), 0);

    // set_timeout(0) fires in the next pass, once.
    once.set_timeout(0);
    once.onTimeout = [&] { scheduler.stop(nullptr); };
    scheduler.start(nullptr);
    EXPECT_EQ(once.timeouts, 2);
    // The last firing used up the time-out, so a further start has nothing to wait for.
    EXPECT_THROW(scheduler.start(nullptr), IoException);
    EXPECT_EQ(once.timeouts, 2);
}

TEST(Scheduler, WaitTimeInWholeMilliseconds) {
    // The pairs are seconds and microseconds, the due time first and the current time second. 1 s
    // and 999000 microseconds make 1999; 999.5 milliseconds give 1000, and 400 microseconds give
    // 0.
    EXPECT_EQ(IoStScheduler::wait_milliseconds({11, 999500}, {10, 500}), 1999);
    EXPECT_EQ(IoStScheduler::wait_milliseconds({10, 400}, {9, 900}), 1000);
    EXPECT_EQ(IoStScheduler::wait_milliseconds({10, 1500}, {10, 500}), 1);
    EXPECT_EQ(IoStScheduler::wait_milliseconds({10, 900}, {10, 500}), 0);
}

TEST(Scheduler, NestedLevelsEndFromTheInnermostOutwards) {
    FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    TestModule module("M", &scheduler);
    int outerKey = 0, innerKey = 0;
    std::vector<std::int32_t> levels;
    module.onTimeout = [&] {
        levels.push_back(scheduler.level());
        switch (module.timeouts) {
        case 1:
            module.set_timeout(10);
            scheduler.start(&innerKey);
            levels.push_back(scheduler.level());
            break;
        case 2:
            scheduler.stop(&outerKey); // marks the outer level; the inner one goes on
            levels.push_back(scheduler.level());
            module.set_timeout(10);
            break;
        case 3:
            scheduler.stop(&innerKey); // ends both
            levels.push_back(scheduler.level());
            break;
        }
    };
    module.set_timeout(10);
    scheduler.start(&outerKey);
    // The first firing sees level 1 and starts the inner loop. The second sees 2, and still 2
    // after stopping the outer key. The third sees 2, then 0 once the inner key is stopped too.
    // The last 0 is recorded by the first handler when its nested start returns.
    EXPECT_EQ(levels, (std::vector<std::int32_t>{1, 2, 2, 2, 0, 0}));
    EXPECT_EQ(module.timeouts, 3);
    EXPECT_EQ(scheduler.level(), 0);

    // stop(0) ends the innermost level only.
    module.timeouts = 0;
    levels.clear();
    module.onTimeout = [&] {
        if (module.timeouts == 1) {
            module.set_timeout(5);
            scheduler.start(&innerKey);
            levels.push_back(scheduler.level());
            scheduler.stop(nullptr);
        } else {
            scheduler.stop(nullptr);
            levels.push_back(scheduler.level());
        }
    };
    module.set_timeout(5);
    scheduler.start(&outerKey);
    // The second firing ends the inner level and records 1. The first handler then goes on behind
    // its nested start, records 1 as well and ends the outer level with its own stop.
    EXPECT_EQ(levels, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(scheduler.level(), 0);
}

TEST(Scheduler, AnExceptionEndsItsLevelAndTravelsOn) {
    FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    TestModule module("M", &scheduler);
    // The exception has to reach the caller of start, and the level must return to 0 on this path
    // too, or the next start would count from a wrong level.
    module.onTimeout = [&] { throw IoException(102, 4, "recv(): disconnect"); };
    module.set_timeout(1);
    int key = 0;
    try {
        scheduler.start(&key);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "recv(): disconnect");
    }
    EXPECT_EQ(scheduler.level(), 0);
}

TEST(Scheduler, RemoveAndReaddDuringTheLoop) {
    FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The byte waiting in the pipe makes the read end ready at once, so the event handler runs
    // without a wait.
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    {
        TestModule reader("reader", &scheduler);
        reader.socket = fds[0];
        reader.onEvent = [&] {
            scheduler.remove(&reader);
            reader.socket = IoModule::INVALID_SOCKET;
        };
        // This time-out is due immediately. It would fire if the removal in the event handler did
        // not prevent it, which gives the count of 0 below its meaning.
        reader.set_timeout(0);
        // Removed in its own event handler: no time-out fires for it, and from the next pass
        // it is gone, so nothing is left to wait for.
        EXPECT_THROW(scheduler.start(&reader), IoException);
        EXPECT_EQ(reader.events, 1);
        EXPECT_EQ(reader.timeouts, 0);

        // Removed and added again before the list is updated: it stays.
        TestModule back("back", &scheduler);
        back.set_timeout(0);
        scheduler.remove(&back);
        scheduler.add(&back);
        back.onTimeout = [&] { scheduler.stop(nullptr); };
        scheduler.start(nullptr);
        EXPECT_EQ(back.timeouts, 1);
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(Scheduler, ServiceRoutinesRunBeforeWaiting) {
    FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    Sink top("top", &scheduler);
    TestModule bottom("bottom", &scheduler);
    bottom.link_up(&top);
    int key = 0;
    top.onTimeout = [&] { scheduler.stop(&key); };
    // put leaves the messages in the queue. The queue's service routine moves them on to top, in
    // order, once the loop runs; the time-out on top serves to end the loop.
    bottom.upq()->put(srgtest::dataMsg("one"));
    bottom.upq()->put(srgtest::dataMsg("two"));
    top.set_timeout(5);
    scheduler.start(&key);
    EXPECT_EQ(top.ups, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(bottom.upq()->count(), 0);
    // The service ran in a pass of its own before the first wait.
    ASSERT_FALSE(clock.waits.empty());
    EXPECT_EQ(clock.waits[0], 5);
}
