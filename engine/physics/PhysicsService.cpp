// The physics service: keeping the physics world in step with the scene's physics
// components, advancing it, and telling components about trigger volumes.
#include "engine/physics/PhysicsService.h"

#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}

// The comparison is exact, so even a last-bit change in a float counts as a new definition. Only
// the fields this service fills in are compared; a field added to what it sends must be added here
// too, or changes to it never reach the physics world.
bool sameDef(const ColliderDef& a, const ColliderDef& b) {
    return a.shape == b.shape && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.height == b.height && a.center == b.center && a.isTrigger == b.isTrigger &&
           a.layer == b.layer;
}

bool sameDef(const BodyDef& a, const BodyDef& b) {
    return a.mass == b.mass && a.isKinematic == b.isKinematic && a.useGravity == b.useGravity &&
           a.linearDamping == b.linearDamping && a.angularDamping == b.angularDamping;
}

bool sameDef(const CharacterDef& a, const CharacterDef& b) {
    return a.radius == b.radius && a.height == b.height && a.center == b.center &&
           a.skinWidth == b.skinWidth && a.stepOffset == b.stepOffset &&
           a.slopeLimit == b.slopeLimit && a.layer == b.layer;
}

Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Where a collider sits: in the world, or relative to the body that carries it.
void colliderPose(const Collider& c, const Rigidbody* body, Vec3& position, Quat& rotation,
                  Vec3& scale) {
    const Transform& t = c.transform();
    // The collider's full world scale is handed over in every case, even below a body, where
    // position and rotation are relative to that body.
    scale = t.lossyScale();
    // A collider on the body's own object has no offset from it; what the collider adds of its
    // own, such as its center, travels in the definition.
    if (body && &body->gameObject() == &c.gameObject()) {
        position = {};
        rotation = {};
        return;
    }
    if (!body) {
        position = t.position();
        rotation = t.rotation();
        return;
    }
    // Below a body, the pose comes from the local poses between the collider and the body
    // alone. Worked out from world poses instead, it would shift in the last bits each time
    // the body moved; every shift rebuilds the body's shape and wakes it, and a body whose
    // colliders sit on child objects would never fall asleep.
    const Transform& bt = body->transform();
    position = t.localPosition();
    rotation = t.localRotation();
    // The walk goes upwards and stops short of the body, applying each parent's scale, then its
    // rotation, then its position. With no rotations, a collider at (1,0,0) under a parent at
    // (0,2,0) with scale 2 gets (0,2,0) + (2,0,0) = (2,2,0).
    for (const Transform* p = t.parent(); p && p != &bt; p = p->parent()) {
        position =
            p->localPosition() + p->localRotation() * engine::scale(p->localScale(), position);
        rotation = p->localRotation() * rotation;
    }
    // A body is added with only a position and rotation, so its object's scale has to be worked
    // into the offset here. With a body scale of 3, an offset of (2,2,0) becomes (6,6,0).
    position = engine::scale(bt.lossyScale(), position);
    rotation = rotation.normalized();
}

template <class T>
void remember(std::vector<T*>& table, uint32_t index, T* item) {
    // Growing fills the gap with nulls, which the look-ups read as no component: storing index 5
    // in a table of 2 makes it 6 long, with entries 2 to 4 null.
    if (index >= table.size()) table.resize(index + 1, nullptr);
    table[index] = item;
}

}  // namespace

PhysicsService::PhysicsService(World& world) : world_(world), physics_(world.log()) {
    for (int i = 0; i < kLayerCount; ++i)
        physics_.setLayerName(i, world.assets().layerName(i));
}

// The service does not own the components. Those still in its lists may outlive it, so their
// pointers back to it are cleared.
PhysicsService::~PhysicsService() {
    for (Collider* c : colliders_)
        c->service_ = nullptr;
    for (CharacterController* c : characters_)
        c->service_ = nullptr;
    for (Rigidbody* b : bodies_)
        b->service_ = nullptr;
}

PhysicsService& physicsService(World& world) {
    if (auto* s = world.service<PhysicsService>()) return *s;
    return *world.addService(std::make_unique<PhysicsService>(world));
}

