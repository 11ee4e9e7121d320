// Level 1 through the test driver, as a player's script would play it: first
// run to the menu, the start signal, firing and reloading, and a false start.
#include "tests/app/DriverSession.h"

using apptest::ok;
using apptest::runDriver;

namespace {

// Builds one request by pasting the arguments between JSON fragments. They go in unescaped, so
// none may hold a quote or a backslash.
std::string get(const char* path, const char* component, const char* field) {
    // The first fragment has to be a std::string, because two character pointers cannot be joined
    // with +.
    return std::string(R"({"cmd": "get", "path": ")") + path + R"(", "component": ")" + component +
           R"(", "field": ")" + field + R"("})";
}
const char* const kGun = "#Guns/Mlock 19";
const char* const kTimer = "StartPosition";

// From an empty data folder the launch scene hands over to the menu; frames
// in small steps until the menu is the scene. The menu is read off the frame
// thread, so the wait is generous: frames spent on the menu change nothing.
void toMenu(std::vector<std::string>& lines) {
    // This request becomes answer 0 of the run, asked before any frame is stepped; the first test
    // checks the build index on it.
    lines.push_back(R"({"cmd": "scene"})");
    // The script is complete before the driver starts, so the loop cannot stop once the menu
    // appears. It always adds 100 rounds of 10 frames, which with the request above makes 201
    // lines.
    for (int i = 0; i < 100; ++i) {
        lines.push_back(R"({"cmd": "frames", "n": 10})");
        lines.push_back(R"({"cmd": "scene"})");
    }
}

// The answers from `from` on that asked for the scene; true once one named MainMenu5.
bool reachedMenu(const apptest::DriverRun& run, size_t from, size_t to) {
    // The range is half open, and an answer without a string name is passed over, so the frame
    // answers in between may stay in the range.
    for (size_t i = from; i < to; ++i)
        if (const engine::Value* n = run[i].find("name");
            n && n->isString() && n->asString() == "MainMenu5")
            return true;
    return false;
}

const engine::Value& value(const engine::Value& answer) {
    // Static, so that the reference returned for a missing value outlives the call. Otherwise the
    // reference points into the answer, which must outlive its use.
    static const engine::Value none;
    const engine::Value* v = answer.find("value");
    return v ? *v : none;
}

TEST(StageDriverTest, FirstRunToTheBeepThenFireAndReload) {
    auto dir = apptest::freshDataDir("stage_play");
    std::vector<std::string> lines;
    toMenu(lines);
    // Answers are looked up by the position of their request. The size before a push is the index
    // of the next answer, and later ones are counted from it, so a line inserted after such a mark
    // shifts the offsets used in the checks below.
    size_t menuEnd = lines.size();
    lines.push_back(R"({"cmd": "prefs", "op": "get", "type": "float", "key": "NextLevelXP"})");
    lines.push_back(R"({"cmd": "prefs", "op": "get", "type": "string", "key": "ChoosedGun"})");
    lines.push_back(R"({"cmd": "prefs", "op": "get", "type": "int", "key": "AutoSights"})");
    size_t load = lines.size();
    lines.push_back(R"({"cmd": "load", "scene": "level 1"})");
    lines.push_back(R"({"cmd": "frames", "n": 2})");
    lines.push_back(R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})");
    lines.push_back(R"({"cmd": "frames", "n": 3})");
    size_t ready = lines.size();
    lines.push_back(R"({"cmd": "tap", "path": "UI/HUD/ShooterReady"})");
    lines.push_back(R"({"cmd": "seconds", "s": 10})");
    size_t armed = lines.size();
    lines.push_back(get(kTimer, "Timer", "started"));
    lines.push_back(R"({"cmd": "audio"})");
    lines.push_back(get(kGun, "Gun", "started"));
    lines.push_back(get(kGun, "Gun", "ammoInMag"));
    lines.push_back(get("Player", "PlayerController", "fireRate"));
    // One second of game time with a tap on fire every two frames.
    for (int i = 0; i < 30; ++i)
        lines.push_back(R"({"cmd": "tap", "path": "UI/HUD/Controlls/FireButtonR"})");
    // Read after the taps but before the reload, so the spare magazine count here is the one the
    // reload is measured against.
    size_t fired = lines.size();
    lines.push_back(get(kGun, "Gun", "shotsFired"));
    lines.push_back(get(kGun, "Gun", "ammoInMag"));
    lines.push_back(get("Player", "PlayerController", "equipedMags"));
    lines.push_back(R"({"cmd": "tap", "path": "UI/HUD/Controlls/ReloadButtonR"})");
    // Game time for the reload to finish before the magazine is read again.
    lines.push_back(R"({"cmd": "seconds", "s": 4})");
    size_t reloaded = lines.size();
    lines.push_back(get(kGun, "Gun", "ammoInMag"));
    lines.push_back(get(kGun, "Gun", "magCapacity"));
    lines.push_back(get("Player", "PlayerController", "equipedMags"));

    auto run = runDriver(lines, dir);
    // Stops the test on a mismatch, since with an answer missing the indexes below would point at
    // the wrong request or past the end.
    ASSERT_EQ(run.answers.size(), lines.size()) << run.stderrText;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << lines[i] << " -> " << apptest::error(run[i]);
    EXPECT_EQ(run[0].find("index")->asInt(), 0) << "a session starts at build index 0";
    ASSERT_TRUE(reachedMenu(run, 1, menuEnd));
    EXPECT_DOUBLE_EQ(value(run[menuEnd]).asNumber(), 1.0);
    EXPECT_EQ(value(run[menuEnd + 1]).asString(), "Mlock 19");
    EXPECT_EQ(value(run[menuEnd + 2]).asInt(), 1);
    EXPECT_EQ(run[load].find("name")->asString(), "level 1");
    EXPECT_EQ(run[ready].find("hit")->asString(), "UI/HUD/ShooterReady");

    EXPECT_TRUE(value(run[armed]).asBool());
    // Stays 0 when the start position played nothing, so a missing beep fails the check just as a
    // repeated one does.
    int beeps = 0;
    for (const auto& p : run[armed + 1].find("played")->asArray())
        if (p.find("path")->asString() == "Targets/StartPosition") beeps = p.find("count")->asInt();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(value(run[armed + 2]).asBool());
    // Taken before the first tap, as the base for counting the rounds fired.
    int fullMag = static_cast<int>(value(run[armed + 3]).asInt());
    double rate = value(run[armed + 4]).asNumber();

    int shots = static_cast<int>(value(run[fired]).asInt());
    // The cast drops a fraction: a rate of 2.5 allows 1 + 2 = 3 shots.
    EXPECT_GE(shots, 1);
    // The first shot at once, then one per cooldown: a second of taps allows 1 + rate shots.
    EXPECT_LE(shots, 1 + static_cast<int>(1.0 * rate));
    // Ties two separate fields together: each counted shot must have taken exactly one round.
    EXPECT_EQ(value(run[fired + 1]).asInt(), fullMag - shots);
    int mags = static_cast<int>(value(run[fired + 2]).asInt());

    EXPECT_EQ(value(run[reloaded]).asInt(), value(run[reloaded + 1]).asInt()) << "refilled";
    EXPECT_EQ(value(run[reloaded + 2]).asInt(), mags - 1) << "one spare magazine used";
    std::filesystem::remove_all(dir);
}

