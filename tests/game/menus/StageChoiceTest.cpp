// The stage choice: the panel carousel, the stage buttons with their best
// results, the random stage and the step that opens the chosen stage.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ChooseScene.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/sceneChanger.h"
#include "tests/game/menus/MenuSupport.h"

using namespace gametest;

namespace {

// Follows a player from the stage choice to the opened stage. The screens hand over through the
// preferences: a stage button writes SceneToOpen, the random button writes RandomSingleScene, and
// OpenScene on the weapon screen then acts on isChallange. openStageChoice passes through the main
// menu first, which brings the kept loader with it. Tests whose stored values must be there when a
// scene starts write them before loading it.
void openStageChoice(GameWorld& g) {
    startMainMenu(g);
    g.load("ChooseStage");
    g.frames(1);
}

// A panel that does not exist reads as hidden. Comparing the whole list checks that the right
// panel is up and that the others are down.
std::vector<bool> panelsShown(GameWorld& g, int n) {
    std::vector<bool> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(showing(g, "Panels/Panel" + std::to_string(i)));
    return out;
}

}  // namespace

TEST(StageCarousel, StepsThroughThreePanelsAndWrapsAtBothEnds) {
    GameWorld g;
    openStageChoice(g);
    using V = std::vector<bool>;
    EXPECT_EQ(panelsShown(g, 3), (V{true, false, false}));
    // Back from the first panel wraps to the third; the next step forward wraps to the first
    // again.
    ASSERT_TRUE(g.tap("Carousel/Prev"));
    EXPECT_EQ(panelsShown(g, 3), (V{false, false, true}));
    ASSERT_TRUE(g.tap("Carousel/Next"));
    EXPECT_EQ(panelsShown(g, 3), (V{true, false, false}));
    ASSERT_TRUE(g.tap("Carousel/Next"));
    ASSERT_TRUE(g.tap("Carousel/Next"));
    EXPECT_EQ(panelsShown(g, 3), (V{false, false, true}));
    ASSERT_TRUE(g.tap("Carousel/Next"));
    EXPECT_EQ(panelsShown(g, 3), (V{true, false, false}));
}

TEST(StageCarousel, WithOnePanelBothButtonsLeaveItShown) {
    GameWorld g;
    startMainMenu(g);
    engine::GameObject* holder = g.world().createObject("Holder");
    engine::GameObject* panel = g.world().createObject("Only");
    // Hidden beforehand, so that it can be seen below that the start-up step turns it on.
    panel->setActive(false);
    auto* c = holder->addComponent<sceneChanger>();
    // Must be filled before the first frame, in which the start-up step shows the first entry.
    c->scenes = {panel};
    g.frames(1);
    EXPECT_TRUE(panel->activeSelf()) << "the start-up step shows the first panel";
    // With one panel, the panel left and the panel entered are the same. It has to be hidden
    // before it is shown; the other order would leave nothing on screen.
    c->NextScene();
    EXPECT_TRUE(panel->activeSelf());
    c->PrevScene();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(c->shownIndex(), 0);
}

TEST(StageCarousel, ACarouselWithoutPanelsIsRefusedWhenItsSceneLoads) {
    GameWorld g;
    std::string text = R"({"objects": [{"name": "Carousel",
        "components": [{"type": "sceneChanger", "fields": {"scenes": []}}]}]})";
    std::string perr;
    auto v = engine::parseJson(text, &perr);
    ASSERT_TRUE(v) << perr;
    // Registers the parsed text under a file name, so loadSceneFile finds it without a file on
    // disk.
    g.world().assets().remember("empty.json", std::make_shared<const engine::Value>(*v));
    std::string err = g.world().loadSceneFile("empty.json", "empty");
    EXPECT_EQ(err,
              "empty.json: Carousel: sceneChanger: scenes: the carousel needs at least one panel");
}