// The last complaint is kept in the component's own string, so a fault that persists from step to
// step is logged once. The text usually holds the bad value, so a mass going from -1 to -2 warns
// again. Callers clear the string when the fields are good, which lets the same fault be reported
// if it returns.
bool PhysicsService::warnOnce(std::string& last, const std::string& what, const Component& c,
                              const std::string& consequence) {
    if (last == what) return false;
    last = what;
    world_.log().warning(c.typeName() + " on '" + c.gameObject().path() + "': " + what + "; " +
                         consequence);
    return true;
}

// ---- Look-ups --------------------------------------------------------------------------

Collider* PhysicsService::colliderOf(ColliderId id) const {
    if (id.isNull() || id.index >= colliderByIndex_.size()) return nullptr;
    Collider* c = colliderByIndex_[id.index];
    // An index in range is not enough: the component stored there must still hold this very
    // handle, or a stale handle could name whichever collider took the index later.
    return c && c->id_ == id ? c : nullptr;
}

CharacterController* PhysicsService::characterOf(CharacterId id) const {
    if (id.isNull() || id.index >= characterByIndex_.size()) return nullptr;
    CharacterController* c = characterByIndex_[id.index];
    return c && c->characterId_ == id ? c : nullptr;
}

Rigidbody* PhysicsService::bodyOf(const Collider& c) const {
    // The handle is tested first because a refused collider has its body_ set although it is not
    // in the physics world.
    return c.id_.isNull() ? nullptr : c.body_;
}

// Finds the nearest object with an enabled Rigidbody, from the collider's own object upwards. The
// parents seen last time are kept in chain_, and the answer in wanted_ is reused while both that
// chain and bodiesVersion_ are unchanged.
Rigidbody* PhysicsService::wantedBody(Collider& c) {
    // Same parents and same bodies as last time: same answer, without a look-up per parent.
    bool same = c.chainBodies_ == bodiesVersion_;
    size_t n = 0;
    for (const Transform* t = &c.transform(); t; t = t->parent(), ++n) {
        // A chain longer than the kept part cannot be compared in full, so such a collider does
        // the look-up on every call.
        if (n >= Collider::kChainKept) {
            same = false;
            break;
        }
        if (same && (n >= c.chainLength_ || c.chain_[n] != t)) same = false;
        c.chain_[n] = t;
    }
    // The length has to match as well: after a move from parents A, B, C to just A, B, every entry
    // compared is equal, yet C's body no longer applies.
    if (same && n == c.chainLength_) return c.wanted_;
    c.chainLength_ = n;
    c.chainBodies_ = bodiesVersion_;
    c.wanted_ = nullptr;
    if (bodyByObject_.empty()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        auto it = bodyByObject_.find(&t->gameObject());
        if (it != bodyByObject_.end()) {
            // The nearest Rigidbody decides even if it has no handle: the collider then counts as
            // static, and the search does not go on to a body further up.
            c.wanted_ = it->second->id_.isNull() ? nullptr : it->second;
            break;
        }
    }
    return c.wanted_;
}

// ---- Enabling and disabling ------------------------------------------------------------

void PhysicsService::enlist(Collider& c) {
    c.service_ = this;
    // A CharacterController is also a Collider, so it arrives through the same call; it goes in a
    // list of its own and gets a character handle instead of a collider handle.
    if (auto* ch = dynamic_cast<CharacterController*>(&c)) {
        if (enlisted(characters_, *ch)) return;
        ch->slot_ = characters_.size();
        characters_.push_back(ch);
    } else {
        if (enlisted(colliders_, c)) return;
        c.slot_ = colliders_.size();
        colliders_.push_back(&c);
    }
    // Nothing enters the physics world yet. The next flush does that, so several components
    // enabled together can be brought in with bodies ahead of their colliders.
    dirty_ = true;
}

