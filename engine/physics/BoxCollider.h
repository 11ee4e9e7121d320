// A box-shaped collider, centred on its object's position plus center.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Edge lengths along the object's own x, y and z, before scale, each >= 0. Default 1, 1, 1.
    Vec3 size{1, 1, 1};

    static void registerType(TypeBuilder<BoxCollider>& t);

protected:
    std::string describeShape(ColliderDef& def) const override;
};

}  // namespace engine
