// The engine core's costs: an empty frame, named and tagged look-ups, and scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A component with almost no work in update, so the frame benchmark measures the engine's own cost
// per object. The registered field name must match the key that writeScene puts in the JSON.
struct Idle : Component {
    int n = 0;
    void update() override { ++n; }
    static void registerType(TypeBuilder<Idle>& t) { t.field("n", &Idle::n); }
};

WorldSettings quiet() {
    log().setEcho(false);
    WorldSettings s;
    return s;
}

void BM_EmptyFrame1000Objects(benchmark::State& state) {
    World w(quiet());
    for (int i = 0; i < 1000; ++i)
        w.createObject("o" + std::to_string(i))->addComponent<Idle>();
    // One step outside the timing, so that first-frame work is not counted.
    w.step(1.0 / 60);
    for (auto _ : state)
        w.step(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame1000Objects);

// Lookups must cost the same whatever the number of objects that do not match.
void BM_FindNamed(benchmark::State& state) {
    World w(quiet());
    int n = static_cast<int>(state.range(0));
    GameObject* parent = nullptr;
    // Index 0 starts the first group, so parent is set before it is used. An argument of 10000
    // gives 100 groups, 10000 children and the one target.
    for (int i = 0; i < n; ++i) {
        // Some depth, as in a real scene: groups of 100 under a parent.
        if (i % 100 == 0) parent = w.createObject("group" + std::to_string(i));
        GameObject* o = w.createObject("obj" + std::to_string(i), &parent->transform());
        o->setTag("tag" + std::to_string(i % 50));
    }
    // Created last and the only match, so a search in creation order would have to pass every
    // other object.
    GameObject* target = w.createObject("Player");
    target->setTag("Player");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.findNamed("Player"));
    state.SetLabel(std::to_string(n) + " objects");
}
BENCHMARK(BM_FindNamed)->Arg(100)->Arg(10000)->Arg(100000);

void BM_FindTagged(benchmark::State& state) {
    World w(quiet());
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        w.createObject("obj" + std::to_string(i))->setTag("Untagged");
    w.createObject("GameManager")->setTag("GameManager");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.findTagged("GameManager"));
}
BENCHMARK(BM_FindTagged)->Arg(100)->Arg(10000)->Arg(100000);

// Writes a scene of the given size and a build.json that lists it as the only scene, and returns
// their folder. Both scene benchmarks use the same folder and overwrite its files. The streams
// close on leaving, so callers read complete files.
std::string writeScene(int objects) {
    auto dir = std::filesystem::temp_directory_path() / "rd_bench_core";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream f(dir / "scenes" / "big.json");
    f << "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
        // The comma goes before each object but the first, which keeps the array valid JSON.
        if (i) f << ",";
        f << "{\"name\": \"Obj" << i << "\", \"tag\": \"T" << i % 10 << "\", \"position\": [" << i
          << ", 0, 0], \"components\": [{\"type\": \"Idle\", \"fields\": {\"n\": " << i << "}}]}";
    }
    f << "]}";
    std::ofstream(dir / "build.json")
        << R"({"scenes": [{"name": "big", "file": "scenes/big.json"}]})";
    return dir.string();
}

// Times reading, parsing and building the scene together. Taking away the figure of
// BM_ParseScene1000Only leaves roughly the cost of building the objects.
void BM_LoadScene1000(benchmark::State& state) {
    std::string dir = writeScene(1000);
    WorldSettings s = quiet();
    s.assetsFolder = dir;
    World w(s);
    for (auto _ : state) {
        // A fresh read each time, like a load from disk.
        w.assets().remember("scenes/big.json", nullptr);
        std::string err;
        auto v = Assets::readFile(dir + "/scenes/big.json", &err);
        // The freshly parsed scene is handed over under the path named in build.json, ready for
        // the load of scene 0.
        w.assets().remember("scenes/big.json", v);
        benchmark::DoNotOptimize(w.loadSceneNow(0));
    }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

// Reads the same 1000-object file without a World, so no objects are created.
void BM_ParseScene1000Only(benchmark::State& state) {
    std::string dir = writeScene(1000);
    for (auto _ : state) {
        std::string err;
        benchmark::DoNotOptimize(Assets::readFile(dir + "/scenes/big.json", &err));
    }
}
BENCHMARK(BM_ParseScene1000Only)->Unit(benchmark::kMillisecond);

}  // namespace

RD_REGISTER_COMPONENT(Idle)

BENCHMARK_MAIN();
