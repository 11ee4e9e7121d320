// The autoplay bot as a separate process: three stages played through the player's inputs.
#include <regex>

#include "tests/app/DriverSession.h"

namespace {

struct BotRun {
    std::vector<std::string> lines;
    int exitCode = -1;
};

BotRun runBot(const std::filesystem::path& dir, const std::string& extra) {
    std::string cmd = std::string(RD_BINARY_DIR) + "/rangeday --headless --autoplay --data-dir '" +
                      dir.string() + "' " + extra + " 2> '" + (dir / "bot_stderr.txt").string() +
                      "'";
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

TEST(AutoplayTest, ThreeStagesScoreAndCreditTheirCases) {
    auto dir = apptest::freshDataDir("autoplay");
    BotRun run = runBot(dir, "--stages 3 --seed 7");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    const std::regex stage(
        R"(stage (\d) scene="level 1" points=(\d+) time=\d\d:\d\d result=[0-9.]+ best=[0-9.]+ )"
        R"(shots=(\d+) hits=(\d+) level=\d+)");
    int shots = 0;
    for (int i = 0; i < 3; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[i], m, stage)) << run.lines[i];
        EXPECT_EQ(std::stoi(m[1]), i + 1);
        EXPECT_GT(std::stoi(m[2]), 0) << run.lines[i];
        EXPECT_GT(std::stoi(m[4]), 0) << run.lines[i];
        shots += std::stoi(m[3]);
    }
    EXPECT_EQ(run.lines[3].rfind("summary stages=3 completed=3 ", 0), 0u) << run.lines[3];

    // Every shot of the three stages became a spent case in the player's store.
    auto after = apptest::runDriver(
        {R"({"cmd": "prefs", "op": "get", "key": "Cases", "type": "int"})",
         R"({"cmd": "prefs", "op": "get", "key": "GameStartsNumber", "type": "int"})"},
        dir);
    ASSERT_EQ(after.answers.size(), 2u) << after.stderrText;
    EXPECT_EQ(after[0].find("value")->asInt(), shots);
    EXPECT_GT(shots, 0);
    EXPECT_EQ(after[1].find("value")->asInt(), 5);
    std::filesystem::remove_all(dir);
}

TEST(AutoplayTest, AStageWithoutItsLastFiringPositionIsGivenUpWithAReason) {
    auto dir = apptest::freshDataDir("autoplay_broken");
    auto assets = dir / "assets";
    std::filesystem::copy(RD_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    auto scene = assets / "scenes" / "level1.json";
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

    BotRun run = runBot(dir, "--stages 2 --assets '" + assets.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1u) << "no stage line, only the summary";
    EXPECT_EQ(run.lines[0].rfind("summary stages=2 completed=0 ", 0), 0u) << run.lines[0];
    std::ifstream e(dir / "bot_stderr.txt");
    std::string err(std::istreambuf_iterator<char>(e), {});
    EXPECT_NE(err.find("stage 1 could not be completed: the stage has no LastFiringStage"),
              std::string::npos)
        << err;
    std::filesystem::remove_all(dir);
}

}  // namespace
