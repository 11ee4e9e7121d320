// Speeds follow the keys: the first frame of a flight starts at initialSpeed,
// every later frame with a key held adds to it, and one frame without a key
// stops the flight. Movement runs on game time; turning reads the mouse, so
// it goes on while the game is paused.
#include "game/player/FreeFly.h"

#include "engine/core/World.h"

void FreeFly::registerType(engine::TypeBuilder<FreeFly>& t) {
    t.field("initialSpeed", &FreeFly::initialSpeed);
    t.field("increaseSpeed", &FreeFly::increaseSpeed);
    t.field("allowMovement", &FreeFly::allowMovement);
    t.field("allowRotation", &FreeFly::allowRotation);
    t.field("forwardButton", &FreeFly::forwardButton);
    t.field("backwardButton", &FreeFly::backwardButton);
    t.field("rightButton", &FreeFly::rightButton);
    t.field("leftButton", &FreeFly::leftButton);
    t.field("cursorSensitivity", &FreeFly::cursorSensitivity);
    t.field("cursorToggleAllowed", &FreeFly::cursorToggleAllowed);
    t.field("cursorToggleButton", &FreeFly::cursorToggleButton);
    t.field("currentSpeed", &FreeFly::currentSpeed);
    t.field("moving", &FreeFly::moving);
    t.field("togglePressed", &FreeFly::togglePressed);
}

void FreeFly::onEnable() {
    auto* in = world().service<engine::Input>();
    if (in && cursorToggleAllowed) {
        in->setCursorLockState(engine::CursorLockMode::Locked);
        in->setCursorVisible(false);
    }
}

void FreeFly::CheckMove(const engine::Input& in, int keyCode, engine::Vec3& deltaPosition,
                        engine::Vec3 directionVector) {
    if (!in.key(keyCode)) return;
    moving = true;
    deltaPosition = deltaPosition + directionVector;
}

void FreeFly::update() {
    Step(static_cast<float>(world().deltaTime()));
}

void FreeFly::Step(float dt) {
    auto* in = world().service<engine::Input>();
    if (!in) return;
    engine::Transform& t = gameObject().transform();
    if (allowMovement) {
        bool wasMoving = moving;
        engine::Vec3 d{0, 0, 0};
        if (moving) currentSpeed += increaseSpeed * dt;
        moving = false;
        engine::Vec3 forward = t.forward(), right = t.right();
        CheckMove(*in, forwardButton, d, forward);
        CheckMove(*in, backwardButton, d, -forward);
        CheckMove(*in, rightButton, d, right);
        CheckMove(*in, leftButton, d, -right);
        // Opposite keys cancel; a diagonal is longer than one and stays so.
        if (moving) {
            if (!wasMoving) currentSpeed = initialSpeed;
            t.setPosition(t.position() + d * (currentSpeed * dt));
        } else {
            currentSpeed = 0;
        }
    }
    if (allowRotation) {
        engine::Vec3 e = t.eulerAngles();
        e.x += in->axis(engine::Axis::MouseY) * -359.0f * cursorSensitivity;
        e.y += in->axis(engine::Axis::MouseX) * 359.0f * cursorSensitivity;
        t.setEulerAngles(e);
    }
    if (cursorToggleAllowed) {
        if (!in->key(cursorToggleButton)) {
            togglePressed = false;
            return;
        }
        if (togglePressed) return;
        togglePressed = true;
        in->setCursorLockState(engine::CursorLockMode::None);
        in->setCursorVisible(!in->cursorVisible());
    } else {
        togglePressed = false;
        in->setCursorVisible(false);
    }
}

RD_REGISTER_COMPONENT(FreeFly)
