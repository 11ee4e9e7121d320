// A developer's camera: W A S D fly along the camera's own axes, faster the
// longer a key is held, the mouse turns it, and a toggle key frees the cursor.
#pragma once

#include "engine/core/Registry.h"
#include "engine/input/Input.h"

class FreeFly : public engine::Component {
public:
    float initialSpeed = 10;
    float increaseSpeed = 1.25f;
    bool allowMovement = true;
    bool allowRotation = true;
    int forwardButton = engine::keys::kW;
    int backwardButton = engine::keys::kS;
    int rightButton = engine::keys::kD;
    int leftButton = engine::keys::kA;
    float cursorSensitivity = 0.025f;
    bool cursorToggleAllowed = true;
    int cursorToggleButton = engine::keys::kEscape;

    static void registerType(engine::TypeBuilder<FreeFly>& t);

    void onEnable() override;
    // Step of the game's frame time.
    void update() override;
    // The per-frame step for a frame of frameTime seconds: the developer's
    // camera flies on real time while the stage it looks at is paused.
    void Step(float frameTime);

    float speed() const { return currentSpeed; }

private:
    void CheckMove(const engine::Input& in, int keyCode, engine::Vec3& deltaPosition,
                   engine::Vec3 directionVector);

    float currentSpeed = 0;
    bool moving = false;
    bool togglePressed = false;
};
