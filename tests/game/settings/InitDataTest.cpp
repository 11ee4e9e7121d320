// The menu's first-run step: nineteen defaults for keys that read 0, three
// navigation keys reset on every run, and the end of a running challenge series.
#include <set>
#include <variant>

#include "game/settings/InitData.h"
#include "tests/game/GameTestSupport.h"

namespace {

struct Default {
    const char* key;
    std::variant<int, float> value;
};

// Written out here rather than taken from the game's key table, so a misspelt key shows up.
const Default kDefaults[] = {
    {"NextLevelXP", 1.0f},     {"PlayerSpread", 0.03f},
    {"AimAbility", 1.0f},      {"RunningAbility", 1.0f},
    {"MovementSpeed", 3.0f},   {"TriggerSpeedAbility", 1.0f},
    {"FireRate", 1.5f},        {"Level", 1},
    {"LookSensitivity", 5.0f}, {"IronSightSensitivity", 2.0f},
    {"FireRightScale", 1.0f},  {"ReloadRightScale", 1.0f},
    {"FireLeftScale", 1.0f},   {"ReloadLeftScale", 1.0f},
    {"JoystickScale", 1.0f},   {"HandleScale", 1.0f},
    {"AutoSights", 1},         {"AimRightScale", 1.0f},
    {"AimLeftScale", 1.0f},
};

class InitDataTest : public ::testing::Test {
protected:
    gametest::GameWorld g;

    void runMenu() {
        g.load("MainMenu5");
        g.frames(1);
    }
    void expectDefaults() {
        for (const Default& d : kDefaults) {
            if (auto* i = std::get_if<int>(&d.value)) {
                EXPECT_EQ(g.prefs().getInt(d.key), *i) << d.key;
            } else {
                EXPECT_FLOAT_EQ(g.prefs().getFloat(d.key), std::get<float>(d.value)) << d.key;
            }
        }
        EXPECT_EQ(g.prefs().getInt("isChallange"), 0);
        EXPECT_EQ(g.prefs().getString("ChoosedGun"), "Mlock 19");
        EXPECT_EQ(g.prefs().getInt("RandomSingleScene"), 0);
    }
};

TEST_F(InitDataTest, AnEmptyStoreGetsTheDefaultsAndNothingElse) {
    runMenu();
    expectDefaults();
    std::set<std::string> written;
    for (const auto& e : g.prefs().entries())
        written.insert(e.key);
    // The menu's cloud save, signed out on a first launch, marks the progress for a later push.
    std::set<std::string> expected = {"isChallange", "ChoosedGun", "RandomSingleScene",
                                      "CloudSaveFailed"};
    for (const Default& d : kDefaults)
        expected.insert(d.key);
    EXPECT_EQ(written, expected) << "keys without a first-run default stay absent";
}

TEST_F(InitDataTest, KeysStoredAsZeroGetTheirDefaults) {
    // Skill points can drive PlayerSpread down to exactly 0, a slider can store a scale of 0.
    for (const Default& d : kDefaults) {
        if (std::holds_alternative<int>(d.value))
            g.prefs().setInt(d.key, 0);
        else
            g.prefs().setFloat(d.key, 0.0f);
    }
    runMenu();
    expectDefaults();
}

TEST_F(InitDataTest, StoredChoicesStayAndTheNavigationKeysAreReset) {
    g.prefs().setInt("AutoSights", 2);
    g.prefs().setInt("Level", 7);
    g.prefs().setFloat("PlayerSpread", 0.02f);
    g.prefs().setFloat("JoystickScale", 1.4f);
    g.prefs().setInt("isChallange", 1);
    g.prefs().setString("ChoosedGun", "CR 85");
    g.prefs().setInt("RandomSingleScene", 7);
    runMenu();
    EXPECT_EQ(g.prefs().getInt("AutoSights"), 2) << "only 0 becomes 1";
    EXPECT_EQ(g.prefs().getInt("Level"), 7);
    EXPECT_FLOAT_EQ(g.prefs().getFloat("PlayerSpread"), 0.02f);
    EXPECT_FLOAT_EQ(g.prefs().getFloat("JoystickScale"), 1.4f);
    EXPECT_EQ(g.prefs().getInt("isChallange"), 0);
    EXPECT_EQ(g.prefs().getString("ChoosedGun"), "Mlock 19");
    EXPECT_EQ(g.prefs().getInt("RandomSingleScene"), 0);
}

TEST_F(InitDataTest, ComingBackToTheMenuEndsAChallengeSeries) {
    // The series' generator survives scene loads, as it does while a series is played.
    engine::GameObject* gen = g.world().createObject("Generator");
    gen->setTag("ChallengeGenerator");
    g.world().keepAcrossLoads(gen);
    g.prefs().setInt("isChallange", 1);
    runMenu();
    EXPECT_EQ(g.world().findTagged("ChallengeGenerator"), nullptr);
    EXPECT_EQ(g.prefs().getInt("isChallange"), 0);
    // Without a generator the step still runs; a second run keeps the defaults.
    runMenu();
    expectDefaults();
}

}  // namespace
