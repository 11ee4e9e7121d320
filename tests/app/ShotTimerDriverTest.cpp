// The shot timer through the test driver on level 1: taps of the fire button at known
// times after the beep, the figures on the result's shot-timer card, and the stage's best
// first shot kept across two runs only while no run beats it.
#include <cstdio>

#include "tests/app/DriverScript.h"

using apptest::field;
using apptest::ok;
using apptest::runDriver;
using apptest::Script;

namespace {

const char* const kGun = "#Guns/Mlock 19";

// One run of level 1 from the start area: the beep, then a tap of the fire button after
// each wait, aimed at the given object; the stage ends at the last firing position.
struct Played {
    size_t beep = 0, firstTap = 0, shotTimes = 0, hits = 0, misses = 0;
    size_t firstShot = 0, fastest = 0, splits = 0, hitsMisses = 0, accuracy = 0, zones = 0,
           best = 0, newBest = 0, storedBest = 0;
};

Played play(Script& s, double lead, const std::vector<std::pair<double, const char*>>& shots) {
    Played r;
    s.add(R"({"cmd": "load", "scene": "level 1"})");
    s.frames(2);
    s.add(R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})");
    s.frames(3);
    s.tap("UI/HUD/ShooterReady");
    s.seconds(10 + lead);
    r.beep = s.get("GameManager", "ShotTimer", "beepTime");
    s.set(kGun, "Gun", "gunSpread", "0");
    s.set("Player", "PlayerController", "playerSpread", "0");
    bool first = true;
    for (auto& [wait, at] : shots) {
        s.add(std::string(R"({"cmd": "aim", "path": ")") + at + R"("})");
        if (first) r.firstTap = s.scene();
        first = false;
        s.tap("UI/HUD/Controlls/FireButtonR");
        s.seconds(wait);
    }
    r.shotTimes = s.get("GameManager", "ShotTimer", "shotTimes");
    r.hits = s.get("GameManager", "ShotTimer", "hits");
    r.misses = s.get("GameManager", "ShotTimer", "misses");
    s.add(R"({"cmd": "teleport", "path": "Player", "position": [-2, 0.95, 8]})");
    s.frames(3);
    s.tap("UI/HUD/EndStageButton");
    s.frames(1);
    auto card = [&](const char* name) {
        return s.object(std::string("UI/ScorePanel/ShotTimer/") + name);
    };
    r.firstShot = card("FirstShot");
    r.fastest = card("FastestSplit");
    r.splits = card("Splits");
    r.hitsMisses = card("HitsMisses");
    r.accuracy = card("Accuracy");
    r.zones = card("Zones");
    r.best = card("BestFirstShot");
    r.newBest = card("NewBest");
    r.storedBest = s.pref("float", "level 1BestFirstShot");
    s.tap("UI/ScorePanel/Next");
    s.tap("UI/StatsPanel/Next");
    s.waitForScene(30);
    return r;
}

std::string text(const apptest::DriverRun& run, size_t i) {
    return field(run[i], "text").asString();
}
std::string twoDecimals(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f s", v);
    return b;
}

TEST(ShotTimerDriverTest, KnownTapTimesGiveTheCardsFiguresAndTheBestIsKeptOnlyWhenBeaten) {
    auto dir = apptest::freshDataDir("shot_timer");
    Script s;
    s.waitForScene(100);
    // Run 1: two A zones of one paper, a miss into the shed, the A of another paper and a
    // steel plate; taps 1.0, 0.8, 1.2 and 0.7 s apart.
    Played one = play(s, 0,
                      {{1.0, "Targets/Paper 2/Alpha"},
                       {0.8, "Targets/Paper 2/Alpha"},
                       {1.2, "Environment/Shed"},
                       {0.7, "Targets/Paper 1/Alpha"},
                       {1.0, "Targets/Steel 1/Plate"}});
    // Run 2: the first tap waits two seconds longer, so its first shot is slower.
    Played two = play(s, 2, {{1.0, "Targets/Paper 2/Alpha"}});

    auto run = runDriver(s.lines, dir);
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    for (size_t i = 0; i < s.lines.size(); ++i)
        ASSERT_TRUE(ok(run[i])) << s.lines[i] << " -> " << apptest::error(run[i]);

    // A tap presses and releases over two frames; the gun fires in the physics step after.
    const double kLag = 3.0 / 60 + 0.02 + 1e-6;
    double beep = field(run[one.beep], "value").asNumber();
    ASSERT_GE(beep, 0.0) << "no beep";
    const auto& times = field(run[one.shotTimes], "value").asArray();
    ASSERT_EQ(times.size(), 5u);
    double tapAt = field(run[one.firstTap], "time").asNumber() - beep;
    double first = times[0].asNumber();
    EXPECT_GE(first, tapAt - 1e-6);
    EXPECT_LE(first, tapAt + kLag);
    const double gaps[] = {1.0, 0.8, 1.2, 0.7};
    double fastest = 1e9;
    std::string splits;
    for (size_t i = 1; i < times.size(); ++i) {
        double split = times[i].asNumber() - times[i - 1].asNumber();
        // Each tap itself takes two frames; the physics step may add or take one step.
        EXPECT_NEAR(split, gaps[i - 1] + 2.0 / 60, 0.021) << "split " << i;
        fastest = std::min(fastest, split);
        char b[16];
        std::snprintf(b, sizeof b, "%.2f", split);
        splits += (splits.empty() ? "" : "  ") + std::string(b);
    }
    EXPECT_EQ(field(run[one.hits], "value").asInt(), 4);
    EXPECT_EQ(field(run[one.misses], "value").asInt(), 1);
    EXPECT_EQ(text(run, one.firstShot), twoDecimals(first));
    EXPECT_EQ(text(run, one.fastest), twoDecimals(fastest));
    EXPECT_EQ(text(run, one.splits), splits);
    EXPECT_EQ(text(run, one.hitsMisses), "4 / 1");
    EXPECT_EQ(text(run, one.accuracy), "80%");
    EXPECT_EQ(text(run, one.zones), "A 3  C 0  D 0  Steel 1");
    EXPECT_EQ(text(run, one.best), twoDecimals(first)) << "a first run sets the best";
    EXPECT_TRUE(field(run[one.newBest], "active_self").asBool());
    EXPECT_NEAR(field(run[one.storedBest], "value").asNumber(), first, 1e-5);

    // The slower second run leaves the best as it was.
    double beep2 = field(run[two.beep], "value").asNumber();
    double first2 = field(run[two.shotTimes], "value").asArray().at(0).asNumber();
    ASSERT_GE(beep2, 0.0);
    EXPECT_EQ(text(run, two.firstShot), twoDecimals(first2));
    EXPECT_EQ(text(run, two.hitsMisses), "1 / 0");
    EXPECT_EQ(text(run, two.accuracy), "100%");
    if (first2 > first) {
        EXPECT_EQ(text(run, two.best), twoDecimals(first));
        EXPECT_FALSE(field(run[two.newBest], "active_self").asBool());
        EXPECT_NEAR(field(run[two.storedBest], "value").asNumber(), first, 1e-5);
    } else {
        ADD_FAILURE() << "the second run's first shot (" << first2 << " s) was meant to be slower";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
