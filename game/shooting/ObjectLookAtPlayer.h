// Keeps its object facing the player every frame.
#pragma once

#include "engine/core/Registry.h"

class ObjectLookAtPlayer : public engine::Component {
public:
    static void registerType(engine::TypeBuilder<ObjectLookAtPlayer>&) {}
    void update() override;
};
