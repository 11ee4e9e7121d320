// Level 1's popper rising and falling as the player walks in and out of its
// volume, and the random target placeholder with one or no templates.
#include "engine/anim/Animator.h"
#include "game/shooting/RandomTarget.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

// Drives two kinds of range target in a running world and checks what they leave behind. The
// popper test teleports the player between two fixed spots on level 1 and reads first the arm's
// PopperState, then the animator state that follows from it. The placeholder tests share a helper
// that builds the object in the menu scene; the component acts in the frames each test steps
// afterwards.
TEST(PopperTest, WalkingInAndOutTwiceRaisesAndLowersItTwice) {
    gametest::GameWorld g;
    gametest::startLevelOne(g);
    auto* arm = g.component<engine::Animator>("Targets/Popper/PopTarget/Arm");
    ASSERT_EQ(arm->getInteger("PopperState"), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        gametest::placePlayer(g, {5, 0.95f, 4.5f});
        // A few frames are enough for the number to change, but the arm still has to move, so its
        // state name is read only a second later.
        g.frames(3);
        EXPECT_EQ(arm->getInteger("PopperState"), 1);
        g.seconds(1);
        EXPECT_EQ(arm->stateName(), "Up");
        gametest::placePlayer(g, {0, 0.95f, -5});
        g.frames(3);
        EXPECT_EQ(arm->getInteger("PopperState"), 0);
        g.seconds(1);
        EXPECT_EQ(arm->stateName(), "Down");
    }
}

class RandomTargetTest : public ::testing::Test {
protected:
    // A placeholder in the menu scene, where no other target is.
    RandomTarget* place(gametest::GameWorld& g, const std::vector<std::string>& templates) {
        g.load("MainMenu5");
        engine::GameObject* o = g.world().createObject("Placeholder");
        o->transform().setPosition({2, 0, 20});
        auto* r = o->addComponent<RandomTarget>();
        for (const std::string& t : templates) {
            std::string err;
            r->targets.push_back(g.world().assets().templateNamed(t, &err));
            EXPECT_EQ(err, "");
        }
        // Drops the lines logged by the load and the template lookups, so the empty-list test
        // finds only what later frames log.
        g.world().log().takeLines();
        return r;
    }
};

TEST_F(RandomTargetTest, OneTemplateIsAlwaysPlacedAndThePlaceholderStays) {
    // The seed feeds the world's random draws; with a single template, the outcome must be the
    // same for each of them.
    for (uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        gametest::GameWorld g(seed);
        place(g, {"targets/SteelPlate"});
        g.frames(1);
        auto placed = g.world().findAllNamed("SteelPlate");
        ASSERT_EQ(placed.size(), 1u);
        engine::Vec3 at = placed[0]->transform().position();
        EXPECT_FLOAT_EQ(at.x, 2);
        EXPECT_FLOAT_EQ(at.z, 20);
        // The plate stands at the root of the scene, not under the placeholder.
        EXPECT_EQ(placed[0]->transform().parent(), nullptr);
        engine::GameObject* holder = g.world().findNamed("Placeholder");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getComponent<RandomTarget>(), nullptr) << "the component removes itself";
    }
}

TEST_F(RandomTargetTest, AnEmptyListPlacesNothingAndSaysSo) {
    gametest::GameWorld g;
    place(g, {});
    g.frames(2);
    EXPECT_TRUE(g.world().findAllNamed("SteelPlate").empty());
    engine::GameObject* holder = g.world().findNamed("Placeholder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getComponent<RandomTarget>(), nullptr);
    bool warned = false;
    // Both the level and the object's name must match, so an unrelated warning does not satisfy
    // the test.
    for (const auto& l : g.world().log().takeLines())
        warned |=
            l.level == engine::LogLevel::Warning && l.text.find("Placeholder") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
