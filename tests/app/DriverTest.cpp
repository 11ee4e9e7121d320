// The test driver as a separate process: malformed lines, core commands and the exit code.
#include "tests/app/DriverSession.h"

using apptest::runDriver;

namespace {

TEST(DriverTest, BadLinesAreAnsweredAndNeverEndTheDriver) {
    auto dir = apptest::freshDataDir("bad_lines");
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"not json", "malformed JSON"},
        {"[1, 2]", "a command must be a JSON object"},
        {R"({"nocmd": 1})", "missing \"cmd\""},
        {R"({"cmd": "fly"})", "unknown command 'fly'"},
        {R"({"cmd": "frames"})", "missing argument \"n\""},
        {R"({"cmd": "frames", "n": "ten"})", "must be a number"},
        {R"({"cmd": "frames", "n": -1})", "whole number"},
        {R"({"cmd": "object"})", "missing argument \"path\""},
        {R"({"cmd": "get", "path": "Nowhere", "component": "X", "field": "y"})",
         "no active object named 'Nowhere'"},
        {R"({"cmd": "get", "path": "Counter", "component": "Nope", "field": "y"})",
         "unknown component type 'Nope'"},
        {R"({"cmd": "load", "scene": "Atlantis"})", "not in the build list"},
    };
    std::vector<std::string> lines = {R"({"cmd": "load", "scene": "EngineTest"})"};
    for (const Case& c : cases)
        lines.push_back(c.line);
    lines.push_back(R"({"cmd": "scene"})");
    auto run = runDriver(lines, dir);
    ASSERT_EQ(run.answers.size(), lines.size()) << run.stderrText;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& a = run[i + 1];
        EXPECT_FALSE(apptest::ok(a)) << cases[i].line;
        EXPECT_NE(apptest::error(a).find(cases[i].error), std::string::npos)
            << cases[i].line << " -> " << apptest::error(a);
    }
    EXPECT_TRUE(apptest::ok(run.answers.back()));
    EXPECT_EQ(run.answers.back().find("name")->asString(), "EngineTest");
    EXPECT_EQ(run.exitCode, 0);
    std::filesystem::remove_all(dir);
}

TEST(DriverTest, FramesSecondsAndQuit) {
    auto dir = apptest::freshDataDir("frames");
    auto run =
        runDriver({R"({"cmd": "scene"})", R"({"cmd": "frames", "n": 30})",
                   R"({"cmd": "seconds", "s": 1})", R"({"cmd": "quit"})", R"({"cmd": "scene"})"},
                  dir, "--frame-time 0.02");
    ASSERT_EQ(run.answers.size(), 4u) << "nothing is answered after quit";
    EXPECT_EQ(run[0].find("index")->asInt(), 0);
    EXPECT_EQ(run[1].find("frame")->asInt(), 30);
    EXPECT_EQ(run[2].find("frame")->asInt(), 80);
    EXPECT_NEAR(run[2].find("time")->asNumber(), 1.6, 1e-9);
    EXPECT_EQ(run.exitCode, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
