// One move per frame: ground check, walking displacement, then the fall.
#include "game/player/Movement.h"

#include "engine/core/World.h"
#include "game/stage/PlayerController.h"

// Moves the character controller twice per frame, first by the joystick's walk and then by the
// accumulated fall, and derives spread and the walking value from the distance actually covered.
// The start method fills the references that update reads. Between frames the fall speed lives in
// playerVelocity, so the ground check has to run before gravity is added to it.
void Movement::registerType(engine::TypeBuilder<Movement>& t) {
    t.field("gravity", &Movement::gravity);
    t.field("groundDistance", &Movement::groundDistance);
    t.field("movementSpreadMultiplier", &Movement::movementSpreadMultiplier);
    t.field("grounder", &Movement::grounder);
    t.field("groundMask", &Movement::groundMask);
    t.field("movementSpread", &Movement::movementSpread);
    t.field("isMoving", &Movement::isMoving);
    t.field("canMove", &Movement::canMove);
    t.field("player", &Movement::player);
    t.field("characterController", &Movement::characterController);
    t.field("playerVelocity", &Movement::playerVelocity);
    t.field("isGrounded", &Movement::isGrounded);
    t.field("lastPos", &Movement::lastPos);
    t.field("runJoy", &Movement::runJoy);
}

void Movement::start() {
    player = getComponent<PlayerController>();
    characterController = getComponent<engine::CharacterController>();
    // Each step passes a null on, so a missing node leaves runJoy empty and update reads zero
    // deflection.
    engine::GameObject* ui = world().findNamed("UI");
    engine::Transform* t = ui ? ui->transform().find("HUD") : nullptr;
    t = t ? t->find("Controlls") : nullptr;
    t = t ? t->find("RunJoystick") : nullptr;
    runJoy = t ? t->gameObject().getComponent<engine::Joystick>() : nullptr;
}

void Movement::update() {
    // While movement is off gravity does not act either, and the spread and isMoving keep their
    // last values.
    if (!canMove) return;
    float dt = static_cast<float>(world().deltaTime());
    engine::Vec3 p0 = transform().position();
    engine::Vec3 ground = grounder ? grounder->transform().position() : p0;
    isGrounded = engine::Physics::checkSphere(world(), ground, groundDistance, groundMask.value);
    // Only a downward speed is cleared. Gravity is added afterwards, so a grounded frame of 0.02 s
    // still pushes down at 9.81 * 0.02 = 0.196 units per second.
    if (isGrounded && playerVelocity.y < 0) playerVelocity.y = 0;
    float h = runJoy ? runJoy->horizontal() : 0.0f;
    float v = runJoy ? runJoy->vertical() : 0.0f;
    float speed = player ? player->movementSpeed : 0.0f;
    engine::Vec3 walk = (transform().right() * h + transform().forward() * v) * speed * dt;
    if (characterController) characterController->Move(walk);
    playerVelocity.y += gravity * dt;
    if (characterController) characterController->Move(playerVelocity * dt);
    lastPos = transform().position();
    // Measured across both moves, so falling counts too: 0.05 units at multiplier 4 give a spread
    // of 0.2.
    float d = engine::distance(p0, lastPos);
    movementSpread = d * movementSpreadMultiplier;
    isMoving = d > 0.01f ? d : -1.0f;
}

RD_REGISTER_COMPONENT(Movement)
