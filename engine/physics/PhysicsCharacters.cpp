// The walking capsule: collide-and-slide on Bullet's convex sweeps, with steps, slope
// limit and ground snapping, for the player walking the range.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

using physics::Character;
using physics::ObjectKind;
using physics::toBt;
using physics::toVec3;

namespace {

constexpr int kMaxSlides = 4;
// Moves shorter than this are not swept at all.
constexpr float kMinMove = 1e-5f;
// The capsule grown by the skin stops this far short of what it meets.
constexpr float kGap = 0.002f;
// Bullet's sweeps stop up to 1 mm short of a surface. After a hit, free travel below this
// counts as none, so a character at rest stays exactly where it is instead of creeping by
// fractions of a millimetre.
constexpr float kContactSlop = 0.002f;
// A character found this far inside the room it keeps is pushed back out before it moves;
// less is left alone, so that it does not shiver.
constexpr float kRecoverSlop = 0.004f;
constexpr int kMaxRecoverPasses = 4;
// To tell the edge of a step from a slope, a short ray looks down just past the contact:
// past the rounding of a box edge (Bullet rounds box edges by up to 4 cm).
constexpr float kProbeInset = 0.05f;
constexpr float kProbeHeight = 0.1f;
constexpr float kEdgeHeightTolerance = 0.06f;
// Normals closer than this (cosine) belong to the same plane.
constexpr float kSamePlane = 0.996f;

const btVector3 kUp(0, 1, 0);

btVector3 horizontal(const btVector3& v) {
    return {v.x(), 0, v.z()};
}

// What the capsule touched, in the terms walking needs.
enum class Surface { Ground, StepEdge, Steep };

bool solidForCharacter(const btCollisionObject* o, const btCollisionObject* self) {
    if (o == self) return false;
    switch (physics::kindOf(o)) {
        case ObjectKind::StaticSolid:
        case ObjectKind::Body:
        case ObjectKind::Character:
            return true;
        case ObjectKind::Trigger:
        case ObjectKind::None:
            break;
    }
    return false;
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    SweepCallback(const btCollisionObject* s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return solidForCharacter(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                 self);
    }
};

struct ProbeCallback : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    ProbeCallback(const btCollisionObject* s, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), self(s) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return solidForCharacter(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                 self);
    }
};

// How far the capsule is inside the room it must keep around itself, and the way out: the
// skin width from the static world and other characters, and no overlap with kinematic
// bodies. Dynamic bodies are left out: the world pushes them off the character, which
// stands like a wall, and a ball rolling against its feet must not nudge the player.
struct CrowdingCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    btScalar skin;
    btScalar worst = 0;
    btVector3 away{0, 0, 0};
    CrowdingCallback(const btCollisionObject* s, btScalar k) : self(s), skin(k) {
        m_closestDistanceThreshold = k;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        bool selfFirst = a->getCollisionObject() == self;
        const btCollisionObject* other = (selfFirst ? b : a)->getCollisionObject();
        btScalar room = skin;
        if (physics::kindOf(other) == ObjectKind::Body) {
            if (!other->isKinematicObject()) return 0;
            room = 0;
        }
        btScalar intrusion = room - cp.getDistance();
        if (intrusion > worst) {
            worst = intrusion;
            // The normal points from the second object to the first.
            away = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

// Collects the objects whose bounds come near a box.
struct NearbyCollector : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    std::vector<const btCollisionObject*>& out;
    NearbyCollector(const btCollisionObject* s, std::vector<const btCollisionObject*>& o)
        : self(s), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (solidForCharacter(o, self)) out.push_back(o);
        return true;
    }
};

struct Sweep {
    bool hit = false;
    btScalar travel = 0;  // how far the capsule may go
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

// One move of one character; holds what every pass needs.
class Mover {
public:
    Mover(PhysicsWorld::Impl& w, Character& ch)
        : w_(w),
          ch_(ch),
          self_(ch.object.get()),
          skin_(ch.def.skinWidth),
          cosLimit_(std::cos(ch.def.slopeLimit * kDegToRad) - 1e-4f),
          halfSegment_(ch.shape->getHalfHeight()) {}