// Unlike enabling, this takes effect at once: the handle is dead on return, so look-ups and
// trigger reports under way stop finding the component. The table entry must be cleared before the
// handle, which supplies its index.
void PhysicsService::dismiss(Collider& c) {
    if (auto* ch = dynamic_cast<CharacterController*>(&c)) {
        if (!enlisted(characters_, *ch)) return;
        if (!ch->characterId_.isNull()) {
            physics_.removeCharacter(ch->characterId_);
            characterByIndex_[ch->characterId_.index] = nullptr;
            ch->characterId_ = {};
        }
        removeAt(characters_, ch->slot_);
        return;
    }
    if (!enlisted(colliders_, c)) return;
    if (!c.id_.isNull()) {
        physics_.removeCollider(c.id_);
        colliderByIndex_[c.id_.index] = nullptr;
        c.id_ = {};
    }
    c.body_ = nullptr;
    // The last collider moves into the freed slot, so the list's order changes: removing slot 1 of
    // 4 puts the one from slot 3 there. Do not call this while iterating over the same list.
    removeAt(colliders_, c.slot_);
}

void PhysicsService::enlist(Rigidbody& b) {
    b.service_ = this;
    if (enlisted(bodies_, b)) return;
    b.slot_ = bodies_.size();
    bodies_.push_back(&b);
    // With several Rigidbodies on one object, the one enabled last is the one its colliders attach
    // to. The new version number makes each collider look for its body again.
    bodyByObject_[&b.gameObject()] = &b;
    ++bodiesVersion_;
    dirty_ = true;
}

void PhysicsService::dismiss(Rigidbody& b) {
    if (!enlisted(bodies_, b)) return;
    // Its colliders come out with it, and the next flush places them again: on a body
    // further up, or static where they stand.
    for (Collider* c : colliders_)
        if (c->body_ == &b && !c->id_.isNull()) {
            physics_.removeCollider(c->id_);
            colliderByIndex_[c->id_.index] = nullptr;
            c->id_ = {};
            c->body_ = nullptr;
        }
    if (!b.id_.isNull()) physics_.removeBody(b.id_);
    b.id_ = {};
    auto it = bodyByObject_.find(&b.gameObject());
    // The entry may belong to another Rigidbody on the same object, and then it must stay.
    if (it != bodyByObject_.end() && it->second == &b) bodyByObject_.erase(it);
    // Another enabled Rigidbody on the same object takes over.
    for (Rigidbody* other : bodies_)
        if (other != &b && &other->gameObject() == &b.gameObject())
            bodyByObject_[&b.gameObject()] = other;
    removeAt(bodies_, b.slot_);
    ++bodiesVersion_;
    dirty_ = true;
}

// ---- Bringing components in ------------------------------------------------------------

void PhysicsService::flush() {
    if (!dirty_) return;
    // Cleared before the work, so a component enlisted from here on sets it again and is picked up
    // by the next flush.
    dirty_ = false;
    // Bodies come first. A collider looked up before its body had a handle would be placed as
    // static, and wantedBody would keep that null answer until the set of bodies changed.
    for (Rigidbody* b : bodies_)
        if (b->id_.isNull()) makeBody(*b);
    for (Collider* c : colliders_) {
        Rigidbody* want = wantedBody(*c);
        if (c->id_.isNull() || want != c->body_) placeCollider(*c, want);
    }
    for (CharacterController* c : characters_)
        if (c->characterId_.isNull()) makeCharacter(*c);
}

namespace {

// The body's settings from its fields; a wrong one keeps what the body had (or the default).
BodyDef bodyDefOf(const Rigidbody& b, const BodyDef& fallback, std::string& error) {
    // Each field is judged by itself: with mass -1 and drag 0.5, the mass stays at the fallback
    // while the drag is taken. Only the first fault found is returned.
    BodyDef d = fallback;
    if (finite(b.mass) && b.mass > 0)
        d.mass = b.mass;
    else
        error = "mass must be > 0 kg, got " + std::to_string(b.mass);
    if (finite(b.drag) && b.drag >= 0)
        d.linearDamping = b.drag;
    else if (error.empty())
        error = "drag must be >= 0, got " + std::to_string(b.drag);
    if (finite(b.angularDrag) && b.angularDrag >= 0)
        d.angularDamping = b.angularDrag;
    else if (error.empty())
        error = "angularDrag must be >= 0, got " + std::to_string(b.angularDrag);
    d.useGravity = b.useGravity;
    d.isKinematic = b.isKinematic;
    return d;
}

}  // namespace

