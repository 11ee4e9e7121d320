// The captions and HUD size options through the test driver: set on the settings screen of
// one launch, still set at the next, and applied by the stage.
#include "tests/app/DriverScript.h"

using apptest::field;
using apptest::ok;
using apptest::runDriver;
using apptest::Script;

namespace {

// Runs the driver twice on one data folder, so the preferences stored there are what links the two
// launches. The value read back in the first launch is what the second is compared with.
TEST(ComfortDriverTest, CaptionsAndHudSizeSetInOneLaunchHoldInTheNext) {
    auto dir = apptest::freshDataDir("comfort");
    Script first;
    first.waitForScene(100);
    first.add(R"({"cmd": "load", "scene": "Options"})");
    first.frames(2);
    first.tap("Settings/ButtonsPanel/Sound/Captions");
    first.tap("Settings/Tabs/GraphicsTab");
    // A finger near the right end of the HUD size slider.
    first.add(R"({"cmd": "touch", "touches": [{"id": 0, "phase": "began", "x": 806, "y": 230}]})");
    first.add(R"({"cmd": "touch", "touches": [{"id": 0, "phase": "ended", "x": 806, "y": 230}]})");
    first.frames(1);
    // Each query returns the index of its command in the script, which later picks out its answer;
    // this holds only while every command gets exactly one answer, hence the size check after the
    // run.
    size_t size = first.pref("float", "HudScale");
    size_t captions = first.pref("int", "Captions");
    auto one = runDriver(first.lines, dir);
    ASSERT_EQ(one.answers.size(), first.lines.size()) << one.stderrText;
    for (size_t i = 0; i < first.lines.size(); ++i)
        ASSERT_TRUE(ok(one[i])) << first.lines[i] << " -> " << apptest::error(one[i]);
    EXPECT_EQ(field(one[captions], "value").asInt(), 2);
    double stored = field(one[size], "value").asNumber();
    // The touch lands near the end, not on an exact value, so a band is accepted and the number
    // itself is kept for the second launch.
    EXPECT_GT(stored, 1.4);
    EXPECT_LE(stored, 1.5);

    Script next;
    next.add(R"({"cmd": "load", "scene": "Options"})");
    next.frames(2);
    // Both controls are queried before level 1 is loaded, while the settings screen is still the
    // scene.
    size_t toggle = next.get("Settings/ButtonsPanel/Sound/Captions", "Toggle", "isOn");
    size_t slider = next.get("Settings/ButtonsPanel/Graphics/HudScale", "Slider", "value");
    next.add(R"({"cmd": "load", "scene": "level 1"})");
    next.frames(2);
    size_t points = next.object("UI/HUD/GameScore");
    size_t fire = next.object("UI/HUD/Controlls/FireButtonR");
    auto two = runDriver(next.lines, dir);
    ASSERT_EQ(two.answers.size(), next.lines.size()) << two.stderrText;
    for (size_t i = 0; i < next.lines.size(); ++i)
        ASSERT_TRUE(ok(two[i])) << next.lines[i] << " -> " << apptest::error(two[i]);
    EXPECT_TRUE(field(two[toggle], "value").asBool());
    EXPECT_NEAR(field(two[slider], "value").asNumber(), stored, 1e-6);
    // Element 0 is the x scale: with 1.45 stored, the score must show 1.45 and the fire button
    // still exactly 1.0.
    EXPECT_NEAR(field(two[points], "scale").asArray().at(0).asNumber(), stored, 1e-6);
    EXPECT_EQ(field(two[fire], "scale").asArray().at(0).asNumber(), 1.0) << "controls keep theirs";
    std::filesystem::remove_all(dir);
}

}  // namespace
