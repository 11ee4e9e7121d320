// The physics world's set-up, layers, colliders and rigid bodies on top of Bullet.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

using physics::Body;
using physics::Collider;
using physics::kNoSlot;
using physics::ObjectKind;
using physics::toBt;
using physics::toQuat;
using physics::toVec3;

namespace {

// Bullet multiplies the two frictions of a contact; this value gives two touching
// colliders a grip of 0.6, a plain material that neither skates nor sticks.
constexpr float kFriction = 0.7746f;
// Bullet's own thresholds put a slowly sliding crate to sleep in mid-slide.
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;
// Thin paper targets are boxes a few millimetres thick; Bullet's usual 4 cm rounding
// margin would be larger than the box.
constexpr float kMaxBoxMargin = 0.04f;

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}

// A usable rotation: finite and not near zero length. Writes the unit rotation to out.
bool usableRotation(Quat q, Quat& out) {
    if (!finite(q.x) || !finite(q.y) || !finite(q.z) || !finite(q.w)) return false;
    float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (len2 < 1e-12f) return false;
    out = q.normalized();
    return true;
}

Vec3 absScale(Vec3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

float shapeVolume(const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            float r = c->getRadius();
            return kPi * r * r * 2.0f * c->getHalfHeight() + 4.0f / 3.0f * kPi * r * r * r;
        }
        default:
            return 0.0f;
    }
}

}  // namespace

// ---- Impl ----------------------------------------------------------------------------

btTransform physics::Collider::localTransform() const {
    Vec3 centre = position + rotation * engine::scale(scale, def.center);
    return toBt(centre, rotation);
}

PhysicsWorld::Impl::Impl(Log& l) : log(l) {
    world.setGravity(toBt(gravity));
    // Only moving things need their bounds refreshed every step; the world updates the
    // bounds of what it teleports itself.
    world.setForceUpdateAllAabbs(false);
    // Resolve every overlap by moving bodies apart, never by giving them speed: Bullet's
    // default turns shallow overlaps into velocity, and a can dropped on the floor or a
    // ball rolled against the player bounces back although nothing is bouncy.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    querySphereObject.setCollisionShape(&querySphere);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world still points at every object; take them out before they are freed.
    auto& objects = world.getCollisionObjectArray();
    while (objects.size() > 0)
        world.removeCollisionObject(objects[objects.size() - 1]);
}

bool PhysicsWorld::Impl::refuse(const char* call, const char* format, ...) {
    char text[512];
    int used = std::snprintf(text, sizeof text, "physics: %s: ", call);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, sizeof text - static_cast<size_t>(used), format, args);
    va_end(args);
    log.warning(text);
    return false;
}

void PhysicsWorld::Impl::buildShape(Collider& c) {
    Vec3 s = absScale(c.scale);
    const ColliderDef& d = c.def;
    switch (d.shape) {
        case ColliderShape::Box: {
            Vec3 h = engine::scale(d.halfExtents, s);
            h = {std::max(h.x, physics::kMinShapeSize), std::max(h.y, physics::kMinShapeSize),
                 std::max(h.z, physics::kMinShapeSize)};
            auto box = std::make_unique<btBoxShape>(toBt(h));
            box->setMargin(std::min(kMaxBoxMargin, 0.25f * std::min({h.x, h.y, h.z})));
            c.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            float r = std::max(d.radius * std::max({s.x, s.y, s.z}), physics::kMinShapeSize);
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Capsule: {
            float r = std::max(d.radius * std::max(s.x, s.z), physics::kMinShapeSize);
            float h = d.height * s.y;
            c.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r));
            break;
        }
    }
}

btTransform PhysicsWorld::Impl::colliderWorldTransform(const Collider& c) const {
    if (c.body == kNoSlot) return c.localTransform();
    return bodies.at(c.body).originTransform() * c.localTransform();
}

