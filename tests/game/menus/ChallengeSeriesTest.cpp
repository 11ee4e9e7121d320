// A challenge series: three different stages drawn at random, the series
// total, the end of the series, and generators that could never finish.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ChallangeGenerator.h"
#include "game/stage/ButtonManager.h"
#include "tests/game/menus/MenuSupport.h"

using namespace gametest;

namespace {

// Null stands for two cases: no generator at all, or a kept one that is hidden. A test that must
// tell them apart looks at keptRoots as well.
ChallangeGenerator* generator(GameWorld& g) {
    engine::GameObject* o = g.world().findTagged("ChallengeGenerator");
    return o ? o->getComponent<ChallangeGenerator>() : nullptr;
}

// From the menu after a completed stage: a new series, the free gun claimed and chosen.
void startSeries(GameWorld& g) {
    startMainMenu(g);
    g.prefs().setInt(pref::GameStartsNumber.name, 5);
    // A failed ASSERT leaves only this helper, not the test that called it, so failures after this
    // one may merely follow from it.
    ASSERT_TRUE(g.tap("MenuButtons/NewGame"));
    ASSERT_EQ(g.world().activeScene().name(), "ChooseWeapon");
    // The log is emptied before the gun is chosen, so that the draws collected later belong to
    // this series alone.
    g.world().log().takeLines();
    ASSERT_TRUE(g.tap("Guns/Mlock 19/Choose"));
    ASSERT_TRUE(g.tap("Guns/Mlock 19/Choose"));
}

// Frames until a stage of the series has arrived and started; answers its build index.
int nextStage(GameWorld& g, int after) {
    // The wait is bounded at 240 frames, four seconds at the default frame time. Running out is no
    // failure here: the index of whatever scene is active is returned, and the caller's checks
    // have to notice.
    for (int i = 0; i < 240; ++i) {
        const engine::Scene& s = g.world().activeScene();
        if (s.buildIndex() != after && s.buildIndex() >= 5 && g.world().findNamed("HUD")) break;
        g.frames(1);
    }
    g.frames(2);
    return g.world().activeScene().buildIndex();
}

// The objects are the inside of a JSON array, so a caller may join several with commas. The parsed
// scene is remembered under the name that is then loaded, so no file is written. Answers the
// load's error, empty when it loaded.
std::string loadScene(GameWorld& g, const std::string& objects) {
    std::string perr;
    auto v = engine::parseJson(R"({"objects": [)" + objects + "]}", &perr);
    EXPECT_TRUE(v) << perr;
    g.world().assets().remember("series.json", std::make_shared<const engine::Value>(*v));
    return g.world().loadSceneFile("series.json", "series");
}

// The end index is exclusive: 0 to 4 offers the stages 1, 2 and 3, as index 0 is not a stage.
std::string generatorObject(int start, int end, int stages) {
    return R"({"name": "Gen", "tag": "ChallengeGenerator", "components": [{"type": "ChallangeGenerator",
        "fields": {"startSceneNum": )" +
           std::to_string(start) + R"(, "endSceneNum": )" + std::to_string(end) +
           R"(, "numberOfStages": )" + std::to_string(stages) + "}}]}";
}

}  // namespace

TEST(ChallengeSeries, ThreeDifferentStagesThenTheTotalThenTheMenu) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        GameWorld g(seed);
        startSeries(g);
        std::vector<int> loaded;
        std::vector<std::string> draws;
        for (int stage = 1; stage <= 3; ++stage) {
            // Passing the last index keeps the wait from ending at once on the stage that is still
            // active; -1 shuts out none for the first.
            int index = nextStage(g, loaded.empty() ? -1 : loaded.back());
            loaded.push_back(index);
            for (const std::string& l : takeLogLines(g, "RandomScene : "))
                draws.push_back(l);
            EXPECT_EQ(g.prefs().getInt(pref::ActualLevel.name), stage);
            // Scores are written here in place of play. The panel at the end is checked against
            // the stored total, 6 shown as "6.00".
            g.prefs().set(pref::ScoreLevel(stage), static_cast<float>(stage));
            g.prefs().setFloat(pref::ChallangeScore.name, 6.0f);
            g.component<ButtonManager>("UI/HUD")->StatsPanelNext();
        }
        EXPECT_EQ(std::set<int>(loaded.begin(), loaded.end()).size(), 3u);
        // Every draw is logged; a draw of a stage already played is logged and drawn again.
        std::set<int> played;
        size_t next = 0;
        // Replays the log against the stages that arrived. With draws 7, 7, 9, 7, 12 the repeats
        // are skipped and 7, 9, 12 must match loaded in order, leaving next at 3.
        for (const std::string& d : draws) {
            int n = std::stoi(d.substr(std::string("RandomScene : ").size()));
            EXPECT_GE(n, 5);
            EXPECT_LE(n, 13);
            if (played.count(n)) continue;
            // Must stop the test, not just note a failure: a fourth different draw would index
            // past the end of loaded.
            ASSERT_LT(next, loaded.size());
            EXPECT_EQ(n, loaded[next++]);
            played.insert(n);
        }
        EXPECT_EQ(next, 3u);
        // The record has five slots, and those not used hold 0.
        EXPECT_EQ(generator(g)->played(),
                  (std::vector<int>{loaded[0], loaded[1], loaded[2], 0, 0}));
        EXPECT_TRUE(showing(g, "UI/ChallangeResults"));
        EXPECT_EQ(g.component<engine::Text>("UI/ChallangeResults/Points")->text, "6.00");
        ASSERT_TRUE(g.tap("UI/ChallangeResults/Finish"));
        EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
        g.frames(1);
        EXPECT_EQ(generator(g), nullptr) << "the menu ends the series";
        // A hidden generator would also make the check above pass; its absence from the kept roots
        // shows that it is really gone.
        EXPECT_EQ(keptRoots(g), std::vector<std::string>{"LoadUI"});
    }
}

