// The walking capsule: its moves, and what it hands to the physics world.
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/physics/PhysicsService.h"

namespace engine {

// Moves the capsule and copies the resulting position back to the transform. A refused move
// returns before velocity_ is written, so velocity() keeps the value of the last accepted move.
CollisionFlags CharacterController::Move(Vec3 displacement) {
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
        !std::isfinite(displacement.z)) {
        world().log().warning("CharacterController.Move on '" + gameObject().path() +
                              "': the displacement is not a finite vector");
        return CollisionFlags::None;
    }
    // Goes before the id test, so that the test sees the id as the service leaves it. A controller
    // that was never enabled has neither service nor id, and the null id then keeps service_ from
    // being dereferenced below.
    if (service_) service_->prepareMove(*this);
    if (characterId_.isNull()) {
        world().log().warning("CharacterController.Move on '" + gameObject().path() +
                              "': the character is not in the physics world (disabled, "
                              "inactive or with wrong sizes)");
        return CollisionFlags::None;
    }
    PhysicsWorld& pw = service_->physicsWorld();
    CollisionFlags flags = pw.moveCharacter(characterId_, displacement);
    transform().setPosition(pw.characterPosition(characterId_));
    // What the transform reads back, so the next step does not take it for a teleport.
    sentFeet_ = transform().position();
    // Uses the distance really covered: 0.1 m in a 0.02 s frame gives 5 m/s, even if more was
    // asked for. With several moves in a frame the last one alone counts. A zero deltaTime gives
    // zero velocity instead of a division by zero.
    double dt = world().deltaTime();
    velocity_ =
        dt > 0 ? pw.characterLastDisplacement(characterId_) / static_cast<float>(dt) : Vec3{};
    return flags;
}

bool CharacterController::isGrounded() const {
    return service_ && !characterId_.isNull() &&
           service_->physicsWorld().characterIsGrounded(characterId_);
}

CollisionFlags CharacterController::collisionFlags() const {
    if (!service_ || characterId_.isNull()) return CollisionFlags::None;
    return service_->physicsWorld().characterCollisionFlags(characterId_);
}

// Hands over the sizes before scale and always answers an empty text, so no refusal comes from
// here.
std::string CharacterController::describeShape(ColliderDef& def) const {
    def.shape = ColliderShape::Capsule;
    def.radius = radius;
    def.height = height;
    return {};
}

void CharacterController::registerType(TypeBuilder<CharacterController>& t) {
    t.field("radius", &CharacterController::radius);
    t.field("height", &CharacterController::height);
    t.field("stepOffset", &CharacterController::stepOffset);
    t.field("slopeLimit", &CharacterController::slopeLimit);
    t.field("skinWidth", &CharacterController::skinWidth);
}

RD_REGISTER_COMPONENT_BASE(CharacterController, Collider)

}  // namespace engine
