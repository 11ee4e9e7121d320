// The game's physics queries (ray casts, sphere checks) over the scene's colliders, and
// the layer masks and hit records that game components keep in their fields.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class World;

// A set of layers: bit i takes in layer i. In data files a mask is an integer bit mask
// (-1 for every layer) or an array of layer names (from the build list) and numbers.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}  // NOLINT: a mask is its bits
    constexpr operator uint32_t() const { return value; }
    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value & layerBit(layer)) != 0;
    }

    // The layer with this name in the build list, or -1.
    static int nameToLayer(World& world, std::string_view name);
};

// Every layer but layer 2 ("Ignore Raycast"): the layer scenes put on what the
// game's own rays must pass through.
inline constexpr uint32_t kDefaultRaycastLayers = ~layerBit(2);

// The closest thing a ray struck.
struct RaycastHit {
    // The collider struck; for a character, its CharacterController.
    Ref<Collider> collider;
    // The body the collider is part of; empty for a static collider or a character.
    Ref<Rigidbody> rigidbody;
    Vec3 point;          // world position of the hit
    Vec3 normal;         // unit surface normal there, facing the ray
    float distance = 0;  // metres from the ray's origin

    // The struck object: the rigid body's object, else the collider's; null once destroyed.
    GameObject* object() const;
    Transform* transform() const;
};

namespace Physics {

// The closest collider or character on a layer of layerMask struck by the ray from origin
// along direction (any length but zero) within maxDistance metres (>= 0). Triggers are
// taken in when triggers says so (UseGlobal: queriesHitTriggers, on by default). A ray
// starting inside a collider does not strike that collider. Colliders enabled this
// frame are seen; transforms moved this frame count from the next physics step (or
// after syncTransforms). A zero or non-finite direction, a negative distance or a NaN is
// refused with a warning and answers nothing.
std::optional<RaycastHit> raycast(World& world, Vec3 origin, Vec3 direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  uint32_t layerMask = kDefaultRaycastLayers,
                                  TriggerInteraction triggers = TriggerInteraction::UseGlobal);

// Whether a ball of radius metres (> 0) at center touches any collider or character on a
// layer of layerMask, with triggers as for raycast.
bool checkSphere(World& world, Vec3 center, float radius,
                 uint32_t layerMask = kDefaultRaycastLayers,
                 TriggerInteraction triggers = TriggerInteraction::UseGlobal);

// What TriggerInteraction::UseGlobal means for this world; true by default.
void setQueriesHitTriggers(World& world, bool hit);
bool queriesHitTriggers(World& world);

// Hands over transforms moved by code since the last physics step, so that queries
// made in the same frame see them (each physics step does this first anyway).
void syncTransforms(World& world);

}  // namespace Physics

// A layer mask field: an integer bit mask or an array of layer names and numbers;
// written back as the integer.
template <>
struct FieldTraits<LayerMask> {
    static const char* typeName() { return "layer mask"; }
    static std::string readPlain(const Value& v, LayerMask& out);
    static std::string read(const Value& v, LayerMask& out, ResolveContext& ctx);
    static Value write(LayerMask m, ResolveContext&) { return Value(m.value); }
};

// A hit record kept by a component (the last shot's hit): read-only for data files and
// the driver; written as {collider, object, point, normal, distance} with paths, or null
// when nothing was struck.
template <>
struct FieldTraits<RaycastHit> {
    static const char* typeName() { return "ray cast hit"; }
    static std::string readPlain(const Value&, RaycastHit&) {
        return "a ray cast hit is read-only";
    }
    static std::string read(const Value&, RaycastHit&, ResolveContext&) {
        return "a ray cast hit is read-only";
    }
    static Value write(const RaycastHit& hit, ResolveContext& ctx);
};

template <>
struct FieldTraits<std::optional<RaycastHit>> {
    static const char* typeName() { return "ray cast hit"; }
    static std::string readPlain(const Value&, std::optional<RaycastHit>&) {
        return "a ray cast hit is read-only";
    }
    static std::string read(const Value&, std::optional<RaycastHit>&, ResolveContext&) {
        return "a ray cast hit is read-only";
    }
    static Value write(const std::optional<RaycastHit>& hit, ResolveContext& ctx) {
        return hit ? FieldTraits<RaycastHit>::write(*hit, ctx) : Value();
    }
};

}  // namespace engine
