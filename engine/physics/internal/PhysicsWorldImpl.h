// The inside of the physics world: its slots and the Bullet objects behind them. Only the
// physics world's own source files and its benchmark include this header.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Bullet.h"

namespace engine::physics {

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
// Scaling a collider down to nothing would leave Bullet a shape it cannot collide.
inline constexpr float kMinShapeSize = 1e-4f;
inline constexpr float kMaxQueryDistance = 10000.0f;

// What a Bullet collision object stands for. Kept in its user index; the user index 2
// holds the slot and the user index 3 the layer bits the object answers to.
enum class ObjectKind : int { None = 0, StaticSolid = 1, Trigger = 2, Body = 3, Character = 4 };

// Broadphase groups, so that Bullet pairs up only what its step needs: bodies with
// everything solid. Static things never pair with each other, characters sweep against
// the static world instead of pairing with it, and triggers pair with nothing: their
// overlaps are looked up after the step (see computeTriggerPairs), and a pair would only
// make Bullet compute contacts that nobody uses.
inline constexpr int kGroupStatic = 1 << 6;
inline constexpr int kGroupBody = 1 << 7;
inline constexpr int kGroupCharacter = 1 << 8;
inline constexpr int kGroupStaticTrigger = 1 << 9;
inline constexpr int kGroupBodyTrigger = 1 << 10;
inline constexpr int kMaskStatic = kGroupBody;
inline constexpr int kMaskBody = kGroupStatic | kGroupBody | kGroupCharacter;
inline constexpr int kMaskCharacter = kGroupBody;
inline constexpr int kMaskTrigger = 0;

// Bullet multiplies the two frictions of a contact; this value gives two touching
// colliders a grip of 0.6, a plain material that neither skates nor sticks.
inline constexpr float kFriction = 0.7746f;

inline bool finite(float v) {
    return std::isfinite(v);
}
inline bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}

// A usable rotation: finite and not near zero length. Writes the unit rotation to out.
inline bool usableRotation(Quat q, Quat& out) {
    if (!finite(q.x) || !finite(q.y) || !finite(q.z) || !finite(q.w)) return false;
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) return false;
    out = q.normalized();
    return true;
}

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}

inline ObjectKind kindOf(const btCollisionObject* o) {
    return static_cast<ObjectKind>(o->getUserIndex());
}
inline uint32_t slotOf(const btCollisionObject* o) {
    return static_cast<uint32_t>(o->getUserIndex2());
}
inline uint32_t layerBitsOf(const btCollisionObject* o) {
    return static_cast<uint32_t>(o->getUserIndex3());
}

// Slots with generations: a handle is live while its slot is live with the same
// generation. Freed slots are reused last-freed first, which keeps runs repeatable.
template <class T>
class SlotPool {
public:
    struct Slot {
        uint32_t generation = 1;
        bool live = false;
        T value{};
    };

    uint32_t add() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].live = true;
        return index;
    }
    void remove(uint32_t index) {
        Slot& s = slots_[index];
        s.live = false;
        s.value = T{};
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(index);
    }
    template <class Tag>
    T* get(PhysicsHandle<Tag> h) {
        if (h.isNull() || h.index >= slots_.size()) return nullptr;
        Slot& s = slots_[h.index];
        return s.live && s.generation == h.generation ? &s.value : nullptr;
    }
    template <class Tag>
    const T* get(PhysicsHandle<Tag> h) const {
        return const_cast<SlotPool*>(this)->get(h);
    }
    T& at(uint32_t index) { return slots_[index].value; }
    const T& at(uint32_t index) const { return slots_[index].value; }
    bool live(uint32_t index) const { return index < slots_.size() && slots_[index].live; }
    template <class Tag>
    PhysicsHandle<Tag> handle(uint32_t index) const {
        return {index, slots_[index].generation};
    }
    uint32_t size() const { return static_cast<uint32_t>(slots_.size()); }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

struct Collider {
    ColliderDef def;
    // In the world for a static collider, relative to the body's position otherwise.
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    uint32_t body = kNoSlot;
    bool enabled = true;
    std::unique_ptr<btConvexInternalShape> shape;
    // A static solid collider or any trigger has an object of its own; a solid collider of
    // a body is a child of the body's compound shape instead.
    std::unique_ptr<btCollisionObject> object;
    bool inBullet = false;
    // A trigger's place when its contacts were last worked out (valid while triggerTested), so
    // a volume that has not moved need not test again what rests in it.
    bool triggerTested = false;
    btTransform triggerTestPose = btTransform::getIdentity();

