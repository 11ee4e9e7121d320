// Playing animation controllers: event timing at any frame time and speed, transitions,
// parameters, and the guards around them.
#include "engine/anim/AnimatorInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// One raised event as the sink saw it, with where the instance stood at that moment.
struct Raised {
    // A copy, since the sink is handed a string_view that is not kept beyond the call.
    std::string function;
    AnimationEventArg arg;
    // The state playing when the event was raised, which in a frame with transitions may differ
    // from the one the frame ends in.
    std::string state;
    // Clip seconds since the state was entered, or since its offset. It is not wrapped at the end
    // of a loop, so 0.5 in the second loop of a one-second clip reads 1.5.
    double time;
    // Counted from zero, so events of the first call to frame() have 0 here.
    int frame;
};

// Drives an instance and keeps what it raises. It holds only a reference, so the instance has to
// outlive it.
class Recorder {
public:
    explicit Recorder(AnimatorInstance& instance) : instance_(instance) {}

    // Advances one frame and records what it raised.
    void frame(double dt) {
        // The instance is questioned while its advance is still running, so the state and time
        // stored are those of the event itself and not of the frame's end.
        instance_.advance(dt, [this](std::string_view f, const AnimationEventArg& a) {
            raised.push_back(
                {std::string(f), a, instance_.currentStateName(), instance_.stateTime(), frames});
            // Called after the event is stored, so whatever the hook does to the instance cannot
            // change the record of the event that set it off.
            if (onEvent) onEvent(f);
        });
        // Raised after the advance, so that all events of one call share the same number.
        ++frames;
    }

    std::vector<std::string> functions() const {
        std::vector<std::string> out;
        for (const Raised& r : raised)
            out.push_back(r.function);
        return out;
    }

    std::vector<Raised> raised;
    // Lets a test act from within an event, for example to set a parameter. Left empty, events are
    // only recorded.
    std::function<void(std::string_view)> onEvent;
    int frames = 0;

private:
    AnimatorInstance& instance_;
};

// The events go in just as given, not sorted, which lets tests hand them over out of order.
AnimationClip clip(std::string name, double length, bool loop,
                   std::vector<AnimationEvent> events = {}) {
    return {std::move(name), length, loop, std::move(events)};
}

// Leaves the exit time fields at their defaults, so the tests using it expect the transition as
// soon as all its conditions hold.
AnimatorTransition onCondition(std::string from, std::string to,
                               std::vector<AnimatorCondition> conds) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conds);
    return t;
}

