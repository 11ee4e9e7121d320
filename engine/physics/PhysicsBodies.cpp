// Rigid bodies of the physics world: mass spread over their colliders, gravity, damping,
// poses, velocities and pushes.
#include <algorithm>
#include <cmath>
#include <vector>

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

// Bullet's own thresholds put a slowly sliding crate to sleep in mid-slide.
constexpr float kSleepLinearSpeed = 0.1f;
// In radians per second. Bullet counts time towards sleep only while a body is below both this and
// the linear threshold.
constexpr float kSleepAngularSpeed = 0.1f;

// Solid volume of a collider's shape, used by rebuildBody to share out the mass.
float shapeVolume(const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Half extents on three axes, so the product is scaled by 8: halves of 0.5 give a
            // volume of 1.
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
            // Cylinder plus the two end caps, which make one whole sphere. The half height leaves
            // the caps out: radius 0.5 and half height 0.5 give about 0.785 + 0.524 = 1.309.
            return kPi * r * r * 2.0f * c->getHalfHeight() + 4.0f / 3.0f * kPi * r * r * r;
        }
        default:
            // Any other shape weighs nothing: it still goes into the compound and collides, but
            // moves neither the centre of mass nor the inertia.
            return 0.0f;
    }
}

}  // namespace

// Caches whether the body carries any live trigger, so that syncBodyTriggers can skip the collider
// walk. Must be run again when a collider joins, leaves or changes its trigger state.
void PhysicsWorld::Impl::refreshBodyTriggerFlag(Body& b) {
    b.hasTriggers = false;
    for (uint32_t s : b.colliders) {
        const Collider& c = colliders.at(s);
        if (c.inBullet && c.isTrigger()) b.hasTriggers = true;
    }
}

// Recomputes everything that follows from the body's colliders and mass: compound children, centre
// of mass, inertia, layer bits and trigger flag. The body's origin stays where it is in the world,
// even though the frame Bullet simulates may shift and turn inside it.
void PhysicsWorld::Impl::rebuildBody(uint32_t slot) {
    Body& b = bodies.at(slot);
    // Must be read before comFrame changes below; the new simulated frame is placed from it.
    btTransform origin = b.originTransform();
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    // The mass spreads over the solid colliders by volume; their sum gives the centre of
    // mass and the turning resistance, whose main axes become the body's simulated frame.
    float totalVolume = 0;
    // Union of the solid colliders' layers; two colliders on the same layer simply set the same
    // bit.
    uint32_t layerBits = 0;
    for (uint32_t s : b.colliders) {
        const Collider& c = colliders.at(s);
        if (!c.inBullet || c.isTrigger()) continue;
        totalVolume += shapeVolume(c.shape.get());
        layerBits |= layerBit(c.def.layer);
    }
    // Reached with no colliders, only triggers, or only shapes without a known volume. The body
    // still needs a nonzero inertia, or Bullet would never let it turn.
    if (totalVolume <= 0) {
        b.comFrame.setIdentity();
        // A solid ball has 0.4 * m * r * r, which at radius 0.5 is 0.1 * m.
        float i = 0.1f * b.def.mass;  // a 1 m ball
        b.inertia = btVector3(i, i, i);
    } else {
        btVector3 com(0, 0, 0);
        for (uint32_t s : b.colliders) {
            const Collider& c = colliders.at(s);
            if (!c.inBullet || c.isTrigger()) continue;
            // Average of the collider origins weighted by volume: volumes 1 and 3 at x = 0 and x =
            // 4 put the centre at x = 3.
            com += c.localTransform().getOrigin() * (shapeVolume(c.shape.get()) / totalVolume);
        }
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (uint32_t s : b.colliders) {
            const Collider& c = colliders.at(s);
            if (!c.inBullet || c.isTrigger()) continue;
            // This collider's share of the mass: with mass 8 and volumes 1 and 3 the shares are 2
            // and 6.
            float m = b.def.mass * shapeVolume(c.shape.get()) / totalVolume;
            btVector3 own;
            c.shape->calculateLocalInertia(m, own);
            btTransform t = c.localTransform();
            const btMatrix3x3& r = t.getBasis();
            // The shape's inertia is given along its own axes; R * diag(own) * R^T expresses it
            // along the body's axes so that the shares can be summed.
            tensor = tensor + r.scaled(own) * r.transpose();
            btVector3 d = t.getOrigin() - com;
            float dd = d.dot(d);
            // Parallel axis theorem: adds what the share resists by sitting away from the centre
            // of mass. For m = 3 and d = (2, 0, 0) this adds 0 about x and 12 about y and z.
            tensor = tensor +
                     btMatrix3x3(m * (dd - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                                 -m * d.y() * d.x(), m * (dd - d.y() * d.y()), -m * d.y() * d.z(),
                                 -m * d.z() * d.x(), -m * d.z() * d.y(), m * (dd - d.z() * d.z()));
        }
        btMatrix3x3 axes;
        // Leaves the main moments on the diagonal of tensor and writes to axes the rotation from
        // the main axes to the body's axes. Bullet stores inertia as three numbers only, so the
        // simulated frame has to be turned to match.
        tensor.diagonalize(axes, 1e-5f, 16);
        b.comFrame = btTransform(axes, com);
        // Bullet reads a zero moment as "cannot turn about this axis", so each moment is kept
        // slightly above zero.
        float floor = 1e-6f * b.def.mass;
        b.inertia = btVector3(std::max(tensor[0][0], floor), std::max(tensor[1][1], floor),
                              std::max(tensor[2][2], floor));
    }
    // Collider poses are relative to the body's origin, while compound children are relative to
    // the simulated frame. With the centre at (0, 1, 0) and unturned axes, a collider at (0, 1, 0)
    // lands at the compound's own origin.
    btTransform toCom = b.comFrame.inverse();
    for (uint32_t s : b.colliders) {
        Collider& c = colliders.at(s);
        // Triggers stay out of the compound, since they must not collide; syncBodyTriggers moves
        // their separate objects.
        if (!c.inBullet || c.isTrigger()) continue;
        compound.addChildShape(toCom * c.localTransform(), c.shape.get());
    }
    // Adding children only grows the compound's box, so it is measured afresh to shrink after a
    // removal.
    compound.recalculateLocalAabb();
    b.rigid->setUserIndex3(static_cast<int>(layerBits));
    b.rigid->setCenterOfMassTransform(origin * b.comFrame);
    applyBodyMassProps(b);
    // A body that addBody is still building has no broadphase entry yet. For one already in the
    // world, the bounds are renewed and cached contact data, built for the old children, is thrown
    // away.
    if (b.rigid->getBroadphaseHandle()) {
        world.updateSingleAabb(b.rigid.get());
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rigid->getBroadphaseHandle(),
                                                                  &dispatcher);
    }
    b.rigid->activate(true);
    // The flag comes first, because syncBodyTriggers returns at once when it is unset.
    refreshBodyTriggerFlag(b);
    syncBodyTriggers(b);
}

