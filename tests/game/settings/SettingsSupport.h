// Pointer gestures for the settings screens: a slider pressed at a value and
// a drag from one point to another, through the event system as a finger would.
#pragma once

#include "engine/ui/Slider.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {

// The menu's first-run step, then the settings scene, as a player reaches it.
inline void openOptions(GameWorld& g) {
    g.load("MainMenu5");
    g.frames(1);
    g.load("Options");
    g.frames(1);
}

// Presses the slider where value v lies and lets go; the slider follows from the first pixel.
inline void pressSlider(GameWorld& g, const std::string& path, float v) {
    auto* s = g.component<engine::Slider>(path);
    if (!s) return;
    auto* in = g.world().service<engine::Input>();
    in->setMousePosition(s->pointForValue(v));
    in->setMouseButton(engine::kMouseLeft, true);
    g.frames(1);
    in->setMouseButton(engine::kMouseLeft, false);
    g.frames(1);
}

// Presses at from, moves there to to in steps, and lets go at to.
inline void drag(GameWorld& g, engine::Vec2 from, engine::Vec2 to, int steps = 6) {
    auto* in = g.world().service<engine::Input>();
    in->setMousePosition(from);
    in->setMouseButton(engine::kMouseLeft, true);
    g.frames(1);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        in->setMousePosition(from + (to - from) * t);
        g.frames(1);
    }
    in->setMouseButton(engine::kMouseLeft, false);
    g.frames(1);
}

}  // namespace gametest
