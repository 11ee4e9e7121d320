// Rigid bodies: pushes of each force mode, turning from an off-centre push, resting,
// sleeping, damping, kinematic bodies and the centre of mass taken from the colliders.
#include <cmath>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::test {
namespace {

// A 2 kg cube of 1 m, floating free.
BodyId floatingCube(PhysicsWorld& world, Vec3 at = {}) {
    BodyDef d;
    d.mass = 2;
    d.useGravity = false;
    d.angularDamping = 0;
    BodyId b = world.addBody(d, at);
    world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {}, {}, Vec3::one(), b);
    return b;
}

class PhysicsBody : public PhysicsTest {};

TEST_F(PhysicsBody, EachForceModeChangesTheVelocityByItsRule) {
    struct Case {
        ForceMode mode;
        float deltaV;  // after one step, for a push of 10 on 2 kg
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsWorld w(log);
        BodyId b = floatingCube(w);
        w.addForce(b, {10, 0, 0}, c.mode);
        w.step(kStep);
        EXPECT_NEAR(w.bodyVelocity(b).x, c.deltaV, 1e-4f);
        // A push lasts one step: the next step keeps the velocity as it is.
        w.step(kStep);
        EXPECT_NEAR(w.bodyVelocity(b).x, c.deltaV, 1e-4f);
        EXPECT_NEAR(w.bodyPosition(b).x, c.deltaV * 2 * kStep, 1e-4f);
    }
}

TEST_F(PhysicsBody, ForceOffTheCentreTurnsTheBody) {
    BodyId b = floatingCube(world);
    // Pushed along +z at a point 0.5 m to the right (+x) of the centre: it turns about y.
    // With x right, y up and z forward, a forward push on the right side turns it left,
    // which is a negative turn about y.
    world.addForceAtPosition(b, {0, 0, 10}, {0.5f, 0, 0}, ForceMode::Impulse);
    world.step(kStep);
    Vec3 w = world.bodyAngularVelocity(b);
    // Torque r x F = (0.5, 0, 0) x (0, 0, 10) = (0, -5, 0); a 2 kg cube of 1 m has
    // I = m (1 + 1) / 12 = 1/3 about each axis, so the spin is -15 rad/s.
    EXPECT_NEAR(w.y, -15.0f, 0.05f);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    EXPECT_NEAR(world.bodyVelocity(b).z, 5.0f, 1e-4f);
    for (int i = 0; i < 4; ++i)
        world.step(kStep);
    // Turned by about 15 rad/s over five steps.
    Vec3 forward = world.bodyRotation(b) * Vec3::forward();
    float angle = std::atan2(forward.x, forward.z);
    EXPECT_NEAR(angle, -15.0f * 5 * kStep, 0.05f);

    // The same push through the centre does not turn it.
    BodyId c = floatingCube(world, {5, 0, 0});
    world.addForceAtPosition(c, {0, 0, 10}, {5, 0, 0}, ForceMode::Impulse);
    world.step(kStep);
    EXPECT_NEAR(world.bodyAngularVelocity(c).length(), 0.0f, 1e-4f);
}

TEST_F(PhysicsBody, FallsAndComesToRestOnTheGroundThenSleeps) {
    groundPlane();
    BodyId b = world.addBody({}, {0, 3, 0});
    world.addCollider(ColliderDef::box({0.5f, 0.25f, 0.5f}), {}, {}, Vec3::one(), b);
    // After one second of falling it has the speed gravity gives.
    for (int i = 0; i < 25; ++i)
        world.step(kStep);
    EXPECT_NEAR(world.bodyVelocity(b).y, -9.81f * 25 * kStep, 0.01f);
    for (int i = 0; i < 200; ++i)
        world.step(kStep);
    EXPECT_NEAR(world.bodyPosition(b).y, 0.25f, 0.01f);
    EXPECT_TRUE(world.isSleeping(b));
}

