// The range's surroundings: a sky that fades from the horizon colour up to the
// top colour (and down to the ground colour below the horizon), and the haze
// that blends distant surfaces into fogColor.
#pragma once

#include "engine/core/Registry.h"

namespace engine {

class Sky : public Component {
public:
    Color topColor{0.30f, 0.52f, 0.85f, 1};
    Color horizonColor{0.80f, 0.87f, 0.95f, 1};
    Color groundColor{0.45f, 0.42f, 0.36f, 1};
    Color fogColor{0.78f, 0.84f, 0.90f, 1};
    // Exponential-squared fog: a surface d metres away keeps exp(-(density*d)^2)
    // of its own colour. 0 turns the fog off; 0.01 hazes the far end of a 100 m range.
    float fogDensity = 0.006f;

    static void registerType(TypeBuilder<Sky>& t);
};

}  // namespace engine
