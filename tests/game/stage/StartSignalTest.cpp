// The start signal on level 1: one beep and an armed gun after shooter ready,
// no countdown ending while time stands still, the false start with its reload
// five seconds later, and the clock's minute and second texts.
#include "engine/audio/AudioService.h"
#include "game/player/Movement.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

// Follows the start of a stage from the ready button through the random wait to the beep, the
// armed gun and the running clock. Set-up places the player in the start area and steps frames
// until the button shows, which each test then taps. From there the tests stop time, walk out
// before or after the beep, or set the clock by hand, and read the outcome from the timer, the
// beep count and the HUD.
class StartSignalTest : public ::testing::Test {
protected:
    gametest::GameWorld g;
    Timer* timer = nullptr;

    void SetUp() override {
        gametest::startLevelOne(g);
        gametest::placePlayer(g, gametest::kInStartArea);
        g.frames(3);
        timer = g.component<Timer>("StartPosition");
        ASSERT_TRUE(g.object("UI/HUD/ShooterReady")->activeSelf())
            << "the prompt in the start area";
    }
    int beeps() {
        // Counts what the source on the start position has played, so a second beep would raise
        // it.
        return g.world().service<engine::AudioService>()->playCount("Targets/StartPosition");
    }
};

TEST_F(StartSignalTest, StayingInTheStartAreaGivesOneBeepAndArmsTheGun) {
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    EXPECT_FALSE(g.object("UI/HUD/ShooterReady")->activeSelf());
    EXPECT_EQ(g.world().findTagged("Prestart"), nullptr) << "the start line is taken away";
    double pressed = g.world().time();
    int frames = 0;
    // At 60 frames a second, 600 frames are 10 seconds, beyond the longest wait of 9, so a signal
    // that never comes fails the test and does not hang it.
    while (!timer->started && frames++ < 600)
        g.frames(1);
    ASSERT_TRUE(timer->started);
    double delay = g.world().time() - pressed;
    // The small margin allows for rounding in the summed frame times, the larger one above for the
    // signal falling on a whole frame.
    EXPECT_GE(delay, 3.0 - 1e-6);
    EXPECT_LE(delay, 9.0 + 0.1);
    EXPECT_EQ(timer->runTime, 0) << "the clock starts from 0";
    Gun* gun = gametest::activeGun(g);
    EXPECT_TRUE(gun->started);
    EXPECT_EQ(timer->activeGun.get(), &gun->gameObject());
    // The frame of the beep leaves the clock at 0; the next one is the first to count.
    g.frames(1);
    EXPECT_FLOAT_EQ(timer->runTime, 1.0f / 60.0f);
    // Countdowns begun in later frames end later and do not beep again.
    g.seconds(10);
    EXPECT_EQ(beeps(), 1);
    EXPECT_FALSE(g.component<Movement>("Player")->canMove == false);
}

