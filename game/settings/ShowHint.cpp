// Tutorial hints: a tap takes the hint on screen away and shows the next one;
// after the last the game runs again and the volume teaches nothing more.
#include "game/settings/ShowHint.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/input/Input.h"

void ShowHint::registerType(engine::TypeBuilder<ShowHint>& t) {
    t.field("hint", &ShowHint::hint);
    t.field("viewedHint", &ShowHint::viewedHint, {0, std::numeric_limits<int>::max()});
    t.field("active", &ShowHint::active);
    t.op("ShowTutorial", &ShowHint::ShowTutorial);
}

void ShowHint::ShowTutorial() {
    // A volume entered again while its hint is up, or after its hints ran out
    // in a scene whose panels were taken away, has nothing more to show.
    if (active || viewedHint >= static_cast<int>(hint.size())) return;
    if (engine::GameObject* panel = hint[static_cast<size_t>(viewedHint)].get())
        panel->setActive(true);
    world().setTimeScale(0);
    active = true;
}

// Any finger or the left mouse button going down counts as the tap: a player
// still holding the joystick taps with another finger. A player with a gamepad
// presses A, as the hint says.
static bool pointerWentDown(const engine::Input& in) {
    if (in.mouseButtonDown(engine::kMouseLeft)) return true;
    if (in.gamepadButtonDown(engine::GamepadButton::A)) return true;
    for (const engine::Touch& t : in.touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}

void ShowHint::update() {
    if (!active) return;
    const engine::Input* in = world().service<engine::Input>();
    if (!in || !pointerWentDown(*in)) return;
    active = false;
    // A scene or the driver may raise the flag past the last hint; no panel is up to take away
    // then, and the tap only ends the lesson.
    if (viewedHint < static_cast<int>(hint.size())) {
        if (engine::GameObject* panel = hint[static_cast<size_t>(viewedHint)].get())
            world().destroy(panel);
        ++viewedHint;
    }
    if (viewedHint < static_cast<int>(hint.size())) {
        ShowTutorial();
        return;
    }
    world().setTimeScale(1);
    world().destroy(this);
}

RD_REGISTER_COMPONENT(ShowHint)
