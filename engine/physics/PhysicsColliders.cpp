// Colliders of the physics world: their shapes, their Bullet objects, and moving,
// enabling and changing them.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

using physics::Body;
using physics::Collider;
using physics::finite;
using physics::kNoSlot;
using physics::ObjectKind;
using physics::toBt;
using physics::toQuat;
using physics::toVec3;

namespace {

// Thin paper targets are boxes a few millimetres thick; Bullet's usual 4 cm rounding
// margin would be larger than the box.
constexpr float kMaxBoxMargin = 0.04f;

// Only the size of a shape uses the absolute scale: boxes, spheres and capsules look the same
// mirrored. The sign still counts in localTransform, where it moves the centre.
Vec3 absScale(Vec3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

}  // namespace

// The result holds no scale, since buildShape has worked that into the shape's dimensions. The
// centre offset is scaled with its sign and then rotated: centre (1, 0, 0) under scale (-2, 1, 1)
// lands at -2 on the collider's own x axis.
btTransform physics::Collider::localTransform() const {
    Vec3 centre = position + rotation * engine::scale(scale, def.center);
    return toBt(centre, rotation);
}

// Replaces c.shape and destroys the old one, so a collider that is in Bullet must be detached
// first and attached again afterwards.
void PhysicsWorld::Impl::buildShape(Collider& c) {
    Vec3 s = absScale(c.scale);
    const ColliderDef& d = c.def;
    switch (d.shape) {
        case ColliderShape::Box: {
            Vec3 h = engine::scale(d.halfExtents, s);
            h = {std::max(h.x, physics::kMinShapeSize), std::max(h.y, physics::kMinShapeSize),
                 std::max(h.z, physics::kMinShapeSize)};
            auto box = std::make_unique<btBoxShape>(toBt(h));
            // The margin is a quarter of the thinnest half extent, up to the usual limit: 0.02
            // gives 0.005, while 0.5 would give 0.125 and is cut to 0.04.
            box->setMargin(std::min(kMaxBoxMargin, 0.25f * std::min({h.x, h.y, h.z})));
            c.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
            // (1, 2, 1) becomes 1.
            float r = std::max(d.radius * std::max({s.x, s.y, s.z}), physics::kMinShapeSize);
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Capsule: {
            float r = std::max(d.radius * std::max(s.x, s.z), physics::kMinShapeSize);
            float h = d.height * s.y;
            // The definition's height includes both caps, while Bullet wants the distance between
            // the cap centres: height 2 with radius 0.5 gives 1. A height below the diameter gives
            // 0, which leaves a ball of radius r.
            c.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r));
            break;
        }
    }
}

// Without a body the collider's pose is already in world space; with one it is relative to the
// body's origin.
btTransform PhysicsWorld::Impl::colliderWorldTransform(const Collider& c) const {
    if (c.body == kNoSlot) return c.localTransform();
    return bodies.at(c.body).originTransform() * c.localTransform();
}

