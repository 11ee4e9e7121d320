// The test driver as a separate process: malformed lines, core commands and the exit code.
#include "tests/app/DriverSession.h"

using apptest::runDriver;

namespace {

// The script is one load, the bad lines in table order and one last scene question, so the answer
// to case i is run[i + 1]. Between them the cases cover text that is no JSON, JSON of the wrong
// shape, an unknown command, missing or unusable arguments, and names that the scene or the build
// list does not have.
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
    auto run = runDriver(lines, dir, "--scene EngineTest");
    // This must stop the test when it fails, because the lookups below pair answers with commands
    // by position. One line left unanswered would shift all the later ones onto the wrong case.
    ASSERT_EQ(run.answers.size(), lines.size()) << run.stderrText;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Answer 0 belongs to the load command.
        const auto& a = run[i + 1];
        EXPECT_FALSE(apptest::ok(a)) << cases[i].line;
        // A fragment is enough: the driver may put more words around it, and the failure text
        // shows the whole answer beside the line that caused it.
        EXPECT_NE(apptest::error(a).find(cases[i].error), std::string::npos)
            << cases[i].line << " -> " << apptest::error(a);
    }
    // A good answer after eleven bad lines shows the driver still reading, and the name shows that
    // the refused load of Atlantis left the current scene in place.
    EXPECT_TRUE(apptest::ok(run.answers.back()));
    EXPECT_EQ(run.answers.back().find("name")->asString(), "EngineTest");
    EXPECT_EQ(run.exitCode, 0);
    // Reached only when no ASSERT has returned early, so after such a failure the command file and
    // the driver's stderr stay in the folder to look at.
    std::filesystem::remove_all(dir);
}

// With a fixed frame time of 0.02 s, counts and times can be worked out: 30 frames are 0.6 s, one
// more second is 50 frames, so the count reaches 80 and the clock 80 * 0.02 = 1.6 s.
TEST(DriverTest, FramesSecondsAndQuit) {
    auto dir = apptest::freshDataDir("frames");
    auto run =
        runDriver({R"({"cmd": "scene"})", R"({"cmd": "frames", "n": 30})",
                   R"({"cmd": "seconds", "s": 1})", R"({"cmd": "quit"})", R"({"cmd": "scene"})"},
                  dir, "--frame-time 0.02");
    // Five commands go in and four answers come out: quit is itself answered, and the scene
    // question behind it is not.
    ASSERT_EQ(run.answers.size(), 4u) << "nothing is answered after quit";
    EXPECT_EQ(run[0].find("index")->asInt(), 0);
    EXPECT_EQ(run[1].find("frame")->asInt(), 30);
    EXPECT_EQ(run[2].find("frame")->asInt(), 80);
    EXPECT_NEAR(run[2].find("time")->asNumber(), 1.6, 1e-9);
    EXPECT_EQ(run.exitCode, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Two driver processes run one after the other on the same data folder. Whatever the second one
// answers can only have come from disk, which is what makes this a test of the saved store and not
// of values in memory.
TEST(DriverScenarioTest, TapAButtonAndKeepTheStoreAcrossARestart) {
    auto dir = apptest::freshDataDir("tap_store");
    auto first = runDriver(
        {R"({"cmd": "load", "scene": "EngineTest"})", R"({"cmd": "tap", "path": "Panel/Plus"})",
         R"({"cmd": "tap", "path": "Panel/PlusTen"})", R"({"cmd": "tap", "path": "Panel/Label"})",
         R"({"cmd": "get", "path": "Counter", "component": "Counter", "field": "count"})",
         R"({"cmd": "prefs", "op": "set", "type": "float", "key": "level 1BestScore", "value": 1.25})",
         R"({"cmd": "prefs", "op": "set", "type": "string", "key": "ChoosedGun", "value": "CR 85"})"},
        dir);
    ASSERT_EQ(first.answers.size(), 7u) << first.stderrText;
    EXPECT_EQ(first[1].find("hit")->asString(), "Panel/Plus");
    EXPECT_EQ(first[2].find("hit")->asString(), "Panel/PlusTen");
    EXPECT_TRUE(first[3].find("hit")->isNull()) << "a text is no button";
    // Plus adds 1 and PlusTen adds 10; the tap on the label hit no button and left the count
    // alone.
    EXPECT_EQ(first[4].find("value")->asInt(), 11);
    auto second =
        runDriver({R"({"cmd": "prefs", "op": "get", "type": "float", "key": "level 1BestScore"})",
                   R"({"cmd": "prefs", "op": "get", "type": "string", "key": "ChoosedGun"})",
                   R"({"cmd": "prefs", "op": "get", "type": "int", "key": "ChoosedGun"})"},
                  dir);
    ASSERT_EQ(second.answers.size(), 3u);
    EXPECT_DOUBLE_EQ(second[0].find("value")->asNumber(), 1.25);
    EXPECT_EQ(second[1].find("value")->asString(), "CR 85");
    // ChoosedGun holds the text "CR 85" here. Asking for it as an int gives the default and not an
    // error, as the previous answer gives the text for the very same key.
    EXPECT_EQ(second[2].find("value")->asInt(), 0) << "read with another type: 0";
    std::filesystem::remove_all(dir);
}

TEST(DriverScenarioTest, ADamagedStoreIsMovedAsideAndPlayStartsEmpty) {
    auto dir = apptest::freshDataDir("damaged");
    const std::string garbage = "this is not a preference store";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the driver starts and opens the store.
    std::ofstream(dir / "prefs.sqlite3") << garbage;
    auto run =
        runDriver({R"({"cmd": "prefs", "op": "dump"})", R"({"cmd": "log"})",
                   R"({"cmd": "prefs", "op": "set", "type": "int", "key": "Cases", "value": 3})"},
                  dir);
    ASSERT_EQ(run.answers.size(), 3u) << run.stderrText;
    EXPECT_TRUE(run[0].find("keys")->asArray().empty());
    bool told = false;
    // Level and text must match in the same log line; a warning about something else, or a plain
    // mention of the file, does not count.
    for (const auto& l : run[1].find("lines")->asArray())
        told |= l.find("level")->asString() == "warning" &&
                l.find("text")->asString().find("prefs.sqlite3") != std::string::npos;
    EXPECT_TRUE(told) << "the player is told in the log";
    // The damaged file is kept beside the new store, byte for byte.
    bool kept = false;
    // The new name of the damaged file is not assumed. The new store and the command file are
    // skipped, and the other files are compared whole with the garbage text, so stderr.txt is read
    // too but would have to hold exactly those bytes to pass.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().filename() == "prefs.sqlite3" || e.path().extension() == ".jsonl") continue;
        std::ifstream f(e.path());
        std::string content((std::istreambuf_iterator<char>(f)), {});
        kept |= content == garbage;
    }
    EXPECT_TRUE(kept);
    // The set command comes after the damage was found, so this shows that the replacement store
    // takes writes.
    EXPECT_TRUE(apptest::ok(run[2]));
    std::filesystem::remove_all(dir);
}

}  // namespace