TEST_F(StartSignalTest, NoCountdownEndsWhileTimeStandsStill) {
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    g.world().setTimeScale(0);
    // Twenty seconds' worth of frames, more than twice the longest wait, with no game time
    // passing.
    g.frames(60 * 20);
    EXPECT_FALSE(timer->started);
    EXPECT_EQ(beeps(), 0);
    g.world().setTimeScale(1);
    g.seconds(10);
    EXPECT_TRUE(timer->started);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(StartSignalTest, WalkingOutBeforeTheBeepIsAFalseStartAndTheStageReloads) {
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    // Half a second, well inside the shortest wait of 3 seconds, so the player leaves before any
    // beep.
    g.frames(30);
    // The reference turns false once its object is destroyed, which is how the reload is noticed
    // below.
    engine::Ref<GameManager> before = g.component<GameManager>("GameManager");
    gametest::placePlayer(g, {0, 0.95f, -5});
    g.frames(2);
    ASSERT_FALSE(timer->started);
    EXPECT_FALSE(g.object("UI/HUD/ShooterReady")->activeSelf());
    EXPECT_TRUE(g.object("UI/HUD/FaulMessage")->activeSelf());
    EXPECT_TRUE(g.object("UI/HUD/FaulMessage/EarlyStartMessage")->activeSelf());
    EXPECT_TRUE(g.object("Targets/StartPosition/Canvas")->activeSelf()) << "the sign is back";
    auto* movement = g.component<Movement>("Player");
    EXPECT_FALSE(movement->canMove);
    engine::Vec3 at = g.object("Player")->transform().position();
    // Pushes the stick fully forward, so an unchanged position proves that movement is blocked and
    // not merely unused.
    g.component<engine::Joystick>("UI/HUD/Controlls/RunJoystick")->setOverride(0, 1);
    // With the two frames above this makes about 4.83 seconds, just short of the reload; the 0.3
    // below passes the five.
    g.seconds(4.8);
    EXPECT_TRUE(before) << "the same stage until five seconds have passed";
    EXPECT_FLOAT_EQ(g.object("Player")->transform().position().z, at.z) << "walking has stopped";
    g.seconds(0.3);
    EXPECT_FALSE(before) << "the stage was reloaded";
    EXPECT_EQ(g.world().activeScene().name(), "level 1");
    // Fetched again, because the fixture's timer belonged to the stage that was replaced.
    auto* fresh = g.component<Timer>("StartPosition");
    EXPECT_FALSE(fresh->shooterReady);
    EXPECT_FALSE(fresh->started);
    EXPECT_FALSE(g.object("UI/HUD/FaulMessage")->activeSelf());
    EXPECT_TRUE(g.component<Movement>("Player")->canMove);
    EXPECT_TRUE(g.world().findTagged("Prestart")) << "fresh objects";
}

TEST_F(StartSignalTest, WalkingOutAfterTheBeepIsNoFalseStart) {
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    g.seconds(10);
    ASSERT_TRUE(timer->started);
    engine::Ref<GameManager> before = g.component<GameManager>("GameManager");
    gametest::placePlayer(g, {0, 0.95f, 4});
    // Longer than the five seconds of a false start, so a reload wrongly begun would have happened
    // by now.
    g.seconds(6);
    EXPECT_TRUE(before);
    EXPECT_FALSE(g.object("UI/HUD/FaulMessage")->activeSelf());
    EXPECT_TRUE(g.component<Movement>("Player")->canMove);
    EXPECT_TRUE(g.object("Targets/StartPosition/Canvas")->activeSelf());
    // Coming back in after the press does not offer the button again.
    gametest::placePlayer(g, gametest::kInStartArea);
    g.frames(3);
    EXPECT_FALSE(g.object("UI/HUD/ShooterReady")->activeSelf());
}

TEST_F(StartSignalTest, TheClockTextsRoundSecondsAndWrapAfterAnHour) {
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    g.seconds(10);
    ASSERT_TRUE(timer->started);
    struct Case {
        float runTime;
        const char* min;
        const char* sec;
    };
    // Seconds are rounded but the minute is not carried: 59.6 reads 00 and 60, while 60.2 reads 01
    // and 00. 125.4 is 2 minutes and 5.4 seconds, and 3601 drops the full hour.
    const Case cases[] = {
        {59.6f, "00", "60"}, {60.2f, "01", "00"}, {125.4f, "02", "05"}, {3601.0f, "00", "01"}};
    const float frame = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runTime);
        // One frame of the running clock lands on the time.
        timer->runTime = c.runTime - frame;
        g.frames(1);
        // Near 3601 neighbouring floats are about 0.00024 apart, so the sum cannot be expected to
        // match exactly.
        ASSERT_NEAR(timer->runTime, c.runTime, 1e-3);
        EXPECT_EQ(timer->min, c.min);
        EXPECT_EQ(timer->sec, c.sec);
    }
}

}  // namespace
