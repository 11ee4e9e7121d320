// The stage end through its buttons: the result against the best, the skill points, the
// spent cases, the frozen time, and stages ended too early.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/player/Movement.h"
#include "game/stage/ButtonManager.h"
#include "tests/game/StageFixture.h"

namespace {

using gametest::StageTest;

// Ends level 1 as a player would, by walking to the last firing position and tapping the panels'
// buttons, then reads the outcome from the preferences, the panels and the world's time scale. The
// order is fixed: the end-stage button opens the score panel and stops time, its Next opens the
// stats panel, and Next there starts time again and leads to the main menu. Tests put score, clock
// and abilities in place before ending the stage, and SkillPoints builds on the same steps to
// reach the stats panel.
const std::string kBest = "level 1BestScore";

class StageEnd : public StageTest {
protected:
    // The end-stage button shows at the last firing position.
    void endStage() {
        g.object("Player")->transform().setPosition({-2, 0.95f, 8});
        // The button appears through the stage's own frames, so the move needs some of them before
        // the tap can land.
        g.frames(3);
        ASSERT_TRUE(g.tap("UI/HUD/EndStageButton"));
    }
    void stopClockAt(const char* min, const char* sec) {
        // Holds the clock so that the two texts set here are the ones the result is worked out
        // from.
        timer()->TimeCanRun = false;
        timer()->min = min;
        timer()->sec = sec;
    }
};

TEST_F(StageEnd, ResultIsPointsPerWholeSecondAndOnlyABetterOneIsKept) {
    struct Case {
        const char* min;
        const char* sec;
        float storedBest;
        float result;
        float bestAfter;
    };
    // The score of 120 is divided by the seconds in the texts: "01" and "30" give 120 / 90 = 1.33,
    // which loses to 1.5, beats 1.2 and leaves an equal best as it was. "00" and "60" count as 60
    // seconds and give 2.
    const Case cases[] = {
        {"01", "30", 1.5f, 120.0f / 90.0f, 1.5f},
        {"01", "30", 1.2f, 120.0f / 90.0f, 120.0f / 90.0f},
        {"01", "30", 120.0f / 90.0f, 120.0f / 90.0f, 120.0f / 90.0f},
        {"00", "60", 0.0f, 2.0f, 2.0f},  // the last half second of a minute
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + ":" + c.sec);
        // Set up again for each case, because the case before ended its stage and left time
        // standing.
        StageTest::SetUp();
        g.prefs().setFloat(kBest, c.storedBest);
        profile()->score = 120;
        stopClockAt(c.min, c.sec);
        endStage();
        EXPECT_FLOAT_EQ(g.prefs().getFloat(pref::StageScore.name), c.result);
        EXPECT_EQ(g.prefs().getFloat(kBest), c.bestAfter);
        // Frames still run while game time stands, so the panel and its text can be brought up to
        // date.
        g.frames(1);
        EXPECT_TRUE(g.object("UI/ScorePanel")->activeSelf());
        EXPECT_EQ(g.component<engine::Text>("UI/ScorePanel/StageScore")->text,
                  c.result == 2.0f ? "2.00" : "1.33");
    }
    EXPECT_FLOAT_EQ(120.0f / 90.0f, 1.3333334f);
}

// Score 0 over 0 seconds would be 0 / 0, which is NaN in floating point; the stored result has to
// be a plain 0 and the earlier best has to survive.
TEST_F(StageEnd, EndedBeforeTheSignalShowsThePanelStoresZeroAndStopsTime) {
    g.prefs().setFloat(kBest, 0.5f);
    endStage();  // the clock never ran: 00:00, score 0
    float stored = g.prefs().getFloat(pref::StageScore.name);
    EXPECT_FALSE(std::isnan(stored));
    EXPECT_EQ(stored, 0.0f);
    EXPECT_EQ(g.prefs().getFloat(kBest), 0.5f);
    EXPECT_EQ(g.world().timeScale(), 0.0);
    // Five frames must add nothing to the world's time, which proves that the stop holds beyond
    // the moment of the tap.
    double t = g.world().time();
    g.frames(5);
    EXPECT_EQ(g.world().time(), t);
    EXPECT_TRUE(g.object("UI/ScorePanel")->activeSelf());
}

