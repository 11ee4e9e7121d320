// Shared by the window benchmarks: times one frame, and reports the median and
// 99th percentile frame times with the last frame's drawing figures.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/desktop/Desktop.h"

namespace benchsupport {

// Runs one frame of the window and answers how long it took, in milliseconds.
inline double timedFrame(engine::DesktopApp& app, double frameTime = 1.0 / 60) {
    auto t0 = std::chrono::steady_clock::now();
    app.frame(frameTime);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

inline void reportFrames(benchmark::State& state, std::vector<double> ms,
                         const engine::DesktopApp& app) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    const engine::FrameStats& f = app.lastFrameStats();
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["triangles"] = f.triangles;
    state.counters["shadow_draw_calls"] = f.shadowDrawCalls;
    state.counters["shadow_triangles"] = f.shadowTriangles;
    state.counters["shapes"] = f.shapes;
    state.counters["screen_quads"] = f.screenQuads;
}

}  // namespace benchsupport
