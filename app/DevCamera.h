// The developer's camera of the desktop window: F9 swaps the stage's camera
// for a free-fly camera at the same pose and pauses the stage, so a level
// designer can look round a range; F9 again swaps back and lets it run on.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/desktop/InputEvents.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

class FreeFly;

namespace app {

class DevCamera {
public:
    // The frame's window events, before the world steps: F9 swaps cameras.
    void apply(const std::vector<engine::InputEvent>& events, engine::World& world);
    // After the world's step: the free-fly camera flies on the frame's real
    // seconds, since the stage's own time stands still.
    void fly(engine::World& world, double realSeconds);
    void toggle(engine::World& world);
    bool flying() const { return static_cast<bool>(camera_); }

private:
    void start(engine::World& world);
    void stop(engine::World& world);

    engine::Ref<engine::GameObject> camera_;
    engine::Ref<engine::Camera> stageCamera_;
    double timeScale_ = 1;
    engine::CursorLockMode cursorLock_ = engine::CursorLockMode::None;
    bool cursorVisible_ = true;
};

}  // namespace app