    // Sweeps the capsule, grown by the skin width, from c along motion and says how far it
    // may go: up to a hair short of where the grown capsule would touch something solid,
    // measured along that thing's normal. The real capsule so keeps the skin width from
    // everything, also from what it only brushes past, and the next sweep starts from free
    // space (Bullet's sweeps stall when they start in contact). A hit means the capsule
    // ends the move within the skin of something (touching, for the game).
    Sweep sweep(const btVector3& c, const btVector3& motion) const {
        Sweep s;
        btScalar length = motion.length();
        if (length < kMinMove) return s;
        btVector3 dir = motion / length;
        btScalar reach = length + 2 * kGap;
        btVector3 to = c + dir * reach;
        SweepCallback cb(self_, c, to);
        btTransform from(btQuaternion::getIdentity(), c);
        btTransform dest(btQuaternion::getIdentity(), to);
        w_.world.convexSweepTest(ch_.sweepShape.get(), from, dest, cb);
        s.travel = length;
        if (!cb.hasHit()) return s;
        btScalar hitDistance = cb.m_closestHitFraction * reach;
        btScalar square = std::max<btScalar>(-dir.dot(cb.m_hitNormalWorld), 0.05f);
        btScalar free = hitDistance - kGap / square;
        s.travel = free < kContactSlop ? 0 : std::min(free, length);
        if ((hitDistance - s.travel) * square > kGap + kContactSlop) return s;
        s.hit = true;
        s.normal = cb.m_hitNormalWorld;
        s.point = cb.m_hitPointWorld;
        return s;
    }

    Surface classify(const Sweep& hit) const {
        const btVector3& n = hit.normal;
        if (n.y() > 0.9999f) return Surface::Ground;
        if (n.y() <= 0) return Surface::Steep;  // an overhang is never ground
        btVector3 side = horizontal(n);
        if (side.length2() < 1e-8f) return n.y() >= cosLimit_ ? Surface::Ground : Surface::Steep;
        side.normalize();
        // Look straight down just past the contact, on the side away from the capsule.
        btVector3 at = hit.point - side * kProbeInset;
        btVector3 from = at + kUp * kProbeHeight;
        btVector3 to = at - kUp * kProbeHeight;
        ProbeCallback probe(self_, from, to);
        w_.world.rayTest(from, to, probe);
        if (!probe.hasHit()) return n.y() >= cosLimit_ ? Surface::Ground : Surface::Steep;
        btVector3 pn = probe.m_hitNormalWorld.normalized();
        if (pn.dot(n) > kSamePlane) return n.y() >= cosLimit_ ? Surface::Ground : Surface::Steep;
        // Another surface just past the contact, level with it: the capsule is on the edge
        // of walkable ground (a step, a ledge) whatever the tilt of the contact normal.
        if (pn.y() >= cosLimit_ &&
            std::fabs(probe.m_hitPointWorld.y() - hit.point.y()) <= kEdgeHeightTolerance)
            return Surface::StepEdge;
        return Surface::Steep;
    }

    // Straight up; returns how far it went.
    btScalar moveUp(btVector3& c, btScalar distance, CollisionFlags& flags) const {
        Sweep s = sweep(c, kUp * distance);
        c += kUp * s.travel;
        if (s.hit) flags |= CollisionFlags::Above;
        return s.travel;
    }

    // Horizontal collide-and-slide: slides along walls and steep ground, follows walkable
    // slopes up or down while keeping the horizontal progress. Returns true when a wall,
    // a steep slope or the edge of a step stood in the way.
    bool slideSide(btVector3& c, const btVector3& motion, CollisionFlags& flags) const {
        btVector3 remaining = motion;
        btVector3 walls[kMaxSlides];
        int wallCount = 0;
        bool blocked = false;
        for (int i = 0; i < kMaxSlides; ++i) {
            btScalar length = remaining.length();
            if (length < kMinMove) break;
            Sweep s = sweep(c, remaining);
            btVector3 dir = remaining / length;
            c += dir * s.travel;
            if (!s.hit) break;
            remaining = dir * (length - s.travel);
            if (classify(s) == Surface::Ground && s.normal.y() > 0) {
                flags |= CollisionFlags::Below;
                btScalar into = remaining.dot(s.normal);
                if (into < 0) remaining += kUp * (-into / s.normal.y());
                continue;
            }
            blocked = true;
            flags |=
                s.point.y() > c.y() + halfSegment_ ? CollisionFlags::Above : CollisionFlags::Sides;
            // Walls and steep ground push back only sideways: the capsule must not ride up
            // what it may not walk up.
            btVector3 wall = horizontal(s.normal);
            if (wall.length2() < 1e-8f) break;
            wall.normalize();
            remaining -= wall * remaining.dot(wall);
            for (int k = 0; k < wallCount; ++k) {
                // Into a corner: stop rather than jitter between the two walls.
                if (remaining.dot(walls[k]) < -1e-6f) remaining.setZero();
            }
            walls[wallCount++] = wall;
            if (remaining.dot(motion) <= 0) break;
        }
        return blocked;
    }

