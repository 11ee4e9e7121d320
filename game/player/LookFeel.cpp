// The look's dead zones and curves, read from the store and applied to one frame's input.
#include "game/player/LookFeel.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"

LookFeel LookFeel::stored(const engine::PreferenceStore& p) {
    LookFeel f;
    // A damaged store can hold anything; a negative zone would turn the view at rest.
    f.touchDeadZone = std::max(0.0f, p.get(pref::TouchLookDeadZone));
    f.mouseDeadZone = std::max(0.0f, p.get(pref::MouseLookDeadZone));
    f.stickDeadZone = std::clamp(p.get(pref::StickLookDeadZone), 0.0f, 0.9f);
    f.touchAccelerated = p.get(pref::TouchLookCurve) == 2;
    f.mouseAccelerated = p.get(pref::MouseLookCurve) == 2;
    f.stickAccelerated = p.get(pref::StickLookCurve) == 2;
    return f;
}

engine::Vec2 shapePointerLook(engine::Vec2 pixels, float deadZone, bool accelerated) {
    // Untouched settings pass the movement through bit for bit.
    if (!(deadZone > 0) && !accelerated) return pixels;
    float length = std::sqrt(pixels.x * pixels.x + pixels.y * pixels.y);
    if (length <= deadZone || length == 0) return {0, 0};
    float kept = length - std::max(deadZone, 0.0f);
    float gain = kept / length;
    if (accelerated)
        gain *= std::clamp(kept / kAcceleratedPixels, kAcceleratedGainMin, kAcceleratedGainMax);
    return pixels * gain;
}

engine::Vec2 shapeStickLook(engine::Vec2 stick, float deadZone, bool accelerated) {
    float zone = std::clamp(deadZone, kStickRest, 0.9f);
    float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (length <= zone) return {0, 0};
    // A stick pushed into a corner reads a little over 1; full travel is 1.
    float reach = (std::min(length, 1.0f) - zone) / (1 - zone);
    if (accelerated) reach *= reach;
    return stick * (reach / length);
}
