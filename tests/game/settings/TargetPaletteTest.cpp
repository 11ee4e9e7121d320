// The target colours: the graphics section's button steps through the three
// palettes, storing and applying each at once; a stage draws its paper zones
// in the stored palette; a reset brings the standard colours back; a stored
// number that names no palette is said and drawn as the standard one.
#include "engine/render/DrawList.h"
#include "engine/render/TargetPalette.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::TargetPaletteId;

// The palette is driven from two sides here: by taps on the options button and by a number written
// straight into the preferences before a stage loads. What is in force is then read back from the
// palette service, the button's label and the collected draw list, so a palette that is stored but
// not applied fails. Each test goes through the main menu and runs a frame before it opens the
// options or a stage.
const std::string kButton = "Settings/ButtonsPanel/Graphics/TargetPalette";

class TargetPaletteTest : public ::testing::Test {
protected:
    gametest::GameWorld g;

    TargetPaletteId shown() { return g.world().service<engine::TargetPalette>()->palette(); }
    std::string label() { return g.component<engine::Text>(kButton + "/Text")->text; }
    // A failed ASSERT_TRUE in here returns only from this helper: the failure is recorded, but the
    // calling test runs on.
    void openGraphics() {
        g.load("MainMenu5");
        g.frames(1);
        g.load("Options");
        g.frames(1);
        ASSERT_TRUE(g.tap("Settings/Tabs/GraphicsTab"));
    }
    // The colour the renderer would give the first shape of this colour's zone.
    bool drawsZoneColour(engine::Color c) {
        // The list is collected afresh on each call, so the answer reflects the world as it is
        // now.
        engine::DrawList list;
        engine::collectDrawList(g.world(), nullptr, engine::kLogicalScreen, list);
        for (const engine::ShapeBatch* b : list.batches())
            for (const engine::ShapeInstance& i : b->instances)
                if (i.color == c) return true;
        return false;
    }
};

TEST_F(TargetPaletteTest, TheButtonStepsThroughThePalettesStoringAndApplyingEach) {
    openGraphics();
    EXPECT_EQ(shown(), TargetPaletteId::Standard);
    EXPECT_EQ(label(), "STANDARD");
    EXPECT_FALSE(g.prefs().hasKey(pref::TargetPalette.name)) << "showing stores nothing";
    struct Step {
        TargetPaletteId palette;
        const char* title;
        int stored;
    };
    // Each row is one tap on from the row before, so their order matters: 0 to 1, 1 to 2, then 2
    // wraps round to 0.
    const Step steps[] = {{TargetPaletteId::RedGreen, "RED-GREEN", 1},
                          {TargetPaletteId::BlueYellow, "BLUE-YELLOW", 2},
                          {TargetPaletteId::Standard, "STANDARD", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        ASSERT_TRUE(g.tap(kButton));
        EXPECT_EQ(shown(), s.palette);
        EXPECT_EQ(label(), s.title);
        EXPECT_EQ(g.prefs().get(pref::TargetPalette), s.stored);
    }
}

TEST_F(TargetPaletteTest, AStageDrawsItsZonesInTheStoredPaletteAndAResetBringsTheStandardBack) {
    g.load("MainMenu5");
    g.frames(1);
    g.prefs().set(pref::TargetPalette, 2);
    g.load("level 1");
    g.frames(2);
    EXPECT_EQ(shown(), TargetPaletteId::BlueYellow);
    for (int slot = 1; slot <= engine::kPaletteSlotCount; ++slot)
        EXPECT_TRUE(drawsZoneColour(engine::zoneLook(TargetPaletteId::BlueYellow, slot).color))
            << "zone " << slot;
    // This rules out a stage that draws both sets of colours, which the loop above would let pass.
    EXPECT_FALSE(drawsZoneColour(engine::zoneLook(TargetPaletteId::Standard, 1).color));

    g.load("Options");
    g.frames(1);
    ASSERT_TRUE(g.tap("Settings/ResetButton"));
    ASSERT_TRUE(g.tap("Settings/ResetConfirm/Yes"));
    // The reset removes the key altogether; it does not store 0 for the standard palette.
    EXPECT_FALSE(g.prefs().hasKey(pref::TargetPalette.name));
    EXPECT_EQ(shown(), TargetPaletteId::Standard) << "applied at once, before any stage loads";
    EXPECT_EQ(label(), "STANDARD");
}

TEST_F(TargetPaletteTest, AStoredNumberThatNamesNoPaletteIsSaidAndLeftAlone) {
    g.load("MainMenu5");
    g.frames(1);
    g.prefs().set(pref::TargetPalette, 7);
    // Takes out the lines logged so far, so the search below meets only those that come after the
    // number was stored.
    g.world().log().takeLines();
    g.load("level 1");
    g.frames(1);
    EXPECT_EQ(shown(), TargetPaletteId::Standard);
    bool said = false;
    // One line has to be both a warning and name the value; once found, the or-assignment keeps
    // the answer true.
    for (const engine::LogLine& l : g.world().log().takeLines())
        said |= l.level == engine::LogLevel::Warning &&
                l.text.find("TargetPalette holds 7") != std::string::npos;
    EXPECT_TRUE(said) << "the log names the key and its value";
    EXPECT_EQ(g.prefs().get(pref::TargetPalette), 7) << "nothing is overwritten";
}

}  // namespace
