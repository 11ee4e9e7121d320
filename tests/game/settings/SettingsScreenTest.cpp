// The settings screen and the in-stage options panel: what a fresh store
// shows, when each value is stored, automatic sights and the aim buttons,
// the section tabs, the graphics levels and the reset.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/device/Device.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "game/player/MouseLook.h"
#include "game/settings/SettingsManager.h"
#include "tests/game/settings/SettingsSupport.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

// Plays the settings screen and the stage's options panel through simulated taps, slider presses
// and touches, then reads the result from the object tree, the preference store, the mixer, the
// device or the clock. Each fixture holds its own GameWorld; one works in the Options scene, the
// other starts a stage and reaches the panel through the pause menu. Values put in the store must
// be there before the scene that shows them loads, which is why several tests load a scene a
// second time. Both fixtures share the helper that measures the space between controls.
const std::string kSound = "Settings/ButtonsPanel/Sound/";
// The double l belongs to the object's name, as in ControllsTab; these paths are looked up as
// text, so the spelling must match the scene.
const std::string kControls = "Settings/ButtonsPanel/Controlls/";
const std::string kGraphics = "Settings/ButtonsPanel/Graphics/";

// The rectangles of the controls a finger can press under an object, with their paths.
std::vector<std::pair<std::string, engine::ScreenRect>> controlsUnder(engine::GameObject& root) {
    std::vector<std::pair<std::string, engine::ScreenRect>> out;
    // A std::function rather than auto, because the lambda calls itself by name and captures that
    // name by reference.
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        // Leaving here skips the whole branch, so the sections behind the other tabs are not
        // measured against the open one.
        if (!o.activeInHierarchy()) return;
        if (o.getComponent<engine::Selectable>())
            for (engine::Widget* w : o.getComponents<engine::Widget>())
                if (w->rect().w > 0 && w->rect().h > 0) {
                    // One rectangle per object: a second widget on the same object would be paired
                    // with the first and count as an overlap.
                    out.emplace_back(o.path(), w->rect());
                    break;
                }
        for (engine::Transform* c : o.transform().children())
            walk(c->gameObject());
    };
    walk(root);
    return out;
}

// The clear space between two rectangles: negative when they overlap.
float gapBetween(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    // At most one of the two differences is positive for rectangles with size. With a from 0 to
    // 100 and b from 130 to 180, they are -180 and 30, so dx is 30.
    float dx = std::max(a.x - (b.x + b.w), b.x - (a.x + a.w));
    float dy = std::max(a.y - (b.y + b.h), b.y - (a.y + a.h));
    // Being apart on one axis is enough: dx 30 and dy -40 give 30. For a diagonal pair this is the
    // larger axis gap, not the straight distance, so 6 and 8 give 8.
    return std::max(dx, dy);
}

// Every section of a settings panel keeps its controls apart, so a finger on a slider
// does not land on the button beside it.
void expectControlsStandClear(gametest::GameWorld& g, const std::string& panel) {
    constexpr float kClear = 10;
    for (const char* tab : {"SoundTab", "ControllsTab", "GraphicsTab"}) {
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(g.tap(panel + "/Tabs/" + tab)) << tab;
        // The walk starts at the panel, not at the section, so the tabs and the other visible
        // buttons are measured too.
        auto controls = controlsUnder(*g.object(panel));
        // Without this floor, a wrong path or a hidden section could leave no pairs to compare and
        // the loops would pass.
        ASSERT_GT(controls.size(), 5u) << tab;
        // Starting j after i takes each pair once and never a control with itself: 6 controls give
        // 15 pairs.
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_GE(gapBetween(controls[i].second, controls[j].second), kClear)
                    << tab << ": " << controls[i].first << " and " << controls[j].first;
    }
}

class SettingsScreenTest : public ::testing::Test {
protected:
    gametest::GameWorld g;

    // The qualifier is needed because this member's name hides the free function. That function
    // visits the main menu first, so the first-run defaults are stored before the screen opens.
    void openOptions() { gametest::openOptions(g); }
    float slider(const std::string& path) { return g.component<engine::Slider>(path)->value(); }
    // Reads what the mixer really holds, not what the slider or store says. If the manager, its
    // mixer or the parameter is missing, the test is marked failed and -1 comes back, so the
    // caller still runs on.
    float mixer(const char* parameter) {
        float v = -1;
        auto* m = g.component<SettingsManager>("Settings");
        EXPECT_TRUE(m && m->gameSound && m->gameSound->getFloat(parameter, v)) << parameter;
        return v;
    }
    std::string scene() { return g.world().activeScene().name(); }
};

