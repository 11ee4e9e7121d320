// Level-ups of the player profile: the thresholds, one level per frame,
// the test range and a threshold never stored.
#include "engine/prefs/PrefsService.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

// Levels the player up by setting experience and stepping frames, then compares the profile with
// the stored preferences. The fixture starts level 1 for the tests that use its profile, while the
// two store tests build their own world, because they need control of what is stored before the
// stage loads.
class LevelProgressTest : public ::testing::Test {
protected:
    gametest::GameWorld g;
    PlayerController* profile = nullptr;

    void SetUp() override {
        gametest::startLevelOne(g);
        profile = g.component<PlayerController>("Player");
    }
};

TEST_F(LevelProgressTest, ReachingTheThresholdGivesTheNextLevelAndItsThreshold) {
    struct Case {
        int newLevel;
        float next;
    };
    // The thresholds fit the new level squared times 5/3: level 4 gives 16 * 5 / 3 = 26.67, level
    // 10 gives 166.67.
    const Case cases[] = {{2, 6.6666665f},  {3, 15.0f},  {4, 26.666666f},
                          {5, 41.666668f},  {6, 60.0f},  {7, 81.666664f},
                          {8, 106.666664f}, {9, 135.0f}, {10, 166.66667f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newLevel);
        profile->level = c.newLevel - 1;
        profile->skillPoints = 0;
        // Exactly at the threshold counts as reached.
        profile->xp = profile->nextLevelXp;
        g.frames(1);
        EXPECT_EQ(profile->level, c.newLevel);
        EXPECT_EQ(profile->skillPoints, 1);
        EXPECT_EQ(profile->nextLevelXp, c.next) << "the same single-precision value every time";
        EXPECT_EQ(g.prefs().getInt("Level"), c.newLevel);
        EXPECT_EQ(g.prefs().getInt("SkillPoints"), 1);
        EXPECT_EQ(g.prefs().getFloat("NextLevelXP"), c.next);
    }
}

TEST_F(LevelProgressTest, JustBelowTheThresholdNothingHappens) {
    // The largest float below the threshold, so an off-by-one-step comparison would show here.
    profile->xp = std::nextafter(profile->nextLevelXp, 0.0f);
    g.frames(5);
    EXPECT_EQ(profile->level, 1);
    EXPECT_EQ(profile->skillPoints, 0);
}

TEST_F(LevelProgressTest, ALargeGainClimbsOneLevelPerFrame) {
    ASSERT_EQ(profile->level, 1);
    ASSERT_FLOAT_EQ(profile->nextLevelXp, 1.0f);
    profile->xp += 20;
    // With 20 experience the thresholds 1, 6.67 and 15 are each passed in a frame of their own;
    // 26.67 is not, so the climb rests at level 4.
    const float thresholds[] = {6.6666665f, 15.0f, 26.666666f};
    for (int i = 0; i < 3; ++i) {
        g.frames(1);
        EXPECT_EQ(profile->level, 2 + i);
        EXPECT_EQ(profile->nextLevelXp, thresholds[i]);
    }
    g.frames(3);
    EXPECT_EQ(profile->level, 4);
    EXPECT_EQ(profile->skillPoints, 3);
    EXPECT_EQ(g.prefs().getInt("SkillPoints"), 3);
    EXPECT_FLOAT_EQ(profile->xp, 20) << "experience is never reset on a level-up";
}

TEST(LevelProgressStoreTest, ATestRangeNeverLevelsUpAndFixesSpeedAndSpread) {
    gametest::GameWorld g;
    g.load("MainMenu5");
    g.frames(1);
    g.prefs().setFloat("MovementSpeed", 4.5f);
    // Far above the first threshold, so a level-up would follow if the test range allowed one.
    g.prefs().setFloat("XP", 100);
    g.load("level 1");
    // Set after the load but before the first frame, so the stage's frames all run as a test
    // range.
    g.component<GameManager>("GameManager")->TestRange = true;
    g.frames(10);
    auto* profile = g.component<PlayerController>("Player");
    EXPECT_EQ(profile->level, 1);
    EXPECT_EQ(profile->skillPoints, 0);
    EXPECT_FLOAT_EQ(profile->movementSpeed, 6);
    EXPECT_FLOAT_EQ(profile->playerSpread, 0);
    EXPECT_FLOAT_EQ(g.prefs().getFloat("MovementSpeed"), 4.5f) << "the test range saves nothing";
    EXPECT_EQ(g.prefs().getInt("Level"), 1);
}

TEST(LevelProgressStoreTest, AThresholdNeverStoredLevelsUpOnTheFirstFrame) {
    gametest::GameWorld g;
    // Skipping the main menu and storing the level alone leaves NextLevelXP unset, so even zero
    // experience reaches it.
    g.prefs().setInt("Level", 1);
    g.load("level 1");
    g.frames(1);
    auto* profile = g.component<PlayerController>("Player");
    EXPECT_EQ(profile->level, 2);
    EXPECT_EQ(profile->skillPoints, 1);
    EXPECT_EQ(profile->nextLevelXp, 6.6666665f);
    g.frames(3);
    EXPECT_EQ(profile->level, 2) << "with no experience the climb stops at once";
}

}  // namespace
