// The stage's in-game menu: pausing, resuming, the in-stage options and the
// way back to the main menu, tapped as a player would.
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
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

// A stage already standing still keeps standing still through the pause button: its result
// panels, and the in-game menu or its options pressed for a second time. Resuming from a
// menu opened over such a pause used to set the time running under the result panels.
TEST(InGameMenu, ThePauseButtonOverAStoppedStageChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(GameWorld&)> stop;
        const char* shown;   // what stays on screen
        const char* hidden;  // what stays off it
    };
    const Case cases[] = {
        {"the result panels",
         [](GameWorld& g) {
             startLevelOne(g);
             auto* b = g.component<ButtonManager>("UI/HUD");
             b->EndRound();
             b->EnableScorePanel();
         },
         "UI/ScorePanel", "UI/InGameMenu"},
        {"the in-game menu", [](GameWorld& g) { openMenu(g); }, "UI/InGameMenu", "UI/OptionPanel"},
        {"the in-stage options",
         [](GameWorld& g) {
             openMenu(g);
             ASSERT_TRUE(g.tap("UI/InGameMenu/Options"));
         },
         "UI/OptionPanel", "UI/InGameMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld g;
        c.stop(g);
        ASSERT_EQ(g.world().timeScale(), 0.0);
        double t = g.world().time();
        // Pressed where it is drawn; the menu's shade may take the press first.
        g.tap("UI/HUD/PauseButton");
        EXPECT_TRUE(showing(g, c.shown));
        EXPECT_FALSE(showing(g, c.hidden));
        g.frames(30);
        EXPECT_EQ(g.world().timeScale(), 0.0);
        EXPECT_EQ(g.world().time(), t) << "no game time passes";
    }
}

TEST(InGameMenu, ResumingAfterASecondPressRunsTheStageAgain) {
    GameWorld g;
    openMenu(g);
    g.tap("UI/HUD/PauseButton");  // under the menu's shade, or a press on a paused stage
    ASSERT_TRUE(g.tap("UI/InGameMenu/Resume"));
    EXPECT_EQ(g.world().timeScale(), 1.0);
    double t = g.world().time();
    g.frames(3);
    EXPECT_GT(g.world().time(), t);
}

// The stage's own buttons beside the in-game menu and its options are covered while the
// stage is paused: a press on FIRE or R there used to fire or reload once play resumed.
TEST(InGameMenu, TheStagesButtonsBesideTheMenuAndItsOptionsTakeNoPress) {
    const struct {
        const char* what;
        bool options;
    } cases[] = {{"the in-game menu", false}, {"the in-stage options", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld g;
        armLevelOne(g);
        const std::string mags = g.component<engine::Text>("UI/HUD/MagsText")->text;
        ASSERT_TRUE(g.tap("UI/HUD/PauseButton"));
        if (c.options) {
            ASSERT_TRUE(g.tap("UI/InGameMenu/Options"));
        }
        for (const char* button :
             {"UI/HUD/Controlls/FireButtonR", "UI/HUD/Controlls/ReloadButtonR",
              "UI/HUD/Controlls/FireButtonL", "UI/HUD/Controlls/ReloadButtonL"})
            g.tap(button);
        if (c.options) {
            ASSERT_TRUE(g.tap("UI/OptionPanel/Back"));
        }
        ASSERT_TRUE(g.tap("UI/InGameMenu/Resume"));
        g.seconds(3);
        EXPECT_EQ(g.component<engine::Text>("UI/HUD/MagsText")->text, mags)
            << "no shot and no reload after the pause";
    }
}
