// The physics test scene's walker: joystick in, character moves out.
#include "engine/debug/JoystickWalker.h"

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Joystick.h"

namespace engine {

// Walks the character by a joystick and counts trigger reports. update() builds one move per frame
// from the stick, the object's flattened axes and a fall speed carried over between frames. It
// gets the stick through joystick(), which caches its find in joystick_. start() and update()
// share warned_, so a missing controller is logged once.
void JoystickWalker::start() {
    if (!getComponent<CharacterController>()) {
        warned_ = true;
        world().log().warning("JoystickWalker on '" + gameObject().path() +
                              "' has no CharacterController to move");
    }
}

Joystick* JoystickWalker::joystick() {
    // Kept between frames; looked up again only when it went away.
    Joystick* j = joystick_.get();
    if (!j || !j->isActiveAndEnabled()) {
        // The search filters on the object's active state only, so a disabled joystick on an
        // active object still has to be skipped below.
        auto all = world().findComponents<Joystick>();
        j = nullptr;
        for (Joystick* candidate : all)
            if (candidate->isActiveAndEnabled()) {
                j = candidate;
                break;
            }
        joystick_ = j;
    }
    return j;
}

void JoystickWalker::update() {
    auto* cc = getComponent<CharacterController>();
    if (!cc) {
        if (!warned_)
            world().log().warning("JoystickWalker on '" + gameObject().path() +
                                  "' has no CharacterController to move");
        warned_ = true;
        return;
    }
    float dt = static_cast<float>(world().deltaTime());
    // joystick() runs first and refreshes joystick_, so the direct read after it is never stale.
    Vec2 stick = joystick() ? joystick_->direction() : Vec2{};
    Vec3 forward = transform().forward();
    Vec3 right = transform().right();
    forward.y = 0;
    right.y = 0;
    Vec3 walk = (forward.normalized() * stick.y + right.normalized() * stick.x) * speed;
    // The frame time counts twice, for speed and for distance: from rest with dt 0.02, the speed
    // becomes -0.1962 m/s and the drop 0.0039 m.
    fallSpeed_ += gravity * dt;
    cc->Move((walk + Vec3{0, fallSpeed_, 0}) * dt);
    // On the ground the fall starts again from rest, so walking off an edge drops gently.
    if (cc->isGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
}

void JoystickWalker::onTriggerEnter(Collider& other) {
    ++enters;
    lastOther = other.gameObject().path();
}

void JoystickWalker::onTriggerExit(Collider& other) {
    ++exits;
    lastOther = other.gameObject().path();
}

void JoystickWalker::registerType(TypeBuilder<JoystickWalker>& t) {
    t.field("speed", &JoystickWalker::speed);
    t.field("gravity", &JoystickWalker::gravity);
    t.field("enters", &JoystickWalker::enters);
    t.field("exits", &JoystickWalker::exits);
    t.field("lastOther", &JoystickWalker::lastOther);
}

RD_REGISTER_COMPONENT(JoystickWalker)

}  // namespace engine
