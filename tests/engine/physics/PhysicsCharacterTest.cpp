// The walking capsule: standing still on ground, sliding along walls, falling off edges,
// climbing steps but not steep slopes, and getting out of what it was put inside.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::test {
namespace {

// The player as the game moves it: walk velocity plus gravity, with the vertical speed
// held at a small push down while grounded.
class PhysicsCharacter : public PhysicsTest {
protected:
    CharacterId spawn(Vec3 feet) {
        CharacterDef d;
        d.center = {0, 1, 0};  // position is the feet
        id = world.addCharacter(d, feet);
        return id;
    }

    CollisionFlags walk(Vec3 velocity) {
        if (world.characterIsGrounded(id) && fallSpeed < 0) fallSpeed = -1.0f;
        fallSpeed -= 9.81f * kStep;
        return world.moveCharacter(id, Vec3{velocity.x, fallSpeed, velocity.z} * kStep);
    }
    void walkFor(int n, Vec3 velocity) {
        for (int i = 0; i < n; ++i)
            walk(velocity);
    }
    Vec3 feet() const { return world.characterPosition(id); }

    // A ramp whose top face rises along +z from the floor line at z = startZ.
    ColliderId ramp(float degrees, float startZ) {
        Quat tilt = Quat::angleAxis(-degrees, Vec3::right());
        Vec3 along = tilt * Vec3::forward();
        Vec3 normal = tilt * Vec3::up();
        Vec3 centre = Vec3{0, 0, startZ} - normal * 0.25f + along * 4.0f;
        return world.addCollider(ColliderDef::box({3, 0.25f, 4}), centre, tilt);
    }

