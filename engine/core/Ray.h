// A half-line in the world: where it starts and which way it points. Camera
// picking makes these; ray casts take them.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    // A unit vector; Ray::toward and the camera keep it so.
    Vec3 direction{0, 0, 1};

    // The point distance world units along the ray.
    Vec3 point(float distance) const { return origin + direction * distance; }
    // A ray from origin towards a direction of any length (the zero vector stays zero).
    static Ray toward(Vec3 origin, Vec3 direction) { return {origin, direction.normalized()}; }
};

}  // namespace engine
