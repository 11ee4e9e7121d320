// Handles, settings and results that the engine's physics world takes and hands back,
// in the engine's own math types (metres, seconds, kilograms, degrees for angles set by
// hand, radians per second for spin).
#pragma once

#include <compare>
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace engine {

// A reference to a collider, body or character of a PhysicsWorld. The index picks a slot
// and the generation tells a live handle from one whose thing was removed: once removed, a
// handle stays dead even when its slot is reused, and every call on it does nothing or
// returns an empty answer. A default-made handle is null and never live.
template <class Tag>
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 only for the null handle

    constexpr bool isNull() const { return generation == 0; }
    constexpr auto operator<=>(const PhysicsHandle&) const = default;
};

using ColliderId = PhysicsHandle<struct ColliderTag>;
using BodyId = PhysicsHandle<struct BodyTag>;
using CharacterId = PhysicsHandle<struct CharacterTag>;

// Layers: 32 of them, numbered 0..31; a mask has bit i set to take in layer i.
inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t layerBit(int layer) {
    return 1u << static_cast<uint32_t>(layer);
}

enum class ColliderShape { Box, Sphere, Capsule };

// What a collider is. Sizes are in the collider's own units before scale: the world's
// scale of the collider multiplies them (see PhysicsWorld::addCollider).
struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box: half the edge lengths, each > 0
    float radius = 0.5f;                 // Sphere and Capsule, > 0
    float height = 2.0f;     // Capsule: end to end along local y, caps included; below 2*radius
                             // the capsule is a sphere
    Vec3 center{};           // offset of the shape from the collider's position, in local units
    bool isTrigger = false;  // a trigger blocks nothing; rays may still see it
    int layer = 0;           // 0..31
    uint64_t userData = 0;   // handed back in ray hits and trigger events

    static ColliderDef box(Vec3 halfExtents) {
        ColliderDef d;
        d.shape = ColliderShape::Box;
        d.halfExtents = halfExtents;
        return d;
    }
    static ColliderDef sphere(float radius) {
        ColliderDef d;
        d.shape = ColliderShape::Sphere;
        d.radius = radius;
        return d;
    }
    static ColliderDef capsule(float radius, float height) {
        ColliderDef d;
        d.shape = ColliderShape::Capsule;
        d.radius = radius;
        d.height = height;
        return d;
    }
};

// A rigid body: it carries the colliders attached to it. Its mass is spread over its solid
// colliders by volume, which also gives its centre of mass and its resistance to turning.
struct BodyDef {
    float mass = 1.0f;             // kg, > 0
    bool isKinematic = false;      // moved only by the game; pushes others, is pushed by nothing
    bool useGravity = true;        // feels the world's gravity
    float linearDamping = 0.0f;    // 1/s, >= 0: each step velocity is divided by (1 + damping*dt)
    float angularDamping = 0.05f;  // 1/s, >= 0, same rule for spin
    uint64_t userData = 0;
};

// A kinematic capsule walked by the game (see PhysicsWorld::moveCharacter).
struct CharacterDef {
    float radius = 0.5f;       // m, > 0
    float height = 2.0f;       // m, end to end, > 0; below 2*radius the capsule is a ball
    Vec3 center{};             // capsule centre from the character's position
    float skinWidth = 0.08f;   // m, > 0: the gap kept from what it stands on or walks into
    float stepOffset = 0.3f;   // m, 0..height: steps up to this height are climbed
    float slopeLimit = 45.0f;  // degrees, 0..90: steeper ground cannot be walked up
    int layer = 0;             // 0..31, for ray casts and sphere checks
    uint64_t userData = 0;
};

enum class ForceMode {
    Force,           // N, spread over the next step only
    Impulse,         // N*s, changes the velocity at once
    Acceleration,    // m/s^2 over the next step, whatever the mass
    VelocityChange,  // m/s at once, whatever the mass
};

// Whether a ray cast or sphere check sees trigger colliders. UseGlobal follows
// PhysicsWorld::queriesHitTriggers (on unless turned off).
enum class TriggerInteraction { UseGlobal, Ignore, Collide };

// What a character's move touched. Bits; combine with | and test with hasFlag.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool hasFlag(CollisionFlags flags, CollisionFlags bit) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(bit)) != 0;
}

// The closest thing a ray struck. Exactly one of collider and character is set.
struct RayHit {
    ColliderId collider;    // null when the ray struck a character
    BodyId body;            // the body the collider is attached to; null for a static collider
    CharacterId character;  // set when the ray struck a character's capsule
    Vec3 point;             // world position of the hit
    Vec3 normal;            // unit surface normal at the hit, facing the ray
    float distance = 0;     // m from the ray's origin
    bool colliderIsTrigger = false;
    uint64_t userData = 0;  // of the collider or character struck
};

enum class TriggerEventType { Enter, Exit };

// A trigger collider began or stopped touching another collider or a character. Exactly
// one of otherCollider and otherCharacter is set. When both colliders are triggers, the
// one with the lower handle index is the trigger.
struct TriggerEvent {
    TriggerEventType type = TriggerEventType::Enter;
    ColliderId trigger;
    uint64_t triggerUserData = 0;
    ColliderId otherCollider;
    CharacterId otherCharacter;
    uint64_t otherUserData = 0;
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

}  // namespace engine