TEST_F(SettingsScreenTest, AFreshStoreShowsSilentDefaultsAndWritesNothing) {
    openOptions();
    size_t keys = g.prefs().entries().size();
    EXPECT_FLOAT_EQ(slider(kSound + "MasterVolume"), 0);
    EXPECT_FLOAT_EQ(slider(kSound + "MusicVolume"), 0);
    EXPECT_FLOAT_EQ(slider(kSound + "SoundVolume"), 0);
    // The 5 and 2 come from the menu's first-run step, whereas the volumes above show 0 with no
    // key behind them.
    EXPECT_FLOAT_EQ(slider(kControls + "LookSensitivity"), 5);
    EXPECT_FLOAT_EQ(slider(kControls + "IronSightSensitivity"), 2);
    EXPECT_FALSE(g.component<engine::Toggle>(kControls + "AutoSights")->isOn());
    EXPECT_EQ(g.prefs().entries().size(), keys) << "opening the screen stores nothing";
    EXPECT_FALSE(g.prefs().hasKey("MasterVolume"));
}

TEST_F(SettingsScreenTest, StoredValuesAreShownAndAppliedToTheMixer) {
    // The menu has its frame before anything is stored, so its first-run step is over by the time
    // the test's own values go in.
    g.load("MainMenu5");
    g.frames(1);
    g.prefs().setFloat("MasterVolume", -10);
    g.prefs().setFloat("MusicVolume", -20);
    // The SoundVolume slider goes by another name elsewhere: its store key and its mixer parameter
    // are both GameSound.
    g.prefs().setFloat("GameSound", -30);
    g.prefs().setFloat("LookSensitivity", 7.5f);
    g.prefs().setFloat("IronSightSensitivity", 1.5f);
    // 2 means on and 1 means off; 0 is kept for a store with no choice yet.
    g.prefs().setInt("AutoSights", 2);
    g.load("Options");
    g.frames(1);
    EXPECT_FLOAT_EQ(slider(kSound + "MasterVolume"), -10);
    EXPECT_FLOAT_EQ(slider(kSound + "MusicVolume"), -20);
    EXPECT_FLOAT_EQ(slider(kSound + "SoundVolume"), -30);
    EXPECT_FLOAT_EQ(mixer("MasterVolume"), -10);
    EXPECT_FLOAT_EQ(mixer("MusicVolume"), -20);
    EXPECT_FLOAT_EQ(mixer("GameSound"), -30);
    EXPECT_FLOAT_EQ(slider(kControls + "LookSensitivity"), 7.5f);
    EXPECT_FLOAT_EQ(slider(kControls + "IronSightSensitivity"), 1.5f);
    EXPECT_TRUE(g.component<engine::Toggle>(kControls + "AutoSights")->isOn());
}

// Each volume slider covers the mixer's whole range, so its ends are silence and full volume.
TEST_F(SettingsScreenTest, AVolumeIsStoredAndHeardAtOnceOverTheMixersRange) {
    // The slider's object name and the key are separate because they differ for the sound effects;
    // the key also serves as the mixer parameter.
    struct Case {
        const char* slider;
        const char* key;
        float value;
    };
    const Case cases[] = {{"MasterVolume", "MasterVolume", -80},
                          {"MusicVolume", "MusicVolume", -40},
                          {"SoundVolume", "GameSound", 0}};
    openOptions();
    g.prefs().setFloat("GameSound", -12);  // so that 0 is a change the slider reports
    // The open screen still has its slider at 0, so it is loaded again to start from -12.
    g.load("Options");
    g.frames(1);
    for (const Case& c : cases) {
        auto* s = g.component<engine::Slider>(kSound + c.slider);
        EXPECT_FLOAT_EQ(s->minValue(), engine::kMixerSilent) << c.slider;
        EXPECT_FLOAT_EQ(s->maxValue(), engine::kMixerFull) << c.slider;
        gametest::pressSlider(g, kSound + c.slider, c.value);
        // The value is turned into a pointer position and back, so it is compared with a small
        // tolerance.
        EXPECT_NEAR(g.prefs().getFloat(c.key), c.value, 0.01f) << c.key;
        EXPECT_NEAR(mixer(c.key), c.value, 0.01f) << c.key;
    }
    EXPECT_EQ(scene(), "Options");
}