// Both exitTime and offset are fractions of a clip: exitTime of the one being left, offset of the
// one being entered. An exit time of 2.0 on a clip of 0.5 s is thus met after 1.0 s.
AnimatorTransition atExit(std::string from, std::string to, double exitTime, double offset = 0,
                          std::vector<AnimatorCondition> conds = {}) {
    AnimatorTransition t = onCondition(std::move(from), std::move(to), std::move(conds));
    t.hasExitTime = true;
    t.exitTime = exitTime;
    t.offset = offset;
    return t;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        log().setEcho(false);
        // The result is dropped on purpose. Lines left by an earlier test have to go, because
        // warned() looks through all the log holds.
        log().takeLines();
    }
    void TearDown() override { log().setEcho(true); }

    // True if a warning contains the given text. Lines of other levels do not count, even if they
    // hold the same words.
    static bool warned(std::string_view part) {
        for (const LogLine& l : log().lines()) {
            if (l.level == LogLevel::Warning && l.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// ---- Event timing ----------------------------------------------------------------------------

struct TimingCase {
    // Multiplied with stateSpeed: the first is set on the instance and the second is written in
    // the state, and both scale how fast the clip runs.
    float speed;
    double stateSpeed;
    // Game seconds for each frame, before either speed is applied.
    double frameTime;
};

class EventTiming : public AnimatorTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(EventTiming, EventsFireInOrderOnTheFrameTheirTimeIsReached) {
    const TimingCase c = GetParam();
    // Event times sit between frame boundaries for every case, so the frame they belong to
    // is not a matter of rounding.
    const std::vector<double> times = {0.07, 0.31, 0.73};
    AnimatorController ac;
    // The events are listed late, early, mid, while the test expects them in order of time, so the
    // instance may not rely on the order they were written in.
    ac.states.push_back({"Loop",
                         clip("loop", 1.0, true,
                              {{times[2], "late", std::string("s")},
                               {times[0], "early", 3},
                               {times[1], "mid", 0.5f}}),
                         c.stateSpeed});
    AnimatorInstance anim(ac);
    anim.setSpeed(c.speed);
    Recorder rec(anim);

    // Clip seconds covered by one frame. With speed 2, state speed 2 and a frame of 0.5 s this is
    // 2, so a single frame runs through two whole loops.
    const double step = c.frameTime * c.speed * c.stateSpeed;
    const double playFor = 2.5;  // clip seconds: two and a half loops
    // Rounded up, so the run may go past 2.5: a step of 2 needs 2 frames and plays 4 clip seconds.
    const int frames = static_cast<int>(std::ceil(playFor / step));
    for (int i = 0; i < frames; ++i)
        rec.frame(c.frameTime);

    const char* names[] = {"early", "mid", "late"};
    std::vector<Raised> expected;
    // Works out independently what should be raised. Five loops are enough, since the longest run
    // among the cases is 4 clip seconds; events beyond the time played are skipped.
    for (int loop = 0; loop < 5; ++loop) {
        for (int e = 0; e < 3; ++e) {
            double at = times[static_cast<size_t>(e)] + loop;
            if (at > frames * step) continue;
            // An event belongs to the first frame whose end reaches it. With a step of 0.25, the
            // one at 0.31 gives ceil(1.24) - 1 = 1, the second frame. The argument is left blank
            // because arguments are checked separately below.
            expected.push_back(
                {names[e], {}, "Loop", at, static_cast<int>(std::ceil(at / step)) - 1});
        }
    }
    ASSERT_EQ(rec.raised.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(rec.raised[i].function, expected[i].function);
        // The time seen in the sink is the event's own, not that of the frame's end, however long
        // the frame.
        EXPECT_DOUBLE_EQ(rec.raised[i].time, expected[i].time);
        EXPECT_EQ(rec.raised[i].frame, expected[i].frame);
    }
    // The arguments travel with their events.
    EXPECT_EQ(std::get<int>(rec.raised[0].arg), 3);
    EXPECT_EQ(std::get<float>(rec.raised[1].arg), 0.5f);
    EXPECT_EQ(std::get<std::string>(rec.raised[2].arg), "s");
    // The state's time keeps counting through the loops and is not folded back into the clip.
    EXPECT_NEAR(anim.stateTime(), frames * step, 1e-9);
}

// The first nine cases cross three speeds with three frame times at a plain state speed. The last
// two bring in the state's own speed, slower and then faster than normal.
INSTANTIATE_TEST_SUITE_P(SpeedsAndFrameTimes, EventTiming,
                         ::testing::Values(TimingCase{0.5f, 1, 1.0 / 60},
                                           TimingCase{1, 1, 1.0 / 60}, TimingCase{2, 1, 1.0 / 60},
                                           TimingCase{0.5f, 1, 0.1}, TimingCase{1, 1, 0.1},
                                           TimingCase{2, 1, 0.1}, TimingCase{0.5f, 1, 0.5},
                                           TimingCase{1, 1, 0.5}, TimingCase{2, 1, 0.5},
                                           TimingCase{1, 0.5f, 0.1}, TimingCase{2, 2, 0.5}));

TEST_F(AnimatorTest, OneLongStepRaisesEveryEventOfEveryLoopAndLoopEndsBeforeStarts) {
    AnimatorController ac;
    ac.states.push_back(
        {"Loop", clip("loop", 1.0, true, {{1.0, "end"}, {0.0, "start"}, {0.5, "half"}})});
    AnimatorInstance anim(ac);
    Recorder rec(anim);
    // One step over three full loops and a half. The end of one loop and the start of the next
    // fall on the same moment, and both events must come, the ending one first.
    rec.frame(3.5);
    EXPECT_EQ(rec.functions(),
              (std::vector<std::string>{"start", "half", "end", "start", "half", "end", "start",
                                        "half", "end", "start", "half"}));
    std::vector<double> times;
    for (const Raised& r : rec.raised)
        times.push_back(r.time);
    // Compared exactly, which is possible because halves have no rounding error in binary. The
    // last entry shows that an event right at the end of a frame still belongs to that frame.
    EXPECT_EQ(times, (std::vector<double>{0, 0.5, 1, 1, 1.5, 2, 2, 2.5, 3, 3, 3.5}));
    EXPECT_DOUBLE_EQ(anim.normalizedTime(), 3.5);
}

TEST_F(AnimatorTest, FramesAddingUpToAnEventTimeReachItOnTheirLastFrame) {
    struct Case {
        double frameTime;
        int frames;
        double eventTime;
    };
    // Added up in binary, each of these falls a hair short of the time written.
    const Case cases[] = {{0.1, 8, 0.8}, {1.0 / 60, 30, 0.5}, {1.0 / 30, 30, 1.0}};
    // For instance, 0.1 added eight times gives 0.7999999999999999, so a bare comparison with 0.8
    // would raise the event a frame late.
    for (const Case& c : cases) {
        SCOPED_TRACE("event at " + std::to_string(c.eventTime));
        AnimatorController ac;
        ac.states.push_back({"Once", clip("once", 1.0, false, {{c.eventTime, "hit"}})});
        AnimatorInstance anim(ac);
        Recorder rec(anim);
        for (int i = 0; i < c.frames; ++i)
            rec.frame(c.frameTime);
        // Exactly one: an event reached slightly early must not come again when the time really
        // passes it. This is an assertion because the lines below read the first entry.
        ASSERT_EQ(rec.raised.size(), 1u);
        EXPECT_EQ(rec.raised[0].frame, c.frames - 1);
        // The event reports the time written in the clip and not the slightly smaller sum of the
        // frames.
        EXPECT_EQ(rec.raised[0].time, c.eventTime);
    }
}

TEST_F(AnimatorTest, NothingHappensWhileNoTimePasses) {
    AnimatorController ac;
    ac.parameters.push_back({"go", false});
    ac.states.push_back({"Idle", clip("idle", 1.0, true, {{0.0, "enter"}})});
    ac.states.push_back({"Go", clip("go", 1.0, false)});
    ac.transitions.push_back(onCondition("Idle", "Go", {{"go", AnimatorConditionMode::True}}));
    AnimatorInstance anim(ac);
    Recorder rec(anim);
    // Set before any time passes, so the transition stands ready through all the idle frames and
    // must still not be taken.
    anim.setBool("go", true);

    // A paused game, a stopped controller, and frame times that are not time at all.
    for (int i = 0; i < 10; ++i)
        rec.frame(0.0);
    // Zero is a speed the instance accepts, and it stops the clip although the frame has time in
    // it.
    anim.setSpeed(0);
    rec.frame(0.1);
    anim.setSpeed(1);
    rec.frame(-0.1);
    rec.frame(std::nan(""));
    rec.frame(INFINITY);
    EXPECT_TRUE(rec.raised.empty());
    EXPECT_EQ(anim.currentStateName(), "Idle");
    EXPECT_EQ(anim.stateTime(), 0);

    // The first frame with time enters the default state, then the transition follows.
    rec.frame(0.25);
    // The default state's entry event is raised although the way out was open from the start.
    // Leaving Idle takes no time, so the full 0.25 s is left for Go.
    EXPECT_EQ(rec.functions(), std::vector<std::string>{"enter"});
    EXPECT_EQ(anim.currentStateName(), "Go");
    EXPECT_DOUBLE_EQ(anim.stateTime(), 0.25);
}

TEST_F(AnimatorTest, ClipThatDoesNotLoopHoldsWithoutRepeatingEvents) {
    AnimatorController ac;
    ac.states.push_back({"Once", clip("once", 0.5, false, {{0.2, "mid"}, {0.5, "end"}})});
    ac.states.push_back({"After", clip("after", 1.0, true)});
    // An exit time past 1 waits on the held last frame: here one more clip length.
    ac.transitions.push_back(atExit("Once", "After", 2.0));
    AnimatorInstance anim(ac);
    Recorder rec(anim);
    // Four frames make 0.8 s on a clip of 0.5 s, so the last part is spent holding its end.
    for (int i = 0; i < 4; ++i)
        rec.frame(0.2);
    EXPECT_EQ(rec.functions(), (std::vector<std::string>{"mid", "end"}));
    EXPECT_EQ(anim.currentStateName(), "Once");
    // The time goes on counting while the clip holds: 0.8 / 0.5 = 1.6. An exit time past 1 depends
    // on that.
    EXPECT_DOUBLE_EQ(anim.normalizedTime(), 0.8 / 0.5);
    // This takes the time from 0.8 to 1.1 s. The exit lies at 2.0 x 0.5 = 1.0 s, so 0.1 s is left
    // to play in After.
    rec.frame(0.3);
    EXPECT_EQ(rec.functions().size(), 2u);
    EXPECT_EQ(anim.currentStateName(), "After");
    EXPECT_NEAR(anim.stateTime(), 0.1, 1e-12);
}

// ---- Transitions -----------------------------------------------------------------------------

// A plays 0.4 s, B plays at double speed, C starts halfway in; the frame's time runs on
// through all three.
AnimatorController chain() {
    AnimatorController ac;
    ac.states.push_back({"A", clip("a", 0.4, false, {{0.0, "A0"}, {0.3, "A3"}})});
    ac.states.push_back({"B", clip("b", 0.25, false, {{0.1, "B1"}, {0.25, "Bend"}}), 2.0});
    ac.states.push_back({"C", clip("c", 1.0, true, {{0.05, "C05"}, {0.6, "C6"}})});
    ac.transitions.push_back(atExit("A", "B", 1.0));
    // Entering C at half its length skips the event at 0.05, which would next be due at 1.05. The
    // run ends at 0.975, so C05 must not show up at all.
    ac.transitions.push_back(atExit("B", "C", 1.0, 0.5));
    return ac;
}

TEST_F(AnimatorTest, ExitTimeChainCarriesTheRestOfTheFrameIntoEachState) {
    const double frameTimes[] = {1.0, 0.1, 1.0 / 60};
    for (double dt : frameTimes) {
        SCOPED_TRACE("frame time " + std::to_string(dt));
        AnimatorInstance anim(chain());
        Recorder rec(anim);
        // Rounded to the nearest whole number, as a division that came out a hair under 60 would
        // lose a frame if it were simply cut off.
        int frames = static_cast<int>(std::lround(1.0 / dt));
        for (int i = 0; i < frames; ++i)
            rec.frame(dt);

        // A: 0.4 s. B: 0.125 s of game time for 0.25 clip seconds. C from 0.5 with 0.475 s left.
        ASSERT_EQ(rec.functions(), (std::vector<std::string>{"A0", "A3", "B1", "Bend", "C6"}));
        const std::vector<std::pair<std::string, double>> where = {
            {"A", 0.0}, {"A", 0.3}, {"B", 0.1}, {"B", 0.25}, {"C", 0.6}};
        for (size_t i = 0; i < where.size(); ++i) {
            EXPECT_EQ(rec.raised[i].state, where[i].first);
            EXPECT_NEAR(rec.raised[i].time, where[i].second, 1e-6);
        }
        EXPECT_EQ(anim.currentStateName(), "C");
        EXPECT_NEAR(anim.stateTime(), 0.975, 1e-9);
    }
}

TEST_F(AnimatorTest, ExitTimeBelowOneIsMetOnEveryLoopUntilConditionsHold) {
    AnimatorController ac;
    ac.parameters.push_back({"leave", false});
    ac.states.push_back({"Loop", clip("loop", 1.0, true)});
    ac.states.push_back({"Out", clip("out", 1.0, false, {{0.0, "out"}})});
    ac.transitions.push_back(
        atExit("Loop", "Out", 0.5, 0, {{"leave", AnimatorConditionMode::True}}));
    AnimatorInstance anim(ac);
    Recorder rec(anim);
    // Passing 0.5 here does not use up the exit for good; the moment comes round again at 1.5, in
    // the next loop.
    rec.frame(1.2);  // 0.5 passes with the condition false
    EXPECT_EQ(anim.currentStateName(), "Loop");
    anim.setBool("leave", true);
    rec.frame(0.1);  // set, but the exit time is not reached yet
    EXPECT_EQ(anim.currentStateName(), "Loop");
    rec.frame(0.5);  // 1.3 -> 1.8 passes 1.5
    EXPECT_EQ(anim.currentStateName(), "Out");
    // The transition is taken at 1.5 itself, so the 0.3 s up to 1.8 belongs to Out.
    EXPECT_NEAR(anim.stateTime(), 0.3, 1e-9);
    EXPECT_EQ(rec.functions(), std::vector<std::string>{"out"});
}

struct ConditionCase {
    const char* parameter;
    AnimatorConditionMode mode;
    // A double even for int and float parameters, and without meaning for the two bool modes,
    // where the rows give 0.
    double threshold;
    // The type held here chooses the setter that is called, so it has to match the type the
    // parameter is declared with.
    AnimatorValue value;
    bool taken;
};

TEST_F(AnimatorTest, ConditionTransitionsTestBoolIntAndFloatParameters) {
    using M = AnimatorConditionMode;
    // The rows sit on the edges: a value equal to the threshold is neither greater nor less. The
    // last two need care, since 0.1f widened to double is about 0.1000000015 and not 0.1; they
    // hold only if the threshold is compared at float precision.
    const ConditionCase cases[] = {
        {"b", M::True, 0, true, true},       {"b", M::True, 0, false, false},
        {"b", M::False, 0, false, true},     {"b", M::False, 0, true, false},
        {"i", M::Greater, 3, 4, true},       {"i", M::Greater, 3, 3, false},
        {"i", M::Less, 3, 2, true},          {"i", M::Less, 3, 3, false},
        {"i", M::Equals, -3, -3, true},      {"i", M::Equals, 3, 4, false},
        {"i", M::NotEqual, 3, 4, true},      {"i", M::NotEqual, 3, 3, false},
        {"f", M::Greater, 0.5, 0.51f, true}, {"f", M::Greater, 0.5, 0.5f, false},
        {"f", M::Less, 0.5, 0.49f, true},    {"f", M::Less, 0.5, 0.5f, false},
        {"f", M::Equals, 0.1, 0.1f, true},   {"f", M::NotEqual, 0.1, 0.1f, false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " mode " +
                     std::to_string(static_cast<int>(c.mode)) + " threshold " +
                     std::to_string(c.threshold));
        AnimatorController ac;
        ac.parameters = {{"b", false}, {"i", 0}, {"f", 0.0f}};
        ac.states.push_back({"Idle", clip("idle", 1.0, true)});
        ac.states.push_back({"Go", clip("go", 1.0, true)});
        ac.transitions.push_back(onCondition("Idle", "Go", {{c.parameter, c.mode, c.threshold}}));
        AnimatorInstance anim(ac);
        Recorder rec(anim);
        // Each branch must be chosen at compile time, because the setter for one type need not
        // take a value of another, and all three return whether the parameter was set.
        bool set = std::visit(
            [&](auto v) {
                using T = decltype(v);
                if constexpr (std::is_same_v<T, bool>) {
                    return anim.setBool(c.parameter, v);
                } else if constexpr (std::is_same_v<T, int>) {
                    return anim.setInt(c.parameter, v);
                } else {
                    return anim.setFloat(c.parameter, v);
                }
            },
            c.value);
        ASSERT_TRUE(set);
        rec.frame(1.0 / 60);
        // Go has no way out, so a transition that was taken still shows at the end of the frame.
        EXPECT_EQ(anim.currentStateName(), c.taken ? "Go" : "Idle");
    }
}

TEST_F(AnimatorTest, ParameterSetByAnEventCountsFromThatMomentOfTheSameFrame) {
    AnimatorController ac;
    ac.parameters.push_back({"go", false});
    ac.states.push_back(
        {"Idle", clip("idle", 1.0, true, {{0.25, "Trigger"}, {0.25, "SameMoment"}})});
    ac.states.push_back({"Go", clip("go", 1.0, false, {{0.1, "InGo"}})});
    ac.transitions.push_back(onCondition("Idle", "Go", {{"go", AnimatorConditionMode::True}}));
    AnimatorInstance anim(ac);
    Recorder rec(anim);
    rec.onEvent = [&](std::string_view f) {
        if (f == "Trigger") {
            EXPECT_TRUE(anim.setBool("go", true));
        }
        // Calls the sink must not make are refused, not followed.
        if (f == "InGo") {
            // The inner sink reports a failure if it is ever called. A call that was followed
            // would also show below: advance would push the time beyond 0.25, and reset would
            // leave Go.
            anim.advance(1.0, [](std::string_view, const AnimationEventArg&) { ADD_FAILURE(); });
            anim.reset();
        }
    };
    // Trigger comes at 0.25 and the transition follows at that same moment, leaving 0.25 s for Go.
    // That is enough to reach InGo at 0.1 within the same call.
    rec.frame(0.5);
    // Every event of the moment is raised before the transition it caused.
    EXPECT_EQ(rec.functions(), (std::vector<std::string>{"Trigger", "SameMoment", "InGo"}));
    EXPECT_EQ(rec.raised[2].state, "Go");
    EXPECT_EQ(anim.currentStateName(), "Go");
    EXPECT_DOUBLE_EQ(anim.stateTime(), 0.25);
    EXPECT_TRUE(warned("advance called from an animation event"));
    EXPECT_TRUE(warned("reset called from an animation event"));
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndDoNotRestartTheirTarget) {
    AnimatorController ac;
    ac.parameters = {{"hit", false}, {"walk", false}};
    ac.states.push_back({"Idle", clip("idle", 1.0, true)});
    ac.states.push_back({"Walk", clip("walk", 1.0, true)});
    ac.states.push_back({"Hit", clip("hit", 1.0, true, {{0.0, "hitStart"}})});
    // Idle's own transition is listed first, and both conditions are set before the same frame, so
    // the order of the list alone would send it to Walk.
    ac.transitions.push_back(onCondition("Idle", "Walk", {{"walk", AnimatorConditionMode::True}}));
    ac.transitions.push_back(
        onCondition(std::string(kAnyState), "Hit", {{"hit", AnimatorConditionMode::True}}));
    AnimatorInstance anim(ac);
    Recorder rec(anim);
    rec.frame(0.1);
    anim.setBool("walk", true);
    // Stays true for all five frames. If a transition from any state could enter the state already
    // playing, Hit would start over on each frame and hitStart would be raised again.
    anim.setBool("hit", true);
    for (int i = 0; i < 5; ++i)
        rec.frame(0.1);
    EXPECT_EQ(anim.currentStateName(), "Hit");
    EXPECT_EQ(rec.functions(), std::vector<std::string>{"hitStart"});
    // All five frames count from the start of Hit, since the change is made at the beginning of
    // the first one.
    EXPECT_NEAR(anim.stateTime(), 0.5, 1e-9);
}

TEST_F(AnimatorTest, EndlessTransitionLoopStopsAtTheLimitEachFrame) {
    AnimatorController ac;
    ac.parameters.push_back({"x", true});
    ac.states.push_back({"A", clip("a", 1.0, true, {{0.0, "a"}})});
    ac.states.push_back({"B", clip("b", 1.0, true, {{0.0, "b"}})});
    // The two transitions share one condition that is always true here, so they chase each other
    // without any time going by. Only the limit lets advance return.
    ac.transitions.push_back(onCondition("A", "B", {{"x", AnimatorConditionMode::True}}));
    ac.transitions.push_back(onCondition("B", "A", {{"x", AnimatorConditionMode::True}}));
    AnimatorInstance anim(ac);
    Recorder rec(anim);
    rec.frame(0.1);
    // The entry of A, then the limit of transitions, each raising its state's entry event.
    EXPECT_EQ(rec.raised.size(), 1u + AnimatorInstance::kMaxTransitionsPerAdvance);
    // Ending back in A means the limit is an even number; an odd one would stop in B.
    EXPECT_EQ(anim.currentStateName(), "A");
    // Stopping the transitions does not cost the frame its time: the full 0.1 s is then played in
    // the state reached last.
    EXPECT_NEAR(anim.stateTime(), 0.1, 1e-12);
    EXPECT_TRUE(warned("transitions in one frame"));
    rec.frame(0.1);
    // The count starts afresh in the second frame and adds the same number again. The extra 1 is
    // the first entry of A, which is not repeated.
    EXPECT_EQ(rec.raised.size(), 1u + 2 * AnimatorInstance::kMaxTransitionsPerAdvance);
}

// ---- Parameters and refusals -----------------------------------------------------------------

TEST_F(AnimatorTest, UnknownParametersAndWrongTypesAreReportedAndChangeNothing) {
    AnimatorController ac;
    ac.name = "hands.json";
    ac.parameters = {{"ammo", 7}, {"aim", 0.5f}, {"fire", false}};
    ac.states.push_back({"Idle", clip("idle", 1.0, true)});
    AnimatorInstance anim(ac);

    // Names are matched with their case, so Fire is not the parameter fire.
    EXPECT_FALSE(anim.setBool("Fire", true));
    EXPECT_TRUE(warned("hands.json': no parameter named 'Fire'"));
    EXPECT_FALSE(anim.setFloat("ammo", 3.0f));
    EXPECT_TRUE(warned("parameter 'ammo' is int, not float"));
    // An id that did not come from findParameter names no parameter and is refused just like an
    // unknown name.
    EXPECT_FALSE(anim.setInt(AnimatorParameterId{}, 1));
    EXPECT_EQ(anim.getInt("ammo"), 7);
    // Reading with the wrong type gives that type's zero value and converts nothing: aim holds
    // 0.5, yet the answer is false.
    EXPECT_EQ(anim.getBool("aim"), false);
    EXPECT_EQ(anim.getFloat("nothing"), 0.0f);
    // Unlike the typed getters, which answer an unknown name with a zero value, this one tells a
    // missing parameter apart from one that is zero.
    EXPECT_FALSE(anim.parameter("nothing").has_value());

    // An id and a name reach the same value: it is set through the id here and read back by name
    // below.
    AnimatorParameterId aim = anim.findParameter("aim");
    EXPECT_TRUE(anim.setFloat(aim, 0.75f));
    EXPECT_TRUE(anim.setInt("ammo", 6));
    EXPECT_EQ(anim.getFloat("aim"), 0.75f);
    EXPECT_EQ(std::get<int>(*anim.parameter("ammo")), 6);

    // A negative speed is refused and the old one kept, neither clamped to zero nor played
    // backwards.
    anim.setSpeed(-1);
    EXPECT_EQ(anim.speed(), 1.0f);
    anim.reset();
    // The reset puts ammo back from 6 to the controller's default of 7.
    EXPECT_EQ(anim.getInt("ammo"), 7);
}

TEST_F(AnimatorTest, ControllerBuiltWrongInCodeGivesAnInstanceThatNeverPlays) {
    AnimatorController ac;
    ac.name = "built.json";
    ac.states.push_back({"Idle", clip("idle", 1.0, true, {{0.0, "enter"}})});
    ac.transitions.push_back(onCondition("Idle", "Missing", {}));
    AnimatorInstance anim(ac);
    EXPECT_FALSE(anim.valid());
    // The message has the form used for files, path and all, with the controller's name in place
    // of the file's.
    EXPECT_EQ(anim.error(), "built.json: transitions[0].to: no state named 'Missing'");
    Recorder rec(anim);
    // The entry event at time 0 would be raised on the first frame with time if the instance
    // played, so an empty record proves that it does not.
    rec.frame(1.0);
    EXPECT_TRUE(rec.raised.empty());
    EXPECT_EQ(anim.currentStateName(), "");
    // The type is spelt out so that the constructor taking a shared pointer is the one chosen. A
    // null pointer gives an instance that is not valid instead of a crash.
    EXPECT_FALSE(AnimatorInstance(std::shared_ptr<const AnimatorController>()).valid());
}

}  // namespace
}  // namespace engine
