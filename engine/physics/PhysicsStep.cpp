// One fixed physics step, and the trigger volumes entered and left after it.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

using physics::Collider;
using physics::kNoSlot;
using physics::ObjectKind;
using physics::TriggerPair;

namespace {

// Collects the objects whose bounds touch a box; the list is reused from step to step.
struct CandidateCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>& out;
    explicit CandidateCollector(std::vector<const btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Whether two objects touch: a contact point at zero distance or deeper. Bullet's own test,
// for the pairs the quick one below cannot answer.
struct TouchTest : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

// Two boxes touch unless one of the fifteen axes of separation parts them (faces included).
bool boxesTouch(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                const btTransform& tb) {
    btVector3 ha = a.getHalfExtentsWithMargin(), hb = b.getHalfExtentsWithMargin();
    btVector3 ax[3], bx[3];
    for (int i = 0; i < 3; ++i) {
        ax[i] = ta.getBasis().getColumn(i);
        bx[i] = tb.getBasis().getColumn(i);
    }
    btVector3 d = tb.getOrigin() - ta.getOrigin();
    auto parts = [&](const btVector3& axis) {
        // Edges that are (nearly) parallel give no axis of their own; the face axes cover them.
        if (axis.length2() < 1e-10f) return false;
        btScalar ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += ha[i] * std::fabs(axis.dot(ax[i]));
            rb += hb[i] * std::fabs(axis.dot(bx[i]));
        }
        return std::fabs(axis.dot(d)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (parts(ax[i]) || parts(bx[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (parts(ax[i].cross(bx[j]))) return false;
    return true;
}

enum class Touch { No, Yes, Unknown };

// Whether two convex shapes touch, without working out how deep one reaches into the
// other: a trigger needs only yes or no, and the depth (Bullet's EPA, for a sphere round a
// target's box) was most of a step. Boxes against boxes exactly, as Bullet's own box test;
// anything else by the distance of the shapes' cores less their margins, as Bullet's own
// convex test measures it.
Touch convexTouch(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                  const btTransform& tb) {
    if (!a.isConvex() || !b.isConvex()) return Touch::Unknown;
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return boxesTouch(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b),
                          tb)
                   ? Touch::Yes
                   : Touch::No;
    const auto& ca = static_cast<const btConvexShape&>(a);
    const auto& cb = static_cast<const btConvexShape&>(b);
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(&ca, ta, &cb, tb, guess, r))
        return r.distance <= ca.getMargin() + cb.getMargin() ? Touch::Yes : Touch::No;
    return r.status == btGjkEpaSolver2::sResults::Penetrating ? Touch::Yes : Touch::Unknown;
}

bool objectsTouch(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b) {
    Touch t = convexTouch(*a->getCollisionShape(), a->getWorldTransform(), *b->getCollisionShape(),
                          b->getWorldTransform());
    if (t != Touch::Unknown) return t == Touch::Yes;
    TouchTest test;
    world.contactPairTest(a, b, test);
    return test.touching;
}

// Which colliders of a body touch the trigger: a body's colliders are the children of its
// compound shape, and each child shape carries its collider's slot.
struct BodyChildTest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* body;
    std::vector<uint32_t>& out;
    BodyChildTest(const btCollisionObject* b, std::vector<uint32_t>& o) : body(b), out(o) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* side = a->getCollisionObject() == body ? a : b;
        int slot = side->getCollisionShape()->getUserIndex();
        if (slot >= 0) out.push_back(static_cast<uint32_t>(slot));
        return 0;
    }
};

void bodyChildrenTouching(btCollisionWorld& world, btCollisionObject* trigger,
                          btCollisionObject* body, std::vector<uint32_t>& out) {
    const btCollisionShape* shape = body->getCollisionShape();
    if (shape->isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(*shape);
        const btCollisionShape& t = *trigger->getCollisionShape();
        const btTransform& tt = trigger->getWorldTransform();
        btVector3 tMin, tMax;
        t.getAabb(tt, tMin, tMax);
        size_t before = out.size();
        bool answered = true;
        for (int i = 0; i < compound.getNumChildShapes() && answered; ++i) {
            const btCollisionShape& child = *compound.getChildShape(i);
            btTransform ct = body->getWorldTransform() * compound.getChildTransform(i);
            btVector3 cMin, cMax;
            child.getAabb(ct, cMin, cMax);
            if (!TestAabbAgainstAabb2(tMin, tMax, cMin, cMax)) continue;
            switch (convexTouch(t, tt, child, ct)) {
                case Touch::Yes:
                    if (child.getUserIndex() >= 0)
                        out.push_back(static_cast<uint32_t>(child.getUserIndex()));
                    break;
                case Touch::No:
                    break;
                case Touch::Unknown:
                    answered = false;
                    break;
            }
        }
        if (answered) return;
        out.resize(before);
    }
    BodyChildTest test(body, out);
    world.contactPairTest(trigger, body, test);
}

}  // namespace

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (!std::isfinite(dt) || dt <= 0) {
        w.refuse("step", "the step must be a positive number of seconds, got %g", dt);
        return;
    }
    if (dt != w.lastStepDt) {
        w.lastStepDt = dt;
        for (uint32_t i = 0; i < w.bodies.size(); ++i)
            if (w.bodies.live(i)) w.applyBodyDamping(w.bodies.at(i));
    }
    // No sub-steps: exactly one step of dt, forces cleared after it.
    w.world.stepSimulation(dt, 0, dt);
    for (uint32_t i = 0; i < w.bodies.size(); ++i) {
        if (!w.bodies.live(i)) continue;
        physics::Body& b = w.bodies.at(i);
        if (b.hasTriggers && b.rigid->isActive()) w.syncBodyTriggers(b);
    }
    // Bullet refreshes bounds at the start of a step, so they lag behind the move just
    // made; the trigger test wants where things are now.
    w.world.updateAabbs();
    w.computeTriggerPairs();
    w.reportTriggerChanges();
}

