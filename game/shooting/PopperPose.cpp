// A popper's arm turned up or down from its animation state, each late step.
#include "game/shooting/PopperPose.h"

#include <algorithm>

#include "engine/core/World.h"

void PopperPose::registerType(engine::TypeBuilder<PopperPose>& t) {
    t.field("downAngle", &PopperPose::downAngle);
}
RD_REGISTER_COMPONENT(PopperPose)

void PopperPose::start() {
    animator_ = gameObject().getComponent<engine::Animator>();
    if (!animator_)
        world().log().warning(gameObject().path() + ": PopperPose has no Animator to follow");
    rest_ = transform().localRotation();
    lateUpdate();
}

void PopperPose::lateUpdate() {
    const engine::AnimatorInstance* a = animator_ ? animator_->instance() : nullptr;
    if (!a) return;
    const std::string& state = a->currentStateName();
    if (&state != lastState_) {
        lastState_ = &state;
        phase_ = state == "Rising"    ? Phase::Rising
                 : state == "Up"      ? Phase::Up
                 : state == "Falling" ? Phase::Falling
                                      : Phase::Down;
    }
    float t = std::clamp(static_cast<float>(a->normalizedTime()), 0.0f, 1.0f);
    // Rising eases out as a spring-loaded arm slows at the top; falling speeds up.
    float r = phase_ == Phase::Up        ? 1.0f
              : phase_ == Phase::Rising  ? 1 - (1 - t) * (1 - t)
              : phase_ == Phase::Falling ? 1 - t * t
                                         : 0.0f;
    // Unmoved, the arm's colliders need no new place.
    if (posed_ && r == raised_) return;
    posed_ = true;
    raised_ = r;
    transform().setLocalRotation(rest_ * engine::Quat::euler(downAngle * (1 - r), 0, 0));
}
