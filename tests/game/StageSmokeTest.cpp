// Level 1 starts, arms on the beep and fires through its buttons.
#include "game/shooting/Gun.h"
#include "game/stage/Timer.h"
#include "tests/game/GameTestSupport.h"

namespace {

TEST(StageSmokeTest, ShooterReadyBeepAndAShot) {
    gametest::GameWorld g;
    g.load("MainMenu5");
    g.frames(1);
    g.load("level 1");
    g.frames(2);
    // The player is set down by code instead of being walked there, and frames run before the
    // button is looked for.
    g.object("Player")->transform().setPosition({0, 0.95f, 0});
    g.frames(3);
    ASSERT_TRUE(g.object("UI/HUD/ShooterReady")->activeSelf());
    EXPECT_TRUE(g.tap("UI/HUD/ShooterReady"));
    g.seconds(10);
    auto* timer = g.component<Timer>("StartPosition");
    EXPECT_TRUE(timer->started);
    auto* gun = g.component<Gun>("#Guns/Mlock 19");
    EXPECT_TRUE(gun->started);
    // The count is read before the tap, which itself runs two frames, so the check holds for any
    // starting load and catches a second shot.
    int before = gun->ammoInMag;
    EXPECT_TRUE(g.tap("UI/HUD/Controlls/FireButtonR"));
    g.frames(10);
    EXPECT_EQ(gun->ammoInMag, before - 1);
    EXPECT_EQ(gun->shotsFired, 1);
}

}  // namespace
