// The two hands that hold a gun, fitted to its grip: the gun hand round the
// grip with its index finger on the trigger and its thumb along the frame,
// the support hand wrapped over the gun hand's fingers with its thumb
// forward under the other, and both forearms in their sleeves.
#pragma once

#include "engine/core/Transform.h"
#include "game/shooting/ModelParts.h"

// Where a gun is held, in the space of the groups the hands are built in
// (the bore line at the slide's rear face is the origin, z to the muzzle).
struct GripFit {
    engine::Vec3 gripTop;   // the centre of the grip's top
    engine::Quat gripTurn;  // the grip's lean: its -y runs down the grip, its z to the front
    float gripWidth = 0.03f, gripDepth = 0.048f, gripLength = 0.1f;
    float slideWidth = 0.026f;
    float frameBottom = -0.033f;  // the frame's underside
    float slideBottom = -0.013f;
    engine::Vec3 trigger;     // the middle of the trigger's face
    float guardRear = 0.05f;  // where the trigger guard leaves the grip (z)
};

struct HandsLook {
    engine::Color skin, sleeve;
};

// Adds "GunHand" and "SupportHand" under gun, both placed at origin.
void buildHands(ModelParts& parts, engine::Transform& gun, engine::Vec3 origin, const GripFit& fit,
                const HandsLook& look);
