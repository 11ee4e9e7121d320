// The game's ray casts and sphere checks over the scene's colliders, and the field types
// for layer masks and hit records.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsService.h"

namespace engine {

int LayerMask::nameToLayer(World& world, std::string_view name) {
    return world.assets().layerByName(name);
}

// The body comes first, so a hit on a child collider answers the object that carries the
// Rigidbody. If the body has since been destroyed but the collider has not, the collider's object
// is the answer.
GameObject* RaycastHit::object() const {
    if (Rigidbody* b = rigidbody.get()) return &b->gameObject();
    if (Collider* c = collider.get()) return &c->gameObject();
    return nullptr;
}

Transform* RaycastHit::transform() const {
    GameObject* o = object();
    return o ? &o->transform() : nullptr;
}

namespace Physics {

namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Checks the input, brings the physics world up to date, casts, then turns the ids in the result
// into component references. An infinite maxDistance is accepted, being the default; NaN has its
// own test because "maxDistance < 0" is false for it.
std::optional<RaycastHit> raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                                  uint32_t layerMask, TriggerInteraction triggers) {
    if (!finite(origin) || !finite(direction) || direction.lengthSquared() == 0 ||
        std::isnan(maxDistance) || maxDistance < 0) {
        world.log().warning(
            "Physics.raycast: the origin and direction must be finite vectors, the direction "
            "not zero, and maxDistance a number >= 0");
        return std::nullopt;
    }
    PhysicsService& s = physicsService(world);
    // Must come before the query, or colliders enabled earlier in this frame would be missed. It
    // does not take the place of syncTransforms for moved transforms.
    s.flush();
    std::optional<RayHit> h =
        s.physicsWorld().raycast(origin, direction, maxDistance, layerMask, triggers);
    if (!h) return std::nullopt;
    RaycastHit out;
    // A hit carries either a character or a collider. A character leaves rigidbody empty. If the
    // collider's id leads to no component, both references stay empty while point, normal and
    // distance are still filled in.
    if (!h->character.isNull()) {
        out.collider = s.characterOf(h->character);
    } else if (Collider* c = s.colliderOf(h->collider)) {
        out.collider = c;
        out.rigidbody = s.bodyOf(*c);
    }
    out.point = h->point;
    out.normal = h->normal;
    out.distance = h->distance;
    return out;
}

// Follows the same order as raycast, but an infinite radius is refused. A refusal answers false,
// just like a ball that touches nothing; only the warning tells them apart.
bool checkSphere(World& world, Vec3 center, float radius, uint32_t layerMask,
                 TriggerInteraction triggers) {
    if (!finite(center) || !std::isfinite(radius) || radius <= 0) {
        world.log().warning(
            "Physics.checkSphere: the centre must be a finite vector and the radius > 0");
        return false;
    }
    PhysicsService& s = physicsService(world);
    s.flush();
    return s.physicsWorld().checkSphere(center, radius, layerMask, triggers);
}

// The setting is kept in the world's own physics world, so changing it for one World leaves others
// alone.
void setQueriesHitTriggers(World& world, bool hit) {
    physicsService(world).physicsWorld().setQueriesHitTriggers(hit);
}

bool queriesHitTriggers(World& world) {
    return physicsService(world).physicsWorld().queriesHitTriggers();
}

void syncTransforms(World& world) {
    physicsService(world).syncTransforms();
}

}  // namespace Physics

// ---- Field types -----------------------------------------------------------------------

namespace {

const char* kMaskExpected = "a layer mask (an integer, or an array of layer names and numbers)";

// names: whether layer names may be looked up (they need the build list).
std::string readMask(const Value& v, LayerMask& out, World* world) {
    if (v.isNumber()) {
        double d = v.asNumber();
        // NaN fails the floor comparison and infinities fail the range, so both are refused. The
        // range spans signed and unsigned 32-bit values, so a full mask may be written as -1 or as
        // 4294967295.
        if (d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0)
            return detail::describeMismatch(kMaskExpected, v);
        // The step through int64_t matters: converting a negative double straight to an unsigned
        // type is undefined. This way -1 wraps to 4294967295, every bit set.
        out.value = static_cast<uint32_t>(static_cast<int64_t>(d));
        return {};
    }
    if (!v.isArray()) return detail::describeMismatch(kMaskExpected, v);
    // Bits are gathered here and stored only at the end, so a bad item leaves out unchanged. An
    // empty array gives mask 0, which takes in no layer, and a layer listed twice counts once.
    uint32_t bits = 0;
    const Value::Array& items = v.asArray();
    for (size_t i = 0; i < items.size(); ++i) {
        const Value& item = items[i];
        int layer = -1;
        // Inside an array a number is a layer index, not a mask: [0, 2] gives 1 | 4 = 5, while [5]
        // gives 32. So -1 is refused here, though it means every layer when it stands alone. The
        // range is tested before the cast to int, so a huge value cannot wrap into it.
        if (item.isInt()) {
            layer = item.asInt() >= 0 && item.asInt() < kLayerCount ? static_cast<int>(item.asInt())
                                                                    : -1;
            if (layer < 0)
                return "[" + std::to_string(i) + "]: layer " + std::to_string(item.asInt()) +
                       " is outside 0..31";
        } else if (item.isString()) {
            if (!world) return "[" + std::to_string(i) + "]: layer names need the build list";
            layer = world->assets().layerByName(item.asString());
            if (layer < 0)
                return "[" + std::to_string(i) + "]: no layer named '" + item.asString() +
                       "' in the build list";
        } else {
            return "[" + std::to_string(i) +
                   "]: " + detail::describeMismatch("a layer name or number", item);
        }
        bits |= layerBit(layer);
    }
    out.value = bits;
    return {};
}

}  // namespace

// Without a world there is no build list, so integers and arrays of numbers are read, but a layer
// name gives an error.
std::string FieldTraits<LayerMask>::readPlain(const Value& v, LayerMask& out) {
    return readMask(v, out, nullptr);
}

std::string FieldTraits<LayerMask>::read(const Value& v, LayerMask& out, ResolveContext& ctx) {
    return readMask(v, out, &ctx.world());
}

// Once the collider is gone the whole record is written as null, even if its point and distance
// are still set. Past that test object() cannot be null, since it falls back to the collider's
// object, so its path can be asked for.
Value FieldTraits<RaycastHit>::write(const RaycastHit& hit, ResolveContext& ctx) {
    Collider* c = hit.collider.get();
    if (!c) return Value();
    return Value(Value::Object{{"collider", ctx.pathOf(&c->gameObject())},
                               {"object", ctx.pathOf(hit.object())},
                               {"point", Value(hit.point)},
                               {"normal", Value(hit.normal)},
                               {"distance", Value(hit.distance)}});
}

}  // namespace engine
