// The autoplay bot as a separate process: from the launch through the menus, the tutorial,
// chosen stages and a challenge series, through the player's inputs.
#include <map>
#include <regex>
#include <set>

#include "tests/app/DisplaySupport.h"
#include "tests/app/DriverSession.h"

namespace {

struct BotRun {
    std::vector<std::string> lines;
    int exitCode = -1;
};

// rangeday with the data folder dir; mode is how it is asked to play.
BotRun runBot(const std::filesystem::path& dir, const std::string& extra,
              const std::string& mode = "--headless --autoplay", const std::string& env = "") {
    std::string cmd = "env " + env + " ASAN_OPTIONS=detect_leaks=0 " + std::string(RD_BINARY_DIR) +
                      "/rangeday " + mode + " --data-dir '" + dir.string() + "' " + extra +
                      " 2> '" + (dir / "bot_stderr.txt").string() + "'";
    BotRun run;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        run.lines.push_back(line);
    }
    int status = ::pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The prices of the weapon screen's guns, as the game ships them.
std::map<std::string, int> shippedPrices() {
    std::ifstream f(std::string(RD_ASSETS_DIR) + "/scenes/ChooseWeapon.json");
    std::string text(std::istreambuf_iterator<char>(f), {});
    std::string err;
    auto scene = engine::parseJson(text, &err);
    std::map<std::string, int> prices;
    if (!scene) return prices;
    for (const engine::Value& o : scene->find("objects")->asArray())
        if (o.find("name") && o.find("name")->asString() == "Guns")
            for (const engine::Value& gun : o.find("children")->asArray())
                for (const engine::Value& c : gun.find("components")->asArray())
                    if (c.find("type")->asString() == "GunInfo")
                        prices[gun.find("name")->asString()] =
                            static_cast<int>(c.find("fields")->find("price")->asInt());
    return prices;
}

const std::regex kStageLine(
    R"re((stage|tutorial) (\d+) scene="([^"]+)" points=(\d+) time=\d\d:\d\d result=[0-9.]+ )re"
    R"re(best=[0-9.]+ shots=(\d+) hits=(\d+) level=\d+ first_shot=(none|\d+\.\d\d) )re"
    R"re(accuracy=([01]\.\d\d\d))re");

// A player who has finished a stage before: the play buttons no longer lead to the tutorial.
void returningPlayer(const std::filesystem::path& dir) {
    apptest::runDriver(
        {R"({"cmd": "prefs", "op": "set", "key": "GameStartsNumber", "type": "int", "value": 5})"},
        dir);
}

TEST(AutoplayTest, AFreshPlayerPlaysTheTutorialThenTheChosenStagesAndPaysForGunsWithCases) {
    auto dir = apptest::freshDataDir("autoplay");
    BotRun run = runBot(dir, "--stages 3 --seed 7");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    const char* scenes[] = {"Tutorial", "level 1", "level 2", "level 3"};
    int shots = 0;
    double fastest = 1e9;
    for (int i = 0; i < 4; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[i], m, kStageLine)) << run.lines[i];
        EXPECT_EQ(m[1], i == 0 ? "tutorial" : "stage");
        EXPECT_EQ(std::stoi(m[2]), i == 0 ? 1 : i);
        EXPECT_EQ(m[3], scenes[i]);
        EXPECT_GT(std::stoi(m[4]), 0) << run.lines[i];
        EXPECT_GT(std::stoi(m[6]), 0) << run.lines[i];
        shots += std::stoi(m[5]);
        // The bot shoots every stage: its first shot is timed, and it hits more than nothing.
        ASSERT_NE(m[7], "none") << run.lines[i];
        double first = std::stod(m[7]);
        EXPECT_GT(first, 0.0) << run.lines[i];
        fastest = std::min(fastest, first);
        EXPECT_GT(std::stod(m[8]), 0.0) << run.lines[i];
    }
    // The summary's first shot is the fastest of the stages'.
    std::smatch summaryShot;
    ASSERT_TRUE(
        std::regex_search(run.lines[4], summaryShot,
                          std::regex(" first_shot=(\\d+\\.\\d\\d) accuracy=[01]\\.\\d{3}$")))
        << run.lines[4];
    EXPECT_NEAR(std::stod(summaryShot[1]), fastest, 1e-9);
    EXPECT_EQ(run.lines[4].rfind("summary stages=4 completed=4 series=0 ", 0), 0u) << run.lines[4];

