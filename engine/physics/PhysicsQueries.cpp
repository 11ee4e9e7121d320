// Ray casts and sphere checks of the physics world, filtered by layer mask and triggers.
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

using physics::Collider;
using physics::ObjectKind;
using physics::toBt;
using physics::toVec3;

namespace {

// The cheap filter, on what Bullet keeps on the object itself. A body answers to the layers
// of all its solid colliders; which of them was struck is checked once Bullet knows.
bool queryAccepts(const btCollisionObject* o, uint32_t mask, bool triggers) {
    switch (physics::kindOf(o)) {
        case ObjectKind::StaticSolid:
        case ObjectKind::Body:
        case ObjectKind::Character:
            return (physics::layerBitsOf(o) & mask) != 0;
        case ObjectKind::Trigger:
            return triggers && (physics::layerBitsOf(o) & mask) != 0;
        case ObjectKind::None:
            break;
    }
    return false;
}

// The collider's layer bits sit on its shape, so a child of a body is checked without
// looking anything up.
bool shapeOnMask(const btCollisionShape* shape, uint32_t mask) {
    return (static_cast<uint32_t>(shape->getUserIndex2()) & mask) != 0;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    int collider = -1;  // the struck child collider of a body
    btVector3 normal{0, 0, 0};

    RayCallback(uint32_t m, bool t) : mask(m), triggers(t) {
        // Bullet's default ray test against round shapes misses the surface by millimetres
        // and tilts the normal; the GJK cast lands on it.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                            triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // The GJK cast answers a hit at the very start for a ray leaving a round shape from
        // inside (the player's eyes in his own capsule, looking a little up or down); a ray
        // starting inside a collider must not strike it.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        const btCollisionObject* o = r.m_collisionObject;
        int child = -1;
        if (physics::kindOf(o) == ObjectKind::Body) {
            // For a compound Bullet reports the child's index as the triangle index.
            auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            int i = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (i < 0 || i >= compound->getNumChildShapes()) return m_closestHitFraction;
            const btCollisionShape* shape = compound->getChildShape(i);
            if (!shapeOnMask(shape, mask)) return m_closestHitFraction;
            child = shape->getUserIndex();
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = o;
        collider = child;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct SphereCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    uint32_t mask;
    bool triggers;
    bool found = false;

    SphereCallback(const btCollisionObject* q, uint32_t m, bool t)
        : query(q), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once something is found the rest need not be tested.
        return !found && queryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                      mask, triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = a->getCollisionObject() == query ? b : a;
        if (physics::kindOf(other->getCollisionObject()) == ObjectKind::Body &&
            !shapeOnMask(other->getCollisionShape(), mask))
            return 0;
        found = true;
        return 0;
    }
};

bool checkTriggerMode(PhysicsWorld::Impl& w, const char* call, TriggerInteraction mode,
                      bool& hitTriggers) {
    switch (mode) {
        case TriggerInteraction::UseGlobal:
            hitTriggers = w.queriesHitTriggers;
            return true;
        case TriggerInteraction::Ignore:
            hitTriggers = false;
            return true;
        case TriggerInteraction::Collide:
            hitTriggers = true;
            return true;
    }
    return w.refuse(call, "unknown trigger interaction %d", static_cast<int>(mode));
}

bool finite3(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, TriggerInteraction triggers) {
    Impl& w = *impl_;
    bool hitTriggers = false;
    if (!checkTriggerMode(w, "raycast", triggers, hitTriggers)) return std::nullopt;
    if (!finite3(origin)) {
        w.refuse("raycast", "origin must be finite, got (%g, %g, %g)", origin.x, origin.y,
                 origin.z);
        return std::nullopt;
    }
    Vec3 dir = direction.normalized();
    if (!finite3(direction) || dir.lengthSquared() == 0) {
        w.refuse("raycast", "direction must be finite and not zero, got (%g, %g, %g)", direction.x,
                 direction.y, direction.z);
        return std::nullopt;
    }
    if (std::isnan(maxDistance) || maxDistance < 0) {
        w.refuse("raycast", "max distance must be zero or more, got %g", maxDistance);
        return std::nullopt;
    }
    float length = std::min(maxDistance, physics::kMaxQueryDistance);
    if (length == 0 || layerMask == 0) return std::nullopt;

    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + dir * length);
    RayCallback cb(layerMask, hitTriggers);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;

    RayHit hit;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = toVec3(cb.normal).normalized();
    const btCollisionObject* o = cb.m_collisionObject;
    uint32_t slot = physics::slotOf(o);
    switch (physics::kindOf(o)) {
        case ObjectKind::Character:
            hit.character = w.characters.handle<CharacterTag>(slot);
            hit.userData = w.characters.at(slot).def.userData;
            return hit;
        case ObjectKind::Body:
            slot = static_cast<uint32_t>(cb.collider);
            break;
        default:
            break;
    }
    const Collider& c = w.colliders.at(slot);
    hit.collider = w.colliders.handle<ColliderTag>(slot);
    if (c.body != physics::kNoSlot) hit.body = w.bodies.handle<BodyTag>(c.body);
    hit.colliderIsTrigger = c.isTrigger();
    hit.userData = c.def.userData;
    return hit;
}

bool PhysicsWorld::checkSphere(Vec3 center, float radius, uint32_t layerMask,
                               TriggerInteraction triggers) {
    Impl& w = *impl_;
    bool hitTriggers = false;
    if (!checkTriggerMode(w, "checkSphere", triggers, hitTriggers)) return false;
    if (!finite3(center) || !std::isfinite(radius) || radius <= 0) {
        w.refuse("checkSphere", "needs a finite centre and a positive radius, got (%g, %g, %g) %g",
                 center.x, center.y, center.z, radius);
        return false;
    }
    if (layerMask == 0) return false;
    w.querySphere.setUnscaledRadius(radius);
    w.querySphereObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    SphereCallback cb(&w.querySphereObject, layerMask, hitTriggers);
    w.world.contactTest(&w.querySphereObject, cb);
    return cb.found;
}

}  // namespace engine
