// The whole road of the game through the test driver, from a fresh data
// folder: the launch, the tutorial through the loading screen, a challenge
// series with its total, and a single stage whose best result the menu lists.
#include <set>

#include "engine/core/TextFormat.h"

#include "tests/app/DriverScript.h"

using apptest::field;
using apptest::ok;
using apptest::reached;
using apptest::runDriver;
using apptest::Script;

namespace {

// The roots without the online services' objects, which the menu keeps for the whole launch.
std::vector<std::string> menuRoots(std::vector<std::string> roots) {
    // The list comes in by value, so the caller's answer stays as it was. erase_if keeps the order
    // of what remains, which the checks on roots[0] and roots[1] depend on.
    std::erase_if(roots, [](const std::string& r) {
        return r == "CloudSave" || r == "PlayServices" || r == "AdsManager";
    });
    return roots;
}

// The stage's end, pressed through its handlers: stats panel, result, next, next.
void endStage(Script& s) {
    // The four handlers go in the order the panels appear. The indexes that call returns are
    // dropped here; a refused call still shows up in the test's loop over all the answers.
    s.call("UI/HUD", "ButtonManager", "EndRound");
    s.call("UI/HUD", "ButtonManager", "EnableScorePanel");
    s.call("UI/HUD", "ButtonManager", "ScorePanelNext");
    s.call("UI/HUD", "ButtonManager", "StatsPanelNext");
}

// An index that is not an integer becomes -1, which lies below the expected range of 5 to 13 and
// so fails the check on the series' stages.
int sceneIndex(const engine::Value& answer) {
    const engine::Value& v = field(answer, "index");
    return v.isInt() ? static_cast<int>(v.asInt()) : -1;
}

// Only a boolean true counts as active. A value of another type reads as false, so a check that a
// panel is up cannot pass on an answer without the flag.
bool active(const engine::Value& answer) {
    const engine::Value& v = field(answer, "active");
    return v.isBool() && v.asBool();
}

// A value that is not an array gives an empty list. An entry that is not a string becomes "?" and
// keeps its place, so the positions of the entries after it do not shift.
std::vector<std::string> strings(const engine::Value& list) {
    std::vector<std::string> out;
    if (list.isArray())
        for (const engine::Value& v : list.asArray())
            out.push_back(v.isString() ? v.asString() : "?");
    return out;
}

}  // namespace