TEST_F(PhysicsBody, DoesNotFallAsleepWhileItIsBeingPushed) {
    groundPlane();
    BodyDef d;
    d.mass = 10;
    BodyId b = world.addBody(d, {0, 0.5f, 0});
    world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {}, {}, Vec3::one(), b);
    for (int i = 0; i < 300; ++i)
        world.step(kStep);
    ASSERT_TRUE(world.isSleeping(b));
    // A push too weak to slide it against friction, held for six seconds: it stays awake
    // all that time, and then slides once the push grows.
    for (int i = 0; i < 300; ++i) {
        world.addForce(b, {5, 0, 0});
        world.step(kStep);
        ASSERT_FALSE(world.isSleeping(b)) << "step " << i;
    }
    for (int i = 0; i < 50; ++i) {
        world.addForce(b, {200, 0, 0});
        world.step(kStep);
    }
    EXPECT_GT(world.bodyPosition(b).x, 0.5f);
}

TEST_F(PhysicsBody, DampingSlowsByTheGivenRate) {
    BodyDef d;
    d.useGravity = false;
    d.linearDamping = 2;
    BodyId b = world.addBody(d, {});
    world.addCollider(ColliderDef::sphere(0.5f), {}, {}, Vec3::one(), b);
    world.setBodyVelocity(b, {10, 0, 0});
    for (int i = 0; i < 50; ++i)
        world.step(kStep);
    EXPECT_NEAR(world.bodyVelocity(b).x, 10.0f * std::pow(1.0f / (1 + 2 * kStep), 50.0f), 0.01f);
}

TEST_F(PhysicsBody, CentreOfMassFollowsTheColliders) {
    BodyDef d;
    d.useGravity = false;
    BodyId b = world.addBody(d, {10, 0, 0});
    // Two equal boxes, one at the body's position and one 2 m up: the centre is 1 m up.
    world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {}, {}, Vec3::one(), b);
    ColliderId top =
        world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {0, 2, 0}, {}, Vec3::one(), b);
    EXPECT_NEAR(world.bodyCenterOfMass(b).y, 1.0f, 1e-4f);
    EXPECT_NEAR(world.bodyPosition(b).y, 0.0f, 1e-5f);
    // Disabled, the top box stops counting; the body's own position does not move.
    world.setColliderEnabled(top, false);
    EXPECT_NEAR(world.bodyCenterOfMass(b).y, 0.0f, 1e-4f);
    EXPECT_NEAR(world.bodyPosition(b).y, 0.0f, 1e-5f);
    // A push through the body's position, now its centre, does not turn it.
    world.addForceAtPosition(b, {0, 0, 10}, {10, 0, 0}, ForceMode::Impulse);
    world.step(kStep);
    EXPECT_NEAR(world.bodyAngularVelocity(b).length(), 0.0f, 1e-4f);
    // Colliders follow a teleported body.
    world.setColliderEnabled(top, true);
    world.setBodyPose(b, {0, 5, 0}, Quat::angleAxis(90, Vec3::forward()));
    Vec3 topCentre = world.colliderWorldCenter(top);
    EXPECT_NEAR(topCentre.x, -2.0f, 1e-4f);
    EXPECT_NEAR(topCentre.y, 5.0f, 1e-4f);
}

TEST_F(PhysicsBody, KinematicBodyIgnoresForcesAndShovesDynamicOnes) {
    groundPlane();
    BodyDef k;
    k.isKinematic = true;
    BodyId pusher = world.addBody(k, {-2, 0.5f, 0});
    world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {}, {}, Vec3::one(), pusher);
    BodyId crate = world.addBody({}, {0, 0.5f, 0});
    world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {}, {}, Vec3::one(), crate);
    world.addForce(pusher, {1000, 0, 0}, ForceMode::Impulse);
    for (int i = 0; i < 20; ++i)
        world.step(kStep);
    EXPECT_NEAR(world.bodyPosition(pusher).x, -2.0f, 1e-5f);
    EXPECT_NEAR(world.bodyPosition(pusher).y, 0.5f, 1e-5f);  // no gravity either
    // Moved 2 cm a step to the right, it meets the crate after 50 steps and pushes it.
    for (int i = 1; i <= 150; ++i) {
        world.moveKinematicBody(pusher, {-2 + 0.02f * i, 0.5f, 0}, {});
        world.step(kStep);
    }
    EXPECT_NEAR(world.bodyPosition(pusher).x, 1.0f, 1e-4f);
    EXPECT_GT(world.bodyPosition(crate).x, 1.8f);
}

}  // namespace
}  // namespace engine::test