std::vector<TriggerEvent> PhysicsWorld::takeTriggerEvents() {
    std::vector<TriggerEvent> out;
    out.swap(impl_->events);
    return out;
}

bool PhysicsWorld::Impl::colliderPairAllowed(uint32_t trigger, uint32_t other) const {
    if (!colliders.live(other)) return false;
    const Collider& t = colliders.at(trigger);
    const Collider& o = colliders.at(other);
    if (!o.enabled || !o.inBullet) return false;
    if (t.body != kNoSlot && t.body == o.body) return false;  // a body's own parts
    if (o.isTrigger()) {
        // Two triggers: one key per pair, and at least one of them must move with a body.
        return trigger < other && (t.body != kNoSlot || o.body != kNoSlot);
    }
    // The static world is in every trigger volume all the time; it is never reported.
    return o.body != kNoSlot;
}

bool PhysicsWorld::Impl::pairAllowed(const TriggerPair& p) const {
    if (!colliders.live(p.trigger)) return false;
    const Collider& t = colliders.at(p.trigger);
    if (!t.enabled || !t.inBullet || !t.isTrigger()) return false;
    if (p.otherIsCharacter) return characters.live(p.other);
    return colliderPairAllowed(p.trigger, p.other);
}

void PhysicsWorld::Impl::dropPairsNoLongerAllowed() {
    dropPairsIf([&](const TriggerPair& p) { return !pairAllowed(p); });
    // Pending events go by the same rule: one about a pair that can no longer exist (a
    // side removed, disabled, or no longer on a body) is not handed out.
    dropEventsIf([&](const TriggerEvent& e) {
        if (!colliders.get(e.trigger)) return true;
        if (e.otherCollider.isNull()) {
            if (!characters.get(e.otherCharacter)) return true;
            return !pairAllowed({e.trigger.index, true, e.otherCharacter.index});
        }
        if (!colliders.get(e.otherCollider)) return true;
        return !pairAllowed({e.trigger.index, false, e.otherCollider.index});
    });
}

void PhysicsWorld::Impl::dropPairsOfCollider(uint32_t slot) {
    dropPairsIf([&](const TriggerPair& p) {
        return p.trigger == slot || (!p.otherIsCharacter && p.other == slot);
    });
    ColliderId id = colliders.handle<ColliderTag>(slot);
    dropEventsIf([&](const TriggerEvent& e) { return e.trigger == id || e.otherCollider == id; });
}

