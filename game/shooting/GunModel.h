// Builds a gun that reads as one from its look (GunLook): the slide with its
// sights, serrations and ejection port, the frame with its trigger and guard,
// the barrel, the grip and the magazine, and, in the player's view, the two
// hands holding it. The parts are child objects of the gun: "Slide",
// "Frame", "Barrel", "Magazine", "GunHand" and "SupportHand", each a group of
// shapes that HandsPose moves as a whole (the slide runs back, the magazine
// drops, the support hand fetches the next one). Built once when the gun is
// created, headless too, so the game and the picture agree on every part.
#pragma once

#include "engine/core/Registry.h"
#include "game/shooting/GunLook.h"

class GunModel : public engine::Component {
public:
    engine::AssetRef<GunLook> look;
    // Where the line over the sights crosses the slide's rear face, in the
    // object's own space: every gun is built so that its sights lie on this
    // line, which keeps the sight picture the same whatever gun is held.
    engine::Vec3 sightLine{0.12f, 0.048f, 0};
    // Whether the hands that hold the gun are built with it (the player's
    // view, not the weapon screen's turntable).
    bool hands = false;
    engine::Color skinColor{0.86f, 0.67f, 0.54f, 1};
    engine::Color sleeveColor{0.17f, 0.2f, 0.26f, 1};

    static void registerType(engine::TypeBuilder<GunModel>& t);
    std::string checkLook() const;
    void awake() override { build(); }
    // Builds the parts once; a gun with no look builds nothing (the scene check refuses it).
    void build();

    // Triangles of the gun and hands built, for the render budget.
    int triangles() const { return triangles_; }

private:
    int triangles_ = 0;
    bool built_ = false;
};
