// Points and experience of a scoring hit, the three bonuses and their ends, and the bonus texts.
#include <set>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"
#include "tests/game/StageFixture.h"

namespace {

using gametest::StageTest;

// Shots at one paper zone are scored under different aims, bonuses and modes, and the results are
// read from the player controller, the gun, the preferences and the texts left in the world. A
// bonus is a flag on the gun or a stopped timer, which a routine later puts back. The zone's
// bonusRange sets the chance of a grant, so tests that need exact points set it to 1 and those
// that study bonuses set it to 2. Tests of a bonus's end start the routine themselves, with a
// length they choose.
constexpr const char* kAlpha = "Targets/Paper 2/Alpha";  // 5 points

class HitScoring : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        zone(kAlpha)->bonusRange = 1;  // no bonus gets in the way of the points
        g.component<HitsCounter>("Targets/Paper 2")->maximumHits = 1000;
    }
    int bonusTexts() {
        int n = 0;
        for (const char* name : {"BonusAutoAim", "BonusStopTime", "BonusDoublePoints"})
            n += static_cast<int>(g.world().findAllNamed(name).size());
        return n;
    }
};

TEST_F(HitScoring, PointsDoubleForHipShotsAndTheBonusButNeverTwiceAndExperienceNever) {
    struct Case {
        const char* name;
        bool aimed, doubleScore, testRange;
        int points;
        float xp;
    };
    // The zone is worth 5: a hip shot or the bonus makes it 10, and both together still 10 and not
    // 20. Experience stays at 0.05 whether the points are 5 or 10.
    const Case cases[] = {
        {"hip", false, false, false, 10, 0.05f},
        {"aimed", true, false, false, 5, 0.05f},
        {"aimed, double points", true, true, false, 10, 0.05f},
        {"hip, double points: no stacking", false, true, false, 10, 0.05f},
        {"test range: points, no experience", false, false, true, 10, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This calls the base SetUp, not the fixture's own, so the bonusRange set there is lost
        // and has to be set again below.
        StageTest::SetUp();  // the stage again for each row
        PlayerController* p = profile();
        p->score = 0;
        p->xp = 0;
        // With the key gone, finding it after the shot shows that this hit stored it.
        g.prefs().deleteKey(pref::XP.name);
        hands()->setBool("aim", c.aimed);
        gun()->doubleScore = c.doubleScore;
        manager()->TestRange = c.testRange;
        zone(kAlpha)->bonusRange = 1;
        // Raised first, so that finding it lowered afterwards is the work of the hit.
        manager()->updated = true;
        shootAt(kAlpha);
        EXPECT_EQ(p->score, c.points);
        EXPECT_FLOAT_EQ(p->xp, c.xp);
        EXPECT_EQ(g.prefs().hasKey(pref::XP.name), !c.testRange);
        if (!c.testRange) {
            EXPECT_FLOAT_EQ(g.prefs().getFloat(pref::XP.name), c.xp);
        }
        EXPECT_FALSE(manager()->updated) << "a scoring hit asks for a HUD refresh";
    }
}

TEST_F(HitScoring, BonusChanceFollowsBonusRange) {
    struct Case {
        int bonusRange;
        int low, high;  // grants out of 400 hits
    };
    // 400 hits at 1 in 2: 200 expected, 4 standard deviations either side.
    for (Case c : {Case{1, 0, 0}, Case{0, 0, 0}, Case{2, 160, 240}}) {
        SCOPED_TRACE(c.bonusRange);
        StageTest::SetUp();
        zone(kAlpha)->bonusRange = c.bonusRange;
        g.component<HitsCounter>("Targets/Paper 2")->maximumHits = 1000;
        // All in one frame: every grant's text is still there to be counted.
        for (int i = 0; i < 400; ++i)
            shootAt(kAlpha);
        // The standard deviation is the root of 400 x 1/2 x 1/2, which is 10, so four of them give
        // 160 to 240. Ranges 0 and 1 must grant nothing at all.
        int grants = bonusTexts();
        EXPECT_GE(grants, c.low);
        EXPECT_LE(grants, c.high);
    }
}

// Each bonus ends after a whole number of seconds from 5 to 20.
class BonusDurations : public StageTest {
protected:
    BonusDurations() : StageTest(3, 0.05) {}
};

TEST_F(BonusDurations, LastFromFiveToTwentySeconds) {
    zone(kAlpha)->bonusRange = 2;
    g.component<HitsCounter>("Targets/Paper 2")->maximumHits = 100000;
    Gun* gn = gun();
    Timer* t = timer();
    // Each of the three bonuses leaves a different mark; the time bonus shows as a timer that
    // cannot run.
    auto active = [&] { return gn->autoAimEnabled || gn->doubleScore || !t->TimeCanRun; };
    std::set<int> seen;
    for (int grant = 0; grant < 80; ++grant) {
        ASSERT_FALSE(active());
        int tries = 0;
        // Shooting stops at the first grant, so bonuses never overlap and each is timed alone. At
        // a chance of 1 in 2, 200 tries without a grant are out of the question.
        while (!active() && tries++ < 200)
            shootAt(kAlpha);
        ASSERT_TRUE(active());
        double granted = g.world().time();
        int frames = 0;
        while (active() && frames < 1000) {
            g.frames(1);
            ++frames;
        }
        double lasted = g.world().time() - granted;
        EXPECT_GE(lasted, 5.0 - 1e-6);
        // The end is noticed only on a frame, so a bonus of 20 s may be seen to last one frame of
        // 0.05 s more.
        EXPECT_LT(lasted, 20.0 + 0.05 + 1e-6) << "never 21 s";
        seen.insert(static_cast<int>(std::lround(lasted)));
    }
    // The set is ordered, so its ends are the shortest and longest bonus seen; both limits must
    // have turned up among the 80 grants.
    EXPECT_EQ(*seen.begin(), 5);
    EXPECT_EQ(*seen.rbegin(), 20);
}

TEST_F(HitScoring, OverlappingAutoAimGrantsEndWithTheFirstRoutineToFinish) {
    Gun* gn = gun();
    gn->autoAimEnabled = true;
    gn->startRoutine(gn->EndOfAutoAim(20));
    g.seconds(10);
    gn->autoAimEnabled = true;  // granted again
    // The first routine runs from 0 to 20 s and this one from 10 to 15 s. Neither cancels the
    // other, and each clears the same flag when it ends, so the checks fall at 14.9, 15.1, 19.9
    // and 20.1 s.
    gn->startRoutine(gn->EndOfAutoAim(5));
    g.seconds(4.9);
    EXPECT_TRUE(gn->autoAimEnabled);
    g.seconds(0.2);
    EXPECT_FALSE(gn->autoAimEnabled) << "ends at 15 s";
    gn->autoAimEnabled = true;  // as a flag set again without its own end
    g.seconds(4.8);
    EXPECT_TRUE(gn->autoAimEnabled);
    g.seconds(0.2);
    EXPECT_FALSE(gn->autoAimEnabled) << "the first grant clears it once more at 20 s";
}

TEST_F(HitScoring, AutoAimTurnsTheMuzzleToTheAutoAimPointAndItsEndTurnsItBack) {
    Gun* gn = gun();
    // Kept in the muzzle's parent space, so that moving the player below does not upset the later
    // comparison.
    engine::Vec3 start = gn->muzzle->transform().localRotation() * engine::Vec3::forward();
    // Close in front of paper 1, looking straight ahead: the look ray strikes
    // the auto-aim point above its centre, so the muzzle has to tilt down to it.
    engine::Transform& player = g.object("Player")->transform();
    player.setPosition({-3, 0.95f, 9});
    // Brings the physics world up to the player's new place before anything is cast from there.
    engine::Physics::syncTransforms(g.world());
    engine::Vec3 point = g.object("Targets/Paper 1/AutoAimPoint")->transform().position();
    gn->autoAimEnabled = true;
    gn->startRoutine(gn->EndOfAutoAim(5));
    g.frames(3);
    engine::Vec3 aim = gn->muzzle->transform().forward();
    engine::Vec3 want = (point - gn->muzzle->transform().position()).normalized();
    // A dot product of 0.99999 between unit vectors allows about a quarter of a degree.
    EXPECT_GT(engine::dot(aim, want), 0.99999f);
    g.seconds(5.1);
    EXPECT_FALSE(gn->autoAimEnabled);
    engine::Vec3 back = gn->muzzle->transform().localRotation() * engine::Vec3::forward();
    EXPECT_GT(engine::dot(back, start), 0.99999f);
    EXPECT_LT(engine::dot(aim, gn->muzzle->transform().forward()), 0.999f) << "it had turned";
}

TEST_F(HitScoring, ABonusTextFacesAwayFromThePlayerAndGoesAfterThreeSeconds) {
    TargetValues* t = zone(kAlpha);
    t->ShowBonus(2);
    t->ShowBonus(7);  // no such bonus: nothing
    auto texts = g.world().findAllNamed("BonusDoublePoints");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(bonusTexts(), 1);
    engine::Vec3 away =
        (t->transform().position() - g.object("Player")->transform().position()).normalized();
    EXPECT_GT(engine::dot(texts[0]->transform().forward(), away), 0.9999f);
    // 2.9 s and then 3.1 s in all bracket the three seconds.
    g.seconds(2.9);
    EXPECT_EQ(bonusTexts(), 1);
    g.seconds(0.2);
    EXPECT_EQ(bonusTexts(), 0);
}

}  // namespace
