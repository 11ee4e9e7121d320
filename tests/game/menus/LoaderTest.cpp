// The loading screen: its percentages, when it shows and hides, and the one
// kept loader however often a scene with a loader is entered.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/MainMenuLoader.h"
#include "game/stage/ButtonManager.h"
#include "tests/game/menus/MenuSupport.h"

using namespace gametest;

namespace {

// Runs real scene loads one frame at a time and checks what the loading screen shows on the way
// and whether it is gone afterwards. followLoad does the stepping: it looks at the screen before
// each frame, reads the percentage text and the bar after it, and returns the record in a Shown
// for the test to judge. Other tests cover the percentage format, a load that is refused, the
// launch scene and the single LoadUI root that outlives scene changes.
struct Shown {
    std::vector<std::string> texts;
    std::vector<float> slider;
    bool screenUntilArrival = true;
};

// Frames until the scene arrives, noting the loading screen's text and slider in each.
Shown followLoad(GameWorld& g, const std::string& scene) {
    Shown s;
    // The limit of 240 frames ends the loop when the scene does not come, so callers check the
    // active scene themselves. If the scene is already active, no frame runs and both lists stay
    // empty.
    for (int i = 0; i < 240 && g.world().activeScene().name() != scene; ++i) {
        // Looked at before the frame, so the state after arrival does not count. Once false it
        // stays false.
        s.screenUntilArrival = s.screenUntilArrival && showing(g, "LoadUI/LoadingScreen");
        g.frames(1);
        // The routine runs before the new scene replaces the old one at the end of the frame.
        s.texts.push_back(g.component<engine::Text>("LoadUI/LoadingScreen/Percent")->text);
        s.slider.push_back(g.component<engine::Slider>("LoadUI/LoadingScreen/Bar")->value());
    }
    return s;
}

}  // namespace

TEST(LoadingScreen, PercentagesByNameMayHaveFractionsByIndexAreWholeWithHalvesToEven) {
    struct Case {
        float progress;
        const char* byName;
        const char* byIndex;
    } cases[] = {
        {0.9f, "90%", "90%"},
        {0.33333334f, "33.33334%", "33%"},
        {0.125f, "12.5%", "12%"},
        {0.375f, "37.5%", "38%"},
        {0.0f, "0%", "0%"},
        {1.0f, "100%", "100%"},
        // Outside the range the engine reports, the bar and the text stay within it.
        {1.5f, "100%", "100%"},
        {-0.25f, "0%", "0%"},
    };
    for (const Case& c : cases) {
        // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: the even neighbours
        // are 12 and 38.
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(LevelLoader::percentText(c.progress, false), c.byName);
        EXPECT_EQ(LevelLoader::percentText(c.progress, true), c.byIndex);
    }
}

TEST(LoadingScreen, ALoadByNameShowsTheScreenUntilTheStageHasArrived) {
    GameWorld g;
    startMainMenu(g);
    LevelLoader* loader = LevelLoader::find(g.world());
    ASSERT_NE(loader, nullptr);
    loader->LoadLevel("level 3");
    // The first progress is written in the call itself, before any frame.
    EXPECT_TRUE(showing(g, "LoadUI/LoadingScreen"));
    Shown s = followLoad(g, "level 3");
    ASSERT_EQ(g.world().activeScene().name(), "level 3");
    EXPECT_TRUE(s.screenUntilArrival);
    ASSERT_FALSE(s.texts.empty());
    // Equal neighbours count as sorted, so the bar may stand still between frames but must not
    // step back.
    EXPECT_TRUE(std::is_sorted(s.slider.begin(), s.slider.end()));
    g.frames(1);
    EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen"));
}

