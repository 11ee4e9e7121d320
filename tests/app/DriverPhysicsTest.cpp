// The physics test scene through the driver: the joystick walks the character into the
// trigger volume and out again, teleports are noticed, and ray casts respect layer masks
// and triggers.
#include "tests/app/DriverSession.h"

using apptest::runDriver;

namespace {

// Builds a "get" line by plain joining with no JSON escaping, so the three names must not contain
// quotes or backslashes.
std::string field(const char* path, const char* component, const char* name) {
    return std::string(R"({"cmd": "get", "path": ")") + path + R"(", "component": ")" + component +
           R"(", "field": ")" + name + R"("})";
}

// Answers -1 when the value is missing or not an integer. The counts compared here are 0, 1 or 2,
// so a failed read can't pass for a real count.
int64_t intValue(const engine::Value& answer) {
    const engine::Value* v = answer.find("value");
    return v && v->isInt() ? v->asInt() : -1;
}

// Plays one fixed script and then checks its answers by index, so a line added or removed in the
// script shifts every later index, including the numbers in its comments. The counters are never
// reset: the walk brings enters and exits to 1 each, and the teleports bring them to 2.
TEST(DriverPhysicsTest, TheJoystickWalksTheCharacterThroughTheVolumeOnce) {
    auto dir = apptest::freshDataDir("physics_walk");
    auto run = runDriver(
        {
            R"({"cmd": "load", "scene": "PhysicsTest"})",
            R"({"cmd": "frames", "n": 10})",
            R"({"cmd": "joystick", "h": 0, "v": 1})",
            R"({"cmd": "seconds", "s": 1.2})",
            field("Volume", "TriggerLog", "enters"),  // 4: inside now
            field("Volume", "TriggerLog", "exits"),
            R"({"cmd": "seconds", "s": 1.3})",
            R"({"cmd": "joystick", "release": true})",
            R"({"cmd": "frames", "n": 10})",
            field("Volume", "TriggerLog", "enters"),  // 9: out again
            field("Volume", "TriggerLog", "exits"),
            field("Volume", "TriggerLog", "lastOther"),
            field("Walker", "JoystickWalker", "enters"),
            field("Walker", "JoystickWalker", "exits"),
            R"({"cmd": "object", "path": "Walker"})",  // 14
            // Teleported into the volume and out: noticed at the next physics step.
            R"({"cmd": "teleport", "path": "Walker", "to": "Volume"})",
            R"({"cmd": "frames", "n": 2})",
            field("Volume", "TriggerLog", "enters"),  // 17
            R"({"cmd": "teleport", "path": "Walker", "position": [0, 0.1, -3]})",
            R"({"cmd": "frames", "n": 2})",
            field("Volume", "TriggerLog", "exits"),  // 20
            R"({"cmd": "teleport", "path": "Nobody", "position": [0, 0, 0]})",
            R"({"cmd": "teleport", "path": "Walker"})",
        },
        dir);
    // 21 lines that must succeed (0 to 20) and two that must be refused (21 and 22).
    ASSERT_EQ(run.answers.size(), 23u) << run.stderrText;
    for (size_t i = 0; i < 21; ++i)
        EXPECT_TRUE(apptest::ok(run[i])) << i << ": " << apptest::error(run[i]);
    // Read after 1.2 seconds of walking, with the character still inside: one enter and no exit
    // yet.
    EXPECT_EQ(intValue(run[4]), 1);
    EXPECT_EQ(intValue(run[5]), 0);
    // Still 1 after another 1.3 seconds, so staying in the volume for many frames is not counted
    // as entering again.
    EXPECT_EQ(intValue(run[9]), 1);
    EXPECT_EQ(intValue(run[10]), 1);
    EXPECT_EQ(run[11].find("value")->asString(), "Walker");
    // The walker keeps its own counts, so both sides of the contact must have been told of it
    // once.
    EXPECT_EQ(intValue(run[12]), 1);
    EXPECT_EQ(intValue(run[13]), 1);
    auto walked = run[14].find("position")->asVec3();
    ASSERT_TRUE(walked);
    // Bounds rather than an exact place: the walk must carry the character clear of the far side
    // at z 6, yet stop before z 11.35.
    EXPECT_GT(walked->z, 7.0f) << "past the volume (z 4 to 6)";
    EXPECT_LT(walked->z, 11.75f - 0.4f) << "short of the wall";
    EXPECT_NEAR(walked->x, 0, 1e-3f);
    auto teleported = run[15].find("position")->asVec3();
    ASSERT_TRUE(teleported);
    // The teleport's own answer already holds the new position, before the next frames run. With
    // "to", that is the target's place, here z 5, the middle of the volume.
    EXPECT_NEAR(teleported->z, 5, 1e-4f);
    // Two frames after each teleport are enough for the counters to catch up: the jump in makes
    // the second enter, and the jump out to z -3 the second exit.
    EXPECT_EQ(intValue(run[17]), 2);
    EXPECT_EQ(intValue(run[20]), 2);
    EXPECT_NE(apptest::error(run[21]).find("no active object named 'Nobody'"), std::string::npos);
    // A teleport with neither "to" nor "position" is refused with a message that names the
    // argument.
    EXPECT_NE(apptest::error(run[22]).find("\"position\""), std::string::npos);
    EXPECT_EQ(run.exitCode, 0);
    std::filesystem::remove_all(dir);
}

