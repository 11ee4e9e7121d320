// The gun's firing model on an armed level 1: fire requests against the shot
// cooldown, what the fire button refuses, the shot parameters, the half-spread,
// reloads and the aim toggle, all through the stage's buttons.
#include "engine/anim/Animator.h"
#include "game/player/Movement.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

// Each test presses the HUD's buttons, by tap or by direct call, lets frames run and reads the
// outcome from the gun, the button manager, the player controller and the hands' animator. A press
// that is accepted only leaves a request in the button manager, and the shot follows in a physics
// step, so a test has to run frames before it counts shots. SetUp arms the stage and finds the
// four components, which stay plain pointers into the world that g holds. The last test does
// without this fixture because it needs a gun that has not been started.
class FiringTest : public ::testing::Test {
protected:
    gametest::GameWorld g;
    Gun* gun = nullptr;
    ButtonManager* buttons = nullptr;
    PlayerController* profile = nullptr;
    engine::Animator* hands = nullptr;

    void SetUp() override {
        gametest::armLevelOne(g);
        gun = gametest::activeGun(g);
        buttons = g.component<ButtonManager>("UI/HUD");
        profile = g.component<PlayerController>("Player");
        hands = g.component<engine::Animator>("Player/Fps Camera/FPS Hands prefab");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use these
        // pointers without checking them.
        ASSERT_TRUE(gun && buttons && profile && hands);
    }
    // True means only that the button took the tap; a refused shot answers true as well.
    bool fire() { return g.tap("UI/HUD/Controlls/FireButtonR"); }
    bool reload() { return g.tap("UI/HUD/Controlls/ReloadButtonR"); }
    // Frames one at a time until the gun has fired `shots` in all; answers the
    // time of the physics step that fired the last of them, or -1.
    double untilShots(int shots, double within) {
        // The limit is turned into frames at 60 a second, so 0.2 s allows 12 frames. The count is
        // the gun's running total, which is why later callers pass shotsFired + 1.
        for (int i = 0; i < static_cast<int>(within * 60) && gun->shotsFired < shots; ++i)
            g.frames(1);
        // No time is below zero, so the callers' ASSERT_GE against 0 turns running out of frames
        // into a failure.
        return gun->shotsFired >= shots ? gametest::lastPhysicsStepTime(g) : -1;
    }
};

TEST_F(FiringTest, APressDuringTheCooldownFiresAtTheFirstPhysicsStepAfterIt) {
    ASSERT_FLOAT_EQ(profile->fireRate, 1.5f);
    // At 1.5 shots a second the gun rests 1 / 1.5, about 0.667 s, between shots.
    const double cooldown = 1.0 / 1.5;
    const double step = g.world().fixedDeltaTime();
    int ammo = gun->ammoInMag;
    ASSERT_TRUE(fire());
    double first = untilShots(1, 0.2);
    ASSERT_GE(first, 0);
    // Two more presses inside the cooldown: one request stays pending, the other is absorbed.
    ASSERT_TRUE(fire());
    ASSERT_TRUE(fire());
    EXPECT_TRUE(buttons->fire);
    EXPECT_EQ(gun->shotsFired, 1);
    double second = untilShots(2, 1.0);
    ASSERT_GE(second, 0);
    // The two bounds leave a window one physics step wide, from first + 0.667 s on; the 1e-6 takes
    // up rounding in the summed times.
    EXPECT_GT(second, first + cooldown - 1e-6) << "not before the cooldown has passed";
    EXPECT_LE(second - step, first + cooldown + 1e-6) << "and at the first physics step after it";
    EXPECT_FALSE(buttons->fire);
    // Two seconds is three cooldowns, long enough for a third shot to show if the extra press had
    // been queued.
    g.seconds(2);
    EXPECT_EQ(gun->shotsFired, 2) << "the third press went into the same request";
    EXPECT_EQ(gun->ammoInMag, ammo - 2);
}

