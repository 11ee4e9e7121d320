// One frame of level 1, headless, with the gun firing at its fastest rate, set
// against a frame with no firing and against the physics world's step alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsService.h"
#include "engine/prefs/PrefsService.h"
#include "game/shooting/Gun.h"
#include "game/stage/ButtonManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Level 1 after the first-run defaults, the player in the start area and the
// beep given, the player at the top fire rate with magazines to spare.
struct ArmedStage {
    std::unique_ptr<engine::World> world;
    Gun* gun = nullptr;
    ButtonManager* buttons = nullptr;

    ArmedStage() {
        engine::log().setEcho(false);
        engine::WorldSettings s;
        s.parseOffThread = false;
        world = std::make_unique<engine::World>(s);
        engine::addHeadlessServices(*world);
        world->addService(
            std::make_unique<engine::PrefsService>(engine::PreferenceStore::inMemory()));
        world->loadSceneNow("MainMenu5");
        world->step(kFrame);
        world->loadSceneNow("level 1");
        world->step(kFrame);
        world->findNamed("Player")->transform().setPosition({0, 0.95f, 0});
        for (int i = 0; i < 3; ++i)
            world->step(kFrame);
        buttons = world->findNamed("HUD")->getComponent<ButtonManager>();
        buttons->ShooterReady();
        auto* timer = world->findNamed("StartPosition")->getComponent<Timer>();
        for (int i = 0; i < 600 && !timer->started; ++i)
            world->step(kFrame);
        auto* gm = world->findNamed("GameManager")->getComponent<GameManager>();
        gun = world->findNamed(gm->GetActiveGun())->getComponent<Gun>();
        auto* profile = world->findNamed("Player")->getComponent<PlayerController>();
        profile->fireRate = 3;
        profile->equipedMags = 1'000'000;
    }
    // A fire request every frame; the magazine never runs dry, so no reload interrupts.
    void fireFrame() {
        buttons->fire = true;
        if (gun->ammoInMag < 2) gun->ammoInMag = 1000;
        world->step(kFrame);
    }
};

void BM_StageFrameFiring(benchmark::State& state) {
    ArmedStage stage;
    int shots = stage.gun->shotsFired;
    for (auto _ : state)
        stage.fireFrame();
    state.counters["shots_per_frame"] =
        benchmark::Counter(static_cast<double>(stage.gun->shotsFired - shots) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StageFrameFiring)->Unit(benchmark::kMicrosecond);

void BM_StageFrameIdle(benchmark::State& state) {
    ArmedStage stage;
    for (auto _ : state)
        stage.world->step(kFrame);
}
BENCHMARK(BM_StageFrameIdle)->Unit(benchmark::kMicrosecond);

// The physics world's own step (bodies, characters, trigger reports) as the frame runs it.
void BM_StagePhysicsStep(benchmark::State& state) {
    ArmedStage stage;
    // Warm up with the shots' impact marks in place, as after a while of firing.
    for (int i = 0; i < 600; ++i)
        stage.fireFrame();
    auto* physics = stage.world->service<engine::PhysicsService>();
    double dt = stage.world->fixedDeltaTime();
    for (auto _ : state)
        physics->physicsStep(*stage.world, dt);
}
BENCHMARK(BM_StagePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