TEST_F(SettingsScreenTest, SensitivitiesAreKeptOnlyThroughABackButton) {
    openOptions();
    // The sound section is open at first, so the sensitivity sliders must be brought up before a
    // press can reach them.
    g.tap("Settings/Tabs/ControllsTab");
    gametest::pressSlider(g, kControls + "LookSensitivity", 9);
    gametest::pressSlider(g, kControls + "IronSightSensitivity", 4);
    EXPECT_FLOAT_EQ(g.prefs().getFloat("LookSensitivity"), 5) << "a slider move alone keeps it";
    EXPECT_FLOAT_EQ(g.prefs().getFloat("IronSightSensitivity"), 2);

    // Leaving without a back button (the game closed): the next screen shows the old values.
    g.load("Options");
    g.frames(1);
    EXPECT_FLOAT_EQ(slider(kControls + "LookSensitivity"), 5);

    // The reload put the old values back, so both moves are made again before leaving by the
    // button.
    g.tap("Settings/Tabs/ControllsTab");
    gametest::pressSlider(g, kControls + "LookSensitivity", 9);
    gametest::pressSlider(g, kControls + "IronSightSensitivity", 4);
    ASSERT_TRUE(g.tap("Settings/Back"));
    EXPECT_EQ(scene(), "MainMenu5");
    EXPECT_NEAR(g.prefs().getFloat("LookSensitivity"), 9, 0.05f);
    EXPECT_NEAR(g.prefs().getFloat("IronSightSensitivity"), 4, 0.05f);
}

// This button is the other way out that must store the sliders: the move to 12 would be lost if
// the scene changed first.
TEST_F(SettingsScreenTest, TheLayoutButtonStoresTheSensitivitiesAndOpensTheEditor) {
    openOptions();
    g.tap("Settings/Tabs/ControllsTab");
    gametest::pressSlider(g, kControls + "LookSensitivity", 12);
    ASSERT_TRUE(g.tap(kControls + "ControlLayout"));
    EXPECT_EQ(scene(), "ButtonPlacementSettings");
    EXPECT_NEAR(g.prefs().getFloat("LookSensitivity"), 12, 0.05f);
}

TEST_F(SettingsScreenTest, TabsShowOneSectionAtATime) {
    struct Case {
        const char* tab;
        const char* shown;
    };
    // Sound is already open at the start, so it comes last, where its tab has to bring it back
    // from another section.
    const Case cases[] = {
        {"ControllsTab", "Controlls"}, {"GraphicsTab", "Graphics"}, {"SoundTab", "Sound"}};
    openOptions();
    EXPECT_TRUE(g.object("Settings/ButtonsPanel/Sound")->activeSelf()) << "sound comes first";
    for (const Case& c : cases) {
        ASSERT_TRUE(g.tap(std::string("Settings/Tabs/") + c.tab)) << c.tab;
        // All three sections are checked after each tap, so a section left open beside the chosen
        // one fails as well.
        for (const char* section : {"Controlls", "Sound", "Graphics"})
            EXPECT_EQ(g.object(std::string("Settings/ButtonsPanel/") + section)->activeSelf(),
                      std::string(section) == c.shown)
                << c.tab << " / " << section;
    }
}

TEST_F(SettingsScreenTest, EachSectionsControlsStandClearOfEachOther) {
    openOptions();
    expectControlsStandClear(g, "Settings");
}

TEST_F(SettingsScreenTest, GraphicsButtonsSetTheirLevelAtOnceAndStoreNothing) {
    struct Case {
        const char* button;
        int level;
    };
    const Case cases[] = {{"Low", 1}, {"High", 6}, {"Medium", 3}};
    openOptions();
    g.tap("Settings/Tabs/GraphicsTab");
    auto* device = g.world().service<engine::Device>();
    // Counted after the tab is open, so that only the level buttons can change the number.
    size_t keys = g.prefs().entries().size();
    for (const Case& c : cases) {
        ASSERT_TRUE(g.tap(kGraphics + c.button)) << c.button;
        EXPECT_EQ(device->qualityLevel(), c.level) << c.button;
        EXPECT_TRUE(device->lastChangeWasExpensive()) << c.button;
    }
    EXPECT_EQ(g.prefs().entries().size(), keys);
}

