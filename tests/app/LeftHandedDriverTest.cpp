// The layout editor's left-handed button through the test driver: every control's stored
// place becomes its mirror image across the screen's vertical centre line, the next stage
// puts each control there, and a second press brings the layout back.
#include "tests/app/DriverScript.h"

using apptest::field;
using apptest::ok;
using apptest::runDriver;
using apptest::Script;

namespace {

struct Control {
    const char* key;     // the position keys' stem
    const char* avatar;  // under UIPanel/Canvas/ButtonAvatars in the editor
    const char* stage;   // under UI/HUD/Controlls in a stage; null for the editor's handle
};
const Control kControls[] = {
    {"Joystick", "Joystick", "RunJoystick"},
    {"LeftFire", "FireLeft", "FireButtonL"},
    {"LeftReload", "ReloadLeft", "ReloadButtonL"},
    {"RightFire", "FireRight", "FireButtonR"},
    {"RightReload", "ReloadRight", "ReloadButtonR"},
    {"LeftAim", "AimLeft", "LeftAim"},
    {"RightAim", "AimRight", "RightAim"},
    {"JoyHandle", "Joystick/Handle", nullptr},
};
constexpr double kWidth = 1280;

double x(const engine::Value& answer) {
    return field(answer, "position").asArray().at(0).asNumber();
}
double y(const engine::Value& answer) {
    return field(answer, "position").asArray().at(1).asNumber();
}

TEST(LeftHandedDriverTest, MirroredControlsStandMirroredInTheStageAndASecondPressRestores) {
    auto dir = apptest::freshDataDir("left_handed");
    Script s;
    s.waitForScene(100);
    // One control the player has already dragged; the rest keep the scene's places.
    s.add(R"({"cmd": "prefs", "op": "set", "type": "float", "key": "LeftFire_X", "value": 455})");
    s.add(R"({"cmd": "prefs", "op": "set", "type": "float", "key": "LeftFire_Y", "value": 137.5})");
    s.add(R"({"cmd": "load", "scene": "ButtonPlacementSettings"})");
    s.frames(2);
    std::vector<size_t> before;
    for (const Control& c : kControls)
        before.push_back(s.object(std::string("UIPanel/Canvas/ButtonAvatars/") + c.avatar));
    size_t press = s.tap("UIPanel/Canvas/LeftHanded");
    std::vector<size_t> mirrored;
    for (const Control& c : kControls)
        mirrored.push_back(s.object(std::string("UIPanel/Canvas/ButtonAvatars/") + c.avatar));
    s.add(R"({"cmd": "load", "scene": "level 1"})");
    s.frames(2);
    std::vector<size_t> inStage;
    for (const Control& c : kControls)
        inStage.push_back(c.stage ? s.object(std::string("UI/HUD/Controlls/") + c.stage) : 0);
    // The layout survives a new start of the editor, and a second press mirrors it back.
    s.add(R"({"cmd": "load", "scene": "ButtonPlacementSettings"})");
    s.frames(2);
    s.tap("UIPanel/Canvas/LeftHanded");
    std::vector<std::pair<size_t, size_t>> restored;
    for (const Control& c : kControls)
        restored.push_back({s.pref("float", std::string(c.key) + "_X"),
                            s.pref("float", std::string(c.key) + "_Y")});

    auto run = runDriver(s.lines, dir);
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    for (size_t i = 0; i < s.lines.size(); ++i)
        ASSERT_TRUE(ok(run[i])) << s.lines[i] << " -> " << apptest::error(run[i]);
    EXPECT_EQ(field(run[press], "hit").asString(), "UIPanel/Canvas/LeftHanded");
    EXPECT_EQ(x(run[before[1]]), 455.0) << "the dragged control starts where it was dropped";
    for (size_t i = 0; i < std::size(kControls); ++i) {
        const Control& c = kControls[i];
        SCOPED_TRACE(c.key);
        double bx = x(run[before[i]]), by = y(run[before[i]]);
        EXPECT_NE(bx, kWidth / 2) << "a control on the centre line would test nothing";
        EXPECT_DOUBLE_EQ(x(run[mirrored[i]]), kWidth - bx);
        EXPECT_DOUBLE_EQ(y(run[mirrored[i]]), by);
        if (c.stage) {
            EXPECT_DOUBLE_EQ(x(run[inStage[i]]), kWidth - bx) << c.stage;
            EXPECT_DOUBLE_EQ(y(run[inStage[i]]), by) << c.stage;
        }
        EXPECT_FLOAT_EQ(static_cast<float>(field(run[restored[i].first], "value").asNumber()),
                        static_cast<float>(bx));
        EXPECT_FLOAT_EQ(static_cast<float>(field(run[restored[i].second], "value").asNumber()),
                        static_cast<float>(by));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
