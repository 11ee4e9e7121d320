// The player's walking as the stage sees it: the stage stops the walking at a false start and
// at the stage end, and the aim skill narrows how much walking widens the spread. The walking
// itself lives with the player and implements this, so the stage finds it on the object named
// "Player" without knowing how the player walks.
#pragma once

class StageMovement {
public:
    // The component that scenes attach for it.
    static constexpr const char* kComponentName = "Movement";

    // False holds the player where they stand; the joystick moves nothing.
    virtual void setCanMove(bool canMove) = 0;
    // How much the distance walked in a frame widens the shot spread.
    virtual float walkingSpreadFactor() const = 0;
    virtual void setWalkingSpreadFactor(float factor) = 0;

protected:
    ~StageMovement() = default;
};
