// Deferred routines: waits in game time, one-frame waits, and how routines end.
#include <gtest/gtest.h>

#include "tests/engine/core/TestSupport.h"

using namespace engine;

namespace {

// Coroutines on a component leave traces that outlive their suspensions: a time, a frame number,
// or a counter reached through the caller's pointer. The tests start them with startRoutine, step
// the world in frames of 1/60 s and then compare the traces with the frame on which each wait
// should have ended. The same counter shows whether a routine is still alive after its object,
// component or id has been acted on. The closing test is separate and checks the bounds and
// repeatability of Random.
struct Waiter : Component {
    std::vector<double> resumedAt;
    std::vector<uint64_t> resumedFrame;
    Routine waitTwice(double s) {
        co_await WaitSeconds{s};
        resumedAt.push_back(world().time());
        co_await NextFrame{};
        resumedFrame.push_back(world().frameCount());
    }
    // Has no end of its own, so only something outside can stop it, and *ticks must outlive it.
    // The count goes up before the first wait, so a started routine shows 1 before any frame has
    // run.
    Routine forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world{enginetest::quietSettings()};
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0 / 60.0);
    }
};

TEST_F(RoutineTest, WaitsEndOnTheFrameTheyShould) {
    auto* w = world.createObject("W")->addComponent<Waiter>();
    w->startRoutine(w->waitTwice(5.0));
    // 299 frames reach about 4.983 s, just short of the wait; the 300th reaches 5.0.
    frames(299);
    EXPECT_TRUE(w->resumedAt.empty());
    frames(1);
    ASSERT_EQ(w->resumedAt.size(), 1u);
    EXPECT_NEAR(w->resumedAt[0], 5.0, 1e-9);
    uint64_t at = world.frameCount();
    frames(1);
    EXPECT_EQ(w->resumedFrame, (std::vector<uint64_t>{at + 1}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameTimeWaits) {
    auto* w = world.createObject("W")->addComponent<Waiter>();
    w->startRoutine(w->waitTwice(0.5));
    world.setTimeScale(0);
    // At normal speed these 600 frames would be 10 s, twenty times the wait.
    frames(600);
    EXPECT_TRUE(w->resumedAt.empty());
    world.setTimeScale(1);
    frames(30);
    EXPECT_EQ(w->resumedAt.size(), 1u);
}

TEST_F(RoutineTest, ManyRoutinesWaitAtOnce) {
    auto* w = world.createObject("W")->addComponent<Waiter>();
    for (int i = 1; i <= 1000; ++i)
        w->startRoutine(w->waitTwice(i / 100.0));
    // The longest wait is 10 s, so 11 s also leaves room for the extra frame after it.
    frames(60 * 11);
    ASSERT_EQ(w->resumedAt.size(), 1000u);
    for (size_t i = 1; i < w->resumedAt.size(); ++i)
        EXPECT_LE(w->resumedAt[i - 1], w->resumedAt[i]);
    // Each resumed on the first frame at or after its time.
    for (size_t i = 0; i < w->resumedAt.size(); ++i) {
        // Index i holds the wait of (i + 1) / 100 s: index 0 is due at 0.01 and resumes at about
        // 0.0167, the first frame end after it.
        double due = static_cast<double>(i + 1) / 100.0;
        EXPECT_GE(w->resumedAt[i] + 1e-9, due);
        EXPECT_LT(w->resumedAt[i], due + 1.0 / 60.0 + 1e-9);
    }
    EXPECT_EQ(w->resumedFrame.size(), 1000u);
}

TEST_F(RoutineTest, RoutinesEnd) {
    struct Case {
        const char* what;
        void (*end)(World&, GameObject*, Waiter*, RoutineId);
    };
    const Case cases[] = {
        {"deactivating the object",
         [](World&, GameObject* o, Waiter*, RoutineId) { o->setActive(false); }},
        {"deactivating a parent",
         [](World&, GameObject* o, Waiter*, RoutineId) {
             o->transform().parent()->gameObject().setActive(false);
         }},
        {"destroying the component",
         [](World& w, GameObject*, Waiter* c, RoutineId) { w.destroy(c); }},
        {"destroying the object",
         [](World& w, GameObject* o, Waiter*, RoutineId) { w.destroy(o); }},
        {"a stop request",
         [](World&, GameObject*, Waiter* c, RoutineId id) { c->stopRoutine(id); }},
        {"stopping all", [](World&, GameObject*, Waiter* c, RoutineId) { c->stopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets new objects, because the ends deactivate or destroy them.
        GameObject* parent = world.createObject("P");
        GameObject* o = world.createObject("W", &parent->transform());
        auto* w = o->addComponent<Waiter>();
        int ticks = 0;
        RoutineId id = w->startRoutine(w->forever(&ticks));
        frames(3);
        // One tick at the start and one for each of the three frames.
        EXPECT_EQ(ticks, 4);
        c.end(world, o, w, id);
        frames(3);
        EXPECT_EQ(ticks, 4);
        world.destroy(parent);
        frames(1);
    }
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    auto* w = world.createObject("W")->addComponent<Waiter>();
    int ticks = 0;
    w->startRoutine(w->forever(&ticks));
    w->setEnabled(false);
    frames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, AnInactiveObjectStartsNoRoutine) {
    GameObject* o = world.createObject("W");
    auto* w = o->addComponent<Waiter>();
    o->setActive(false);
    int ticks = 0;
    // The count staying at 0 shows that neither creating the coroutine nor the refused start ran
    // its body.
    EXPECT_FALSE(w->startRoutine(w->forever(&ticks)));
    EXPECT_EQ(ticks, 0);
}

TEST(RandomTest, RangesKeepTheirBounds) {
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        // The integer range leaves out its upper bound, so 13 is the highest draw; the float range
        // may reach its own.
        int v = r.range(5, 14);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 14);
        sawLow |= v == 5;
        sawHigh |= v == 13;
        float f = r.range(3.0f, 9.0f);
        ASSERT_GE(f, 3.0f);
        ASSERT_LE(f, 9.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives back its lower bound.
    EXPECT_EQ(r.range(4, 4), 4);
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