// A wrong field does not keep a body out, as it does a collider or character; the default stands
// in for it. The sent values record what the physics world was given, and syncBody compares
// against them.
void PhysicsService::makeBody(Rigidbody& b) {
    std::string error;
    BodyDef def = bodyDefOf(b, BodyDef{}, error);
    if (!error.empty())
        warnOnce(b.refusal_, error, b, "the body keeps its last good settings");
    else
        b.refusal_.clear();
    Vec3 p = b.transform().position();
    Quat r = b.transform().rotation();
    b.id_ = physics_.addBody(def, p, r);
    b.sentDef_ = def;
    b.sentPosition_ = p;
    b.sentRotation_ = r;
}

void PhysicsService::syncBody(Rigidbody& b) {
    if (b.id_.isNull()) return;
    std::string error;
    // The last definition sent is the fallback, so a field that turns bad leaves the running
    // body's value alone.
    BodyDef def = bodyDefOf(b, b.sentDef_, error);
    if (!error.empty())
        warnOnce(b.refusal_, error, b, "the body keeps its last good settings");
    else
        b.refusal_.clear();
    if (!sameDef(def, b.sentDef_)) {
        if (def.mass != b.sentDef_.mass) physics_.setBodyMass(b.id_, def.mass);
        if (def.isKinematic != b.sentDef_.isKinematic)
            physics_.setBodyKinematic(b.id_, def.isKinematic);
        if (def.useGravity != b.sentDef_.useGravity)
            physics_.setBodyUseGravity(b.id_, def.useGravity);
        if (def.linearDamping != b.sentDef_.linearDamping ||
            def.angularDamping != b.sentDef_.angularDamping)
            physics_.setBodyDamping(b.id_, def.linearDamping, def.angularDamping);
        b.sentDef_ = def;
    }
    Vec3 p = b.transform().position();
    Quat r = b.transform().rotation();
    // Poses the simulation produced are recorded by writeBack, so what gets past this test is a
    // transform changed from outside the simulation. Without it, each step would set the pose of
    // every body again.
    if (p == b.sentPosition_ && r == b.sentRotation_) return;
    if (def.isKinematic)
        physics_.moveKinematicBody(b.id_, p, r);
    else
        physics_.setBodyPose(b.id_, p, r);
    b.sentPosition_ = p;
    b.sentRotation_ = r;
}

// Puts a collider in afresh, removing its old shape first because it may hang on another body. On
// a refusal it ends with a null handle, and syncCollider tries again at each sync, so corrected
// fields bring it back without re-enabling.
void PhysicsService::placeCollider(Collider& c, Rigidbody* body) {
    if (!c.id_.isNull()) {
        physics_.removeCollider(c.id_);
        colliderByIndex_[c.id_.index] = nullptr;
        c.id_ = {};
    }
    c.body_ = body;
    ColliderDef def;
    std::string error = c.describeShape(def);
    if (error.empty() && !finite(c.center)) error = "center must be a finite vector";
    int layer = c.gameObject().layer();
    if (error.empty() && (layer < 0 || layer >= kLayerCount))
        error = "the object's layer " + std::to_string(layer) + " is outside 0..31";
    if (!error.empty()) {
        warnOnce(c.refusal_, error, c, "the collider stays out of the physics world");
        return;
    }
    c.refusal_.clear();
    def.center = c.center;
    def.isTrigger = c.isTrigger;
    def.layer = layer;
    Vec3 p, s;
    Quat r;
    colliderPose(c, body, p, r, s);
    // A null body handle makes the collider part of the static world.
    c.id_ = physics_.addCollider(def, p, r, s, body ? body->id_ : BodyId{});
    if (c.id_.isNull()) return;
    remember(colliderByIndex_, c.id_.index, &c);
    c.sentDef_ = def;
    c.sentPosition_ = p;
    c.sentRotation_ = r;
    c.sentScale_ = s;
}