    // Every shot became a spent case; the guns the bot bought were paid for with them.
    std::map<std::string, int> prices = shippedPrices();
    ASSERT_EQ(prices.size(), 5u);
    std::vector<std::string> commands{
        R"({"cmd": "prefs", "op": "get", "key": "Cases", "type": "int"})",
        R"({"cmd": "prefs", "op": "get", "key": "GameStartsNumber", "type": "int"})"};
    for (const auto& [gun, price] : prices)
        commands.push_back(R"({"cmd": "prefs", "op": "get", "key": "Owned)" + gun +
                           R"(", "type": "int"})");
    auto after = apptest::runDriver(commands, dir);
    ASSERT_EQ(after.answers.size(), commands.size()) << after.stderrText;
    int spent = 0, owned = 0;
    size_t i = 2;
    for (const auto& [gun, price] : prices)
        if (after[i++].find("value")->asInt() > 0) {
            spent += price;
            ++owned;
        }
    EXPECT_GE(owned, 2) << "the free gun and at least one bought";
    // The bot skips every advertisement card, which credits nothing.
    std::smatch ads;
    ASSERT_TRUE(std::regex_search(run.lines[4], ads, std::regex(" ads=(\\d+) "))) << run.lines[4];
    EXPECT_GE(std::stoi(ads[1]), 3) << "one on each way back to the menu";
    EXPECT_EQ(after[0].find("value")->asInt(), shots - spent);
    EXPECT_EQ(after[1].find("value")->asInt(), 5);
    std::filesystem::remove_all(dir);
}

TEST(AutoplayTest, ASeriesPlaysThreeDifferentStagesAndPrintsItsTotal) {
    auto dir = apptest::freshDataDir("autoplay_series");
    BotRun run = runBot(dir, "--series 1 --seed 3");
    ASSERT_EQ(run.exitCode, 0);
    // The tutorial, the series' three stages, its total, the summary.
    ASSERT_EQ(run.lines.size(), 6u);
    std::set<std::string> stages;
    for (int i = 1; i <= 3; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[i], m, kStageLine)) << run.lines[i];
        stages.insert(m[3]);
    }
    EXPECT_EQ(stages.size(), 3u) << "no stage twice in a series";
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        run.lines[4], m, std::regex(R"re(series 1 total=[0-9]+\.[0-9][0-9] stages="([^"]+)")re")))
        << run.lines[4];
    EXPECT_EQ(run.lines[5].rfind("summary stages=4 completed=4 series=1 ", 0), 0u) << run.lines[5];
    std::filesystem::remove_all(dir);
}

// Every stage and the tutorial, each played once straight from its scene: the
// bot walks the positions in order (around the walls), taps the tutorial's
// hints away and ends the stage with points.
TEST(AutoplayTest, EveryStageAndTheTutorialIsCompletedWithPoints) {
    const char* const stages[] = {"level 1", "level 2", "level 3", "level 4", "level 5",
                                  "level 6", "level 7", "level 8", "level 9", "Tutorial"};
    const std::regex line(R"re(stage 1 scene="([^"]+)" points=(\d+) .*)re");
    for (const char* stage : stages) {
        SCOPED_TRACE(stage);
        auto dir = apptest::freshDataDir("autoplay_each");
        BotRun run = runBot(dir, std::string("--scene '") + stage + "' --seed 3");
        std::ifstream e(dir / "bot_stderr.txt");
        std::string err(std::istreambuf_iterator<char>(e), {});
        EXPECT_EQ(run.exitCode, 0) << err;
        ASSERT_EQ(run.lines.size(), 2u) << err;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[0], m, line)) << run.lines[0];
        EXPECT_EQ(m[1], stage);
        EXPECT_GT(std::stoi(m[2]), 0) << run.lines[0];
        EXPECT_EQ(run.lines[1].rfind("summary stages=1 completed=1 ", 0), 0u) << run.lines[1];
        std::filesystem::remove_all(dir);
    }
}

TEST(AutoplayTest, AStageWithoutItsLastFiringPositionIsGivenUpWithAReason) {
    auto dir = apptest::freshDataDir("autoplay_broken");
    auto assets = dir / "assets";
    std::filesystem::copy(RD_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    // The last position's volume loses its tag: the stage has no last position.
    auto scene = assets / "templates" / "stage" / "LastFiringStage.json";
    std::string text;
    {
        std::ifstream f(scene);
        text.assign(std::istreambuf_iterator<char>(f), {});
    }
    const std::string from = R"("tag": "LastFiringStage")";
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), R"("tag": "FiringStage")");
    std::ofstream(scene) << text;

    returningPlayer(dir);
    BotRun run = runBot(dir, "--stages 2 --assets '" + assets.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1u) << "no stage line, only the summary";
    EXPECT_EQ(run.lines[0].rfind("summary stages=1 completed=0 ", 0), 0u) << run.lines[0];
    std::ifstream e(dir / "bot_stderr.txt");
    std::string err(std::istreambuf_iterator<char>(e), {});
    EXPECT_NE(err.find("stage 1 could not be completed: the stage has no LastFiringStage"),
              std::string::npos)
        << err;
    std::filesystem::remove_all(dir);
}

