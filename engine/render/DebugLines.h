// Debug lines in the world, kept for a while: drawn by the window, recorded headless.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

struct DebugLine {
    Vec3 from;
    Vec3 to;
    Color color;
    double until;    // game time at which the line disappears
    bool depthTest;  // hidden behind geometry
};

class DebugLines : public Service {
public:
    void add(const World& world, Vec3 from, Vec3 to, Color color, double seconds,
             bool depthTest = true) {
        lines_.push_back({from, to, color, world.time() + seconds, depthTest});
    }
    const std::vector<DebugLine>& lines() const { return lines_; }
    void endFrame(World& world) override {
        std::erase_if(lines_, [&](const DebugLine& l) { return l.until <= world.time(); });
    }

private:
    std::vector<DebugLine> lines_;
};

// The world's debug lines, made on first use.
inline DebugLines& debugLines(World& world) {
    if (auto* d = world.service<DebugLines>()) return *d;
    return *world.addService(std::make_unique<DebugLines>());
}

}  // namespace engine