void PhysicsService::syncCollider(Collider& c) {
    // A collider whose object was given a new parent does not set dirty_, so flush misses it; this
    // look-up is what notices and moves it to the right body.
    Rigidbody* want = wantedBody(c);
    if (c.id_.isNull() || want != c.body_) return placeCollider(c, want);
    // Starting from the last definition sent means that whatever describeShape leaves alone
    // compares as unchanged.
    ColliderDef def = c.sentDef_;
    std::string error = c.describeShape(def);
    if (!error.empty() || !finite(c.center) || c.gameObject().layer() < 0 ||
        c.gameObject().layer() >= kLayerCount)
        return placeCollider(c, want);  // takes it out, and says why
    def.center = c.center;
    def.isTrigger = c.isTrigger;
    def.layer = c.gameObject().layer();
    if (!sameDef(def, c.sentDef_)) {
        // Every other field must be equal before the layer-only call may be used; otherwise a
        // shape change made together with a layer change would be recorded as sent but never
        // handed over.
        if (def.layer != c.sentDef_.layer && def.shape == c.sentDef_.shape &&
            def.isTrigger == c.sentDef_.isTrigger && def.center == c.sentDef_.center &&
            def.halfExtents == c.sentDef_.halfExtents && def.radius == c.sentDef_.radius &&
            def.height == c.sentDef_.height)
            physics_.setColliderLayer(c.id_, def.layer);
        else
            physics_.setColliderDef(c.id_, def);
        c.sentDef_ = def;
    }
    Vec3 p, s;
    Quat r;
    colliderPose(c, want, p, r, s);
    if (p == c.sentPosition_ && r == c.sentRotation_ && s == c.sentScale_) return;
    physics_.setColliderPose(c.id_, p, r, s);
    c.sentPosition_ = p;
    c.sentRotation_ = r;
    c.sentScale_ = s;
}

namespace {

CharacterDef characterDefOf(const CharacterController& c, std::string& error) {
    CharacterDef d;
    Vec3 s = absolute(c.transform().lossyScale());
    d.radius = c.radius * std::max(s.x, s.z);
    d.height = c.height * s.y;
    d.center = scale(c.center, c.transform().lossyScale());
    d.skinWidth = c.skinWidth;
    d.stepOffset = c.stepOffset;
    d.slopeLimit = c.slopeLimit;
    d.layer = c.gameObject().layer();
    if (!finite(c.radius) || c.radius <= 0)
        error = "radius must be > 0, got " + std::to_string(c.radius);
    else if (!finite(c.height) || c.height <= 0)
        error = "height must be > 0, got " + std::to_string(c.height);
    else if (!finite(c.skinWidth) || c.skinWidth <= 0)
        error = "skinWidth must be > 0, got " + std::to_string(c.skinWidth);
    else if (!finite(c.stepOffset) || c.stepOffset < 0 || c.stepOffset > d.height)
        error = "stepOffset must lie from 0 to the height, got " + std::to_string(c.stepOffset);
    else if (!finite(c.slopeLimit) || c.slopeLimit < 0 || c.slopeLimit > 90)
        error = "slopeLimit must lie from 0 to 90 degrees, got " + std::to_string(c.slopeLimit);
    else if (!finite(c.center))
        error = "center must be a finite vector";
    else if (d.layer < 0 || d.layer >= kLayerCount)
        error = "the object's layer " + std::to_string(d.layer) + " is outside 0..31";
    else if (!(d.radius > 0) || !(d.height > 0))
        error = "the object's scale flattens the capsule to nothing";
    return d;
}

}  // namespace

void PhysicsService::makeCharacter(CharacterController& c) {
    std::string error;
    CharacterDef def = characterDefOf(c, error);
    if (!error.empty()) {
        warnOnce(c.refusal_, error, c, "the character stays out of the physics world");
        return;
    }
    c.refusal_.clear();
    // The transform's position is taken as the character's feet, not the middle of its capsule.
    Vec3 feet = c.transform().position();
    c.characterId_ = physics_.addCharacter(def, feet);
    if (c.characterId_.isNull()) return;
    remember(characterByIndex_, c.characterId_.index, &c);
    c.sentCharacter_ = def;
    c.sentFeet_ = feet;
}

