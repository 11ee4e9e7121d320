// The HUD's first frame, its refresh flag, and the stats and score panels as the player reads them.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "tests/game/StageFixture.h"

namespace {

using gametest::StageTest;

// Reads the HUD and its panels on level 1 as a player would see them, after real shots and taps or
// after fields are written directly. The HUD's redraw hangs on the manager's updated flag: false
// is a request, and serving it sets the flag back to true. A change that makes no request leaves
// the old picture standing, which two of the tests rely on. The stats panel, by contrast, follows
// its values every frame. Checks therefore come at least one frame after the change they look for.
constexpr const char* kAlpha = "Targets/Paper 2/Alpha";  // 5 points
const engine::Vec3 kGround{0, 0, 5};                     // a miss that scores nothing

class Hud : public StageTest {
protected:
    // A missing text yields a marker that matches no expected value, so the comparison fails with
    // a readable message instead of dereferencing null.
    std::string text(const std::string& path) {
        engine::Text* t = g.component<engine::Text>(path);
        return t ? t->text : "<no text>";
    }
    // Looks at the object's own flag only, so a hidden parent goes unnoticed; an object that is
    // not found counts as not shown.
    bool shown(const std::string& path) {
        engine::GameObject* o = g.object(path);
        return o && o->activeSelf();
    }
};

TEST_F(Hud, TheFirstFrameShowsTheStoredProfileAndTheChosenGun) {
    struct Case {
        bool stored;  // else the profile the menu writes on a first run
        const char* gun;
        int level;
        float xp, nextXp;
        const char* ammo;
    };
    // The first-run case has to come first: the store is not emptied between rounds, so the second
    // case's values would still be in it.
    const Case cases[] = {{false, "Mlock 19", 1, 0.0f, 1.0f, "15/30"},
                          {true, "1911", 4, 7.5f, 26.0f, "8/30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        g.world().setTimeScale(1);
        g.load("MainMenu5");
        // The menu needs this frame to write its defaults; the stored profile is written after it
        // so that they cannot replace it.
        g.frames(1);
        if (c.stored) {
            g.prefs().setString(pref::ChoosedGun.name, c.gun);
            g.prefs().setInt(pref::Level.name, c.level);
            g.prefs().setFloat(pref::XP.name, c.xp);
            g.prefs().setFloat(pref::NextLevelXP.name, c.nextXp);
        }
        g.load("level 1");
        g.frames(1);
        EXPECT_EQ(text("UI/HUD/GameScore"), "0");
        EXPECT_EQ(text("UI/HUD/LevelHudText"), std::to_string(c.level));
        EXPECT_EQ(text("UI/HUD/MagsText"), c.ammo);
        EXPECT_EQ(text("UI/HUD/TimeText"), "00:00");
        auto* bar = g.component<engine::Slider>("UI/HUD/XPSliderHUD");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minValue(), 0.0f);
        EXPECT_EQ(bar->maxValue(), c.nextXp);
        // The bar runs from 0 to the points needed for the next level, so the second case stands
        // at 7.5 of 26.
        EXPECT_EQ(bar->value(), c.xp);
        for (const char* bonus : {"AutoAim", "StopTime", "DoublePoints"})
            EXPECT_FALSE(shown(std::string("UI/HUD/Indicators/") + bonus)) << bonus;
        // The first frame has already served the redraw that was pending at the start.
        EXPECT_TRUE(manager()->updated);
    }
}

TEST_F(Hud, AReloadShowsTheFreshMagazineInTheNextFrame) {
    shootAt(kGround);
    g.frames(1);
    ASSERT_EQ(text("UI/HUD/MagsText"), "14/30");
    ASSERT_TRUE(g.tap("UI/HUD/Controlls/ReloadButtonR"));
    g.seconds(2.5);  // the whole reload animation
    ASSERT_EQ(gun()->ammoInMag, 15);
    // Reloading uses up one spare magazine, 30 to 29, and fills the gun to 15; the 14 rounds that
    // were left are not counted anywhere.
    ASSERT_EQ(profile()->equipedMags, 29);
    g.frames(1);
    EXPECT_EQ(text("UI/HUD/MagsText"), "15/29") << "rounds in the magazine / spare magazines";
    shootAt(kGround);
    g.frames(1);
    EXPECT_EQ(text("UI/HUD/MagsText"), "14/29");
}

TEST_F(Hud, TheStopTimeLightGoesOutOnlyAtTheFirstRequestAfterTheClockRunsAgain) {
    zone(kAlpha)->bonusRange = 2;
    // Set far above the 200 shots allowed below, so that the target does not reach its limit of
    // hits during the loop.
    g.component<HitsCounter>("Targets/Paper 2")->maximumHits = 1000;
    profile()->nextLevelXp = 1e6f;  // no level-up asks for a redraw on the way
    // Hit until the clock is stopped; the other two bonuses are taken back at once,
    // so that their ends cannot ask for a redraw while the clock stands.
    int shots = 0;
    while (timer()->TimeCanRun && shots < 200) {
        shootAt(kAlpha);
        ++shots;
        if (gun()->autoAimEnabled || gun()->doubleScore) {
            // Stopping the routines also stops the ones that would have ended these bonuses, so
            // both flags have to be cleared by hand.
            gun()->stopAllRoutines();
            gun()->autoAimEnabled = false;
            gun()->doubleScore = false;
        }
    }
    ASSERT_FALSE(timer()->TimeCanRun) << "no stop-time bonus in " << shots << " hits";
    g.frames(1);
    EXPECT_TRUE(shown("UI/HUD/Indicators/StopTime"));
    EXPECT_FALSE(shown("UI/HUD/Indicators/AutoAim"));
    EXPECT_FALSE(shown("UI/HUD/Indicators/DoublePoints"));

    int frames = 0;
    // 21 times 60 frames is 21 seconds, one more than the longest bonus.
    while (!timer()->TimeCanRun && frames < 21 * 60) {
        g.frames(1);
        ++frames;
    }
    ASSERT_TRUE(timer()->TimeCanRun) << "the bonus lasts at most 20 s";
    g.frames(3);
    EXPECT_TRUE(shown("UI/HUD/Indicators/StopTime")) << "the bonus end asks for no redraw";
    // A miss scores nothing but uses a round, and the redraw it asks for is what finally puts the
    // light out.
    shootAt(kGround);
    g.frames(1);
    EXPECT_FALSE(shown("UI/HUD/Indicators/StopTime"));
}

TEST_F(Hud, OnlyTheHudObjectItselfBeingHiddenStopsTheRedraw) {
    struct Case {
        const char* hide;
        bool redrawn;
    };
    // A hidden parent leaves the HUD active itself: it keeps its texts current.
    for (Case c : {Case{"UI/HUD", false}, Case{"UI", true}}) {
        SCOPED_TRACE(c.hide);
        // Each case needs a fresh stage, since the one before has changed the score, the clock and
        // the flag.
        StageTest::SetUp();
        // Hidden objects are not found by path; the texts are taken while they show.
        engine::Text* score = g.component<engine::Text>("UI/HUD/GameScore");
        engine::Text* clock = g.component<engine::Text>("UI/HUD/TimeText");
        engine::GameObject* hidden = g.object(c.hide);
        ASSERT_TRUE(score && clock && hidden);
        hidden->setActive(false);
        profile()->score = 35;
        timer()->min = "01";
        timer()->sec = "07";
        // The fields above are written directly, which asks for nothing; clearing the flag is the
        // request.
        manager()->updated = false;
        g.frames(3);
        EXPECT_EQ(score->text, c.redrawn ? "35" : "0");
        EXPECT_EQ(clock->text, c.redrawn ? "01:07" : "00:00");
        // With the HUD itself hidden the request stays pending and is not lost, so the first frame
        // after it is shown again serves it.
        EXPECT_EQ(manager()->updated, c.redrawn);
        hidden->setActive(true);
        g.frames(1);
        EXPECT_EQ(score->text, "35") << "shown again, the request is served";
        EXPECT_EQ(clock->text, "01:07");
        EXPECT_TRUE(manager()->updated);
    }
}

TEST_F(Hud, TheStatsPanelOffersThePlusButtonsFromOneSkillPoint) {
    g.object("UI/StatsPanel")->setActive(true);
    PlayerController* p = profile();
    p->aimAbility = 2.5f;
    p->triggerSpeedAbility = 1;
    struct Case {
        int points;
        bool offered;
    };
    // Redrawn every frame: spending the last point takes the buttons away again.
    for (Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.points);
        p->skillPoints = c.points;
        g.frames(1);
        EXPECT_EQ(shown("UI/StatsPanel/PointsAvailaible"), c.offered);
        EXPECT_EQ(shown("UI/StatsPanel/Buttons"), c.offered);
        EXPECT_EQ(text("UI/StatsPanel/PointsAvailaible/PointsNumberText"),
                  std::to_string(c.points));
    }
    // Abilities are written without padding, 2.5 and 1, unlike the scores, which have two fixed
    // decimals.
    EXPECT_EQ(text("UI/StatsPanel/AimDisplayValue"), "2.5");
    EXPECT_EQ(text("UI/StatsPanel/TriggerSpeed"), "1");
}

