// A plain first-person walker for the engine's physics test scene: the first active
// on-screen joystick walks its character controller, and gravity pulls it down.
#pragma once

#include <string>

#include "engine/core/Registry.h"

namespace engine {

class CharacterController;
class Joystick;

// Each frame the character moves by the joystick's vertical value along the object's
// forward axis and its horizontal value along its right axis (both flattened onto the
// ground), times speed and the frame's deltaTime, plus the fall gravity builds up while
// it is off the ground. Needs a CharacterController on the same object (warns once
// without one).
class JoystickWalker : public Component {
public:
    // Metres per second at full stick. Default 4.
    float speed = 4.0f;
    // m/s^2 along y. Default -9.81.
    float gravity = -9.81f;
    // The trigger reports the walker's own object received.
    int enters = 0;
    int exits = 0;
    std::string lastOther;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void registerType(TypeBuilder<JoystickWalker>& t);

private:
    Joystick* joystick();

    Ref<Joystick> joystick_;
    float fallSpeed_ = 0;
    bool warned_ = false;
};

}  // namespace engine
