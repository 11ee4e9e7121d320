// Walking on level 1: standing still, the joystick at the profile's speed,
// falling off the ground's edge and landing, and stopped time.
#include "game/player/Movement.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

class MovementTest : public ::testing::Test {
protected:
    gametest::GameWorld g;
    Movement* movement = nullptr;
    engine::Joystick* joystick = nullptr;
    engine::GameObject* player = nullptr;

    // The order matters: the level must be running before its objects can be looked up, and the
    // settling frames let the fall onto the ground end before any test measures.
    void SetUp() override {
        gametest::startLevelOne(g);
        movement = g.component<Movement>("Player");
        joystick = g.component<engine::Joystick>("UI/HUD/Controlls/RunJoystick");
        player = g.object("Player");
        g.frames(30);  // settle on the ground
    }
    engine::Vec3 at() { return player->transform().position(); }
};

TEST_F(MovementTest, StandingOnTheGroundMovesNothing) {
    EXPECT_TRUE(movement->isGrounded);
    EXPECT_EQ(movement->movementSpread, 0);
    // Standing still is marked by -1, not by a distance of 0.
    EXPECT_EQ(movement->isMoving, -1);
}

TEST_F(MovementTest, TheJoystickWalksAtTheProfilesSpeed) {
    struct Case {
        float speed, h, v;
        engine::Vec3 perSecond;
    };
    const float s2 = 3.0f;  // full deflection on both axes is not normalised
    const Case cases[] = {{3, 0, 1, {0, 0, 3}},
                          {5, 1, 0, {5, 0, 0}},
                          {3, -0.5f, 0, {-1.5f, 0, 0}},
                          {s2, 1, 1, {3, 0, 3}}};
    auto* profile = g.component<PlayerController>("Player");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.h << " " << c.v);
        // Every case starts from the same spot, well inside the ground, so the longest walk of 5
        // units cannot reach the edge. The frames that follow let the player settle before `from`
        // is taken.
        gametest::placePlayer(g, {0, 0.95f, -5});
        g.frames(5);
        profile->movementSpeed = c.speed;
        joystick->setOverride(c.h, c.v);
        engine::Vec3 from = at();
        g.frames(60);
        engine::Vec3 moved = at() - from;
        EXPECT_NEAR(moved.x, c.perSecond.x, 0.02);
        EXPECT_NEAR(moved.z, c.perSecond.z, 0.02);
        EXPECT_NEAR(moved.y, 0, 0.01);
        // `isMoving` holds the distance covered in the last frame and the spread is four times
        // that: at 3 units a second 0.05 and 0.2, on the diagonal about 0.071 and 0.283.
        float perFrame = c.perSecond.length() / 60.0f;
        EXPECT_NEAR(movement->isMoving, perFrame, 1e-3);
        EXPECT_NEAR(movement->movementSpread, 4 * perFrame, 4e-3);
        joystick->clearOverride();
        g.frames(2);
        EXPECT_EQ(movement->isMoving, -1);
    }
}

TEST_F(MovementTest, OffTheEdgeTheFallWidensTheSpreadUntilTheGroundIsBack) {
    // The ground ends at x = 20.
    gametest::placePlayer(g, {30, 0.95f, 0});
    // Leaves the ground before the loop, whose first pass already expects `isGrounded` to be false
    // and the velocity to change by gravity alone.
    g.frames(1);
    float previous = 0;
    for (int k = 0; k < 20; ++k) {
        engine::Vec3 before = at();
        float vy = movement->playerVelocity.y;
        g.frames(1);
        // The whole distance counts, so a straight fall widens the spread just as walking does.
        // Gravity adds about 0.1635 to the downward speed each frame, so every `d` is longer than
        // the last.
        float d = engine::distance(before, at());
        EXPECT_FALSE(movement->isGrounded);
        EXPECT_NEAR(movement->playerVelocity.y - vy, -9.81f / 60.0f, 1e-4) << "gravity times t";
        EXPECT_NEAR(movement->movementSpread, 4 * d, 1e-4);
        EXPECT_GT(movement->movementSpread, previous) << "the fall speeds up every frame";
        previous = movement->movementSpread;
    }
    EXPECT_GT(movement->isMoving, 0.01f);
    // A drop onto the ground: the fall ends and the spread with it.
    gametest::placePlayer(g, {0, 3, -10});
    // Falling the 2 units or so takes about 0.65 seconds, which leaves plenty of time to settle.
    g.seconds(2);
    EXPECT_TRUE(movement->isGrounded);
    EXPECT_NEAR(at().y, 0.95f, 0.1);
    EXPECT_EQ(movement->movementSpread, 0);
    EXPECT_EQ(movement->isMoving, -1);
    // On the ground the velocity does not rest at zero: it shows a single frame's gravity,
    // -0.1635, and does not build up from frame to frame.
    EXPECT_NEAR(movement->playerVelocity.y, -9.81f / 60.0f, 1e-4) << "reset on landing";
}

TEST_F(MovementTest, StoppedTimeMovesNothing) {
    joystick->setOverride(0, 1);
    g.frames(10);
    // Proves the player was walking, so the stillness below comes from the stopped time and not
    // from a joystick that had no effect.
    ASSERT_GT(movement->isMoving, 0);
    g.world().setTimeScale(0);
    engine::Vec3 from = at();
    g.frames(10);
    EXPECT_EQ(at().x, from.x);
    EXPECT_EQ(at().z, from.z);
    EXPECT_EQ(movement->isMoving, -1);
    EXPECT_EQ(movement->movementSpread, 0);
}

}  // namespace