// Passes mass, inertia and the kinematic state from the definition to Bullet. Reads b.inertia, so
// rebuildBody must have filled it in. Gravity comes last because Bullet turns the acceleration
// into a force using the mass set here.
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
        // The mass is checked to be positive before it is stored, so this also clears Bullet's
        // static flag.
        r.setMassProps(b.def.mass, b.inertia);
        // An ordinary state change cannot leave DISABLE_DEACTIVATION, so it is forced; otherwise a
        // body that was kinematic would never sleep again.
        if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
    }
    // Refreshes the world inverse inertia, which addTorque reads, from the new moments and the
    // current orientation.
    r.updateInertiaTensor();
    applyBodyGravity(b);
}

// The flag stops Bullet from putting the world's gravity on the body by itself, but does not
// remove an acceleration already set, hence the explicit zero.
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

// Converts the definition's damping into Bullet's form. The result fits one step length only, so
// it has to be redone when lastStepDt changes.
void PhysicsWorld::Impl::applyBodyDamping(Body& b) {
    if (lastStepDt <= 0) return;  // worked out at the first step
    // Bullet scales velocity by (1 - d)^dt each step; pick d so that the factor is
    // 1 / (1 + damping * dt), which never reverses a velocity however large the damping.
    auto bulletDamping = [&](float damping) {
        // With damping 2 and a step of 0.02 s the factor is 1 / 1.04 = 0.9615, and d = 1 -
        // 0.9615^50, about 0.859. Bullet's (1 - d)^0.02 then gives 0.9615 back. Zero damping gives
        // d = 0.
        float factor = 1.0f / (1.0f + damping * lastStepDt);
        return 1.0f - std::pow(factor, 1.0f / lastStepDt);
    };
    b.rigid->setDamping(bulletDamping(b.def.linearDamping), bulletDamping(b.def.angularDamping));
}

