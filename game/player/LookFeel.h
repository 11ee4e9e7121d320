// How a drag, the mouse and the right stick turn into a turn of the view: a
// dead zone under which nothing turns, and a linear or accelerated curve, one
// of each for each way of looking. The first run stores none of them, and the
// unset values (no dead zone, linear) leave today's response exactly as it was.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class PreferenceStore;
}

struct LookFeel {
    // Finger or mouse movement in one frame, in screen pixels, that turns nothing.
    float touchDeadZone = 0;
    float mouseDeadZone = 0;
    // Share of the right stick's travel, from 0 to 1, that turns nothing.
    float stickDeadZone = 0;
    bool touchAccelerated = false;
    bool mouseAccelerated = false;
    bool stickAccelerated = false;

    static LookFeel stored(const engine::PreferenceStore& prefs);
};

// A drag or mouse motion of one frame, in pixels: below the dead zone nothing,
// above it the movement less the dead zone, so a turn grows smoothly from
// zero. Accelerated, slow movements turn less and quick ones more, crossing
// the linear response at kAcceleratedPixels a frame.
inline constexpr float kAcceleratedPixels = 8;
inline constexpr float kAcceleratedGainMin = 0.25f;
inline constexpr float kAcceleratedGainMax = 3;
engine::Vec2 shapePointerLook(engine::Vec2 pixels, float deadZone, bool accelerated);

// The right stick, each axis from -1 to 1: within the dead zone (never less
// than kStickRest, where a resting stick wanders) nothing; beyond it the
// deflection rescaled to start at 0 and reach 1 at full travel, squared when
// accelerated so small deflections aim finely.
inline constexpr float kStickRest = 0.08f;
engine::Vec2 shapeStickLook(engine::Vec2 stick, float deadZone, bool accelerated);