void PhysicsWorld::Impl::attach(uint32_t slot) {
    Collider& c = colliders.at(slot);
    if (!c.enabled || c.inBullet) return;
    c.shape->setUserIndex(static_cast<int>(slot));
    c.shape->setUserIndex2(static_cast<int>(layerBit(c.def.layer)));
    if (c.body != kNoSlot && !c.isTrigger()) {
        c.inBullet = true;
        rebuildBody(c.body);
        return;
    }
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setWorldTransform(colliderWorldTransform(c));
    o.setFriction(kFriction);
    o.setRestitution(0.0f);
    o.setUserIndex(static_cast<int>(c.isTrigger() ? ObjectKind::Trigger : ObjectKind::StaticSolid));
    o.setUserIndex2(static_cast<int>(slot));
    o.setUserIndex3(static_cast<int>(layerBit(c.def.layer)));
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
    if (c.body != kNoSlot) refreshBodyTriggerFlag(bodies.at(c.body));
}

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
    btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - pad, hi + pad, waker);
}

void PhysicsWorld::Impl::refreshBodyTriggerFlag(Body& b) {
    b.hasTriggers = false;
    for (uint32_t s : b.colliders) {
        const Collider& c = colliders.at(s);
        if (c.inBullet && c.isTrigger()) b.hasTriggers = true;
    }
}

void PhysicsWorld::Impl::refreshLayerBits(Collider& c) {
    c.shape->setUserIndex2(static_cast<int>(layerBit(c.def.layer)));
    if (c.object) c.object->setUserIndex3(static_cast<int>(layerBit(c.def.layer)));
    if (c.body != kNoSlot) {
        Body& b = bodies.at(c.body);
        uint32_t bits = 0;
        for (uint32_t s : b.colliders) {
            const Collider& o = colliders.at(s);
            if (o.inBullet && !o.isTrigger()) bits |= layerBit(o.def.layer);
        }
        b.rigid->setUserIndex3(static_cast<int>(bits));
    }
}

void PhysicsWorld::Impl::rebuildBody(uint32_t slot) {
    Body& b = bodies.at(slot);
    btTransform origin = b.originTransform();
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    // The mass spreads over the solid colliders by volume; their sum gives the centre of
    // mass and the turning resistance, whose main axes become the body's simulated frame.
    float totalVolume = 0;
    uint32_t layerBits = 0;
    for (uint32_t s : b.colliders) {
        const Collider& c = colliders.at(s);
        if (!c.inBullet || c.isTrigger()) continue;
        totalVolume += shapeVolume(c.shape.get());
        layerBits |= layerBit(c.def.layer);
    }
    if (totalVolume <= 0) {
        b.comFrame.setIdentity();
        float i = 0.1f * b.def.mass;  // a 1 m ball
        b.inertia = btVector3(i, i, i);
    } else {
        btVector3 com(0, 0, 0);
        for (uint32_t s : b.colliders) {
            const Collider& c = colliders.at(s);
            if (!c.inBullet || c.isTrigger()) continue;
            com += c.localTransform().getOrigin() * (shapeVolume(c.shape.get()) / totalVolume);
        }
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (uint32_t s : b.colliders) {
            const Collider& c = colliders.at(s);
            if (!c.inBullet || c.isTrigger()) continue;
            float m = b.def.mass * shapeVolume(c.shape.get()) / totalVolume;
            btVector3 own;
            c.shape->calculateLocalInertia(m, own);
            btTransform t = c.localTransform();
            const btMatrix3x3& r = t.getBasis();
            tensor = tensor + r.scaled(own) * r.transpose();
            btVector3 d = t.getOrigin() - com;
            float dd = d.dot(d);
            tensor = tensor +
                     btMatrix3x3(m * (dd - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                                 -m * d.y() * d.x(), m * (dd - d.y() * d.y()), -m * d.y() * d.z(),
                                 -m * d.z() * d.x(), -m * d.z() * d.y(), m * (dd - d.z() * d.z()));
        }
        btMatrix3x3 axes;
        tensor.diagonalize(axes, 1e-5f, 16);
        b.comFrame = btTransform(axes, com);
        float floor = 1e-6f * b.def.mass;
        b.inertia = btVector3(std::max(tensor[0][0], floor), std::max(tensor[1][1], floor),
                              std::max(tensor[2][2], floor));
    }
    btTransform toCom = b.comFrame.inverse();
    for (uint32_t s : b.colliders) {
        Collider& c = colliders.at(s);
        if (!c.inBullet || c.isTrigger()) continue;
        compound.addChildShape(toCom * c.localTransform(), c.shape.get());
    }
    compound.recalculateLocalAabb();
    b.rigid->setUserIndex3(static_cast<int>(layerBits));
    b.rigid->setCenterOfMassTransform(origin * b.comFrame);
    applyBodyMassProps(b);
    if (b.rigid->getBroadphaseHandle()) {
        world.updateSingleAabb(b.rigid.get());
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rigid->getBroadphaseHandle(),
                                                                  &dispatcher);
    }
    b.rigid->activate(true);
    refreshBodyTriggerFlag(b);
    syncBodyTriggers(b);
}