// The script is written out in full before anything runs. Each size_t kept on the way is the index
// of a script line, and the same index picks that line's answer out of run afterwards.
TEST(MenuDriverTest, FromTheLaunchThroughTheTutorialASeriesAndAStageToTheBestResults) {
    auto dir = apptest::freshDataDir("menu_road");
    Script s;
    auto menu = s.waitForScene(30);
    size_t loaders = s.add(R"({"cmd": "find", "component": "LevelLoader"})");

    // A new player's first play is the tutorial, through the loading screen.
    s.tap("MenuButtons/NewGame");
    // Asked straight after the tap and before the wait for the tutorial, while the loading screen
    // should still be up. The same path is asked again once the scene has come, when it must be
    // inactive.
    size_t loadingUp = s.object("LoadUI/LoadingScreen");
    auto tutorial = s.waitForScene(20);
    s.frames(2);
    size_t loadingDown = s.object("LoadUI/LoadingScreen");
    size_t inTutorial = s.scene();
    endStage(s);
    auto backFromTutorial = s.waitForScene(10);

    // A series: the weapon screen, the free gun claimed and chosen, three stages, the total.
    s.tap("MenuButtons/NewGame");
    // The same menu button led to the tutorial the first time; with the tutorial played it must
    // now lead to the weapon choice.
    size_t weapon = s.scene();
    size_t generators = s.add(R"({"cmd": "find", "component": "ChallangeGenerator"})");
    // One button does both steps: the first tap claims the gun, the second chooses it. The single
    // stage further down needs one tap, since the gun is owned by then.
    s.tap("Guns/Mlock 19/Choose");
    s.tap("Guns/Mlock 19/Choose");
    std::vector<size_t> seriesStages;
    // Each pass gives the next stage 60 frames to load, notes the scene and ends the stage. Ending
    // the first two leads to another stage, ending the third to the total, so the results panel is
    // looked up only after the loop.
    for (int i = 0; i < 3; ++i) {
        s.frames(60);
        seriesStages.push_back(s.scene());
        s.frames(2);
        endStage(s);
    }
    size_t total = s.object("UI/ChallangeResults");
    size_t totalText = s.object("UI/ChallangeResults/Points");
    s.tap("UI/ChallangeResults/Finish");
    auto afterSeries = s.waitForScene(10);
    size_t rootsAfterSeries = s.scene();

    // A single stage from the stage choice, played long enough to leave a best result.
    s.tap("MenuButtons/ChooseStage");
    size_t choice = s.scene();
    s.tap("Panels/Panel1/Stage2");
    size_t weaponAgain = s.scene();
    s.tap("Guns/Mlock 19/Choose");
    auto stage = s.waitForScene(20);
    s.frames(5);
    // The player is put on the start position, and given three frames there, before the ready
    // button is tapped.
    s.add(R"({"cmd": "teleport", "path": "Player", "to": "StartPosition"})");
    s.frames(3);
    s.tap("UI/HUD/ShooterReady");
    s.seconds(10);
    // The score is written straight into the player's component, so the stage needs no shooting to
    // leave a result above zero.
    s.set("Player", "PlayerController", "score", "40");
    s.seconds(2);
    // The same four handlers as in endStage, written out here so that each panel can be looked up
    // between the call that opens it and the call that leaves it.
    s.call("UI/HUD", "ButtonManager", "EndRound");
    s.call("UI/HUD", "ButtonManager", "EnableScorePanel");
    size_t scorePanel = s.object("UI/ScorePanel");
    s.call("UI/HUD", "ButtonManager", "ScorePanelNext");
    size_t statsPanel = s.object("UI/StatsPanel");
    s.call("UI/HUD", "ButtonManager", "StatsPanelNext");
    auto finalMenu = s.waitForScene(10);
    size_t best = s.pref("float", "level 2BestScore");
    s.tap("MenuButtons/BestResults");
    size_t listed = s.object("OfflineResultsPanel/Stage2");
    // The log is asked for last, so that it can hold the lines of the whole run.
    size_t log = s.add(R"({"cmd": "log"})");

    auto run = runDriver(s.lines, dir);
    // The test stops here if the driver answered fewer lines than it was sent, because every kept
    // index below assumes one answer for each line.
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    for (size_t i = 0; i < run.answers.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << s.lines[i] << " -> " << apptest::error(run[i]);

    EXPECT_TRUE(reached(run, menu, "MainMenu5"));
    EXPECT_EQ(strings(field(run[loaders], "paths")), std::vector<std::string>{"LoadUI"});
    EXPECT_TRUE(active(run[loadingUp]));
    EXPECT_TRUE(reached(run, tutorial, "Tutorial"));
    EXPECT_FALSE(active(run[loadingDown]));
    EXPECT_EQ(field(run[inTutorial], "name").asString(), "Tutorial");
    EXPECT_TRUE(reached(run, backFromTutorial, "MainMenu5"));

    EXPECT_EQ(field(run[weapon], "name").asString(), "ChooseWeapon");
    EXPECT_EQ(strings(field(run[generators], "paths")),
              std::vector<std::string>{"ChallengeGenerator"});
    // A set drops repeats: indexes 7, 9 and 7 would leave two entries, so a size of three proves
    // that no stage came twice.
    std::set<int> drawn;
    for (size_t at : seriesStages) {
        int index = sceneIndex(run[at]);
        EXPECT_GE(index, 5);
        EXPECT_LE(index, 13);
        drawn.insert(index);
        // The loader and the series' generator are kept, first among the roots.
        std::vector<std::string> roots = menuRoots(strings(field(run[at], "roots")));
        // Fewer than two roots ends the test here, before roots[0] and roots[1] are read.
        ASSERT_GE(roots.size(), 2u);
        EXPECT_EQ(roots[0], "LoadUI");
        EXPECT_EQ(roots[1], "ChallengeGenerator");
    }
    EXPECT_EQ(drawn.size(), 3u) << "three different stages";
    EXPECT_TRUE(active(run[total]));
    EXPECT_TRUE(field(run[totalText], "text").isString());
    EXPECT_TRUE(reached(run, afterSeries, "MainMenu5"));
    std::vector<std::string> roots = menuRoots(strings(field(run[rootsAfterSeries], "roots")));
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots[0], "LoadUI");
    EXPECT_EQ(std::count(roots.begin(), roots.end(), "ChallengeGenerator"), 0)
        << "the menu ended the series";

    EXPECT_EQ(field(run[choice], "name").asString(), "ChooseStage");
    EXPECT_EQ(field(run[weaponAgain], "name").asString(), "ChooseWeapon");
    EXPECT_TRUE(reached(run, stage, "level 2"));
    EXPECT_TRUE(active(run[scorePanel]));
    EXPECT_TRUE(active(run[statsPanel]));
    EXPECT_TRUE(reached(run, finalMenu, "MainMenu5"));
    double value = field(run[best], "value").asNumber();
    EXPECT_GT(value, 0);
    EXPECT_TRUE(active(run[listed]));
    // The listed text is compared with the stored number put through the engine's own formatting,
    // so the test needs no fixed score.
    EXPECT_EQ(field(run[listed], "text").asString(),
              engine::formatFixed2(static_cast<float>(value)));
    // rfind with position 0 can match only at the start of the text, which makes it a prefix test.
    // A redraw adds a line of its own, hence at least three and not exactly three.
    size_t draws = 0;
    for (const engine::Value& l : field(run[log], "lines").asArray())
        if (field(l, "text").asString().rfind("RandomScene : ", 0) == 0) ++draws;
    EXPECT_GE(draws, 3u) << "every draw of the series is logged, redraws too";
    std::filesystem::remove_all(dir);
}

TEST(MenuDriverTest, FindByComponentNamesAnUnknownTypeAndSceneListsTheKeptRootsFirst) {
    auto dir = apptest::freshDataDir("menu_find");
    Script s;
    s.waitForScene(30);
    size_t unknown = s.add(R"({"cmd": "find", "component": "NoSuchThing"})");
    size_t buttons = s.add(R"({"cmd": "find", "component": "ButtonManager"})");
    size_t scene = s.scene();
    auto run = runDriver(s.lines, dir);
    // Only the count is checked for the whole script. The usual loop over ok would not fit, since
    // the query for the unknown type is meant to fail and its error text is compared.
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    EXPECT_EQ(apptest::error(run[unknown]), "unknown component type 'NoSuchThing'");
    EXPECT_EQ(strings(field(run[buttons], "paths")), std::vector<std::string>{"MenuButtons"});
    std::vector<std::string> roots = menuRoots(strings(field(run[scene], "roots")));
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "LoadUI");
    EXPECT_NE(std::find(roots.begin(), roots.end(), "MenuButtons"), roots.end());
    std::filesystem::remove_all(dir);
}