    // Down by distance: stops on ground, slides down steep ground. Returns true when it
    // came to stand on ground, at the contact point landing; steep is set when steep
    // ground was touched.
    bool slideDown(btVector3& c, btScalar distance, CollisionFlags& flags, bool& steep,
                   btVector3& landing) const {
        btVector3 remaining = -kUp * distance;
        for (int i = 0; i < kMaxSlides; ++i) {
            btScalar length = remaining.length();
            if (length < kMinMove) break;
            Sweep s = sweep(c, remaining);
            btVector3 dir = remaining / length;
            c += dir * s.travel;
            if (!s.hit) break;
            if (classify(s) != Surface::Steep && s.normal.y() > 0) {
                flags |= CollisionFlags::Below;
                landing = s.point;
                return true;
            }
            steep = true;
            flags |= CollisionFlags::Sides;
            remaining = dir * (length - s.travel);
            remaining -= s.normal * remaining.dot(s.normal);
            if (remaining.y() >= 0) break;  // never slide upward
        }
        return false;
    }

    // Follows the ground down by up to distance (walking down a slope or off a low step);
    // does nothing unless there is ground within reach.
    bool snapDown(btVector3& c, btScalar distance, CollisionFlags& flags) const {
        Sweep s = sweep(c, -kUp * distance);
        if (!s.hit || s.normal.y() <= 0 || classify(s) == Surface::Steep) return false;
        c -= kUp * s.travel;
        flags |= CollisionFlags::Below;
        return true;
    }

    // How far the capsule at c intrudes on the room it keeps (see CrowdingCallback), and
    // the way out. Bullet's own contact test only looks at overlapping bounds, so the
    // bounds are widened by the skin here.
    btScalar crowding(const btVector3& c, btVector3& away) const {
        self_->setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
        btVector3 lo, hi;
        ch_.shape->getAabb(self_->getWorldTransform(), lo, hi);
        btVector3 pad(skin_, skin_, skin_);
        w_.candidates.clear();
        NearbyCollector collect(self_, w_.candidates);
        w_.broadphase.aabbTest(lo - pad, hi + pad, collect);
        CrowdingCallback cb(self_, skin_);
        for (const btCollisionObject* o : w_.candidates)
            w_.world.contactPairTest(self_, const_cast<btCollisionObject*>(o), cb);
        away = cb.away;
        return cb.worst;
    }

    // Pushes the capsule back out of what crowds it (it was teleported there, a body moved
    // into it, it came round an edge), so that every sweep starts from free space.
    void recover(btVector3& c) const {
        for (int i = 0; i < kMaxRecoverPasses; ++i) {
            btVector3 away;
            btScalar intrusion = crowding(c, away);
            if (intrusion < kRecoverSlop || away.length2() < 1e-8f) break;
            c += away.normalized() * intrusion;
        }
    }

    // Whether the capsule at c keeps its room, give or take.
    bool clear(const btVector3& c) const {
        btVector3 away;
        return crowding(c, away) < kRecoverSlop;
    }

