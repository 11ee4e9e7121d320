// What a frame costs on the desktop front-end: the render test scene plus
// 300 boxes and 400 interface rectangles at 1280x720, 1,000 frames, each
// timed from window events to the picture on screen. Reports the median and
// 99th percentile frame time, draw calls and triangles per frame. Needs a
// display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench_render
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/desktop/Desktop.h"
#include "engine/render/Shape.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

void populate(World& world) {
    const TextureId boxTextures[] = {TextureId::Wood, TextureId::Steel, TextureId::Concrete,
                                     TextureId::None};
    for (int i = 0; i < 300; ++i) {
        GameObject* o = world.createObject("Box " + std::to_string(i));
        o->transform().setPosition({static_cast<float>(i % 20) * 0.8f - 8,
                                    0.3f + static_cast<float>(i % 3) * 0.4f,
                                    4.0f + static_cast<float>(i / 20) * 1.5f});
        o->transform().setLocalEulerAngles({0, static_cast<float>(i * 17 % 90), 0});
        o->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        auto* s = o->addComponent<Shape>();
        s->texture = boxTextures[i % 4];
        s->color = {0.6f + 0.4f * static_cast<float>(i % 5) / 4, 0.8f, 0.7f, 1};
    }
    // Interface rectangles in runs of 20 that share a texture, as panels,
    // icons and texts would.
    for (int i = 0; i < 400; ++i) {
        GameObject* o = world.createObject("Rect " + std::to_string(i));
        o->transform().setPosition(
            {20.0f + static_cast<float>(i % 40) * 31, 40.0f + static_cast<float>(i / 40) * 64, 0});
        auto* r = o->addComponent<Image>();
        r->size = {28, 28};
        r->color = {1, 1, 1, 0.7f};
        r->sprite = (i / 20) % 2 ? "paper" : "";
    }
}

void BM_Frame1280x720(benchmark::State& state) {
    if (!DesktopApp::displayAvailable()) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    log().setEcho(false);
    WorldSettings settings;
    settings.extraScenes = "tests/scenes.json";  // the render test scene is not shipped
    World world(settings);
    addHeadlessServices(world);
    if (!world.loadSceneNow("RenderTest").empty()) {
        state.SkipWithError("the RenderTest scene does not load");
        return;
    }
    populate(world);
    DesktopApp app(world);
    DesktopSettings s;
    s.vsync = false;
    std::string err = app.open(s);
    if (!err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    const int kFrames = 1000;
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
        // Warm-up: shader compilation and buffer growth are not the frame's cost.
        for (int i = 0; i < 20; ++i)
            app.frame(1.0 / 60);
        for (int i = 0; i < kFrames; ++i) {
            ms.push_back(benchsupport::timedFrame(app));
        }
    }
    benchsupport::reportFrames(state, std::move(ms), app);
}
BENCHMARK(BM_Frame1280x720)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
