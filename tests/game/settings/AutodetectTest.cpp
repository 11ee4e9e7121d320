// Quality picked from the machine at the menu's start, and the reset that
// empties the store.
#include "engine/device/Device.h"
#include "engine/online/Backends.h"
#include "engine/online/OnlineServices.h"
#include "game/settings/Autodetect.h"
#include "game/settings/Reset.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Runs the main menu on machines with a faked processor count and memory size and checks which
// quality level it leaves, then checks that the settings reset empties the store. The overrides,
// the counts and the starting level have to be in place before the menu is loaded, because the
// pick happens during that load and the frame after it. The helper below takes the log's lines and
// keeps those about settings, which shows the steps the pick went through as well as its result.
std::vector<std::string> qualityLines(engine::World& w) {
    std::vector<std::string> out;
    for (const engine::LogLine& l : w.log().takeLines())
        if (l.text.find(" settings") != std::string::npos) out.push_back(l.text);
    return out;
}

TEST(AutodetectTest, TheMachinesProcessorsAndMemoryPickTheLevel) {
    struct Case {
        int processors, memory;
        int level;
        std::vector<std::string> lines;
    };
    // The last line logged matches the level left behind: Low is 1, Medium is 3 and High is 6.
    // With 2 processors and memory 4 the low choice is made first and the medium one replaces it,
    // so both lines appear in that order and the level ends at 3.
    const Case cases[] = {
        {2, 8000, 1, {"Low settings"}},
        {2, 4, 3, {"Low settings", "Medium settings"}},
        {4, 3, 3, {"Low settings", "Medium settings"}},
        {3, 8000, 3, {"Medium settings"}},
        {8, 4, 1, {"Low settings"}},
        {5, 5, 6, {"High settings"}},
    };
    for (const Case& c : cases) {
        gametest::GameWorld g;
        auto* device = g.world().service<engine::Device>();
        ASSERT_TRUE(device->overrideProcessorCount(c.processors));
        ASSERT_TRUE(device->overrideSystemMemorySize(c.memory));
        // No row expects level 0, so a menu that picked nothing would fail every row.
        device->setQualityLevel(0);
        // Lines logged before the load are thrown away, so that only the menu's own choice is
        // compared.
        g.world().log().takeLines();
        g.load("MainMenu5");
        g.frames(1);
        EXPECT_EQ(device->qualityLevel(), c.level) << c.processors << " / " << c.memory;
        EXPECT_TRUE(device->lastChangeWasExpensive());
        EXPECT_EQ(qualityLines(g.world()), c.lines) << c.processors << " / " << c.memory;
    }
}

// Until the cloud record counts a completed stage, every start of the menu picks again,
// over a level the player chose on the settings screen.
TEST(AutodetectTest, WithoutTheCloudsCountItRunsAtEveryMenuStart) {
    gametest::GameWorld g;
    auto* device = g.world().service<engine::Device>();
    ASSERT_TRUE(device->overrideProcessorCount(8));
    ASSERT_TRUE(device->overrideSystemMemorySize(16000));
    // The stored count alone is set. The cloud's count reads 0 because this world was given no
    // online services.
    g.prefs().setInt("GameStartsNumber", 5);
    EXPECT_EQ(Autodetect::CloudGameStarts(g.world()), 0);
    for (int round = 0; round < 2; ++round) {
        // The level goes back to 1 in each round, so a 6 in the second round can only come from a
        // second pick.
        device->setQualityLevel(1);
        g.load("MainMenu5");
        g.frames(1);
        EXPECT_EQ(device->qualityLevel(), 6) << "round " << round;
    }
    EXPECT_EQ(g.prefs().getInt("GameStartsNumber"), 5) << "nothing is stored";
}

// Both counts set: the player has completed a stage and keeps the level set; one alone is not
// enough.
TEST(AutodetectTest, TheCloudsCountAndTheStoredCountTogetherKeepTheLevel) {
    struct Case {
        int cloud, stored;
        int level;
    };
    // The level is set to 2 beforehand. It survives with 5 and 5, while a 0 on either side lets
    // the machine pick 6.
    const Case cases[] = {{5, 5, 2}, {5, 0, 6}, {0, 5, 6}};
    for (const Case& c : cases) {
        gametest::GameWorld g;
        auto* online = g.world().addService(engine::makeOnlineServices({}, g.world().log()));
        engine::CloudSave& cloud = online->cloud();
        // The variable is declared before it is set, and both are done before the menu loads and
        // reads the count.
        ASSERT_TRUE(cloud.declare(
            {"GameStarts", "GameStarts", engine::CloudVariableType::Int, int32_t{0}}));
        cloud.setInt("GameStarts", c.cloud);
        g.prefs().setInt("GameStartsNumber", c.stored);
        auto* device = g.world().service<engine::Device>();
        ASSERT_TRUE(device->overrideProcessorCount(6));
        ASSERT_TRUE(device->overrideSystemMemorySize(8000));
        device->setQualityLevel(2);
        g.load("MainMenu5");
        g.frames(1);
        EXPECT_EQ(Autodetect::CloudGameStarts(g.world()), c.cloud);
        EXPECT_EQ(device->qualityLevel(), c.level) << c.cloud << " / " << c.stored;
    }
}

TEST(ResetTest, ResetPrefsDeletesEveryKeyAndAStageThenReadsZeros) {
    gametest::GameWorld g;
    g.load("MainMenu5");
    g.frames(1);
    g.prefs().setInt("Cases", 12);
    g.prefs().setString("SceneToOpen", "level 1");
    g.load("Options");
    g.frames(1);
    g.component<Reset>("Settings")->ResetPrefs();
    // The menu has stored its own defaults by now, so an empty store shows that more than the two
    // keys set above was deleted.
    EXPECT_TRUE(g.prefs().entries().empty());
    // A stage opened without passing the menu finds the defaulted keys at 0.
    g.load("level 1");
    g.frames(1);
    EXPECT_EQ(g.prefs().getFloat("LookSensitivity"), 0);
    EXPECT_EQ(g.prefs().getFloat("FireRightScale"), 0);
}

}  // namespace