    CollisionFlags move(const btVector3& displacement) {
        btVector3 c = toBt(ch_.position + ch_.def.center);
        recover(c);
        const btVector3 start = c;
        const bool wasGrounded = ch_.grounded;
        const btScalar up = displacement.y();
        const btVector3 side = horizontal(displacement);

        CollisionFlags flags = CollisionFlags::None;
        if (up > 0) moveUp(c, up, flags);
        const btVector3 afterUp = c;
        bool blocked = slideSide(c, side, flags);
        bool steep = false;
        btVector3 landing;
        bool landed = up < 0 && slideDown(c, -up, flags, steep, landing);
        const bool mayStep = wasGrounded && up <= 0 && ch_.def.stepOffset > 0;
        if (!landed && mayStep) landed = snapDown(c, ch_.def.stepOffset, flags);

        // Blocked while walking on ground: try again lifted by the step height, and keep
        // that try if it gets further and comes down on ground no higher than the step
        // height above the ground it left, and not on a steep slope. Coming down at the
        // same height it must also keep clear of what blocked it: lifted, the rounded
        // bottom slips past the top of a riser it then stands too close to.
        if (blocked && mayStep) {
            btVector3 s = afterUp;
            CollisionFlags stepFlags = CollisionFlags::None;
            btScalar lift = moveUp(s, ch_.def.stepOffset, stepFlags);
            stepFlags = CollisionFlags::None;  // a low ceiling only limits the lift
            if (lift > kMinMove) {
                slideSide(s, side, stepFlags);
                bool stepSteep = false;
                bool stepLanded =
                    slideDown(s, lift + std::max<btScalar>(-up, 0), stepFlags, stepSteep, landing);
                btScalar ground = start.y() - halfSegment_ - ch_.shape->getRadius() - skin_;
                btVector3 dir = side.length2() > 0 ? side.normalized() : btVector3(0, 0, 0);
                btScalar rise = landing.y() - ground;
                if (stepLanded && !stepSteep && rise <= ch_.def.stepOffset + kContactSlop &&
                    (rise > kContactSlop || clear(s)) &&
                    (s - start).dot(dir) > (c - start).dot(dir) + 1e-4f) {
                    c = s;
                    flags = stepFlags;
                    landed = true;
                }
            }
        }

        Vec3 before = ch_.position;
        ch_.position = toVec3(c) - ch_.def.center;
        ch_.lastDisplacement = ch_.position - before;
        ch_.flags = flags;
        ch_.grounded = hasFlag(flags, CollisionFlags::Below);
        w_.placeCharacterObject(ch_);
        return flags;
    }

private:
    PhysicsWorld::Impl& w_;
    Character& ch_;
    btCollisionObject* self_;
    btScalar skin_;
    btScalar cosLimit_;
    btScalar halfSegment_;  // from the capsule centre to the centre of each end
};

bool checkCharacterDef(PhysicsWorld::Impl& w, const char* call, const CharacterDef& d) {
    if (!std::isfinite(d.radius) || d.radius <= 0)
        return w.refuse(call, "radius must be positive, got %g", d.radius);
    if (!std::isfinite(d.height) || d.height <= 0)
        return w.refuse(call, "height must be positive, got %g", d.height);
    if (!std::isfinite(d.center.x) || !std::isfinite(d.center.y) || !std::isfinite(d.center.z))
        return w.refuse(call, "centre must be finite, got (%g, %g, %g)", d.center.x, d.center.y,
                        d.center.z);
    if (!std::isfinite(d.skinWidth) || d.skinWidth <= 0)
        return w.refuse(call, "skin width must be positive, got %g", d.skinWidth);
    if (!std::isfinite(d.stepOffset) || d.stepOffset < 0 || d.stepOffset > d.height)
        return w.refuse(call, "step offset must be between 0 and the height %g, got %g", d.height,
                        d.stepOffset);
    if (!std::isfinite(d.slopeLimit) || d.slopeLimit < 0 || d.slopeLimit > 90)
        return w.refuse(call, "slope limit must be 0..90 degrees, got %g", d.slopeLimit);
    if (d.layer < 0 || d.layer >= kLayerCount)
        return w.refuse(call, "layer must be 0..31, got %d", d.layer);
    return true;
}

void buildCharacterShape(Character& ch) {
    float r = ch.def.radius;
    ch.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, ch.def.height - 2 * r));
    ch.shape->setUserIndex(-1);
    ch.shape->setUserIndex2(static_cast<int>(layerBit(ch.def.layer)));
    ch.sweepShape = std::make_unique<btCapsuleShape>(r + ch.def.skinWidth,
                                                     std::max(0.0f, ch.def.height - 2 * r));
}

}  // namespace

void PhysicsWorld::Impl::placeCharacterObject(Character& ch) {
    ch.object->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), toBt(ch.position + ch.def.center)));
    world.updateSingleAabb(ch.object.get());
}

