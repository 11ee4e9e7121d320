// A player's progress and the local services, through the test driver: signed in, a stage
// that scores and levels up, a rewarded video that pays for a gun, and a series whose total
// reaches the leaderboard, with the cloud record mirroring the store afterwards; signed out,
// the same play leaves the record alone and marks the store, and the next signed-in launch
// pushes it all.
#include <cmath>

#include "tests/app/OnlinePlay.h"

namespace apptest {
namespace {

double keyValue(const apptest::DriverRun& run, size_t firstKey, const char* key) {
    for (size_t i = 0; i < std::size(kMirrors); ++i)
        if (std::string(kMirrors[i].key) == key) return number(field(run[firstKey + i], "value"));
    return std::nan("");
}

TEST(OnlineDriverTest, SignedInPlayIsMirroredInTheRecordAndTheSeriesTotalIsOnTheBoard) {
    auto dir = apptest::freshDataDir("online_signed_in");
    Script s;
    Play p = play(s);
    size_t record = 0;
    size_t keys = readMirrors(s, &record);
    size_t failed = s.pref("int", "CloudSaveFailed");
    size_t boards = s.add(R"({"cmd": "leaderboard", "op": "dump"})");
    s.tap("OnlineButtons/ReportScore");
    size_t reported = s.add(R"({"cmd": "leaderboard", "op": "dump"})");
    size_t accountButton = s.object("AccountPanel/Open");

    auto run = runDriver(s.lines, dir, "--services local --signed-in true");
    expectAllOk(run, s);
    expectPlayed(run, p);
    expectMirrored(run, keys, record);
    EXPECT_EQ(keyValue(run, keys, "Level"), 2);
    EXPECT_EQ(keyValue(run, keys, "OwnedFeNa 57"), 1);
    EXPECT_EQ(keyValue(run, keys, "AimAbility"), 2) << "the skill point went into aim";
    EXPECT_EQ(field(run[failed], "value").asInt(), 0);
    EXPECT_FALSE(field(run[accountButton], "active").asBool())
        << "the local player has no account to sign in to";

    // The series total, rounded halves to even, on the record's "highScore" board at the
    // finish and on the challenge board from the menu's report button (ids as configured).
    auto total = static_cast<int64_t>(
        std::nearbyint(static_cast<double>(number(field(run[p.challengeScore], "value")))));
    auto scoresOn = [&](size_t at, const std::string& board) {
        std::vector<int64_t> out;
        for (const engine::Value& e : field(run[at], "scores").asArray())
            if (field(e, "board").asString() == board) out.push_back(field(e, "score").asInt());
        return out;
    };
    EXPECT_EQ(scoresOn(boards, "CgkIrangeday_hs1"), std::vector<int64_t>{total});
    EXPECT_EQ(scoresOn(reported, "CgkIrangeday_ch1"), std::vector<int64_t>{total});
    std::filesystem::remove_all(dir);
}

TEST(OnlineDriverTest, SignedOutPlayMarksTheStoreAndTheNextSignedInLaunchPushesIt) {
    auto dir = apptest::freshDataDir("online_signed_out");
    Script s;
    Play p = play(s);
    size_t record = 0;
    size_t keys = readMirrors(s, &record);
    size_t failed = s.pref("int", "CloudSaveFailed");
    size_t boards = s.add(R"({"cmd": "leaderboard", "op": "dump"})");
    auto out = runDriver(s.lines, dir, "--services local --signed-in false");
    expectAllOk(out, s);
    expectPlayed(out, p);
    EXPECT_EQ(field(out[failed], "value").asInt(), 1);
    EXPECT_TRUE(field(out[boards], "scores").asArray().empty()) << "signed out, nothing is sent";
    const engine::Value& before = field(out[record], "variables");
    ASSERT_TRUE(before.isObject());
    EXPECT_EQ(number(*before.find("Level")), 1) << "the record is left as it was";
    EXPECT_EQ(number(*before.find("FeNa57")), 0);
    EXPECT_EQ(number(*before.find("Cases")), 0);

    Script next;
    next.waitForScene(30);
    size_t record2 = 0;
    size_t keys2 = readMirrors(next, &record2);
    size_t failed2 = next.pref("int", "CloudSaveFailed");
    auto in = runDriver(next.lines, dir, "--services local --signed-in true");
    expectAllOk(in, next);
    expectMirrored(in, keys2, record2);
    for (size_t i = 0; i < std::size(kMirrors); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(number(field(in[keys2 + i], "value"))),
                        static_cast<float>(number(field(out[keys + i], "value"))))
            << "\"" << kMirrors[i].key << "\" kept through the push";
    EXPECT_EQ(keyValue(in, keys2, "Level"), 2);
    EXPECT_EQ(keyValue(in, keys2, "OwnedFeNa 57"), 1);
    EXPECT_EQ(field(in[failed2], "value").asInt(), 0) << "pushed while signed in";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace apptest
