// The developer's free-fly camera: speeds that follow the keys, opposite keys,
// turning by the mouse, and the cursor toggle.
#include "game/player/FreeFly.h"
#include "tests/game/GameTestSupport.h"

namespace {

// The step is handed to the world, so `g.frames(60)` is one second of game time and a flight of
// one frame covers its speed times this.
constexpr double kDt = 1.0 / 60.0;

class FreeFlyTest : public ::testing::Test {
protected:
    gametest::GameWorld g{1, kDt};
    engine::Input* in = nullptr;
    FreeFly* fly = nullptr;
    engine::GameObject* cam = nullptr;

    // The frame at the end runs with no key held, so every test starts from a component that has
    // already updated once and has no speed built up.
    void SetUp() override {
        g.load("MainMenu5");
        in = g.world().service<engine::Input>();
        cam = g.world().createObject("FlyCamera");
        fly = cam->addComponent<FreeFly>();
        g.frames(1);
    }
    engine::Vec3 at() { return cam->transform().position(); }
    void key(int code, bool down) { in->setKey(code, down); }
};

TEST_F(FreeFlyTest, TheFirstFrameFliesAtTheInitialSpeedAndLaterFramesGainSpeed) {
    key(engine::keys::kW, true);
    g.frames(1);
    EXPECT_FLOAT_EQ(fly->speed(), 10);
    EXPECT_NEAR(at().z, 10 * kDt, 1e-5);
    // The frame that starts the flight sets 10 and adds nothing. Only these 60 frames gain, 1.25 /
    // 60 each, which makes 11.25.
    g.frames(60);
    EXPECT_NEAR(fly->speed(), 10 + 1.25 * 60 * kDt, 1e-4) << "1.25 per second, no upper limit";
    EXPECT_GT(at().z, 10.0f);
    EXPECT_NEAR(at().x, 0, 1e-5);
}

TEST_F(FreeFlyTest, KeysMoveAlongTheCamerasOwnAxesAndADiagonalIsNotNormalised) {
    struct Case {
        std::vector<int> keys;
        engine::Vec3 direction;
    };
    const Case cases[] = {{{engine::keys::kS}, {0, 0, -1}},
                          {{engine::keys::kD}, {1, 0, 0}},
                          {{engine::keys::kA}, {-1, 0, 0}},
                          {{engine::keys::kW, engine::keys::kD}, {1, 0, 1}}};
    for (const Case& c : cases) {
        // Turned a quarter to the right: forward is +x, right is -z.
        cam->transform().setPosition({0, 0, 0});
        // Turning the camera away from the world axes shows that movement follows its own. With W
        // and D held the position should change by +0.1667 on x and -0.1667 on z, the full step on
        // both, about 0.236 in total.
        cam->transform().setEulerAngles({0, 90, 0});
        for (int k : c.keys)
            key(k, true);
        g.frames(1);
        engine::Vec3 expected = (cam->transform().forward() * c.direction.z +
                                 cam->transform().right() * c.direction.x) *
                                static_cast<float>(10 * kDt);
        EXPECT_NEAR(at().x, expected.x, 1e-4);
        EXPECT_NEAR(at().z, expected.z, 1e-4);
        for (int k : c.keys)
            key(k, false);
        // A frame with the keys up drops the speed to zero. Without it the next case would
        // continue this flight and move faster than the 10 units a second expected above.
        g.frames(1);
    }
}

TEST_F(FreeFlyTest, OppositeKeysCancelWhileTheSpeedStillGrows) {
    key(engine::keys::kW, true);
    key(engine::keys::kS, true);
    // One frame to start at 10 and 30 that gain: 10 + 0.625 = 10.625, although the camera stays
    // exactly where it was.
    g.frames(31);
    EXPECT_EQ(at(), (engine::Vec3{0, 0, 0}));
    EXPECT_NEAR(fly->speed(), 10 + 1.25 * 30 * kDt, 1e-4);
}

TEST_F(FreeFlyTest, OneFrameWithoutKeysStartsTheNextFlightAtTheInitialSpeed) {
    key(engine::keys::kW, true);
    // 119 of these frames gain speed, which gives about 12.48, clearly above the initial 10 that
    // the restart has to return to.
    g.frames(120);
    EXPECT_GT(fly->speed(), 12);
    key(engine::keys::kW, false);
    g.frames(1);
    EXPECT_EQ(fly->speed(), 0);
    key(engine::keys::kD, true);
    g.frames(1);
    EXPECT_FLOAT_EQ(fly->speed(), 10);
}

TEST_F(FreeFlyTest, PausedGameTimeStopsFlightButTheMouseStillTurns) {
    // Mouse turning must not be scaled by game time, or the angles below would be zero as well.
    g.world().setTimeScale(0);
    key(engine::keys::kW, true);
    in->setMouseAxes(2, 1);
    g.frames(1);
    EXPECT_EQ(at(), (engine::Vec3{0, 0, 0}));
    engine::Vec3 e = cam->transform().eulerAngles();
    EXPECT_NEAR(e.y, 2 * 359 * 0.025, 1e-3) << "the factor is 359";
    // Euler angles may come back in the range 0 to 360, so a pitch of -8.975 can read as 351.025.
    // The fold brings it back below zero before comparing.
    EXPECT_NEAR(e.x > 180 ? e.x - 360 : e.x, -359 * 0.025, 1e-3) << "mouse up looks up";
}

TEST_F(FreeFlyTest, EnablingLocksAndHidesTheCursorAndEachFreshPressTogglesItOnce) {
    EXPECT_EQ(in->cursorLockState(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(in->cursorVisible());
    key(engine::keys::kEscape, true);
    // The count is even on purpose for the check: a toggle on every held frame would end with the
    // cursor hidden again.
    g.frames(20);  // held: acts once
    EXPECT_TRUE(in->cursorVisible());
    EXPECT_EQ(in->cursorLockState(), engine::CursorLockMode::None);
    key(engine::keys::kEscape, false);
    // The release has to be seen by a frame of its own, otherwise the next press would look like
    // the same one still held.
    g.frames(1);
    key(engine::keys::kEscape, true);
    g.frames(1);
    EXPECT_FALSE(in->cursorVisible()) << "the second press hides it again";
    EXPECT_EQ(in->cursorLockState(), engine::CursorLockMode::None) << "the lock stays released";
}

TEST_F(FreeFlyTest, WithTheToggleNotAllowedTheCursorIsHiddenEveryFrame) {
    fly->cursorToggleAllowed = false;
    for (int i = 0; i < 3; ++i) {
        // Shown again before each frame, so a cursor hidden just once at the start would fail. The
        // key is down on frames 0 and 2 and up on frame 1.
        in->setCursorVisible(true);
        key(engine::keys::kEscape, i % 2 == 0);
        g.frames(1);
        EXPECT_FALSE(in->cursorVisible()) << "frame " << i;
    }
}

}  // namespace