std::string stderrOf(const std::filesystem::path& dir) {
    std::ifstream e(dir / "bot_stderr.txt");
    return std::string(std::istreambuf_iterator<char>(e), {});
}

// A plain launch on a machine without a display falls back to the bot; it
// must play exactly the frames an explicit headless run plays, whatever the
// machine's load (the scene files are then read on the frame thread).
TEST(AutoplayTest, APlainLaunchWithoutADisplayPlaysAsHeadlessDoes) {
    for (const char* seed : {"3", "11"}) {
        SCOPED_TRACE(seed);
        auto plainDir = apptest::freshDataDir("fallback_plain");
        auto headlessDir = apptest::freshDataDir("fallback_headless");
        returningPlayer(plainDir);
        returningPlayer(headlessDir);
        BotRun plain = runBot(plainDir, std::string("--seed ") + seed, "",
                              "-u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy");
        BotRun headless = runBot(headlessDir, std::string("--seed ") + seed);
        EXPECT_EQ(plain.exitCode, 0);
        EXPECT_EQ(headless.exitCode, 0);
        ASSERT_EQ(plain.lines.size(), 2u) << stderrOf(plainDir);
        EXPECT_EQ(plain.lines, headless.lines);
        EXPECT_NE(stderrOf(plainDir).find("going on headless"), std::string::npos);
        std::filesystem::remove_all(plainDir);
        std::filesystem::remove_all(headlessDir);
    }
}

// With a display the bot plays in the window: the same lines as headless, a
// picture of its view in the middle of the stage, and one line (not the sound
// library's own) when no sound device opens.
TEST(AutoplayTest, WithADisplayTheBotPlaysInTheWindowAndEnds) {
    if (!apptest::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    ASSERT_EQ(apptest::startDisplay(), "");
    auto windowDir = apptest::freshDataDir("demo_window");
    auto headlessDir = apptest::freshDataDir("demo_headless");
    returningPlayer(windowDir);
    returningPlayer(headlessDir);
    std::string shot = (windowDir / "mid.png").string();
    // A sound device that is not there, so the sound library has something to say.
    BotRun window = runBot(windowDir, "--seed 5 --fps 0 --screenshot '" + shot + "' --frames 400",
                           "--autoplay", "SDL_AUDIODRIVER=alsa AUDIODEV=rangeday_no_such_device");
    BotRun headless = runBot(headlessDir, "--seed 5");
    std::string errors = stderrOf(windowDir);
    EXPECT_EQ(window.exitCode, 0) << errors;
    ASSERT_EQ(window.lines.size(), 2u) << errors;
    EXPECT_EQ(window.lines, headless.lines);
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
    size_t silent = errors.find("playing without sound");
    if (silent != std::string::npos) {
        EXPECT_EQ(errors.find("playing without sound", silent + 1), std::string::npos) << errors;
    }

    apptest::Picture p;
    std::string err;
    ASSERT_TRUE(apptest::readPng(shot, &p, &err)) << err;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    // Compressed: a quarter of the 3,687,468 bytes the raw frame would take, at most.
    EXPECT_LE(std::filesystem::file_size(shot), 3687468u / 4);
    // The stage seen from the player's eyes: the sky above the range's
    // ground, the HUD's bar on top (the menus show none of these).
    const uint8_t* sky = p.at(640, 150);
    const uint8_t* ground = p.at(100, 690);
    EXPECT_GT(sky[2], sky[0] + 40) << "blue sky";
    EXPECT_GT(ground[0], ground[2] + 40) << "brown ground";
    std::filesystem::remove_all(windowDir);
    std::filesystem::remove_all(headlessDir);
}

}  // namespace