// A player must see which level is set: its button is lit, on opening and after each pick,
// and a level the buttons do not give lights none.
TEST_F(SettingsScreenTest, TheGraphicsLevelInUseIsLitOnItsButtonAlone) {
    // Fetched once and used across scene loads, since the service belongs to the world and not to
    // a scene.
    auto* device = g.world().service<engine::Device>();
    // Requires the named button's mark to be on and the other two off. A name that matches no
    // button requires all three to be off.
    auto expectLit = [&](const char* lit) {
        for (const char* b : {"Low", "Medium", "High"})
            EXPECT_EQ(g.object(kGraphics + b + "/Current")->activeSelf(), std::string(b) == lit)
                << b << " with level " << device->qualityLevel();
    };
    openOptions();
    device->setQualityLevel(1, true);
    g.load("Options");
    g.frames(1);
    ASSERT_TRUE(g.tap("Settings/Tabs/GraphicsTab"));
    expectLit("Low");
    // The level starts at Low, so each pick is a change, and each button is seen both gaining and
    // losing its light.
    for (const char* b : {"High", "Medium", "Low", "High"}) {
        ASSERT_TRUE(g.tap(kGraphics + b)) << b;
        expectLit(b);
    }
    device->setQualityLevel(2, true);  // "Simple", which no button gives
    // No tab is tapped after this load: activeSelf reads a mark's own state even while its section
    // is hidden.
    g.load("Options");
    g.frames(1);
    expectLit("");
}

TEST_F(SettingsScreenTest, ResetAsksFirstThenEmptiesTheStoreAndTheScreen) {
    openOptions();
    // One key this screen shows and one it does not, to prove that the reset clears the whole
    // store. The reload below puts the slider at -25, so its later 0 comes from the reset.
    g.prefs().setFloat("MasterVolume", -25);
    g.prefs().setInt("Cases", 40);
    g.load("Options");
    g.frames(1);
    ASSERT_TRUE(g.tap("Settings/ResetButton"));
    EXPECT_TRUE(g.object("Settings/ResetConfirm")->activeSelf());
    ASSERT_TRUE(g.tap("Settings/ResetConfirm/No"));
    EXPECT_FALSE(g.object("Settings/ResetConfirm")->activeSelf());
    EXPECT_EQ(g.prefs().getInt("Cases"), 40) << "no means no";

    ASSERT_TRUE(g.tap("Settings/ResetButton"));
    ASSERT_TRUE(g.tap("Settings/ResetConfirm/Yes"));
    EXPECT_TRUE(g.prefs().entries().empty()) << "every key is gone and no default is written";
    EXPECT_FALSE(g.object("Settings/ResetConfirm")->activeSelf());
    EXPECT_EQ(scene(), "Options") << "nothing is reloaded";
    EXPECT_FLOAT_EQ(slider(kSound + "MasterVolume"), 0);

    // Back to the menu: the first-run step brings the sensitivities' defaults back.
    ASSERT_TRUE(g.tap("Settings/Back"));
    // Gives the menu a frame to run its first-run step on the emptied store.
    g.frames(1);
    EXPECT_FLOAT_EQ(g.prefs().getFloat("LookSensitivity"), 5);
    EXPECT_FLOAT_EQ(g.prefs().getFloat("IronSightSensitivity"), 2);
    EXPECT_EQ(g.prefs().getInt("Cases"), 0);
}

// ---- The options panel inside a stage ----

class InStageOptionsTest : public ::testing::Test {
protected:
    gametest::GameWorld g;

    // The callback runs between the menu's first-run step and the stage load: earlier, the
    // defaults might cover its values; later, the stage would have started without them. An empty
    // callback is skipped.
    void start(const std::function<void(engine::PreferenceStore&)>& store = {}) {
        g.load("MainMenu5");
        g.frames(1);
        if (store) store(g.prefs());
        g.load("level 1");
        g.frames(2);
    }
    bool shown(const std::string& path) { return g.object(path)->activeInHierarchy(); }
    // Options sits in the pause menu, so the stage must be paused first. The stage therefore stays
    // at time scale 0 for whatever the test does next.
    void openPanel() {
        ASSERT_TRUE(g.tap("UI/HUD/PauseButton"));
        ASSERT_TRUE(g.tap("UI/InGameMenu/Options"));
    }
};

