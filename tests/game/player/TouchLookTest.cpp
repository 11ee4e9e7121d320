// Touch look on the right half: one tracked finger, the pitch limits, and no turn while time
// stands.
#include "engine/input/Input.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"
#include "tests/game/StageFixture.h"

namespace {

using engine::Touch;
using engine::TouchPhase;

// Drives the stage's camera look with made-up touches and checks the tracked finger, the player's
// heading and the camera's pitch. Each test feeds one list of touches per frame, then reads
// MouseLook's public fields or the angle worked out from the player's forward vector. Heading is
// read from the Player object and pitch from the camera's own component. A drag is spelt out as
// Began followed by Moved, since the half where a finger goes down decides whether it looks.
class TouchLook : public gametest::StageTest {
protected:
    // The list stands for the whole screen during one frame, so a finger that is still down must
    // be listed again in the next call.
    void touches(std::vector<Touch> t) {
        g.world().service<engine::Input>()->setTouches(std::move(t));
        g.frames(1);
    }
    static Touch finger(int id, TouchPhase phase, engine::Vec2 at, engine::Vec2 delta = {}) {
        Touch t;
        t.fingerId = id;
        t.phase = phase;
        t.position = at;
        t.deltaPosition = delta;
        return t;
    }
    MouseLook* look() { return g.component<MouseLook>("Player/Fps Camera"); }
    // Heading in degrees, measured from +z towards +x: a forward of (0, 0, 1) gives 0 and (1, 0,
    // 0) gives 90.
    float yaw() {
        engine::Vec3 f = g.object("Player")->transform().forward();
        return std::atan2(f.x, f.z) * engine::kRadToDeg;
    }
};

TEST_F(TouchLook, OneFingerOnTheRightHalfTurnsAndASecondOneIsIgnored) {
    const engine::Vec2 right{900, 300}, right2{800, 500};
    touches({finger(1, TouchPhase::Began, right)});
    EXPECT_EQ(look()->fingerID, 1);
    touches({finger(1, TouchPhase::Stationary, right), finger(2, TouchPhase::Began, right2)});
    EXPECT_EQ(look()->fingerID, 1) << "the second finger does not take over";
    float before = yaw();
    touches({finger(1, TouchPhase::Stationary, right),
             finger(2, TouchPhase::Moved, right2 + engine::Vec2{60, 0}, {60, 0})});
    EXPECT_FLOAT_EQ(yaw(), before);
    touches({finger(1, TouchPhase::Moved, right + engine::Vec2{60, 0}, {60, 0})});
    float sens = look()->sensitivity;
    // The two sixties cancel, so a drag of 60 turns by the sensitivity itself in degrees: a
    // sensitivity of 5 would give 5.
    EXPECT_NEAR(yaw() - before, 60 * sens / 60.0f, 1e-3f) << "dragging right turns right";
    float after = yaw();
    touches({finger(1, TouchPhase::Stationary, right + engine::Vec2{60, 0})});
    touches({finger(1, TouchPhase::Stationary, right + engine::Vec2{60, 0})});
    EXPECT_FLOAT_EQ(yaw(), after) << "holding still stops the turn";
}

TEST_F(TouchLook, ATouchBeginningOnTheLeftHalfNeverLooks) {
    touches({finger(3, TouchPhase::Began, {500, 600})});
    // The finger crosses into the right half here, but it went down at x 500 and so stays
    // untracked.
    touches({finger(3, TouchPhase::Moved, {900, 600}, {400, 0})});
    touches({finger(3, TouchPhase::Moved, {960, 600}, {60, 0})});
    EXPECT_EQ(look()->fingerID, -1);
    EXPECT_FLOAT_EQ(yaw(), 0);
}

TEST_F(TouchLook, WithTheJoystickMirroredToTheRightTheLeftHalfLooks) {
    g.prefs().set(pref::PosX("Joystick"), 1090.0f);
    g.prefs().set(pref::PosY("Joystick"), 190.0f);
    // The fixture's first set-up ran before this body, so it is run again to build the stage with
    // the joystick keys in the store.
    StageTest::SetUp();
    touches({finger(4, TouchPhase::Began, {900, 600})});
    touches({finger(4, TouchPhase::Moved, {960, 600}, {60, 0})});
    EXPECT_EQ(look()->fingerID, -1) << "the joystick's half no longer looks";
    EXPECT_FLOAT_EQ(yaw(), 0);
    touches({finger(4, TouchPhase::Ended, {960, 600})});
    touches({finger(5, TouchPhase::Began, {380, 600})});
    touches({finger(5, TouchPhase::Moved, {440, 600}, {60, 0})});
    EXPECT_EQ(look()->fingerID, 5);
    EXPECT_NEAR(yaw(), 60 * look()->sensitivity / 60.0f, 1e-3f);
}

TEST_F(TouchLook, PitchStopsAtNinetyUpAndSixtyDown) {
    touches({finger(1, TouchPhase::Began, {900, 300})});
    // Fifty drags of 400 add up to 20000, far beyond either limit, so the exact comparison shows
    // that the angle is held there. Negative xRotation looks up.
    for (int i = 0; i < 50; ++i)
        touches({finger(1, TouchPhase::Moved, {900, 300}, {0, 400})});
    EXPECT_EQ(look()->xRotation, -90.0f) << "dragging up looks up, to straight up";
    for (int i = 0; i < 50; ++i)
        touches({finger(1, TouchPhase::Moved, {900, 300}, {0, -400})});
    EXPECT_EQ(look()->xRotation, 60.0f);
}

TEST_F(TouchLook, NoTurnWhileTimeStands) {
    touches({finger(1, TouchPhase::Began, {900, 300})});
    // Time stops only after the finger is down, so the drag below comes from a finger that has
    // already had its Began frame.
    g.world().setTimeScale(0);
    float before = yaw();
    touches({finger(1, TouchPhase::Moved, {960, 340}, {60, 40})});
    EXPECT_FLOAT_EQ(yaw(), before);
    EXPECT_EQ(look()->xRotation, 0.0f);
}

}  // namespace
