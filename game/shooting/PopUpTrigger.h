// A popper's trigger volume: raises its target while the player stands inside.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "game/stage/PlayerVolume.h"

class PopUpTrigger : public engine::Component, public PlayerVolume {
public:
    engine::Ref<engine::Animator> targetAnimator;

    static void registerType(engine::TypeBuilder<PopUpTrigger>& t) {
        t.field("targetAnimator", &PopUpTrigger::targetAnimator);
        t.op("Up", &PopUpTrigger::Up);
        t.op("Down", &PopUpTrigger::Down);
    }
    void Up() {
        if (targetAnimator) targetAnimator->setInteger("PopperState", 1);
    }
    void Down() {
        if (targetAnimator) targetAnimator->setInteger("PopperState", 0);
    }
    // The target stands up while the player is in the volume.
    void playerEntered() override { Up(); }
    void playerLeft() override { Down(); }
};
