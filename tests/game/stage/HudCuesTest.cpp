// What the HUD shows and sounds around the numbers on level 1: "STANDBY" until the beep and
// the clock's flash on it, the hit marker, thud and rising points of a scoring hit, captions
// only when the player has them on, and the HUD size that leaves the touch controls alone.
#include "engine/audio/AudioService.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/common/PrefKeys.h"
#include "game/stage/HudCues.h"
#include "game/stage/RisingText.h"
#include "tests/game/StageFixture.h"

namespace {

using gametest::StageTest;

// Plays level 1 and checks the short-lived signals on the HUD: the standby sign, the flash of the
// clock, the hit marker, thuds, rising points and captions, and also the stored HUD size. The
// tests about the start walk the player into the start area and tap ShooterReady, and those that
// need the beep then step single frames until the timer has started. Because the cues last a
// second or less, the time stepped between an action and its check is part of what is tested.
class HudCuesTest : public StageTest {
protected:
    bool shown(const std::string& path) { return g.object(path)->activeSelf(); }
    // A hidden caption reads as empty even if its text object still holds the last word, so one
    // comparison covers both what is shown and whether anything is.
    std::string caption() {
        return shown("UI/HUD/Caption") ? g.component<engine::Text>("UI/HUD/Caption/Text")->text
                                       : "";
    }
    void intoTheStartArea() {
        g.object("Player")->transform().setPosition({0, 0.95f, 0});
        g.frames(3);
    }
    void untilTheBeep() {
        // Steps one frame at a time, so the caller goes on right at the beep and can still catch
        // cues that fade quickly. The limit is 600 frames, 10 seconds at 60 frames a second.
        for (int i = 0; i < 60 * 10 && !timer()->started; ++i)
            g.frames(1);
        ASSERT_TRUE(timer()->started);
    }
    // The pointers belong to objects that vanish by themselves. After stepping time, ask again
    // before using an older one.
    std::vector<engine::WorldText*> risingPoints() {
        std::vector<engine::WorldText*> out;
        for (RisingText* r : g.world().findComponents<RisingText>())
            out.push_back(r->getComponent<engine::WorldText>());
        return out;
    }
};

TEST_F(HudCuesTest, StandbyHoldsFromShooterReadyToTheBeepAndTheClockFlashesOnIt) {
    intoTheStartArea();
    EXPECT_FALSE(shown("UI/HUD/Standby")) << "not before the button";
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    g.frames(1);
    EXPECT_TRUE(shown("UI/HUD/Standby"));
    auto* clock = g.component<engine::Text>("UI/HUD/TimeText");
    engine::Color white = clock->color;
    untilTheBeep();
    g.frames(1);
    EXPECT_FALSE(shown("UI/HUD/Standby"));
    // The blue channel alone is compared: it has to leave its starting value on the beep and be
    // back at exactly that value 0.7 seconds later.
    EXPECT_NE(clock->color.b, white.b) << "the clock flashes on the beep";
    EXPECT_GT(clock->transform().localScale().x, 1.0f);
    g.seconds(0.7);
    EXPECT_EQ(clock->color.b, white.b) << "and settles back";
    EXPECT_FLOAT_EQ(clock->transform().localScale().x, 1.0f);
}

TEST_F(HudCuesTest, AFalseStartShowsItsFaultInsteadOfStandby) {
    intoTheStartArea();
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    // Leaves the start area right after the button, while the countdown is still running.
    g.object("Player")->transform().setPosition({0, 0.95f, -5});
    g.frames(3);
    ASSERT_FALSE(timer()->started);
    EXPECT_TRUE(shown("UI/HUD/FaulMessage"));
    EXPECT_FALSE(shown("UI/HUD/Standby"));
}

TEST_F(HudCuesTest, AScoringHitMarksThudsAndRaisesItsPointsBesideTheBonusText) {
    auto* audio = g.world().service<engine::AudioService>();
    // Sounds are counted from here on, since the count may not be zero when the test begins.
    int thuds = audio->playCount("UI/HUD");
    zone("Targets/Paper 2/Alpha")->bonusRange = 1;
    shootAt("Targets/Paper 2/Alpha");  // a hip shot: twice the 5 points
    g.frames(1);
    EXPECT_TRUE(shown("UI/HUD/HitMarker"));
    EXPECT_EQ(audio->playCount("UI/HUD"), thuds + 1) << "paper thuds";
    std::vector<engine::WorldText*> points = risingPoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->text, "+10");
    float startY = points[0]->transform().position().y;
    g.seconds(0.2);
    EXPECT_FALSE(shown("UI/HUD/HitMarker")) << "the marker is short";
    // Makes sure the object is still alive before the pointer taken earlier is read again.
    ASSERT_EQ(risingPoints().size(), 1u);
    EXPECT_GT(points[0]->transform().position().y, startY) << "the points rise";
    g.seconds(0.8);
    EXPECT_TRUE(risingPoints().empty()) << "and are gone within a second";

    // Steel rings by itself: no thud on top; a shot that scores nothing shows nothing.
    shootAt("Targets/Steel 1/Plate");
    g.frames(1);
    // The count is still one above the start, from the paper hit alone, although the steel hit
    // raised points of its own.
    EXPECT_EQ(audio->playCount("UI/HUD"), thuds + 1);
    EXPECT_EQ(risingPoints().size(), 1u);
    // Lets the steel hit's points disappear first, so that the empty list below speaks for the
    // shot at the shed alone.
    g.seconds(1);
    shootAt("Environment/Shed");
    g.frames(1);
    EXPECT_FALSE(shown("UI/HUD/HitMarker"));
    EXPECT_TRUE(risingPoints().empty());
}

