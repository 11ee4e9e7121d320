// How a gun model looks: the proportions and colours of its slide, frame,
// barrel, grip, trigger guard, sights and magazine, and the features that
// tell the models apart (an exposed hammer, a beavertail, an accessory rail,
// a square trigger guard, a ribbed barrel). One data asset per gun model;
// GunModel builds the gun from it. Lengths are in metres, angles in degrees.
#pragma once

#include "engine/core/Registry.h"

class GunLook : public engine::DataAsset {
public:
    // The slide, from its rear face to the muzzle.
    float slideLength = 0.18f;
    float slideHeight = 0.032f;
    float slideWidth = 0.026f;
    engine::Color slideColor{0.2f, 0.2f, 0.22f, 1};
    // The frame under the slide, from the slide's rear, and its depth.
    float frameLength = 0.15f;
    float frameHeight = 0.02f;
    engine::Color frameColor{0.12f, 0.12f, 0.13f, 1};
    // How far the barrel stands out in front of the slide, and its thickness.
    float barrelLength = 0;
    float barrelDiameter = 0.014f;
    engine::Color barrelColor{0.35f, 0.35f, 0.37f, 1};
    // The grip leans back from the frame by gripAngle.
    float gripAngle = 18;
    float gripLength = 0.1f;
    float gripDepth = 0.048f;
    float gripWidth = 0.03f;
    // The grip's side panels (wood, rubber or the frame's own moulding).
    engine::Color gripColor{0.12f, 0.12f, 0.13f, 1};
    engine::Color triggerColor{0.1f, 0.1f, 0.1f, 1};
    // How far a long magazine stands out below the grip.
    float magazineExtension = 0;
    engine::Color magazineColor{0.08f, 0.08f, 0.09f, 1};
    engine::Color frontSightColor{0.9f, 0.9f, 0.9f, 1};
    engine::Color rearSightColor{0.08f, 0.08f, 0.08f, 1};
    // White dots on the rear sight, either side of the notch.
    bool sightDots = false;
    bool hammer = false;
    bool beavertail = false;
    bool rail = false;
    bool squareGuard = false;
    // A raised rib along the top of the slide, as on a heavy-calibre gun.
    bool topRib = false;

    static void registerType(engine::TypeBuilder<GunLook>& t);
    // Proportions that could not make a gun: a frame longer than the slide, a
    // barrel wider than the slide, a grip too shallow for its magazine.
    std::string checkProportions() const;
};
