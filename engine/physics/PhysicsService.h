// The engine's physics service: it owns the physics world, keeps it in step with the
// physics components of the scene, advances it each fixed step and reports trigger
// volumes entered and left to the components of the objects involved.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;

// Each physics step (after the components' fixed steps):
//  1. colliders, bodies and characters enabled since the last step enter the world;
//     changed fields and layers are handed over; static colliders and kinematic bodies
//     whose transforms moved follow them; dynamic bodies and characters whose transforms
//     were moved by code are teleported there;
//  2. the world advances one step;
//  3. the transforms of dynamic bodies are set from the simulation;
//  4. trigger volumes entered and left are reported, Exits of the step first, then
//     Enters, each in a fixed order (by the physics world's handles of the volume, then
//     of the other), so the same play gives the same reports. Each
//     report goes first to every component of the volume's object (onTriggerEnter(other),
//     with the character or collider that came in), then to every component of the
//     object that came in: the character's, or for a collider of a rigid body, the body's
//     object (onTriggerEnter(volume)). Disabled components are told too (a volume reacts
//     to who stands in it whatever the listener's state, and stages count on that);
//     destroyed ones never are, and a report whose volume or visitor was destroyed,
//     disabled or deactivated by an earlier report is dropped.
//
// The host adds the service before any scene loads; physicsService() makes it on first
// use for tests and tools. The world's frame thread owns it.
class PhysicsService : public Service {
public:
    // Layer names are taken from the build list of the world's assets.
    explicit PhysicsService(World& world);
    ~PhysicsService() override;

    PhysicsWorld& physicsWorld() { return physics_; }

    // Brings in the components enabled since the last step, so that queries see them.
    // Cheap when nothing was enabled or disabled.
    void flush();
    // Also hands over changed fields and moved transforms (what each physics step does
    // first). Ray casts made after a transform was moved in the same frame need this.
    void syncTransforms();

    void physicsStep(World& world, double dt) override;

    // The components behind the physics world's handles; null for a dead handle.
    Collider* colliderOf(ColliderId id) const;
    CharacterController* characterOf(CharacterId id) const;
    // The Rigidbody a collider is attached to in the world (null: static, or not in the world).
    Rigidbody* bodyOf(const Collider& collider) const;

    // Called by the components as they are enabled and disabled.
    void enlist(Collider& c);
    void dismiss(Collider& c);
    void enlist(Rigidbody& b);
    void dismiss(Rigidbody& b);
    // Before a character's move: brings it in, teleports it and hands over its fields.
    void prepareMove(CharacterController& c);

private:
    Rigidbody* wantedBody(Collider& c);
    void makeBody(Rigidbody& b);
    void syncBody(Rigidbody& b);
    void placeCollider(Collider& c, Rigidbody* body);
    void syncCollider(Collider& c);
    void makeCharacter(CharacterController& c);
    void syncCharacter(CharacterController& c);
    void writeBack();
    void deliverTriggers();
    bool warnOnce(std::string& last, const std::string& what, const Component& c,
                  const std::string& consequence);
    template <class T>
    static bool enlisted(const std::vector<T*>& list, const T& item) {
        return item.slot_ < list.size() && list[item.slot_] == &item;
    }
    template <class T>
    static void removeAt(std::vector<T*>& list, size_t slot) {
        list[slot] = list.back();
        list[slot]->slot_ = slot;
        list.pop_back();
    }

    World& world_;
    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    std::vector<CharacterController*> characters_;
    std::vector<Rigidbody*> bodies_;
    std::unordered_map<const GameObject*, Rigidbody*> bodyByObject_;
    // By handle index, for turning ray hits and trigger events into components.
    std::vector<Collider*> colliderByIndex_;
    std::vector<CharacterController*> characterByIndex_;
    // Something was enabled or disabled since the last flush.
    bool dirty_ = false;
    // Counts changes to the set of bodies, so colliders know when to look for theirs again.
    uint64_t bodiesVersion_ = 1;
};

// The world's physics service, made and added on first use.
PhysicsService& physicsService(World& world);

}  // namespace engine
