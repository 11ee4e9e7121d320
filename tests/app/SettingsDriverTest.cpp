// A player's session through the driver: the main menu, the settings screen
// with every slider and the toggle moved by a finger, the layout editor with
// real drags, a stage that shows that layout, those volumes and those sights,
// and the pause menu's options and back into play. The stored keys are
// checked after each step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/app/DriverSession.h"

namespace {

using engine::Value;

// Slider centres and ranges as the settings scene lays them out (panel at 640, 360).
struct SliderAt {
    float x, y, width, min, max;
    // Maps a value to its x by its share of the range, counted from the left edge at x - width /
    // 2. For kMaster and -20 that is 550 + 60 / 80 * 420 = 865. A v outside min..max gives a point
    // beyond the slider's ends.
    float pointFor(float v) const { return x - width / 2 + (v - min) / (max - min) * width; }
};
// kMaster and kLook lie only 10 apart in y, as do kMusic and kIronSight, because they belong to
// different tabs. A press moves the intended slider only while its own tab is open.
const SliderAt kMaster{760, 450, 420, -80, 0}, kMusic{760, 380, 420, -80, 0},
    kEffects{760, 310, 420, -80, 0}, kLook{760, 460, 420, 0, 15}, kIronSight{760, 390, 420, 0, 10},
    kScale{680, 590, 380, 0.5f, 2};

// The id is fixed at 0, so successive calls describe one finger and a gesture has to end before
// the next begins.
std::string touch(const char* phase, float x, float y) {
    return R"({"cmd": "touch", "touches": [{"id": 0, "phase": ")" + std::string(phase) +
           R"(", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}]}";
}

// Works in two phases: the methods only append a command and, where needed, a check. Nothing
// reaches the driver until the test passes the lines to runDriver, and the checks then read the
// answers.
class Session {
public:
    std::vector<std::string> lines;
    std::vector<std::function<void(const apptest::DriverRun&)>> checks;

    // The returned index is also the index of this line's answer in the run, which is how a check
    // finds its result later. That holds only while lines are appended and never inserted or
    // removed.
    size_t add(const std::string& line) {
        lines.push_back(line);
        return lines.size() - 1;
    }
    // Began and ended share one point with no move between, so the slider has to jump to where it
    // is touched.
    void press(const SliderAt& s, float v) {
        add(touch("began", s.pointFor(v), s.y));
        add(touch("ended", s.pointFor(v), s.y));
    }
    void drag(float fromX, float fromY, float toX, float toY) {
        add(touch("began", fromX, fromY));
        // Eight even steps, the last with t = 1, so the finger is on the target before it lifts.
        // From 1140, 210 to 1000, 300 the first move goes to 1122.5, 221.25.
        for (int i = 1; i <= 8; ++i) {
            float t = static_cast<float>(i) / 8;
            add(touch("moved", fromX + (toX - fromX) * t, fromY + (toY - fromY) * t));
        }
        add(touch("ended", toX, toY));
    }
    // A button that opens another scene is gone by the time the driver answers, so only the
    // scene that follows tells that it was hit.
    void tap(const std::string& path, const std::string& what, bool opensScene = false) {
        size_t i = add(R"({"cmd": "tap", "path": ")" + path + R"("})");
        // Captures copies, since the check runs long after this call and its arguments are gone.
        checks.push_back([i, path, what, opensScene](const apptest::DriverRun& r) {
            EXPECT_TRUE(apptest::ok(r[i])) << what << ": " << apptest::error(r[i]);
            if (opensScene) return;
            const Value* hit = r[i].find("hit");
            EXPECT_TRUE(hit && hit->isString())
                << what << ": the tap on " << path << " hit nothing";
        });
    }
    // On a volume slider one pixel is 80 / 420, about 0.19, so the default tolerance allows
    // roughly a quarter of a pixel of error.
    void expectFloat(const std::string& key, float v, const std::string& when, float tol = 0.05f) {
        size_t i =
            add(R"({"cmd": "prefs", "op": "get", "key": ")" + key + R"(", "type": "float"})");
        checks.push_back([=](const apptest::DriverRun& r) {
            const Value* got = r[i].find("value");
            ASSERT_TRUE(got && got->isNumber()) << key << " " << when;
            EXPECT_NEAR(got->asNumber(), v, tol) << key << " " << when;
        });
    }
    void expectInt(const std::string& key, int v, const std::string& when) {
        size_t i = add(R"({"cmd": "prefs", "op": "get", "key": ")" + key + R"(", "type": "int"})");
        checks.push_back([=](const apptest::DriverRun& r) {
            const Value* got = r[i].find("value");
            ASSERT_TRUE(got && got->isInt()) << key << " " << when;
            EXPECT_EQ(got->asInt(), v) << key << " " << when;
        });
    }
    void expectScene(const std::string& name) {
        size_t i = add(R"({"cmd": "scene"})");
        checks.push_back(
            [=](const apptest::DriverRun& r) { EXPECT_EQ(r[i].find("name")->asString(), name); });
    }
    // Compared exactly, which works because the values expected here, 0 and 1, have exact
    // floating-point forms.
    void expectTimeScale(double v, const std::string& when) {
        size_t i = add(R"({"cmd": "scene"})");
        checks.push_back([=](const apptest::DriverRun& r) {
            EXPECT_EQ(r[i].find("time_scale")->asNumber(), v) << when;
        });
    }
    // What the driver says of an object: active, position, scale.
    void expectObject(const std::string& path, std::function<void(const Value&)> check) {
        size_t i = add(R"({"cmd": "object", "path": ")" + path + R"("})");
        checks.push_back([=](const apptest::DriverRun& r) { check(r[i]); });
    }
};

