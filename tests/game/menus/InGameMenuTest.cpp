// The stage's in-game menu: pausing, resuming, the in-stage options and the
// way back to the main menu, tapped as a player would.
#include <gtest/gtest.h>

#include "game/stage/ButtonManager.h"
#include "tests/game/menus/MenuSupport.h"
#include "tests/game/stage/LevelOneSupport.h"

using namespace gametest;

namespace {

bool selfShown(GameWorld& g, const char* path) {
    engine::GameObject* o = g.object(path);
    return o && o->activeSelf();
}

void openMenu(GameWorld& g) {
    startLevelOne(g);
    ASSERT_TRUE(g.tap("UI/HUD/PauseButton"));
    ASSERT_TRUE(showing(g, "UI/InGameMenu"));
    ASSERT_EQ(g.world().timeScale(), 0.0);
}

}  // namespace

TEST(InGameMenu, PausesAndResumes) {
    GameWorld g;
    openMenu(g);
    double t = g.world().time();
    g.frames(30);
    EXPECT_EQ(g.world().time(), t) << "the stage stands still";
    ASSERT_TRUE(g.tap("UI/InGameMenu/Resume"));
    EXPECT_EQ(g.world().timeScale(), 1.0);
    EXPECT_FALSE(selfShown(g, "UI/InGameMenu"));
}

TEST(InGameMenu, TheOptionsLeaveTheGamePaused) {
    GameWorld g;
    openMenu(g);
    ASSERT_TRUE(g.tap("UI/InGameMenu/Options"));
    g.frames(30);
    EXPECT_TRUE(showing(g, "UI/OptionPanel"));
    EXPECT_FALSE(showing(g, "UI/InGameMenu"));
    EXPECT_EQ(g.world().timeScale(), 0.0);
}

TEST(InGameMenu, MainMenuLeavesTheStageUnpaused) {
    GameWorld g;
    openMenu(g);
    ASSERT_TRUE(g.tap("UI/InGameMenu/Menu"));
    EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
    EXPECT_EQ(g.world().timeScale(), 1.0);
}

TEST(InGameMenu, ClosingHidesTheMenuAndUnpauses) {
    GameWorld g;
    openMenu(g);
    g.component<ButtonManager>("UI/HUD")->CloseInGameMenu();
    EXPECT_FALSE(showing(g, "UI/InGameMenu"));
    EXPECT_EQ(g.world().timeScale(), 1.0);
}