// Sends the valid rays and the malformed ones in a single run. The first two answers belong to the
// load and the frames, so case i is answer i + 2, and the malformed lines follow after the last
// case.
TEST(DriverPhysicsTest, RayCastsRespectMasksAndTriggers) {
    auto dir = apptest::freshDataDir("physics_rays");
    // One ray and what it must strike. The cases reuse a few rays and vary one argument at a time,
    // so a differing result comes from that argument: from x -4 along z, the default mask passes
    // the screen and reaches the wall, -1 stops at the screen, and 512 (1 << 9, layer 9) picks out
    // the wall.
    struct Case {
        const char* line;
        const char* path;      // the struck object, or "" for no hit
        const char* collider;  // the collider's object
        bool trigger;
    };
    // The volume stands at z 4..6 over the floor; the screen (layer Ignore Raycast) at
    // x -4, z 3; the wall (layer MovableTargets, 9) at z 12; the crate's collider is its
    // child Body.
    const Case cases[] = {
        {R"({"cmd": "raycast", "from": [0, 5, 5], "dir": [0, -1, 0]})", "Volume", "Volume", true},
        {R"({"cmd": "raycast", "from": [0, 5, 5], "dir": [0, -1, 0], "triggers": "include"})",
         "Volume", "Volume", true},
        {R"({"cmd": "raycast", "from": [0, 5, 5], "dir": [0, -1, 0], "triggers": "ignore"})",
         "Floor", "Floor", false},
        {R"({"cmd": "raycast", "from": [-4, 1, 0], "dir": [0, 0, 1]})", "Wall", "Wall", false},
        {R"({"cmd": "raycast", "from": [-4, 1, 0], "dir": [0, 0, 1], "mask": -1})", "Screen",
         "Screen", false},
        {R"({"cmd": "raycast", "from": [-4, 1, 0], "dir": [0, 0, 1], "mask": 1})", "", "", false},
        {R"({"cmd": "raycast", "from": [-4, 1, 0], "dir": [0, 0, 1], "mask": 512})", "Wall", "Wall",
         false},
        {R"({"cmd": "raycast", "from": [-4, 1, 0], "dir": [0, 0, 1], "mask": ["MovableTargets"]})",
         "Wall", "Wall", false},
        {R"({"cmd": "raycast", "from": [-4, 1, 0], "dir": [0, 0, 1], "length": 5})", "", "", false},
        {R"({"cmd": "raycast", "from": [4, 5, 3], "dir": [0, -1, 0]})", "Crate", "Crate/Body",
         false},
        {R"({"cmd": "raycast", "from": [0, 1, -5], "dir": [0, 0, 1], "triggers": "ignore"})",
         "Walker", "Walker", false},
    };
    std::vector<std::string> lines = {R"({"cmd": "load", "scene": "PhysicsTest"})",
                                      R"({"cmd": "frames", "n": 30})"};
    for (const Case& c : cases)
        lines.push_back(c.line);
    // Each pair is a malformed line and a piece of the error it must bring: a direction without
    // length, a point with two numbers, an unknown trigger mode, an unknown layer name and a
    // negative length.
    const char* bad[][2] = {
        {R"({"cmd": "raycast", "from": [0, 1, 0], "dir": [0, 0, 0]})", "must not be zero"},
        {R"({"cmd": "raycast", "from": [0, 1], "dir": [0, 0, 1]})", "\"from\" must be [x, y, z]"},
        {R"({"cmd": "raycast", "from": [0, 1, 0], "dir": [0, 0, 1], "triggers": "maybe"})",
         "\"triggers\" must be"},
        {R"({"cmd": "raycast", "from": [0, 1, 0], "dir": [0, 0, 1], "mask": ["Nowhere"]})",
         "no layer named 'Nowhere'"},
        {R"({"cmd": "raycast", "from": [0, 1, 0], "dir": [0, 0, 1], "length": -1})", "\"length\""},
    };
    for (auto& b : bad)
        lines.push_back(b[0]);
    auto run = runDriver(lines, dir);
    ASSERT_EQ(run.answers.size(), lines.size()) << run.stderrText;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const engine::Value& a = run[i + 2];
        const Case& c = cases[i];
        ASSERT_TRUE(apptest::ok(a)) << c.line << ": " << apptest::error(a);
        const engine::Value* hit = a.find("hit");
        // A miss still answers ok and carries "hit" as null, so a missing key is a failure and not
        // a miss.
        ASSERT_NE(hit, nullptr) << c.line;
        // An empty path marks an expected miss. There is no object to look into, so the remaining
        // checks are skipped.
        if (!*c.path) {
            EXPECT_TRUE(hit->isNull()) << c.line;
            continue;
        }
        ASSERT_TRUE(hit->isObject()) << c.line;
        // The struck object and the collider's object are compared apart because they can differ:
        // the ray down on the crate reports "Crate" as the path but "Crate/Body" as the collider.
        EXPECT_EQ(hit->find("path")->asString(), c.path) << c.line;
        EXPECT_EQ(hit->find("collider")->asString(), c.collider) << c.line;
        EXPECT_EQ(hit->find("collider_is_trigger")->asBool(), c.trigger) << c.line;
        EXPECT_GT(hit->find("distance")->asNumber(), 0) << c.line;
        EXPECT_EQ(hit->find("point")->asVec3().has_value(), true) << c.line;
    }
    for (size_t i = 0; i < std::size(bad); ++i) {
        // Skips the two setup answers and all the valid cases; with 11 cases the first malformed
        // line is answer 13.
        const engine::Value& a = run[2 + std::size(cases) + i];
        EXPECT_FALSE(apptest::ok(a)) << bad[i][0];
        EXPECT_NE(apptest::error(a).find(bad[i][1]), std::string::npos)
            << bad[i][0] << " -> " << apptest::error(a);
    }
    EXPECT_EQ(run.exitCode, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
