// What a frame of a stage costs in the window: the player walking back and
// forth while the gun fires at its fastest rate, 1,000 frames at 1280x720,
// each timed from window events to the picture. Level 1 also with five times
// the targets, and every stage on its own. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render_stage
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render_stage
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/desktop/Desktop.h"
#include "engine/device/Device.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Joystick.h"
#include "game/shooting/Gun.h"
#include "game/stage/ButtonManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"

using namespace engine;

namespace {

void addTargets(World& world, int copies) {
    const char* kinds[] = {"targets/PaperTarget", "targets/SteelPlate", "targets/PaperTargetBlack",
                           "targets/MovableTarget"};
    std::string err;
    for (int i = 0; i < copies; ++i) {
        TemplateRef t = world.assets().templateNamed(kinds[i % 4], &err);
        float x = -10.0f + static_cast<float>(i % 11) * 2.0f;
        float z = 14.0f + static_cast<float>(i / 11) * 2.5f;
        world.instantiate(t, {x, 0, z}, Quat::identity());
    }
}

// quality: the graphics level to draw at (1 low, 3 medium, 6 high); -1 keeps
// the device's default.
void runStage(benchmark::State& state, const char* stage, int extraTargets, int quality = -1) {
    if (!DesktopApp::displayAvailable()) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    log().setEcho(false);
    WorldSettings ws;
    ws.parseOffThread = false;
    World world(ws);
    addHeadlessServices(world);
    world.addService(std::make_unique<PrefsService>(PreferenceStore::inMemory()));
    if (!world.loadSceneNow("MainMenu5").empty()) return state.SkipWithError("no menu");
    world.step(1.0 / 60);
    if (!world.loadSceneNow(stage).empty()) return state.SkipWithError(stage);
    addTargets(world, extraTargets);
    if (quality >= 0) world.service<Device>()->setQualityLevel(quality);
    DesktopApp app(world);
    DesktopSettings s;
    s.vsync = false;
    std::string err = app.open(s);
    if (!err.empty()) return state.SkipWithError(err.c_str());

    Vec3 start = world.findNamed("StartPosition")->transform().position();
    world.findNamed("Player")->transform().setPosition({start.x, 0.95f, start.z});
    for (int i = 0; i < 5; ++i)
        app.frame(1.0 / 60);
    world.findNamed("HUD")->getComponent<ButtonManager>()->ShooterReady();
    auto* timer = world.findNamed("StartPosition")->getComponent<Timer>();
    for (int i = 0; i < 700 && !timer->started; ++i)
        app.frame(1.0 / 60);
    auto* buttons = world.findNamed("HUD")->getComponent<ButtonManager>();
    auto* profile = world.findNamed("Player")->getComponent<PlayerController>();
    profile->fireRate = 3;
    Gun* gun = world.findNamed("Mlock 19")->getComponent<Gun>();
    auto* joy = world.findNamed("RunJoystick")->getComponent<Joystick>();

    const int kFrames = 1000;
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            // Walking side to side while holding the trigger down.
            joy->setOverride(std::sin(static_cast<float>(i) * 0.02f), 0);
            buttons->fire = true;
            gun->ammoInMag = 15;
            ms.push_back(benchsupport::timedFrame(app));
        }
    }
    benchsupport::reportFrames(state, std::move(ms), app);
    state.counters["shots"] = gun->shotsFired;
}

void BM_Level1Frame(benchmark::State& state) {
    runStage(state, "level 1", 0);
}
// The stage holds 9 targets; 36 more make five times as many.
void BM_Level1FrameFiveTimesTheTargets(benchmark::State& state) {
    runStage(state, "level 1", 36);
}
BENCHMARK(BM_Level1Frame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1FrameFiveTimesTheTargets)->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 1 to level 9, each firing while walking: the slowest is the heaviest stage.
void BM_StageFrame(benchmark::State& state) {
    static const char* const stages[] = {"level 1", "level 2", "level 3", "level 4", "level 5",
                                         "level 6", "level 7", "level 8", "level 9"};
    const char* stage = stages[state.range(0)];
    state.SetLabel(stage);
    runStage(state, stage, 0);
}
BENCHMARK(BM_StageFrame)->DenseRange(0, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each stage at each of the game's three graphics levels: {stage index, level}.
void BM_StageFrameAtQuality(benchmark::State& state) {
    static const char* const stages[] = {"level 1", "level 2", "level 3", "level 4", "level 5",
                                         "level 6", "level 7", "level 8", "level 9"};
    const char* stage = stages[state.range(0)];
    int level = static_cast<int>(state.range(1));
    state.SetLabel(std::string(stage) + " at level " + std::to_string(level));
    runStage(state, stage, 0, level);
}
BENCHMARK(BM_StageFrameAtQuality)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {1, 3, 6}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
