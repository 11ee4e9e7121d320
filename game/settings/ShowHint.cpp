// Tutorial hints: a tap takes the hint on screen away and shows the next one;
// after the last the game runs again and the volume teaches nothing more.
#include "game/settings/ShowHint.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

void ShowHint::registerType(engine::TypeBuilder<ShowHint>& t) {
    t.field("hint", &ShowHint::hint);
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
// still holding the joystick taps with another finger.
static bool pointerWentDown(const engine::Input& in) {
    if (in.mouseButtonDown(engine::kMouseLeft)) return true;
    for (const engine::Touch& t : in.touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}

void ShowHint::update() {
    if (!active) return;
    const engine::Input* in = world().service<engine::Input>();
    if (!in || !pointerWentDown(*in)) return;
    if (engine::GameObject* panel = hint[static_cast<size_t>(viewedHint)].get())
        world().destroy(panel);
    active = false;
    ++viewedHint;
    if (viewedHint < static_cast<int>(hint.size())) {
        ShowTutorial();
        return;
    }
    world().setTimeScale(1);
    world().destroy(this);
}

RD_REGISTER_COMPONENT(ShowHint)
