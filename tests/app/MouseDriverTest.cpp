// Level 1 with mouse and keyboard through the test driver, from the start
// area to the stats panel: F readies, the left button fires, the right one
// aims, R reloads, E ends the stage, and no touch control shows on the way.
#include "tests/app/DriverScript.h"

using apptest::ok;
using apptest::runDriver;

namespace {

// A missing name gives a reference to one shared empty value. It is static so that the reference
// outlives the call; a value that is found lives only as long as the answer it belongs to.
const engine::Value& field(const engine::Value& answer, const char* name) {
    static const engine::Value none;
    const engine::Value* v = answer.find(name);
    return v ? *v : none;
}

TEST(MouseDriverTest, TheMouseSchemePlaysLevelOneToTheStatsPanel) {
    auto dir = apptest::freshDataDir("mouse_scheme");
    std::vector<std::string> s;
    // Returns the index of the line just added, which is also the index of its answer in run. The
    // helpers below pass such an index on.
    auto add = [&](std::string line) {
        s.push_back(std::move(line));
        return s.size() - 1;
    };
    // A full press: down, one frame, up, one frame. The frame between the two gives the game a
    // chance to see the key held, and the last one lets the release take effect before the next
    // query.
    auto key = [&](const char* k) {
        add(std::string(R"({"cmd": "key", "key": ")") + k + R"(", "down": true})");
        add(R"({"cmd": "frames", "n": 1})");
        add(std::string(R"({"cmd": "key", "key": ")") + k + R"(", "down": false})");
        return add(R"({"cmd": "frames", "n": 1})");
    };
    // Sends only one change of the button, so the caller decides how long it stays down: 0.3 s for
    // the shot, 0.5 s for the aim.
    auto mouse = [&](int button, bool down) {
        add(R"({"cmd": "mouse", "button": )" + std::to_string(button) + R"(, "down": )" +
            (down ? "true" : "false") + "}");
        return add(R"({"cmd": "frames", "n": 1})");
    };
    auto object = [&](const char* path) {
        return add(std::string(R"({"cmd": "object", "path": ")") + path + R"("})");
    };
    auto get = [&](const char* path, const char* component, const char* f) {
        return add(std::string(R"({"cmd": "get", "path": ")") + path + R"(", "component": ")" +
                   component + R"(", "field": ")" + f + R"("})");
    };
    // Touch controls and the pause button are hidden whenever a control shows.
    std::vector<size_t> touchChecks;
    // Each call adds two lookups to touchChecks, and one loop after the run tests them all. The
    // four calls cover the start area, the stage after the reload, the end-of-stage prompt and the
    // stats panel.
    auto noTouchControls = [&] {
        touchChecks.push_back(object("UI/HUD/Controlls"));
        touchChecks.push_back(object("UI/HUD/PauseButton"));
    };

    for (int i = 0; i < 50; ++i)
        add(R"({"cmd": "frames", "n": 10})");  // the first run's menu writes its defaults
    // Set after the menu has written its defaults, which could otherwise replace it, and before
    // the level loads, so that the level starts with this scheme.
    add(R"({"cmd": "prefs", "op": "set", "key": "ControlScheme", "type": "int", "value": 2})");
    add(R"({"cmd": "load", "scene": "level 1"})");
    add(R"({"cmd": "frames", "n": 2})");
    add(R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})");
    add(R"({"cmd": "frames", "n": 3})");
    noTouchControls();
    // Looked up before F is pressed, while the ready prompt should still be showing.
    size_t prompt = object("UI/HUD/ShooterReady");
    key("f");
    size_t ready = get("StartPosition", "Timer", "shooterReady");
    add(R"({"cmd": "seconds", "s": 10})");
    size_t started = get("StartPosition", "Timer", "started");
    size_t dot = object("UI/HUD/CentreDot");

    // The button is held for about 0.3 s and the count must still be 1: holding it down fires a
    // single shot.
    mouse(0, true);
    add(R"({"cmd": "seconds", "s": 0.3})");
    mouse(0, false);
    size_t fired = get("#Guns/Mlock 19", "Gun", "shotsFired");
    // Sensitivity and centre dot are both read while the right button is still down. The
    // sensitivity is read again 0.5 s after the release, so 2.0 and then 5.0 shows the change in
    // both directions.
    mouse(1, true);
    add(R"({"cmd": "seconds", "s": 0.5})");
    // Down the sights the look turns by the sights' sensitivity.
    size_t aimed = get("Player/Fps Camera", "MouseLook", "sensitivity");
    size_t dotAiming = object("UI/HUD/CentreDot");
    mouse(1, false);
    add(R"({"cmd": "seconds", "s": 0.5})");
    size_t lowered = get("Player/Fps Camera", "MouseLook", "sensitivity");
    // The reload follows the shot counted above, and three seconds pass before the magazine is
    // read.
    key("r");
    add(R"({"cmd": "seconds", "s": 3})");
    size_t ammo = get("#Guns/Mlock 19", "Gun", "ammoInMag");
    noTouchControls();

    // The last firing position's end-of-stage button, pressed with E.
    add(R"({"cmd": "teleport", "path": "Player", "position": [-2, 0.95, 8]})");
    add(R"({"cmd": "frames", "n": 3})");
    size_t endShown = object("UI/HUD/EndStageButton");
    noTouchControls();
    key("e");
    size_t scorePanel = object("UI/ScorePanel");
    // The scene's answer carries the time scale, which must be 0 while the score panel is up. The
    // tap on Next below therefore has to work with game time standing still.
    size_t paused = add(R"({"cmd": "scene"})");
    // The panels want the pointer: the score panel's button, then the stats panel.
    add(R"({"cmd": "tap", "path": "UI/ScorePanel/Next"})");
    add(R"({"cmd": "frames", "n": 1})");
    size_t statsPanel = object("UI/StatsPanel");
    size_t scoreGone = object("UI/ScorePanel");
    noTouchControls();

    auto run = runDriver(s, dir);
    // Every kept index needs its answer, so a run cut short ends the test here, with the driver's
    // error output as the message.
    ASSERT_EQ(run.answers.size(), s.size()) << run.stderrText;
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << s[i] << " -> " << apptest::error(run[i]);
    // The script line is printed with a failure, since it holds the path of the control that was
    // showing.
    for (size_t i : touchChecks)
        EXPECT_FALSE(field(run[i], "active").asBool()) << s[i];
    EXPECT_TRUE(field(run[prompt], "active").asBool());
    EXPECT_TRUE(field(run[ready], "value").asBool()) << "F pressed shooter ready";
    // An ASSERT, unlike its neighbours: without the start signal the checks on the shot and the
    // reload would say nothing about the controls.
    ASSERT_TRUE(field(run[started], "value").asBool()) << "no start signal within 10 s";
    EXPECT_TRUE(field(run[dot], "active").asBool());
    EXPECT_EQ(field(run[fired], "value").asInt(), 1);
    EXPECT_EQ(field(run[aimed], "value").asNumber(), 2.0) << "the held right button aims";
    EXPECT_FALSE(field(run[dotAiming], "active").asBool()) << "no dot down the sights";
    EXPECT_EQ(field(run[lowered], "value").asNumber(), 5.0) << "letting go lowers the sights";
    EXPECT_EQ(field(run[ammo], "value").asInt(), 15) << "R reloaded a full magazine";
    EXPECT_TRUE(field(run[endShown], "active").asBool());
    EXPECT_TRUE(field(run[scorePanel], "active").asBool()) << "E ended the stage";
    EXPECT_EQ(field(run[paused], "time_scale").asNumber(), 0.0);
    EXPECT_TRUE(field(run[statsPanel], "active").asBool());
    EXPECT_FALSE(field(run[scoreGone], "active").asBool());
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(MouseDriverTest, AFireKeyReboundInTheSettingsFiresAndTheOldButtonNoLonger) {
    auto dir = apptest::freshDataDir("rebound_fire");
    apptest::Script s;
    // Only one change of the key, down or up; press below puts the two together with a frame after
    // each.
    auto key = [&](const char* k, bool down) {
        return s.add(std::string(R"({"cmd": "key", "key": ")") + k + R"(", "down": )" +
                     (down ? "true" : "false") + "}");
    };
    auto press = [&](const char* k) {
        key(k, true);
        s.frames(1);
        key(k, false);
        return s.frames(1);
    };
    auto mouse = [&](bool down) {
        s.add(std::string(R"({"cmd": "mouse", "button": 0, "down": )") + (down ? "true" : "false") +
              "}");
        return s.frames(1);
    };
    for (int i = 0; i < 50; ++i)
        s.frames(10);
    s.add(R"({"cmd": "prefs", "op": "set", "key": "ControlScheme", "type": "int", "value": 2})");
    s.add(R"({"cmd": "load", "scene": "Options"})");
    s.frames(2);
    s.tap("Settings/Tabs/ControllsTab");
    s.tap("Settings/ButtonsPanel/Controlls/DesktopButton");
    // The tap on Fire's key field makes the page wait for a key, and the next one pressed becomes
    // the binding. The press of J must therefore follow directly.
    s.tap("Settings/ButtonsPanel/Controlls/Desktop/Keys/Fire/Key");
    press("j");
    // The new binding is checked in two places: the label on the page, and the stored preference
    // that a later launch can read.
    size_t shown = s.object("Settings/ButtonsPanel/Controlls/Desktop/Keys/Fire/Key/Text");
    size_t stored = s.pref("int", "BindFire");
    s.tap("Settings/Back");
    s.frames(2);

    s.add(R"({"cmd": "load", "scene": "level 1"})");
    s.frames(2);
    s.add(R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})");
    s.frames(3);
    // F still readies the shooter, as only the fire binding was changed.
    press("f");
    s.seconds(10);
    size_t started = s.get("StartPosition", "Timer", "started");
    // The old button is tried first, well after the wait for the start signal, so a count of 0
    // cannot be put down to a stage that had not begun.
    mouse(true);
    s.seconds(0.3);
    mouse(false);
    s.seconds(0.3);
    size_t oldButton = s.get("#Guns/Mlock 19", "Gun", "shotsFired");
    // Both reads use the same running count, so the order matters: 0 after the left button, then 1
    // after J, makes the one shot J's.
    press("j");
    s.seconds(0.3);
    size_t newKey = s.get("#Guns/Mlock 19", "Gun", "shotsFired");

    auto run = runDriver(s.lines, dir);
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    for (size_t i = 0; i < s.lines.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << s.lines[i] << " -> " << apptest::error(run[i]);
    EXPECT_EQ(apptest::field(run[shown], "text").asString(), "J");
    // The preference holds the character code of the lower-case key, 106 for 'j', while the page
    // shows the capital letter.
    EXPECT_EQ(apptest::field(run[stored], "value").asInt(), 'j');
    ASSERT_TRUE(apptest::field(run[started], "value").asBool()) << "no start signal in 10 s";
    EXPECT_EQ(apptest::field(run[oldButton], "value").asInt(), 0) << "the left button is free now";
    EXPECT_EQ(apptest::field(run[newKey], "value").asInt(), 1) << "J fires";

    // The next launch shows J on the page again.
    apptest::Script again;
    again.frames(30);
    again.add(R"({"cmd": "load", "scene": "Options"})");
    again.frames(2);
    again.tap("Settings/Tabs/ControllsTab");
    again.tap("Settings/ButtonsPanel/Controlls/DesktopButton");
    size_t page = again.object("Settings/ButtonsPanel/Controlls/Desktop/Keys/Fire/Key/Text");
    // A second driver process on the same data folder. Nothing in this script sets the binding, so
    // the J on the page can only come from what the first run stored there.
    auto next = runDriver(again.lines, dir);
    ASSERT_EQ(next.answers.size(), again.lines.size()) << next.stderrText;
    EXPECT_EQ(apptest::field(next[page], "text").asString(), "J") << "kept through a restart";
    std::filesystem::remove_all(dir);
}

}  // namespace
