// A walking capsule for the player: moved by game code with collide-and-slide, never
// pushed by the simulation. It is a collider, so trigger volumes and ray casts report it.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// The capsule stands upright along the world's y axis whatever the object's rotation;
// its centre is the object's position plus center (scaled by the object's world scale,
// as are radius and height). isTrigger is ignored: a character is never a trigger.
//
// The object's transform is the character's position: Move writes it, and setting the
// transform's position from code (or the driver) teleports the character at the next
// Move or physics step; trigger volumes notice at the next physics step. Field changes
// reach the physics world at the next Move or physics step.
class CharacterController : public Collider {
public:
    // Metres before scale, > 0. Default 0.5.
    float radius = 0.5f;
    // End to end, caps included, before scale, > 0. Default 2.
    float height = 2.0f;
    // Metres, 0..height: steps up to this height are climbed. Default 0.3.
    float stepOffset = 0.3f;
    // Degrees, 0..90: steeper ground cannot be walked up. Default 45.
    float slopeLimit = 45.0f;
    // Metres, > 0: the gap kept from the ground and walls. Default 0.08.
    float skinWidth = 0.08f;

    // Moves the character by displacement (metres, world axes) at once, keeping the skin
    // width from solid colliders, sliding along walls, climbing steps, refusing slopes
    // steeper than the limit; standing on ground, a move straight down leaves it where it
    // is, grounded. Then sets the object's position. Answers what the move touched. On a
    // character that is not in the world (disabled, inactive, wrong sizes) it warns and
    // does nothing.
    CollisionFlags Move(Vec3 displacement);
    // Touched walkable ground during the last Move (false after a teleport until the next Move).
    bool isGrounded() const;
    // What the last Move touched.
    CollisionFlags collisionFlags() const;
    // How fast the last Move actually took the character: its displacement divided by the
    // frame's deltaTime when it was made, m/s.
    Vec3 velocity() const { return velocity_; }

    bool inPhysicsWorld() const override { return !characterId_.isNull(); }

    static void registerType(TypeBuilder<CharacterController>& t);

protected:
    std::string describeShape(ColliderDef& def) const override;

private:
    friend class PhysicsService;
    CharacterId characterId_;
    CharacterDef sentCharacter_;
    Vec3 sentFeet_;
    Vec3 velocity_;
};

}  // namespace engine
