// Rigidbody components: forces in each mode, turning with children following, resting
// on the floor, teleports by transform, kinematic bodies pushing, compound shapes from
// child colliders, and wrong settings.
#include "tests/engine/physics/PhysicsSceneWorld.h"

namespace physicstest {
namespace {

class RigidbodyComponents : public PhysicsScene {
protected:
    // A body with a 1 m box collider on its own object.
    Rigidbody* crate(const std::string& name, Vec3 position, bool gravity = true) {
        GameObject* o = box(name, position, {1, 1, 1});
        auto* b = o->addComponent<Rigidbody>();
        b->useGravity = gravity;
        return b;
    }
};

TEST_F(RigidbodyComponents, EachForceModeChangesTheVelocityByItsRule) {
    struct Case {
        ForceMode mode;
        float push;  // along z
        float mass;
        float velocityAfterOneStep;
    };
    // 0.02 s steps: a force acts over one step, an impulse at once; the last two ignore mass.
    const Case cases[] = {
        {ForceMode::Force, 50, 2, 0.5f},        {ForceMode::Impulse, 1, 2, 0.5f},
        {ForceMode::Acceleration, 25, 2, 0.5f}, {ForceMode::VelocityChange, 0.5f, 2, 0.5f},
        {ForceMode::Force, 50, 4, 0.25f},       {ForceMode::Impulse, 1, 4, 0.25f},
        {ForceMode::Acceleration, 25, 4, 0.5f},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        Rigidbody* b = crate("Crate" + std::to_string(i), {i * 3.0f, 5, 0}, false);
        ++i;
        b->mass = 2;
        frames(1);
        b->mass = c.mass;  // a change reaches the body at the next step
        frames(1);
        b->AddForce({0, 0, c.push}, c.mode);
        frames(1);
        EXPECT_NEAR(b->velocity().z, c.velocityAfterOneStep, 1e-4f);
        EXPECT_NEAR(b->velocity().x, 0, 1e-5f);
        EXPECT_NEAR(b->velocity().y, 0, 1e-5f);
        float z = b->transform().position().z;
        frames(10);
        EXPECT_NEAR(b->transform().position().z - z, c.velocityAfterOneStep * 10 * 0.02f, 1e-3f)
            << "the transform follows the body";
    }
    EXPECT_EQ(warnings(), "");
}

TEST_F(RigidbodyComponents, APushOffCentreMovesAndTurnsTheBodyAndItsChildrenFollow) {
    Rigidbody* b = crate("Can", {0, 2, 0}, false);
    GameObject* mark = world.createObject("Mark", &b->transform());
    mark->transform().setLocalPosition({0, 0, -0.5f});
    frames(1);
    // Forward on its right-hand edge: it moves forward and turns to the left (about -y).
    b->AddForceAtPosition({0, 0, 1}, {0.5f, 2, 0}, ForceMode::Impulse);
    frames(1);
    EXPECT_NEAR(b->velocity().z, 1.0f, 1e-3f);
    Vec3 spin = b->angularVelocity();
    EXPECT_LT(spin.y, -1.0f);
    EXPECT_NEAR(spin.x, 0, 1e-3f);
    EXPECT_NEAR(spin.z, 0, 1e-3f);

    frames(24);
    Transform& t = b->transform();
    EXPECT_NEAR(t.position().z, 0.5f, 0.02f);
    EXPECT_NEAR(t.position().y, 2.0f, 1e-4f);
    // Turned about y, by the spin over the time it had (angular drag slows it a little).
    Vec3 ahead = t.forward();
    float turned = std::atan2(ahead.x, ahead.z) * kRadToDeg;
    EXPECT_LT(turned, -10.0f);
    EXPECT_NEAR(t.up().y, 1.0f, 1e-3f);
    // The mark rides on the body, turned with it.
    Vec3 expected = t.position() + t.rotation() * Vec3{0, 0, -0.5f};
    EXPECT_NEAR(distance(mark->transform().position(), expected), 0, 1e-4f);
    EXPECT_NEAR(dot(mark->transform().forward(), ahead), 1.0f, 1e-5f);
    EXPECT_GT(distance(mark->transform().position(), {0, 2, -0.5f}), 0.3f);
}

TEST_F(RigidbodyComponents, AFallingBodyComesToRestOnTheFloor) {
    floor();
    Rigidbody* b = crate("Crate", {0, 3, 0});
    frames(150);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->velocity().length(), 0, 0.05f);
    EXPECT_EQ(struck({0, 5, 0}, {0, -1, 0}), "Crate");
    auto hit = ray({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 0.02f) << "ray casts see where the body went";
}

TEST_F(RigidbodyComponents, MovingTheTransformTeleportsTheBodyKeepingItsVelocity) {
    Rigidbody* b = crate("Crate", {0, 3, 0}, false);
    frames(1);
    b->setVelocity({1, 0, 0});
    frames(5);
    b->transform().setPosition({10, 3, 5});
    frames(1);
    EXPECT_NEAR(b->transform().position().x, 10.02f, 1e-3f);
    EXPECT_NEAR(b->transform().position().z, 5.0f, 1e-4f);
    EXPECT_NEAR(b->velocity().x, 1.0f, 1e-4f);
    b->transform().setRotation(Quat::euler(0, 90, 0));
    frames(1);
    EXPECT_NEAR(dot(b->transform().forward(), Vec3::right()), 1.0f, 1e-3f);
}

TEST_F(RigidbodyComponents, AKinematicBodyFollowsItsTransformAndPushesOthers) {
    floor();
    Rigidbody* pusher = crate("Pusher", {-2, 0.5f, 0});
    pusher->isKinematic = true;
    Rigidbody* box = crate("Box", {0, 0.5f, 0});
    frames(20);
    EXPECT_NEAR(box->transform().position().x, 0, 1e-2f);
    for (int i = 0; i < 50; ++i) {
        pusher->transform().translate({0.04f, 0, 0});
        frames(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0, 1e-4f) << "moved by its transform only";
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f) << "no gravity on it";
    EXPECT_GT(box->transform().position().x, 0.8f) << "pushed out of the way";
    pusher->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    frames(5);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f) << "forces do not move it";
}

TEST_F(RigidbodyComponents, ChildCollidersMakeOneCompoundBody) {
    floor();
    GameObject* bench = world.createObject("Bench");
    bench->transform().setPosition({0, 2, 0});
    bench->addComponent<Rigidbody>();
    box("Left", {-1, 2, 0}, {0.5f, 0.5f, 0.5f}, false, &bench->transform());
    box("Right", {1, 2, 0}, {0.5f, 0.5f, 0.5f}, false, &bench->transform());
    frames(120);
    // Both legs rest on the floor and the bench stays level.
    EXPECT_NEAR(bench->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(bench->transform().up().y, 1.0f, 1e-3f);
    for (float x : {-1.0f, 1.0f}) {
        auto hit = ray({x, 5, 0}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object(), bench);
        EXPECT_EQ(hit->collider->name(), x < 0 ? "Left" : "Right");
    }
    EXPECT_EQ(struck({0, 5, 0}, {0, -1, 0}), "Floor") << "nothing between the legs";
}

// A body built like the stages' targets, its colliders on child objects (one under a turned
// and scaled frame), comes to rest and falls asleep like a body with its own collider; its
// shape stays where the children are.
TEST_F(RigidbodyComponents, ABodyWithCollidersOnChildObjectsFallsAsleepAtRest) {
    floor();
    Rigidbody* crateBody = crate("Crate", {4, 0.6f, 0});
    GameObject* bench = world.createObject("Bench");
    bench->transform().setPosition({0, 0.4f, 0});
    auto* body = bench->addComponent<Rigidbody>();
    GameObject* frame = world.createObject("Frame", &bench->transform());
    frame->transform().setLocalEulerAngles({0, 90, 0});
    frame->transform().setLocalScale({2, 2, 2});
    // Half a metre out along the frame's x, which the turn points to the back: z = -1.
    GameObject* leg = box("Leg", {}, {0.25f, 0.25f, 0.25f}, false, &frame->transform());
    leg->transform().setLocalPosition({0.5f, 0, 0});
    box("Front", {0, 0.4f, 1}, {0.5f, 0.5f, 0.5f}, false, &bench->transform());
    frames(150);
    EXPECT_TRUE(crateBody->isSleeping());
    EXPECT_TRUE(body->isSleeping());
    Vec3 rest = bench->transform().position();
    EXPECT_NEAR(rest.y, 0.25f, 0.02f);
    EXPECT_NEAR(bench->transform().up().y, 1.0f, 1e-3f);
    for (auto [z, name] : {std::pair{-1.0f, "Leg"}, std::pair{1.0f, "Front"}}) {
        auto hit = ray({0, 5, z}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->name(), name);
        EXPECT_NEAR(hit->point.y, rest.y + 0.25f, 0.01f);
    }
    frames(50);
    EXPECT_TRUE(body->isSleeping()) << "nothing wakes it while it lies still";
    EXPECT_EQ(bench->transform().position(), rest);
}

TEST_F(RigidbodyComponents, WrongSettingsAreRefusedNamingTheObjectAndTheBodyCarriesOn) {
    Rigidbody* b = crate("Crate", {0, 3, 0}, false);
    b->mass = -1;
    b->drag = -2;
    frames(3);
    std::string w = warnings();
    EXPECT_NE(w.find("Rigidbody on 'Crate': mass must be > 0 kg"), std::string::npos) << w;
    EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), 1) << w;
    EXPECT_TRUE(b->inPhysicsWorld());
    b->AddForce({0, 0, 1}, ForceMode::Impulse);
    frames(1);
    EXPECT_NEAR(b->velocity().z, 1.0f, 1e-4f) << "still 1 kg, the last good mass";

    b->setEnabled(false);
    b->AddForce({0, 0, 1});
    EXPECT_NE(warnings().find("Rigidbody.AddForce on 'Crate': the body is not in the physics"),
              std::string::npos);
}

}  // namespace
}  // namespace physicstest
