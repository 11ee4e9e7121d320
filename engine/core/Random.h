// The engine's random draws, all from one seeded generator so that a run
// with the same seed plays the same.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    // Uniform integer from lo (included) to hi (excluded); lo when hi <= lo.
    int range(int lo, int hi);
    // Uniform float from lo to hi, both included.
    float range(float lo, float hi);
    // Uniform float in [0, 1], both included.
    float value();

private:
    uint64_t next();
    uint64_t below(uint64_t n);
    uint64_t state_[4]{};
};

}  // namespace engine
