// Walking: the joystick's deflection moves the character controller, gravity
// pulls it down, and the distance moved each frame widens the shot spread and
// drives the hands' walking animation.
#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Joystick.h"
#include "game/stage/StageMovement.h"

class PlayerController;

class Movement : public engine::Component, public StageMovement {
public:
    float gravity = -9.81f;
    float groundDistance = 0.2f;
    float movementSpreadMultiplier = 4;
    engine::Ref<engine::GameObject> grounder;
    engine::LayerMask groundMask;
    float movementSpread = 0;
    // The distance of the last frame when above 0.01, else -1.
    float isMoving = -1;
    bool canMove = true;
    engine::Ref<PlayerController> player;
    engine::Ref<engine::CharacterController> characterController;
    engine::Vec3 playerVelocity{};
    bool isGrounded = false;
    engine::Vec3 lastPos{};
    engine::Ref<engine::Joystick> runJoy;

    static void registerType(engine::TypeBuilder<Movement>& t);
    void start() override;
    void update() override;

    void setCanMove(bool on) override { canMove = on; }
    float walkingSpreadFactor() const override { return movementSpreadMultiplier; }
    void setWalkingSpreadFactor(float f) override { movementSpreadMultiplier = f; }
};