TEST(LoadingScreen, ALoadByIndexShowsWholePercentagesAndHidesAtTheEnd) {
    GameWorld g;
    startMainMenu(g);
    // Index 7 in the build list is the scene named "level 3", which is why followLoad can wait for
    // that name.
    LevelLoader::find(g.world())->LoadLevelIndex(7);
    Shown s = followLoad(g, "level 3");
    ASSERT_EQ(g.world().activeScene().buildIndex(), 7);
    EXPECT_TRUE(s.screenUntilArrival);
    for (const std::string& t : s.texts)
        EXPECT_EQ(t.find('.'), std::string::npos) << t;
    EXPECT_NE(std::find(s.texts.begin(), s.texts.end(), "90%"), s.texts.end());
    g.frames(1);
    EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen"));
}

TEST(LoadingScreen, ALoadThatCannotHappenTakesTheScreenDownAtOnce) {
    GameWorld g;
    startMainMenu(g);
    // Empties the log so that the search below sees just what this load wrote.
    g.world().log().takeLines();
    LevelLoader::find(g.world())->LoadLevel("no such stage");
    EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen"));
    g.frames(2);
    EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
    EXPECT_FALSE(takeLogLines(g, "scene 'no such stage' is not in the build list").empty());
}

TEST(LoadingScreen, TheLaunchLoaderBringsUpTheMenuAndLeavesTheLoadingScreenAlone) {
    GameWorld g;
    startMainMenu(g);
    // The kept loading screen is up; a launch loader started now does not take it down.
    g.object("LoadUI/LoadingScreen")->setActive(true);
    // The component sits on an object of the menu scene and goes when that scene is replaced. The
    // loop below waits for this, because the scene's name is the same before and after the reload.
    g.object("MenuButtons")->addComponent<MainMenuLoader>();
    g.frames(1);
    for (int i = 0; i < 120 && !g.world().findComponents<MainMenuLoader>().empty(); ++i)
        g.frames(1);
    EXPECT_TRUE(g.world().findComponents<MainMenuLoader>().empty()) << "the menu was loaded anew";
    EXPECT_EQ(g.world().activeScene().buildIndex(), 1);
    g.frames(2);
    EXPECT_TRUE(showing(g, "LoadUI/LoadingScreen"));
}

TEST(LoadingScreen, TheLaunchSceneShowsTheMenusProgressThenTheMenu) {
    GameWorld g;
    g.load("Launch");
    std::vector<std::string> texts;
    for (int i = 0; i < 240 && g.world().activeScene().name() != "MainMenu5"; ++i) {
        g.frames(1);
        // Asked again after the frame, which may have brought the menu; the path without "LoadUI"
        // is the launch scene's own screen.
        if (g.world().activeScene().name() == "Launch")
            texts.push_back(g.component<engine::Text>("LoadingScreen/Percent")->text);
    }
    EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
    EXPECT_FALSE(texts.empty());
}

TEST(LoadingScreen, OneLoaderIsKeptHoweverOftenTheMenusAreEntered) {
    GameWorld g;
    startMainMenu(g);
    // With a count of 0 the stage button would open the tutorial instead of the stage choice.
    g.prefs().setInt(pref::GameStartsNumber.name, 5);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(g.tap("MenuButtons/ChooseStage"));
        ASSERT_TRUE(g.tap("MenuButtons/Back"));
        ASSERT_EQ(g.world().activeScene().name(), "MainMenu5");
    }
    g.frames(1);
    // Comparing the whole list catches a second "LoadUI" as well as any other root kept by
    // mistake.
    EXPECT_EQ(keptRoots(g), std::vector<std::string>{"LoadUI"});
    EXPECT_EQ(g.world().findAllNamed("LoadUI").size(), 1u);
}

TEST(LoadingScreen, AStageCarriesItsLoaderInItsInterfaceAndKeepsItAsARoot) {
    GameWorld g;
    // Loaded without passing through the menu, so the loader found below has to come from the
    // stage itself.
    g.load("level 1");
    g.frames(1);
    EXPECT_EQ(keptRoots(g), std::vector<std::string>{"LoadUI"});
    EXPECT_NE(LevelLoader::find(g.world()), nullptr);
    EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen"));
}