// Takes the body out of the world while it switches between kinematic and dynamic. Bullet sorts a
// body by its flags when it is added, so the mass properties must be applied before the add.
void PhysicsWorld::Impl::readdRigid(Body& b) {
    world.removeRigidBody(b.rigid.get());
    applyBodyMassProps(b);
    world.addRigidBody(b.rigid.get(), physics::kGroupBody, physics::kMaskBody);
    applyBodyGravity(b);  // adding sets the world's gravity on every dynamic body
    if (b.def.isKinematic) b.rigid->forceActivationState(DISABLE_DEACTIVATION);
}

// Carries the body's triggers along with it. They are collision objects of their own, so Bullet
// does not move them with the rigid body. Their poses are relative to the body's origin, not its
// centre of mass.
void PhysicsWorld::Impl::syncBodyTriggers(Body& b) {
    if (!b.hasTriggers) return;
    btTransform origin = b.originTransform();
    for (uint32_t s : b.colliders) {
        Collider& c = colliders.at(s);
        if (!c.inBullet || !c.isTrigger()) continue;
        c.object->setWorldTransform(origin * c.localTransform());
        // Renews the broadphase bounds, without which overlaps would be looked for at the old
        // place.
        world.updateSingleAabb(c.object.get());
    }
}

// ---- Rigid bodies ----------------------------------------------------------------------

namespace {

// Refuses at the first bad value. The finite tests are needed beside the comparisons because NaN
// compares false and would slip through.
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
    // Both checks run before a slot is taken, so a refusal leaves nothing to undo.
    if (!checkBodyDef(w, "addBody", def) ||
        !w.checkPlace("addBody", position, rotation, Vec3::one(), unit))
        return {};
    uint32_t slot = w.bodies.add();
    Body& b = w.bodies.at(slot);
    b.def = def;
    b.compound = std::make_unique<btCompoundShape>();
    b.compound->setUserIndex(-1);
    // No motion state: poses are read straight from the rigid body. The inertia is provisional;
    // rebuildBody below replaces it.
    btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, b.compound.get(),
                                                  btVector3(1, 1, 1));
    info.m_friction = physics::kFriction;
    info.m_restitution = 0.0f;
    info.m_startWorldTransform = toBt(position, unit);
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(static_cast<int>(ObjectKind::Body));
    // Leads from a Bullet object back to its body's slot.
    b.rigid->setUserIndex2(static_cast<int>(slot));
    b.rigid->setUserIndex3(0);
    b.rigid->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    // Runs before the body enters the world, so that its mass and flags are settled when
    // addRigidBody reads them.
    w.rebuildBody(slot);
    w.world.addRigidBody(b.rigid.get(), physics::kGroupBody, physics::kMaskBody);
    w.applyBodyGravity(b);
    w.applyBodyDamping(b);
    if (def.isKinematic) b.rigid->forceActivationState(DISABLE_DEACTIVATION);
    return w.bodies.handle<BodyTag>(slot);
}

// The colliders outlive the body: each is attached again without one, at the place in the world
// where it was.
void PhysicsWorld::removeBody(BodyId id) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    btTransform origin = b->originTransform();
    // A copy, because the body's own list is cleared before the colliders are attached again.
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
        // From body space to world space: for a body at (5, 0, 0) turned 90 degrees about y, a
        // collider at (1, 0, 0) ends up at (5, 0, -1).
        btTransform place = origin * toBt(c.position, c.rotation);
        c.position = toVec3(place.getOrigin());
        c.rotation = toQuat(place.getRotation()).normalized();
        // Set before attach, so that the collider no longer refers to the slot about to be freed.
        c.body = kNoSlot;
        w.attach(s);
    }
    w.bodies.remove(id.index);
    w.dropPairsNoLongerAllowed();
}

bool PhysicsWorld::isLive(BodyId id) const {
    return impl_->bodies.get(id) != nullptr;
}

// Inertia grows with mass, so the body is rebuilt. On a kinematic body the value is kept and takes
// effect once it turns dynamic, as Bullet's own mass stays zero until then.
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
    // An unchanged state returns early, sparing the body a needless trip out of the world and the
    // loss of its contacts.
    if (!b || b->def.isKinematic == kinematic) return;
    b->def.isKinematic = kinematic;
    w.readdRigid(*b);
    b->rigid->activate(true);
}