void PhysicsWorld::Impl::computeTriggerPairs() {
    newPairs.clear();
    for (uint32_t slot = 0; slot < colliders.size(); ++slot) {
        if (!colliders.live(slot)) continue;
        Collider& t = colliders.at(slot);
        if (!t.inBullet || !t.isTrigger()) continue;
        btCollisionObject* triggerObject = t.object.get();
        const btBroadphaseProxy* proxy = triggerObject->getBroadphaseHandle();
        // A volume of the static world that stayed where it was, and a body that has slept
        // where it was since the last step, touch as they did: their pairs carry over without
        // a test. Most of a stage rests most of the time, in its aim spheres among others.
        bool stayed = t.body == kNoSlot && t.triggerTested &&
                      triggerObject->getWorldTransform() == t.triggerTestPose;
        auto oldFirst = std::lower_bound(pairs.begin(), pairs.end(), TriggerPair{slot, false, 0});
        auto oldLast = std::lower_bound(oldFirst, pairs.end(), TriggerPair{slot + 1, false, 0});
        t.triggerTested = true;
        t.triggerTestPose = triggerObject->getWorldTransform();
        candidates.clear();
        CandidateCollector collect(candidates);
        broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, collect);
        for (const btCollisionObject* cand : candidates) {
            auto* other = const_cast<btCollisionObject*>(cand);
            uint32_t otherSlot = physics::slotOf(other);
            switch (physics::kindOf(other)) {
                case ObjectKind::Body: {
                    if (t.body == otherSlot) break;
                    const physics::Body& b = bodies.at(otherSlot);
                    if (stayed && b.restedAtTriggerTest && !b.rigid->isActive() &&
                        b.rigid->getWorldTransform() == b.triggerTestPose) {
                        for (auto p = oldFirst; p != oldLast; ++p)
                            if (!p->otherIsCharacter && colliders.live(p->other) &&
                                colliders.at(p->other).body == otherSlot &&
                                colliderPairAllowed(slot, p->other))
                                newPairs.push_back(*p);
                        break;
                    }
                    touchedColliders.clear();
                    bodyChildrenTouching(world, triggerObject, other, touchedColliders);
                    std::sort(touchedColliders.begin(), touchedColliders.end());
                    touchedColliders.erase(
                        std::unique(touchedColliders.begin(), touchedColliders.end()),
                        touchedColliders.end());
                    for (uint32_t c : touchedColliders)
                        if (colliderPairAllowed(slot, c)) newPairs.push_back({slot, false, c});
                    break;
                }
                case ObjectKind::Trigger: {
                    if (!colliderPairAllowed(slot, otherSlot)) break;
                    if (objectsTouch(world, triggerObject, other))
                        newPairs.push_back({slot, false, otherSlot});
                    break;
                }
                case ObjectKind::Character: {
                    if (objectsTouch(world, triggerObject, other))
                        newPairs.push_back({slot, true, otherSlot});
                    break;
                }
                case ObjectKind::StaticSolid:
                case ObjectKind::None:
                    break;
            }
        }
    }
    std::sort(newPairs.begin(), newPairs.end());
    newPairs.erase(std::unique(newPairs.begin(), newPairs.end()), newPairs.end());
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (!bodies.live(i)) continue;
        physics::Body& b = bodies.at(i);
        b.restedAtTriggerTest = !b.rigid->isActive();
        b.triggerTestPose = b.rigid->getWorldTransform();
    }
}

void PhysicsWorld::Impl::reportTriggerChanges() {
    auto event = [&](TriggerEventType type, const TriggerPair& p) {
        TriggerEvent e;
        e.type = type;
        e.trigger = colliders.handle<ColliderTag>(p.trigger);
        e.triggerUserData = colliders.at(p.trigger).def.userData;
        if (p.otherIsCharacter) {
            e.otherCharacter = characters.handle<CharacterTag>(p.other);
            e.otherUserData = characters.at(p.other).def.userData;
        } else {
            e.otherCollider = colliders.handle<ColliderTag>(p.other);
            e.otherUserData = colliders.at(p.other).def.userData;
        }
        events.push_back(e);
    };
    // Both lists are sorted and short.
    for (const TriggerPair& p : pairs)
        if (!std::binary_search(newPairs.begin(), newPairs.end(), p))
            event(TriggerEventType::Exit, p);
    for (const TriggerPair& p : newPairs)
        if (!std::binary_search(pairs.begin(), pairs.end(), p)) event(TriggerEventType::Enter, p);
    pairs.swap(newPairs);
}

}  // namespace engine
