// Shortcuts for tests on level 1: a first-run store, the player placed in the
// start area, and a stage armed by the real start signal.
#pragma once

#include <cmath>
#include <string>

#include "engine/physics/Physics.h"
#include "game/shooting/Gun.h"
#include "game/stage/ButtonManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {

// The start area's centre at the player's standing height.
inline constexpr engine::Vec3 kInStartArea{0, 0.95f, 0};

// Moves the player as the driver's teleport does: trigger volumes notice at the next physics step.
inline void placePlayer(GameWorld& g, engine::Vec3 at) {
    g.object("Player")->transform().setPosition(at);
    engine::Physics::syncTransforms(g.world());
}

// The menu scene writes the first-run defaults; then level 1 runs its start-up steps.
inline void startLevelOne(GameWorld& g) {
    g.load("MainMenu5");
    g.frames(1);
    g.load("level 1");
    g.frames(2);
}

// Level 1 from a first-run store, the player in the start area, shooter ready
// pressed and the beep given (no countdown lasts more than 9 s).
inline void armLevelOne(GameWorld& g) {
    startLevelOne(g);
    placePlayer(g, kInStartArea);
    g.frames(3);
    ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
    g.seconds(10);
    ASSERT_TRUE(g.component<Timer>("StartPosition")->started);
}

inline Gun* activeGun(GameWorld& g) {
    auto* gm = g.component<GameManager>("GameManager");
    return g.component<Gun>("#Guns/" + gm->GetActiveGun());
}

// The game time of the last physics step run so far (steps fall on whole multiples of its length).
inline double lastPhysicsStepTime(GameWorld& g) {
    double dt = g.world().fixedDeltaTime();
    return std::floor(g.world().time() / dt + 1e-6) * dt;
}

}  // namespace gametest