// On a kinematic body only the wish is stored; applyBodyGravity keeps gravity off until the body
// is dynamic.
void PhysicsWorld::setBodyUseGravity(BodyId id, bool useGravity) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    b->def.useGravity = useGravity;
    w.applyBodyGravity(*b);
    // A sleeping body would otherwise hang where it is after gravity is switched on.
    b->rigid->activate();
}

void PhysicsWorld::setBodyDamping(BodyId id, float linearDamping, float angularDamping) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    // The new values are checked on a copy, so a refused call leaves both old dampings in place.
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

// Position of the body's origin, as given to addBody; bodyCenterOfMass gives the point Bullet
// simulates.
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
    if (!w.checkPlace("setBodyPose", position, rotation, Vec3::one(), unit)) return;
    // Sets the interpolation frame too, so a kinematic body gets no velocity from the jump.
    b->rigid->setCenterOfMassTransform(toBt(position, unit) * b->comFrame);
    // Bounds are otherwise renewed only by a step, and queries made before it would miss the body
    // at its new place.
    w.world.updateSingleAabb(b->rigid.get());
    b->rigid->activate(true);
    w.syncBodyTriggers(*b);
}

// Moves a kinematic body so that it pushes what it meets: a move of 0.1 m before a step of 0.02 s
// gives 5 m/s. Several calls before one step add up to a single move from the last stepped pose. A
// dynamic body is simply placed by setBodyPose.
void PhysicsWorld::moveKinematicBody(BodyId id, Vec3 position, Quat rotation) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    if (!b) return;
    if (!b->def.isKinematic) {
        setBodyPose(id, position, rotation);
        return;
    }
    Quat unit;
    if (!w.checkPlace("moveKinematicBody", position, rotation, Vec3::one(), unit)) return;
    // Only the current frame moves; Bullet turns the gap to the interpolation frame into
    // the body's velocity at the next step.
    b->rigid->setWorldTransform(toBt(position, unit) * b->comFrame);
    w.world.updateSingleAabb(b->rigid.get());
    w.syncBodyTriggers(*b);
}

// Bullet's world transform is the simulated frame, whose origin is the centre of mass.
Vec3 PhysicsWorld::bodyCenterOfMass(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toVec3(b->rigid->getWorldTransform().getOrigin()) : Vec3{};
}

// Velocity of the centre of mass; the body's origin moves differently while the body spins.
Vec3 PhysicsWorld::bodyVelocity(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toVec3(b->rigid->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setBodyVelocity(BodyId id, Vec3 velocity) {
    Impl& w = *impl_;
    Body* b = w.bodies.get(id);
    // Kinematic bodies take their velocity from their moves, so the call is ignored without a
    // message, even for a value that is not finite.
    if (!b || b->def.isKinematic) return;
    if (!finite(velocity)) {
        w.refuse("setBodyVelocity", "velocity must be finite, got (%g, %g, %g)", velocity.x,
                 velocity.y, velocity.z);
        return;
    }
    b->rigid->setLinearVelocity(toBt(velocity));
    // A sleeping body is not moved by the step, whatever its velocity, so it is woken.
    b->rigid->activate(true);
}

// Radians per second about the world axes.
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
    // Both are cleared first, so callers can apply both without looking at the mode.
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
            // Bullet divides an impulse by the mass, so multiplying here cancels it: v = 3 on mass
            // 2 gives an impulse of 6 and a speed change of 3.
            impulse = v * mass;
            break;
    }
}

// An enum can hold a number outside its named values; splitPush would quietly turn such a mode
// into no push at all.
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
    // Comes after the checks, so bad arguments are reported for kinematic bodies too.
    if (b->def.isKinematic) return;
    Vec3 f, j;
    splitPush(mode, force, b->def.mass, f, j);
    // The force is held until the step uses it up, while the impulse below changes the velocity at
    // once.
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
    // Bullet wants the point relative to the centre of mass, along world axes. With the centre at
    // (0, 1, 0), a force (3, 0, 0) at (0, 2, 0) has the arm (0, 1, 0) and so a torque of (0, 0,
    // -3).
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
    // Must return before the switch: a kinematic body's inverse inertia is zero and cannot be
    // inverted.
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
            // Torque is inertia times angular acceleration, and Bullet keeps only the inverse,
            // which is inverted back. Where the inertia is 2, asking for 3 applies a torque of 6.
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

// True only once Bullet has put the body to sleep; one merely waiting to sleep counts as awake.
// Kinematic bodies have sleep disabled, and a dead id also gives false.
bool PhysicsWorld::isSleeping(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
