// One frame of a stage, headless, with the gun firing at its fastest rate, set
// against a frame with no firing and against the physics world's step alone;
// and the load of every stage's scene.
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

const char* const kStages[] = {"level 1", "level 2", "level 3", "level 4", "level 5",
                               "level 6", "level 7", "level 8", "level 9", "Tutorial"};

// A stage after the first-run defaults, the player in the start area and the
// beep given, the player at the top fire rate with magazines to spare.
struct ArmedStage {
    std::unique_ptr<engine::World> world;
    Gun* gun = nullptr;
    ButtonManager* buttons = nullptr;

    explicit ArmedStage(const char* stage = "level 1") {
        engine::log().setEcho(false);
        engine::WorldSettings s;
        s.parseOffThread = false;
        world = std::make_unique<engine::World>(s);
        engine::addHeadlessServices(*world);
        world->addService(
            std::make_unique<engine::PrefsService>(engine::PreferenceStore::inMemory()));
        world->loadSceneNow("MainMenu5");
        world->step(kFrame);
        world->loadSceneNow(stage);
        world->step(kFrame);
        engine::Vec3 start = world->findNamed("StartPosition")->transform().position();
        world->findNamed("Player")->transform().setPosition({start.x, 0.95f, start.z});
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

// Every stage firing (the tutorial pauses for its hints, so it is left out):
// the slowest of these is the heaviest stage's frame.
void BM_EachStageFrameFiring(benchmark::State& state) {
    const char* name = kStages[state.range(0)];
    state.SetLabel(name);
    ArmedStage stage(name);
    for (auto _ : state)
        stage.fireFrame();
}
BENCHMARK(BM_EachStageFrameFiring)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

// The worst frame of firing: the cooldown is cleared before every frame, so each physics
// step shoots (a shot, its ray, impact mark, hit and sound), far above any gun's rate.
void BM_EachStageShotEveryStep(benchmark::State& state) {
    const char* name = kStages[state.range(0)];
    state.SetLabel(name);
    ArmedStage stage(name);
    int shots = stage.gun->shotsFired;
    for (auto _ : state) {
        stage.gun->nextTimeToFire = 0;
        stage.fireFrame();
    }
    state.counters["shots_per_frame"] =
        benchmark::Counter(static_cast<double>(stage.gun->shotsFired - shots) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EachStageShotEveryStep)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

// A stage's scene loaded at once, headless, after the menu as a player comes to it.
void BM_StageLoad(benchmark::State& state) {
    const char* name = kStages[state.range(0)];
    state.SetLabel(name);
    engine::log().setEcho(false);
    engine::WorldSettings s;
    s.parseOffThread = false;
    engine::World world(s);
    engine::addHeadlessServices(world);
    world.addService(std::make_unique<engine::PrefsService>(engine::PreferenceStore::inMemory()));
    world.loadSceneNow("MainMenu5");
    world.step(kFrame);
    for (auto _ : state) {
        std::string err = world.loadSceneNow(name);
        if (!err.empty()) return state.SkipWithError(err.c_str());
        // The first frame runs the start-up steps the load leaves for it.
        world.step(kFrame);
        state.PauseTiming();
        world.loadSceneNow("MainMenu5");
        world.step(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageLoad)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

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
