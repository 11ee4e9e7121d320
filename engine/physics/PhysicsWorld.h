// The engine's physics world: colliders, rigid bodies, walking characters, ray casts,
// sphere checks and trigger volumes, stepped one fixed step at a time by the frame loop.
// It knows nothing of scene objects; the physics components hold its handles.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// Units: metres, seconds, kilograms; rotations are Quats; spin is in radians per second
// about the axis it points along (same turning sense as Quat::angleAxis).
//
// Every call may be made at any time except from inside another call of the same world
// (the world is not re-entrant and not thread-safe: the frame thread owns it). Calls on a
// removed or null handle do nothing and return an empty answer. Wrong values (a negative
// size, a layer outside 0..31, a NaN) are refused with a warning in the log that names the
// call and the value; the call then does nothing and returns an empty answer.
class PhysicsWorld {
public:
    // Warnings go to log, which must outlive the world.
    explicit PhysicsWorld(Log& log = engine::log());
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- Simulation -------------------------------------------------------------------

    // Advances exactly one step of dt seconds (dt > 0): forces added since the last step
    // act over it and are then cleared, bodies move, then the trigger overlaps are
    // computed for takeTriggerEvents. The frame loop owns the fixed-step accumulator.
    void step(float dt);

    // m/s^2; default (0, -9.81, 0).
    void setGravity(Vec3 gravity);
    Vec3 gravity() const;

    // ---- Layers ------------------------------------------------------------------------

    // Names come from the game's data; unnamed layers have an empty name.
    void setLayerName(int layer, std::string_view name);
    const std::string& layerName(int layer) const;
    // The layer with this name, or -1 when no layer has it (or the name is empty).
    int layerByName(std::string_view name) const;

    // ---- Colliders ---------------------------------------------------------------------

    // Adds a collider. Without a body it is static and (position, rotation) is its place
    // in the world; with a live body it moves with that body and (position, rotation) is
    // its place relative to the body's position and rotation. scale (any sign; its
    // absolute value counts) stretches the shape and its centre offset: a box by each
    // axis, a sphere's radius by the largest axis, a capsule's radius by the larger of x
    // and z and its height by y; a scaled size never falls below 0.1 mm. Returns null
    // when the settings are wrong (logged).
    ColliderId addCollider(const ColliderDef& def, Vec3 position, Quat rotation = {},
                           Vec3 scale = Vec3::one(), BodyId body = {});
    // Removes it at once; a trigger pair it was part of ends without an Exit event.
    void removeCollider(ColliderId collider);
    bool isLive(ColliderId collider) const;

    // A disabled collider is out of ray casts, sphere checks, contacts and triggers until
    // enabled again; its trigger pairs end without Exit events. Colliders start enabled.
    void setColliderEnabled(ColliderId collider, bool enabled);
    bool colliderEnabled(ColliderId collider) const;

    // Moves a collider at once (a teleport: nothing is swept on the way). For a body's
    // collider the place is relative to the body, as in addCollider.
    void setColliderPose(ColliderId collider, Vec3 position, Quat rotation,
                         Vec3 scale = Vec3::one());
    // Replaces shape, sizes, centre, trigger flag, layer and user data. Turning a trigger
    // into a solid collider or back ends its trigger pairs without Exit events.
    void setColliderDef(ColliderId collider, const ColliderDef& def);
    void setColliderLayer(ColliderId collider, int layer);

    // Empty answers for a dead handle: a default ColliderDef, null body, zero vectors.
    ColliderDef colliderDef(ColliderId collider) const;
    BodyId colliderBody(ColliderId collider) const;
    // Where the collider's shape centre is in the world now, and its rotation.
    Vec3 colliderWorldCenter(ColliderId collider) const;
    Quat colliderWorldRotation(ColliderId collider) const;

    // ---- Rigid bodies ------------------------------------------------------------------

    // Adds a body at (position, rotation); it simulates only once colliders are attached
    // (without them it still falls, with the turning resistance of a 1 m ball). Returns
    // null when the settings are wrong (logged).
    BodyId addBody(const BodyDef& def, Vec3 position, Quat rotation = {});
    // Removes the body. Its colliders stay, as static colliders where they are now; the
    // trigger pairs they can no longer make end without Exit events, and pending events
    // about those pairs are dropped.
    void removeBody(BodyId body);
    bool isLive(BodyId body) const;

    void setBodyMass(BodyId body, float mass);  // kg, > 0
    void setBodyKinematic(BodyId body, bool kinematic);
    void setBodyUseGravity(BodyId body, bool useGravity);
    void setBodyDamping(BodyId body, float linearDamping, float angularDamping);
    BodyDef bodyDef(BodyId body) const;