TEST(SettingsDriverTest, MenuOptionsEditorStageAndThePauseMenusOptions) {
    auto dir = apptest::freshDataDir("settings_session");
    Session s;
    // Gives the game 200 frames to get through its start before the menu is expected.
    for (int i = 0; i < 20; ++i)
        s.add(R"({"cmd": "frames", "n": 10})");
    s.expectScene("MainMenu5");
    s.expectFloat("LookSensitivity", 5, "after the first run");

    s.tap("MenuButtons/Options", "the menu's options button", true);
    s.add(R"({"cmd": "frames", "n": 5})");
    s.expectScene("Options");
    // Three different values, so a slider that wrote to another one's key would show up in the
    // checks below.
    s.press(kMaster, -20);
    s.press(kMusic, -40);
    s.press(kEffects, -10);
    s.expectFloat("MasterVolume", -20, "stored as the slider moved");
    s.expectFloat("MusicVolume", -40, "stored as the slider moved");
    s.expectFloat("GameSound", -10, "stored as the slider moved");

    s.tap("Settings/Tabs/ControllsTab", "the controls tab");
    s.press(kLook, 8);
    s.press(kIronSight, 3);
    // Unlike the volumes, the sensitivities are not stored while the slider moves: it stands at 8
    // here and the key still holds 5. They are written on leaving the tab's screen, as checked
    // after the layout button.
    s.expectFloat("LookSensitivity", 5, "before a back button");
    s.tap("Settings/ButtonsPanel/Controlls/AutoSights", "the automatic-sights toggle");
    s.expectInt("AutoSights", 2, "after the toggle");

    s.tap("Settings/Tabs/GraphicsTab", "the graphics tab");
    s.tap("Settings/ButtonsPanel/Graphics/Low", "low graphics");
    // The index is kept because the level can be read only after the run; low and high are
    // compared at the end of the test.
    size_t low = s.add(R"({"cmd": "quality"})");
    s.tap("Settings/ButtonsPanel/Graphics/High", "high graphics");
    size_t high = s.add(R"({"cmd": "quality"})");

    s.tap("Settings/Tabs/ControllsTab", "the controls tab");
    s.tap("Settings/ButtonsPanel/Controlls/ControlLayout", "the layout button", true);
    s.add(R"({"cmd": "frames", "n": 3})");
    s.expectScene("ButtonPlacementSettings");
    s.expectFloat("LookSensitivity", 8, "stored on the way to the editor");
    s.expectFloat("IronSightSensitivity", 3, "stored on the way to the editor");

    // The right fire button to a new place, the left one bigger, the right reload button hidden.
    s.drag(1140, 210, 1000, 300);
    // Tighter than the default, as a drop stores the finger's own coordinates with no slider
    // conversion between.
    s.expectFloat("RightFire_X", 1000, "after the drop", 0.01f);
    s.expectFloat("RightFire_Y", 300, "after the drop", 0.01f);
    // This tap has to come before the scale slider is used: it picks the button whose scale the
    // slider then changes.
    s.tap("UIPanel/Canvas/ButtonAvatars/FireLeft", "the left fire avatar");
    s.press(kScale, 1.5f);
    s.expectFloat("FireLeftScale", 1.5f, "after the slider");
    s.tap("UIPanel/Canvas/ButtonAvatars/ReloadRight/Disable", "hide the right reload button");
    // Despite the key's name, 1 is the stored value for a hidden button; the stage below must then
    // show ReloadButtonR inactive.
    s.expectInt("RightReloadButtEnable", 1, "after hiding");
    s.tap("UIPanel/Canvas/Back", "the editor's back button", true);
    s.add(R"({"cmd": "frames", "n": 3})");
    s.expectScene("Options");
    s.tap("Settings/Back", "the settings' back button", true);
    s.add(R"({"cmd": "frames", "n": 3})");
    s.expectScene("MainMenu5");
    s.expectFloat("LookSensitivity", 8, "back at the menu");
    s.expectInt("AutoSights", 2, "back at the menu");

    // Loads the stage directly instead of through the menu, so what it shows can come only from
    // the stored settings.
    s.add(R"({"cmd": "load", "scene": "level 1"})");
    s.add(R"({"cmd": "frames", "n": 3})");
    const std::string c = "UI/HUD/Controlls/";
    s.expectObject(c + "FireButtonR", [](const Value& o) {
        const auto& p = o.find("position")->asArray();
        EXPECT_NEAR(p[0].asNumber(), 1000, 0.01);
        EXPECT_NEAR(p[1].asNumber(), 300, 0.01);
    });
    s.expectObject(c + "FireButtonL", [](const Value& o) {
        EXPECT_NEAR(o.find("scale")->asArray()[0].asNumber(), 1.5, 0.05);
    });
    // The reload button was hidden in the editor; the two aim buttons are gone because automatic
    // sights were switched on.
    for (const char* hidden : {"ReloadButtonR", "LeftAim", "RightAim"})
        s.expectObject(c + hidden, [hidden](const Value& o) {
            EXPECT_FALSE(o.find("active_self")->asBool()) << hidden;
        });
    size_t audio = s.add(R"({"cmd": "audio"})");

    s.tap("UI/HUD/PauseButton", "the pause button");
    s.expectTimeScale(0, "paused");
    s.tap("UI/InGameMenu/Options", "the pause menu's options");
    s.expectObject("UI/OptionPanel",
                   [](const Value& o) { EXPECT_TRUE(o.find("active")->asBool()); });
    // Opening the options must not let the stage run on behind the panel, so time is still stopped
    // here.
    s.expectTimeScale(0, "options open");
    s.tap("UI/OptionPanel/Back", "the panel's back button");
    s.expectObject("UI/InGameMenu",
                   [](const Value& o) { EXPECT_TRUE(o.find("active")->asBool()); });
    // The panel's back button must leave the sensitivity chosen in the main menu's settings
    // unchanged.
    s.expectFloat("LookSensitivity", 8, "after the panel's back");
    s.tap("UI/InGameMenu/Resume", "resume");
    s.expectTimeScale(1, "playing again");

    apptest::DriverRun run = apptest::runDriver(s.lines, dir);
    // A driver that stops early gives fewer answers than lines, and the indexes held by the checks
    // would run past the end. The test therefore stops here and prints the driver's error output.
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    // A failed ASSERT inside a check returns from that lambda alone, so the remaining checks still
    // run and report.
    for (auto& check : s.checks)
        check(run);
    EXPECT_EQ(run[low].find("level")->asInt(), 1);
    EXPECT_EQ(run[high].find("level")->asInt(), 6);
    const Value* mixer = run[audio].find("mixer");
    ASSERT_TRUE(mixer && mixer->isObject()) << engine::toJson(run[audio]);
    struct Level {
        const char* parameter;
        double db;
    };
    // The mixer is expected to hold the same decibel figures that the sliders stored, with no
    // conversion to a linear gain.
    for (const Level& l :
         {Level{"MasterVolume", -20}, Level{"MusicVolume", -40}, Level{"GameSound", -10}}) {
        const Value* v = mixer->find(l.parameter);
        ASSERT_TRUE(v && v->isNumber()) << l.parameter << " in " << engine::toJson(*mixer);
        EXPECT_NEAR(v->asNumber(), l.db, 0.05) << l.parameter;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