    CharacterId id;
    float fallSpeed = 0;
    const float skin = CharacterDef{}.skinWidth;
};

TEST_F(PhysicsCharacter, StandsStillOnFlatGroundWithoutCreeping) {
    groundPlane();
    spawn({0, 0.5f, 0});
    walkFor(60, {});  // falls and lands
    ASSERT_TRUE(world.characterIsGrounded(id));
    Vec3 rest = feet();
    // Floats the skin width above the ground.
    EXPECT_NEAR(rest.y, skin, 0.004f);
    for (int i = 0; i < 300; ++i) {
        CollisionFlags flags = walk({});
        ASSERT_TRUE(hasFlag(flags, CollisionFlags::Below)) << "step " << i;
        ASSERT_TRUE(world.characterIsGrounded(id));
        ASSERT_EQ(world.characterLastDisplacement(id), Vec3{}) << "step " << i;
    }
    EXPECT_EQ(feet(), rest);
    // A single plain gravity step from rest does not move it either.
    EXPECT_EQ(world.moveCharacter(id, {0, -9.81f * kStep * kStep, 0}), CollisionFlags::Below);
    EXPECT_EQ(feet(), rest);
}

TEST_F(PhysicsCharacter, WalksOnFlatGroundAtTheRequestedSpeedAndHeight) {
    groundPlane();
    spawn({0, skin, 0});
    walkFor(5, {});
    Vec3 start = feet();
    for (int i = 0; i < 100; ++i) {
        walk({3, 0, 4});
        ASSERT_TRUE(world.characterIsGrounded(id)) << "step " << i;
        ASSERT_EQ(feet().y, start.y) << "step " << i;
    }
    EXPECT_NEAR(feet().x - start.x, 3.0f * 100 * kStep, 1e-3f);
    EXPECT_NEAR(feet().z - start.z, 4.0f * 100 * kStep, 1e-3f);
}

TEST_F(PhysicsCharacter, SlidesAlongAWallKeepingTheParallelPart) {
    groundPlane();
    world.addCollider(ColliderDef::box({20, 2, 0.5f}), {0, 2, 2.5f});  // near face at z = 2
    spawn({0, skin, 0});
    walkFor(5, {});
    float x0 = feet().x;
    CollisionFlags last = CollisionFlags::None;
    for (int i = 0; i < 100; ++i)
        last = walk({2, 0, 2});
    EXPECT_TRUE(hasFlag(last, CollisionFlags::Sides));
    EXPECT_TRUE(hasFlag(last, CollisionFlags::Below));
    // Stopped a radius plus the skin short of the wall...
    EXPECT_NEAR(feet().z, 2.0f - 0.5f - skin, 0.004f);
    // ...and kept all of the motion along it.
    EXPECT_NEAR(feet().x - x0, 2.0f * 100 * kStep, 1e-3f);
    EXPECT_NEAR(feet().y, skin, 0.004f);
}

TEST_F(PhysicsCharacter, StopsInACorner) {
    groundPlane();
    world.addCollider(ColliderDef::box({20, 2, 0.5f}), {0, 2, 2.5f});
    world.addCollider(ColliderDef::box({0.5f, 2, 20}), {2.5f, 2, 0});
    spawn({0, skin, 0});
    walkFor(100, {2, 0, 3});
    EXPECT_NEAR(feet().x, 2.0f - 0.5f - skin, 0.004f);
    EXPECT_NEAR(feet().z, 2.0f - 0.5f - skin, 0.004f);
    Vec3 held = feet();
    walkFor(50, {2, 0, 3});
    EXPECT_NEAR(distance(feet(), held), 0.0f, 1e-4f);
}

TEST_F(PhysicsCharacter, FallsOffAnEdgeOntoTheFloorBelow) {
    floorBox({0, 0, 0}, {1, 0.5f, 5}, 0.0f);     // a ledge over x in -1..1
    floorBox({0, 0, 0}, {20, 0.5f, 20}, -3.0f);  // the floor 3 m below
    spawn({0, skin, 0});
    walkFor(5, {});
    ASSERT_TRUE(world.characterIsGrounded(id));
    bool leftGround = false;
    for (int i = 0; i < 100; ++i) {
        walk({2, 0, 0});
        if (!world.characterIsGrounded(id)) leftGround = true;
    }
    EXPECT_TRUE(leftGround);
    EXPECT_TRUE(world.characterIsGrounded(id));
    EXPECT_NEAR(feet().y, -3.0f + skin, 0.004f);
    EXPECT_GT(feet().x, 1.5f);
}

TEST_F(PhysicsCharacter, ClimbsAStepUpToTheStepOffsetAndNoHigher) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.4f, false}, {0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepHeight);
        PhysicsWorld w(log);
        w.addCollider(ColliderDef::box({20, 0.5f, 20}), {0, -0.5f, 0});
        w.addCollider(ColliderDef::box({20, c.stepHeight / 2, 5}), {0, c.stepHeight / 2, 7});
        CharacterDef d;
        d.center = {0, 1, 0};
        CharacterId ch = w.addCharacter(d, {0, skin, 0});
        float vy = 0;
        for (int i = 0; i < 150; ++i) {
            if (w.characterIsGrounded(ch) && vy < 0) vy = -1;
            vy -= 9.81f * kStep;
            w.moveCharacter(ch, Vec3{0, vy, 2} * kStep);
        }
        Vec3 p = w.characterPosition(ch);
        EXPECT_TRUE(w.characterIsGrounded(ch));
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.stepHeight + skin, 0.004f);
            EXPECT_GT(p.z, 4.0f);
        } else {
            // Held off by the top edge or the riser, on the floor.
            EXPECT_NEAR(p.y, skin, 0.004f);
            EXPECT_LT(p.z, 2.0f - 0.5f);
            EXPECT_GT(p.z, 1.3f);
        }
    }
}

TEST_F(PhysicsCharacter, WalksUpAGentleSlopeButNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20, true}, {35, true}, {55, false}, {70, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        PhysicsWorld w(log);
        w.addCollider(ColliderDef::box({20, 0.5f, 20}), {0, -0.5f, 0});
        Quat tilt = Quat::angleAxis(-c.degrees, Vec3::right());
        Vec3 centre = Vec3{0, 0, 2} - (tilt * Vec3::up()) * 0.25f + (tilt * Vec3::forward()) * 4.0f;
        w.addCollider(ColliderDef::box({3, 0.25f, 4}), centre, tilt);
        CharacterDef d;
        d.center = {0, 1, 0};
        CharacterId ch = w.addCharacter(d, {0, skin, 0});
        float vy = 0;
        float highest = 0;
        for (int i = 0; i < 200; ++i) {
            if (w.characterIsGrounded(ch) && vy < 0) vy = -1;
            vy -= 9.81f * kStep;
            w.moveCharacter(ch, Vec3{0, vy, 2} * kStep);
            highest = std::max(highest, w.characterPosition(ch).y);
        }
        if (c.climbs) {
            // Four seconds at 2 m/s go well up the ramp.
            EXPECT_GT(highest, 1.0f);
            EXPECT_TRUE(w.characterIsGrounded(ch));
        } else {
            // Pressed against the foot of the slope; the rounded bottom may rest on it a
            // little, never walk it.
            EXPECT_LT(highest, 0.3f);
            EXPECT_LT(w.characterPosition(ch).z, 2.0f);
        }
    }
}

