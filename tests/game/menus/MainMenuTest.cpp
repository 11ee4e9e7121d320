// The main menu: both play buttons, the series start, the stage choice
// inside a series, the other buttons, the profile line and the best results.
#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/menus/OfflineResults.h"
#include "game/stage/ButtonManager.h"
#include "tests/game/menus/MenuSupport.h"

using namespace gametest;

namespace {

// Presses the main menu's buttons and reads the outcome from the preferences, the active scene and
// the texts on screen. Each test starts its own GameWorld with startMainMenu and then stores the
// values that steer a press: GameStartsNumber decides between the tutorial and the normal way,
// isChallange between the stage choice and the menu. textOf finds a text by its path, while
// stageText goes through the list held by the OfflineResults component. Both answer "(none)" for a
// missing text, so a comparison fails instead of following a null pointer.
std::string textOf(GameWorld& g, const std::string& path) {
    auto* t = g.component<engine::Text>(path);
    return t ? t->text : "(none)";
}

// The panel's texts, read also while it is hidden.
std::string stageText(GameWorld& g, int stage) {
    // Stages count from 1 and the list from 0, so stage 9 reads entry 8. A stage outside the list
    // makes at() throw.
    auto* r = g.component<OfflineResults>("OfflineResults");
    engine::Text* t = r ? r->stageScoreTexts.at(static_cast<size_t>(stage - 1)).get() : nullptr;
    return t ? t->text : "(none)";
}

}  // namespace

TEST(MainMenu, BeforeAnyStageIsCompletedBothPlayButtonsOpenTheTutorialThroughTheLoader) {
    for (const char* button : {"MenuButtons/NewGame", "MenuButtons/ChooseStage"}) {
        SCOPED_TRACE(button);
        // A fresh world for each button, since the first press leaves the menu and starts a load.
        GameWorld g;
        startMainMenu(g);
        ASSERT_EQ(g.prefs().getInt(pref::GameStartsNumber.name), 0);
        ASSERT_TRUE(g.tap(button));
        EXPECT_TRUE(showing(g, "LoadUI/LoadingScreen"));
        // Neither play button starts a series or picks a stage on the way to the tutorial.
        EXPECT_FALSE(g.prefs().hasKey(pref::ActualLevel.name));
        EXPECT_EQ(g.prefs().getInt(pref::isChallange.name), 0);
        EXPECT_FALSE(g.prefs().hasKey(pref::SceneToOpen.name));
        ASSERT_TRUE(framesUntilScene(g, "Tutorial"));
        // The screen comes down in the frame after arrival, not in the frame that brings the
        // scene.
        g.frames(1);
        EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen"));
    }
}

TEST(MainMenu, NewGameAfterTheFirstStageStartsASeriesOnTheWeaponScreen) {
    GameWorld g;
    startMainMenu(g);
    // Stored after the menu has run its first frame, so the press must go by the present value and
    // not by one remembered at start-up.
    g.prefs().setInt(pref::GameStartsNumber.name, 5);
    ASSERT_TRUE(g.tap("MenuButtons/NewGame"));
    EXPECT_EQ(g.prefs().getInt(pref::isChallange.name), 1);
    EXPECT_EQ(g.prefs().getInt(pref::ActualLevel.name), 1);
    EXPECT_EQ(g.world().activeScene().name(), "ChooseWeapon");
    // Menu hops are immediate: no loading screen.
    EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen"));
}

