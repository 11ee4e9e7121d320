// The sun over the range: one directional light shining along its object's
// forward axis, and the ambient light that fills the shadows.
#pragma once

#include "engine/core/Registry.h"

namespace engine {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    // Multiplies color; 1 lights a surface facing the light at full colour.
    float intensity = 1.0f;
    // Added to every surface whatever its facing.
    Color ambientColor{0.38f, 0.40f, 0.45f, 1};

    static void registerType(TypeBuilder<Light>& t);
};

}  // namespace engine