TEST_F(InStageOptionsTest, PauseOptionsBackResumeWithTheMouse) {
    start();
    ASSERT_TRUE(g.tap("UI/HUD/PauseButton"));
    EXPECT_EQ(g.world().timeScale(), 0);
    ASSERT_TRUE(g.tap("UI/InGameMenu/Options"));
    EXPECT_TRUE(shown("UI/OptionPanel"));
    EXPECT_FALSE(shown("UI/InGameMenu"));
    EXPECT_EQ(g.world().timeScale(), 0) << "the stage stays paused behind the options";
    ASSERT_TRUE(g.tap("UI/OptionPanel/Back"));
    EXPECT_FALSE(shown("UI/OptionPanel"));
    EXPECT_TRUE(shown("UI/InGameMenu"));
    ASSERT_TRUE(g.tap("UI/InGameMenu/Resume"));
    EXPECT_FALSE(shown("UI/InGameMenu"));
    EXPECT_EQ(g.world().timeScale(), 1);
    // A time scale of 1 is only a setting; the clock is read before and after three frames to see
    // it move.
    double before = g.world().time();
    g.frames(3);
    EXPECT_GT(g.world().time(), before) << "the stage runs again";
}

TEST_F(InStageOptionsTest, PauseOptionsBackResumeWithAFinger) {
    start();
    auto touchAt = [&](const std::string& path) {
        engine::GameObject* o = g.object(path);
        ASSERT_NE(o, nullptr);
        engine::Vec2 at = o->getComponent<engine::Widget>()->rect().center();
        auto* in = g.world().service<engine::Input>();
        // Finger down and finger up each get a frame of their own, so the event system sees a
        // press and then a release.
        in->setTouches({{0, at, {}, engine::TouchPhase::Began}});
        g.frames(1);
        in->setTouches({{0, at, {}, engine::TouchPhase::Ended}});
        g.frames(1);
    };
    touchAt("UI/HUD/PauseButton");
    touchAt("UI/InGameMenu/Options");
    EXPECT_TRUE(shown("UI/OptionPanel"));
    touchAt("UI/OptionPanel/Back");
    EXPECT_TRUE(shown("UI/InGameMenu"));
    touchAt("UI/InGameMenu/Resume");
    EXPECT_FALSE(shown("UI/InGameMenu"));
    EXPECT_FALSE(shown("UI/OptionPanel"));
    EXPECT_EQ(g.world().timeScale(), 1);
}

TEST_F(InStageOptionsTest, EachSectionsControlsStandClearOfEachOtherAndOfBack) {
    start();
    openPanel();
    expectControlsStandClear(g, "UI/OptionPanel");
}

TEST_F(InStageOptionsTest, BackAppliesTheLookSensitivityAtOnceAndStoresBoth) {
    start();
    openPanel();
    g.tap("UI/OptionPanel/Tabs/ControllsTab");
    gametest::pressSlider(g, "UI/OptionPanel/ButtonsPanel/Controlls/LookSensitivity", 11);
    gametest::pressSlider(g, "UI/OptionPanel/ButtonsPanel/Controlls/IronSightSensitivity", 3);
    ASSERT_TRUE(g.tap("UI/OptionPanel/Back"));
    // The running camera is read directly: the new sensitivity must reach it without the stage
    // being loaded again.
    EXPECT_NEAR(g.component<MouseLook>("Player/Fps Camera")->sensitivity, 11, 0.05f);
    EXPECT_NEAR(g.prefs().getFloat("LookSensitivity"), 11, 0.05f);
    EXPECT_NEAR(g.prefs().getFloat("IronSightSensitivity"), 3, 0.05f);
    EXPECT_EQ(g.world().activeScene().name(), "level 1") << "the stage goes on";
}

