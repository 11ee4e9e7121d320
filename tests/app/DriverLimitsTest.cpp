// Hostile driver lines: numbers beyond any type, nesting that would run the stack out and
// requests for more work than one line may ask. Each gets an answer naming the argument and
// its range, and the driver carries on.
#include "tests/app/DriverSession.h"

using apptest::runDriver;

namespace {

// Sends the refused lines in one driver run, followed by three ordinary ones, so the same process
// has to keep working after every refusal. Answers are matched to lines by position: answer 0 is
// the scene load, answer i + 1 belongs to case i, and the follow-ups come after the last case.
TEST(DriverLimits, OutOfRangeNumbersAndOversizedLinesAreRefused) {
    auto dir = apptest::freshDataDir("driver_limits");
    struct Case {
        std::string line;
        const char* error;
    };
    // Several values would look harmless once cut to 32 bits: 4294967301 is 2^32 + 5 and would
    // turn into index 5, while 4294967297 is 2^32 + 1 and would turn into 1. A range check made
    // after narrowing would let them through. The expected text is a part of the message, not the
    // whole of it.
    const Case cases[] = {
        {R"({"cmd": "frames", "n": 1e400})", "malformed JSON: number overflow parsing '1e400'"},
        {R"({"cmd": "frames", "n": )" + std::string(30000, '[') + "}",
         "malformed JSON: arrays and objects nest deeper than 256 levels"},
        {R"({"cmd": "frames", "n": 1e7})", "whole number of frames from 0 to 100000 per line"},
        {R"({"cmd": "frames", "n": 100001})", "from 0 to 100000 per line"},
        {R"({"cmd": "seconds", "s": 100000})", "seconds from 0 to 1000 per line"},
        {R"({"cmd": "load", "index": 4294967301})",
         "\"index\" must be a whole number from 0 to 2147483647, got 4294967301"},
        {R"({"cmd": "load", "index": -1})", "\"index\" must be a whole number from 0"},
        {R"({"cmd": "device", "processors": 4294967297})",
         "\"processors\" must be a whole number from 1 to 2147483647, got 4294967297"},
        {R"({"cmd": "device", "memory_mb": 1e300})", "\"memory_mb\" must be a whole number"},
        {R"({"cmd": "prefs", "op": "set", "key": "k", "type": "int", "value": 18446744073709551615})",
         "an int preference needs a whole number from -2147483648 to 2147483647"},
        {R"({"cmd": "prefs", "op": "set", "key": "k", "type": "float", "value": 1e300})",
         "a float preference needs a number from -3.4e38 to 3.4e38, got 1e+300"},
        {R"({"cmd": "set", "path": "Counter", "component": "Counter", "field": "count", "value": 4294967297})",
         "Counter.count: expected an integer from -2147483648 to 2147483647, got 4294967297"},
        {R"({"cmd": "set", "path": "Counter", "component": "Counter", "field": "count", "value": -2147483649})",
         "Counter.count: expected an integer from"},
    };
    std::vector<std::string> lines = {R"({"cmd": "load", "scene": "EngineTest"})"};
    for (const Case& c : cases)
        lines.push_back(c.line);
    lines.push_back(R"({"cmd": "frames", "n": 100000})");
    lines.push_back(R"({"cmd": "prefs", "op": "dump"})");
    lines.push_back(
        R"({"cmd": "get", "path": "Counter", "component": "Counter", "field": "count"})");
    auto run = runDriver(lines, dir, "--scene EngineTest");
    // Must hold before any answer is read, since the checks below index by position.
    ASSERT_EQ(run.answers.size(), lines.size()) << run.stderrText;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& a = run[i + 1];
        // The nested-array line is over 30000 characters long, so messages quote only the first
        // 80.
        EXPECT_FALSE(apptest::ok(a)) << cases[i].line.substr(0, 80);
        EXPECT_NE(apptest::error(a).find(cases[i].error), std::string::npos)
            << cases[i].line.substr(0, 80) << " -> " << apptest::error(a);
    }
    const size_t after = std::size(cases) + 1;
    EXPECT_TRUE(apptest::ok(run[after])) << "the largest frame count a line may ask runs";
    EXPECT_GE(run[after].find("frame")->asInt(), 100000);
    // Both refused preference writes used the key "k", so its absence from the dump covers the int
    // and the float case at once.
    for (const engine::Value& k : run[after + 1].find("keys")->asArray())
        EXPECT_NE(k.find("key")->asString(), "k") << "a refused write was stored";
    // A wrapped 4294967297 would have left 1 here, and a wrapped -2147483649 would have left
    // 2147483647.
    EXPECT_EQ(run[after + 2].find("value")->asInt(), 0) << "the refused counts left it alone";
    EXPECT_EQ(run.exitCode, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