void PhysicsWorld::Impl::applyBodyMassProps(Body& b) {
    btRigidBody& r = *b.rigid;
    if (b.def.isKinematic) {
        r.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a massless body static; a kinematic one must stay in its list of
        // moving bodies so that its travel gives it a velocity.
        r.setCollisionFlags((r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        r.forceActivationState(DISABLE_DEACTIVATION);
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setMassProps(b.def.mass, b.inertia);
        if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
    }
    r.updateInertiaTensor();
    applyBodyGravity(b);
}

void PhysicsWorld::Impl::applyBodyGravity(Body& b) {
    btRigidBody& r = *b.rigid;
    if (b.def.useGravity && !b.def.isKinematic) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(toBt(gravity));
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::applyBodyDamping(Body& b) {
    if (lastStepDt <= 0) return;  // worked out at the first step
    // Bullet scales velocity by (1 - d)^dt each step; pick d so that the factor is
    // 1 / (1 + damping * dt), which never reverses a velocity however large the damping.
    auto bulletDamping = [&](float damping) {
        float factor = 1.0f / (1.0f + damping * lastStepDt);
        return 1.0f - std::pow(factor, 1.0f / lastStepDt);
    };
    b.rigid->setDamping(bulletDamping(b.def.linearDamping), bulletDamping(b.def.angularDamping));
}

void PhysicsWorld::Impl::readdRigid(Body& b) {
    world.removeRigidBody(b.rigid.get());
    applyBodyMassProps(b);
    world.addRigidBody(b.rigid.get(), physics::kGroupBody, physics::kMaskBody);
    applyBodyGravity(b);  // adding sets the world's gravity on every dynamic body
    if (b.def.isKinematic) b.rigid->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::syncBodyTriggers(Body& b) {
    if (!b.hasTriggers) return;
    btTransform origin = b.originTransform();
    for (uint32_t s : b.colliders) {
        Collider& c = colliders.at(s);
        if (!c.inBullet || !c.isTrigger()) continue;
        c.object->setWorldTransform(origin * c.localTransform());
        world.updateSingleAabb(c.object.get());
    }
}

// ---- Set-up and simulation settings ---------------------------------------------------

PhysicsWorld::PhysicsWorld(Log& log) : impl_(std::make_unique<Impl>(log)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec3 gravity) {
    if (!finite(gravity)) {
        impl_->refuse("setGravity", "gravity must be finite, got (%g, %g, %g)", gravity.x,
                      gravity.y, gravity.z);
        return;
    }
    impl_->gravity = gravity;
    impl_->world.setGravity(toBt(gravity));
    for (uint32_t i = 0; i < impl_->bodies.size(); ++i) {
        if (!impl_->bodies.live(i)) continue;
        Body& b = impl_->bodies.at(i);
        impl_->applyBodyGravity(b);
        if (b.def.useGravity) b.rigid->activate();
    }
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setQueriesHitTriggers(bool hit) {
    impl_->queriesHitTriggers = hit;
}
bool PhysicsWorld::queriesHitTriggers() const {
    return impl_->queriesHitTriggers;
}

// ---- Layers ----------------------------------------------------------------------------

void PhysicsWorld::setLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        impl_->refuse("setLayerName", "layer must be 0..31, got %d", layer);
        return;
    }
    impl_->layerNames[static_cast<size_t>(layer)] = std::string(name);
}

const std::string& PhysicsWorld::layerName(int layer) const {
    static const std::string kNone;
    if (layer < 0 || layer >= kLayerCount) return kNone;
    return impl_->layerNames[static_cast<size_t>(layer)];
}

int PhysicsWorld::layerByName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (impl_->layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// ---- Colliders -------------------------------------------------------------------------

namespace {

bool checkColliderDef(PhysicsWorld::Impl& w, const char* call, const ColliderDef& d) {
    switch (d.shape) {
        case ColliderShape::Box:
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

bool checkPlace(PhysicsWorld::Impl& w, const char* call, Vec3 position, Quat rotation, Vec3 scale,
                Quat& unitRotation) {
    if (!finite(position))
        return w.refuse(call, "position must be finite, got (%g, %g, %g)", position.x, position.y,
                        position.z);
    if (!usableRotation(rotation, unitRotation))
        return w.refuse(call,
                        "rotation must be a finite, non-zero quaternion, got (%g, %g, %g, %g)",
                        rotation.x, rotation.y, rotation.z, rotation.w);
    if (!finite(scale))
        return w.refuse(call, "scale must be finite, got (%g, %g, %g)", scale.x, scale.y, scale.z);
    return true;
}

}  // namespace

ColliderId PhysicsWorld::addCollider(const ColliderDef& def, Vec3 position, Quat rotation,
                                     Vec3 scale, BodyId body) {
    Impl& w = *impl_;
    Quat unit;
    if (!checkColliderDef(w, "addCollider", def) ||
        !checkPlace(w, "addCollider", position, rotation, scale, unit))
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
        list.insert(std::upper_bound(list.begin(), list.end(), slot), slot);
    }
    w.attach(slot);
    return w.colliders.handle<ColliderTag>(slot);
}

void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    Collider* c = w.collider(id);
    if (!c) return;
    uint32_t slot = id.index;
    uint32_t body = c->body;
    w.detach(slot);
    if (body != kNoSlot) {
        auto& list = w.bodies.at(body).colliders;
        list.erase(std::find(list.begin(), list.end(), slot));
    }
    w.colliders.remove(slot);
    w.dropPairsNoLongerAllowed();
}

bool PhysicsWorld::isLive(ColliderId id) const {
    return impl_->colliders.get(id) != nullptr;
}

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

void PhysicsWorld::setColliderPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale) {
    Impl& w = *impl_;
    Collider* c = w.collider(id);
    if (!c) return;
    Quat unit;
    if (!checkPlace(w, "setColliderPose", position, rotation, scale, unit)) return;
    bool rescaled = !(absScale(scale) == absScale(c->scale));
    if (c->inBullet && c->object && !rescaled) {
        // A plain move of a collider with an object of its own: no need to rebuild.
        bool solid = !c->isTrigger();
        if (solid) w.wakeBodiesAround(*c->object);
        c->position = position;
        c->rotation = unit;
        c->scale = scale;
        c->object->setWorldTransform(w.colliderWorldTransform(*c));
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

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    if (!c || c->body == kNoSlot) return {};
    return impl_->bodies.handle<BodyTag>(c->body);
}

Vec3 PhysicsWorld::colliderWorldCenter(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    return c ? toVec3(impl_->colliderWorldTransform(*c).getOrigin()) : Vec3{};
}

Quat PhysicsWorld::colliderWorldRotation(ColliderId id) const {
    const Collider* c = impl_->colliders.get(id);
    return c ? toQuat(impl_->colliderWorldTransform(*c).getRotation()) : Quat{};
}

// ---- Rigid bodies ----------------------------------------------------------------------

namespace {

bool checkBodyDef(PhysicsWorld::Impl& w, const char* call, const BodyDef& d) {
    if (!finite(d.mass) || d.mass <= 0)
        return w.refuse(call, "mass must be positive, got %g", d.mass);
    if (!finite(d.linearDamping) || d.linearDamping < 0)
        return w.refuse(call, "linear damping must be zero or more, got %g", d.linearDamping);
    if (!finite(d.angularDamping) || d.angularDamping < 0)
        return w.refuse(call, "angular damping must be zero or more, got %g", d.angularDamping);
    return true;
}

}  // namespace

BodyId PhysicsWorld::addBody(const BodyDef& def, Vec3 position, Quat rotation) {
    Impl& w = *impl_;
    Quat unit;
    if (!checkBodyDef(w, "addBody", def) ||
        !checkPlace(w, "addBody", position, rotation, Vec3::one(), unit))
        return {};
    uint32_t slot = w.bodies.add();
    Body& b = w.bodies.at(slot);
    b.def = def;
    b.compound = std::make_unique<btCompoundShape>();
    b.compound->setUserIndex(-1);
    btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, b.compound.get(),
                                                  btVector3(1, 1, 1));
    info.m_friction = kFriction;
    info.m_restitution = 0.0f;
    info.m_startWorldTransform = toBt(position, unit);
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(static_cast<int>(ObjectKind::Body));
    b.rigid->setUserIndex2(static_cast<int>(slot));
    b.rigid->setUserIndex3(0);
    b.rigid->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    w.rebuildBody(slot);
    w.world.addRigidBody(b.rigid.get(), physics::kGroupBody, physics::kMaskBody);
    w.applyBodyGravity(b);
    w.applyBodyDamping(b);
    if (def.isKinematic) b.rigid->forceActivationState(DISABLE_DEACTIVATION);
    return w.bodies.handle<BodyTag>(slot);
}

void PhysicsWorld::removeBody(BodyId id) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    btTransform origin = b->originTransform();
    std::vector<uint32_t> attached = b->colliders;
    // Take every collider out first, so that the body is not rebuilt once per collider.
    for (uint32_t s : attached) {
        Collider& c = w.colliders.at(s);
        if (c.inBullet && c.object) w.world.removeCollisionObject(c.object.get());
        c.inBullet = false;
    }
    w.world.removeRigidBody(b->rigid.get());
    b->colliders.clear();
    for (uint32_t s : attached) {
        Collider& c = w.colliders.at(s);
        btTransform place = origin * toBt(c.position, c.rotation);
        c.position = toVec3(place.getOrigin());
        c.rotation = toQuat(place.getRotation()).normalized();
        c.body = kNoSlot;
        w.attach(s);
    }
    w.bodies.remove(id.index);
    w.dropPairsNoLongerAllowed();
}

bool PhysicsWorld::isLive(BodyId id) const {
    return impl_->bodies.get(id) != nullptr;
}

void PhysicsWorld::setBodyMass(BodyId id, float mass) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    if (!finite(mass) || mass <= 0) {
        w.refuse("setBodyMass", "mass must be positive, got %g", mass);
        return;
    }
    b->def.mass = mass;
    w.rebuildBody(id.index);
}

void PhysicsWorld::setBodyKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b || b->def.isKinematic == kinematic) return;
    b->def.isKinematic = kinematic;
    w.readdRigid(*b);
    b->rigid->activate(true);
}

