// Stands a pop-up target up and lays it down from its animation state: flat
// on its back while Down, swinging up over the Rising clip, upright while Up
// and back down over the Falling clip. It turns the object it is on (the
// popper's arm, whose face is a child), in the late step, headless too, so
// a lying target is also out of the line of fire.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"

class PopperPose : public engine::Component {
public:
    // Degrees about the arm's x axis when lying down (positive lays the top
    // away from the shooter in front of it).
    float downAngle = 88;

    static void registerType(engine::TypeBuilder<PopperPose>& t);
    void start() override;
    void lateUpdate() override;

    // 0 lying down, 1 standing.
    float raised() const { return raised_; }

private:
    enum class Phase { Down, Rising, Up, Falling };
    engine::Ref<engine::Animator> animator_;
    const std::string* lastState_ = nullptr;
    Phase phase_ = Phase::Down;
    engine::Quat rest_;
    float raised_ = 0;
    bool posed_ = false;
};
