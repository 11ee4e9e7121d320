// The shipped build list: the positions the menus, the random stage draw and
// the challenge series count on, and nothing a player cannot reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/GameTestSupport.h"

namespace {

TEST(BuildListTest, HoldsTheMenusTheNineStagesTheTutorialAndTheLayoutEditorInOrder) {
    gametest::GameWorld g;
    const std::vector<std::string> expected = {
        "Launch",  "MainMenu5", "ChooseStage", "ChooseWeapon",
        "Options", "level 1",   "level 2",     "level 3",
        "level 4", "level 5",   "level 6",     "level 7",
        "level 8", "level 9",   "Tutorial",    "ButtonPlacementSettings"};
    const auto& list = g.world().assets().buildList();
    ASSERT_EQ(g.world().assets().buildListError(), "");
    std::vector<std::string> names;
    for (const auto& e : list)
        names.push_back(e.name);
    EXPECT_EQ(names, expected);
    // Every one of them opens.
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(g.world().loadSceneNow(name), "");
        EXPECT_EQ(g.world().activeScene().name(), name);
    }
    // The engine's test scenes are not in the game: no draw or menu can open them.
    for (const char* test : {"EngineTest", "PhysicsTest", "RenderTest"})
        EXPECT_NE(g.world().loadSceneNow(test).find("not in the build list"), std::string::npos)
            << test;
}

}  // namespace
