// One tracked finger at a time; touches on the joystick's half or over a control are left
// alone.
#include "game/player/MouseLook.h"

#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/EventSystem.h"
#include "game/common/PrefKeys.h"
#include "game/stage/GameManager.h"

void MouseLook::registerType(engine::TypeBuilder<MouseLook>& t) {
    t.field("sensitivity", &MouseLook::sensitivity);
    t.field("playerTransform", &MouseLook::playerTransform);
    t.field("xRotation", &MouseLook::xRotation);
    t.field("halfOfScreen", &MouseLook::halfOfScreen);
    t.field("fingerID", &MouseLook::fingerID);
    t.field("lookVector", &MouseLook::lookVector);
    t.field("fireButton", &MouseLook::fireButton);
    t.field("gameManager", &MouseLook::gameManager);
}

void MouseLook::start() {
    engine::World& w = world();
    fireButton = w.findNamed("FireButtonR");
    // Whole-number halving: a 1081-pixel screen splits at 540. Taken once.
    int width = static_cast<int>(engine::Screen::sizeOf(w).x);
    halfOfScreen = static_cast<float>(width / 2);
    // The stored joystick place, as the stage puts it; (0, 0) is the scene's place on the left.
    lookOnLeft_ = engine::prefs(w).get(pref::PosX("Joystick")) > halfOfScreen;
    sensitivity = engine::prefs(w).get(pref::LookSensitivity);
    gameManager = GameManager::of(w);
    ReadLookFeel();
}

// The per-frame methods work from the cached feel_, so a dead zone or curve changed in the store
// takes effect only when this runs again. It does not refresh sensitivity, which start() reads.
void MouseLook::ReadLookFeel() {
    feel_ = LookFeel::stored(engine::prefs(world()));
}

// Without a game manager this takes the touch path, the same as with debugMode off.
void MouseLook::update() {
    bool debug = gameManager && gameManager->debugMode;
    if (!debug) {
        readTouches();
        // readTouches() has to run first, so that this frame's drag is in lookVector before it is
        // applied; -1 means no finger is tracked.
        if (fingerID != -1) applyLook();
        return;
    }
    engine::Input* in = world().service<engine::Input>();
    if (in && in->mouseButton(engine::kMouseLeft)) {
        // The axes go in raw: no sensitivity, dead zone, curve or frame time applies here.
        lookVector = {in->axis("Mouse X"), in->axis("Mouse Y")};
        applyLook();
    }
}

void MouseLook::readTouches() {
    engine::Input* in = world().service<engine::Input>();
    if (!in) return;
    engine::EventSystem* events = world().service<engine::EventSystem>();
    float dt = static_cast<float>(world().deltaTime());
    for (const engine::Touch& t : in->touches()) {
        // Both comparisons are strict, so a touch exactly on halfOfScreen belongs to neither side.
        bool lookSide = lookOnLeft_ ? t.position.x < halfOfScreen : t.position.x > halfOfScreen;
        if (!lookSide) continue;
        if (events && events->isPointerOverUI(t.fingerId)) continue;
        switch (t.phase) {
            case engine::TouchPhase::Began:
                // The first finger keeps the look; a later one is ignored while fingerID is taken.
                if (fingerID == -1) fingerID = t.fingerId;
                break;
            case engine::TouchPhase::Moved:
                if (t.fingerId == fingerID)
                    lookVector = shapePointerLook(t.deltaPosition, feel_.touchDeadZone,
                                                  feel_.touchAccelerated) *
                                 sensitivity * dt;
                break;
            case engine::TouchPhase::Stationary:
                // update() applies lookVector each frame a finger is tracked, so without this
                // reset a finger held still would go on turning the view by its last movement.
                if (t.fingerId == fingerID) lookVector = {0, 0};
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (t.fingerId == fingerID) fingerID = -1;
                break;
        }
    }
}

// The pixels are already one frame's whole movement, so frame time plays no part: 30 pixels at
// sensitivity 2 and 0.05 degrees per pixel turn 3 degrees, with no dead zone and a linear curve.
void MouseLook::MouseMotion(engine::Vec2 pixels, float degreesPerPixel) {
    if (pixels.x == 0 && pixels.y == 0) return;
    lookVector = shapePointerLook(pixels, feel_.mouseDeadZone, feel_.mouseAccelerated) *
                 (sensitivity * degreesPerPixel);
    applyLook();
}

// A held stick is a rate, hence the frame time: full deflection at sensitivity 1 and 120 degrees
// per second turns 2 degrees in a 1/60 s frame.
void MouseLook::StickLook(engine::Vec2 stick, float degreesPerSecond) {
    engine::Vec2 shaped = shapeStickLook(stick, feel_.stickDeadZone, feel_.stickAccelerated);
    if (shaped.x == 0 && shaped.y == 0) return;
    float dt = static_cast<float>(world().deltaTime());
    lookVector = shaped * (sensitivity * degreesPerSecond * dt);
    applyLook();
}

void MouseLook::applyLook() {
    // A positive x turn tilts down, so upward look is subtracted. The sum is clamped before it is
    // stored: from -85, a further 10 up gives -90, and looking back down responds at once.
    xRotation = engine::clampf(xRotation - lookVector.y, -90.0f, 60.0f);
    transform().setLocalRotation(engine::Quat::euler(xRotation, 0, 0));
    // Only the pitch turns this object; the yaw goes to playerTransform, and is dropped when that
    // is unset.
    if (playerTransform) playerTransform->transform().rotateAroundOwnUp(lookVector.x);
}

RD_REGISTER_COMPONENT(MouseLook)
