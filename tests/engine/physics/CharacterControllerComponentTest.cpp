// The character controller component: standing on flat ground, sliding along a wall,
// teleports by transform, and a disabled controller.
#include "tests/engine/physics/PhysicsSceneWorld.h"

namespace physicstest {
namespace {

// Drives a character controller over a small built scene and checks its position, contact flags
// and grounded state after each stage. Each test lays a floor, places a walker a little above it
// and calls settle, since a walker is not grounded until downward moves have brought it into
// contact. After that the tests call Move directly and compare the transform, or cast rays to see
// what the physics world holds.
class CharacterControllerComponent : public PhysicsScene {
protected:
    // Lets the character drop onto the ground.
    void settle(CharacterController* cc) {
        // Thirty moves of 0.2 m ask for 6 m in all, far more than the 0.5 m the highest walker
        // here starts at. The surplus moves keep pressing it onto the floor, so the last one still
        // finds ground.
        for (int i = 0; i < 30; ++i) {
            cc->Move({0, -0.2f, 0});
            frames(1);
        }
    }
};

TEST_F(CharacterControllerComponent, OnFlatGroundAMoveDownLeavesItWhereItIsGrounded) {
    floor();
    CharacterController* cc = walker({0, 0.5f, 0});
    EXPECT_FALSE(cc->isGrounded());
    settle(cc);
    ASSERT_TRUE(cc->isGrounded());
    Vec3 standing = cc->transform().position();
    EXPECT_NEAR(standing.y, cc->skinWidth, 0.01f) << "the skin width above the floor";
    CollisionFlags flags = cc->Move({0, -0.1f, 0});
    EXPECT_TRUE(hasFlag(flags, CollisionFlags::Below));
    EXPECT_FALSE(hasFlag(flags, CollisionFlags::Sides));
    // Exact equality is intended: a blocked downward move must not let the character creep, even
    // by a rounding error.
    EXPECT_EQ(cc->transform().position(), standing);
    EXPECT_EQ(cc->velocity(), Vec3{});
    EXPECT_TRUE(cc->isGrounded());
    // A walk along the ground keeps it there and reports its speed.
    world.step(kFrame);
    // The small downward part keeps contact with the floor while x advances. Velocity is the
    // distance covered over the frame time, hence 0.05 / kFrame below.
    cc->Move({0.05f, -0.01f, 0});
    EXPECT_NEAR(cc->transform().position().x, 0.05f, 1e-4f);
    EXPECT_NEAR(cc->transform().position().y, standing.y, 1e-3f);
    EXPECT_NEAR(cc->velocity().x, 0.05f / kFrame, 1e-2f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(warnings(), "");
}

TEST_F(CharacterControllerComponent, AgainstAWallItSlidesAlongIt) {
    floor();
    box("Wall", {0, 1.5f, 3}, {20, 3, 0.5f});  // its near face at z 2.75
    CharacterController* cc = walker({0, 0.1f, 0});
    settle(cc);
    bool touchedSides = false;
    for (int i = 0; i < 60; ++i) {
        // Flags are gathered over the whole walk, because the first moves are still clear of the
        // wall. At 0.1 m a move, z reaches the wall after about 23 moves and the rest are slides.
        touchedSides |= hasFlag(cc->Move(Vec3{0.1f, -0.02f, 0.1f}), CollisionFlags::Sides);
        frames(1);
    }
    Vec3 p = cc->transform().position();
    EXPECT_TRUE(touchedSides);
    EXPECT_NEAR(p.z, 2.75f - 0.4f - cc->skinWidth, 0.03f) << "stopped at the wall";
    // Sixty moves of 0.1 m ask for 6 m along x, so passing 5 shows the wall took away only the z
    // part.
    EXPECT_GT(p.x, 5.0f) << "slid along it";
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerComponent, SettingTheTransformTeleportsTheCharacter) {
    floor();
    CharacterController* cc = walker({0, 0.1f, 0});
    settle(cc);
    cc->transform().setPosition({5, 1, 5});
    auto hit = ray({5, 1, -5}, {0, 0, 1});
    // The ray may hit nothing or something else at this point; it just must not report the
    // character before a frame has run.
    EXPECT_FALSE(hit && hit->collider.get() == cc) << "queries see it there after the step";
    frames(1);
    hit = ray({5, 1, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), cc);
    // Asks for 2 m down from a height of 1 m, so the floor has to stop it at the new x and z.
    cc->Move({0, -2, 0});
    Vec3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    EXPECT_NEAR(p.y, cc->skinWidth, 0.01f);
    // Moved from code and then walked in the same frame: the walk starts from the new place.
    cc->transform().setPosition({-5, 0.5f, 0});
    cc->Move({0, -1, 0.1f});
    // A walk begun from the old physics position would end near x 5 instead of -5.
    EXPECT_NEAR(cc->transform().position().x, -5, 1e-4f);
    EXPECT_NEAR(cc->transform().position().z, 0.1f, 1e-4f);
}

TEST_F(CharacterControllerComponent, ADisabledControllerNeitherMovesNorBlocks) {
    floor();
    CharacterController* cc = walker({0, 0.1f, 0});
    settle(cc);
    EXPECT_EQ(struck({0, 1, -5}, {0, 0, 1}), "Walker");
    cc->setEnabled(false);
    EXPECT_EQ(struck({0, 1, -5}, {0, 0, 1}), "(nothing)");
    Vec3 before = cc->transform().position();
    // A disabled controller answers with no flags and a warning naming the object, and leaves the
    // transform untouched.
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc->transform().position(), before);
    EXPECT_NE(warnings().find("CharacterController.Move on 'Walker'"), std::string::npos);
    cc->setEnabled(true);
    cc->Move({1, -0.1f, 0});
    EXPECT_NEAR(cc->transform().position().x, before.x + 1, 1e-4f);
}

}  // namespace
}  // namespace physicstest