TEST(StageDriverTest, WalkingOutBeforeTheBeepReloadsTheStageFiveSecondsLater) {
    auto dir = apptest::freshDataDir("false_start");
    std::vector<std::string> lines;
    toMenu(lines);
    lines.push_back(R"({"cmd": "load", "scene": "level 1"})");
    lines.push_back(R"({"cmd": "frames", "n": 2})");
    lines.push_back(R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})");
    lines.push_back(R"({"cmd": "frames", "n": 3})");
    lines.push_back(R"({"cmd": "tap", "path": "UI/HUD/ShooterReady"})");
    size_t prestart = lines.size();
    lines.push_back(R"({"cmd": "object", "path": "#Prestart"})");
    // Backwards out of the start area: 1.5 m at 3 m/s, well before any beep.
    lines.push_back(R"({"cmd": "joystick", "h": 0, "v": -1})");
    // At 3 m/s the 1.5 m are covered in about half a second, so the fault is already about half a
    // second old when the state is read.
    lines.push_back(R"({"cmd": "seconds", "s": 1})");
    size_t fault = lines.size();
    lines.push_back(get(kTimer, "Timer", "started"));
    lines.push_back(R"({"cmd": "object", "path": "UI/HUD/FaulMessage"})");
    lines.push_back(R"({"cmd": "object", "path": "UI/HUD/FaulMessage/EarlyStartMessage"})");
    lines.push_back(R"({"cmd": "object", "path": "UI/HUD/ShooterReady"})");
    lines.push_back(get("Player", "Movement", "canMove"));
    // Brings the time since the joystick was pushed to 4.5 seconds, so the five-second delay
    // cannot have run out yet.
    lines.push_back(R"({"cmd": "seconds", "s": 3.5})");
    size_t waiting = lines.size();
    lines.push_back(R"({"cmd": "object", "path": "#Prestart"})");
    // Now 6.5 seconds after the push and about 6 after the fault, past the delay.
    lines.push_back(R"({"cmd": "seconds", "s": 2})");
    size_t fresh = lines.size();
    lines.push_back(R"({"cmd": "scene"})");
    lines.push_back(R"({"cmd": "object", "path": "#Prestart"})");
    lines.push_back(R"({"cmd": "object", "path": "UI/HUD/FaulMessage"})");
    lines.push_back(get(kTimer, "Timer", "shooterReady"));
    lines.push_back(get("Player", "Movement", "canMove"));

    auto run = runDriver(lines, dir);
    ASSERT_EQ(run.answers.size(), lines.size()) << run.stderrText;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << lines[i] << " -> " << apptest::error(run[i]);
    auto active = [&](size_t i) { return run[i].find("active_self")->asBool(); };
    // A request for an object that is gone must still be answered as ok, with exists false, or the
    // loop above would fail on it.
    auto exists = [&](size_t i) { return run[i].find("exists")->asBool(); };
    EXPECT_FALSE(exists(prestart)) << "shooter ready takes the start line away";
    // Shows that the player left before the start signal, which is what makes this a false start.
    EXPECT_FALSE(value(run[fault]).asBool());
    EXPECT_TRUE(active(fault + 1));
    EXPECT_TRUE(active(fault + 2));
    EXPECT_FALSE(active(fault + 3));
    EXPECT_FALSE(value(run[fault + 4]).asBool()) << "walking stops";
    EXPECT_FALSE(exists(waiting)) << "still the same stage before five seconds";
    EXPECT_EQ(run[fresh].find("name")->asString(), "level 1");
    // The scene name is the same before and after a reload, so the start line coming back is what
    // tells the new stage from the old one.
    EXPECT_TRUE(exists(fresh + 1)) << "a reloaded stage has its start line again";
    EXPECT_FALSE(active(fresh + 2));
    // The ready state does not carry over the reload, while movement, blocked after the fault, is
    // allowed again.
    EXPECT_FALSE(value(run[fresh + 3]).asBool());
    EXPECT_TRUE(value(run[fresh + 4]).asBool());
    std::filesystem::remove_all(dir);
}

}  // namespace
