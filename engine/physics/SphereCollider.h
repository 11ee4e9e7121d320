// A ball-shaped collider, centred on its object's position plus center.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    // Metres before scale, >= 0; the largest axis of the world scale stretches it.
    // Default 0.5.
    float radius = 0.5f;

    static void registerType(TypeBuilder<SphereCollider>& t);

protected:
    std::string describeShape(ColliderDef& def) const override;
};

}  // namespace engine