TEST_F(InStageOptionsTest, AutomaticSightsHideBothAimButtonsAndBringBackWhatTheLayoutSays) {
    // Only a stored 2 brings the right button back; 0 and 1 keep it hidden. The left button
    // returns in all three cases.
    struct Case {
        int rightAimEnable;
        bool rightShownAfterOff;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, true}};
    const std::string toggle = "UI/OptionPanel/ButtonsPanel/Controlls/AutoSights";
    // The store outlives the scene loads. Each pass ends with AutoSights at 1, so the next one
    // begins with the toggle off and its first tap turns it on.
    for (const Case& c : cases) {
        start(
            [&](engine::PreferenceStore& p) { p.setInt("RightAimButtEnable", c.rightAimEnable); });
        openPanel();
        g.tap("UI/OptionPanel/Tabs/ControllsTab");
        ASSERT_TRUE(g.tap(toggle));
        EXPECT_EQ(g.prefs().getInt("AutoSights"), 2);
        EXPECT_FALSE(g.object("UI/HUD/Controlls/LeftAim")->activeSelf()) << c.rightAimEnable;
        EXPECT_FALSE(g.object("UI/HUD/Controlls/RightAim")->activeSelf()) << c.rightAimEnable;
        ASSERT_TRUE(g.tap(toggle));
        EXPECT_EQ(g.prefs().getInt("AutoSights"), 1);
        EXPECT_TRUE(g.object("UI/HUD/Controlls/LeftAim")->activeSelf()) << c.rightAimEnable;
        EXPECT_EQ(g.object("UI/HUD/Controlls/RightAim")->activeSelf(), c.rightShownAfterOff)
            << c.rightAimEnable;
    }
}

// "AutoSights" 0 is a store the first run has not reached: the panel leaves the stage as it is.
TEST_F(InStageOptionsTest, AutoSightsZeroLeavesTheAimButtonsAndToggleAsTheyAre) {
    start();
    // Set after the stage has loaded, so the first-run step cannot replace the 0 before the panel
    // opens.
    g.prefs().setInt("AutoSights", 0);
    g.object("UI/HUD/Controlls/LeftAim")->setActive(true);
    g.object("UI/HUD/Controlls/RightAim")->setActive(true);
    auto* toggle = g.component<engine::Toggle>("UI/OptionPanel/ButtonsPanel/Controlls/AutoSights");
    // Switched on without notifying, because the toggle's handler would store 2 over the 0. With
    // the toggle and both buttons on, a panel that took 0 for off would change them and fail.
    toggle->setIsOnWithoutNotify(true);
    openPanel();
    EXPECT_TRUE(g.object("UI/HUD/Controlls/LeftAim")->activeSelf());
    EXPECT_TRUE(g.object("UI/HUD/Controlls/RightAim")->activeSelf());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(g.prefs().getInt("AutoSights"), 0);
}

TEST_F(InStageOptionsTest, VolumesInTheStageReachTheStagesMixer) {
    start();
    openPanel();
    gametest::pressSlider(g, "UI/OptionPanel/ButtonsPanel/Sound/MusicVolume", -60);
    EXPECT_NEAR(g.prefs().getFloat("MusicVolume"), -60, 0.01f);
    // The stage has its mixer on the GameManager, so the value is read there and not through a
    // SettingsManager as on the settings screen.
    auto* gm = g.component<GameManager>("GameManager");
    float v = 0;
    ASSERT_TRUE(gm->gameSound && gm->gameSound->getFloat("MusicVolume", v));
    EXPECT_NEAR(v, -60, 0.01f);
}

// The layout editor reached from a paused stage leaves that stage: the editor, the settings
// screen after it and the next stage run on game time, and that stage's start signal comes.
TEST_F(InStageOptionsTest, TheLayoutEditorFromAPausedStageLeavesGameTimeRunning) {
    start();
    openPanel();
    g.tap("UI/OptionPanel/Tabs/ControllsTab");
    ASSERT_TRUE(g.tap("UI/OptionPanel/ButtonsPanel/Controlls/ControlLayout"));
    EXPECT_EQ(g.world().activeScene().name(), "ButtonPlacementSettings");
    // Opening the panel had set the scale to 0, and the layout button must undo that as it leaves;
    // otherwise the scenes after it would stand still.
    EXPECT_EQ(g.world().timeScale(), 1);
    ASSERT_TRUE(g.tap("Back"));
    EXPECT_EQ(g.world().activeScene().name(), "Options");
    ASSERT_TRUE(g.tap("Settings/Back"));
    EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
    g.load("level 1");
    g.frames(2);
    // The player must be in the start area, with a few frames to notice it, before the ready
    // prompt can be tapped.
    gametest::placePlayer(g, gametest::kInStartArea);
    g.frames(3);
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    // The start signal comes after a delay in game time, so it would never arrive if the earlier
    // pause were still in force.
    g.seconds(10);
    EXPECT_TRUE(g.component<Timer>("StartPosition")->started) << "the beep never came";
}

}  // namespace