CharacterId PhysicsWorld::addCharacter(const CharacterDef& def, Vec3 position) {
    Impl& w = *impl_;
    if (!checkCharacterDef(w, "addCharacter", def)) return {};
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        w.refuse("addCharacter", "position must be finite, got (%g, %g, %g)", position.x,
                 position.y, position.z);
        return {};
    }
    uint32_t slot = w.characters.add();
    Character& ch = w.characters.at(slot);
    ch.def = def;
    ch.position = position;
    buildCharacterShape(ch);
    ch.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *ch.object;
    o.setCollisionShape(ch.shape.get());
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position + def.center)));
    // Kinematic: bodies bump into it and cannot push it; it is moved only by its moves.
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    o.setUserIndex(static_cast<int>(ObjectKind::Character));
    o.setUserIndex2(static_cast<int>(slot));
    o.setUserIndex3(static_cast<int>(layerBit(def.layer)));
    w.world.addCollisionObject(&o, physics::kGroupCharacter, physics::kMaskCharacter);
    o.forceActivationState(DISABLE_DEACTIVATION);
    return w.characters.handle<CharacterTag>(slot);
}

void PhysicsWorld::removeCharacter(CharacterId id) {
    Impl& w = *impl_;
    Character* ch = w.characters.get(id);
    if (!ch) return;
    w.world.removeCollisionObject(ch->object.get());
    w.characters.remove(id.index);
    w.dropPairsNoLongerAllowed();
}

bool PhysicsWorld::isLive(CharacterId id) const {
    return impl_->characters.get(id) != nullptr;
}

CollisionFlags PhysicsWorld::moveCharacter(CharacterId id, Vec3 displacement) {
    Impl& w = *impl_;
    Character* ch = w.characters.get(id);
    if (!ch) return CollisionFlags::None;
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
        !std::isfinite(displacement.z)) {
        w.refuse("moveCharacter", "displacement must be finite, got (%g, %g, %g)", displacement.x,
                 displacement.y, displacement.z);
        return CollisionFlags::None;
    }
    Mover mover(w, *ch);
    return mover.move(toBt(displacement));
}

bool PhysicsWorld::characterIsGrounded(CharacterId id) const {
    const Character* ch = impl_->characters.get(id);
    return ch && ch->grounded;
}

CollisionFlags PhysicsWorld::characterCollisionFlags(CharacterId id) const {
    const Character* ch = impl_->characters.get(id);
    return ch ? ch->flags : CollisionFlags::None;
}

Vec3 PhysicsWorld::characterLastDisplacement(CharacterId id) const {
    const Character* ch = impl_->characters.get(id);
    return ch ? ch->lastDisplacement : Vec3{};
}

Vec3 PhysicsWorld::characterPosition(CharacterId id) const {
    const Character* ch = impl_->characters.get(id);
    return ch ? ch->position : Vec3{};
}

void PhysicsWorld::setCharacterPosition(CharacterId id, Vec3 position) {
    Impl& w = *impl_;
    Character* ch = w.characters.get(id);
    if (!ch) return;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        w.refuse("setCharacterPosition", "position must be finite, got (%g, %g, %g)", position.x,
                 position.y, position.z);
        return;
    }
    ch->position = position;
    ch->grounded = false;
    ch->flags = CollisionFlags::None;
    ch->lastDisplacement = Vec3{};
    w.placeCharacterObject(*ch);
}

void PhysicsWorld::setCharacterDef(CharacterId id, const CharacterDef& def) {
    Impl& w = *impl_;
    Character* ch = w.characters.get(id);
    if (!ch || !checkCharacterDef(w, "setCharacterDef", def)) return;
    ch->def = def;
    // The object keeps pointing at the old shape until it gets the new one.
    std::unique_ptr<btCapsuleShape> old = std::move(ch->shape);
    buildCharacterShape(*ch);
    ch->object->setCollisionShape(ch->shape.get());
    ch->object->setUserIndex3(static_cast<int>(layerBit(def.layer)));
    ch->grounded = false;
    ch->flags = CollisionFlags::None;
    w.placeCharacterObject(*ch);
    w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(ch->object->getBroadphaseHandle(),
                                                                &w.dispatcher);
}

CharacterDef PhysicsWorld::characterDef(CharacterId id) const {
    const Character* ch = impl_->characters.get(id);
    return ch ? ch->def : CharacterDef{};
}

}  // namespace engine