TEST_F(PhysicsCharacter, SlidesDownSteepGroundWhenFalling) {
    groundPlane();
    ramp(60, 2);
    // Dropped onto the steep face, well up the slope.
    spawn({0, 4.0f, 4.0f});
    walkFor(200, {});
    EXPECT_LT(feet().y, 0.3f);
    EXPECT_LT(feet().z, 2.5f);
}

TEST_F(PhysicsCharacter, BumpsItsHeadOnACeiling) {
    groundPlane();
    world.addCollider(ColliderDef::box({5, 0.5f, 5}), {0, 3.0f, 0});  // underside at 2.5
    spawn({0, skin, 0});
    walkFor(5, {});
    CollisionFlags flags = world.moveCharacter(id, {0, 1, 0});
    EXPECT_TRUE(hasFlag(flags, CollisionFlags::Above));
    EXPECT_NEAR(feet().y, 2.5f - 2.0f - skin, 0.004f);
}

TEST_F(PhysicsCharacter, IsPushedOutOfWhatItWasTeleportedInto) {
    groundPlane();
    world.addCollider(ColliderDef::box({1, 1, 1}), {0, 1, 3});
    spawn({0, skin, 0});
    world.setCharacterPosition(id, {0, skin, 2.3f});  // the capsule overlaps the box by 0.2
    EXPECT_FALSE(world.characterIsGrounded(id));
    walk({});
    EXPECT_LT(feet().z, 2.0f - 0.5f + 0.002f);
    walkFor(20, {0, 0, 1});
    EXPECT_LT(feet().z, 2.0f - 0.5f + 0.002f);
    EXPECT_TRUE(world.characterIsGrounded(id));
}

TEST_F(PhysicsCharacter, RigidBodiesBlockItAndItBlocksThem) {
    groundPlane();
    BodyDef heavy;
    heavy.mass = 50;
    BodyId crate = world.addBody(heavy, {0, 0.5f, 3});
    world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {}, {}, Vec3::one(), crate);
    spawn({0, skin, 0});
    for (int i = 0; i < 100; ++i) {
        walk({0, 0, 2});
        world.step(kStep);
    }
    // The character stops at the crate and does not shove it.
    EXPECT_NEAR(feet().z, 2.5f - 0.5f - skin, 0.005f);
    EXPECT_NEAR(world.bodyPosition(crate).z, 3.0f, 1e-3f);

    // A ball thrown at the character stops against it and does not move it.
    Vec3 stand = feet();
    BodyDef floating;
    floating.useGravity = false;
    BodyId ball = world.addBody(floating, {stand.x, 1.0f, stand.z - 4});
    world.addCollider(ColliderDef::sphere(0.3f), {}, {}, Vec3::one(), ball);
    world.setBodyVelocity(ball, {0, 0, 1});
    for (int i = 0; i < 250; ++i) {
        world.moveCharacter(id, {});
        world.step(kStep);
    }
    EXPECT_NEAR(world.bodyPosition(ball).z, stand.z - 0.5f - 0.3f, 0.02f);
    EXPECT_NEAR(world.bodyVelocity(ball).z, 0.0f, 0.01f);
    EXPECT_EQ(feet(), stand);
}

TEST_F(PhysicsCharacter, SameMovesGiveTheSamePath) {
    auto run = [&]() {
        PhysicsWorld w(log);
        w.addCollider(ColliderDef::box({20, 0.5f, 20}), {0, -0.5f, 0});
        w.addCollider(ColliderDef::box({20, 0.1f, 1}), {0, 0.1f, 3});
        w.addCollider(ColliderDef::box({0.5f, 2, 20}), {2.0f, 2, 0});
        CharacterDef d;
        d.center = {0, 1, 0};
        CharacterId ch = w.addCharacter(d, {0, 1, 0});
        std::vector<Vec3> path;
        for (int i = 0; i < 200; ++i) {
            float t = static_cast<float>(i) * kStep;
            w.moveCharacter(ch, Vec3{std::sin(t) * 3, -0.2f, std::cos(t * 0.7f) * 3} * kStep);
            path.push_back(w.characterPosition(ch));
        }
        return path;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace engine::test