TEST_F(StageEnd, TimeStandsFromEndRoundUntilTheStatsPanelIsConfirmed) {
    // The 45 shots of this run are added to the 10 stored cases when the stats panel is confirmed,
    // giving 55.
    g.prefs().setInt(pref::Cases.name, 10);
    g.prefs().setInt(pref::GameStartsNumber.name, 1);
    gun()->shotsFired = 45;
    stopClockAt("00", "30");
    endStage();
    EXPECT_EQ(g.world().timeScale(), 0.0);
    EXPECT_EQ(g.prefs().getInt(pref::ShotsFired.name), 45);
    EXPECT_TRUE(g.tap("UI/ScorePanel/Next"));
    // Moving from one panel to the next must not let time run in between.
    EXPECT_EQ(g.world().timeScale(), 0.0);
    EXPECT_FALSE(g.object("UI/ScorePanel")->activeSelf());
    EXPECT_TRUE(g.object("UI/StatsPanel")->activeSelf());
    EXPECT_FALSE(g.component<Movement>("Player")->canMove);
    EXPECT_TRUE(g.tap("UI/StatsPanel/Next"));
    EXPECT_EQ(g.world().timeScale(), 1.0);
    EXPECT_EQ(g.prefs().getInt(pref::Cases.name), 55);
    EXPECT_EQ(g.prefs().getInt(pref::GameStartsNumber.name), 5);
    // The scene change is not immediate, so frames are needed before the active scene is read.
    g.frames(2);
    EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
}

// The stage's own controls stay drawn beside the end panels while game time stands; a press
// there used to reach them (R asked for a reload under the panels). The panels' buttons still work.
TEST_F(StageEnd, TheStagesButtonsBesideTheEndPanelsTakeNoPressButThePanelsOwnDo) {
    // One point to spend, so that AimPlus at the end can prove that the panel's own buttons still
    // work.
    profile()->skillPoints = 1;
    endStage();
    auto* buttons = g.component<ButtonManager>("UI/HUD");
    auto pressTheStagesButtons = [&](const char* panel, std::vector<std::string> controls) {
        SCOPED_TRACE(panel);
        // Set anew for each panel, so that a false value after the taps can only come from the
        // taps.
        profile()->canReload = true;
        for (const std::string& b : controls)
            for (const std::string& clicked : g.tapClicks("UI/HUD/" + b))
                EXPECT_NE(clicked.rfind("UI/HUD", 0), 0u)
                    << b << " let " << clicked << " take a press";
        EXPECT_FALSE(buttons->reload) << "a reload was asked for";
        EXPECT_TRUE(profile()->canReload);
        EXPECT_FALSE(g.object("UI/InGameMenu")->activeSelf());
        EXPECT_EQ(g.world().timeScale(), 0.0);
    };
    // The left FIRE's middle lies under the score panel's CONTINUE, which rightly takes it.
    std::vector<std::string> controls = {"Controlls/FireButtonR",   "Controlls/ReloadButtonR",
                                         "Controlls/ReloadButtonL", "Controlls/LeftAim",
                                         "Controlls/RightAim",      "PauseButton"};
    pressTheStagesButtons("the score panel", controls);
    EXPECT_TRUE(g.object("UI/ScorePanel")->activeSelf());
    ASSERT_TRUE(g.tap("UI/ScorePanel/Next"));
    // The score panel is closed by now and no longer covers the left FIRE, so this button joins
    // the list.
    controls.push_back("Controlls/FireButtonL");
    pressTheStagesButtons("the stats panel", controls);
    EXPECT_TRUE(g.tap("UI/StatsPanel/Buttons/AimPlus"));
    EXPECT_EQ(profile()->skillPoints, 0);
    EXPECT_TRUE(g.tap("UI/StatsPanel/Next"));
    g.frames(2);
    EXPECT_EQ(g.world().activeScene().name(), "MainMenu5");
}