void PhysicsWorld::setBodyUseGravity(BodyId id, bool useGravity) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    b->def.useGravity = useGravity;
    w.applyBodyGravity(*b);
    b->rigid->activate();
}

void PhysicsWorld::setBodyDamping(BodyId id, float linearDamping, float angularDamping) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    BodyDef d = b->def;
    d.linearDamping = linearDamping;
    d.angularDamping = angularDamping;
    if (!checkBodyDef(w, "setBodyDamping", d)) return;
    b->def = d;
    w.applyBodyDamping(*b);
}

BodyDef PhysicsWorld::bodyDef(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? b->def : BodyDef{};
}

Vec3 PhysicsWorld::bodyPosition(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toVec3(b->originTransform().getOrigin()) : Vec3{};
}

Quat PhysicsWorld::bodyRotation(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toQuat(b->originTransform().getRotation()).normalized() : Quat{};
}

void PhysicsWorld::setBodyPose(BodyId id, Vec3 position, Quat rotation) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    Quat unit;
    if (!checkPlace(w, "setBodyPose", position, rotation, Vec3::one(), unit)) return;
    // Sets the interpolation frame too, so a kinematic body gets no velocity from the jump.
    b->rigid->setCenterOfMassTransform(toBt(position, unit) * b->comFrame);
    w.world.updateSingleAabb(b->rigid.get());
    b->rigid->activate(true);
    w.syncBodyTriggers(*b);
}

