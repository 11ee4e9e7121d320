// The look's dead zones and curves: unset they pass every movement through
// unchanged; a dead zone swallows small movements and takes its width off
// larger ones; accelerated turns slow movements less and quick ones more; and
// the stage's look and the right stick use them.
#include <cmath>

#include "engine/input/Input.h"
#include "game/player/LookFeel.h"
#include "game/player/MouseLook.h"
#include "tests/game/StageFixture.h"

namespace {

using engine::Vec2;

// One movement, the settings it meets, and the turn it should give.
struct Case {
    Vec2 in;
    // In the units of the movement it meets: pixels a frame for a pointer, a fraction of full
    // travel for a stick.
    float deadZone;
    bool accelerated;
    Vec2 out;
    const char* what;
};

// The message names the table row, since a failure in here reports the same line for every case.
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

TEST(LookFeelShape, UnsetTheMovementPassesBitForBit) {
    // Compared with exact equality: even a harmless-looking multiply and divide could change the
    // last bit of a value such as 0.1f.
    for (Vec2 v : {Vec2{0, 0}, Vec2{0.1f, -0.3f}, Vec2{60, 40}, Vec2{-1234.5f, 0.001f}}) {
        Vec2 out = shapePointerLook(v, 0, false);
        EXPECT_EQ(out.x, v.x);
        EXPECT_EQ(out.y, v.y);
    }
}

TEST(LookFeelShape, PointerDeadZoneAndCurve) {
    // The accelerated rows fit a factor of length / 8, held at 3: 2 pixels turn by 2 * 0.25 = 0.5,
    // while 40 would get a factor of 5 and is limited to 40 * 3 = 120. In the last row 11 - 3 = 8,
    // where the factor is 1.
    const Case cases[] = {
        {{2, 0}, 3, false, {0, 0}, "within the dead zone nothing turns"},
        {{3, 0}, 3, false, {0, 0}, "on its edge nothing either"},
        {{5, 0}, 3, false, {2, 0}, "beyond it the zone's width comes off"},
        {{0, -8}, 4, false, {0, -4}, "in any direction"},
        {{8, 0}, 0, true, {8, 0}, "accelerated meets linear at eight pixels a frame"},
        {{2, 0}, 0, true, {0.5f, 0}, "a slow drag turns a quarter as much"},
        {{4, 0}, 0, true, {2, 0}, "a little faster, half"},
        {{40, 0}, 0, true, {120, 0}, "a flick at most three times"},
        {{11, 0}, 3, true, {8, 0}, "the dead zone first, then the curve"},
    };
    for (const Case& c : cases)
        expectNear(shapePointerLook(c.in, c.deadZone, c.accelerated), c.out, c.what);
}

TEST(LookFeelShape, StickDeadZoneAndCurve) {
    // What lies beyond the zone is stretched over the remaining travel, so full deflection still
    // gives 1: (0.6 - 0.2) / (1 - 0.2) = 0.5, and squared 0.25. The first row has no zone set and
    // still gives nothing, so a small built-in zone applies too.
    const Case cases[] = {
        {{0.05f, 0.05f}, 0, false, {0, 0}, "a resting stick's wander turns nothing"},
        {{1, 0}, 0, false, {1, 0}, "full travel is full turn"},
        {{1, 0}, 0.2f, false, {1, 0}, "whatever the dead zone"},
        {{0.6f, 0}, 0.2f, false, {0.5f, 0}, "between, rescaled from the zone's edge"},
        {{0.6f, 0}, 0.2f, true, {0.25f, 0}, "accelerated, squared"},
        {{0, -0.15f}, 0.2f, false, {0, 0}, "inside the player's zone"},
    };
    for (const Case& c : cases)
        expectNear(shapeStickLook(c.in, c.deadZone, c.accelerated), c.out, c.what);
    // The raw length here is about 1.414; the result is limited to 1.
    Vec2 corner = shapeStickLook({1, 1}, 0, false);
    EXPECT_NEAR(std::sqrt(corner.x * corner.x + corner.y * corner.y), 1, 1e-5f)
        << "a stick in the corner turns no faster than one pushed straight";
}

TEST(LookFeelStore, EachWayReadsItsOwnKeysAndADamagedZoneReadsAsNone) {
    auto store = engine::PreferenceStore::inMemory();
    EXPECT_EQ(LookFeel::stored(*store).touchDeadZone, 0);
    store->setFloat("TouchLookDeadZone", -3);
    store->setFloat("MouseLookDeadZone", 2.5f);
    store->setFloat("StickLookDeadZone", 0.3f);
    // Of the curve values, 2 reads as accelerated, while 1 and a missing key (touch has none here)
    // read as linear.
    store->setInt("MouseLookCurve", 2);
    store->setInt("StickLookCurve", 1);
    LookFeel f = LookFeel::stored(*store);
    EXPECT_EQ(f.touchDeadZone, 0) << "a negative zone would turn the view at rest";
    EXPECT_EQ(f.mouseDeadZone, 2.5f);
    EXPECT_FLOAT_EQ(f.stickDeadZone, 0.3f);
    EXPECT_FALSE(f.touchAccelerated);
    EXPECT_TRUE(f.mouseAccelerated);
    EXPECT_FALSE(f.stickAccelerated);
}

class StageLookFeel : public gametest::StageTest {
protected:
    MouseLook* look() { return g.component<MouseLook>("Player/Fps Camera"); }
    // Zero when facing +z and growing towards +x, in degrees. `atan2` wraps at 180, so a test must
    // keep its whole turn below that.
    float yaw() {
        engine::Vec3 f = g.object("Player")->transform().forward();
        return std::atan2(f.x, f.z) * engine::kRadToDeg;
    }
    // Runs one frame per call. The finger id stays the same, so successive calls form one drag,
    // and `delta` must be given by the caller because it is not worked out from `at`.
    void touch(engine::TouchPhase phase, Vec2 at, Vec2 delta = {}) {
        engine::Touch t;
        t.fingerId = 1;
        t.phase = phase;
        t.position = at;
        t.deltaPosition = delta;
        g.world().service<engine::Input>()->setTouches({t});
        g.frames(1);
    }
};

TEST_F(StageLookFeel, ADragWithinTheStoredTouchDeadZoneTurnsNothingAndALongerOneLess) {
    g.prefs().setFloat("TouchLookDeadZone", 4);
    // Must come after the preference is written, as this is what takes the stored zone into the
    // look.
    look()->ReadLookFeel();
    touch(engine::TouchPhase::Began, {900, 300});
    touch(engine::TouchPhase::Moved, {903, 300}, {3, 0});
    EXPECT_FLOAT_EQ(yaw(), 0) << "three pixels lie within four";
    // The zone is taken off each frame's movement by itself: 10 - 4 = 6. The three pixels
    // swallowed before are not saved up and added.
    touch(engine::TouchPhase::Moved, {913, 300}, {10, 0});
    EXPECT_NEAR(yaw(), 6 * look()->sensitivity / 60.0f, 1e-3f) << "ten pixels turn as six";
}

TEST_F(StageLookFeel, TheRightStickTurnsAtThirtyDegreesASecondPerUnitOfSensitivity) {
    MouseLook* l = look();
    float sens = l->sensitivity;
    // Each call turns by one frame's share, so it is repeated every frame as a held stick would
    // be. The total is `sensitivity` * 30 degrees, which `yaw()` can report only while the
    // sensitivity is below 6.
    for (int i = 0; i < 60; ++i) {
        l->StickLook({1, 0}, 30);
        g.frames(1);
    }
    // Sixty frames of a sixtieth of a second: one second at full deflection.
    EXPECT_NEAR(yaw(), sens * 30, 0.5f);
    // Pitch changes within the call itself, so no frame is run between these checks. Smaller
    // values look further up.
    float before = l->xRotation;
    l->StickLook({0, 0.05f}, 30);
    EXPECT_EQ(l->xRotation, before) << "a resting stick does not creep";
    l->StickLook({0, 1}, 30);
    EXPECT_LT(l->xRotation, before) << "pushing the stick up looks up";
}

}  // namespace
