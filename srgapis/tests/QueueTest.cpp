/*
 * Exercises the message queue from its state table up to blocking reads. A queue is enabled or
 * disabled, each with or without automatic enabling, and its operations raise events that move it
 * between these four states. The tests compare the transitions with a full table, then check how
 * state and content decide whether the queue wants service, how the two watermarks steer canput,
 * and which messages the queue deletes. The last two let a reader wait through the scheduler on a
 * fake clock, so no real time passes.
 */
#include "IoExceptMsg.h"
#include "IoFQueueBase.h"
#include "IoStScheduler.h"
#include "IoTestSupport.h"

#include <gtest/gtest.h>

using srgtest::mem;

namespace {

using Q = IoSQueueBase;

// A new queue brought into one of the four states through its own operations.
IoFQueueBase* queueIn(std::int32_t state) {
    // A new queue starts in DISABLEDAUTO, so that state needs no further step. ENABLED needs both:
    // autoenable(false) leads to DISABLED, and enable from there to ENABLED. The caller deletes
    // the queue.
    auto* q = new IoFQueueBase(4096, 2048, mem());
    if (state == Q::DISABLED || state == Q::ENABLED)
        q->autoenable(false);
    if (state == Q::ENABLED || state == Q::ENABLEDAUTO)
        q->enable();
    return q;
}

// Runs an arbitrary transition table without a queue around it. The tests fire events by number,
// so the mapping from messages can be a constant.
struct TableProbe : IoState {
    using IoState::IoState;
    std::int32_t messagetoevent(IoMsg*) override { return 0; }
};

} // namespace

TEST(QueueStates, EveryTransitionOfTheTable) {
    // next state by [state][event]; events: enable, disable, put, get, autoenable, noautoenable
    const std::int32_t expected[4][6] = {
        {Q::ENABLED, Q::DISABLED, Q::DISABLED, Q::DISABLED, Q::DISABLEDAUTO, Q::DISABLED},
        {Q::ENABLEDAUTO, Q::DISABLEDAUTO, Q::ENABLEDAUTO, Q::DISABLEDAUTO, Q::DISABLEDAUTO,
         Q::DISABLED},
        {Q::ENABLED, Q::DISABLED, Q::ENABLED, Q::DISABLED, Q::ENABLEDAUTO, Q::ENABLED},
        {Q::ENABLEDAUTO, Q::DISABLEDAUTO, Q::ENABLEDAUTO, Q::DISABLEDAUTO, Q::ENABLEDAUTO,
         Q::ENABLED}};
    const char* names[] = {"disabled", "disabledauto", "enabled", "enabledauto"};
    // State and event numbers serve directly as indexes, so the rows, the columns and names must
    // follow the numeric order of the constants.
    for (std::int32_t state = 0; state < 4; ++state) {
        for (std::int32_t event = 0; event < 6; ++event) {
            // Each of the 24 pairs gets a fresh queue, because the event changes the state it
            // starts from.
            IoFQueueBase* q = queueIn(state);
            ASSERT_EQ(q->state(), state);
            EXPECT_EQ(q->event(event), nullptr);
            EXPECT_EQ(q->state(), expected[state][event])
                << names[state] << " on " << q->event_name(event);
            delete q;
        }
        EXPECT_STREQ(Q::state_table()->state_name(state), names[state]);
    }
    EXPECT_STREQ(Q::state_table()->state_name(-1), "default");
    // An unknown number has no name, but its label falls back to the number itself, so messages
    // can still show it.
    EXPECT_EQ(Q::state_table()->state_name(7), nullptr);
    EXPECT_EQ(Q::state_table()->state_label(7), "#7");
}

