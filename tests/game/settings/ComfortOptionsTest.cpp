// The captions and HUD size options on the settings scene: they show what is stored, store
// each change at once, and a reset clears them with every other key.
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/common/PrefKeys.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Opens the settings scene and compares its captions toggle and HUD size slider with the stored
// preferences, in both directions. The menu is loaded first in each test, and the settings scene
// follows when a test asks for it, so values stored in between are there when the widgets appear.
// Loading the scene again shows whether a change was kept.
class ComfortOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.load("MainMenu5");
        g.frames(1);
    }
    void openOptions() {
        g.load("Options");
        g.frames(1);
    }
    engine::Toggle* captions() {
        return g.component<engine::Toggle>("Settings/ButtonsPanel/Sound/Captions");
    }
    engine::Slider* hudSize() {
        return g.component<engine::Slider>("Settings/ButtonsPanel/Graphics/HudScale");
    }
    gametest::GameWorld g;
};

TEST_F(ComfortOptionsTest, AFreshPlayerHasCaptionsOffAndTheHudAtItsSize) {
    openOptions();
    EXPECT_FALSE(captions()->isOn());
    EXPECT_FLOAT_EQ(hudSize()->value(), 1.0f);
    // The store reads 0 for a key never set, while the widgets show that as captions off and a
    // size of 1.
    EXPECT_EQ(g.prefs().get(pref::Captions), 0) << "showing writes nothing";
    EXPECT_EQ(g.prefs().get(pref::HudScale), 0.0f);
}

TEST_F(ComfortOptionsTest, ChangesAreStoredAtOnceAndShownAgainNextTime) {
    openOptions();
    ASSERT_TRUE(g.tap("Settings/ButtonsPanel/Sound/Captions"));
    // Stored captions are 2 for on and 1 for off, which leaves 0 for never set. The three taps
    // here give 2, 1 and 2.
    EXPECT_EQ(g.prefs().get(pref::Captions), 2);
    ASSERT_TRUE(g.tap("Settings/ButtonsPanel/Sound/Captions"));
    EXPECT_EQ(g.prefs().get(pref::Captions), 1);
    ASSERT_TRUE(g.tap("Settings/ButtonsPanel/Sound/Captions"));
    ASSERT_TRUE(g.tap("Settings/Tabs/GraphicsTab"));
    hudSize()->setValue(1.5f);
    EXPECT_FLOAT_EQ(g.prefs().get(pref::HudScale), 1.5f);
    hudSize()->setValue(0.5f);
    EXPECT_FLOAT_EQ(g.prefs().get(pref::HudScale), 0.75f) << "the slider holds its range";
    openOptions();
    EXPECT_TRUE(captions()->isOn());
    EXPECT_FLOAT_EQ(hudSize()->value(), 0.75f);
}

TEST_F(ComfortOptionsTest, ResetClearsTheNewKeysWithTheRestAndTheWidgetsShowTheDefaults) {
    g.prefs().set(pref::Captions, 2);
    g.prefs().set(pref::HudScale, 1.4f);
    g.prefs().set(pref::BestFirstShot("level 1"), 1.25f);
    g.prefs().set(pref::PosX("Joystick"), 1090.0f);
    openOptions();
    ASSERT_TRUE(captions()->isOn());
    ASSERT_TRUE(g.tap("Settings/ResetButton"));
    ASSERT_TRUE(g.tap("Settings/ResetConfirm/Yes"));
    EXPECT_TRUE(g.prefs().entries().empty());
    EXPECT_FALSE(captions()->isOn());
    EXPECT_FLOAT_EQ(hudSize()->value(), 1.0f);
}

}  // namespace