void PhysicsWorld::moveKinematicBody(BodyId id, Vec3 position, Quat rotation) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    if (!b->def.isKinematic) {
        setBodyPose(id, position, rotation);
        return;
    }
    Quat unit;
    if (!checkPlace(w, "moveKinematicBody", position, rotation, Vec3::one(), unit)) return;
    // Only the current frame moves; Bullet turns the gap to the interpolation frame into
    // the body's velocity at the next step.
    b->rigid->setWorldTransform(toBt(position, unit) * b->comFrame);
    w.world.updateSingleAabb(b->rigid.get());
    w.syncBodyTriggers(*b);
}

Vec3 PhysicsWorld::bodyCenterOfMass(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toVec3(b->rigid->getWorldTransform().getOrigin()) : Vec3{};
}

Vec3 PhysicsWorld::bodyVelocity(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toVec3(b->rigid->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setBodyVelocity(BodyId id, Vec3 velocity) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b || b->def.isKinematic) return;
    if (!finite(velocity)) {
        w.refuse("setBodyVelocity", "velocity must be finite, got (%g, %g, %g)", velocity.x,
                 velocity.y, velocity.z);
        return;
    }
    b->rigid->setLinearVelocity(toBt(velocity));
    b->rigid->activate(true);
}

Vec3 PhysicsWorld::bodyAngularVelocity(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toVec3(b->rigid->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setBodyAngularVelocity(BodyId id, Vec3 angularVelocity) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b || b->def.isKinematic) return;
    if (!finite(angularVelocity)) {
        w.refuse("setBodyAngularVelocity", "angular velocity must be finite, got (%g, %g, %g)",
                 angularVelocity.x, angularVelocity.y, angularVelocity.z);
        return;
    }
    b->rigid->setAngularVelocity(toBt(angularVelocity));
    b->rigid->activate(true);
}

