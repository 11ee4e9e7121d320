// Level 1 after the menu has written the first-run profile, with the gun, the
// profile and the stage controller at hand, and a shot that goes exactly where it is pointed.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "game/shooting/Gun.h"
#include "game/shooting/HitsCounter.h"
#include "game/shooting/TargetValues.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {

class StageTest : public ::testing::Test {
protected:
    explicit StageTest(uint64_t seed = 1, double frameTime = 1.0 / 60.0) : g(seed, frameTime) {}

    // Also used to start a row of a table afresh; a stage end left the time stopped.
    void SetUp() override {
        g.world().setTimeScale(1);
        g.load("MainMenu5");
        g.frames(1);
        g.load("level 1");
        g.frames(2);
    }

    Gun* gun() { return g.component<Gun>("#Guns/Mlock 19"); }
    PlayerController* profile() { return g.component<PlayerController>("Player"); }
    GameManager* manager() { return g.component<GameManager>("GameManager"); }
    Timer* timer() { return g.component<Timer>("StartPosition"); }
    engine::Animator* hands() {
        return g.component<engine::Animator>("Player/Fps Camera/FPS Hands prefab");
    }
    TargetValues* zone(const std::string& path) { return g.component<TargetValues>(path); }

    // Takes the spread out and turns the muzzle to the point, then fires one
    // shot as the gun's physics step would.
    void shootAt(engine::Vec3 point) {
        Gun* gn = gun();
        gn->gunSpread = 0;
        profile()->playerSpread = 0;
        gn->muzzle->transform().lookAt(point);
        gn->Shoot();
    }
    void shootAt(const std::string& zonePath) {
        shootAt(g.object(zonePath)->transform().position());
    }

    GameWorld g;
};

}  // namespace gametest