// A solid collider of a body becomes part of that body through rebuildBody; triggers and colliders
// without a body get a collision object of their own. Does nothing for a disabled collider or one
// already in Bullet. The shape must be built and, for a body's collider, the slot entered in the
// body's list beforehand.
void PhysicsWorld::Impl::attach(uint32_t slot) {
    Collider& c = colliders.at(slot);
    if (!c.enabled || c.inBullet) return;
    c.triggerTested = false;
    // The slot and layer go on the shape itself because a struck child of a body is known to a
    // query only by its shape; the ray cast reads the slot back from here.
    c.shape->setUserIndex(static_cast<int>(slot));
    c.shape->setUserIndex2(static_cast<int>(layerBit(c.def.layer)));
    if (c.body != kNoSlot && !c.isTrigger()) {
        // Set before the rebuild, as detach clears it before its own, so that the flag already
        // tells the new state while the body is rebuilt.
        c.inBullet = true;
        rebuildBody(c.body);
        return;
    }
    // The object outlives a detach and is used again. Everything on it is therefore written anew
    // below, as the shape, the layer or the trigger setting may have changed in between.
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setWorldTransform(colliderWorldTransform(c));
    o.setFriction(physics::kFriction);
    o.setRestitution(0.0f);
    o.setUserIndex(static_cast<int>(c.isTrigger() ? ObjectKind::Trigger : ObjectKind::StaticSolid));
    o.setUserIndex2(static_cast<int>(slot));
    o.setUserIndex3(static_cast<int>(layerBit(c.def.layer)));
    // With a body, only triggers get this far. Such an object is moved along with its body, so it
    // is kinematic and not static.
    int flags = c.body == kNoSlot ? btCollisionObject::CF_STATIC_OBJECT
                                  : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    if (c.body == kNoSlot) {
        world.addCollisionObject(
            &o, c.isTrigger() ? physics::kGroupStaticTrigger : physics::kGroupStatic,
            c.isTrigger() ? physics::kMaskTrigger : physics::kMaskStatic);
    } else {
        world.addCollisionObject(&o, physics::kGroupBodyTrigger, physics::kMaskTrigger);
        bodies.at(c.body).hasTriggers = true;
    }
    // A static solid sleeps, so that the world leaves its bounds alone each step (it is
    // moved only by calls here). A trigger stays awake: Bullet makes no contacts between
    // two sleeping things, and a body asleep in a trigger volume is still inside it.
    o.forceActivationState(c.isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.inBullet = true;
    if (!c.isTrigger()) wakeBodiesAround(o);
}

// Undoes attach, and does nothing if the collider is not in Bullet. The path taken depends on
// isTrigger, so the definition must still be the one the collider was attached with.
void PhysicsWorld::Impl::detach(uint32_t slot) {
    Collider& c = colliders.at(slot);
    if (!c.inBullet) return;
    c.inBullet = false;
    if (c.body != kNoSlot && !c.isTrigger()) {
        rebuildBody(c.body);
        return;
    }
    if (!c.isTrigger()) wakeBodiesAround(*c.object);
    world.removeCollisionObject(c.object.get());
    // Other triggers of the body may still be in Bullet, so the flag is worked out again and not
    // just cleared.
    if (c.body != kNoSlot) refreshBodyTriggerFlag(bodies.at(c.body));
}

// Works on bounding boxes, so it may wake a body that is merely near; that body can fall asleep
// again. The object needs its shape and transform set, but need not be in the world.
void PhysicsWorld::Impl::wakeBodiesAround(const btCollisionObject& o) {
    // A floor moved or taken away must not leave sleeping bodies hanging in the air.
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (physics::kindOf(other) == ObjectKind::Body) other->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // Five centimetres on each side also catch bodies resting with a small gap between their
    // bounds and the object's.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - pad, hi + pad, waker);
}

// Writes the layer where the queries look for it, without rebuilding anything. A body carries the
// bits of all its attached solid colliders: solids on layers 3 and 5 leave both bits set.
void PhysicsWorld::Impl::refreshLayerBits(Collider& c) {
    c.shape->setUserIndex2(static_cast<int>(layerBit(c.def.layer)));
    if (c.object) c.object->setUserIndex3(static_cast<int>(layerBit(c.def.layer)));
    if (c.body != kNoSlot) {
        Body& b = bodies.at(c.body);
        // Gathered from nothing each time, because another collider of the body may still be on
        // the layer this one has left.
        uint32_t bits = 0;
        for (uint32_t s : b.colliders) {
            const Collider& o = colliders.at(s);
            if (o.inBullet && !o.isTrigger()) bits |= layerBit(o.def.layer);
        }
        b.rigid->setUserIndex3(static_cast<int>(bits));
    }
}

// ---- Colliders -------------------------------------------------------------------------

namespace {

bool checkColliderDef(PhysicsWorld::Impl& w, const char* call, const ColliderDef& d) {
    switch (d.shape) {
        case ColliderShape::Box:
            // The finite test is needed beside the comparisons: NaN <= 0 is false, so a NaN would
            // otherwise pass as a positive size.
            if (!finite(d.halfExtents) || d.halfExtents.x <= 0 || d.halfExtents.y <= 0 ||
                d.halfExtents.z <= 0)
                return w.refuse(call, "box half extents must be positive, got (%g, %g, %g)",
                                d.halfExtents.x, d.halfExtents.y, d.halfExtents.z);
            break;
        case ColliderShape::Sphere:
            if (!finite(d.radius) || d.radius <= 0)
                return w.refuse(call, "sphere radius must be positive, got %g", d.radius);
            break;
        case ColliderShape::Capsule:
            if (!finite(d.radius) || d.radius <= 0)
                return w.refuse(call, "capsule radius must be positive, got %g", d.radius);
            if (!finite(d.height) || d.height <= 0)
                return w.refuse(call, "capsule height must be positive, got %g", d.height);
            break;
        default:
            return w.refuse(call, "unknown collider shape %d", static_cast<int>(d.shape));
    }
    if (!finite(d.center))
        return w.refuse(call, "centre must be finite, got (%g, %g, %g)", d.center.x, d.center.y,
                        d.center.z);
    if (d.layer < 0 || d.layer >= kLayerCount)
        return w.refuse(call, "layer must be 0..31, got %d", d.layer);
    return true;
}

}  // namespace

// Every check comes before a slot is taken, so a refused call leaves the colliders unchanged and
// returns an empty id. The position and rotation are relative to the body if one is given,
// otherwise to the world.
ColliderId PhysicsWorld::addCollider(const ColliderDef& def, Vec3 position, Quat rotation,
                                     Vec3 scale, BodyId body) {
    Impl& w = *impl_;
    Quat unit;
    if (!checkColliderDef(w, "addCollider", def) ||
        !w.checkPlace("addCollider", position, rotation, scale, unit))
        return {};
    if (!body.isNull() && !w.bodies.get(body)) {
        w.refuse("addCollider", "body %u (generation %u) is not in the world", body.index,
                 body.generation);
        return {};
    }
    uint32_t slot = w.colliders.add();
    Collider& c = w.colliders.at(slot);
    c.def = def;
    c.position = position;
    c.rotation = unit;
    c.scale = scale;
    c.body = body.isNull() ? kNoSlot : body.index;
    w.buildShape(c);
    if (c.body != kNoSlot) {
        auto& list = w.bodies.at(c.body).colliders;
        // Keeps the list sorted by slot: 5 goes into {2, 7} as {2, 5, 7}. It must happen before
        // attach, which may rebuild the body.
        list.insert(std::upper_bound(list.begin(), list.end(), slot), slot);
    }
    w.attach(slot);
    return w.colliders.handle<ColliderTag>(slot);
}

// The order matters: detach still needs the collider's data and its slot, so the body's list is
// changed and the slot freed only afterwards. The body index is copied first for the same reason.
void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    Collider* c = w.collider(id);
    if (!c) return;
    uint32_t slot = id.index;
    uint32_t body = c->body;
    w.detach(slot);
    if (body != kNoSlot) {
        auto& list = w.bodies.at(body).colliders;
        // Relies on addCollider having entered the slot; erasing at end() would be undefined.
        list.erase(std::find(list.begin(), list.end(), slot));
    }
    w.colliders.remove(slot);
    w.dropPairsNoLongerAllowed();
}

