// A rigid body on a scene object: the physics world moves it, and its object's transform
// follows after every physics step.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsService;

// The colliders on this object and on its children (down to a child with a Rigidbody of
// its own) make the body's shape; its mass is spread over its solid colliders by volume.
// A body without colliders still falls.
//
// After each physics step the object's world position and rotation are set from the
// simulation, so children (impact marks, lights) move and turn with it. Moving or
// turning the object's transform from code teleports the body at the next physics step,
// keeping its velocity; a kinematic body instead travels there during that step, pushing
// dynamic bodies in the way.
//
// The body is in the physics world while the component is enabled and its object is
// active in the hierarchy. Field changes reach it at the next physics step. The calls
// below may be made at any time; on a body that is not in the world they warn and do
// nothing (or answer zero).
class Rigidbody : public Component {
public:
    // Kilograms, > 0. Default 1.
    float mass = 1.0f;
    // Slowing of the velocity, 1/s, >= 0: each step it is divided by (1 + drag * dt). Default 0.
    float drag = 0.0f;
    // The same for the spin, 1/s, >= 0. Default 0.05.
    float angularDrag = 0.05f;
    // Feels the world's gravity. Default true.
    bool useGravity = true;
    // Moved only by its transform; pushes dynamic bodies and is pushed by nothing. Default false.
    bool isKinematic = false;

    // Pushes the body at its centre of mass. Force and Acceleration act over the next
    // physics step only; Impulse and VelocityChange change the velocity at once. A
    // kinematic body ignores forces.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes at a world position: off the centre of mass the body also starts turning.
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // N*m (Force), N*m*s (Impulse), rad/s^2 (Acceleration), rad/s (VelocityChange).
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // Velocity of the centre of mass, m/s; setting it wakes the body (a kinematic body
    // ignores it).
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    // Spin, rad/s about the axis it points along.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 angularVelocity);
    // World position of the centre of mass.
    Vec3 worldCenterOfMass() const;
    // A body at rest for a while sleeps until something touches or pushes it.
    bool isSleeping() const;
    void WakeUp();
    // Whether the body is in the physics world now.
    bool inPhysicsWorld() const { return !id_.isNull(); }

    static void registerType(TypeBuilder<Rigidbody>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsService;
    // The live body, made first when it has just been enabled; null (with a warning) when
    // it is not in the world.
    BodyId liveBody(const char* call) const;

    PhysicsService* service_ = nullptr;
    size_t slot_ = 0;
    BodyId id_;
    // What the physics world was last given, and where the object was last put.
    BodyDef sentDef_;
    Vec3 sentPosition_;
    Quat sentRotation_;
    std::string refusal_;
};

}  // namespace engine