class SkillPoints : public StageEnd {
protected:
    void openStats(int points) {
        // Given before the stage ends, so the stats panel opens with the points already there.
        profile()->skillPoints = points;
        endStage();
        ASSERT_TRUE(g.tap("UI/ScorePanel/Next"));
    }
};

TEST_F(SkillPoints, AimPlusNarrowsTheSpreadAndTheWalkingSpreadDownToZero) {
    struct Case {
        int level;
        float aim, spread, multiplier;
        float spreadAfter, multiplierAfter;
    };
    // The first case takes the same 0.0025 off both values: 0.03 to 0.0275 and 4 to 3.9975. The
    // second starts so low that the step would pass or reach zero, and both must stop at exactly
    // 0.
    for (Case c : {Case{2, 1, 0.03f, 4, 0.0275f, 3.9975f}, Case{1, 2, 0.001f, 0.005f, 0, 0}}) {
        SCOPED_TRACE(c.level);
        StageTest::SetUp();
        PlayerController* p = profile();
        Movement* m = g.component<Movement>("Player");
        p->level = c.level;
        p->aimAbility = c.aim;
        p->playerSpread = c.spread;
        m->movementSpreadMultiplier = c.multiplier;
        openStats(1);
        EXPECT_TRUE(g.tap("UI/StatsPanel/Buttons/AimPlus"));
        EXPECT_EQ(p->skillPoints, 0);
        EXPECT_FLOAT_EQ(p->aimAbility, c.aim + 1);
        EXPECT_FLOAT_EQ(p->playerSpread, c.spreadAfter);
        EXPECT_FLOAT_EQ(m->movementSpreadMultiplier, c.multiplierAfter);
        EXPECT_FLOAT_EQ(g.prefs().getFloat(pref::PlayerSpread.name), c.spreadAfter);
        EXPECT_EQ(g.prefs().getInt(pref::SkillPoints.name), 0);
        // The buttons are hidden by a later frame, not by the tap that spends the last point.
        g.frames(1);
        EXPECT_FALSE(g.object("UI/StatsPanel/Buttons")->activeSelf()) << "no point left";
    }
}

TEST_F(SkillPoints, RunningAndTriggerSpeed) {
    PlayerController* p = profile();
    p->runningAbility = 1;
    p->movementSpeed = 3;
    p->triggerSpeedAbility = 1;
    p->fireRate = 1.5f;
    // Three points: one for running, one for trigger speed, and one left for the press that meets
    // the cap.
    openStats(3);
    EXPECT_TRUE(g.tap("UI/StatsPanel/Buttons/RunningPlus"));
    EXPECT_FLOAT_EQ(p->movementSpeed, 3.0133333f);
    EXPECT_TRUE(g.tap("UI/StatsPanel/Buttons/TriggerSpeedPlus"));
    EXPECT_FLOAT_EQ(p->fireRate, 1.5133333f);
    EXPECT_EQ(p->skillPoints, 1);
    // Changed while the panel is open: from 2.99 the step would carry the rate past 3, so the cap
    // decides the value.
    p->triggerSpeedAbility = 4;
    p->fireRate = 2.99f;
    EXPECT_TRUE(g.tap("UI/StatsPanel/Buttons/TriggerSpeedPlus"));
    EXPECT_EQ(p->fireRate, 3.0f) << "capped at exactly 3";
    EXPECT_FLOAT_EQ(g.prefs().getFloat(pref::FireRate.name), 3.0f);
}

TEST_F(SkillPoints, RunningPlusInATrainingRangeSpendsNothing) {
    manager()->TrainingRange = true;
    PlayerController* p = profile();
    p->runningAbility = 1;
    p->movementSpeed = 3;
    openStats(1);
    // The tap itself lands; the training range shows in the point, the ability and the speed
    // staying as they were.
    EXPECT_TRUE(g.tap("UI/StatsPanel/Buttons/RunningPlus"));
    EXPECT_EQ(p->skillPoints, 1);
    EXPECT_EQ(p->runningAbility, 1.0f);
    EXPECT_EQ(p->movementSpeed, 3.0f);
    EXPECT_EQ(g.prefs().getFloat(pref::MovementSpeed.name), 3.0f);
}

}  // namespace
