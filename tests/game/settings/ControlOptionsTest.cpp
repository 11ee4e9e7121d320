// The controls section's own pages: every option stored the moment it
// changes and shown again when the screen comes back, the key bindings with
// their wait for a key, their swap and their reset, the full reset emptying
// them all, and a stage under the in-game options feeling a change at once.
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/player/MouseLook.h"
#include "game/settings/KeyBindings.h"
#include "tests/game/settings/SettingsSupport.h"

namespace {

// Works the controls section of the settings screen through taps, slider presses and key presses,
// then checks the stored keys against what the widgets show. The section is opened through its
// tab, and its look and desktop pages each need their own button tapped before their widgets can
// be used. A key binding takes two steps: a tap on the row starts the wait, and the next key press
// ends it. The last test uses the same pages inside a running stage and reads the result from the
// live camera.
const std::string kControls = "Settings/ButtonsPanel/Controlls/";
const std::string kLook = kControls + "LookFeel/";
const std::string kDesk = kControls + "Desktop/";
const std::string kKeys = kDesk + "Keys/";

class ControlOptionsTest : public ::testing::Test {
protected:
    gametest::GameWorld g;

    // The settings scene at its controls section.
    void openOptions() {
        // The namespace is needed here, because inside the class the bare name means this member,
        // which takes no argument.
        gametest::openOptions(g);
        // A failed ASSERT returns from this helper only, so the calling test goes on and may
        // report further failures.
        ASSERT_TRUE(g.tap("Settings/Tabs/ControllsTab"));
    }
    // Looks at the parents as well, so a widget on a closed page counts as hidden even when its
    // own flag is on.
    bool shown(const std::string& path) { return g.object(path)->activeInHierarchy(); }
    bool on(const std::string& path) { return g.component<engine::Toggle>(path)->isOn(); }
    std::string text(const std::string& path) { return g.component<engine::Text>(path)->text; }
    std::string keyText(const char* action) { return text(kKeys + action + "/Key/Text"); }
    // One frame with the key down and one with it up, so that the next call is a new press and not
    // a key still held.
    void press(int code) {
        auto* in = g.world().service<engine::Input>();
        in->setKey(code, true);
        g.frames(1);
        in->setKey(code, false);
        g.frames(1);
    }
};

TEST_F(ControlOptionsTest, EveryLookOptionIsStoredAtOnceAndShownWhenTheScreenComesBack) {
    openOptions();
    EXPECT_FALSE(shown(kLook + "TouchDeadZone")) << "the pages wait behind their buttons";
    ASSERT_TRUE(g.tap(kControls + "LookFeelButton"));
    ASSERT_TRUE(shown(kLook + "TouchDeadZone"));
    // The slider is worked by pointer and lands close to the value asked for, which is why the
    // checks below allow a margin.
    gametest::pressSlider(g, kLook + "TouchDeadZone", 4);
    gametest::pressSlider(g, kLook + "MouseDeadZone", 6);
    gametest::pressSlider(g, kLook + "StickDeadZone", 0.25f);
    EXPECT_NEAR(g.prefs().getFloat("TouchLookDeadZone"), 4, 0.1f);
    EXPECT_NEAR(g.prefs().getFloat("MouseLookDeadZone"), 6, 0.1f);
    EXPECT_NEAR(g.prefs().getFloat("StickLookDeadZone"), 0.25f, 0.01f);
    // The first tap on each curve turns it on and stores 2. Off is stored as 1, so it can be told
    // from a key never set.
    for (const char* curve : {"TouchCurve", "MouseCurve", "StickCurve"})
        ASSERT_TRUE(g.tap(kLook + curve)) << curve;
    EXPECT_EQ(g.prefs().getInt("TouchLookCurve"), 2);
    EXPECT_EQ(g.prefs().getInt("MouseLookCurve"), 2);
    EXPECT_EQ(g.prefs().getInt("StickLookCurve"), 2);
    ASSERT_TRUE(g.tap(kLook + "MouseCurve"));
    EXPECT_EQ(g.prefs().getInt("MouseLookCurve"), 1) << "off again is linear";
    ASSERT_TRUE(g.tap(kLook + "Done"));
    EXPECT_FALSE(shown(kLook + "Done"));

    // Back at the screen from the menu, as after a restart.
    openOptions();
    ASSERT_TRUE(g.tap(kControls + "LookFeelButton"));
    EXPECT_NEAR(g.component<engine::Slider>(kLook + "MouseDeadZone")->value(), 6, 0.1f);
    EXPECT_TRUE(on(kLook + "StickCurve"));
    EXPECT_FALSE(on(kLook + "MouseCurve"));
}

TEST_F(ControlOptionsTest, TheDesktopOptionsCycleTheSchemeAndSwitchAimAndDot) {
    openOptions();
    ASSERT_TRUE(g.tap(kControls + "DesktopButton"));
    EXPECT_EQ(text(kDesk + "Scheme/Text"), "CONTROLS: AUTO");
    EXPECT_FALSE(on(kDesk + "MouseAimToggle")) << "unset, the right button aims while held";
    EXPECT_TRUE(on(kDesk + "CentreDot")) << "unset, the dot shows";
    // The scheme starts at auto, so the first tap gives 1. The third tap returns to auto by
    // removing the key, which then reads 0.
    const std::pair<int, const char*> cycle[] = {
        {1, "CONTROLS: TOUCH"}, {2, "CONTROLS: MOUSE & KEYS"}, {0, "CONTROLS: AUTO"}};
    for (auto [stored, shownText] : cycle) {
        ASSERT_TRUE(g.tap(kDesk + "Scheme"));
        EXPECT_EQ(g.prefs().getInt("ControlScheme"), stored);
        EXPECT_EQ(text(kDesk + "Scheme/Text"), shownText);
    }
    EXPECT_FALSE(g.prefs().hasKey("ControlScheme")) << "auto is the never-set choice";
    g.prefs().setInt("ControlScheme", -7);
    ASSERT_TRUE(g.tap(kDesk + "Scheme"));
    EXPECT_EQ(g.prefs().getInt("ControlScheme"), 1) << "a damaged value starts again from auto";
    ASSERT_TRUE(g.tap(kDesk + "MouseAimToggle"));
    ASSERT_TRUE(g.tap(kDesk + "CentreDot"));
    // The two options start from opposite defaults: the aim toggle goes from off to on and stores
    // 2, while the dot goes from on to off and stores 1.
    EXPECT_EQ(g.prefs().getInt("MouseAimToggle"), 2);
    EXPECT_EQ(g.prefs().getInt("CentreDot"), 1);
    ASSERT_TRUE(g.tap(kDesk + "Done"));
    EXPECT_FALSE(shown(kDesk + "Done"));
}

TEST_F(ControlOptionsTest, ARowWaitsForTheNextKeyAndATakenKeySwapsOver) {
    openOptions();
    ASSERT_TRUE(g.tap(kControls + "DesktopButton"));
    EXPECT_EQ(keyText("Fire"), "LEFT MOUSE");
    // The tap is itself a click, and the left mouse button can be bound, so the wait must not take
    // this click as its answer.
    ASSERT_TRUE(g.tap(kKeys + "Fire/Key"));
    EXPECT_EQ(keyText("Fire"), "PRESS A KEY");
    EXPECT_EQ(g.component<KeyBindings>(kDesk + "Keys")->waiting, "Fire")
        << "the click that began the wait binds nothing";
    press(engine::keys::kJ);
    EXPECT_EQ(keyText("Fire"), "J");
    EXPECT_EQ(g.prefs().getInt("BindFire"), engine::keys::kJ);

    ASSERT_TRUE(g.tap(kKeys + "Reload/Key"));
    press(engine::keys::kW);
    EXPECT_EQ(keyText("Reload"), "W");
    EXPECT_EQ(keyText("Forward"), "R") << "Forward takes Reload's old key, not nothing";

    ASSERT_TRUE(g.tap(kKeys + "Aim/Key"));
    press(engine::keys::kEscape);
    EXPECT_EQ(keyText("Aim"), "RIGHT MOUSE") << "Escape gives up the wait";
    // Giving up leaves the store as it was: Aim shows its usual button because nothing is stored
    // for it.
    EXPECT_FALSE(g.prefs().hasKey("BindAim"));

    // A setting that is not a binding is stored first, to show that this reset leaves it alone.
    g.prefs().setFloat("LookSensitivity", 7);
    ASSERT_TRUE(g.tap(kDesk + "ResetKeys"));
    EXPECT_EQ(keyText("Fire"), "LEFT MOUSE");
    EXPECT_EQ(keyText("Forward"), "W");
    EXPECT_FALSE(g.prefs().hasKey("BindReload"));
    EXPECT_EQ(g.prefs().getFloat("LookSensitivity"), 7) << "only the bindings go back";
}

TEST_F(ControlOptionsTest, TheFullResetClearsTheNewKeysAndThePagesShowIt) {
    openOptions();
    ASSERT_TRUE(g.tap(kControls + "DesktopButton"));
    ASSERT_TRUE(g.tap(kDesk + "Scheme"));
    ASSERT_TRUE(g.tap(kDesk + "CentreDot"));
    ASSERT_TRUE(g.tap(kKeys + "EndStage/Key"));
    press(engine::keys::kQ);
    // Stored directly and not through its slider, which puts a key from the other page under the
    // full reset too.
    g.prefs().setFloat("StickLookDeadZone", 0.3f);
    ASSERT_TRUE(g.tap("Settings/ResetButton"));
    ASSERT_TRUE(g.tap("Settings/ResetConfirm/Yes"));
    for (const char* key : {"ControlScheme", "CentreDot", "BindEndStage", "StickLookDeadZone"})
        EXPECT_FALSE(g.prefs().hasKey(key)) << key;
    // The scene is not loaded again after the reset, so the open page itself has to go back to the
    // defaults.
    EXPECT_EQ(text(kDesk + "Scheme/Text"), "CONTROLS: AUTO");
    EXPECT_TRUE(on(kDesk + "CentreDot"));
    EXPECT_EQ(keyText("EndStage"), "E");
}

TEST_F(ControlOptionsTest, TheInGameOptionsChangeTheStagesLookAtOnce) {
    g.load("MainMenu5");
    g.frames(1);
    g.load("level 1");
    g.frames(2);
    const std::string panel = "UI/OptionPanel/ButtonsPanel/Controlls/";
    g.object("UI/OptionPanel")->setActive(true);
    // Time stands still from here on, so the options and the camera's settings have to respond
    // without game time passing.
    g.world().setTimeScale(0);
    g.frames(1);
    ASSERT_TRUE(g.tap("UI/OptionPanel/Tabs/ControllsTab"));
    ASSERT_TRUE(g.tap(panel + "LookFeelButton"));
    gametest::pressSlider(g, panel + "LookFeel/TouchDeadZone", 5);
    ASSERT_TRUE(g.tap(panel + "LookFeel/StickCurve"));
    auto* look = g.component<MouseLook>("Player/Fps Camera");
    // Read from the stage's own camera with no scene load after the change, so the new values
    // reached the running component.
    EXPECT_NEAR(look->lookFeel().touchDeadZone, 5, 0.1f);
    EXPECT_TRUE(look->lookFeel().stickAccelerated);
}

}  // namespace
