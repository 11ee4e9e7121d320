// The shape a scene object has in the physics world: the base of the box, sphere and
// capsule colliders and of the character controller.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsService;
class Rigidbody;

// A collider is in the physics world while it is enabled and its object is active in the
// hierarchy; disabled or inactive, it is out of ray casts, sphere checks, contacts and
// trigger volumes at once (a trigger volume it was in reports no exit: the collider left
// the world, not the volume, and the stages' volumes count on that).
//
// Its layer is its object's layer. A collider on an object with a Rigidbody, or below one
// (without a Rigidbody of its own in between), moves with that body and is part of its
// shape; any other collider is static and follows its transform when game code moves it.
// Field changes and moved transforms reach the physics world at the next physics step (or
// at Physics::syncTransforms); a collider that has just been enabled is there at once
// for ray casts.
//
// Sizes are in the object's own units: the object's world scale stretches them and the
// centre offset. A negative or non-finite size is refused with a warning naming the
// object, and the collider stays out of the world until the size is fixed; a size of 0
// gives a flat collider (0.1 mm thick).
class Collider : public Component {
public:
    // A trigger blocks nothing: it reports what enters and leaves it through
    // onTriggerEnter and onTriggerExit. Default false.
    bool isTrigger = false;
    // Offset of the shape from the object's position, in the object's own axes and
    // units. Default (0, 0, 0).
    Vec3 center{};

    // The Rigidbody on this object or its nearest parent that has an enabled one; null
    // for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Whether the collider is in the physics world now.
    virtual bool inPhysicsWorld() const { return !id_.isNull(); }

    static void registerType(TypeBuilder<Collider>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Fills the shape and sizes of def (in the object's own units, before scale);
    // answers an error text naming the field when a size is wrong.
    virtual std::string describeShape(ColliderDef& def) const = 0;

    // The service the collider joined when it was first enabled.
    PhysicsService* service_ = nullptr;

private:
    friend class PhysicsService;
    size_t slot_ = 0;
    ColliderId id_;
    // The body the collider is attached to in the physics world (null: static).
    Rigidbody* body_ = nullptr;
    // What the physics world was last given, to notice changes each step.
    ColliderDef sentDef_;
    Vec3 sentPosition_;
    Quat sentRotation_;
    Vec3 sentScale_{1, 1, 1};
    // The last refusal, so that a wrong size is reported once, not every step.
    std::string refusal_;
    // The object's chain of parents when the body to attach to was last worked out, so
    // that each step only compares pointers unless the hierarchy or the bodies changed.
    static constexpr size_t kChainKept = 8;
    std::array<const Transform*, kChainKept> chain_{};
    size_t chainLength_ = kChainKept + 1;
    uint64_t chainBodies_ = 0;
    Rigidbody* wanted_ = nullptr;
};

}  // namespace engine
