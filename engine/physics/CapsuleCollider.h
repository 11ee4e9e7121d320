// A capsule-shaped collider standing along its object's own y axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    // Metres before scale, >= 0; the larger of the x and z world scales stretches it.
    // Default 0.5.
    float radius = 0.5f;
    // End to end along y, caps included, before scale, >= 0; below twice the radius the
    // capsule is a ball. Default 2.
    float height = 2.0f;

    static void registerType(TypeBuilder<CapsuleCollider>& t);

protected:
    std::string describeShape(ColliderDef& def) const override;
};

}  // namespace engine