TEST(StageButtons, EachStageButtonStoresItsStageAndOpensTheWeaponScreen) {
    struct Case {
        int panelSteps;
        const char* button;
        const char* stage;
    } cases[] = {{0, "Panels/Panel1/Stage1", "level 1"},
                 {1, "Panels/Panel2/Stage5", "level 5"},
                 {2, "Panels/Panel3/Stage9", "level 9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GameWorld g;
        openStageChoice(g);
        // A button can be tapped just while its panel is up: stage 5 is on the second panel, one
        // step away.
        for (int i = 0; i < c.panelSteps; ++i)
            ASSERT_TRUE(g.tap("Carousel/Next"));
        ASSERT_TRUE(g.tap(c.button));
        EXPECT_EQ(g.prefs().getString(pref::SceneToOpen.name), c.stage);
        EXPECT_EQ(g.world().activeScene().name(), "ChooseWeapon");
    }
}

TEST(StageButtons, ShowTheBestResultOfTheirStage) {
    GameWorld g;
    startMainMenu(g);
    // Stored before the scene loads, so the labels find it when they start.
    g.prefs().setFloat("level 4BestScore", 7.125f);
    g.load("ChooseStage");
    g.frames(1);
    EXPECT_EQ(g.component<engine::Text>("Panels/Panel1/Stage1/Best")->text, "Best 0.00");
    ASSERT_TRUE(g.tap("Carousel/Next"));
    // 7.125 is exact in binary and a true tie. It becomes 7.13 here, whereas rounding halves to
    // even would give 7.12.
    EXPECT_EQ(g.component<engine::Text>("Panels/Panel2/Stage4/Best")->text, "Best 7.13");
}

TEST(RandomStage, DrawsOnlyTheStagesFiveToThirteenAndOpensTheWeaponScreen) {
    GameWorld g;
    openStageChoice(g);
    ASSERT_TRUE(g.tap("RandomStage"));
    EXPECT_EQ(g.world().activeScene().name(), "ChooseWeapon");
    std::set<int> seen{g.prefs().getInt(pref::RandomSingleScene.name)};
    // A separate component to call directly, so the draw can be repeated without a button on
    // screen.
    auto* button = g.world().createObject("Random")->addComponent<ChooseScene>();
    // If the nine values are equally likely, the chance that one given value is missing after 400
    // draws is (8/9)^400, far below one in a billion.
    for (int i = 0; i < 400; ++i) {
        button->PlayRandomScene();
        seen.insert(g.prefs().getInt(pref::RandomSingleScene.name));
    }
    // These are build indices, not the numbers in the stage names: index 7 is "level 3". Equality
    // fails both for a value outside the range and for one that is never drawn.
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST(OpenScene, FollowsTheKindOfPlay) {
    struct Case {
        int isChallange;
        bool loadingScreen;
        const char* arrives;
        // Compared with 0 alone: it tells whether a draw was logged, not how many.
        int draws;
    } cases[] = {
        // A single stage: the stored stage through the loader.
        {0, true, "level 2", 0},
        // A series: the generator draws and loads by index, never reading the stored stage.
        {1, true, "", 1},
        // Anything else opens nothing.
        {2, false, "ChooseWeapon", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isChallange);
        GameWorld g;
        startMainMenu(g);
        g.load("ChooseWeapon");
        g.frames(1);
        g.prefs().setString(pref::SceneToOpen.name, "level 2");
        g.prefs().setInt(pref::isChallange.name, c.isChallange);
        g.world().log().takeLines();
        g.component<ChooseScene>("GameManager")->OpenScene();
        EXPECT_EQ(showing(g, "LoadUI/LoadingScreen"), c.loadingScreen);
        EXPECT_EQ(takeLogLines(g, "RandomScene : ").empty(), c.draws == 0);
        // A fixed number of frames instead of a wait for arrival, because in the last case no
        // scene is to arrive.
        g.frames(60);
        if (*c.arrives) {
            EXPECT_EQ(g.world().activeScene().name(), c.arrives);
        } else {
            // Which stage was drawn is left open, so the check is on the range of indices.
            int index = g.world().activeScene().buildIndex();
            EXPECT_GE(index, 5);
            EXPECT_LE(index, 13);
        }
    }
}

TEST(OpenScene, WithoutALoaderTheStageStaysClosedAndTheLogSaysWhy) {
    GameWorld g;
    startMainMenu(g);
    g.load("ChooseWeapon");
    g.frames(1);
    // The loader outlives scene changes, so it has to be removed by hand to get a screen without
    // one.
    for (engine::GameObject* o : g.world().findAllNamed("LoadUI"))
        g.world().destroy(o);
    g.world().log().takeLines();
    g.prefs().setString(pref::SceneToOpen.name, "level 2");
    g.component<ChooseScene>("GameManager")->OpenScene();
    g.frames(10);
    EXPECT_EQ(g.world().activeScene().name(), "ChooseWeapon");
    // Exactly one line after ten frames: the reason is logged for the call, not once a frame.
    EXPECT_EQ(takeLogLines(g, "ChooseScene: no \"LoadUI\"").size(), 1u);
}
