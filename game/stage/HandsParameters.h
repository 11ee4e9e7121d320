// The parameters of the hands' animation controller that every stage's hands
// carry, which the aim button, the gun and the hands' own component set and
// read, as handles found by name once rather than on every call.
#pragma once

#include "engine/anim/Animator.h"

struct HandsParameters {
    engine::AnimatorParameterId aim, move, HipShot, AimedShot, HipLastShot, AimedLastShot,
        StartReloading, Reloading;
};

// The handles for an animator, found again only when the animator or its controller changes
// (the driver may set either), so a handle never points into another controller.
class HandsParameterCache {
public:
    const HandsParameters& of(engine::Animator& hands) {
        if (animator_.get() != &hands || controller_ != hands.controller.get()) {
            animator_ = &hands;
            controller_ = hands.controller.get();
            ids_.aim = hands.parameter("aim");
            ids_.move = hands.parameter("move");
            ids_.HipShot = hands.parameter("HipShot");
            ids_.AimedShot = hands.parameter("AimedShot");
            ids_.HipLastShot = hands.parameter("HipLastShot");
            ids_.AimedLastShot = hands.parameter("AimedLastShot");
            ids_.StartReloading = hands.parameter("StartReloading");
            ids_.Reloading = hands.parameter("Reloading");
        }
        return ids_;
    }

private:
    engine::Ref<engine::Animator> animator_;
    const engine::AnimatorController* controller_ = nullptr;
    HandsParameters ids_;
};