bool PhysicsWorld::isLive(ColliderId id) const {
    return impl_->colliders.get(id) != nullptr;
}

// The flag is set before attach, which turns away disabled colliders. When disabling, pairs are
// dropped last, once the collider is out of Bullet and marked as disabled.
void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    Collider* c = w.collider(id);
    if (!c || c->enabled == enabled) return;
    if (enabled) {
        c->enabled = true;
        w.attach(id.index);
    } else {
        w.detach(id.index);
        c->enabled = false;
        w.dropPairsNoLongerAllowed();
    }
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    return c && c->enabled;
}

// For a disabled collider detach and attach do nothing, so the new pose and shape are just stored
// until it is enabled.
void PhysicsWorld::setColliderPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale) {
    Impl& w = *impl_;
    Collider* c = w.collider(id);
    if (!c) return;
    Quat unit;
    if (!w.checkPlace("setColliderPose", position, rotation, scale, unit)) return;
    // A mere change of sign, such as 1 to -1, keeps the shape and only shifts the centre.
    bool rescaled = !(absScale(scale) == absScale(c->scale));
    if (c->inBullet && c->object && !rescaled) {
        // A plain move of a collider with an object of its own: no need to rebuild.
        bool solid = !c->isTrigger();
        // Bodies are woken at the old place, where they may lose their support, and again at the
        // new place, where the collider may now touch them.
        if (solid) w.wakeBodiesAround(*c->object);
        c->position = position;
        c->rotation = unit;
        c->scale = scale;
        c->object->setWorldTransform(w.colliderWorldTransform(*c));
        // A sleeping static object's bounds are not refreshed by the world's step, so without this
        // call queries and contacts would still find it at the old place.
        w.world.updateSingleAabb(c->object.get());
        if (solid) w.wakeBodiesAround(*c->object);
        return;
    }
    w.detach(id.index);
    c->position = position;
    c->rotation = unit;
    c->scale = scale;
    if (rescaled) w.buildShape(*c);
    w.attach(id.index);
}

// Detaches under the old definition and attaches under the new one, since a change of isTrigger
// can move the collider between its body's shape and an object of its own.
void PhysicsWorld::setColliderDef(ColliderId id, const ColliderDef& def) {
    Impl& w = *impl_;
    Collider* c = w.collider(id);
    if (!c || !checkColliderDef(w, "setColliderDef", def)) return;
    bool triggerChanged = c->def.isTrigger != def.isTrigger;
    w.detach(id.index);
    c->def = def;
    w.buildShape(*c);
    w.attach(id.index);
    if (triggerChanged) w.dropPairsOfCollider(id.index);
}

// The groups and masks given to Bullet in attach depend on the body and the trigger setting, not
// on the layer, so the collider can stay in the world while its bits change.
void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    Collider* c = w.collider(id);
    if (!c) return;
    if (layer < 0 || layer >= kLayerCount) {
        w.refuse("setColliderLayer", "layer must be 0..31, got %d", layer);
        return;
    }
    c->def.layer = layer;
    w.refreshLayerBits(*c);
}

ColliderDef PhysicsWorld::colliderDef(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    return c ? c->def : ColliderDef{};
}

// An empty id means either a dead collider or one without a body; isLive tells them apart.
BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    if (!c || c->body == kNoSlot) return {};
    return impl_->bodies.handle<BodyTag>(c->body);
}

// Includes the definition's centre offset, so it can differ from the position that was set. A dead
// id gives the zero vector, which is also a valid place.
Vec3 PhysicsWorld::colliderWorldCenter(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    return c ? toVec3(impl_->colliderWorldTransform(*c).getOrigin()) : Vec3{};
}

Quat PhysicsWorld::colliderWorldRotation(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    return c ? toQuat(impl_->colliderWorldTransform(*c).getRotation()) : Quat{};
}

}  // namespace engine
