// Level 1 from the shooter-ready button to the confirmed stats panel through the test
// driver: two hip shots into a 5-point zone, the HUD texts, the stage end and what it stores.
#include <cctype>

#include "tests/app/DriverScript.h"

using apptest::field;
using apptest::ok;
using apptest::reached;
using apptest::runDriver;
using apptest::Script;

namespace {

// "mm:ss": two digits, a colon, two digits.
bool isClock(const std::string& t) {
    auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(t[i])) != 0; };
    return t.size() == 5 && digit(0) && digit(1) && t[2] == ':' && digit(3) && digit(4);
}

const char* const kGun = "#Guns/Mlock 19";
const char* const kAlpha = "Targets/Paper 2/Alpha";  // 5 points, two scoring hits per target

TEST(StageEndDriverTest, HipShotsScoreDoubleAndTheStageEndStoresTheResultAndTheCases) {
    auto dir = apptest::freshDataDir("stage_end");
    Script s;
    // The first run writes its defaults on the way to the menu.
    auto menu = s.waitForScene(100);
    size_t casesBefore = s.pref("int", "Cases");

    s.add(R"({"cmd": "load", "scene": "level 1"})");
    s.frames(2);
    s.add(R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})");
    s.frames(3);
    s.tap("UI/HUD/ShooterReady");
    s.seconds(10);
    size_t started = s.get("StartPosition", "Timer", "started");

    // Shots that go where the camera looks, and no bonus to muddle the points.
    s.set(kGun, "Gun", "gunSpread", "0");
    s.set("Player", "PlayerController", "playerSpread", "0");
    s.set(kAlpha, "TargetValues", "bonusRange", "1");
    size_t aim = s.add(std::string(R"({"cmd": "aim", "path": ")") + kAlpha + R"("})");
    // Two taps a second apart: each waits out the cooldown of the first-run fire rate.
    s.tap("UI/HUD/Controlls/FireButtonR");
    s.seconds(1);
    s.tap("UI/HUD/Controlls/FireButtonR");
    s.seconds(1);
    size_t score = s.get("Player", "PlayerController", "score");
    size_t xp = s.pref("float", "XP");
    size_t points = s.object("UI/HUD/GameScore");
    size_t mags = s.object("UI/HUD/MagsText");
    size_t clock = s.object("UI/HUD/TimeText");
    size_t min = s.get("StartPosition", "Timer", "min");
    size_t sec = s.get("StartPosition", "Timer", "sec");

    // The end-stage button shows at the last firing position.
    s.add(R"({"cmd": "teleport", "path": "Player", "position": [-2, 0.95, 8]})");
    s.frames(3);
    size_t end = s.tap("UI/HUD/EndStageButton");
    size_t endMin = s.get("StartPosition", "Timer", "min");
    size_t endSec = s.get("StartPosition", "Timer", "sec");
    size_t stopped = s.scene();
    size_t best = s.pref("float", "level 1BestScore");
    size_t result = s.pref("float", "StageScore");
    size_t shots = s.pref("int", "ShotsFired");
    size_t panelPoints = s.object("UI/ScorePanel/StagePoints");
    size_t panelShots = s.object("UI/ScorePanel/ShotsFired");
    size_t panelTime = s.object("UI/ScorePanel/StageTime");
    s.frames(5);
    size_t stillStopped = s.scene();
    size_t scoreNext = s.tap("UI/ScorePanel/Next");
    size_t onStats = s.scene();
    size_t stats = s.object("UI/StatsPanel");
    s.tap("UI/StatsPanel/Next");
    size_t running = s.scene();
    size_t casesAfter = s.pref("int", "Cases");
    size_t starts = s.pref("int", "GameStartsNumber");
    auto back = s.waitForScene(50);

    auto run = runDriver(s.lines, dir);
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    for (size_t i = 0; i < s.lines.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << s.lines[i] << " -> " << apptest::error(run[i]);
    ASSERT_TRUE(reached(run, menu, "MainMenu5"));
    ASSERT_TRUE(field(run[started], "value").asBool()) << "no start signal within 10 s";
    EXPECT_LE(field(run[aim], "xRotation").asNumber(), 60.0);
    EXPECT_GE(field(run[aim], "xRotation").asNumber(), -90.0);

    EXPECT_EQ(field(run[score], "value").asInt(), 20) << "each hip shot doubles the 5 points";
    EXPECT_NEAR(field(run[xp], "value").asNumber(), 0.1, 1e-6) << "experience is never doubled";
    EXPECT_EQ(field(run[points], "text").asString(), "20");
    EXPECT_EQ(field(run[mags], "text").asString(), "13/30");
    std::string shown = field(run[clock], "text").asString();
    EXPECT_TRUE(isClock(shown)) << shown;
    EXPECT_EQ(shown,
              field(run[min], "value").asString() + ":" + field(run[sec], "value").asString());

    EXPECT_EQ(field(run[end], "hit").asString(), "UI/HUD/EndStageButton");
    int seconds = std::stoi(field(run[endMin], "value").asString()) * 60 +
                  std::stoi(field(run[endSec], "value").asString());
    ASSERT_GT(seconds, 0);
    float expected = 20.0f / static_cast<float>(seconds);
    EXPECT_FLOAT_EQ(static_cast<float>(field(run[result], "value").asNumber()), expected);
    EXPECT_FLOAT_EQ(static_cast<float>(field(run[best], "value").asNumber()), expected)
        << "the first result is the best so far";
    EXPECT_EQ(field(run[shots], "value").asInt(), 2);
    EXPECT_EQ(field(run[panelPoints], "text").asString(), "20");
    EXPECT_EQ(field(run[panelShots], "text").asString(), "2");
    EXPECT_EQ(
        field(run[panelTime], "text").asString(),
        field(run[endMin], "value").asString() + ":" + field(run[endSec], "value").asString());

    EXPECT_EQ(field(run[stopped], "time_scale").asNumber(), 0.0);
    EXPECT_EQ(field(run[stillStopped], "time_scale").asNumber(), 0.0);
    EXPECT_EQ(field(run[stillStopped], "time").asNumber(), field(run[stopped], "time").asNumber())
        << "no game time passes on the panels";
    EXPECT_EQ(field(run[scoreNext], "hit").asString(), "UI/ScorePanel/Next");
    EXPECT_EQ(field(run[onStats], "time_scale").asNumber(), 0.0);
    EXPECT_TRUE(field(run[stats], "active_self").asBool());
    // The confirmation sends the player to the menu, which takes the button away before
    // the tap can name it; the cases and the time scale show that it was pressed.
    EXPECT_EQ(field(run[running], "time_scale").asNumber(), 1.0);
    EXPECT_EQ(field(run[casesAfter], "value").asInt(),
              field(run[casesBefore], "value").asInt() + 2);
    EXPECT_EQ(field(run[starts], "value").asInt(), 5);
    EXPECT_TRUE(reached(run, back, "MainMenu5")) << "a single stage returns to the menu";
    std::filesystem::remove_all(dir);
}

}  // namespace
