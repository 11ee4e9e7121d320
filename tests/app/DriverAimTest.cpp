// The driver's aim command: after it a shot strikes the zone asked for, whichever way the
// player stood and turned before, and a bad path is refused.
#include "tests/app/DriverSession.h"

using apptest::ok;
using apptest::runDriver;

namespace {

std::string command(const std::string& cmd, const std::string& path, const std::string& rest) {
    return R"({"cmd": ")" + cmd + R"(", "path": ")" + path + "\"" + rest + "}";
}

TEST(DriverAimTest, AShotAfterAimingStrikesTheZoneAimedAt) {
    auto dir = apptest::freshDataDir("driver_aim");
    struct Target {
        const char* holder;  // the object counting the hits (a steel plate counts its own)
        const char* zone;
    };
    // From off to one side each needs a turn to the left or the right, up or down.
    const Target targets[] = {{"Targets/Paper 1", "Targets/Paper 1/Alpha"},
                              {"Targets/Paper 3", "Targets/Paper 3/Alpha"},
                              {"Targets/Steel 2/Plate", "Targets/Steel 2/Plate"},
                              {"Targets/Paper 2", "Targets/Paper 2/Alpha"}};
    std::vector<std::string> lines = {
        R"({"cmd": "load", "scene": "level 1"})",
        R"({"cmd": "frames", "n": 2})",
        R"({"cmd": "teleport", "path": "Player", "position": [1.5, 0.95, 2]})",
        R"({"cmd": "frames", "n": 2})",
        command("set", "#Guns/Mlock 19",
                R"(, "component": "Gun", "field": "gunSpread", "value": 0)"),
        command("set", "Player",
                R"(, "component": "PlayerController", "field": "playerSpread", "value": 0)")};
    std::vector<size_t> aimed;
    for (const Target& t : targets) {
        aimed.push_back(lines.size());
        lines.push_back(command("aim", t.zone, ""));
        lines.push_back(
            command("call", "#Guns/Mlock 19", R"(, "component": "Gun", "op": "Shoot")"));
        lines.push_back(
            command("get", t.holder, R"(, "component": "HitsCounter", "field": "hits")"));
        lines.push_back(
            command("get", t.zone, R"(, "component": "TargetValues", "field": "scoreValue")"));
        lines.push_back(
            command("get", "Player", R"(, "component": "PlayerController", "field": "score")"));
    }
    size_t bad = lines.size();
    lines.push_back(command("aim", "Targets/Nothing", ""));

    auto run = runDriver(lines, dir);
    ASSERT_EQ(run.answers.size(), lines.size()) << run.stderrText;
    for (size_t i = 0; i < bad; ++i)
        ASSERT_TRUE(ok(run[i])) << lines[i] << " -> " << apptest::error(run[i]);
    EXPECT_FALSE(ok(run[bad])) << "an unknown object cannot be aimed at";

    int64_t score = 0;
    for (size_t k = 0; k < std::size(targets); ++k) {
        SCOPED_TRACE(targets[k].zone);
        size_t i = aimed[k];
        double pitch = run[i].find("xRotation")->asNumber();
        EXPECT_GE(pitch, -90.0);
        EXPECT_LE(pitch, 60.0);
        EXPECT_EQ(run[i + 2].find("value")->asInt(), 1);
        // A hip shot doubles the zone's value: only a hit on the zone itself gives that.
        int64_t now = run[i + 4].find("value")->asInt();
        EXPECT_EQ(now - score, 2 * run[i + 3].find("value")->asInt());
        score = now;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
