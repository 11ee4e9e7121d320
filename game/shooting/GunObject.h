// A gun model's authored numbers: magazine, spread, force on movable targets,
// calibre and the impact effects per surface. One data asset per gun model.
#pragma once

#include <string>

#include "engine/core/Registry.h"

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
        t.field("ammoInMag", &GunObject::ammoInMag);
        t.field("magCapacity", &GunObject::magCapacity);
        t.field("gunSpread", &GunObject::gunSpread);
        t.field("hitForce", &GunObject::hitForce);
        t.field("caliber", &GunObject::caliber);
        t.field("bulletImpactWood", &GunObject::bulletImpactWood);
        t.field("bulletImpactGround", &GunObject::bulletImpactGround);
        t.field("bulletImpactSteel", &GunObject::bulletImpactSteel);
        t.field("bulletImpactConcrete", &GunObject::bulletImpactConcrete);
        t.field("bulletImpactPaper", &GunObject::bulletImpactPaper);
        t.field("buleltImpactBlackPaper", &GunObject::buleltImpactBlackPaper);
    }
};
