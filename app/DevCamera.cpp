// The free-fly camera is a scene object of its own, so leaving it puts the
// stage back exactly as it was: its camera, its time scale and the cursor.
#include "app/DevCamera.h"

#include "game/player/FreeFly.h"

namespace app {

void DevCamera::apply(const std::vector<engine::InputEvent>& events, engine::World& world) {
    for (const engine::InputEvent& e : events)
        if (e.kind == engine::InputEventKind::KeyDown && e.key == engine::Key::F9 && !e.repeat)
            toggle(world);
    // A scene load took the camera away: the stage that was paused is gone too.
    if (!camera_ && stageCamera_) stageCamera_ = nullptr;
}

void DevCamera::toggle(engine::World& world) {
    if (flying())
        stop(world);
    else
        start(world);
}

void DevCamera::start(engine::World& world) {
    engine::Camera* stage = engine::Camera::main(world);
    engine::GameObject* o = world.createObject("DevFreeFly");
    o->setActive(false);
    o->setTag("MainCamera");
    auto* cam = o->addComponent<engine::Camera>();
    auto* fly = o->addComponent<FreeFly>();
    // Driven by fly() on real time; its own per-frame step would see a stopped clock.
    fly->setEnabled(false);
    if (stage) {
        const engine::Transform& t = stage->gameObject().transform();
        o->transform().setPositionAndRotation(t.position(), t.rotation());
        cam->setFieldOfView(stage->fieldOfView());
        stage->setEnabled(false);
    }
    o->setActive(true);
    camera_ = o;
    stageCamera_ = stage;
    timeScale_ = world.timeScale();
    world.setTimeScale(0);
    if (auto* in = world.service<engine::Input>()) {
        cursorLock_ = in->cursorLockState();
        cursorVisible_ = in->cursorVisible();
        in->setCursorLockState(engine::CursorLockMode::Locked);
        in->setCursorVisible(false);
    }
}

void DevCamera::stop(engine::World& world) {
    if (engine::GameObject* o = camera_.get()) world.destroy(o);
    camera_ = nullptr;
    if (engine::Camera* stage = stageCamera_.get()) stage->setEnabled(true);
    stageCamera_ = nullptr;
    world.setTimeScale(timeScale_);
    if (auto* in = world.service<engine::Input>()) {
        in->setCursorLockState(cursorLock_);
        in->setCursorVisible(cursorVisible_);
    }
}

void DevCamera::fly(engine::World&, double realSeconds) {
    engine::GameObject* o = camera_.get();
    if (auto* f = o ? o->getComponent<FreeFly>() : nullptr)
        f->Step(static_cast<float>(realSeconds));
}

}  // namespace app