TEST_F(Hud, TheScorePanelShowsBestAndOverallScoresWithTwoDecimals) {
    struct Case {
        bool stored;
        float best;
        const char* shownBest;
    };
    // 7.125 is exact in binary, so it lies precisely between 7.12 and 7.13 and has to round up.
    // Formatting that rounds such ties to the even digit would give 7.12. With no stored best the
    // panel shows 0.00.
    const Case cases[] = {{true, 2.5f, "2.50"}, {true, 7.125f, "7.13"}, {false, 0, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownBest);
        StageTest::SetUp();
        g.prefs().deleteKey("level 1BestScore");  // the store outlives the stage
        if (c.stored) g.prefs().setFloat("level 1BestScore", c.best);
        g.object("UI/ScorePanel")->setActive(true);
        g.frames(1);
        EXPECT_EQ(text("UI/ScorePanel/BestScore"), c.shownBest);
        EXPECT_FALSE(shown("UI/ScorePanel/OveralScore")) << "a single stage has no series total";
    }
}

TEST_F(Hud, InAChallengeTheScorePanelShowsTheSeriesTotal) {
    // Both values are stored once the stage is already running, so the panel has to take them from
    // the store when it is shown.
    g.prefs().setInt(pref::isChallange.name, 1);
    g.prefs().setFloat(pref::ChallangeScore.name, 4.5f);
    g.object("UI/ScorePanel")->setActive(true);
    g.frames(1);
    EXPECT_TRUE(shown("UI/ScorePanel/OveralScore"));
    EXPECT_EQ(text("UI/ScorePanel/OveralScore"), "4.50");
}

}  // namespace
