// The stage bootstrap on level 1: saved control positions, visibility and
// scales, the automatic-sights rule, the challenge generator and the chosen gun.
#include <functional>

#include "tests/game/stage/LevelOneSupport.h"

namespace {

// Boots level 1 from a preference store that each test fills, then checks what the start-up steps
// made of it: where the controls stand, which of them show, how large they are and which gun is
// left. Every test goes through boot(), whose first callback writes preferences and whose optional
// second one alters the loaded level before its first frame. That order matters: the menu writes
// its first-run defaults in its own frame, so a test's values have to be stored after it.
const char* const kControls = "UI/HUD/Controlls/";

class BootstrapTest : public ::testing::Test {
protected:
    gametest::GameWorld g;

    // A fresh store with the first-run defaults, then what the test stores, then level 1 up to its
    // start-up steps.
    void boot(const std::function<void(engine::PreferenceStore&)>& store,
              const std::function<void()>& beforeStart = {}) {
        // Several tests boot repeatedly in one world. Without the wipe, a key written for one case
        // would still be set in a later case that leaves it unwritten.
        g.prefs().deleteAll();
        g.load("MainMenu5");
        g.frames(1);
        store(g.prefs());
        // Warnings read after boot() then come from loading level 1 and its first frame, not from
        // the menu.
        g.world().log().takeLines();
        g.load("level 1");
        // The level's objects exist here but its first frame has not run, so the start-up steps
        // work on whatever the callback changed.
        if (beforeStart) beforeStart();
        g.frames(1);
    }
    engine::GameObject* control(const std::string& name) { return g.object(kControls + name); }
};

TEST_F(BootstrapTest, SavedPositionsMoveTheirControlAndKeepItsDepth) {
    struct Case {
        const char* key;
        const char* control;
    };
    const Case cases[] = {{"RightFire", "FireButtonR"}, {"RightReload", "ReloadButtonR"},
                          {"LeftFire", "FireButtonL"},  {"LeftReload", "ReloadButtonL"},
                          {"Joystick", "RunJoystick"},  {"LeftAim", "LeftAim"},
                          {"RightAim", "RightAim"}};
    boot(
        [&](engine::PreferenceStore& p) {
            for (size_t i = 0; i < std::size(cases); ++i) {
                p.setFloat(std::string(cases[i].key) + "_X", 0);
                // Each control gets its own height, from 250 for the first to 256 for the seventh,
                // so a position applied to the wrong control is noticed. With x at 0 throughout,
                // the cases also show that a single zero coordinate still counts as saved.
                p.setFloat(std::string(cases[i].key) + "_Y", 250.0f + static_cast<float>(i));
            }
        },
        [&] {
            for (const Case& c : cases) {
                engine::Transform& t = control(c.control)->transform();
                // A saved position has only x and y. The depth is set to 3 beforehand so that a
                // step which overwrote z would be caught.
                t.setPosition({t.position().x, t.position().y, 3});
            }
        });
    for (size_t i = 0; i < std::size(cases); ++i) {
        engine::Vec3 at = control(cases[i].control)->transform().position();
        EXPECT_FLOAT_EQ(at.x, 0) << cases[i].control;
        EXPECT_FLOAT_EQ(at.y, 250.0f + static_cast<float>(i)) << cases[i].control;
        EXPECT_FLOAT_EQ(at.z, 3) << cases[i].control << " keeps its depth";
    }
}

TEST_F(BootstrapTest, APositionSavedAsZeroZeroMeansNeverMoved) {
    boot([](engine::PreferenceStore& p) {
        p.setFloat("RightFire_X", 0);
        p.setFloat("RightFire_Y", 0);
        p.setFloat("LeftFire_X", 300);
        p.setFloat("LeftFire_Y", 0);
    });
    engine::Vec3 right = control("FireButtonR")->transform().position();
    // 1140 and 210 are where the button stands when the saved pair is ignored; applying the pair
    // would put it at 0, 0.
    EXPECT_FLOAT_EQ(right.x, 1140);
    EXPECT_FLOAT_EQ(right.y, 210);
    engine::Vec3 left = control("FireButtonL")->transform().position();
    EXPECT_FLOAT_EQ(left.x, 300) << "one coordinate off 0 is a saved position";
    EXPECT_FLOAT_EQ(left.y, 0);
}

TEST_F(BootstrapTest, RightHandButtonsAndAutomaticSights) {
    struct Case {
        const char* what;
        // In the three right-hand columns 0 means the test leaves the key unwritten, 1 hides the
        // button and 2 shows it. Left unwritten, the aim button is hidden while fire and reload
        // are shown. An AutoSights of 2 overrides even a right aim stored as 2.
        int autoSights, rightAim, rightFire, rightReload;
        bool leftAimShown, rightAimShown, rightFireShown, rightReloadShown;
    };
    const Case cases[] = {
        {"no layout ever saved", 1, 0, 0, 0, true, false, true, true},
        {"right aim shown", 1, 2, 2, 2, true, true, true, true},
        {"right buttons hidden", 1, 1, 1, 1, true, false, false, false},
        {"automatic sights hide both aim buttons", 2, 2, 0, 0, false, false, true, true},
        {"an unknown sights value changes nothing", 3, 0, 0, 0, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot([&](engine::PreferenceStore& p) {
            p.setInt("AutoSights", c.autoSights);
            if (c.rightAim) p.setInt("RightAimButtEnable", c.rightAim);
            if (c.rightFire) p.setInt("RightFireButtEnable", c.rightFire);
            if (c.rightReload) p.setInt("RightReloadButtEnable", c.rightReload);
        });
        EXPECT_EQ(control("LeftAim")->activeSelf(), c.leftAimShown);
        EXPECT_EQ(control("RightAim")->activeSelf(), c.rightAimShown);
        EXPECT_EQ(control("FireButtonR")->activeSelf(), c.rightFireShown);
        EXPECT_EQ(control("ReloadButtonR")->activeSelf(), c.rightReloadShown);
        // The left fire and reload buttons and the joystick have no such setting here and must
        // survive every case, automatic sights included.
        EXPECT_TRUE(control("FireButtonL")->activeSelf());
        EXPECT_TRUE(control("ReloadButtonL")->activeSelf());
        EXPECT_TRUE(control("RunJoystick")->activeSelf());
    }
}

TEST_F(BootstrapTest, EachScaleKeyScalesItsControlAndZeroShrinksIt) {
    struct Case {
        const char* key;
        const char* control;
        float value;
    };
    // Zero is taken as a real scale and not as a missing value, so the first control shrinks to
    // nothing. The other values all differ, which exposes a key applied to the wrong control. The
    // handle is a child of the joystick but is checked by its local scale, so it reads 0.6 and not
    // 0.6 times 1.5.
    const Case cases[] = {
        {"FireRightScale", "FireButtonR", 0},   {"ReloadRightScale", "ReloadButtonR", 1.2f},
        {"FireLeftScale", "FireButtonL", 1.3f}, {"ReloadLeftScale", "ReloadButtonL", 1.4f},
        {"JoystickScale", "RunJoystick", 1.5f}, {"HandleScale", "RunJoystick/Handle", 0.6f},
        {"AimLeftScale", "LeftAim", 0.7f},      {"AimRightScale", "RightAim", 0.8f},
    };
    boot([&](engine::PreferenceStore& p) {
        for (const Case& c : cases)
            p.setFloat(c.key, c.value);
    });
    for (const Case& c : cases) {
        engine::Vec3 s = control(c.control)->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, c.value) << c.key;
        EXPECT_FLOAT_EQ(s.y, c.value) << c.key;
        // The scale is flat: z becomes 0 whatever the stored value is.
        EXPECT_FLOAT_EQ(s.z, 0) << c.key;
    }
}

TEST_F(BootstrapTest, AChallengeGeneratorIsHiddenOutsideASeries) {
    for (int challenge : {0, 1}) {
        SCOPED_TRACE(challenge);
        engine::GameObject* gen = nullptr;
        boot([&](engine::PreferenceStore& p) {
            // Made after the menu, whose first-run step would end the series.
            gen = g.world().createObject("Generator");
            gen->setTag("ChallengeGenerator");
            // The object is made while the menu is loaded; without this, loading level 1 would
            // take it away with the menu.
            g.world().keepAcrossLoads(gen);
            p.setInt("isChallange", challenge);
        });
        EXPECT_EQ(gen->activeSelf(), challenge == 1);
        // The profile holds it either way, to show it again when the player leaves the start area.
        EXPECT_EQ(g.component<PlayerController>("Player")->challGen.get(), gen);
        // Being kept across loads, it would otherwise still be there in the next round, beside a
        // second object with the same tag.
        g.world().destroy(gen);
        g.frames(1);
    }
}

TEST_F(BootstrapTest, OnlyTheChosenGunStays) {
    struct Case {
        const char* stored;
        const char* kept;
        bool warned;
    };
    const Case cases[] = {
        {"FeNa 57", "FeNa 57", false},
        {"1911", "1911", false},
        {"Mlock 19", "Mlock 19", false},
        // Names that match no gun, letter case included, keep the starter gun and say so.
        {"mlock 19", "Mlock 19", true},
        {"Nope", "Mlock 19", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        boot([&](engine::PreferenceStore& p) { p.setString("ChoosedGun", c.stored); });
        auto children = g.object("#Guns")->transform().children();
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children[0]->gameObject().name(), c.kept);
        auto* gm = g.component<GameManager>("GameManager");
        // The name the manager reports, the object it refers to and the one child left under #Guns
        // must all agree.
        EXPECT_EQ(gm->GetActiveGun(), c.kept);
        ASSERT_TRUE(gm->activeGun);
        EXPECT_EQ(gm->activeGun->name(), c.kept);
        bool warned = false;
        // The warning has to quote the stored name, for example 'Nope'. For a name that matches a
        // gun the same search must find nothing.
        for (const auto& l : g.world().log().takeLines())
            warned |= l.level == engine::LogLevel::Warning &&
                      l.text.find(std::string("'") + c.stored + "'") != std::string::npos;
        EXPECT_EQ(warned, c.warned);
    }
}

TEST_F(BootstrapTest, WithoutTheStarterGunAnUnknownChoiceKeepsTheFirstGun) {
    // The starter gun is removed before the first frame, so the fallback for an unknown name finds
    // it gone and has to settle for the first gun left.
    boot([](engine::PreferenceStore& p) { p.setString("ChoosedGun", "Nope"); },
         [&] { g.world().destroy(g.object("#Guns/Mlock 19")); });
    auto children = g.object("#Guns")->transform().children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->gameObject().name(), "FeNa 57");
    EXPECT_EQ(g.component<GameManager>("GameManager")->GetActiveGun(), "FeNa 57");
}

}  // namespace