// Also the way back in: a character refused earlier has a null handle and is tried again here at
// each sync.
void PhysicsService::syncCharacter(CharacterController& c) {
    if (c.characterId_.isNull()) return makeCharacter(c);
    std::string error;
    CharacterDef def = characterDefOf(c, error);
    if (!error.empty()) {
        // Out until the fields are right again.
        physics_.removeCharacter(c.characterId_);
        characterByIndex_[c.characterId_.index] = nullptr;
        c.characterId_ = {};
        warnOnce(c.refusal_, error, c, "the character stays out of the physics world");
        return;
    }
    if (!sameDef(def, c.sentCharacter_)) {
        physics_.setCharacterDef(c.characterId_, def);
        c.sentCharacter_ = def;
    }
    Vec3 feet = c.transform().position();
    if (feet != c.sentFeet_) {
        physics_.setCharacterPosition(c.characterId_, feet);
        c.sentFeet_ = feet;
    }
}

// Only this character's fields and position are handed over. Other components just enabled come in
// through flush, but transforms moved on objects already in the world wait for syncTransforms or
// the next step.
void PhysicsService::prepareMove(CharacterController& c) {
    if (!enlisted(characters_, c)) return;
    flush();
    syncCharacter(c);
}

// The flush must come first: syncBody skips a body without a handle, and colliders need their
// bodies in the world before they can be attached.
void PhysicsService::syncTransforms() {
    flush();
    for (Rigidbody* b : bodies_)
        syncBody(*b);
    for (Collider* c : colliders_)
        syncCollider(*c);
    for (CharacterController* c : characters_)
        syncCharacter(*c);
}

// ---- The step --------------------------------------------------------------------------

void PhysicsService::physicsStep(World&, double dt) {
    // The order matters: scene changes go in before the world advances, and transforms are written
    // back before triggers are reported, so the callbacks see objects where this step left them.
    syncTransforms();
    physics_.step(static_cast<float>(dt));
    writeBack();
    deliverTriggers();
}

void PhysicsService::writeBack() {
    for (Rigidbody* b : bodies_) {
        // A kinematic body is driven by its transform, not the other way round, and a sleeping one
        // has no new pose to copy.
        if (b->id_.isNull() || b->sentDef_.isKinematic || physics_.isSleeping(b->id_)) continue;
        Transform& t = b->transform();
        t.setPosition(physics_.bodyPosition(b->id_));
        t.setRotation(physics_.bodyRotation(b->id_));
        // What the transform reads back, so the next step does not take it for a teleport.
        b->sentPosition_ = t.position();
        b->sentRotation_ = t.rotation();
    }
}

void PhysicsService::deliverTriggers() {
    // Taking the events empties the physics world's queue, so this loop runs over its own list
    // whatever the callbacks do to the world.
    std::vector<TriggerEvent> events = physics_.takeTriggerEvents();
    for (const TriggerEvent& e : events) {
        // The handles are looked up anew on each call, as a callback can take either side out of
        // the world at any point.
        auto volumeNow = [&] { return colliderOf(e.trigger); };
        auto otherNow = [&]() -> Collider* {
            if (!e.otherCollider.isNull()) return colliderOf(e.otherCollider);
            return characterOf(e.otherCharacter);
        };
        Collider* volume = volumeNow();
        Collider* other = otherNow();
        // A callback for an earlier event of this same batch may already have removed one side.
        if (!volume || !other) continue;
        GameObject* visitor = &other->gameObject();
        // A collider on a child object reports its body's object as the visitor. Characters have
        // no collider handle, so bodyOf gives null and they remain their own visitor.
        if (Rigidbody* b = bodyOf(*other)) visitor = &b->gameObject();
        bool enter = e.type == TriggerEventType::Enter;
        // Each call may destroy, disable or deactivate either side; once a side is out of
        // the world the rest of this report is dropped, so nobody hears of a stale pair.
        auto tell = [&](GameObject& to, Collider& about) {
            // This is a copy of the list, so a callback that adds or removes components does not
            // upset the loop.
            std::vector<Component*> components = to.components();
            for (Component* c : components) {
                if (volumeNow() != volume || otherNow() != other) return;
                if (!c->alive()) continue;
                world_.guarded(*c, enter ? "onTriggerEnter" : "onTriggerExit", [&] {
                    if (enter)
                        c->onTriggerEnter(about);
                    else
                        c->onTriggerExit(about);
                });
            }
        };
        // Two overlapping triggers yield a single event, with the lower slot as the volume; these
        // two calls are how both sides hear of it.
        tell(volume->gameObject(), *other);
        tell(*visitor, *volume);
    }
}

}  // namespace engine