namespace {

// Turns a push of the given mode into the force (over the next step) or the impulse (now)
// that Bullet takes; the other is zero.
void splitPush(ForceMode mode, Vec3 v, float mass, Vec3& force, Vec3& impulse) {
    force = impulse = Vec3{};
    switch (mode) {
        case ForceMode::Force:
            force = v;
            break;
        case ForceMode::Acceleration:
            force = v * mass;
            break;
        case ForceMode::Impulse:
            impulse = v;
            break;
        case ForceMode::VelocityChange:
            impulse = v * mass;
            break;
    }
}

bool checkMode(PhysicsWorld::Impl& w, const char* call, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Impulse:
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange:
            return true;
    }
    return w.refuse(call, "unknown force mode %d", static_cast<int>(mode));
}

}  // namespace

void PhysicsWorld::addForce(BodyId id, Vec3 force, ForceMode mode) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b || !checkMode(w, "addForce", mode)) return;
    if (!finite(force)) {
        w.refuse("addForce", "force must be finite, got (%g, %g, %g)", force.x, force.y, force.z);
        return;
    }
    if (b->def.isKinematic) return;
    Vec3 f, j;
    splitPush(mode, force, b->def.mass, f, j);
    b->rigid->applyCentralForce(toBt(f));
    b->rigid->applyCentralImpulse(toBt(j));
    // Activating resets the body's sleep timer, so a body held by a steady push stays awake.
    b->rigid->activate(true);
}

void PhysicsWorld::addForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b || !checkMode(w, "addForceAtPosition", mode)) return;
    if (!finite(force) || !finite(worldPoint)) {
        w.refuse("addForceAtPosition",
                 "force and point must be finite, got force (%g, %g, %g) at (%g, %g, %g)", force.x,
                 force.y, force.z, worldPoint.x, worldPoint.y, worldPoint.z);
        return;
    }
    if (b->def.isKinematic) return;
    Vec3 f, j;
    splitPush(mode, force, b->def.mass, f, j);
    btVector3 arm = toBt(worldPoint) - b->rigid->getWorldTransform().getOrigin();
    b->rigid->applyForce(toBt(f), arm);
    b->rigid->applyImpulse(toBt(j), arm);
    b->rigid->activate(true);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 torque, ForceMode mode) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b || !checkMode(w, "addTorque", mode)) return;
    if (!finite(torque)) {
        w.refuse("addTorque", "torque must be finite, got (%g, %g, %g)", torque.x, torque.y,
                 torque.z);
        return;
    }
    if (b->def.isKinematic) return;
    btRigidBody& r = *b->rigid;
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            r.applyTorque(t);
            break;
        case ForceMode::Impulse:
            r.applyTorqueImpulse(t);
            break;
        // Per-unit-of-inertia modes go through the world inertia tensor.
        case ForceMode::Acceleration:
            r.applyTorque(r.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::VelocityChange:
            r.applyTorqueImpulse(r.getInvInertiaTensorWorld().inverse() * t);
            break;
    }
    r.activate(true);
}

void PhysicsWorld::wakeUp(BodyId id) {
    Body* b = impl_->bodies.get(id);
    if (b) b->rigid->activate(true);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