TEST_F(FiringTest, TheFireButtonRefusesAGunThatCannotFire) {
    struct Case {
        const char* what;
        void (*apply)(Gun&);
    };
    // Each row spoils a single condition and leaves the others good, so a refusal can have only
    // that cause.
    const Case cases[] = {
        {"an empty magazine", [](Gun& g) { g.ammoInMag = 0; }},
        {"before the start signal", [](Gun& g) { g.started = false; }},
        {"during a reload", [](Gun& g) { g.canShoot = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ammo = gun->ammoInMag;
        c.apply(*gun);
        int shots = gun->shotsFired;
        EXPECT_TRUE(fire()) << "the button is there and takes the tap";
        EXPECT_FALSE(buttons->fire);
        g.seconds(1);
        EXPECT_EQ(gun->shotsFired, shots);
        EXPECT_GE(gun->ammoInMag, 0);
        // Puts back all three fields a row may have changed, so that the next row starts from a
        // gun that can fire.
        gun->ammoInMag = ammo;
        gun->started = true;
        gun->canShoot = true;
    }
}

TEST_F(FiringTest, EachShotRaisesExactlyOneShotParameter) {
    struct Case {
        bool aim;
        int ammo;
        const char* raised;
    };
    // With 5 rounds the shot leaves 4; with 1 it empties the magazine, which selects the last-shot
    // parameters.
    const Case cases[] = {
        {false, 5, "HipShot"},
        {true, 5, "AimedShot"},
        {false, 1, "HipLastShot"},
        {true, 1, "AimedLastShot"},
    };
    const char* params[] = {"HipShot", "AimedShot", "HipLastShot", "AimedLastShot"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raised);
        // All four are lowered by hand, so one still raised from the row before cannot be taken
        // for this shot's.
        for (const char* p : params)
            hands->setBool(p, false);
        hands->setBool("aim", c.aim);
        gun->ammoInMag = c.ammo;
        g.seconds(1);  // past any cooldown
        int shots = gun->shotsFired;
        buttons->FireButton();
        ASSERT_GE(untilShots(shots + 1, 0.2), 0);
        for (const char* p : params)
            EXPECT_EQ(hands->getBool(p), std::string(p) == c.raised) << p;
        EXPECT_EQ(gun->ammoInMag, c.ammo - 1);
    }
}

TEST_F(FiringTest, HalfSpreadLeavesThePlayersOwnOutDuringAutoAim) {
    auto* movement = g.component<Movement>("Player");
    struct Case {
        bool autoAim;
        float spread;
    };
    // The gun's and the player's spread are both 0.03: (0.03 + 0.03) / 2 = 0.03 normally, and 0.03
    // / 2 = 0.015 when auto aim leaves the player's out.
    for (const Case c : {Case{false, 0.03f}, Case{true, 0.015f}}) {
        SCOPED_TRACE(c.autoAim);
        gun->gunSpread = 0.03f;
        profile->playerSpread = 0.03f;
        gun->autoAimEnabled = c.autoAim;
        g.seconds(1);
        ASSERT_EQ(movement->movementSpread, 0) << "standing still";
        int shots = gun->shotsFired;
        buttons->FireButton();
        ASSERT_GE(untilShots(shots + 1, 0.2), 0);
        EXPECT_FLOAT_EQ(gun->spread, c.spread);
    }
}

TEST_F(FiringTest, AReloadAlwaysCostsOneMagazine) {
    struct Case {
        const char* what;
        int shotsFirst;
    };
    for (const Case c : {Case{"with a full magazine", 0}, Case{"after two shots", 2}}) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.shotsFirst; ++i) {
            ASSERT_TRUE(fire());
            g.seconds(1);
        }
        // Read after the opening shots and anew for each row, so the magazine spent by the first
        // row is not counted again in the second.
        int mags = profile->equipedMags;
        ASSERT_TRUE(reload());
        // A second press before the reload ends finds canReload cleared.
        ASSERT_TRUE(reload());
        EXPECT_FALSE(buttons->reload);
        EXPECT_FALSE(gun->canShoot);
        g.seconds(4);
        EXPECT_EQ(gun->ammoInMag, gun->magCapacity);
        EXPECT_EQ(profile->equipedMags, mags - 1);
        EXPECT_TRUE(gun->canShoot);
        EXPECT_TRUE(profile->canReload);
    }
}

TEST_F(FiringTest, WithNoMagazinesLeftAReloadStaysPendingAndDoesNothing) {
    // One round is fired first so that a refill would show in the ammo count.
    ASSERT_TRUE(fire());
    g.seconds(1);
    int ammo = gun->ammoInMag;
    profile->equipedMags = 0;
    ASSERT_TRUE(reload());
    g.seconds(4);
    EXPECT_TRUE(buttons->reload);
    EXPECT_FALSE(profile->canReload) << "further presses do nothing for the rest of the stage";
    EXPECT_TRUE(gun->canShoot);
    EXPECT_FALSE(hands->getBool("StartReloading"));
    EXPECT_EQ(gun->ammoInMag, ammo);
    EXPECT_EQ(profile->equipedMags, 0);
}

TEST_F(FiringTest, TheAimButtonTogglesAim) {
    const std::string aim = "UI/HUD/Controlls/LeftAim";
    // The checks are relative to this value, so the test holds whichever way aim starts.
    bool before = hands->getBool("aim");
    ASSERT_TRUE(g.tap(aim));
    EXPECT_EQ(hands->getBool("aim"), !before);
    ASSERT_TRUE(g.tap(aim));
    EXPECT_EQ(hands->getBool("aim"), before);
}

TEST(FiringBeforeTheStartTest, TheFireButtonSetsNothing) {
    gametest::GameWorld g;
    gametest::startLevelOne(g);
    gametest::placePlayer(g, gametest::kInStartArea);
    g.frames(3);
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    g.frames(30);  // ready, but no countdown lasts less than 3 s
    Gun* gun = gametest::activeGun(g);
    // Makes sure of the premise: were the gun already started, the refusal below would prove
    // nothing.
    ASSERT_FALSE(gun->started);
    EXPECT_TRUE(g.tap("UI/HUD/Controlls/FireButtonR"));
    EXPECT_FALSE(g.component<ButtonManager>("UI/HUD")->fire);
    g.frames(30);
    EXPECT_EQ(gun->shotsFired, 0);
}

}  // namespace