    bool isTrigger() const { return def.isTrigger; }
    btTransform localTransform() const;  // shape centre in the parent's space
};

struct Body {
    BodyDef def;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    // The centre-of-mass frame in the body's space: Bullet simulates the body at
    // bodyPose * comFrame, with its turning axes along the frame's axes.
    btTransform comFrame = btTransform::getIdentity();
    btVector3 inertia{1, 1, 1};       // turning resistance about the frame's axes
    std::vector<uint32_t> colliders;  // attached collider slots, ascending
    bool hasTriggers = false;
    // Asleep when the trigger contacts were last worked out, and where: a body still asleep
    // there touches the same volumes as then.
    bool restedAtTriggerTest = false;
    btTransform triggerTestPose = btTransform::getIdentity();

    btTransform originTransform() const { return rigid->getWorldTransform() * comFrame.inverse(); }
};

struct Character {
    CharacterDef def;
    Vec3 position;
    std::unique_ptr<btCapsuleShape> shape;       // the capsule bodies and triggers meet
    std::unique_ptr<btCapsuleShape> sweepShape;  // grown by the skin width, for moving it
    std::unique_ptr<btCollisionObject> object;
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
    Vec3 lastDisplacement;
};

// A trigger touching another collider or a character. For two triggers the lower slot is
// the trigger, so each touching pair has exactly one key.
struct TriggerPair {
    uint32_t trigger = 0;
    bool otherIsCharacter = false;
    uint32_t other = 0;
    auto operator<=>(const TriggerPair&) const = default;
};

}  // namespace engine::physics

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(Log& log);
    ~Impl();

    Log& log;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    physics::SlotPool<physics::Collider> colliders;
    physics::SlotPool<physics::Body> bodies;
    physics::SlotPool<physics::Character> characters;

    std::array<std::string, kLayerCount> layerNames;
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    float lastStepDt = 0;  // Bullet's damping constants are worked out for this step

    std::vector<physics::TriggerPair> pairs;  // touching now, sorted
    std::vector<physics::TriggerPair> newPairs;
    std::vector<TriggerEvent> events;
    std::vector<const btCollisionObject*> candidates;
    std::vector<uint32_t> touchedColliders;

    // A sphere object kept for sphere checks, so that a check allocates nothing.
    btSphereShape querySphere{1.0f};
    btCollisionObject querySphereObject;

    // Errors: write one warning line; always returns false so callers can return it.
    bool refuse(const char* call, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Refuses a non-finite position or scale or an unusable rotation; gives the unit
    // rotation.
    bool checkPlace(const char* call, Vec3 position, Quat rotation, Vec3 scale, Quat& unitRotation);

    // Colliders.
    physics::Collider* collider(ColliderId id) { return colliders.get(id); }
    void buildShape(physics::Collider& c);
    void attach(uint32_t slot);  // puts a collider into Bullet as its settings say
    void detach(uint32_t slot);  // takes it out of Bullet (and out of trigger pairs)
    btTransform colliderWorldTransform(const physics::Collider& c) const;
    void wakeBodiesAround(const btCollisionObject& o);
    void refreshLayerBits(physics::Collider& c);

    // Bodies.
    void rebuildBody(uint32_t slot);  // compound, centre of mass, turning resistance
    void applyBodyMassProps(physics::Body& b);
    void applyBodyGravity(physics::Body& b);
    void applyBodyDamping(physics::Body& b);
    void readdRigid(physics::Body& b);
    void syncBodyTriggers(physics::Body& b);
    void refreshBodyTriggerFlag(physics::Body& b);

    // Characters.
    void placeCharacterObject(physics::Character& ch);
    CollisionFlags moveCharacter(uint32_t slot, Vec3 displacement);

    // Triggers.
    template <class Pred>
    void dropPairsIf(Pred pred) {
        std::erase_if(pairs, pred);
    }
    template <class Pred>
    void dropEventsIf(Pred pred) {
        std::erase_if(events, pred);
    }
    // After a removal, a disable or a body change: pairs that can no longer exist end
    // without events, and pending events about dead or disabled things are dropped.
    void dropPairsNoLongerAllowed();
    void dropPairsOfCollider(uint32_t slot);
    bool pairAllowed(const physics::TriggerPair& p) const;
    bool colliderPairAllowed(uint32_t trigger, uint32_t other) const;
    void computeTriggerPairs();
    void reportTriggerChanges();
};

}  // namespace engine