TEST(MainMenu, ChooseStageOpensTheStageChoiceOutsideASeriesAndTheMenuInsideOne) {
    struct Case {
        int isChallange;
        const char* scene;
    } cases[] = {{0, "ChooseStage"}, {1, "MainMenu5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isChallange);
        GameWorld g;
        startMainMenu(g);
        g.prefs().setInt(pref::GameStartsNumber.name, 5);
        g.prefs().setInt(pref::isChallange.name, c.isChallange);
        ASSERT_TRUE(g.tap("MenuButtons/ChooseStage"));
        EXPECT_EQ(g.world().activeScene().name(), c.scene);
    }
}

TEST(MainMenu, OptionsOpensTheSettingsAndExitQuits) {
    GameWorld g;
    startMainMenu(g);
    // Exit comes first because here it just records a request and the world runs on. Options
    // replaces the menu, and its exit button would be gone.
    ASSERT_TRUE(g.tap("MenuButtons/ExitGame"));
    EXPECT_TRUE(g.world().service<engine::Application>()->quitRequested());
    ASSERT_TRUE(g.tap("MenuButtons/Options"));
    EXPECT_EQ(g.world().activeScene().name(), "Options");
}

TEST(MainMenu, TheBackButtonsOfTheStageChoiceAndTheWeaponScreenLeadHere) {
    for (const char* scene : {"ChooseStage", "ChooseWeapon"}) {
        SCOPED_TRACE(scene);
        GameWorld g;
        startMainMenu(g);
        g.load(scene);
        g.frames(1);
        ASSERT_TRUE(g.tap("MenuButtons/Back"));
        EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
    }
}

TEST(MainMenu, TheLeaderboardButtonDoesNothingWithoutTheGamesService) {
    GameWorld g;
    startMainMenu(g);
    // The tap itself must succeed: the button is there and takes the press, and the press has no
    // effect on the scene.
    ASSERT_TRUE(g.tap("MenuButtons/LeaderBoard"));
    g.frames(2);
    EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
}

TEST(MainMenu, ShowsTheLevelTheExperienceAndTheCases) {
    GameWorld g;
    startMainMenu(g);
    g.prefs().setInt(pref::Level.name, 3);
    // 12.5 lies exactly between two whole points and goes to the even one, 12.
    g.prefs().setFloat(pref::XP.name, 12.5f);
    g.prefs().setFloat(pref::NextLevelXP.name, 15);
    g.prefs().setInt(pref::Cases.name, 47);
    g.frames(1);
    EXPECT_EQ(textOf(g, "Profile/Level"), "Level 3");
    EXPECT_EQ(textOf(g, "Profile/Experience"), "XP 12 / 15")
        << "to the nearest point, halves to even";
    EXPECT_EQ(textOf(g, "Profile/Cases"), "47");
}

TEST(OfflineResultsPanel, ListsTheBestResultOfEachOfTheNineStages) {
    GameWorld g;
    startMainMenu(g);
    // The key is the stage's scene name with "BestScore" joined on, without a space. The seven
    // stages left unset read as 0.00.
    g.prefs().setFloat("level 2BestScore", 2.5f);
    g.prefs().setFloat("level 9BestScore", 13.333333f);
    // Clears the log so that the count below covers the one opening of the panel.
    g.world().log().takeLines();
    EXPECT_FALSE(showing(g, "OfflineResultsPanel"));
    ASSERT_TRUE(g.tap("MenuButtons/BestResults"));
    EXPECT_TRUE(showing(g, "OfflineResultsPanel"));
    const char* expected[] = {"0.00", "2.50", "0.00", "0.00", "0.00",
                              "0.00", "0.00", "0.00", "13.33"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(stageText(g, i + 1), expected[i]) << "stage " << i + 1;
    std::vector<std::string> keys = takeLogLines(g, "level ");
    // One line for each stage, in stage order; reading the store twice for one opening would give
    // 18.
    ASSERT_EQ(keys.size(), 9u);
    EXPECT_EQ(keys[0], "level 1BestScore");
    EXPECT_EQ(keys[8], "level 9BestScore");

    // Hiding keeps the texts; the next show reads the store again.
    ASSERT_TRUE(g.tap("OfflineResultsPanel/Close"));
    EXPECT_FALSE(showing(g, "OfflineResultsPanel"));
    EXPECT_EQ(stageText(g, 2), "2.50");
    g.prefs().setFloat("level 2BestScore", 4.0f);
    // The hidden panel does not follow the store: 4.0 is already saved, yet the text still holds
    // the old result.
    EXPECT_EQ(stageText(g, 2), "2.50");
    ASSERT_TRUE(g.tap("MenuButtons/BestResults"));
    EXPECT_EQ(stageText(g, 2), "4.00");
}

TEST(OfflineResultsPanel, TheMenuHandlersAreSkippedWhenThePanelIsMissing) {
    GameWorld g;
    startMainMenu(g);
    // This removes the object carrying the component that the two handlers look for. They are
    // called directly and without a frame in between, so they must cope with its absence at once.
    g.world().destroy(g.object("OfflineResults"));
    auto* buttons = g.component<ButtonManager>("MenuButtons");
    buttons->ShowOfflineResultsUI();
    buttons->HideOfflineResultsUI();
    EXPECT_FALSE(showing(g, "OfflineResultsPanel"));
}