TEST_F(HudCuesTest, CaptionsNameTheSoundsAPlayerActsOnOnlyWhenTurnedOn) {
    struct Case {
        int stored;
        bool expected;
    };
    // Captions are on only at 2; both 0 and 1 leave them off.
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.stored);
        // Starts a fresh stage for each case. The setting is written after that, so it has to be
        // picked up by a stage already loaded.
        StageTest::SetUp();
        g.prefs().set(pref::Captions, c.stored);
        intoTheStartArea();
        ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
        untilTheBeep();
        g.frames(1);
        EXPECT_EQ(caption(), c.expected ? "BEEP" : "");
        g.seconds(1.1);
        EXPECT_EQ(caption(), "") << "a caption stays a second";

        shootAt("Targets/Steel 1/Plate");
        g.frames(1);
        EXPECT_EQ(caption(), c.expected ? "RING" : "");

        // Emptied directly, so that the next pull of the trigger is a dry one without firing off
        // the magazine.
        gun()->ammoInMag = 0;
        ASSERT_TRUE(g.tap("UI/HUD/Controlls/FireButtonR"));
        EXPECT_EQ(caption(), c.expected ? "EMPTY" : "") << "a dry trigger";

        ASSERT_TRUE(g.tap("UI/HUD/Controlls/ReloadButtonR"));
        g.frames(2);
        // Only two frames have passed since the tap, less than a caption's second, so the new word
        // has to replace EMPTY at once.
        EXPECT_EQ(caption(), c.expected ? "RELOAD" : "");
    }
}

TEST_F(HudCuesTest, TheHudSizeGrowsTextsAndIndicatorsAwayFromTheirEdgesButNotTheControls) {
    struct Case {
        float stored;
        float applied;
    };
    // Sizes above 1.5 are cut to 1.5, as 9 is, while 0 and negative values fall back to 1.
    for (Case c : {Case{0, 1.0f}, Case{1.5f, 1.5f}, Case{0.75f, 0.75f}, Case{9.0f, 1.5f},
                   Case{-2.0f, 1.0f}}) {
        SCOPED_TRACE(c.stored);
        // Stored before the stage is set up, because the size is expected to be in place from the
        // first frame.
        g.prefs().set(pref::HudScale, c.stored);
        StageTest::SetUp();
        g.frames(1);
        auto scale = [&](const char* p) { return g.object(p)->transform().localScale().x; };
        auto at = [&](const char* p) { return g.object(p)->transform().position(); };
        EXPECT_FLOAT_EQ(scale("UI/HUD/GameScore"), c.applied);
        EXPECT_FLOAT_EQ(scale("UI/HUD/MagsText"), c.applied);
        EXPECT_FLOAT_EQ(scale("UI/HUD/Indicators/AutoAim"), c.applied);
        // The points by the left edge, the magazine by the right, the clock in the middle.
        EXPECT_FLOAT_EQ(at("UI/HUD/GameScore").x, 110 * c.applied);
        EXPECT_FLOAT_EQ(at("UI/HUD/MagsText").x, 1280 - 140 * c.applied);
        EXPECT_FLOAT_EQ(at("UI/HUD/TimeText").x, 640);
        // The distance to the edge grows with the size, so an enlarged text is not pushed off the
        // screen. At 1.5 the clock stands at 720 - 120 = 600 and the magazine text at 1280 - 210 =
        // 1070.
        EXPECT_FLOAT_EQ(at("UI/HUD/TimeText").y, 720 - 80 * c.applied);
        EXPECT_FLOAT_EQ(scale("UI/HUD/TopBar"), 1.0f) << "the bar spans the screen";
        EXPECT_FLOAT_EQ(scale("UI/HUD/Controlls/FireButtonR"), 1.0f);
        EXPECT_FLOAT_EQ(scale("UI/HUD/ShooterReady"), 1.0f);
    }
}

TEST_F(HudCuesTest, TheInStageOptionsApplyTheHudSizeAndCaptionsAtOnce) {
    // The panel and then its page are switched on before their controls are used, each with a
    // frame to take effect.
    g.object("UI/OptionPanel")->setActive(true);
    g.frames(1);
    g.object("UI/OptionPanel/ButtonsPanel/Sound")->setActive(true);
    g.frames(1);
    ASSERT_TRUE(g.tap("UI/OptionPanel/ButtonsPanel/Sound/Captions"));
    EXPECT_EQ(g.prefs().get(pref::Captions), 2);
    ASSERT_TRUE(g.tap("UI/OptionPanel/ButtonsPanel/Sound/Captions"));
    // Turning captions off again stores 1, not 0.
    EXPECT_EQ(g.prefs().get(pref::Captions), 1);
    g.object("UI/OptionPanel/ButtonsPanel/Graphics")->setActive(true);
    g.frames(1);
    // No frame is stepped between this and the checks, so the slider's change itself has to store
    // the value and resize the HUD.
    g.component<engine::Slider>("UI/OptionPanel/ButtonsPanel/Graphics/HudScale")->setValue(1.25f);
    EXPECT_FLOAT_EQ(g.prefs().get(pref::HudScale), 1.25f);
    EXPECT_FLOAT_EQ(g.object("UI/HUD/GameScore")->transform().localScale().x, 1.25f)
        << "the HUD behind the panel is resized now";
}

}  // namespace
