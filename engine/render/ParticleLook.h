// How a playing particle effect looks: a handful of small camera-facing
// sprites, placed by the effect's kind and how far it has played, from a
// seed of its own so the same play always looks the same. Cheap on purpose:
// a few sprites per effect, no simulation kept between frames.
//
// Kinds: "sparks" (bright, fast, falling), "dust" (puffs that grow and fade),
// "splinters" (wood bits thrown out and falling), "paperBits" (slow flakes),
// "muzzleFlash" (a small, brief burst at the muzzle, thrown sideways and down,
// never up into the sights), "brass" (a case thrown right, up and back that
// tumbles and falls); any other kind is a small burst of its colour.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ParticleEffect;

// One sprite: its centre in the world, its width and height in metres, and
// its colour (a is the opacity).
struct Sprite {
    Vec3 position;
    float size = 0;
    Color color;
};

// Adds the sprites of one effect as it is now; nothing when it is not playing.
void addParticleSprites(const ParticleEffect& effect, std::vector<Sprite>& out);

}  // namespace engine
