// A ray leaving a round shape from inside, at any slant, passes through it to what lies beyond.
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::test {
namespace {

class RayFromInside : public PhysicsTest {};

TEST_F(RayFromInside, SlantedRaysFromTheEyesInTheCapsuleSeeTheTarget) {
    // The player's capsule and eyes as on the stage: 1.8 m tall, radius 0.35, eyes 0.7 m
    // above the centre, inside the upper cap; a wall 10 m ahead.
    CharacterDef cd;
    cd.radius = 0.35f;
    cd.height = 1.8f;
    world.addCharacter(cd, {0, 0, 0});
    world.addCollider(ColliderDef::box({20, 20, 0.5f}), {0, 0, 10});
    world.addCollider(ColliderDef::sphere(1), {0, 0, -10});
    const Vec3 eyes{0, 0.7f, 0};
    const Vec3 slants[] = {
        {0, 0, 1}, {0, -0.01f, 1}, {0, 0.05f, 1}, {-0.2f, 0, 1}, {0.3f, -0.1f, 1}};
    for (Vec3 d : slants) {
        std::optional<RayHit> hit = world.raycast(eyes, d);
        ASSERT_TRUE(hit.has_value()) << d.x << " " << d.y;
        EXPECT_TRUE(hit->character.isNull()) << "struck its own capsule at " << d.x << " " << d.y;
        EXPECT_GT(hit->distance, 9.0f);
    }
    // Out of the ball behind as well: from its inside to the capsule beyond.
    std::optional<RayHit> back = world.raycast({0.1f, 0.2f, -10}, {0, 0, 1});
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->character.isNull());
}

}  // namespace
}  // namespace engine::test