TEST(ChallengeSeries, BuildIndexZeroIsNeverDrawn) {
    GameWorld g;
    startMainMenu(g);
    // Three stages from a range that holds just 1, 2 and 3 use it up, so the sorted result is the
    // same whatever the order drawn.
    ASSERT_EQ(loadScene(g, generatorObject(0, 4, 3)), "");
    g.frames(1);
    ChallangeGenerator* gen = generator(g);
    ASSERT_NE(gen, nullptr);
    for (int i = 0; i < 3; ++i)
        gen->OpenNextStage();
    std::vector<int> drawn(gen->played().begin(), gen->played().begin() + 3);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));
}

TEST(ChallengeSeries, AGeneratorThatCouldNeverFinishIsRefusedNamingItsFields) {
    // The counts 6 and 0 lie just outside 1 to 5. The range 5 to 7 holds 5 and 6, and 0 to 3 holds
    // 1 and 2, each one short of three.
    struct Case {
        int start, end, stages;
        const char* error;
    } cases[] = {
        {5, 14, 6, "numberOfStages 6 must be from 1 to 5, the stages a series records"},
        {5, 14, 0, "numberOfStages 0 must be from 1 to 5, the stages a series records"},
        {5, 7, 3,
         "startSceneNum 5 to endSceneNum 7 (exclusive) holds 2 stages of build index 1 or more, "
         "fewer than numberOfStages 3"},
        {0, 3, 3,
         "startSceneNum 0 to endSceneNum 3 (exclusive) holds 2 stages of build index 1 or more, "
         "fewer than numberOfStages 3"},
        {5, 40, 3, "endSceneNum 40 reaches past the 16 scenes of the build list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        GameWorld g;
        EXPECT_EQ(loadScene(g, generatorObject(c.start, c.end, c.stages)),
                  std::string("series.json: Gen: ChallangeGenerator: ") + c.error);
        EXPECT_EQ(g.world().findNamed("Gen"), nullptr);
    }
}

TEST(ChallengeSeries, WithNothingLeftToDrawTheSeriesEndsWithItsTotalInsteadOfHanging) {
    GameWorld g;
    startSeries(g);
    int first = nextStage(g, -1);
    ChallangeGenerator* gen = generator(g);
    ASSERT_NE(gen, nullptr);
    // The range now holds only the stage just played.
    gen->startSceneNum = first;
    // Narrowed on the live generator, because a scene with one stage in range and three wanted
    // would be refused at load.
    gen->endSceneNum = first + 1;
    g.prefs().setFloat(pref::ChallangeScore.name, 4.5f);
    g.world().log().takeLines();
    g.component<ButtonManager>("UI/HUD")->StatsPanelNext();
    std::vector<std::string> why = takeLogLines(g, "ChallangeGenerator: no unplayed stage");
    EXPECT_EQ(why.size(), 1u);
    EXPECT_TRUE(showing(g, "UI/ChallangeResults"));
    EXPECT_EQ(g.component<engine::Text>("UI/ChallangeResults/Points")->text, "4.50");
    // The draw that found nothing is not recorded, so the count stays at the one stage played.
    EXPECT_EQ(gen->drawn(), 1);
}

TEST(ChallengeSeries, AFullRecordEndsTheSeriesAndOffTheStageGoesBackToTheMenu) {
    GameWorld g;
    startMainMenu(g);
    // Five stages fill the record while the range still has others left, so it is the full record
    // that ends this series, not a lack of stages.
    ASSERT_EQ(loadScene(g, generatorObject(1, 14, 5) + R"(, {"template": "menus/LoadUI"})"), "");
    g.frames(1);
    ChallangeGenerator* gen = generator(g);
    for (int i = 0; i < 5; ++i)
        gen->OpenNextStage();
    g.world().log().takeLines();
    gen->OpenNextStage();
    EXPECT_EQ(takeLogLines(g, "ChallangeGenerator: all 5 stages").size(), 1u);
    EXPECT_EQ(gen->drawn(), 5);
    EXPECT_TRUE(framesUntilScene(g, "MainMenu5"));
}

TEST(ChallengeSeries, ANewGeneratorReplacesOneLeftHiddenByASingleStage) {
    GameWorld g;
    startMainMenu(g);
    g.load("ChooseWeapon");
    g.frames(1);
    g.load("level 1");
    g.frames(2);
    // A single stage hides the kept generator; the menu's first-run step cannot find it then.
    ASSERT_EQ(generator(g), nullptr);
    g.load("MainMenu5");
    g.frames(1);
    EXPECT_EQ(keptRoots(g), (std::vector<std::string>{"LoadUI", "ChallengeGenerator"}));
    g.load("ChooseWeapon");
    g.frames(1);
    // A second generator beside the hidden one would list the name twice.
    EXPECT_EQ(keptRoots(g), (std::vector<std::string>{"LoadUI", "ChallengeGenerator"}));
    EXPECT_EQ(g.world().findAllTagged("ChallengeGenerator").size(), 1u);
}