TEST(QueueStates, PutGetEnableAndService) {
    IoFQueueBase q(4096, 2048, mem());
    EXPECT_EQ(q.state(), Q::DISABLEDAUTO);
    EXPECT_EQ(q.wants_service(), 0);
    q.put(srgtest::dataMsg("a"));
    EXPECT_EQ(q.state(), Q::ENABLEDAUTO);
    EXPECT_EQ(q.wants_service(), 1);
    // Taking a message disables the queue, while asking an empty one enables it, so that the next
    // message triggers service. Until then wants_service stays 0, as there is nothing to serve.
    delete q.get();
    EXPECT_EQ(q.state(), Q::DISABLEDAUTO);
    EXPECT_EQ(q.get(), nullptr);
    EXPECT_EQ(q.state(), Q::ENABLEDAUTO);
    EXPECT_EQ(q.wants_service(), 0);

    IoFQueueBase manual(4096, 2048, mem());
    manual.autoenable(false);
    EXPECT_EQ(manual.state(), Q::DISABLED);
    manual.enable();
    manual.put(srgtest::dataMsg("a"));
    manual.put(srgtest::dataMsg("b"));
    delete manual.get();
    EXPECT_EQ(manual.state(), Q::DISABLED);
    // Without automatic enabling, put leaves the state alone: "b" and "c" are waiting, yet the
    // queue asks for service only after enable.
    manual.put(srgtest::dataMsg("c"));
    EXPECT_EQ(manual.wants_service(), 0);
    manual.enable();
    EXPECT_EQ(manual.wants_service(), 1);

    // putback goes to the front
    IoMsg* first = manual.get();
    EXPECT_EQ(srgtest::text(first), "b");
    manual.putback(first);
    EXPECT_EQ(manual.count(), 2);
    IoMsg* again = manual.get();
    EXPECT_EQ(again, first);
    delete again;
}

TEST(QueueStates, CanputHysteresisBetweenTheMarks) {
    IoFQueueBase q(4096, 2048, mem());
    IoDataMsg msg(mem());
    for (int i = 0; i < 4095; ++i) {
        // The same message is queued over and over, since only the count matters for the marks.
        q.put(&msg);
        if (i % 1000 == 0 || i == 4094) {
            EXPECT_EQ(q.canput(), 1) << q.count();
        }
    }
    q.put(&msg);
    EXPECT_EQ(q.count(), 4096);
    // The count has reached the high mark, and from this call on the queue refuses until the count
    // drops below the low mark: 3000 and 2048 are still refused, 2047 is accepted.
    EXPECT_EQ(q.canput(), 0);
    while (q.count() > 3000)
        q.take_first();
    EXPECT_EQ(q.canput(), 0);
    while (q.count() > 2048)
        q.take_first();
    EXPECT_EQ(q.canput(), 0);
    q.take_first();
    EXPECT_EQ(q.count(), 2047);
    EXPECT_EQ(q.canput(), 1);

    // Grown past the low mark without being asked at the high mark: still accepted.
    while (q.count() < 3000)
        q.put(&msg);
    EXPECT_EQ(q.canput(), 1);
    // The queue must be emptied by hand: msg is a local declared after q and is destroyed first,
    // so entries left behind would point to a dead object.
    while (q.take_first()) {
    }
}

TEST(QueueStates, WatermarksAndTablesAreChecked) {
    struct Marks {
        std::int32_t high, low;
    };
    // The low mark must lie below the high one; a reversed pair and two equal pairs are refused.
    for (Marks m : {Marks{2048, 4096}, Marks{0, 0}, Marks{10, 10}}) {
        try {
            IoFQueueBase q(m.high, m.low, mem());
            ADD_FAILURE() << m.high << "/" << m.low;
        } catch (const IoException& e) {
            EXPECT_STREQ(e.text(), "bad watermark");
            EXPECT_EQ(e.category(), 100);
            EXPECT_EQ(e.detail(), 2);
        }
    }

    const IoStateName states[] = {{0, "a"}, {1, "b"}, {-1, nullptr}};
    const IoStateName events[] = {{0, "go"}, {-1, nullptr}};
    // The first row names event 5 and the second leads to state 9, neither of which is in the
    // lists above. Both are detected when the table is built.
    const IoStateTransition unknownEvent[] = {{0, 5, 1, nullptr}, {-1, -1, -1, nullptr}};
    const IoStateTransition unknownNext[] = {{0, 0, 9, nullptr}, {-1, -1, -1, nullptr}};
    for (const IoStateTransition* rows : {unknownEvent, unknownNext}) {
        try {
            IoStateTab table(rows, states, events, false, mem());
            ADD_FAILURE();
        } catch (const IoException& e) {
            EXPECT_STREQ(e.text(), "bad statemachine");
        }
    }
    try {
        IoStateTab table(nullptr, states, events, false, mem());
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "missing statemachine");
    }

    // A row leading nowhere, and an event no row covers; the copy serves after the lists die.
    auto* rows =
        new IoStateTransition[3]{{0, 0, -1, nullptr}, {1, -1, 0, nullptr}, {-1, -1, -1, nullptr}};
    // A next state of -1 passes the constructor, unlike 9 above, and fails only when the event is
    // fired. As an event, -1 matches any, so state 1 goes to 0 on event 0 further down.
    IoStateTab copied(rows, states, events, true, mem());
    delete[] rows;
    TableProbe probe(&copied, 0);
    try {
        probe.event(0);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "bad state by statemachine/action");
    }
    try {
        probe.event(1);
        ADD_FAILURE();
    } catch (const IoException& e) {
        EXPECT_STREQ(e.text(), "bad statemachine");
    }
    TableProbe fromB(&copied, 1);
    fromB.event(0);
    EXPECT_EQ(fromB.state(), 0);

    IoFQueueBase q(4096, 2048, mem());
    IoDataMsg msg(mem());
    // Queue events come from its own operations such as put and get; handing it a message as an
    // event is refused.
    EXPECT_THROW(q.message_event(&msg), IoException);
}