    // The body's position and rotation (where its attached colliders are placed from).
    Vec3 bodyPosition(BodyId body) const;
    Quat bodyRotation(BodyId body) const;
    // Teleports the body (velocity kept, unless it is kinematic: then it is zero).
    void setBodyPose(BodyId body, Vec3 position, Quat rotation);
    // For a kinematic body: it travels to this pose during the next step, pushing dynamic
    // bodies in the way. For a dynamic body it is a teleport, as setBodyPose.
    void moveKinematicBody(BodyId body, Vec3 position, Quat rotation);
    // World position of the centre of mass.
    Vec3 bodyCenterOfMass(BodyId body) const;

    // Velocity of the centre of mass, m/s, and spin, rad/s. Setting wakes the body;
    // a kinematic body ignores it.
    Vec3 bodyVelocity(BodyId body) const;
    void setBodyVelocity(BodyId body, Vec3 velocity);
    Vec3 bodyAngularVelocity(BodyId body) const;
    void setBodyAngularVelocity(BodyId body, Vec3 angularVelocity);

    // Pushes the body at its centre of mass (Force and Acceleration act over the next
    // step only; Impulse and VelocityChange act now). Wakes it, and a body being pushed
    // does not fall asleep. A kinematic body ignores forces.
    void addForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes at a world point: off the centre of mass this also turns the body.
    void addForceAtPosition(BodyId body, Vec3 force, Vec3 worldPoint,
                            ForceMode mode = ForceMode::Force);
    // N*m (Force), N*m*s (Impulse), rad/s^2 (Acceleration), rad/s (VelocityChange).
    void addTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
    void wakeUp(BodyId body);
    // A body at rest for a while sleeps until something touches or pushes it.
    bool isSleeping(BodyId body) const;

    // ---- Characters --------------------------------------------------------------------

    // Adds a walking capsule at position, the character's own reference point (where the
    // game object stands); the capsule is centred at position + def.center. Returns null
    // when the settings are wrong (logged).
    CharacterId addCharacter(const CharacterDef& def, Vec3 position);
    // Removes it at once; its trigger pairs end without Exit events.
    void removeCharacter(CharacterId character);
    bool isLive(CharacterId character) const;

    // Moves the character by displacement (m), keeping skinWidth from solid colliders
    // (triggers do not block), sliding along walls, climbing steps up to stepOffset,
    // refusing to walk up ground steeper than slopeLimit and sliding down such ground
    // when moved down; while grounded and not moved up it follows the ground down slopes
    // and low steps. Standing on ground, a downward move leaves it exactly where it is,
    // grounded. Rigid bodies block it and are not pushed. A character found inside the
    // static world (teleported there) is first pushed out. Returns what the move touched.
    CollisionFlags moveCharacter(CharacterId character, Vec3 displacement);
    // Touched walkable ground during the last move (false after a teleport or a change of
    // settings, until the next move).
    bool characterIsGrounded(CharacterId character) const;
    CollisionFlags characterCollisionFlags(CharacterId character) const;
    // How far the last move actually took the character.
    Vec3 characterLastDisplacement(CharacterId character) const;
    Vec3 characterPosition(CharacterId character) const;
    // Teleports; triggers notice at the next step.
    void setCharacterPosition(CharacterId character, Vec3 position);
    void setCharacterDef(CharacterId character, const CharacterDef& def);
    CharacterDef characterDef(CharacterId character) const;

    // ---- Queries -----------------------------------------------------------------------

    // The closest collider or character struck by the ray from origin along direction
    // (any length but zero; it is normalised) within maxDistance (>= 0, capped at 10 km),
    // among those on a layer of layerMask, with triggers taken in or not as triggers
    // says. A ray starting inside a collider does not strike that collider.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction,
                                  float maxDistance = kInfiniteDistance,
                                  uint32_t layerMask = kAllLayers,
                                  TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    // Whether a sphere (radius > 0) touches any collider or character on a layer of
    // layerMask, with triggers taken in or not as triggers says.
    bool checkSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                     TriggerInteraction triggers = TriggerInteraction::UseGlobal);

    // What TriggerInteraction::UseGlobal means: true (the default) takes triggers in.
    void setQueriesHitTriggers(bool hit);
    bool queriesHitTriggers() const;

    // ---- Trigger events ----------------------------------------------------------------

    // Trigger volumes entered and left during the steps since the last call, handed out
    // once. A pair is a trigger collider and either a collider attached to a body (solid
    // or trigger, not of the trigger's own body) or a character; a static collider never
    // makes a pair with a trigger. Each pair gets one Enter when it starts touching and
    // one Exit when it stops; pairs ended by removing or disabling one side get no Exit,
    // and their pending events are dropped. Within a step the Exits come first, then the
    // Enters, each sorted by trigger handle, then by the other's handle (colliders before
    // characters).
    std::vector<TriggerEvent> takeTriggerEvents();

    // The engine's benchmarks compare against the world underneath; nothing else needs it.
    struct Impl;
    Impl& implForBenchmarks() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
