// A gun model's authored numbers: magazine, spread, force on movable targets,
// calibre and the impact effects per surface. One data asset per gun model.
#pragma once

#include <string>

#include "engine/core/Registry.h"

// Rounds a magazine may hold.
inline constexpr engine::FieldRange kMagazineRange{0, 100};

class GunObject : public engine::DataAsset {
public:
    int ammoInMag = 8;
    int magCapacity = 8;
    float gunSpread = 0.03f;
    float hitForce = 60;
    std::string caliber;
    engine::TemplateRef bulletImpactWood;
    engine::TemplateRef bulletImpactGround;
    engine::TemplateRef bulletImpactSteel;
    engine::TemplateRef bulletImpactConcrete;
    engine::TemplateRef bulletImpactPaper;
    engine::TemplateRef buleltImpactBlackPaper;

    static void registerType(engine::TypeBuilder<GunObject>& t) {
        // A gun that holds no rounds, or more than a drum, leaves the stage unplayable.
        t.field("ammoInMag", &GunObject::ammoInMag, kMagazineRange);
        t.field("magCapacity", &GunObject::magCapacity, {1, kMagazineRange.max});
        t.field("gunSpread", &GunObject::gunSpread, {0, 1});
        t.field("hitForce", &GunObject::hitForce, {0, 10000});
        t.field("caliber", &GunObject::caliber);
        t.field("bulletImpactWood", &GunObject::bulletImpactWood);
        t.field("bulletImpactGround", &GunObject::bulletImpactGround);
        t.field("bulletImpactSteel", &GunObject::bulletImpactSteel);
        t.field("bulletImpactConcrete", &GunObject::bulletImpactConcrete);
        t.field("bulletImpactPaper", &GunObject::bulletImpactPaper);
        t.field("buleltImpactBlackPaper", &GunObject::buleltImpactBlackPaper);
    }
};