TEST(QueueStates, FlushDeletesOnlyUnreferencedMessages) {
    auto* q = new IoFQueueBase(4096, 2048, mem());
    IoDataMsg* kept = srgtest::dataMsg("kept");
    // The extra reference is what saves this message: flush removes both from the queue but
    // deletes only the other one.
    kept->ref();
    q->put(kept);
    q->put(srgtest::dataMsg("dropped"));
    q->flush();
    EXPECT_EQ(q->count(), 0);
    EXPECT_EQ(srgtest::text(kept), "kept");
    q->put(srgtest::dataMsg("at destruction"));
    delete q;
    // Dropping the reference does not delete the message, so that takes a second call, made once
    // nothing refers to it any more.
    kept->unref();
    IoMsg::delete_unreferenced(kept);
}

TEST(QueueStates, BlockingReadWithNothingToWaitForReturnsAnExceptionMessage) {
    srgtest::FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    {
        srgtest::TestModule module("reader", &scheduler);
        IoMsg* msg = nullptr;
        // No timer is set, so waiting could never end. The read reports this through msg, as an
        // exception message that the caller must delete, and leaves neither a waiting reader nor a
        // raised scheduler level behind.
        module.getq_wait(module.upq(), msg);
        ASSERT_NE(msg, nullptr);
        ASSERT_EQ(msg->type(), IoMsg::EXCEPTION);
        auto* e = static_cast<IoExceptMsg*>(msg);
        EXPECT_EQ(e->category(), 100);
        EXPECT_EQ(e->detail(), 3);
        EXPECT_STREQ(e->text(), "scheduler would block (level 1)");
        EXPECT_EQ(module.upq()->reader_waiting(), 0);
        EXPECT_EQ(scheduler.level(), 0);
        delete msg;

        // Without a scheduler the read cannot wait at all.
        srgtest::TestModule alone("alone", nullptr);
        alone.getq_wait(alone.upq(), msg);
        ASSERT_EQ(msg->type(), IoMsg::EXCEPTION);
        EXPECT_EQ(static_cast<IoExceptMsg*>(msg)->detail(), 3);
        delete msg;
    }
}

TEST(QueueStates, BlockingReadReturnsWhatATimeoutPuts) {
    srgtest::FakeClock clock;
    IoStScheduler scheduler(mem(), &clock);
    srgtest::TestModule reader("reader", &scheduler);
    srgtest::TestModule writer("writer", &scheduler);
    writer.onTimeout = [&] { reader.upq()->put(srgtest::dataMsg("late")); };
    // Must be set before the read; with no timeout pending, the read would return the exception
    // message of the previous test. The wait moves the fake clock to 30, where the writer puts the
    // message.
    writer.set_timeout(30);
    IoMsg* msg = nullptr;
    reader.getq_wait(reader.upq(), msg);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(srgtest::text(msg), "late");
    EXPECT_EQ(clock.elapsed(), 30);
    EXPECT_EQ(scheduler.level(), 0);
    delete msg;
}
